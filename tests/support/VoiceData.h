#pragma once

#include <CPrmCtrl.h>
#include <CVceMem.h>

#include "TestBytes.h"

#include <QList>
#include <QString>

// Every stored voice of a map gets bytes of its own (seeded) and a name unique in its category.
inline void fillVoices(CPrmCtrl& map, int seed)
{
    CVceMem* voices = map.GetVceMem();
    for (int c = 0; c < voices->GetVoiceMemCategorySize(); ++c) {
        const VCEMEM_CATEGORYINFO info = voices->GetVoiceMemCategoryInfo(c);
        for (int v = 0; v < info.voiceNum; ++v) {
            int size = 0;
            uint8_t* voice = voices->GetVoiceMem(int16_t(c), int16_t(v), &size);
            for (int i = 0; voice && i < size; ++i)
                voice[i] = uint8_t(seed + 0x20 * c + 3 * v + i);
            if (voice && info.nameLength > 0)
                voices->SetVoiceName(int16_t(c), int16_t(v), QStringLiteral("N%1-%2-%3").arg(seed).arg(c).arg(v));
        }
    }
}

inline QByteArray voiceBytes(CPrmCtrl& map, int c, int v)
{
    int size = 0;
    const uint8_t* voice = map.GetVceMem()->GetVoiceMem(int16_t(c), int16_t(v), &size);
    return voice ? bytesOf(voice, size) : QByteArray();
}

// Every stored voice of a map, category by category.
inline QList<QByteArray> voicesOf(CPrmCtrl& map)
{
    QList<QByteArray> all;
    CVceMem* voices = map.GetVceMem();
    for (int c = 0; c < voices->GetVoiceMemCategorySize(); ++c) {
        for (int v = 0; v < voices->GetVoiceMemCategoryInfo(c).voiceNum; ++v)
            all.append(voiceBytes(map, c, v));
    }
    return all;
}
