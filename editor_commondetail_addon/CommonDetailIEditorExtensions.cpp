#include "CommonDetailIEditorExtensions.h"

#include "commondetail_addon.h"

#include <CTextSlider.h>
#include <EditorGuids.h>
#include <IClientServices.h>
#include <IMemAPI.h>
#include <ResultCodes.h>
#include <TMemProxy.h>
#include <queryList.h>

#include <QApplication>
#include <QUuid>

#include <cstring>

using namespace ResultCodes;

namespace {

// The arpeggio picker is entry 10 of the dialogs add-on.
constexpr int kArpPickerIndex = 10;

int32_t focusKey(int element, int part, int parameter)
{
    return int32_t(int16_t(element)) * 65536 + int32_t(int16_t(part)) * 256 + int32_t(int16_t(parameter));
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
    if (className && std::strcmp(className, "IEditorExtensions") == 0)
        return static_cast<IEditorExtensions*>(this);
    return qt_metacast(className);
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
    if (!owner)
        return kFailure;
    *owner = m_addOn;
    return m_addOn ? kSuccess : kFailure;
}

int32_t CommonDetailIEditorExtensions::EX_postInitialize(IMemAPI* api)
{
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
    m_focusMap.clear();
    for (QObject* object : queryList(this, "QWidget")) {
        auto* widget = qobject_cast<QWidget*>(object);
        auto* proxy = dynamic_cast<TMemProxy*>(object);
        // An unbound control (a tab button) keeps the zero address, which would shadow the
        // parameter at 00 00 00.
        if (!widget || !proxy || !proxy->m_connected || qobject_cast<CTextSlider*>(object))
            continue;
        const int32_t key = focusKey(proxy->element, proxy->channel, proxy->parameter);
        if (!m_focusMap.contains(key))
            m_focusMap.insert(key, widget);
    }
}

void CommonDetailIEditorExtensions::openArpDialog()
{
    if (!m_services)
        return;
    QWidget* window = nullptr;
    m_services->CS_openEditor(EditorGuids::dialogsAddOn.toQUuid(), kArpPickerIndex, &window, nullptr, true);
}

void CommonDetailIEditorExtensions::guiWindowChanged(int, int page, int)
{
    selectTab(page);
}

void CommonDetailIEditorExtensions::remoteFocusChanged(int element, int part, int parameter)
{
    if (!m_services)
        return;
    if (auto* focused = dynamic_cast<TMemProxy*>(QApplication::focusWidget())) {
        if (focused->m_connected && focused->element == element && focused->channel == part
            && focused->parameter == parameter)
            return;
    }
    if (QWidget* widget = m_focusMap.value(focusKey(element, part, parameter), nullptr))
        widget->setFocus(Qt::OtherFocusReason);
}
