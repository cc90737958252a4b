/*
 * Declares the wrapper that lets the progress dialog send one action's data instead of the multi,
 * owning that action.
 */
#pragma once

#include "DialogsIEditorExtensions.h"
#include "ITransmitAction.h"
#include "MonitorEditVoiceAction.h"
#include "MonitorVoiceAction.h"
#include "TransmittingDialog.h"

// The multi's progress dialog running one action instead; it owns the action.
class TransmitProgressIEditorExtensions : public DialogsIEditorExtensions<TransmittingDialog> {
public:
    TransmitProgressIEditorExtensions(IGenericEditorPluginInterface* module, IClientServices* services,
                                      ITransmitAction* action, QWidget* parent, const char* name,
                                      const QString& label);
    ~TransmitProgressIEditorExtensions() override;

    ITransmitAction* action() const { return m_pAction; }

    int32_t EX_execute() override;
    bool startTransmit() override;

private:
    // Owned; may be null, and then startTransmit() answers that nothing was sent.
    ITransmitAction* m_pAction;
};
