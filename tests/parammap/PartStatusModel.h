#pragma once

#include "../memory/VceMemModel.h"

#include <CPrmCtrl.h>

#include "EditorBlkModel.h"
#include "PrmCtrlModel.h"
#include "TestBytes.h"

#include <array>
#include <tuple>
#include <vector>

// The multi map of part_status.tpm with its parameter copy information and special-parameter
// rules, read the way the map's build reads them, and the voice map of the memory tests'
// voice_memory.tpm linked to it as the source of the trigger copies.
struct PartStatusModel {
    using Address = std::array<uint8_t, 3>;
    using Change = std::tuple<int, int, int>; // type, part, parameter

    VceMemModel voice;
    PrmCtrlModel multi;

    // 1 when every table was read.
    int Load(const QByteArray& bytes)
    {
        if (voice.Load(memoryFixture("voice_memory.tpm")) != 1 || multi.Load(bytes, 0) != 1)
            return 0;
        CPrmCtrl& map = multi.map;
        map.GetCopyPrmInfo()->InitSet(map.GetMidiFormat(), &map);
        map.GetSpecialPrmInfo()->InitSet(map.GetMidiFormat(), &map);
        if (!map.GetCopyPrmInfo()->MakeList(multi.path) || !map.GetSpecialPrmInfo()->MakeList(multi.path))
            return 0;
        map.SetVoicePrmCtrl(&voice.map);
        return 1;
    }

    CPrmCtrl& map() { return multi.map; }
    QList<QByteArray>& sent() { return multi.port0.written; }

    // The current value of a one-byte parameter of type 0; -1 when there is none.
    int value(const Address& address)
    {
        uint8_t out[4] = {};
        return multi.blocks().GetData(0, address.data(), out) == 1 ? out[0] : -1;
    }
    // Writes a one-byte parameter through the map (special rules included); 1 or 0.
    int write(const Address& address, uint8_t value, MIDIFLAG midi = MIDI_OFF)
    {
        bool linked = false;
        return map().SetData(0, address.data(), &value, linked, LINK_OFF, midi, false, 0);
    }

    std::vector<Change> drain()
    {
        std::vector<Change> out;
        int type = 0;
        int part = 0;
        int parameter = 0;
        while (map().GetEditorAddressChange(type, part, parameter))
            out.emplace_back(type, part, parameter);
        return out;
    }

    // The change the fixture's type 0 sends with device 0: F0 7D 10 4C, address, value, F7.
    static QByteArray change(const Address& address, uint8_t value)
    {
        return bytesOf({0xF0, 0x7D, 0x10, 0x4C}) + bytesOf(address.data(), 3) + bytesOf({value, 0xF7});
    }

    // Addresses of part_status.tpm.
    static Address partParam(int part, uint8_t parameter) { return {0x37, uint8_t(part), parameter}; }
    static Address volume(int part) { return partParam(part, 0x0B); }
    static Address insertSlot(int n) { return {0x36, 0x00, uint8_t(0x4D + n)}; }
};
