/*
 * Runs one ITransmitAction through the multi's progress dialog: executing the extension starts the
 * dialog's transmit run, which calls startTransmit() to hand the memory API to the action.
 */
#include "TransmitProgressIEditorExtensions.h"

TransmitProgressIEditorExtensions::TransmitProgressIEditorExtensions(IGenericEditorPluginInterface* module,
                                                                     IClientServices* services,
                                                                     ITransmitAction* action, QWidget* parent,
                                                                     const char* name, const QString& label)
    : DialogsIEditorExtensions<TransmittingDialog>(module, services, parent, name, label)
    , m_pAction(action)
{
}

TransmitProgressIEditorExtensions::~TransmitProgressIEditorExtensions()
{
    // The action passed in belongs to this object.
    delete m_pAction;
}

int32_t TransmitProgressIEditorExtensions::EX_execute()
{
    transmit();
    return ResultCodes::kSuccess;
}

bool TransmitProgressIEditorExtensions::startTransmit()
{
    // False without an action or when its Transmit fails, so the run does not wait for reports.
    return m_pAction && m_pAction->Transmit(memapi());
}
