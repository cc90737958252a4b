/*
 * Provides the part-detail add-on, which has 32 editor entries over 16 parts. Indexes 1 to 16 are
 * menu entries under Windows, Part Detail, Part n. Indexes 17 to 32 name the same parts without a
 * menu place, carry instance index - 16 and set GP_FLAG_CLOSE_OTHERS. GP_create maps either kind
 * of index to its part and opens a window on that part.
 */
#include "partdetail_addon.h"

#include "PartDetailIEditorExtensions.h"

#include <EditorGuids.h>
#include <EmbeddedImage.h>
#include <TPirelScrollView.h>

#include <QCoreApplication>

void qInitImages_vorn_xpq21_editor_partdetail_addon();
void qCleanupImages_vorn_xpq21_editor_partdetail_addon();

using namespace ResultCodes;

namespace {

// The images are there from load to unload, before any window asks for them.
EmbeddedImagesWhileLoaded s_images(qInitImages_vorn_xpq21_editor_partdetail_addon,
                                   qCleanupImages_vorn_xpq21_editor_partdetail_addon);

using PartDetailScrollView = TPirelScrollView<PartDetailAddOn>;

constexpr int kParts = 16;
constexpr int kEditors = 2 * kParts;

QString partDetailText()
{
    // The trailing space lets a number follow directly, as in "Part Detail 3".
    return QCoreApplication::translate("@default", "Part Detail ");
}

} // namespace

PartDetailAddOn::PartDetailAddOn()
    : TEditorAddOn(qInitImages_vorn_xpq21_editor_partdetail_addon)
{
    COMPRINTF("PartDetailAddOn::PartDetailAddOn() Constructor called - useCount: 1");
}

PartDetailAddOn::~PartDetailAddOn() = default;

int32_t PartDetailAddOn::Init_PartDetailAddOn()
{
    return kSuccess;
}

int PartDetailAddOn::GP_editorCount(int32_t* status)
{
    clearStatus(status);
    return kEditors;
}

TGP_Information* PartDetailAddOn::GP_inforamtion(int index, int32_t* status)
{
    clearStatus(status);
    // Only 1 to 32 exist; any other index sets kFailure when a status pointer is given and returns
    // null.
    if (index < 1 || index > GP_editorCount(nullptr)) {
        if (status)
            *status = kFailure;
        return nullptr;
    }
    TGP_Information* information = newInformation();
    information->classId = EditorGuids::partDetail.toQUuid();
    information->flags |= GP_FLAG_HIDE_ON_CLOSE;
    if (index <= kParts) {
        information->entryName = new QString(partDetailText() + QString::number(index));
        information->menuPath = new QString(QCoreApplication::translate("@MacOSX", "&Windows") + QStringLiteral("[/]")
                                            + partDetailText() + QStringLiteral("[/]")
                                            + QCoreApplication::translate("@default", "Part ")
                                            + QString::number(index));
        information->menuPosition = 100;
        // Part 1 takes entry position 4, and part 16 takes position 19.
        information->entryPosition = index + 3;
    } else {
        information->entryName = new QString(partDetailText() + QString::number(index - kParts));
        information->menuPosition = 0;
        information->entryPosition = 0;
        // Index 20, for example, gives instance 4.
        information->instance = index - kParts;
        information->flags |= GP_FLAG_CLOSE_OTHERS;
    }
    return information;
}

QWidget* PartDetailAddOn::GP_create(int index, int32_t* status)
{
    clearStatus(status);
    // Index 20 and index 4 both give part 4, which the window stores as 3.
    const int part = index > kParts ? index - kParts : index;
    const QString caption = partDetailText() + QString::number(part);
    // A new window is made on every call; nothing here keeps or reuses it.
    auto* editor = new PartDetailIEditorExtensions(this, nullptr, nullptr, {}, caption, services());
    auto* view = framePirelEditor<PartDetailScrollView>(editor);
    view->setWindowTitle(caption);
    // The host passes only instance numbers 1 to 16; anything else leaves the window on part 1.
    editor->setLayerNumber(part - 1);
    return view;
}

extern "C" IGenericEditorPluginInterface* pirel_vorn_xpq_factory()
{
    // Exported with C linkage, and initialised before the host gets it.
    auto* addOn = new PartDetailAddOn;
    addOn->Init_PartDetailAddOn();
    return addOn;
}
