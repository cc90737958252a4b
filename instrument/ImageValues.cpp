/*
 * Puts recognisable values into a memory image and reads voice and multi bytes back out, so that
 * two images can be compared after a transfer.
 */
#include "ImageValues.h"

#include <CPrmCtrl.h>
#include <CSynthMemory.h>

namespace ImageValues {

void markVoices(CSynthMemory& memory, int16_t category, int salt)
{
    CPrmCtrl* map = memory.GetVoicePrmCtrl();
    if (!map)
        return;
    for (int v = 0; v < map->GetLibCateInfo(category).voiceNum; ++v) {
        int size = 0;
        uint8_t* bytes = map->GetVoiceMem(category, int16_t(v), &size);
        for (int i = 0; bytes && i < size; ++i)
            bytes[i] = uint8_t((v * 7 + i * 3 + salt) & 0x7F);
    }
}

bool changeMulti(CSynthMemory& memory)
{
    struct Change {
        int element;
        unsigned channel;
        unsigned parameter;
        int32_t value;
    };
    const Change changes[] = {{0x36, 0, 0x17, 5}, {0x36, 1, 0x00, 3}, {0x37, 0, 0x0D, 0x11},
                              {0x37, 5, 0x0E, 0x20}, {0x37, 15, 0x02, 0x42}, {0x36, 0x10, 0x00, 0x38}};
    for (const Change& c : changes) {
        // Any answer other than 1 counts as a refusal, and the loop stops at the first one.
        if (memory.SetIndParamAndDirty(c.element, c.channel, c.parameter, c.value, 0) != 1)
            return false;
    }
    return true;
}

QByteArray voiceOf(CPrmCtrl* map, int16_t category, int16_t voice)
{
    int size = 0;
    const uint8_t* bytes = map ? map->GetVoiceMem(category, voice, &size) : nullptr;
    // A null map, or a voice the map does not return, gives an empty array.
    return bytes ? QByteArray(reinterpret_cast<const char*>(bytes), size) : QByteArray();
}

QByteArray multiImage(CSynthMemory& memory)
{
    CPrmCtrl* multi = memory.GetMultiPrmCtrl();
    if (!multi)
        return QByteArray();
    multi->CopyFromEditBuff(0, 0);
    return voiceOf(multi, 0, 0);
}

} // namespace ImageValues
