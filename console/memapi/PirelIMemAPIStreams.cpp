// The memory-API object's part of the host project: the preferences, the memory image and the
// window layout as one chunk of the host's stream, and the older fixed layout earlier projects
// hold.

#include "PirelIMemAPI.h"

#include "PirelQObj.h"

#include <CSynthMemory.h>
#include <IPrefsQuery.h>
#include <IStream.h>
#include <ResultCodes.h>

#include <QByteArray>
#include <QIODevice>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QUuid>

#include <algorithm>
#include <cstring>

using namespace ResultCodes;

namespace {

constexpr char kChunkTag[] = "XPQS";
constexpr char kChunkVersion[] = "2000";
constexpr uint32_t kTagSize = 4;
// Bytes asked of the host's stream at a time: a body is taken as it arrives, so a stated length
// larger than the stream fails at the stream's end instead of being allocated first.
constexpr uint32_t kReadStep = 64 * 1024;

// The older layout: a 240-byte header whose byte 1 is the device number, then four port records
// of a 4-byte value and a 16-byte identifier, then a 4-byte flag for the memory image.
constexpr uint32_t kOldHeaderSize = 240;
constexpr int kOldDeviceByte = 1;
constexpr uint32_t kOldRecordValueSize = 4;
constexpr uint32_t kOldIdentifierSize = 16;
constexpr int kOldRecords = 4;
// The preference each record's identifier goes to: tone-generator output, input, then the control
// surface's output, input.
constexpr int kOldRecordKeys[kOldRecords] = {IPrefsQuery::kOutputPort, IPrefsQuery::kInputPort,
                                             IPrefsQuery::kRemoteOutputPort, IPrefsQuery::kRemoteInputPort};

uint32_t bigEndianOf(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

// Reads exactly `count` bytes: the stream's failing result, or a failure when it answered success
// with fewer.
int32_t readExactly(IStream* stream, void* buffer, uint32_t count)
{
    uint32_t read = 0;
    const int32_t result = stream->Read(buffer, count, &read);
    if (result != kSuccess)
        return result;
    return read == count ? kSuccess : kFailure;
}

} // namespace

void PirelIMemAPI::prepareHostStream(QDataStream& stream)
{
    stream.setVersion(kHostStreamVersion);
    stream.setByteOrder(QDataStream::BigEndian);
}

int32_t PirelIMemAPI::MAPI_saveViaStream(QDataStream& stream)
{
    return saveBody(stream, nullptr);
}

int32_t PirelIMemAPI::saveBody(QDataStream& stream, uint32_t* changes)
{
    IPrefsQuery* prefs = MAPI_prefs();
    if (!prefs || !m_pSynthMemory)
        return kUnexpected;
    {
        // A parameter write and the setup dialog mark the document under this mutex too, after
        // their change: a change counted after the count taken here is one the project lacks.
        QMutexLocker locker(m_pMutex);
        if (changes) {
            const PirelIMemAPIQObject* qobject = qself();
            *changes = qobject ? qobject->DSL_documentChanges() : 0;
        }
        const int32_t result = prefs->writeToStream(stream);
        if (result != kSuccess)
            return result;
        if (!m_pSynthMemory->saveViaStream(stream))
            return kFailure;
    }
    prefs->writeUIPrefsToStream(stream);
    return kSuccess;
}

int32_t PirelIMemAPI::MAPI_loadViaStream(QDataStream& stream)
{
    IPrefsQuery* prefs = MAPI_prefs();
    if (!prefs || !m_pSynthMemory)
        return kUnexpected;
    PirelIMemAPIQObject* qobject = qself();
    {
        // A project that cannot be read whole changes nothing, whichever thread the host loads on.
        // The preferences come first in the body and only the store can read them, so the values
        // held are kept aside and put back when the memory image then fails. All of it happens
        // under the object mutex, which Setup and a save hold too: no other thread sees the
        // project's preferences before its image is in, and a value set before the load began is
        // the one put back.
        QMutexLocker locker(m_pMutex);
        QByteArray held;
        {
            QDataStream out(&held, QIODevice::WriteOnly);
            prepareHostStream(out);
            prefs->writeToStream(out);
        }
        // A map that cannot be read whole replaces nothing.
        const int32_t result = prefs->readFromStream(stream);
        if (result != kSuccess)
            return result;
        if (!m_pSynthMemory->loadViaStream(stream)) {
            QDataStream in(held);
            prepareHostStream(in);
            prefs->readFromStream(in);
            return kFailure;
        }
        // The ports and the device number follow the preferences only once both are in.
        MAPI_setPortsFromPreferences();
        if (qobject)
            qobject->projectImageTaken();
    }
    prefs->readUIPrefsFromStream(stream);
    // The host may load on a thread of its own: the Qt-side object refreshes on the GUI thread.
    if (qobject)
        qobject->projectImageShown();
    return kSuccess;
}

int32_t PirelIMemAPI::MAPI_saveIStream(IStream* stream)
{
    if (!stream)
        return kInvalidArgument;
    int32_t result = stream->Write(kChunkTag, kTagSize, nullptr);
    if (result == kSuccess)
        result = stream->Write(kChunkVersion, kTagSize, nullptr);
    if (result != kSuccess)
        return result;

    QByteArray body;
    uint32_t changes = 0;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        prepareHostStream(out);
        result = saveBody(out, &changes);
        if (result != kSuccess)
            return result;
    }
    const auto length = uint32_t(body.size());
    const uint8_t lengthBytes[4] = {uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8),
                                    uint8_t(length)};
    result = stream->Write(lengthBytes, sizeof(lengthBytes), nullptr);
    if (result == kSuccess)
        result = stream->Write(body.constData(), length, nullptr);
    // The GUI thread may have edited while the host wrote on its own thread: such an edit is not
    // in the project and keeps the unsaved mark.
    if (result == kSuccess) {
        if (PirelIMemAPIQObject* qobject = qself())
            qobject->DSL_clearDocumentDirtyUnlessChangedSince(changes);
    }
    return result;
}

int32_t PirelIMemAPI::MAPI_loadIStream(IStream* stream)
{
    if (!stream)
        return kInvalidArgument;
    if (!MAPI_prefs() || !m_pSynthMemory)
        return kUnexpected;
    uint8_t tag[kTagSize];
    int32_t result = readExactly(stream, tag, kTagSize);
    if (result != kSuccess)
        return result;
    if (std::memcmp(tag, kChunkTag, kTagSize) != 0)
        return loadOlderLayout(stream, tag);

    uint8_t version[kTagSize];
    result = readExactly(stream, version, kTagSize);
    if (result != kSuccess)
        return result;
    if (std::memcmp(version, kChunkVersion, kTagSize) != 0)
        return kFailure;
    uint8_t lengthBytes[4];
    result = readExactly(stream, lengthBytes, sizeof(lengthBytes));
    if (result != kSuccess)
        return result;
    uint32_t left = bigEndianOf(lengthBytes);
    QByteArray body;
    while (left > 0) {
        const uint32_t step = std::min(left, kReadStep);
        const qsizetype at = body.size();
        body.resize(at + qsizetype(step));
        result = readExactly(stream, body.data() + at, step);
        if (result != kSuccess)
            return result;
        left -= step;
    }
    QDataStream in(body);
    prepareHostStream(in);
    return MAPI_loadViaStream(in);
}

int32_t PirelIMemAPI::loadOlderLayout(IStream* stream, const uint8_t* start)
{
    uint8_t header[kOldHeaderSize];
    std::memcpy(header, start, kTagSize);
    if (readExactly(stream, header + kTagSize, kOldHeaderSize - kTagSize) != kSuccess)
        return kFailure;
    QUuid identifiers[kOldRecords];
    for (QUuid& identifier : identifiers) {
        uint8_t value[kOldRecordValueSize];
        uint8_t bytes[kOldIdentifierSize];
        if (readExactly(stream, value, sizeof(value)) != kSuccess
            || readExactly(stream, bytes, sizeof(bytes)) != kSuccess)
            return kFailure;
        identifier = QUuid::fromRfc4122(QByteArrayView(bytes, sizeof(bytes)));
    }

    uint8_t flag[4];
    const int32_t result = readExactly(stream, flag, sizeof(flag));
    if (result != kSuccess)
        return result;
    // Nothing is taken before the whole layout was read: the images (which the memory image takes
    // only once both are in) come before the preferences and the ports, and all of it under the
    // object mutex, so that another thread sees the project whole or not at all.
    const bool withImage = bigEndianOf(flag) == 1;
    PirelIMemAPIQObject* qobject = qself();
    {
        QMutexLocker locker(m_pMutex);
        if (withImage && !m_pSynthMemory->loadIStream(stream))
            return kFailure;
        IPrefsQuery* prefs = MAPI_prefs();
        for (int i = 0; i < kOldRecords; ++i)
            prefs->setProperty(kOldRecordKeys[i], identifiers[i].toString());
        prefs->setProperty(IPrefsQuery::kDeviceNumber, int(header[kOldDeviceByte]));
        MAPI_setPortsFromPreferences();
        // Without its image the project leaves the editor's memory, and its document, as they are.
        if (withImage && qobject)
            qobject->projectImageTaken();
    }
    // The host may load on a thread of its own: the Qt-side object refreshes on the GUI thread.
    if (withImage && qobject)
        qobject->projectImageShown();
    return kSuccess;
}
