/*
 * Checks that CMidiFormat reads message types and message templates from a definition file copied
 * into a temporary folder, and how its lookups answer for known and unknown indexes. Each test
 * copies a fixture, calls MakeList first and only then queries the lists. MakeList returns 1 when
 * the file is read and 0 when a required item is missing or the file does not exist. DeleteList
 * empties both lists again.
 */
#include <CMidiFormat.h>

#include "TempModuleDir.h"
#include "TestBytes.h"

#include <gtest/gtest.h>

// ---- MIDI message templates -----------------------------------------------------------------

TEST(MidiFormat, ReadsTypesAndTemplates)
{
    TempModuleDir dir;
    const QString path = dir.copyFixture(QStringLiteral("parammap/midi_templates.tpm"), QStringLiteral("model.tpm"));
    CMidiFormat formats;
    // MakeList returns 1 on success; every getter below depends on this call having filled the two
    // lists.
    ASSERT_EQ(formats.MakeList(path), 1);

    ASSERT_EQ(formats.GetMidiTypeSize(), 3);
    // A type's format entries are indexes into the template list read below, so type 1's change
    // message is template 4, the control-change template checked further down.
    const MIDI_TYPE cc = formats.GetMidiTypeInfo(1);
    EXPECT_EQ(cc.format[MIDI_TYPE::ParamChange], 4);
    EXPECT_EQ(cc.format[MIDI_TYPE::ParamRequest], 1);
    EXPECT_EQ(cc.format[MIDI_TYPE::BulkRequest], 2);
    EXPECT_EQ(cc.format[MIDI_TYPE::BulkDump], 3);

    ASSERT_EQ(formats.GetMidiFrmtSize(), 6);
    const MIDI_FRMT change = formats.GetMidiFrmtInfo(0);
    EXPECT_EQ(change.kind, MIDI_FRMT::SysEx);
    EXPECT_EQ(change.bytes, bytesOf({0xF0, 0x7D, 0x10, 0x00, 0x00, 0x00, 0x00, 0xF7}));
    EXPECT_EQ(change.length, 8);
    EXPECT_EQ(change.devicePos, 2);
    EXPECT_EQ(change.byteCountPos, -1);
    EXPECT_EQ(change.addressPos, 4);
    EXPECT_EQ(change.checksumStart, -1);
    EXPECT_EQ(change.addressLength, 3);
    EXPECT_EQ(change.modifyFlag, 1);
    EXPECT_EQ(change.dataPos, 0); // optional items absent

    const MIDI_FRMT dump = formats.GetMidiFrmtInfo(3);
    EXPECT_EQ(dump.length, 11);
    EXPECT_EQ(dump.bytes.size(), 11);
    EXPECT_EQ(dump.byteCountPos, 4);
    EXPECT_EQ(dump.checksumStart, 4);
    EXPECT_EQ(dump.checksumField2, 1);
    EXPECT_EQ(dump.header, 1); // any non-zero value is the flag
    EXPECT_EQ(dump.dataPos, 9);

    const MIDI_FRMT control = formats.GetMidiFrmtInfo(4);
    EXPECT_EQ(control.kind, MIDI_FRMT::ControlChange1);
    EXPECT_EQ(control.bytes, bytesOf({0xB0, 0x00, 0x00}));
    EXPECT_EQ(control.dataStatus, 1);
    // The offset is signed and kept as written, so -64 is not folded into a byte value.
    EXPECT_EQ(control.dataOffset, -64);

    const MIDI_FRMT program = formats.GetMidiFrmtInfo(5);
    EXPECT_EQ(program.kind, MIDI_FRMT::ProgramChange);
    EXPECT_EQ(program.length, 2);
}

TEST(MidiFormat, AddressLengthAndNameFollowTheChangeTemplate)
{
    TempModuleDir dir;
    const QString path = dir.copyFixture(QStringLiteral("parammap/midi_templates.tpm"), QStringLiteral("model.tpm"));
    CMidiFormat formats;
    ASSERT_EQ(formats.MakeList(path), 1);

    struct Case {
        int type;
        int addressLength;
        const char* name;
    } cases[] = {
        {0, 3, "F0 7D 10 00 00 00 00 F7 "},
        {1, 1, "B0 00 00 "},
        {2, 0, "C0 00 "},
        {3, 0, ""}, // no such type
        {-1, 0, ""},
    };
    // Address length and name both come from the type's change template; the name is the template
    // bytes in hex, each followed by a space, so type 0 gives the eight bytes of template 0. Types
    // outside 0 to 2 give length 0 and an empty name.
    for (const Case& c : cases) {
        EXPECT_EQ(formats.GetAdrLen(c.type), c.addressLength) << c.type;
        EXPECT_EQ(formats.GetMidiTypeName(c.type), QString::fromLatin1(c.name)) << c.type;
    }
    // Index 6 is one past the six templates read; the lookup answers with an empty template of
    // length 0 instead of failing.
    EXPECT_EQ(formats.GetMidiFrmtInfo(6).length, 0);

    // DeleteList empties both lists, so both sizes drop to 0.
    formats.DeleteList();
    EXPECT_EQ(formats.GetMidiTypeSize(), 0);
    EXPECT_EQ(formats.GetMidiFrmtSize(), 0);
}

TEST(MidiFormat, AnyMissingRequiredPieceFailsTheList)
{
    TempModuleDir dir;
    // Each fixture lacks one required piece, and either gap makes MakeList return 0 for the whole
    // file.
    const char* broken[] = {"midi_templates_missing_adrsLen.tpm", "midi_templates_missing_type.tpm"};
    for (const char* name : broken) {
        const QString path = dir.copyFixture(QStringLiteral("parammap/") + QString::fromLatin1(name),
                                             QString::fromLatin1(name));
        CMidiFormat formats;
        EXPECT_EQ(formats.MakeList(path), 0) << name;
    }
    CMidiFormat absent;
    // A path with no file behind it also yields 0.
    EXPECT_EQ(absent.MakeList(dir.filePath(QStringLiteral("absent.tpm"))), 0);
}
