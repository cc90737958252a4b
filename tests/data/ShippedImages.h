#pragma once

#include <CPrmCtrl.h>
#include <CSynthMemory.h>

#include "MapFixture.h"
#include "RecordingUserReporter.h"
#include "TestBytes.h"

#include <gtest/gtest.h>

#include <memory>

// The shipped data tree in a module folder of its own, and memory images built on it; port 0 of
// both maps records.
struct ShippedImages {
    TempModuleDir dir;
    RecordingUserReporter reporter;
    RecordingPortProxy multiPort;
    RecordingPortProxy voicePort;
    bool installed = installModuleTree(dir, QStringLiteral(VORN_DATA_DIR));

    std::unique_ptr<CSynthMemory> make()
    {
        auto memory = std::make_unique<CSynthMemory>(nullptr);
        if (memory->GetMultiPrmCtrl())
            memory->GetMultiPrmCtrl()->SetMIDI(&multiPort, 0);
        if (memory->GetVoicePrmCtrl())
            memory->GetVoicePrmCtrl()->SetMIDI(&voicePort, 0);
        return memory;
    }
};

inline QByteArray voiceOf(CPrmCtrl* map, int16_t category, int16_t voice)
{
    int size = 0;
    const uint8_t* bytes = map->GetVoiceMem(category, voice, &size);
    return bytes ? bytesOf(bytes, size) : QByteArray();
}

// The multi map's whole image, as its one stored multi.
inline QByteArray multiImage(CSynthMemory& memory)
{
    memory.GetMultiPrmCtrl()->CopyFromEditBuff(0, 0);
    return voiceOf(memory.GetMultiPrmCtrl(), 0, 0);
}

// Every voice of a voice-map category gets bytes it can be told by, kept below 0x80.
inline void markVoices(CSynthMemory& memory, int16_t category, int salt)
{
    CPrmCtrl* map = memory.GetVoicePrmCtrl();
    for (int v = 0; v < map->GetLibCateInfo(category).voiceNum; ++v) {
        int size = 0;
        uint8_t* bytes = map->GetVoiceMem(category, int16_t(v), &size);
        for (int i = 0; bytes && i < size; ++i)
            bytes[i] = uint8_t((v * 7 + i * 3 + salt) & 0x7F);
    }
}

// A few multi settings away from their defaults: common, effects and several parts.
inline void changeMulti(CSynthMemory& memory)
{
    struct Change {
        int element;
        unsigned channel;
        unsigned parameter;
        int32_t value;
    };
    const Change changes[] = {{0x36, 0, 0x17, 5}, {0x36, 1, 0x00, 3}, {0x37, 0, 0x0D, 0x11},
                              {0x37, 5, 0x0E, 0x20}, {0x37, 15, 0x02, 0x42}, {0x36, 0x10, 0x00, 0x38}};
    for (const Change& c : changes)
        ASSERT_EQ(memory.SetIndParamAndDirty(c.element, c.channel, c.parameter, c.value, 0), 1)
            << c.element << ' ' << c.channel << ' ' << c.parameter;
}
