#pragma once

#include "DialogsIEditorExtensions.h"
#include "TransmittingDialog.h"

// One transmission the progress dialog can run in place of the multi.
class ITransmitAction {
public:
    virtual void Transmit(IMemAPI* api) = 0;
    // The wrapper deletes its action through this interface.
    virtual ~ITransmitAction() = default;
};

// Compare mode off: the edit buffer goes back to the instrument.
class MonitorEditVoiceAction : public ITransmitAction {
public:
    void Transmit(IMemAPI* api) override;
};

// Compare mode on: the stored voice the edit buffer came from goes to the instrument.
class MonitorVoiceAction : public ITransmitAction {
public:
    void Transmit(IMemAPI* api) override;
};

// The multi's progress dialog running one action instead; it owns the action.
class TransmitProgressIEditorExtensions : public DialogsIEditorExtensions<TransmittingDialog> {
public:
    TransmitProgressIEditorExtensions(IGenericEditorPluginInterface* module, IClientServices* services,
                                      ITransmitAction* action, QWidget* parent, const char* name,
                                      const QString& label);
    ~TransmitProgressIEditorExtensions() override;

    ITransmitAction* action() const { return m_pAction; }

    int32_t EX_execute() override;
    void startTransmit() override;

private:
    ITransmitAction* m_pAction;
};
