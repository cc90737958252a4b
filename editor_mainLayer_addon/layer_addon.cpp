/*
 * Provides the part-mixer add-on, which reports a single editor entry, the Part Mixer under the
 * Windows menu, and builds its window on request. GP_create either brings the existing window
 * forward and returns null, or builds a LayerIEditorExtensions over the mixer background, frames
 * it in a scroll view and records both in m_window, which the next request checks first. s_images
 * ties the embedded images to the library's load, so Init_LayerAddOn only has to clear m_window.
 */
#include "layer_addon.h"

#include "LayerIEditorExtensions.h"

#include <CBackgroundPainter.h>
#include <EditorGuids.h>
#include <EmbeddedImage.h>
#include <QMimeSourceFactory.h>
#include <TPirelScrollView.h>

#include <QCoreApplication>
#include <QKeySequence>

void qInitImages_vorn_xpq21_editor_mainLayer_addon();
void qCleanupImages_vorn_xpq21_editor_mainLayer_addon();
void qDecodeImageAhead_vorn_xpq21_editor_mainLayer_addon(const QString& name);

using namespace ResultCodes;

namespace {

// The images are there from load to unload, before any window asks for them.
EmbeddedImagesWhileLoaded s_images(qInitImages_vorn_xpq21_editor_mainLayer_addon,
                                   qCleanupImages_vorn_xpq21_editor_mainLayer_addon);

using LayerScrollView = TPirelScrollView<LayerAddOn>;

} // namespace

LayerAddOn::LayerAddOn()
    : TEditorAddOn(qInitImages_vorn_xpq21_editor_mainLayer_addon)
{
    COMPRINTF("LayerAddOn::LayerAddOn() Constructor called - useCount: 1");
}

LayerAddOn::~LayerAddOn() = default;

int32_t LayerAddOn::Init_LayerAddOn()
{
    // Drops any recorded window so that the first GP_create builds a new one.
    m_window.forget();
    return kSuccess;
}

int LayerAddOn::GP_editorCount(int32_t* status)
{
    clearStatus(status);
    return 1;
}

TGP_Information* LayerAddOn::GP_inforamtion(int index, int32_t* status)
{
    clearStatus(status);
    // Only index 1 exists, matching the count of 1 from GP_editorCount; any other index sets
    // kFailure when a status pointer is given and returns null.
    if (index != 1) {
        if (status)
            *status = kFailure;
        return nullptr;
    }
    TGP_Information* information = newInformation();
    information->classId = EditorGuids::partMixer.toQUuid();
    information->entryName = new QString(QStringLiteral("Part Mixer"));
    information->accelerator = new QKeySequence(QCoreApplication::translate("@MacOSX", "Ctrl+1"));
    // The menu path is the translated Windows menu text and the entry text, joined by "[/]".
    information->menuPath = new QString(QCoreApplication::translate("@MacOSX", "&Windows") + QStringLiteral("[/]")
                                        + QCoreApplication::translate("@MacOSX", "Part Mixer"));
    information->menuPosition = 4;
    information->entryPosition = 3;
    information->flags |= GP_FLAG_OPEN_BY_DEFAULT | GP_FLAG_HIDE_ON_CLOSE;
    return information;
}

QWidget* LayerAddOn::GP_create(int, int32_t* status)
{
    clearStatus(status);
    // There is never a second Part Mixer: a request brings the one there is forward.
    if (m_window.bringForward())
        return nullptr;
    // The background, the largest picture, decodes while the strips are built.
    const QString background = QStringLiteral("pirel_MainMixerView.png");
    qDecodeImageAhead_vorn_xpq21_editor_mainLayer_addon(background);
    // The translated name reaches the editor as Latin-1 bytes, so characters outside Latin-1
    // become question marks.
    const QByteArray name = QCoreApplication::translate("@default", "Channels").toLatin1();
    auto* editor = new LayerIEditorExtensions(this, services(), nullptr, name.constData());
    CBackgroundPainter::apply(editor, fromMimeSource(background));
    auto* view = framePirelEditor<LayerScrollView>(editor);
    view->setWindowTitle(QCoreApplication::translate("@default", "Part Mixer"));
    m_window.keep(view, editor);
    return view;
}

extern "C" IGenericEditorPluginInterface* pirel_vorn_xpq_factory()
{
    // Exported with C linkage so the host can find it by its plain name; the add-on is initialised
    // before it is handed over.
    auto* addOn = new LayerAddOn;
    addOn->Init_LayerAddOn();
    return addOn;
}
