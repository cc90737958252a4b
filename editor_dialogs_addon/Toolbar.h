#pragma once

#include <IEditorExtensions.h>

#include <QToolBar>

class IClientServices;
class QLabel;
class QMainWindow;

// The toolbar of the host's main window: the buttons every product shows and the label with the
// current document's name.
class CPirelToolbar : public QToolBar {
    Q_OBJECT

public:
    CPirelToolbar(QMainWindow* mainWindow, const char* name);

public slots:
    virtual void languageChange();
    virtual void SetDisplayString(const QString& text);
    virtual void OnDirty(bool dirty);
};

// The product's toolbar: the common buttons and the part mixer's.
class CXPQToolbar : public CPirelToolbar {
    Q_OBJECT

public:
    CXPQToolbar(QMainWindow* mainWindow, const char* name);
};

// The toolbar as an editor of the add-on: it opens the dialogs and commands through the host and
// follows the memory API's document name and dirty state. The main window owns it.
class ToolbarIEditorExtensions : public CXPQToolbar, public IEditorExtensions {
    Q_OBJECT

public:
    ToolbarIEditorExtensions(IGenericEditorPluginInterface* module, IClientServices* services,
                             QMainWindow* mainWindow);

    int32_t ppd_save(QVariant* data) override;
    int32_t ppd_load(const QVariant* data) override;
    int32_t EX_postInitialize(IMemAPI* api) override;
    int32_t EX_execute() override;
    int32_t EX_module(IGenericEditorPluginInterface** out) override;
    virtual IMemAPI* memapi() const;

public slots:
    // The memory API's compare mode changed.
    void OnEnterCompareMode(bool on);

private:
    IMemAPI* m_pMemAPI = nullptr;
    IGenericEditorPluginInterface* m_pModule;
    IClientServices* m_pClientServices;
};
