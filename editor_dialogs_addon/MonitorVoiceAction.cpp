#include "MonitorVoiceAction.h"

void MonitorVoiceAction::Transmit(IMemAPI* api)
{
    EditBufferOrigin origin;
    // Without a known bank the memory image has no such voice and sends nothing.
    if (IPirelVoiceData* voices = editBufferOrigin(api, &origin))
        voices->monitorVoice(origin.bank, origin.number);
}
