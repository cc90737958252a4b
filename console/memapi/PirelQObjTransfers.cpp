// Bulk requests and paced sends, the pacing timer, the progress and errors they report, the end
// of a receive, and the voice-parameter requests.

#include "PirelQObj.h"

#include "PirelIMemAPI.h"
#include "PirelQObjMemory.h"

#include <BulkReceiveErrors.h>
#include <CPrmCtrl.h>
#include <CSynthMemory.h>
#include <IPrefsQuery.h>
#include <NS_Utilities.h>
#include <TMIDIProxyInOut.h>

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

using PirelQObjMemory::MemAPILock;
using PirelQObjMemory::memoryOf;

namespace {

// Without preferences the dump transmit interval is this many milliseconds.
constexpr int kDefaultTransmitInterval = 30;

} // namespace

// ---- Bulk requests and sends ---------------------------------------------------------------------

int PirelIMemAPIQObject::getTransmitInterval() const
{
    PirelIMemAPI* api = memAPI();
    IPrefsQuery* prefs = api ? api->MAPI_prefs() : nullptr;
    if (!prefs)
        return kDefaultTransmitInterval;
    return std::max(prefs->getProperty(IPrefsQuery::kDumpTransmitInterval).toInt(), 0);
}

void PirelIMemAPIQObject::withMemory(const std::function<void(CSynthMemory&)>& call)
{
    PirelIMemAPI* api = memAPI();
    CSynthMemory* memory = memoryOf(api);
    if (!memory)
        return;
    // The instrument's answers reach the memory image under the same mutex on the MIDI thread.
    const MemAPILock lock(api);
    call(*memory);
}

void PirelIMemAPIQObject::pacedSend(const std::function<void(CSynthMemory&)>& queue)
{
    if (!memoryOf(memAPI()))
        return;
    // A send that reports only its end reports 100 again: the one of the send before must not
    // swallow it, or the request is never stopped and the dialog waits for ever.
    m_lastSendProgress.storeRelease(0);
    withMemory(queue);
    m_bulkInterval = getTransmitInterval();
    startTimer(m_pBulkTimer, m_bulkInterval);
}

int PirelIMemAPIQObject::missingRequestPorts()
{
    using namespace BulkReceivePorts;
    PirelIMemAPI* api = memAPI();
    TMIDIProxyInOut* port = api ? api->MAPI_ioProxy(0) : nullptr;
    if (!port)
        return 0;
    int missing = 0;
    if (!port->portAvailable(1))
        missing |= port->portIdentity(1).isNull() ? kOutNotSet : kOutNotAvailable;
    if (!port->portAvailable(0))
        missing |= port->portIdentity(0).isNull() ? kInNotSet : kInNotAvailable;
    return missing;
}

void PirelIMemAPIQObject::request(const std::function<void(CSynthMemory&)>& start)
{
    int missing = 0;
    withMemory([&](CSynthMemory& memory) {
        // Without both ports the request could not go out, or its answer never come in: said at
        // once, not after the receive's time-out, which would blame the instrument.
        missing = missingRequestPorts();
        if (missing == 0)
            start(memory);
    });
    // After the lock: a dialog may say it in a box.
    if (missing != 0)
        emit bulkRcvErrorOccurred(missing);
}

void PirelIMemAPIQObject::requestPresetVoiceBulk()
{
    request([this](CSynthMemory& memory) { memory.requestPresetVoiceBulk(this); });
}

void PirelIMemAPIQObject::requestMultiBulk()
{
    request([this](CSynthMemory& memory) { memory.requestMultiBulk(this); });
}

void PirelIMemAPIQObject::requestUserVoiceBulk(int entry)
{
    request([this, entry](CSynthMemory& memory) { memory.requestUserVoiceBulk(entry, this); });
}

void PirelIMemAPIQObject::sendMultiBulk()
{
    pacedSend([this](CSynthMemory& memory) { memory.sendMultiBulk(this); });
}

void PirelIMemAPIQObject::sendUserVoiceBulk(int entry)
{
    pacedSend([this, entry](CSynthMemory& memory) { memory.sendUserVoiceBulk(entry, this); });
}

void PirelIMemAPIQObject::bulkTimer()
{
    // Under the object's lock: a disconnection takes the ports away under it on the host's thread.
    bool more = false;
    int hold = 0;
    withMemory([&more, &hold](CSynthMemory& memory) {
        more = memory.continueBulkSend();
        hold = memory.bulkSendHoldMs();
    });
    // A message that waits for the port's cable is tried again once the cable has room; the
    // interval is the pause after a message that went out.
    if (more)
        startTimer(m_pBulkTimer, hold > 0 ? hold : m_bulkInterval);
}

void PirelIMemAPIQObject::stopBulkRequest()
{
    withMemory([](CSynthMemory& memory) { memory.stopBulkRequest(); });
}

void PirelIMemAPIQObject::cancelBulkReceive()
{
    stopBulkRequest();
}

// The identity exchange is the dialogs' own; these keep the texts they connect to.
void PirelIMemAPIQObject::onRcvIdentityReply() {}
void PirelIMemAPIQObject::identityReplyTimeOut() {}
void PirelIMemAPIQObject::specialBulkRequestTimeOuted() {}
void PirelIMemAPIQObject::onRcvBulk() {}

// Runs on the thread that delivers the dump (the MIDI thread as a rule); the completion touches
// the document and the windows, so it runs on the GUI thread.
void PirelIMemAPIQObject::onRcvProgressChanged(int percent)
{
    emit bulkProgressChanged(percent);
    if (percent < 100 || !memAPI())
        return;
    if (NS_Utilities::mainThreadRunning())
        onReceiveCompleted();
    else
        QCoreApplication::postEvent(this, new ReceiveCompleted);
}

void PirelIMemAPIQObject::onReceiveCompleted()
{
    PirelIMemAPI* api = memAPI();
    if (!api)
        return;
    if (IPrefsQuery* prefs = api->MAPI_prefs()) {
        int presetVoices = 0;
        withMemory([&presetVoices](CSynthMemory& memory) {
            if (CPrmCtrl* map = memory.GetVoicePrmCtrl())
                presetVoices = int(map->GetPresetVoiceFlag());
        });
        prefs->setProperty(IPrefsQuery::kPresetVoicesPresent, presetVoices);
    }
    DSL_setDocumentDirty(true);
    setDocDirty(true);
    stopBulkRequest();
    NotifyAll();
}

void PirelIMemAPIQObject::onSendProgressChanged(int percent, int)
{
    if (m_lastSendProgress.fetchAndStoreOrdered(percent) == percent)
        return;
    if (percent >= 100)
        stopBulkRequest();
    emit bulkProgressChanged(percent);
}

void PirelIMemAPIQObject::OnRcvErrorOccured(int code)
{
    emit bulkRcvErrorOccurred(code);
}

void PirelIMemAPIQObject::onSendErrorOccurred(int missed)
{
    emit bulkSendErrorOccurred(missed);
}

void PirelIMemAPIQObject::getVoiceParameterData()
{
    withMemory([](CSynthMemory& memory) { memory.getVoiceParameterData(); });
}

void PirelIMemAPIQObject::resetVoiceParameterData()
{
    withMemory([](CSynthMemory& memory) { memory.resetVoiceParameterData(); });
    NotifyAll();
}

void PirelIMemAPIQObject::deleteVoiceParameterData()
{
    withMemory([](CSynthMemory& memory) { memory.deleteVoiceParameterData(); });
}
