#pragma once

#include <IEditorExtensions.h>

#include <QToolBar>

class IClientServices;
class IPirelVoiceData;
class QLabel;
class QMainWindow;
class QToolButton;

// The toolbar of the host's main window: the buttons every product shows and the label with the
// current document's name. It sits in its main window's toolbar area and cannot be moved out.
class CPirelToolbar : public QToolBar {
    Q_OBJECT

public:
    // Named "CPirelToolbar" when no name is given.
    CPirelToolbar(QMainWindow* mainWindow, const char* name);

    // Each product puts its own buttons beside the common ones and wires them to `receiver`.
    virtual void CreateButtons() = 0;
    virtual void ConnectSignals(QObject* receiver) = 0;

public slots:
    virtual void languageChange();
    virtual void SetDisplayString(const QString& text);
    virtual void OnDirty(bool dirty);

protected:
    // Open and Save, Setup, Transmit and Receive, with a separator after each group but the last.
    void CreateCommonButtons();
    // The common buttons' clicks to the receiver's launchOpen(), launchSetup(), launchSave(),
    // launchTransmit() and launchReceive().
    void ConnectCommonSignals(QObject* receiver);
    // A button named `name` showing the add-on's image `image` at its own size.
    QToolButton* addButton(const char* name, const char* image, const char* tooltip);

    QLabel* m_pDisplayLabel = nullptr;
    QToolButton* m_pOpenButton = nullptr;
    QToolButton* m_pSaveButton = nullptr;
    QToolButton* m_pSetupButton = nullptr;
    QToolButton* m_pTransmitButton = nullptr;
    QToolButton* m_pReceiveButton = nullptr;
};

// The product's toolbar: the common buttons, the part mixer's and the document's name.
class CXPQToolbar : public CPirelToolbar {
    Q_OBJECT

public:
    CXPQToolbar(QMainWindow* mainWindow, const char* name);

    void CreateButtons() override;
    void ConnectSignals(QObject* receiver) override;

public slots:
    void languageChange() override;

protected:
    QToolButton* m_pMixerButton = nullptr;
};

// The toolbar as an editor of the add-on: it opens the dialogs and commands through the host and
// follows the memory API's document name and dirty state. The main window owns it.
class ToolbarIEditorExtensions : public CXPQToolbar, public IEditorExtensions {
    Q_OBJECT

public:
    ToolbarIEditorExtensions(IGenericEditorPluginInterface* module, IClientServices* services,
                             QMainWindow* mainWindow);

    // Shows the document's own name and dirty mark; the text given is not used.
    void SetDisplayString(const QString& text) override;

    int32_t ppd_save(QVariant* data) override;
    int32_t ppd_load(const QVariant* data) override;
    int32_t EX_postInitialize(IMemAPI* api) override;
    int32_t EX_execute() override;
    int32_t EX_module(IGenericEditorPluginInterface** out) override;
    virtual IMemAPI* memapi() const;

    // "IEditorExtensions" gives this toolbar's extensions, for callers that know only its name.
    virtual void* qt_cast(const char* className);

public slots:
    void launchSetup();
    void launchSave();
    void launchOpen();
    void launchTransmit();
    void launchReceive();
    void launchMixer();
    void launchStore();
    void OnShowEditWindow();
    void OnMonitor();
    void OnImport();
    void OnStore();
    void OnCompare();
    void OnShowLibraryWindow();
    // The memory API's compare mode changed: a Compare button shows it, a Store button waits.
    void OnEnterCompareMode(bool on);
    // Rebuilds the label from the document; the state given is not used.
    void OnDirty(bool dirty) override;

private:
    // Asks the host to open editor `index` of the add-on `classId`; nothing without client services.
    void openEditor(const QUuid& classId, int index);
    IPirelVoiceData* voiceData() const;

    IMemAPI* m_pMemAPI = nullptr;
    IGenericEditorPluginInterface* m_pModule;
    IClientServices* m_pClientServices;
};
