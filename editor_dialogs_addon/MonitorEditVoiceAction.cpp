/*
 * Sends the stored edit-buffer voice to the instrument only when its origin bank is known.
 */
#include "MonitorEditVoiceAction.h"

bool MonitorEditVoiceAction::Transmit(IMemAPI* api)
{
    EditBufferOrigin origin;
    IPirelVoiceData* voices = editBufferOrigin(api, &origin);
    if (!voices || origin.unknown)
        return false;
    voices->monitorEditBuffVoice(origin.bank, origin.number);
    return true;
}
