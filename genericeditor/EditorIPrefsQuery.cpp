#include "EditorIPrefsQuery.h"

#include "CUserInterfaceServer.h"
#include "CompIMPInitialise.h"

#include <HostIdentifiers.h>
#include <ResultCodes.h>

#include <QDataStream>
#include <QIODevice>
#include <QMutexLocker>
#include <QUuid>
#include <QtEndian>

#include <climits>

#include <iterator>

using namespace ResultCodes;

namespace {

// The creation defaults; the table ends at key -1.
const struct {
    int key;
    int value;
} kDefaults[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {10, 1}, {-1, 0}};

// ---- Reading the stream form ---------------------------------------------------------------------
//
// Qt's own readers size a text, a list or a map by the count the stream states before they read an
// element, so a damaged project could ask for gigabytes. The store reads its map itself: the value
// kinds the preferences hold, each length bounded by the bytes the device still holds, and
// anything else refused as damaged. Headers follow the caller's stream version as Qt writes them.

// The kinds whose stream form has a fixed size; Qt reads them.
bool isFixedSize(int typeId)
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
    case QMetaType::QUuid:
        return true;
    default:
        return false;
    }
}

// Today's type of a variant header's type number; UnknownType for what Qt 3 did not have here.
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
            // Invalid, or a kind the preferences never hold.
            return typeId == 0 ? int(QMetaType::UnknownType) : -1;
        }
    }
    // Qt 4 numbered the later core kinds from 128; Qt 5 moved them down by 97.
    if (version < QDataStream::Qt_5_0 && typeId >= 128)
        return int(typeId - 97);
    return typeId > quint32(INT_MAX) ? -1 : int(typeId);
}

qint64 bytesLeft(const QDataStream& stream)
{
    const QIODevice* device = stream.device();
    return device ? device->bytesAvailable() : 0;
}

bool refuse(QDataStream& stream)
{
    if (stream.status() == QDataStream::Ok)
        stream.setStatus(QDataStream::ReadCorruptData);
    return false;
}

// A length-prefixed byte string (0xFFFFFFFF: null), the length bounded by what is left.
bool readBytes(QDataStream& stream, QByteArray& bytes)
{
    quint32 length = 0;
    stream >> length;
    if (stream.status() != QDataStream::Ok)
        return false;
    if (length == 0xFFFFFFFFu) {
        bytes = QByteArray();
        return true;
    }
    if (length > quint32(INT_MAX) || qint64(length) > bytesLeft(stream))
        return refuse(stream);
    bytes = QByteArray(qsizetype(length), Qt::Uninitialized);
    if (length == 0)
        bytes = QByteArray("");
    else if (stream.readRawData(bytes.data(), int(length)) != int(length))
        return refuse(stream);
    return true;
}

// A text: its length in bytes, then UTF-16 code units in the stream's byte order.
bool readText(QDataStream& stream, QString& text)
{
    QByteArray units;
    if (!readBytes(stream, units))
        return false;
    if (units.isNull()) {
        text = QString();
        return true;
    }
    if (units.size() % 2)
        return refuse(stream);
    text = QString(units.size() / 2, Qt::Uninitialized);
    if (text.isEmpty()) {
        text = QStringLiteral("");
        return true;
    }
    if (stream.byteOrder() == QDataStream::BigEndian)
        qFromBigEndian<quint16>(units.constData(), text.size(), text.data());
    else
        qFromLittleEndian<quint16>(units.constData(), text.size(), text.data());
    return true;
}

bool readVariant(QDataStream& stream, QVariant& value)
{
    const auto version = QDataStream::Version(stream.version());
    quint32 typeNumber = 0;
    stream >> typeNumber;
    qint8 isNull = 0;
    if (version >= QDataStream::Qt_4_2)
        stream >> isNull;
    if (stream.status() != QDataStream::Ok)
        return false;

    const int typeId = typeOfHeader(typeNumber, version);
    if (typeId == QMetaType::UnknownType) {
        // Before Qt 5 an invalid variant carried an empty text.
        QString ignored;
        if (version < QDataStream::Qt_5_0 && !readText(stream, ignored))
            return false;
        value = QVariant();
        return true;
    }

    const QMetaType type(typeId);
    if (typeId == QMetaType::QString) {
        QString text;
        if (!readText(stream, text))
            return false;
        value = text;
    } else if (typeId == QMetaType::QByteArray) {
        QByteArray bytes;
        if (!readBytes(stream, bytes))
            return false;
        value = bytes;
    } else if (isFixedSize(typeId)) {
        value = QVariant(type);
        if (!type.load(stream, value.data()) || stream.status() != QDataStream::Ok)
            return refuse(stream);
    } else {
        return refuse(stream);
    }
    // A variant written without a value reads back without one.
    if (isNull)
        value = QVariant(type);
    return true;
}

// The map as Qt writes it: a 32-bit count, then each key and value.
bool readValues(QDataStream& stream, QMap<int, QVariant>& values)
{
    if (stream.status() != QDataStream::Ok)
        return false;
    quint32 count = 0;
    stream >> count;
    for (quint32 n = 0; n < count; ++n) {
        qint32 key = 0;
        stream >> key;
        QVariant value;
        if (stream.status() != QDataStream::Ok || !readVariant(stream, value))
            return false;
        values.insert(key, value);
    }
    return stream.status() == QDataStream::Ok;
}

} // namespace

EditorIPrefsQuery::EditorIPrefsQuery(CompIMPInitialise* owner)
    : m_pOwner(owner)
{
    setDefaults();
}

// ---- Values and defaults -------------------------------------------------------------------------

QVariant EditorIPrefsQuery::getProperty(int key) const
{
    QMutexLocker lock(&m_mutex);
    const auto value = m_values.constFind(key);
    if (value != m_values.cend())
        return *value;
    return m_defaults.value(key);
}

QUuid EditorIPrefsQuery::getGUID(bool output) const
{
    return QUuid::fromString(getProperty(output ? kOutputPort : kInputPort).toString());
}

int32_t EditorIPrefsQuery::setProperty(int key, const QVariant& value)
{
    QMutexLocker lock(&m_mutex);
    m_values.insert(key, value);
    return kSuccess;
}

bool EditorIPrefsQuery::propertyValueAvailable(int key, QVariant* value) const
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_values.constFind(key);
    if (found == m_values.cend())
        return false;
    if (value)
        *value = *found;
    return true;
}

QVariant EditorIPrefsQuery::getDefault(int key) const
{
    QMutexLocker lock(&m_mutex);
    return m_defaults.value(key);
}

void EditorIPrefsQuery::setDefault(int key, const QVariant& value)
{
    QMutexLocker lock(&m_mutex);
    m_defaults.insert(key, value);
}

void EditorIPrefsQuery::setDefaults()
{
    QMutexLocker lock(&m_mutex);
    for (auto entry = std::begin(kDefaults); entry->key != -1; ++entry) {
        if (!m_values.contains(entry->key))
            m_defaults.insert(entry->key, entry->value);
    }
    const QString nullIdentifier = QUuid().toString();
    for (int key : {int(kInputPort), int(kOutputPort)}) {
        if (!m_values.contains(key))
            m_defaults.insert(key, nullIdentifier);
    }
}

// ---- The host ------------------------------------------------------------------------------------

int32_t EditorIPrefsQuery::getClientInfo(IMPClientInfo** info)
{
    if (!info)
        return kFailure;
    *info = nullptr;
    IUnknown* host = m_pOwner ? m_pOwner->host() : nullptr;
    if (!host)
        return kFailure;
    return host->QueryInterface(CFUUIDGetUUIDBytes(IMPClientInfoInterfaceID()), reinterpret_cast<void**>(info));
}

// ---- The project stream --------------------------------------------------------------------------

int32_t EditorIPrefsQuery::writeToStream(QDataStream& stream)
{
    QMap<int, QVariant> values;
    {
        QMutexLocker lock(&m_mutex);
        values = m_values;
    }
    stream << values;
    return kSuccess;
}

int32_t EditorIPrefsQuery::readFromStream(QDataStream& stream)
{
    QMap<int, QVariant> values;
    if (!readValues(stream, values))
        return kFailure;
    QMutexLocker lock(&m_mutex);
    m_values.swap(values);
    return kSuccess;
}

int32_t EditorIPrefsQuery::writeUIPrefsToStream(QDataStream& stream)
{
    CUserInterfaceServer* ui = m_pOwner ? m_pOwner->ui() : nullptr;
    return ui ? ui->CS_saveViaStream(stream) : kFailure;
}

int32_t EditorIPrefsQuery::readUIPrefsFromStream(QDataStream& stream)
{
    CUserInterfaceServer* ui = m_pOwner ? m_pOwner->ui() : nullptr;
    return ui ? ui->CS_loadViaStream(stream) : kFailure;
}
