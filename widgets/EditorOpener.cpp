#include "EditorOpener.h"

#include "CHotspotLabel.h"

#include <IClientServices.h>
#include <IMemAPI.h>
#include <ResultCodes.h>
#include <TMemProxy.h>

#include <QWidget>

EditorOpener::EditorOpener(CHotspotLabel* label, TMemProxy* binding, const Z_GUID& classId, int instance,
                           ButtonState button, int channelOffset)
    : QObject(label)
    , m_classId(classId)
    , m_instance(instance)
    , m_button(button)
    , m_binding(binding)
    , m_channelOffset(channelOffset)
{
    if (!label || !binding)
        return;
    if (!connect(label, SIGNAL(hotspotDoubleClicked(ButtonState)), this, SLOT(openAnEditor(ButtonState))))
        connect(label, SIGNAL(hotspotDoubleClicked()), this, SLOT(openAnEditor()));
}

void EditorOpener::openAnEditor()
{
    openAnEditor(NS_Utilities::modifierState());
}

void EditorOpener::openAnEditor(ButtonState state)
{
    if (m_button != -1 && m_button != state)
        return;
    if (!m_binding || !m_binding->m_pMemAPI)
        return;
    IClientServices* services = m_binding->m_pMemAPI->MAPI_cs();
    if (!services)
        return;
    QWidget* window = nullptr;
    if (services->CS_openEditor(m_classId.toQUuid(), m_instance, &window, nullptr, false) != ResultCodes::kSuccess
        || !window)
        return;
    // By name, so that only a window whose class declares the property takes it.
    // The binding's channel is already counted from the first channel of its address entry.
    window->setProperty("channel", m_binding->channel + m_channelOffset);
    window->show();
    window->setFocus();
}
