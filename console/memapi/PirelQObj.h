#pragma once

#include <TDocuSaveLoad.h>

#include <QAtomicInt>
#include <QAtomicPointer>
#include <QEvent>
#include <QMutex>
#include <QObject>
#include <QString>

class PirelIMemAPI;

// Posted to the Qt-side object to refresh every observer on the GUI thread.
class NotifyAllMessage : public QEvent {
public:
    static constexpr QEvent::Type kType = QEvent::Type(1236);
    NotifyAllMessage()
        : QEvent(kType)
    {
    }
};

// The memory-API object's presence on the GUI thread: the document base of the editor, the bulk
// requests of the dialogs, the timers and the events that other threads post. Its slots and
// signals are connected by their signature texts, so their names and argument lists are a
// contract with the add-ons.
//
// The memory-API object clears the pointer to itself before it goes; every slot, event and
// marshalled call tests it, so nothing reaches a deleted memory-API object.
class PirelIMemAPIQObject : public QObject, public NS_Utilities::TDocuSaveLoad {
    Q_OBJECT

public:
    explicit PirelIMemAPIQObject(PirelIMemAPI* api);
    ~PirelIMemAPIQObject() override;

    // Null once the memory-API object has begun to go.
    PirelIMemAPI* memAPI() const { return m_pMemAPI.loadAcquire(); }
    void clearMemAPI() { m_pMemAPI.storeRelease(nullptr); }

    // ---- The document base -------------------------------------------------------------------------
    QString DSL_moduleName() override;
    bool DSL_newSession() override;
    int32_t DSL_saveViaStream(QDataStream& stream) override;
    int32_t DSL_loadViaStream(QDataStream& stream) override;
    void DSL_eraseCurrentDocument() override;
    void DSL_updateDocumentStatus() override;
    QString DSL_hostAppName() override;

    // The edit-buffer dirty flag that dirty(bool) keeps.
    bool isEditBufferDirty() const;

    // Every observer shows the memory again: at once on the GUI thread; from elsewhere through one
    // posted event, however many calls arrive before it is delivered.
    void NotifyAll();

protected:
    void customEvent(QEvent* event) override;

public slots:
    void requestPresetVoiceBulk();
    void requestMultiBulk();
    void requestUserVoiceBulk(int entry);
    void sendMultiBulk();
    void sendUserVoiceBulk(int entry);
    void bulkTimer();
    void stopBulkRequest();
    void cancelBulkReceive();
    void onRcvIdentityReply();
    void identityReplyTimeOut();
    void specialBulkRequestTimeOuted();
    void onRcvProgressChanged(int percent);
    void onSendProgressChanged(int percent, int segment);
    void OnRcvErrorOccured(int code);
    void onRcvBulk();
    void getVoiceParameterData();
    void resetVoiceParameterData();
    void deleteVoiceParameterData();
    void fileOpen(const QString& fileName, const bool import);
    void fileSave(const QString& fileName);
    void fileNew();
    void internalOpenGuiWindow(int element, int channel, int parameter);
    void internalRemoteControlFocus(int element, int channel, int parameter);
    void dirty(bool isDirty);
    void voiceNameChangedNormal(int value);
    void voiceNameChangedDrum(int value);
    void voiceNameChangedPlugin(int value);
    void updateRemote();
    void OnRecallComplete(bool upload, bool otherDataReceived, bool currentVoiceReceived);
    void internalRemoteControlFocusSlot();

signals:
    void bulkRcvErrorOccurred(int code);
    void bulkProgressChanged(int percent);
    void openGuiWindow(int element, int channel, int parameter);
    void remoteControlFocus(int element, int channel, int parameter);
    void voiceStored(int bank, int voice);
    void voiceLibraryModified();
    void newDoc();
    void voiceLibraryOpened();
    void enterCompareMode(bool on);
    void onDirty(bool isDirty);
    void voiceLibrarySaved();
    void editVoiceNameChanged(const QString& name, int type);
    void currentFileNameChanged(const QString& fileName);
    void editBufferLoaded(short bank, short voice);
    void signalDrumKeyNoteChange(int key);
    void identityReplyChecked(int result);

private:
    QAtomicPointer<PirelIMemAPI> m_pMemAPI;
    // Guards the edit-buffer flag (and the pending control-surface focus).
    mutable QMutex m_focusLock;
    bool m_editBufferDirty = false;
    // -1 while no notify-all event is on its way.
    QAtomicInt m_pendingNotifyAll{-1};
};
