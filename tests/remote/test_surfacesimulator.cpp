/*
 * Checks SurfaceSimulator itself: how it decodes what the manager writes into log lines or errors,
 * and what it sends for presses, fader moves and encoder turns. Decoding cases cover LEDs, motors,
 * LCD rows and cells, other system exclusive, and each malformed form, with whole writes refused
 * if any message in them is bad. Further tests check the text rendering of both LCD rows, lit keys
 * and motors, a layout supplied by the test, the parameter address a fader move touched, and
 * window requests logged in order beside the messages.
 */
#include "SurfaceFixture.h"

#include <gtest/gtest.h>

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out.append(char(value));
    return out;
}

// A whole row as the manager writes it: header, the row's address, 55 characters, F7.
QByteArray fullRow(uint8_t address, const QByteArray& text)
{
    // The text is padded or cut to exactly 55 characters, so every row is 63 bytes long.
    return bytes({0xF0, 0x43, 0x10, 0x3E, 0x0E, 0x60, address}) + text.leftJustified(55, ' ', true) + bytes({0xF7});
}

} // namespace

// ---- Decoding what the manager writes ------------------------------------------------------------

struct DecodeCase {
    const char* name;
    QByteArray message;
    // For errors only the start is compared, so the error text may carry details after it.
    QString line; // the decoded line, or the start of the error
    bool error;
};

class SurfaceDecode : public ::testing::TestWithParam<DecodeCase> {};

// Writes one message to a fresh simulator; whether decoded or rejected it must log exactly one
// line.
TEST_P(SurfaceDecode, SurfaceSimulator_DecodesOrRejectsEachMessage)
{
    const DecodeCase& test = GetParam();
    SurfaceSimulator surface;
    surface.write(int(test.message.size()), test.message.constData());

    ASSERT_EQ(1, surface.log().size());
    if (test.error) {
        ASSERT_EQ(1, surface.errors().size());
        // A rejected message gives exactly one error, starting with the case's text.
        EXPECT_TRUE(surface.errors().first().startsWith(test.line)) << surface.errors().first().toStdString();
    } else {
        EXPECT_TRUE(surface.errors().isEmpty()) << surface.errors().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(test.line, surface.log().first());
    }
}

// Upper-row cells start at address 00 and lower-row cells at 40, 55 each: 0x54 is lower cell 20,
// 0x76 is lower 54 so two characters run past, and 0x38 lies past the upper row's last address
// 0x36 but before 0x40.
INSTANTIATE_TEST_SUITE_P(
    WireFormats, SurfaceDecode,
    ::testing::Values(
        DecodeCase{"LedOn", bytes({0x90, 0x29, 0x7F}), QStringLiteral("LED 41 on"), false},
        DecodeCase{"LedOff", bytes({0x90, 0x29, 0x00}), QStringLiteral("LED 41 off"), false},
        DecodeCase{"NoteOfNoKey", bytes({0x90, 0x50, 0x7F}), QStringLiteral("note 50 127 (no key)"), false},
        // Value 64 -> position 515 -> bend 8248.
        DecodeCase{"MotorMid", bytes({0xE3, 0x38, 0x40}), QStringLiteral("fader 3 515"), false},
        DecodeCase{"MotorTop", bytes({0xE8, 0x7F, 0x7F}), QStringLiteral("fader 8 1023"), false},
        DecodeCase{"MotorBottom", bytes({0xE0, 0x00, 0x00}), QStringLiteral("fader 0 0"), false},
        DecodeCase{"ProgramChange", bytes({0xC2, 0x05}), QStringLiteral("channel message C2 05"), false},
        DecodeCase{"FullRow", fullRow(0x00, "MIXER"), QStringLiteral("LCD upper 0 \"MIXER") + QString(50, ' ') + '"',
                   false},
        // Cell 0 of the lower row, then cell 3 (address 0x55) with the blank before it.
        DecodeCase{"CellRunAtRowStart", bytes({0xF0, 0x43, 0x10, 0x3E, 0x0E, 0x60, 0x40, 0x36, 0x34, 0xF7}),
                   QStringLiteral("LCD lower 0 \"64\""), false},
        DecodeCase{"CellRunWithBlank", bytes({0xF0, 0x43, 0x10, 0x3E, 0x0E, 0x60, 0x54, 0x20, 0x36, 0x34, 0xF7}),
                   QStringLiteral("LCD lower 20 \" 64\""), false},
        DecodeCase{"OtherSystemExclusive", bytes({0xF0, 0x7D, 0x01, 0xF7}),
                   QStringLiteral("system exclusive F0 7D 01 F7"), false},
        DecodeCase{"DataByteFirst", bytes({0x29, 0x7F}), QStringLiteral("running status"), true},
        DecodeCase{"SystemRealTime", bytes({0xF8}), QStringLiteral("neither system exclusive"), true},
        // A second message on the first one's status.
        DecodeCase{"RunningStatus", bytes({0xB0, 0x10, 0x01, 0x02, 0x03}), QStringLiteral("running status"), true},
        DecodeCase{"SixByteChannelMessage", bytes({0x90, 0x29, 0x7F, 0x00, 0x00, 0x00}),
                   QStringLiteral("running status"), true},
        DecodeCase{"TruncatedNoteOn", bytes({0x90, 0x29}), QStringLiteral("truncated channel message"), true},
        DecodeCase{"TruncatedProgramChange", bytes({0xC0}), QStringLiteral("truncated channel message"), true},
        DecodeCase{"TruncatedBeforeASecondMessage", bytes({0xE2, 0x48, 0x90, 0x29, 0x7F}),
                   QStringLiteral("channel message with a data byte above 7F"), true},
        // What a part volume of 200 made of a fader message: a broken bend and a stray program change.
        DecodeCase{"BendMsbAbove7F", bytes({0xE2, 0x48, 0xC9}), QStringLiteral("channel message with a data byte above 7F"),
                   true},
        DecodeCase{"BendLsbAbove7F", bytes({0xE2, 0x80, 0x00}), QStringLiteral("channel message with a data byte above 7F"),
                   true},
        DecodeCase{"NoteVelocityAbove7F", bytes({0x90, 0x29, 0xFF}),
                   QStringLiteral("channel message with a data byte above 7F"), true},
        DecodeCase{"NoF7", bytes({0xF0, 0x43, 0x10, 0x3E, 0x0E, 0x60, 0x00, 0x41}),
                   QStringLiteral("system exclusive without F7"), true},
        DecodeCase{"StatusInsideSystemExclusive", bytes({0xF0, 0x43, 0x10, 0x3E, 0x0E, 0x60, 0x00, 0x90, 0x41, 0xF7}),
                   QStringLiteral("system exclusive with a status byte before F7"), true},
        DecodeCase{"LcdTextAbove7F", bytes({0xF0, 0x43, 0x10, 0x3E, 0x0E, 0x60, 0x00, 0xE9, 0xF7}),
                   QStringLiteral("system exclusive with a status byte before F7"), true},
        DecodeCase{"WrongCommand", bytes({0xF0, 0x43, 0x10, 0x3E, 0x0E, 0x61, 0x00, 0x41, 0xF7}),
                   QStringLiteral("LCD message with a wrong header"), true},
        DecodeCase{"WrongModel", bytes({0xF0, 0x43, 0x10, 0x3F, 0x0E, 0x60, 0x00, 0x41, 0xF7}),
                   QStringLiteral("LCD message with a wrong header"), true},
        DecodeCase{"NoCharacters", bytes({0xF0, 0x43, 0x10, 0x3E, 0x0E, 0x60, 0x00, 0xF7}),
                   QStringLiteral("LCD message too short"), true},
        DecodeCase{"RowTooLong", fullRow(0x00, QByteArray(55, 'x')).insert(7, 'x'),
                   QStringLiteral("LCD message running past its row"), true},
        DecodeCase{"RunPastRowEnd", bytes({0xF0, 0x43, 0x10, 0x3E, 0x0E, 0x60, 0x76, 0x36, 0x34, 0xF7}),
                   QStringLiteral("LCD message running past its row"), true},
        DecodeCase{"AddressInNeitherRow", bytes({0xF0, 0x43, 0x10, 0x3E, 0x0E, 0x60, 0x38, 0x41, 0xF7}),
                   QStringLiteral("LCD address 38 in neither row"), true}),
    [](const auto& info) { return std::string(info.param.name); });

// Complete messages one after the other in one write are each taken; a write with one bad message
// is refused whole.
TEST(SurfaceDecodeWrites, SurfaceSimulator_TakesSeveralMessagesInOneWriteOrNone)
{
    SurfaceSimulator surface;
    const QByteArray two = bytes({0x90, 0x29, 0x7F, 0xE3, 0x38, 0x40, 0xF0, 0x7D, 0xF7});
    // Three complete messages in one write are each decoded in order.
    surface.write(int(two.size()), two.constData());
    EXPECT_EQ(QStringList({QStringLiteral("LED 41 on"), QStringLiteral("fader 3 515"),
                           QStringLiteral("system exclusive F0 7D F7")}),
              surface.log());
    EXPECT_TRUE(surface.errors().isEmpty());

    // An LED message followed by a bend with C9, a data byte above 7F.
    const QByteArray bad = bytes({0x90, 0x2A, 0x7F, 0xE3, 0x48, 0xC9});
    surface.write(int(bad.size()), bad.constData());
    // The valid LED message before the bad one is not applied either.
    EXPECT_EQ(0, surface.led(42));
    // Motor 3 keeps 515 from the first write.
    EXPECT_EQ(515, surface.motor(3));
    ASSERT_EQ(1, surface.errors().size());
    EXPECT_TRUE(surface.errors().first().startsWith(QStringLiteral("channel message with a data byte above 7F")));
}

TEST(SurfaceText, SurfaceSimulator_TextShowsBothRowsTheLitKeysAndTheMotors)
{
    SurfaceSimulator surface;
    const QList<QByteArray> messages = {
        fullRow(0x00, "FADER"),
        bytes({0xF0, 0x43, 0x10, 0x3E, 0x0E, 0x60, 0x40, 0x31, 0x30, 0x30, 0xF7}),
        bytes({0x90, 0x00, 0x7F}),
        bytes({0x90, 0x29, 0x7F}),
        bytes({0x90, 0x29, 0x00}),
        bytes({0x90, 0x2D, 0x7F}),
        bytes({0xE8, 0x7F, 0x7F}),
    };
    for (const QByteArray& message : messages)
        surface.write(int(message.size()), message.constData());

    // The rendering frames the two 55-character rows, then lists lit keys and motors.
    const QString frame = '+' + QString(55, '-') + "+\n";
    const QString expected = frame + '|' + QStringLiteral("FADER").leftJustified(55) + "|\n" + '|'
                             + QStringLiteral("100").leftJustified(55) + "|\n" + frame + "lit: 0 45\n"
                             + "motors: - - - - - - - - 1023\n";
    EXPECT_EQ(expected, surface.text());
    EXPECT_TRUE(surface.errors().isEmpty());
}

// ---- What a person does ----------------------------------------------------------------------

TEST_F(SurfaceFixture, SurfaceSimulator_InputTakesTheSurfacesWireFormat)
{
    // Builds the manager from the fixture's "prmctrl" map.
    ASSERT_TRUE(build(QStringLiteral("prmctrl")));

    surface.press(41);
    surface.release(41);
    surface.moveFader(3, 515);
    surface.moveFader(8, 1023);
    // The turn is split into steps of 15, 4 and 1, one controller message each.
    surface.turn(0, 20); // 15 + 4 + 1
    // Counter-clockwise steps have 40 hex set: 12 gives 4C and 1 gives 41.
    surface.turn(2, -13); // 12 + 1, counter-clockwise

    const QList<QByteArray> expected = {
        bytes({0x90, 0x29, 0x7F}), bytes({0x90, 0x29, 0x00}), bytes({0xE3, 0x38, 0x40}),
        bytes({0xE8, 0x7F, 0x7F}), bytes({0xB0, 0x10, 0x0F}), bytes({0xB0, 0x10, 0x04}),
        bytes({0xB0, 0x10, 0x01}), bytes({0xB0, 0x12, 0x4C}), bytes({0xB0, 0x12, 0x41}),
    };
    // Presses and releases use velocity 7F and 00; a fader position becomes a bend on the fader's
    // channel, 515 as 38 40 and 1023 as 7F 7F.
    EXPECT_EQ(expected, surface.sent());
}

// The layout comes from the test: another surface's notes, channels and ids.
TEST(SurfaceLayout, SurfaceSimulator_InputFollowsTheLayout)
{
    SurfaceSimulator::Layout layout = SurfaceSimulator::defaultLayout();
    // Changes key 41's note, the master fader's channel and encoder 0's id.
    layout.keyNotes[41] = 0x4F;
    layout.faderChannels[8] = 0x0F;
    layout.encoderIds[0] = 0x07;
    SurfaceSimulator surface(layout);

    surface.press(41);
    surface.moveFader(8, 0);
    surface.turn(0, 1);
    // Key 61 is outside the layout: nothing is sent and the press is reported as an error.
    surface.press(61);

    // The note, bend channel and controller follow the changed layout.
    const QList<QByteArray> expected = {bytes({0x90, 0x4F, 0x7F}), bytes({0xEF, 0x00, 0x00}), bytes({0xB0, 0x17, 0x01})};
    EXPECT_EQ(expected, surface.sent());
    EXPECT_EQ(QStringList{QStringLiteral("press: no key 61")}, surface.errors());
}

// The fixture's map has the master fader's parameter but no part volumes: only the master's move
// touches a parameter.
TEST_F(SurfaceFixture, SurfaceSimulator_KeepsTheAddressTheSurfaceTouched)
{
    ASSERT_TRUE(build(QStringLiteral("prmctrl")));

    surface.moveFader(8, 1023);
    // The master fader's move touched the map's parameter at address 00 00 00.
    EXPECT_EQ(bytes({0x00, 0x00, 0x00}), surface.touched());

    surface.press(41);
    // A key press clears the touched address.
    EXPECT_TRUE(surface.touched().isEmpty());
    surface.moveFader(8, 0);
    EXPECT_EQ(bytes({0x00, 0x00, 0x00}), surface.touched());
    surface.moveFader(3, 515);
    // Fader 3 has no parameter in this map, so its move leaves nothing touched.
    EXPECT_TRUE(surface.touched().isEmpty());
}

TEST_F(SurfaceFixture, SurfaceSimulator_KeepsWindowRequestsBesideTheMessages)
{
    ASSERT_TRUE(build(QStringLiteral("prmctrl")));
    const int from = int(surface.log().size()); // after the refresh of the port's association
    // A window request emitted by the manager is logged as "window display …".
    emit manager()->openGuiWindow(3, 1, -1);
    manager()->SendChMessage(0x90, 0x29, 0x7F);
    // The request and the following LED message appear in the order they were made.
    EXPECT_EQ(QStringList({QStringLiteral("window 3 1 -1"), QStringLiteral("LED 41 on")}), surface.logFrom(from));
}
