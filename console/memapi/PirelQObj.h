#pragma once

#include <IPirelVoiceData.h>
#include <TDocuSaveLoad.h>

#include <QAtomicInt>
#include <QAtomicPointer>
#include <QEvent>
#include <QMutex>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class CSimpleNotifier;
class CSynthMemory;
class NativeParamsHelper;
class PirelIMemAPI;
class QTimer;
class QWidget;

// Posted to the Qt-side object to refresh every observer on the GUI thread.
class NotifyAllMessage : public QEvent {
public:
    static constexpr QEvent::Type kType = QEvent::Type(1236);
    NotifyAllMessage()
        : QEvent(kType)
    {
    }
};

// A control-surface triple handed to the GUI thread: 1234 a window request, 1235 a pending focus
// (whose values are not read: the pending triple is newer).
class WindowOpenMessage : public QEvent {
public:
    static constexpr QEvent::Type kOpenWindowType = QEvent::Type(1234);
    static constexpr QEvent::Type kFocusType = QEvent::Type(1235);
    WindowOpenMessage(QEvent::Type type, int32_t first, int32_t second, int32_t third)
        : QEvent(type)
        , element(first)
        , channel(second)
        , parameter(third)
    {
    }
    int32_t element;
    int32_t channel;
    int32_t parameter;
};

// Posted to the Qt-side object when the edit-buffer flag changed off the GUI thread: the windows
// learn of it there.
class DirtyChangedMessage : public QEvent {
public:
    static constexpr QEvent::Type kType = QEvent::Type(1237);
    DirtyChangedMessage()
        : QEvent(kType)
    {
    }
};

// Posted to the Qt-side object when a bulk receive ended off the GUI thread.
class ReceiveCompleted : public QEvent {
public:
    static constexpr QEvent::Type kType = QEvent::Type(3284);
    ReceiveCompleted()
        : QEvent(kType)
    {
    }
};

// Starts a timer of the Qt-side object on the GUI thread, single-shot.
class PirelQObjTimerStartEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = QEvent::Type(5003);
    PirelQObjTimerStartEvent(QTimer* t, int milliseconds)
        : QEvent(kType)
        , timer(t)
        , ms(milliseconds)
    {
    }
    QTimer* timer;
    int ms;
};

// Stops a timer of the Qt-side object on the GUI thread.
class PirelQObjTimerStopEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = QEvent::Type(5005);
    explicit PirelQObjTimerStopEvent(QTimer* t)
        : QEvent(kType)
        , timer(t)
    {
    }
    QTimer* timer;
};

// The end of a total recall reported off the GUI thread, with the three flags of its report.
class RecallCompleted : public QEvent {
public:
    static constexpr QEvent::Type kType = QEvent::Type(3285);
    RecallCompleted(bool first, bool second, bool third)
        : QEvent(kType)
        , upload(first)
        , otherDataReceived(second)
        , currentVoiceReceived(third)
    {
    }
    bool upload;
    bool otherDataReceived;
    bool currentVoiceReceived;
};

// The memory-API object's presence on the GUI thread: the document base of the editor, the voice
// data of the add-ons, the bulk requests of the dialogs, the timers and the events that other
// threads post. Its slots and
// signals are connected by their signature texts, so their names and argument lists are a
// contract with the add-ons.
//
// The memory-API object clears the pointer to itself before it goes; every slot, event and
// marshalled call tests it, so nothing reaches a deleted memory-API object.
class PirelIMemAPIQObject : public QObject, public NS_Utilities::TDocuSaveLoad, public IPirelVoiceData {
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

    // ---- Voice data: import files -------------------------------------------------------------------
    CLibraryFile* loadImportFile(QString name) override;
    void closeImportFile(void* library) override;
    int copyToMainVoices(void* library, short bank, short voice, short toBank, short toVoice, bool notify) override;
    QString importBankName(void* library, short bank) override;
    int importBankType(void* library, short bank) override;
    QString importVoiceName(void* library, short bank, short voice) override;

    // ---- Voice data: banks, voices, edit buffer, clipboard, monitor ---------------------------------
    QString bankName(short bank) override;
    int bankType(short bank) override;
    QString shortBankName(int a, int b) override;
    // The bank-table identifier of the part's bank; 0 without memory image or when none. The part
    // mixer calls it through a cast to this class.
    int bankTableID(int bank);
    bool isBankEditable(short bank) override;
    QString nthDisplayBank(short n, short& first, short& second, short& third) override;
    QString voiceName(short bank, short voice) override;
    QString voiceNameCategory(short bank, short voice, QString& category) override;
    bool setVoiceName(short bank, short voice, const QString& name) override;
    bool initVoice(short bank, short voice) override;
    bool loadToEditBuffer(short bank, short voice, bool openLibrary) override;
    bool storeEditBuffer(short bank, short voice) override;
    void setCompareMode(bool on) override;
    bool compareMode() override;
    void setMonitorMode(bool on) override;
    bool monitorMode() const override;
    bool copyToClipboard(short bank, short first, short last, void* library) override;
    bool pasteFromClipboard(short bank, short voice) override;
    bool moveVoices(short a, short b, short c, short d) override;
    void monitorImportVoice(void* library, short bank, short voice) override;
    void monitorVoice(short bank, short voice) override;
    void monitorEditBuffVoice(short a, short b) override;
    int getEditBufferVoice(short& bank, short& voice, bool& flag) override;
    void setCurrDrumKeyChannel(int channel) override;
    int getCurrDrumKeyChannel() const override;

    // ---- Dirty flags ---------------------------------------------------------------------------------
    // The edit-buffer flag that dirty(bool) keeps; it is also the document flag of isDocDirty().
    bool isEditBufferDirty() const override;
    void setEditBufferDirty(bool isDirty) override;
    bool isVoiceLibraryDirty() const override;
    void setVoiceLibraryDirty(bool isDirty) override;
    bool isDocDirty() const override;
    void setDocDirty(bool isDirty) override;
    // Whether anything changed since the document was last saved, opened or made new, or the user
    // chose not to save it: what the save prompt asks about. A voice load or store clears the
    // edit-buffer flag but not this one.
    bool hasUnsavedChanges() const { return m_unsavedChanges.loadAcquire() != 0; }
    // A voice of the library was changed: the save prompt must ask.
    void markUnsavedChanges() { m_unsavedChanges.storeRelease(1); }

    bool canPasteFromClipboard(short bank, short voice) override;
    QString getEditVoiceName() override;
    void setEditVoiceName(const QString& name, int type) override;
    int getEditVoiceType(int& type, QString& text) override;
    void ObserveEditVoiceName() override;

    // ---- The document's name -------------------------------------------------------------------------
    void setCurrentFileName(const QString& name) override;
    QString getCurrentFileName() const override;

    bool getVoiceData(short bank, short first, short last, QByteArray& data) override;
    bool setVoiceData(short bank, short voice, const QByteArray& data) override;
    void selectPluginBoard(int board, bool flag) override;
    void initPluginBoardData() override;
    void setPluginBoardCheck(bool on) override;
    int NP_editorClosing(const QString& name) override;
    int NP_setCurrentNativeParamsEditor(const QString& name, QWidget* window) override;
    bool NP_anyPluginNativeParamsDialogsOpen() override;
    QWidget* NP_closeAllButOneNativeParamsDialog(const QString& name, bool alsoThisOne,
                                                 IClientServices* services) override;
    bool setMonitorVoice(int bank, int voice, void* library, bool force) override;
    void getMonitorVoice(int& bank, int& voice, void*& library) override;
    void flush(bool flag) override;
    void suppressMIDI(bool on) override;
    QString voiceNameAndCategory(short a, short b, short c, QString& category) override;

    // ---- Documents, not in the interface -------------------------------------------------------------
    // Asks whether to save unsaved changes before a new document (1) or an open (2). Yes opens the
    // dialogs' save command, which comes back through fileSave() and then runs the new or open.
    // Answers 0 when there was nothing to ask.
    int promptSaveChanges(int item);
    // The save the save question asked for was given up (its prompt cancelled, its name empty or
    // the overwrite declined): the new document or the open that waited for it is dropped too.
    // Reached by name from the dialogs' save command; not a slot, so the object's slots stay as
    // the add-ons know them.
    Q_INVOKABLE void fileSaveCancelled();
    // The dump transmit interval in milliseconds: the preference, 0 when negative, 30 without
    // preferences.
    int getTransmitInterval() const;

    // The workspace and its top-level window, the parent of the document boxes; null without one.
    QWidget* mainWidget() const;
    QWidget* topLevelWidget() const;

    // Every observer shows the memory again: at once on the GUI thread; from elsewhere through one
    // posted event, however many calls arrive before it is delivered.
    void NotifyAll();

    // A host project brought a whole memory image, from any thread. Called under the memory API's
    // lock: the unsaved marks go, as nothing of the editor differs from the project now.
    void projectImageTaken();
    // Then, without the lock: the document is no longer the file it came from ("Untitled", on the
    // GUI thread) and every observer shows the memory again.
    void projectImageShown();

    // Starts `timer` single-shot with `ms` milliseconds, or stops it when active; from any thread
    // (other threads post the change to the GUI thread). Nothing for a null timer.
    void startTimer(QTimer* timer, int ms);
    void stopTimer(QTimer* timer);
    // A user-interface event of the host, run on the GUI thread through a marshalled call: event 2
    // closes the editors that no longer match the edit buffer's voice type, while asked to.
    void uiEvent(unsigned event);

    // The bulk timer, for those who watch the pacing.
    QTimer* bulkTimerObject() const { return m_pBulkTimer; }

protected:
    void customEvent(QEvent* event) override;
    void DSL_documentDirtyCleared() override;

public slots:
    void requestPresetVoiceBulk();
    void requestMultiBulk();
    void requestUserVoiceBulk(int entry);
    void sendMultiBulk();
    void sendUserVoiceBulk(int entry);
    void bulkTimer();
    void stopBulkRequest() override;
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
    // Messages of the dump being sent did not go (CBulk::bulkSendErrorOccurred): passed on before
    // its end.
    void onSendErrorOccurred(int missed);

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
    // How many messages of the dump being sent did not go, or CBulk::kNoSendPort when no MIDI Out
    // port was set, CBulk::kSendPortMissing when the one set was not there; comes just before its
    // 100.
    void bulkSendErrorOccurred(int missed);

private:
    // Tells the windows of a change of the edit-buffer flag.
    void tellDirty(bool isDirty);
    // The document-file and save-prompt texts, translated with the default context.
    static QString captionText();
    static QString errorOpeningText();
    static QString errorSavingText();
    // Closes the open editors of the voice type the edit buffer held before, when it changed.
    void CloseUnwantedEditorWindows();
    // The edit buffer's voice type: the template of the category its record names; -1 when none.
    int editBufferVoiceType() const;
    // The name observers of a voice type (1 drum, 2 plug-in, else normal); null before they exist.
    CSimpleNotifier** nameObservers(int type) const;
    // The name the ten observers hold, up to the first zero.
    static QString nameFromObservers(CSimpleNotifier* const* observers);
    void voiceNameChangedImpl(int type);
    // Puts the clipboard data of those voices on the clipboard; false without clipboard or data.
    bool copyToClipboardImpl(short bank, short first, short last);
    // The voices on the clipboard; empty when it holds none.
    static QByteArray clipboardVoices();
    // A paced send: the last send percentage is forgotten, `queue` queues the messages under the
    // object mutex (the first leaves at once), then the bulk timer starts with the interval read
    // again. Nothing without a memory image.
    void pacedSend(const std::function<void(CSynthMemory&)>& queue);
    // A memory-image call under the object mutex; nothing without a memory image.
    void withMemory(const std::function<void(CSynthMemory&)>& call);
    // A bulk request to the instrument: `start` under the object mutex when the tone generator's
    // In and Out ports are both there, otherwise bulkRcvErrorOccurred with the ports' flags.
    void request(const std::function<void(CSynthMemory&)>& start);
    // The BulkReceivePorts flags of the tone generator's ports that are not there; 0 for none.
    int missingRequestPorts();
    // The end of a bulk receive, on the GUI thread.
    void onReceiveCompleted();
    // The end of a total recall, on the GUI thread: the document's flags as the recall leaves them.
    void recallEnded(bool upload, bool otherDataReceived, bool currentVoiceReceived);
    static constexpr const char* kVoiceMimeType = "application/x-zantor-pirel-editor-2";

    // What runs after a save that the save prompt asked for.
    enum PendingAction { kNoAction = 0, kNewDocument = 1, kOpenPendingFile = 2 };

    // Pending control-surface focus: -1 when none. Guarded by the focus lock.
    int m_focusElement = -1;
    int m_focusChannel = -1;
    int m_focusParameter = -1;
    QAtomicPointer<PirelIMemAPI> m_pMemAPI;
    // A child of this object; always started single-shot.
    QTimer* m_pBulkTimer = nullptr;
    bool m_monitorMode = false;
    int m_currDrumKeyChannel = 0;
    // Guarded by the focus lock.
    bool m_editBufferDirty = false;
    bool m_voiceLibraryDirty = false;
    // Set by every change from any thread, hence atomic; see hasUnsavedChanges().
    QAtomicInt m_unsavedChanges;
    static constexpr int kNameObservers = 10;
    CSimpleNotifier** m_normalNameObservers = nullptr;
    CSimpleNotifier** m_drumNameObservers = nullptr;
    CSimpleNotifier** m_pluginNameObservers = nullptr;
    QString m_currentFileName;
    int m_monitorBank = -2;
    int m_monitorVoice = -1;
    void* m_monitorLibrary = nullptr;
    // -1 while no focus event is on its way.
    QAtomicInt m_pendingFocus{-1};
    // -1 while no notify-all event is on its way.
    QAtomicInt m_pendingNotifyAll{-1};
    NativeParamsHelper* m_pNativeParams = nullptr;
    // Guards the pending focus values and the edit-buffer flag.
    mutable QMutex m_focusLock;
    int m_suppressMIDICount = 0;
    int m_bulkInterval = 30;
    PendingAction m_pendingAction = kNoAction;
    // The file to open once the save that the prompt asked for is done.
    QString m_pendingFileName;
    bool m_compareSwitching = false;
    // Nothing in this system sets it.
    bool m_closeEditors = false;
    // The last send percentage reported; a send may start on another thread than its ticks.
    QAtomicInt m_lastSendProgress{0};
};
