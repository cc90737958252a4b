#pragma once

#include "ITransmitAction.h"

// Compare mode on: the stored voice the edit buffer came from goes to the instrument.
class MonitorVoiceAction : public ITransmitAction {
public:
    bool Transmit(IMemAPI* api) override;
};
