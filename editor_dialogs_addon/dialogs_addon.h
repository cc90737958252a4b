#pragma once

#include <CGenericEditorAddOn.h>
#include <EditorGuids.h>
#include <Z_GUID.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class DialogsAddOnHelper;
class ToolbarIEditorExtensions;

// The developer trace of the add-on; it writes nothing.
void COMPRINTF(const char* format, ...);

// The dialogs add-on: everything of the editor that is not an editor window. It describes 50
// editors (the File, Setup and Help menu entries, the toolbar, the dialogs, pickers and file
// commands) and makes each on request; the host runs the dialogs and commands as commands.
class DialogsAddOn : public CGenericEditorAddOn {
public:
    // The class identifier of every editor of this add-on.
    static const Z_GUID guid;

    // Editor indexes other code opens by number.
    static constexpr int kHelpEditor = 1;
    static constexpr int kSetupEditor = 5;
    static constexpr int kPresetReceiveEditor = 9;
    static constexpr int kToolbarEditor = 11;
    static constexpr int kEditorCount = 50;

    DialogsAddOn();

    uint32_t AddRef() override;
    uint32_t Release() override;

    int32_t GP_initialize(IMemAPI* api, IClientServices* services) override;
    int32_t GP_terminate() override;
    int32_t GP_uiEvent(unsigned event) override;
    int GP_editorCount(int32_t* status) override;
    TGP_Information* GP_inforamtion(int index, int32_t* status) override;
    QWidget* GP_create(int index, int32_t* status) override;
    IEditorExtensions* GP_extension(QWidget* editor, int32_t* status) override;

    // Opens the preset receive dialog through the host.
    void do_openPRESETRECEIVEDIALOG();

protected:
    ~DialogsAddOn() override;

private:
    // The main window that holds the workspace: the parent of every dialog and command.
    QWidget* mainWindow() const;

    IClientServices* m_pClientServices = nullptr;
    // The main window owns the toolbar; this only tells whether it still exists.
    QPointer<ToolbarIEditorExtensions> m_toolbar;
    IMemAPI* m_pMemAPI = nullptr;
    // Helpers whose timer has not run yet; they must not reach a deleted add-on.
    QList<QPointer<DialogsAddOnHelper>> m_pendingHelpers;
};

// The identifiers of other add-ons' editors, at namespace scope so that each translation unit of
// this add-on holds its own copy: an exported symbol of the same name in a library the component
// has loaded already (the core names a voice-library module too) would otherwise stand in for it.
// The part mixer's add-on, as far as this add-on opens its editors.
namespace LayerAddOnModule {
const Z_GUID guid = EditorGuids::partMixer;
}

// A voice-library add-on; no add-on of this editor answers it.
namespace VoiceLibraryModule {
const Z_GUID guid(0xC982C1C9, 0xDF7D, 0x456E, 0x91, 0x47, 0xE7, 0xB6, 0x6A, 0x94, 0x17, 0x57);
}

// Opens the preset receive dialog once the event loop runs again, then goes.
class DialogsAddOnHelper : public QObject {
    Q_OBJECT

public:
    explicit DialogsAddOnHelper(DialogsAddOn* addOn);

public slots:
    void performAction();

private:
    DialogsAddOn* m_pAddOn;
};
