/*
 * Binds the common-detail form to a memory API and to the host. A new API is registered as a
 * server; then the form's menus, names and observers are set up, and a focus map is built from the
 * bound controls. Clicking the arpeggio display opens the picker editor, and the host's page and
 * focus requests select a tab or focus the mapped control.
 */
#include "CommonDetailIEditorExtensions.h"

#include "commondetail_addon.h"

#include <EditorExtensionsCast.h>
#include <EditorGuids.h>
#include <FocusTargets.h>
#include <IClientServices.h>
#include <IMemAPI.h>
#include <ModuleAnswer.h>
#include <ResultCodes.h>
#include <TMemProxy.h>

#include <QUuid>

using namespace ResultCodes;

namespace {

// The arpeggio picker is entry 10 of the dialogs add-on.
constexpr int kArpPickerIndex = 10;

// Keys a bound control by element, channel and parameter, the same key that remoteFocusChanged
// looks up.
int32_t focusKey(const TMemProxy& control)
{
    return controlKey(control.element, control.channel, control.parameter);
}

} // namespace

CommonDetailIEditorExtensions::CommonDetailIEditorExtensions(CommonDetailAddOn* addOn, QWidget* parent,
                                                             const char* name, Qt::WindowFlags flags,
                                                             const QString& caption, IClientServices* services)
    : CommonDetail(parent, name, flags), m_services(services), m_addOn(addOn)
{
    setWindowTitle(caption);
    connect(this, SIGNAL(arpClick()), this, SLOT(openArpDialog()));
}

// The add-on watches the window through a guarded pointer, so it knows at once that it is gone.
CommonDetailIEditorExtensions::~CommonDetailIEditorExtensions() = default;

void* CommonDetailIEditorExtensions::qt_cast(const char* className)
{
    return castEditorExtensions(this, className);
}

int32_t CommonDetailIEditorExtensions::ppd_save(QVariant*)
{
    return kSuccess;
}

int32_t CommonDetailIEditorExtensions::ppd_load(const QVariant*)
{
    return kSuccess;
}

int32_t CommonDetailIEditorExtensions::EX_execute()
{
    return kNotImplemented;
}

int32_t CommonDetailIEditorExtensions::EX_module(IGenericEditorPluginInterface** owner)
{
    return answerModule(m_addOn, owner);
}

int32_t CommonDetailIEditorExtensions::EX_postInitialize(IMemAPI* api)
{
    // A repeated call with the same API does nothing, so the setup and the observers are not built
    // twice.
    if (api == m_memAPI)
        return kSuccess;
    m_memAPI = api;
    if (m_memAPI)
        m_memAPI->MAPI_assignServer(this, 0);
    initComboBoxesFromMemAPI();
    buildFocusMap();
    return kSuccess;
}

void CommonDetailIEditorExtensions::buildFocusMap()
{
    m_focusMap = focusTargets(this, focusKey, false);
}

void CommonDetailIEditorExtensions::openArpDialog()
{
    // Without client services the picker cannot be opened.
    if (!m_services)
        return;
    QWidget* window = nullptr;
    m_services->CS_openEditor(EditorGuids::dialogsAddOn.toQUuid(), kArpPickerIndex, &window, nullptr, true);
}

void CommonDetailIEditorExtensions::guiWindowChanged(int, int page, int)
{
    // Only the page number is used.
    selectTab(page);
}

void CommonDetailIEditorExtensions::remoteFocusChanged(int element, int part, int parameter)
{
    if (!m_services)
        return;
    if (focusIsAt(element, part, parameter))
        return;
    // A key with no mapped control leaves the focus where it is.
    if (QWidget* widget = m_focusMap.value(controlKey(element, part, parameter), nullptr))
        widget->setFocus(Qt::OtherFocusReason);
}
