#pragma once

#include <QByteArray>
#include <QString>

class CLibraryFile;
class IClientServices;
class QWidget;

// The voices, banks, edit buffer, clipboard, monitor and compare modes, import files and plug-in
// boards of the memory image, as the dialogs add-on and the part mixer reach them: they cast the
// memory API's Qt-side object to this interface. The order of the operations is a contract with
// those libraries. Library arguments are import libraries from loadImportFile().
class IPirelVoiceData {
public:
    // ---- Import files ----
    // An import library, or null; the caller closes it with closeImportFile().
    virtual CLibraryFile* loadImportFile(QString name) = 0;
    virtual void closeImportFile(void* library) = 0;
    virtual int copyToMainVoices(void* library, short bank, short voice, short toBank, short toVoice,
                                 bool notify) = 0;
    virtual QString importBankName(void* library, short bank) = 0;
    virtual int importBankType(void* library, short bank) = 0;
    virtual QString importVoiceName(void* library, short bank, short voice) = 0;

    // ---- Banks and voices ----
    virtual QString bankName(short bank) = 0;
    virtual int bankType(short bank) = 0;
    virtual QString shortBankName(int a, int b) = 0;
    virtual bool isBankEditable(short bank) = 0;
    virtual QString nthDisplayBank(short n, short& first, short& second, short& third) = 0;
    virtual QString voiceName(short bank, short voice) = 0;
    virtual QString voiceNameCategory(short bank, short voice, QString& category) = 0;
    virtual bool setVoiceName(short bank, short voice, const QString& name) = 0;
    virtual bool initVoice(short bank, short voice) = 0;

    // ---- Edit buffer, compare and monitor ----
    virtual bool loadToEditBuffer(short bank, short voice, bool openLibrary) = 0;
    virtual bool storeEditBuffer(short bank, short voice) = 0;
    virtual void setCompareMode(bool on) = 0;
    virtual bool compareMode() = 0;
    virtual void setMonitorMode(bool on) = 0;
    virtual bool monitorMode() const = 0;

    // ---- Clipboard and moves ----
    virtual bool copyToClipboard(short bank, short first, short last, void* library) = 0;
    virtual bool pasteFromClipboard(short bank, short voice) = 0;
    virtual bool moveVoices(short a, short b, short c, short d) = 0;

    // ---- Monitoring ----
    virtual void monitorImportVoice(void* library, short bank, short voice) = 0;
    virtual void monitorVoice(short bank, short voice) = 0;
    virtual void monitorEditBuffVoice(short a, short b) = 0;
    // 0 for a recorded voice, -1 for none, 1 when derived from the template.
    virtual int getEditBufferVoice(short& bank, short& voice, bool& flag) = 0;

    virtual void setCurrDrumKeyChannel(int channel) = 0;
    virtual int getCurrDrumKeyChannel() const = 0;

    // ---- Dirty flags ----
    virtual bool isEditBufferDirty() const = 0;
    virtual void setEditBufferDirty(bool dirty) = 0;
    virtual bool isVoiceLibraryDirty() const = 0;
    virtual void setVoiceLibraryDirty(bool dirty) = 0;
    virtual bool isDocDirty() const = 0;
    virtual void setDocDirty(bool dirty) = 0;

    virtual bool canPasteFromClipboard(short bank, short voice) = 0;

    // ---- The edit voice's name ----
    virtual QString getEditVoiceName() = 0;
    virtual void setEditVoiceName(const QString& name, int type) = 0;
    virtual int getEditVoiceType(int& type, QString& text) = 0;
    virtual void ObserveEditVoiceName() = 0;

    // ---- The document's name ----
    virtual void setCurrentFileName(const QString& name) = 0;
    virtual QString getCurrentFileName() const = 0;

    // ---- Clipboard format ----
    virtual bool getVoiceData(short bank, short first, short last, QByteArray& data) = 0;
    virtual bool setVoiceData(short bank, short voice, const QByteArray& data) = 0;

    // ---- Plug-in boards ----
    virtual void selectPluginBoard(int board, bool flag) = 0;
    virtual void initPluginBoardData() = 0;
    virtual void setPluginBoardCheck(bool on) = 0;
    virtual int NP_editorClosing(const QString& name) = 0;
    virtual int NP_setCurrentNativeParamsEditor(const QString& name, QWidget* window) = 0;
    virtual bool NP_anyPluginNativeParamsDialogsOpen() = 0;
    virtual QWidget* NP_closeAllButOneNativeParamsDialog(const QString& name, bool alsoThisOne,
                                                         IClientServices* services) = 0;

    // ---- Monitor voice, flush, MIDI ----
    virtual bool setMonitorVoice(int bank, int voice, void* library, bool force) = 0;
    virtual void getMonitorVoice(int& bank, int& voice, void*& library) = 0;
    virtual void flush(bool flag) = 0;
    virtual void suppressMIDI(bool on) = 0;
    virtual void stopBulkRequest() = 0;
    virtual QString voiceNameAndCategory(short a, short b, short c, QString& category) = 0;

protected:
    // Never deleted through this interface: the memory API owns the object.
    ~IPirelVoiceData() = default;
};
