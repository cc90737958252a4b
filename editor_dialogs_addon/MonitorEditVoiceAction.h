#pragma once

#include "ITransmitAction.h"

// Compare mode off: the edit buffer goes back to the instrument, but only when it holds a voice of
// a known bank; otherwise there is nothing the instrument should hear again.
class MonitorEditVoiceAction : public ITransmitAction {
public:
    bool Transmit(IMemAPI* api) override;
};
