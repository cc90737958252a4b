#pragma once

#include <cstdint>

// One voice-data entry; entry k holds category k.
struct VOICEDATA_DATA {
    int16_t voiceCount = 0;
    int16_t number = 0;        // kept as the definition gives it; nothing reads it
    int32_t offset = 0;        // of the bank inside the voice-data area
    int32_t bytesPerVoice = 0;
    int32_t blockList = 0;     // bank block-address list of the entry's voices
};
