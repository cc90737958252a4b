#include "PirelQObj.h"

#include "PirelIMemAPI.h"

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
void PirelIMemAPIQObject::dirty(bool) {}

// ---- The control surface, voice names and the recall --------------------------------------------

void PirelIMemAPIQObject::internalOpenGuiWindow(int, int, int) {}
void PirelIMemAPIQObject::internalRemoteControlFocus(int, int, int) {}
void PirelIMemAPIQObject::voiceNameChangedNormal(int) {}
void PirelIMemAPIQObject::voiceNameChangedDrum(int) {}
void PirelIMemAPIQObject::voiceNameChangedPlugin(int) {}
void PirelIMemAPIQObject::updateRemote() {}
void PirelIMemAPIQObject::OnRecallComplete(bool, bool, bool) {}
void PirelIMemAPIQObject::internalRemoteControlFocusSlot() {}
