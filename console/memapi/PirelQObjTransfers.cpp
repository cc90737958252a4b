// Bulk requests and paced sends, the pacing timer, the progress and errors they report, the end
// of a receive, and the voice-parameter requests.

#include "PirelQObj.h"

#include "PirelIMemAPI.h"
#include "PirelQObjMemory.h"

#include <CPrmCtrl.h>
#include <CSynthMemory.h>
#include <IPrefsQuery.h>
#include <NS_Utilities.h>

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

void PirelIMemAPIQObject::requestPresetVoiceBulk()
{
    withMemory([this](CSynthMemory& memory) { memory.requestPresetVoiceBulk(this); });
}

void PirelIMemAPIQObject::requestMultiBulk()
{
    withMemory([this](CSynthMemory& memory) { memory.requestMultiBulk(this); });
}

void PirelIMemAPIQObject::requestUserVoiceBulk(int entry)
{
    withMemory([this, entry](CSynthMemory& memory) { memory.requestUserVoiceBulk(entry, this); });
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
