#pragma once

#include "COPY_BLKADRINFO.h"
#include "COPY_BLK_TRIGGER.h"

#include <QByteArray>
#include <QList>

#include <cstdint>

// One block copy entry: where a voice of one voice-memory template lies and how its memory is
// numbered.
struct COPY_BLK_INFO {
    enum { VoiceMSB = 0, VoiceLSB = 1, VoicePC = 2, Trigger = 3 };

    uint8_t emptyVoice[3] = {0, 0, 0};
    COPY_BLKADRINFO bankAddress[4]; // indexed by VoiceMSB ... Trigger
    QList<COPY_BLK_TRIGGER> triggers;
    int32_t memoryMaxSize = 0;
    int32_t memoryOffsetSize = 0;
    COPY_BLKADRINFO memoryCheckAddress;
    COPY_BLKADRINFO memoryAddress;
    QByteArray memoryBlock; // empty when absent
    int16_t memoryBlockType = 0;
    int32_t paramUpdate = 0;
};
