#pragma once

#include <QByteArray>

#include <cstdint>

// One message template of the tone generator.
struct MIDI_FRMT {
    enum Kind : uint8_t {
        SysEx = 0,
        ControlChange1 = 1,
        ControlChange2 = 2,
        ProgramChange = 3,
        SysExWithAssignRule = 4,
    };

    uint8_t kind = SysEx;       // midi_type
    QByteArray bytes;           // midi_format: the message's fixed bytes
    int16_t length = 0;         // number of template bytes
    int16_t devicePos = 0;      // byte into which the device number is ORed
    int16_t byteCountPos = -1;  // position of the two-byte data count, -1 none
    int16_t addressPos = 0;     // where the address bytes go
    int16_t checksumStart = -1; // first byte covered by the checksum, -1 no checksum
    uint8_t checksumField2 = 0; // second checksum field, kept as read
    int32_t header = 0;         // 0 or 1
    int16_t addressLength = 0;  // number of address bytes
    int32_t modifyFlag = 0;     // 0 or 1
    int16_t dataPos = 0;        // byte that receives an inserted value, 0 none
    int16_t dataLenStatus = 0;  // 0 whole byte, 1 high nibble, 2 low nibble
    int16_t dataStatus = 0;     // which value is inserted
    int16_t dataOffset = 0;     // added to the inserted value
};
