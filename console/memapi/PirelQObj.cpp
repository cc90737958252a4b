#include "PirelQObj.h"

#include "PirelIMemAPI.h"

#include <NS_Utilities.h>

#include <QCoreApplication>
#include <QMutexLocker>

PirelIMemAPIQObject::PirelIMemAPIQObject(PirelIMemAPI* api)
    : m_pMemAPI(api)
{
}

PirelIMemAPIQObject::~PirelIMemAPIQObject() = default;

// ---- The document base ---------------------------------------------------------------------------

QString PirelIMemAPIQObject::DSL_moduleName()
{
    return QStringLiteral("Pirel Editor");
}

QString PirelIMemAPIQObject::DSL_hostAppName()
{
    return QStringLiteral("Pirel Editor Application Name");
}

bool PirelIMemAPIQObject::DSL_newSession()
{
    return false;
}

int32_t PirelIMemAPIQObject::DSL_saveViaStream(QDataStream&) { return 0; }
int32_t PirelIMemAPIQObject::DSL_loadViaStream(QDataStream&) { return 0; }
void PirelIMemAPIQObject::DSL_eraseCurrentDocument() {}
void PirelIMemAPIQObject::DSL_updateDocumentStatus() {}

// ---- Bulk requests and sends ---------------------------------------------------------------------

void PirelIMemAPIQObject::requestPresetVoiceBulk() {}
void PirelIMemAPIQObject::requestMultiBulk() {}
void PirelIMemAPIQObject::requestUserVoiceBulk(int) {}
void PirelIMemAPIQObject::sendMultiBulk() {}
void PirelIMemAPIQObject::sendUserVoiceBulk(int) {}
void PirelIMemAPIQObject::bulkTimer() {}
void PirelIMemAPIQObject::stopBulkRequest() {}
void PirelIMemAPIQObject::cancelBulkReceive() {}
void PirelIMemAPIQObject::onRcvIdentityReply() {}
void PirelIMemAPIQObject::identityReplyTimeOut() {}
void PirelIMemAPIQObject::specialBulkRequestTimeOuted() {}
void PirelIMemAPIQObject::onRcvProgressChanged(int) {}
void PirelIMemAPIQObject::onSendProgressChanged(int, int) {}
void PirelIMemAPIQObject::OnRcvErrorOccured(int) {}
void PirelIMemAPIQObject::onRcvBulk() {}
void PirelIMemAPIQObject::getVoiceParameterData() {}
void PirelIMemAPIQObject::resetVoiceParameterData() {}
void PirelIMemAPIQObject::deleteVoiceParameterData() {}

// ---- Documents -----------------------------------------------------------------------------------

void PirelIMemAPIQObject::fileOpen(const QString&, const bool) {}
void PirelIMemAPIQObject::fileSave(const QString&) {}
void PirelIMemAPIQObject::fileNew() {}

// Every parameter write calls this, from whichever thread wrote; only the GUI thread tells the
// windows, the others leave the flag for them to find.
void PirelIMemAPIQObject::dirty(bool isDirty)
{
    {
        QMutexLocker locker(&m_focusLock);
        if (m_editBufferDirty == isDirty)
            return;
        m_editBufferDirty = isDirty;
    }
    // Emitted outside the lock: a receiver may ask for the flag again.
    if (NS_Utilities::mainThreadRunning())
        emit onDirty(isDirty);
}

bool PirelIMemAPIQObject::isEditBufferDirty() const
{
    QMutexLocker locker(&m_focusLock);
    return m_editBufferDirty;
}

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
    }
}

// ---- The control surface, voice names and the recall --------------------------------------------

void PirelIMemAPIQObject::internalOpenGuiWindow(int, int, int) {}
void PirelIMemAPIQObject::internalRemoteControlFocus(int, int, int) {}
void PirelIMemAPIQObject::voiceNameChangedNormal(int) {}
void PirelIMemAPIQObject::voiceNameChangedDrum(int) {}
void PirelIMemAPIQObject::voiceNameChangedPlugin(int) {}
void PirelIMemAPIQObject::updateRemote() {}
void PirelIMemAPIQObject::OnRecallComplete(bool, bool, bool) {}
void PirelIMemAPIQObject::internalRemoteControlFocusSlot() {}
