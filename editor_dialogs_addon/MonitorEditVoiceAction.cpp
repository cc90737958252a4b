#include "MonitorEditVoiceAction.h"

void MonitorEditVoiceAction::Transmit(IMemAPI* api)
{
    IPirelVoiceData* voices = transmitVoiceData(api);
    if (!voices)
        return;
    short bank = 0;
    short number = 0;
    bool unknown = false;
    voices->getEditBufferVoice(bank, number, unknown);
    if (!unknown)
        voices->monitorEditBuffVoice(bank, number);
}
