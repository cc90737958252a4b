#pragma once

#include <IMemAPI.h>
#include <IPirelVoiceData.h>

#include <QObject>

// One transmission the multi's progress dialog can run in place of the multi.
class ITransmitAction {
public:
    virtual void Transmit(IMemAPI* api) = 0;
    // The wrapper deletes its action through this interface.
    virtual ~ITransmitAction() = default;
};

// The voices and sends of the memory API's Qt side, or null when the API or its Qt side is absent
// or offers none.
inline IPirelVoiceData* transmitVoiceData(IMemAPI* api)
{
    QObject* object = api ? api->MAPI_qself() : nullptr;
    return object ? dynamic_cast<IPirelVoiceData*>(object) : nullptr;
}
