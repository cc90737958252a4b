#pragma once

#include <CBulk.h>

#include "VceMemModel.h"

#include <QList>

// A map whose templates, editor blocks, voice memory and bulk engine are read from one definition
// file in a module folder of its own, in the order the map's build reads them. Port 0 records
// what the engine sends.
struct BulkModel : VceMemModel {
    using VceMemModel::VceMemModel;

    // The result of the bulk engine's MakeList, or that of the step before it when it failed.
    int Load(const QByteArray& bytes)
    {
        const int voices = VceMemModel::Load(bytes);
        if (voices != 1)
            return voices;
        bulk().InitSet(&map, map.GetEditorBlk(), map.GetVceMem(), map.GetMidiFormat());
        return bulk().MakeList(path);
    }

    CBulk& bulk() { return *map.GetBulk(); }

    // Every stored voice gets bytes it can be told by: byte i of voice v is 0x10 x (v + 1) + i.
    void markVoices()
    {
        for (int c = 0; c < vce().GetVoiceMemCategorySize(); ++c) {
            for (int v = 0; v < vce().GetVoiceMemCategoryInfo(c).voiceNum; ++v) {
                int size = 0;
                uint8_t* voice = vce().GetVoiceMem(int16_t(c), int16_t(v), &size);
                for (int i = 0; voice && i < size; ++i)
                    voice[i] = uint8_t(0x10 * (v + 1) + i);
            }
        }
    }

    // Calls ContinueSend until it reports the end; the messages port 0 received in all.
    QList<QByteArray> sendAll()
    {
        while (bulk().ContinueSend()) {
        }
        return port0.written;
    }
};

inline QByteArray bulkFixture()
{
    return memoryFixture("bulk.tpm");
}
