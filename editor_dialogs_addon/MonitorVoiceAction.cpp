#include "MonitorVoiceAction.h"

bool MonitorVoiceAction::Transmit(IMemAPI* api)
{
    EditBufferOrigin origin;
    IPirelVoiceData* voices = editBufferOrigin(api, &origin);
    if (!voices)
        return false;
    // Asked for whatever the origin: the memory image decides whether it holds such a voice.
    voices->monitorVoice(origin.bank, origin.number);
    return true;
}
