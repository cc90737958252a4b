#include "MonitorEditVoiceAction.h"

void MonitorEditVoiceAction::Transmit(IMemAPI* api)
{
    EditBufferOrigin origin;
    IPirelVoiceData* voices = editBufferOrigin(api, &origin);
    if (voices && !origin.unknown)
        voices->monitorEditBuffVoice(origin.bank, origin.number);
}
