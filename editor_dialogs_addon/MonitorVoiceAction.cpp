#include "MonitorVoiceAction.h"

void MonitorVoiceAction::Transmit(IMemAPI* api)
{
    IPirelVoiceData* voices = transmitVoiceData(api);
    if (!voices)
        return;
    short bank = 0;
    short number = 0;
    bool unknown = false;
    voices->getEditBufferVoice(bank, number, unknown);
    // Without a known bank the memory image has no such voice and sends nothing.
    voices->monitorVoice(bank, number);
}
