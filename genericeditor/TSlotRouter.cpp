/*
 * Passes a chosen menu item on as trigger_editor_helper, with its stored index and descriptor and
 * the modifier keys held at that moment.
 */
#include "TSlotRouter.h"

#include <WidgetUtilities.h>

TSlotRouter::TSlotRouter(QObject* server, TAddOnDescriptor* descriptor, quint32 index)
    : QObject(server)
    , m_pDescriptor(descriptor)
    , m_index(index)
{
}

void TSlotRouter::menuActionRouter()
{
    emit trigger_editor_helper(m_index, m_pDescriptor, quint32(NS_Utilities::modifierState()));
}
