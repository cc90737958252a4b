#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

// One MIDI type: the indices of its four templates.
struct MIDI_TYPE {
    enum { ParamChange = 0, ParamRequest = 1, BulkRequest = 2, BulkDump = 3 };
    int8_t format[4] = {0, 0, 0, 0};
};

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

// The MIDI message templates of one memory map, read from its definition file: the list of MIDI
// types, each naming four templates, and the list of templates. Nothing of a message is built in.
class CMidiFormat {
public:
    CMidiFormat() = default;
    virtual ~CMidiFormat();

    int MakeList(const QString& path);
    void DeleteList();

    int GetMidiTypeSize() const { return int(m_types.size()); }
    // The four template indices of type n; all 0 for a type that does not exist.
    MIDI_TYPE GetMidiTypeInfo(int n) const;
    // Copy of template t; an empty template (length 0) for one that does not exist.
    MIDI_FRMT GetMidiFrmtInfo(int t) const;
    int GetMidiFrmtSize() const { return int(m_formats.size()); }
    // Address length of type n's parameter-change template; 0 when there is none.
    int GetAdrLen(int n) const;
    // Bytes of type n's parameter-change template as spaced hexadecimal text.
    QString GetMidiTypeName(int n) const;

private:
    // The parameter-change template of type n, or null.
    const MIDI_FRMT* paramChangeFormat(int n) const;

    QString m_path;
    QList<MIDI_TYPE> m_types;
    QList<MIDI_FRMT> m_formats;
};
