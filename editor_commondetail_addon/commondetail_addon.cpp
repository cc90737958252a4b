/*
 * Registers a single editor, Common Detail, with the host and builds its one window. The exported
 * factory creates the add-on and runs Init_CommonDetailAddOn. After that the host asks
 * GP_editorCount, which always answers 1, and GP_inforamtion, which gives the menu and shortcut
 * record for that editor. GP_create then either raises the recorded window or builds a new editor
 * inside a TPirelScrollView frame and records it in m_window. The embedded images are loaded for
 * as long as the library is, and the same init function is also handed to the TEditorAddOn base.
 */
#include "commondetail_addon.h"

#include "CommonDetailIEditorExtensions.h"

#include <EditorGuids.h>
#include <EmbeddedImage.h>
#include <TPirelScrollView.h>

#include <QCoreApplication>
#include <QKeySequence>

#include <new>

void qInitImages_vorn_xpq21_editor_commondetail_addon();
void qCleanupImages_vorn_xpq21_editor_commondetail_addon();

using namespace ResultCodes;

namespace {

// The images are there from load to unload, before any window asks for them.
EmbeddedImagesWhileLoaded s_images(qInitImages_vorn_xpq21_editor_commondetail_addon,
                                   qCleanupImages_vorn_xpq21_editor_commondetail_addon);

using CommonDetailScrollView = TPirelScrollView<CommonDetailAddOn>;

} // namespace

CommonDetailAddOn::CommonDetailAddOn()
    : TEditorAddOn(qInitImages_vorn_xpq21_editor_commondetail_addon)
{
    COMPRINTF("CommonDetailAddOn::CommonDetailAddOn() Constructor called - useCount: 1");
}

CommonDetailAddOn::~CommonDetailAddOn() = default;

int32_t CommonDetailAddOn::Init_CommonDetailAddOn()
{
    // Starts with no window recorded, so the first GP_create builds one instead of raising one.
    m_window.forget();
    return kSuccess;
}

int CommonDetailAddOn::GP_editorCount(int32_t* status)
{
    clearStatus(status);
    return 1;
}

// Every index describes the one editor.
TGP_Information* CommonDetailAddOn::GP_inforamtion(int, int32_t* status)
{
    clearStatus(status);
    // On allocation failure the caller gets null with status kFailure instead of an exception.
    TGP_Information* information = new (std::nothrow) TGP_Information;
    if (!information) {
        if (status)
            *status = kFailure;
        return nullptr;
    }
    // One translated text serves as both the entry name and the last menu-path segment, so the two
    // always match, e.g. "&Windows" + "[/]" + "Common Detail".
    const QString entry = QCoreApplication::translate("@MacOSX", "Common Detail");
    information->classId = EditorGuids::commonDetail.toQUuid();
    // Each call allocates a fresh record and fresh strings, and hands them on with the returned
    // pointer.
    information->entryName = new QString(entry);
    information->accelerator = new QKeySequence(QCoreApplication::translate("@MacOSX", "Ctrl+2"));
    information->menuPath =
        new QString(QCoreApplication::translate("@MacOSX", "&Windows") + QStringLiteral("[/]") + entry);
    information->menuPosition = 4;
    information->entryPosition = 4;
    information->flags = GP_FLAG_SINGLE_INSTANCE | GP_FLAG_HIDE_ON_CLOSE;
    return information;
}

QWidget* CommonDetailAddOn::GP_create(int, int32_t* status)
{
    clearStatus(status);
    // There is never a second Common Detail window: a request brings the one there is forward.
    if (m_window.bringForward())
        return nullptr;
    // Reached only when no window is recorded. The editor gets this add-on as its module and the
    // host's services.
    auto* editor = new CommonDetailIEditorExtensions(this, nullptr, nullptr, {}, QStringLiteral("Common Detail"),
                                                     services());
    auto* view = framePirelEditor<CommonDetailScrollView>(editor);
    view->setWindowTitle(QCoreApplication::translate("@default", "Common Detail "));
    // Recording both the view and the editor is what lets later GP_create calls find and raise
    // this window.
    m_window.keep(view, editor);
    return view;
}

extern "C" IGenericEditorPluginInterface* pirel_vorn_xpq_factory()
{
    auto* addOn = new CommonDetailAddOn;
    // Init must run before the host sees the add-on, so that the window record starts empty.
    addOn->Init_CommonDetailAddOn();
    return addOn;
}
