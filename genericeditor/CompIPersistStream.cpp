#include "CompIPersistStream.h"

#include "CompIMPInitialise.h"
#include "TSimpleMarshaller.h"

#include <IMemAPI.h>
#include <MemAPILock.h>
#include <NS_Utilities.h>
#include <PirelIMemAPI.h>
#include <ResultCodes.h>
#include <TDocuSaveLoad.h>
#include <Z_GUID.h>

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QtEndian>

using namespace ResultCodes;

namespace {

// The byte count of the component's form is big-endian whatever the machine.
int32_t write_int4(IStream* stream, uint32_t value)
{
    const quint32 bytes = qToBigEndian(quint32(value));
    return stream->Write(&bytes, sizeof(bytes), nullptr);
}

int32_t read_int4(IStream* stream, uint32_t& value)
{
    quint32 bytes = 0;
    const int32_t result = stream->Read(&bytes, sizeof(bytes), nullptr);
    if (result == kSuccess)
        value = qFromBigEndian(bytes);
    return result;
}

// The component's memory API; the connection sets it on another thread.
IMemAPI* memAPIOf(CompIMPInitialise* component)
{
    QMutexLocker lock(component->mutex());
    return component->memAPI();
}

} // namespace

CompIPersistStream::CompIPersistStream(IUnknown* outer)
    : TPlainComponentObject(outer)
{
}

int32_t CompIPersistStream::Init_CompIPersistStream()
{
    return kSuccess;
}

void CompIPersistStream::Destroy_CompIPersistStream()
{
    delete this;
}

void CompIPersistStream::finalRelease()
{
    Destroy_CompIPersistStream();
}

CompIMPInitialise* CompIPersistStream::owner() const
{
    return dynamic_cast<CompIMPInitialise*>(outer());
}

int32_t CompIPersistStream::GetClassID(CFUUIDBytes* classId)
{
    if (!classId || !owner())
        return kFailure;
    *classId = Z_GUID(CompIMPInitialise::guid).bytes();
    return kSuccess;
}

int32_t CompIPersistStream::IsDirty()
{
    const CompIMPInitialise* component = owner();
    return component && component->documentDirty() ? kSuccess : kFailure;
}

int32_t CompIPersistStream::GetSizeMax(uint64_t* size)
{
    if (!size)
        return kFailure;
    *size = kSizeMax;
    return kSuccess;
}

// ---- Saving --------------------------------------------------------------------------------------

int32_t CompIPersistStream::Save(IStream* stream, bool clearDirty)
{
    CompIMPInitialise* component = owner();
    if (!component || !stream || !component->ui())
        return kFailure;
    // Before the first connection there is nothing to save.
    IMemAPI* api = memAPIOf(component);
    if (!api)
        return kUnexpected;
    // The memory API clears the document's dirty state itself after a complete write.
    const int32_t result = api->MAPI_saveIStream(stream);
    if (result != kNotImplemented)
        return result;
    return saveDataStream(api, stream, clearDirty);
}

int32_t CompIPersistStream::saveDataStream(IMemAPI* api, IStream* stream, bool clearDirty)
{
    NS_Utilities::TDocuSaveLoad* document = CompIMPInitialise::documentOf(api);
    QByteArray bytes;
    uint32_t changes = 0;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        PirelIMemAPI::prepareHostStream(out);
        // The count of changes goes with the data under the memory API's lock, which its writes
        // hold while they mark the document: a change counted after it is one the data lacks.
        const MemAPILock lock(api);
        if (document)
            changes = document->DSL_documentChanges();
        const int32_t result = api->MAPI_saveViaStream(out);
        if (result != kSuccess)
            return result;
    }
    // A project the component would refuse to load is not written.
    if (quint64(bytes.size()) > kSizeMax)
        return kFailure;
    int32_t result = write_int4(stream, uint32_t(bytes.size()));
    if (result == kSuccess)
        result = stream->Write(bytes.constData(), uint32_t(bytes.size()), nullptr);
    // Only a project that reached the stream whole takes the unsaved mark away, and only when no
    // change came while it was written (the GUI thread goes on while the host saves).
    if (result == kSuccess && clearDirty && document)
        document->DSL_clearDocumentDirtyUnlessChangedSince(changes);
    return result;
}

// ---- Loading -------------------------------------------------------------------------------------

int32_t CompIPersistStream::Load(IStream* stream)
{
    CompIMPInitialise* component = owner();
    if (!component || !component->ui())
        return kFailure;
    if (!stream)
        return kInvalidArgument;
    IMemAPI* api = memAPIOf(component);
    if (!api) {
        // The host loads its project before it connects: the load waits for the GUI thread, where
        // the connection may have brought the memory API by then. The host has its answer already.
        if (NS_Utilities::mainThreadRunning())
            return kFailure;
        (new IPersistStream_Load_params(this, stream))->post(&IPersistStream_Load_params::marshall);
        return kSuccess;
    }
    const int32_t result = api->MAPI_loadIStream(stream);
    if (result != kNotImplemented)
        return result;
    return loadDataStream(api, stream);
}

int32_t CompIPersistStream::loadDataStream(IMemAPI* api, IStream* stream)
{
    uint32_t length = 0;
    int32_t result = read_int4(stream, length);
    if (result != kSuccess)
        return result;
    // The count comes from the file: nothing larger than a project can be is allocated for it.
    if (length > kSizeMax)
        return kFailure;
    QByteArray bytes(qsizetype(length), '\0');
    result = stream->Read(bytes.data(), length, nullptr);
    if (result != kSuccess)
        return result;
    QDataStream in(bytes);
    PirelIMemAPI::prepareHostStream(in);
    return api->MAPI_loadViaStream(in);
}
