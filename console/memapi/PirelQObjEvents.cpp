// What reaches the GUI thread from other threads: the refresh of every observer, timer starts and
// stops, the control surface's window requests and focus, a change of the edit-buffer flag, the
// end of a receive or a recall.

#include "PirelQObj.h"

#include "PirelIMemAPI.h"

#include <CPrmCtrl.h>
#include <CSynthMemory.h>
#include <InstrumentFacts.h>
#include <NS_Utilities.h>

#include <QCoreApplication>
#include <QMutexLocker>
#include <QTimer>

// ---- Events --------------------------------------------------------------------------------------

void PirelIMemAPIQObject::NotifyAll()
{
    if (NS_Utilities::mainThreadRunning()) {
        if (PirelIMemAPI* api = memAPI())
            api->notifyAllObservers();
        return;
    }
    // Only the caller that brings the counter from -1 to 0 posts; the others find an event on its
    // way that will refresh everything anyway.
    if (m_pendingNotifyAll.fetchAndAddOrdered(1) + 1 == 0)
        QCoreApplication::postEvent(this, new NotifyAllMessage);
    else
        m_pendingNotifyAll.fetchAndAddOrdered(-1);
}

void PirelIMemAPIQObject::customEvent(QEvent* event)
{
    if (!NS_Utilities::mainThreadRunning())
        return;
    if (event->type() == NotifyAllMessage::kType) {
        m_pendingNotifyAll.fetchAndAddOrdered(-1);
        NotifyAll();
    } else if (event->type() == WindowOpenMessage::kOpenWindowType) {
        const auto* request = static_cast<WindowOpenMessage*>(event);
        internalOpenGuiWindow(request->element, request->channel, request->parameter);
    } else if (event->type() == WindowOpenMessage::kFocusType) {
        internalRemoteControlFocusSlot();
    } else if (event->type() == ReceiveCompleted::kType) {
        onReceiveCompleted();
    } else if (event->type() == PirelQObjTimerStartEvent::kType) {
        const auto* start = static_cast<PirelQObjTimerStartEvent*>(event);
        startTimer(start->timer, start->ms);
    } else if (event->type() == PirelQObjTimerStopEvent::kType) {
        stopTimer(static_cast<PirelQObjTimerStopEvent*>(event)->timer);
    } else if (event->type() == DirtyChangedMessage::kType) {
        emit onDirty(isEditBufferDirty());
    } else if (event->type() == RecallCompleted::kType) {
        const auto* done = static_cast<RecallCompleted*>(event);
        recallEnded(done->upload, done->otherDataReceived, done->currentVoiceReceived);
    }
}

void PirelIMemAPIQObject::startTimer(QTimer* timer, int ms)
{
    if (!timer)
        return;
    if (NS_Utilities::mainThreadRunning()) {
        timer->stop();
        timer->setSingleShot(true);
        timer->start(ms);
    } else {
        QCoreApplication::postEvent(this, new PirelQObjTimerStartEvent(timer, ms));
    }
}

void PirelIMemAPIQObject::stopTimer(QTimer* timer)
{
    if (!timer || !timer->isActive())
        return;
    if (NS_Utilities::mainThreadRunning())
        timer->stop();
    else
        QCoreApplication::postEvent(this, new PirelQObjTimerStopEvent(timer));
}

// ---- The control surface and the recall ----------------------------------------------------------

void PirelIMemAPIQObject::uiEvent(unsigned event)
{
    if (event == 2 && m_closeEditors)
        CloseUnwantedEditorWindows();
}

// The control-surface manager emits on the MIDI thread; every request off the GUI thread is
// posted on its own, none replaces another.
void PirelIMemAPIQObject::internalOpenGuiWindow(int element, int channel, int parameter)
{
    if (!NS_Utilities::mainThreadRunning()) {
        QCoreApplication::postEvent(
            this, new WindowOpenMessage(WindowOpenMessage::kOpenWindowType, element, channel, parameter));
        return;
    }
    if (element == -1 && channel == -1 && parameter == -1)
        dirty(true);
    else
        emit openGuiWindow(element, channel, parameter);
}

// Off the GUI thread only the newest touch matters: it overwrites the pending one, and at most one
// event is on its way to deliver it. The triple and the counter change together under the focus
// lock, as the event reads the one and lowers the other: a touch lands either before that read,
// and is read, or after it, and posts an event of its own.
void PirelIMemAPIQObject::internalRemoteControlFocus(int element, int channel, int parameter)
{
    if (NS_Utilities::mainThreadRunning()) {
        emit remoteControlFocus(element, channel, parameter);
        return;
    }
    bool post = false;
    {
        QMutexLocker locker(&m_focusLock);
        m_focusElement = element;
        m_focusChannel = channel;
        m_focusParameter = parameter;
        post = m_pendingFocus.fetchAndAddOrdered(1) + 1 == 0;
        if (!post)
            m_pendingFocus.fetchAndAddOrdered(-1);
    }
    if (post)
        QCoreApplication::postEvent(
            this, new WindowOpenMessage(WindowOpenMessage::kFocusType, element, channel, parameter));
}
void PirelIMemAPIQObject::updateRemote()
{
    withMemory([](CSynthMemory& memory) {
        if (CPrmCtrl* map = memory.GetMultiPrmCtrl())
            map->GetRemoteCtrlMng()->Refresh(InstrumentFacts::kRefreshAll);
    });
}

void PirelIMemAPIQObject::OnRecallComplete(bool upload, bool otherDataReceived, bool currentVoiceReceived)
{
    if (!memAPI())
        return;
    if (!NS_Utilities::mainThreadRunning()) {
        QCoreApplication::postEvent(this, new RecallCompleted(upload, otherDataReceived, currentVoiceReceived));
        return;
    }
    recallEnded(upload, otherDataReceived, currentVoiceReceived);
}

// The unsaved mark is the musician's only guard for the project file, and an upload writes to the
// instrument, never to that file: no upload takes the mark away, whole or not. A download that
// brought data changed the editor's memory, which the file does not hold yet; one that brought
// nothing changed nothing.
void PirelIMemAPIQObject::recallEnded(bool upload, bool otherDataReceived, bool currentVoiceReceived)
{
    if (!memAPI() || upload || !(otherDataReceived || currentVoiceReceived))
        return;
    DSL_setDocumentDirty(true);
    if (otherDataReceived)
        setDocDirty(true);
}
void PirelIMemAPIQObject::internalRemoteControlFocusSlot()
{
    int element = -1;
    int channel = -1;
    int parameter = -1;
    {
        QMutexLocker locker(&m_focusLock);
        element = m_focusElement;
        channel = m_focusChannel;
        parameter = m_focusParameter;
        m_pendingFocus.fetchAndAddOrdered(-1);
    }
    // Emitted outside the lock: a receiver may touch the surface again.
    if (element != -1 && channel != -1 && parameter != -1)
        emit remoteControlFocus(element, channel, parameter);
}
