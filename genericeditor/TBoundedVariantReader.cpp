/*
 * Reads QVariant values in QDataStream form, with every stated length checked against the bytes
 * the device still holds. readVariant starts at depth zero; readVariantAt reads the header, maps
 * its type number through typeOfHeader and then dispatches by kind: texts and byte arrays to
 * readText and readBytes, fixed-size forms to QMetaType::load, and containers to readContainer,
 * which calls readVariantAt again one level deeper. Each refusal passes through refuse, which
 * marks the stream and answers false, and every caller returns that false at once, so one bad
 * element fails the whole read.
 */
#include "TBoundedVariantReader.h"

#include <QByteArrayList>
#include <QIODevice>
#include <QStringList>
#include <QtEndian>

#include <climits>

namespace {

bool isScalar(int typeId)
{
    switch (typeId) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::QChar:
    // QUuid has a fixed sixteen-byte form, so it is read like the numbers.
    case QMetaType::QUuid:
        return true;
    default:
        return false;
    }
}

bool isGeometry(int typeId)
{
    switch (typeId) {
    case QMetaType::QRect:
    case QMetaType::QRectF:
    case QMetaType::QSize:
    case QMetaType::QSizeF:
    case QMetaType::QPoint:
    case QMetaType::QPointF:
    case QMetaType::QLine:
    case QMetaType::QLineF:
        return true;
    default:
        return false;
    }
}

bool isContainer(int typeId)
{
    switch (typeId) {
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
    case QMetaType::QStringList:
    case QMetaType::QByteArrayList:
        return true;
    default:
        return false;
    }
}

// Today's type of a variant header's type number; UnknownType for an invalid variant, -1 for what
// Qt 3 did not have here.
int typeOfHeader(quint32 typeId, QDataStream::Version version)
{
    if (version < QDataStream::Qt_4_0) {
        switch (typeId) {
        case 3:
            return QMetaType::QString;
        case 16:
            return QMetaType::Int;
        case 17:
            return QMetaType::UInt;
        case 18:
            return QMetaType::Bool;
        case 19:
            return QMetaType::Double;
        case 29:
            return QMetaType::QByteArray;
        case 33:
            return QMetaType::LongLong;
        case 34:
            return QMetaType::ULongLong;
        default:
            // Qt 3 numbers not listed above become -1, which no kind accepts, so readVariantAt
            // refuses them.
            return typeId == 0 ? int(QMetaType::UnknownType) : -1;
        }
    }
    // Qt 4 numbered the later core kinds from 128; Qt 5 moved them down by 97.
    if (version < QDataStream::Qt_5_0 && typeId >= 128)
        return int(typeId - 97);
    // For example, a Qt 4 stream's 128 becomes 31; numbers above INT_MAX become -1 and are
    // refused.
    return typeId > quint32(INT_MAX) ? -1 : int(typeId);
}

qint64 bytesLeft(const QDataStream& stream)
{
    const QIODevice* device = stream.device();
    // Without a device nothing counts as left, so any nonzero length or count is refused.
    return device ? device->bytesAvailable() : 0;
}

bool refuse(QDataStream& stream)
{
    // An earlier error such as ReadPastEnd is kept, so the first cause stays visible.
    if (stream.status() == QDataStream::Ok)
        stream.setStatus(QDataStream::ReadCorruptData);
    return false;
}

// A container's element count; every element takes at least four bytes of what is left.
bool readCount(QDataStream& stream, quint32& count)
{
    stream >> count;
    if (stream.status() != QDataStream::Ok)
        return false;
    // For example, a count of 1000 with 3000 bytes left is refused, since 3000 / 4 is 750.
    if (qint64(count) > bytesLeft(stream) / 4)
        return refuse(stream);
    return true;
}

} // namespace

bool TBoundedVariantReader::readBytes(QDataStream& stream, QByteArray& bytes)
{
    quint32 length = 0;
    stream >> length;
    if (stream.status() != QDataStream::Ok)
        return false;
    if (length == 0xFFFFFFFFu) {
        bytes = QByteArray();
        return true;
    }
    // The INT_MAX test keeps the int casts below exact.
    if (length > quint32(INT_MAX) || qint64(length) > bytesLeft(stream))
        return refuse(stream);
    bytes = QByteArray(qsizetype(length), Qt::Uninitialized);
    // A zero length gives an empty array that is not null, kept distinct from the null form above.
    if (length == 0)
        bytes = QByteArray("");
    else if (stream.readRawData(bytes.data(), int(length)) != int(length))
        return refuse(stream);
    return true;
}

bool TBoundedVariantReader::readText(QDataStream& stream, QString& text)
{
    QByteArray units;
    if (!readBytes(stream, units))
        return false;
    // A null byte string gives a null text, kept distinct from an empty one.
    if (units.isNull()) {
        text = QString();
        return true;
    }
    // An odd byte count cannot hold whole UTF-16 units; for example, 6 bytes give 3 units, while 5
    // are refused.
    if (units.size() % 2)
        return refuse(stream);
    text = QString(units.size() / 2, Qt::Uninitialized);
    if (text.isEmpty()) {
        text = QStringLiteral("");
        return true;
    }
    // The units are converted from the stream's byte order into the text's storage in place.
    if (stream.byteOrder() == QDataStream::BigEndian)
        qFromBigEndian<quint16>(units.constData(), text.size(), text.data());
    else
        qFromLittleEndian<quint16>(units.constData(), text.size(), text.data());
    return true;
}

bool TBoundedVariantReader::readVariant(QDataStream& stream, QVariant& value, Kinds kinds)
{
    return readVariantAt(stream, value, kinds, 0);
}

bool TBoundedVariantReader::readVariantAt(QDataStream& stream, QVariant& value, Kinds kinds, int depth)
{
    const auto version = QDataStream::Version(stream.version());
    quint32 typeNumber = 0;
    stream >> typeNumber;
    qint8 isNull = 0;
    // Only streams from Qt 4.2 on carry the null flag; older ones leave it at zero.
    if (version >= QDataStream::Qt_4_2)
        stream >> isNull;
    // One status check covers both header reads.
    if (stream.status() != QDataStream::Ok)
        return false;

    const int typeId = typeOfHeader(typeNumber, version);
    // Type number zero maps to UnknownType at every version and makes an invalid variant.
    if (typeId == QMetaType::UnknownType) {
        // Before Qt 5 an invalid variant carried an empty text.
        QString ignored;
        if (version < QDataStream::Qt_5_0 && !readText(stream, ignored))
            return false;
        value = QVariant();
        return true;
    }

    const QMetaType type(typeId);
    // Both the allowed kind and the type must match; anything else falls through to the refusal at
    // the end.
    if ((kinds & kStrings) && typeId == QMetaType::QString) {
        QString text;
        if (!readText(stream, text))
            return false;
        value = text;
    } else if ((kinds & kStrings) && typeId == QMetaType::QByteArray) {
        QByteArray bytes;
        if (!readBytes(stream, bytes))
            return false;
        value = bytes;
    } else if (((kinds & kScalars) && isScalar(typeId)) || ((kinds & kGeometry) && isGeometry(typeId))) {
        // Fixed-size forms: Qt reads no more than the form's size.
        value = QVariant(type);
        // QVariant(type) creates storage of the right type first, and load fills it in place.
        if (!type.load(stream, value.data()) || stream.status() != QDataStream::Ok)
            return refuse(stream);
    } else if ((kinds & kContainers) && isContainer(typeId)) {
        if (!readContainer(stream, typeId, value, kinds, depth))
            return false;
    } else {
        // Types mapped to -1 and kinds the caller did not allow end here.
        return refuse(stream);
    }
    // A variant written without a value reads back without one.
    if (isNull)
        value = QVariant(type);
    return true;
}

bool TBoundedVariantReader::readContainer(QDataStream& stream, int typeId, QVariant& value, Kinds kinds, int depth)
{
    // The depth is tested before the count is read; the outermost container has depth zero and
    // each nested level adds one, so at most 32 levels are read.
    if (depth >= kMaxDepth)
        return refuse(stream);
    quint32 count = 0;
    if (!readCount(stream, count))
        return false;
    // Elements are added as they are read, never reserved from the count.
    switch (typeId) {
    case QMetaType::QStringList: {
        QStringList texts;
        for (quint32 n = 0; n < count; ++n) {
            QString text;
            // A failed element returns without assigning value, so the caller's value is left as
            // it was.
            if (!readText(stream, text))
                return false;
            texts.append(text);
        }
        value = texts;
        return true;
    }
    case QMetaType::QByteArrayList: {
        QByteArrayList arrays;
        for (quint32 n = 0; n < count; ++n) {
            QByteArray bytes;
            if (!readBytes(stream, bytes))
                return false;
            arrays.append(bytes);
        }
        value = QVariant::fromValue(arrays);
        return true;
    }
    case QMetaType::QVariantList: {
        QVariantList list;
        for (quint32 n = 0; n < count; ++n) {
            QVariant element;
            if (!readVariantAt(stream, element, kinds, depth + 1))
                return false;
            list.append(element);
        }
        value = list;
        return true;
    }
    // Only QVariantMap and QVariantHash reach this case, since the three other container types
    // have cases of their own.
    default: {
        // Maps and hashes: a text key and a variant per entry.
        QVariantMap map;
        QVariantHash hash;
        for (quint32 n = 0; n < count; ++n) {
            QString key;
            QVariant element;
            // Each key is read before its value, and a failure in either stops the read.
            if (!readText(stream, key) || !readVariantAt(stream, element, kinds, depth + 1))
                return false;
            // Inserting replaces, so a key that appears twice keeps its later value in both maps
            // and hashes.
            if (typeId == QMetaType::QVariantMap)
                map.insert(key, element);
            else
                hash.insert(key, element);
        }
        value = typeId == QMetaType::QVariantMap ? QVariant(map) : QVariant(hash);
        return true;
    }
    }
}
