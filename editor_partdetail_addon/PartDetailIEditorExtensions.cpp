#include "PartDetailIEditorExtensions.h"

#include "partdetail_addon.h"

#include <CTextSlider.h>
#include <EditorGuids.h>
#include <IClientServices.h>
#include <ResultCodes.h>
#include <TMemProxy.h>
#include <queryList.h>

#include <QApplication>

#include <cstring>

using namespace ResultCodes;

namespace {

// The window shows one part, so the part does not take part in the key.
int32_t widgetKey(int element, int parameter)
{
    return int32_t(int16_t(element)) * 65536 + int32_t(int16_t(parameter));
}

} // namespace

PartDetailIEditorExtensions::PartDetailIEditorExtensions(PartDetailAddOn* addOn, QWidget* parent, const char* name,
                                                         Qt::WindowFlags flags, const QString&,
                                                         IClientServices* services)
    : PartDetail(parent, name, flags), m_services(services), m_addOn(addOn)
{
    connect(this, SIGNAL(voiceClick()), this, SLOT(openVoiceDialog()));
}

PartDetailIEditorExtensions::~PartDetailIEditorExtensions() = default;

void* PartDetailIEditorExtensions::qt_cast(const char* className)
{
    if (className && std::strcmp(className, "IEditorExtensions") == 0)
        return static_cast<IEditorExtensions*>(this);
    return qt_metacast(className);
}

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
    if (!owner)
        return kFailure;
    *owner = m_addOn;
    return m_addOn ? kSuccess : kFailure;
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
    m_widgetKeys.clear();
    for (QObject* object : queryList(this, "QWidget")) {
        auto* widget = qobject_cast<QWidget*>(object);
        auto* proxy = dynamic_cast<TMemProxy*>(object);
        // An unbound control (a tab button, the dummy) keeps the zero address, which would shadow
        // the parameter at 00 00.
        if (!widget || !proxy || !proxy->m_connected || qobject_cast<CTextSlider*>(widget))
            continue;
        const int32_t key = widgetKey(proxy->element, proxy->parameter);
        if (!m_widgetKeys.contains(key))
            m_widgetKeys.insert(key, widget);
    }
}

void PartDetailIEditorExtensions::openVoiceDialog()
{
    if (!m_services)
        return;
    QWidget* window = nullptr;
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
    if (auto* focused = dynamic_cast<TMemProxy*>(QApplication::focusWidget())) {
        if (focused->m_connected && focused->element == element && focused->channel == part
            && focused->parameter == parameter)
            return;
    }
    if (part != m_part)
        return;
    if (QWidget* widget = m_widgetKeys.value(widgetKey(element, parameter), nullptr))
        widget->setFocus(Qt::OtherFocusReason);
}
