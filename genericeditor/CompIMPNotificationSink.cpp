/*
 * Routes the host's MIDI-port notifications. MPNotify recognises a ports-changed message by its
 * identifier bytes. On the GUI thread it refreshes the owner's port proxies at once; from any
 * other thread it posts a marshalled event, and the event's wrapper keeps the sink until
 * doPortsChanged_bridge runs there. Every other message goes to the owner component's memory API.
 * The sink reaches its owner CompIMPInitialise through its outer object. doPortsChanged takes the
 * component mutex before the memory API's lock.
 */
#include "CompIMPNotificationSink.h"

#include "CompIMPInitialise.h"
#include "ObjectWrapper.h"
#include "TInputOutput.h"

#include <CAppServer.h>
#include <IMemAPI.h>
#include <NS_Utilities.h>
#include <ResultCodes.h>
#include <TMarshallEvent.h>

#include <QCoreApplication>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QUuid>

#include <cstring>

using namespace ResultCodes;

namespace {

bool isPortsChanged(const tagMPMSG& message)
{
    // A message matches only if every byte of its identifier equals the ports-changed identifier's
    // bytes.
    const CFUUIDBytes portsChanged = CFUUIDGetUUIDBytes(MPPortsChangedMessageID());
    return std::memcmp(&message.messageId, &portsChanged, sizeof(portsChanged)) == 0;
}

using SinkWrapper = TObjWrapper<CompIMPNotificationSink>;

} // namespace

CompIMPNotificationSink::CompIMPNotificationSink(IUnknown* outer)
    : TPlainComponentObject(outer)
{
}

int32_t CompIMPNotificationSink::Init_CompIMPNotificationSink()
{
    return kSuccess;
}

void CompIMPNotificationSink::Destroy_CompIMPNotificationSink()
{
    delete this;
}

void CompIMPNotificationSink::finalRelease()
{
    Destroy_CompIMPNotificationSink();
}

CompIMPInitialise* CompIMPNotificationSink::owner() const
{
    return dynamic_cast<CompIMPInitialise*>(outer());
}

int32_t CompIMPNotificationSink::MPNotify(const tagMPMSG& message)
{
    if (isPortsChanged(message)) {
        if (NS_Utilities::mainThreadRunning())
            return doPortsChanged();
        // The wrapper's reference keeps the component until the refresh has run.
        QCoreApplication::postEvent(CAppServer::s_marshallDispatcher,
                                    new TMarshallEvent(new SinkWrapper(this), &doPortsChanged_bridge));
        // Off the GUI thread the refresh has not run yet, so the host gets 1 rather than the
        // refresh's result.
        return 1;
    }
    // Other messages need both an owner and a memory API; without either the message is dropped
    // and the answer is 1.
    CompIMPInitialise* component = owner();
    IMemAPI* api = component ? component->memAPI() : nullptr;
    return api ? api->MAPI_MPNotify(message) : 1;
}

int32_t CompIMPNotificationSink::doPortsChanged()
{
    CompIMPInitialise* component = owner();
    if (!component)
        return 1;
    // The disconnection deletes the proxies under the memory API's lock without the component
    // mutex: both are held (in the component's order) while the proxies are refreshed.
    QMutexLocker lock(component->mutex());
    IMemAPI* api = component->memAPI();
    // Proxies exist only with a memory API.
    if (!api)
        return 1;
    api->MAPI_lock(true);
    int refreshed = 0;
    // Proxies are visited by index from 0 up to the first index for which inputOutput returns
    // null.
    for (int index = 0; TInputOutput* proxy = component->inputOutput(index); ++index) {
        proxy->updatePortInformation();
        const QUuid output = proxy->portIdentity(1);
        const QUuid input = proxy->portIdentity(0);
        // The identities are read after the lists are refreshed and passed input first, as
        // portIdentity(0), then output, as portIdentity(1).
        const QUuid identifiers[2] = {input, output};
        proxy->selectPorts(identifiers, index);
        ++refreshed;
    }
    api->MAPI_lock(false);
    return refreshed ? kSuccess : 1;
}

void CompIMPNotificationSink::doPortsChanged_bridge(QObject* object)
{
    // An object of any other type is ignored and not deleted.
    auto* wrapper = dynamic_cast<SinkWrapper*>(object);
    if (!wrapper)
        return;
    if (CompIMPNotificationSink* sink = wrapper->object())
        sink->doPortsChanged();
    // Deleting the wrapper after the refresh drops the reference taken at posting, so the sink can
    // end only after the refresh has run.
    delete wrapper;
}
