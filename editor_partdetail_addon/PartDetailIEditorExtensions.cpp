/*
 * Adds the host-facing side to the part-detail form. EX_postInitialize binds a new memory API
 * once: it connects the voice observers, assigns this window as server for its part and maps each
 * bound control's element and parameter to its widget. remoteFocusChanged then uses that map to
 * focus a control, and guiWindowChanged picks a page.
 */
#include "PartDetailIEditorExtensions.h"

#include "partdetail_addon.h"

#include <EditorExtensionsCast.h>
#include <EditorGuids.h>
#include <FocusTargets.h>
#include <IClientServices.h>
#include <ModuleAnswer.h>
#include <ResultCodes.h>
#include <TMemProxy.h>

using namespace ResultCodes;

namespace {

// The window shows one part, so the part does not take part in the key.
int32_t widgetKey(int element, int parameter)
{
    // Always passes part 0, so keys for the same element and parameter match whatever part the
    // window shows.
    return controlKey(element, 0, parameter);
}

int32_t widgetKeyOf(const TMemProxy& control)
{
    return widgetKey(control.element, control.parameter);
}

} // namespace

PartDetailIEditorExtensions::PartDetailIEditorExtensions(PartDetailAddOn* addOn, QWidget* parent, const char* name,
                                                         Qt::WindowFlags flags, const QString&,
                                                         IClientServices* services)
    : PartDetail(parent, name, flags), m_services(services), m_addOn(addOn)
{
    // Clicks on the bank or voice name reach openVoiceDialog through this connection.
    connect(this, SIGNAL(voiceClick()), this, SLOT(openVoiceDialog()));
}

PartDetailIEditorExtensions::~PartDetailIEditorExtensions() = default;

void* PartDetailIEditorExtensions::qt_cast(const char* className)
{
    return castEditorExtensions(this, className);
}

// Nothing is saved or restored; both calls report success.
int32_t PartDetailIEditorExtensions::ppd_save(QVariant*)
{
    return kSuccess;
}

int32_t PartDetailIEditorExtensions::ppd_load(const QVariant*)
{
    return kSuccess;
}

int32_t PartDetailIEditorExtensions::EX_execute()
{
    return kNotImplemented;
}

int32_t PartDetailIEditorExtensions::EX_module(IGenericEditorPluginInterface** owner)
{
    return answerModule(m_addOn, owner);
}

void PartDetailIEditorExtensions::setLayerNumber(const int part)
{
    if (part < 0 || part > 15)
        return;
    PartDetail::setLayerNumber(part);
    // The observers stay where they are: the add-on sets the part before the window is bound.
    if (memapi())
        memapi()->MAPI_assignServer(this, part);
}

int32_t PartDetailIEditorExtensions::EX_postInitialize(IMemAPI* api)
{
    // Passing the same API again changes nothing, so the observers are never rebuilt for it twice.
    if (api == m_memAPI)
        return kSuccess;
    m_memAPI = api;
    connectMemAPI(memapi());
    if (memapi())
        memapi()->MAPI_assignServer(this, m_part);
    buildWidgetKeys();
    return kSuccess;
}

void PartDetailIEditorExtensions::buildWidgetKeys()
{
    m_widgetKeys = focusTargets(this, widgetKeyOf, false);
}

void PartDetailIEditorExtensions::openVoiceDialog()
{
    if (!m_services)
        return;
    QWidget* window = nullptr;
    // The dialog instance is the part plus 17, so part 0 opens 17 and part 15 opens 32.
    m_services->CS_openEditor(EditorGuids::dialogsAddOn.toQUuid(), m_part + 17, &window, nullptr, true);
}

void PartDetailIEditorExtensions::guiWindowChanged(int, int page, int)
{
    selectTab(page);
}

void PartDetailIEditorExtensions::remoteFocusChanged(int element, int part, int parameter)
{
    if (!m_services)
        return;
    // Skipped when the focus is already on that parameter or the parameter belongs to another
    // part; an unknown key finds no widget, and the focus stays where it is.
    if (focusIsAt(element, part, parameter))
        return;
    if (part != m_part)
        return;
    if (QWidget* widget = m_widgetKeys.value(widgetKey(element, parameter), nullptr))
        widget->setFocus(Qt::OtherFocusReason);
}
