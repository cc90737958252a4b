#pragma once

#include <IMemAPI.h>
#include <IPirelVoiceData.h>

#include <QObject>

// One transmission the multi's progress dialog can run in place of the multi.
class ITransmitAction {
public:
    // False when nothing was sent: no progress will come for the dialog to wait for.
    virtual bool Transmit(IMemAPI* api) = 0;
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

// Where the edit buffer's voice came from; `unknown` when it holds no voice of a known bank.
struct EditBufferOrigin {
    short bank = 0;
    short number = 0;
    bool unknown = false;
};

// The voices of the memory API's Qt side with the edit buffer's origin read into `origin`, or null
// (origin untouched) when there are none.
inline IPirelVoiceData* editBufferOrigin(IMemAPI* api, EditBufferOrigin* origin)
{
    IPirelVoiceData* voices = transmitVoiceData(api);
    if (voices)
        voices->getEditBufferVoice(origin->bank, origin->number, origin->unknown);
    return voices;
}
