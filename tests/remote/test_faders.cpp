#include "SurfaceFadersFixture.h"

#include <CPrmCtrl.h>
#include <FaderScale.h>

#include <gtest/gtest.h>

#include <QByteArray>

#include <climits>

// ---- Surface to parameter -----------------------------------------------------------------------

struct BendCase {
    uint8_t lsb;
    uint8_t msb;
    int value; // the parameter value and the number shown
};

class FaderBend : public SurfaceFaders, public ::testing::WithParamInterface<BendCase> {};

// 14 bits shifted right by four, clamped at 1023, then scaled to 0-127 rounding to nearest.
TEST_P(FaderBend, FaderCmdCtrl_SetsTheStripPartAndTheMaster)
{
    const BendCase c = GetParam();
    const qsizetype sent = port0.written.size();
    const int from = mark();
    surface.send(QByteArray().append(char(0xE3)).append(char(c.lsb)).append(char(c.msb)));
    EXPECT_EQ(c.value, volume(3));
    EXPECT_EQ(sent + 1, port0.written.size());
    // The surface's own move is not echoed to its motor.
    EXPECT_TRUE(bendsFrom(from).isEmpty());
    EXPECT_TRUE(surface.row(0).startsWith("FADER"));
    EXPECT_EQ(QByteArray::number(c.value), surface.row(1).mid(3 * 7, 6).trimmed());

    surface.send(QByteArray().append(char(0xE8)).append(char(c.lsb)).append(char(c.msb)));
    EXPECT_EQ(c.value, value(bytes3(0, 0, 0)));
}

INSTANTIATE_TEST_SUITE_P(Edges, FaderBend,
                         ::testing::Values(BendCase{0x00, 0x00, 0}, BendCase{0x7F, 0x7F, 127},
                                           BendCase{0x0F, 0x00, 0},   // pos 0
                                           BendCase{0x00, 0x40, 64},  // pos 512
                                           BendCase{0x40, 0x00, 0},   // pos 4
                                           BendCase{0x50, 0x00, 1},   // pos 5
                                           BendCase{0x38, 0x40, 64},  // pos 515
                                           BendCase{0xFF, 0xFF, 127}, // above 0x7F: 1023
                                           BendCase{0x00, 0x90, 127}));

// The page comes first; a second move before it times out rewrites only its own cell.
TEST_F(SurfaceFaders, FaderMoves_ShowThePageThenSingleCells)
{
    surface.moveFader(3, 515);
    ASSERT_TRUE(surface.row(0).startsWith("FADER"));
    const QList<QByteArray> before = surface.written();
    surface.moveFader(5, 1023);
    const QList<QByteArray> after = surface.written();
    ASSERT_EQ(before.size() + 1, after.size());
    EXPECT_TRUE(surface.row(0).startsWith("FADER"));
    EXPECT_EQ(QByteArray("127   "), surface.row(1).mid(5 * 7, 6));
    EXPECT_EQ(QByteArray("64"), surface.row(1).mid(3 * 7, 6).trimmed());
    EXPECT_EQ(127, volume(5));
}

// ---- Fader arithmetic ---------------------------------------------------------------------------

struct ScaleCase {
    int value;
    int pos;
};

class FaderScaleValues : public ::testing::TestWithParam<ScaleCase> {};

// Whatever the value, the position stays on the fader's travel and both bend bytes are data bytes.
TEST_P(FaderScaleValues, FaderScale_ValueToPosStaysOnTheTravel)
{
    const ScaleCase c = GetParam();
    const int pos = FaderScale::ValueToPos(c.value);
    EXPECT_EQ(c.pos, pos);
    EXPECT_GT(0x80, FaderScale::BendLsb(pos));
    EXPECT_GT(0x80, FaderScale::BendMsb(pos));
}

INSTANTIATE_TEST_SUITE_P(Values, FaderScaleValues,
                         ::testing::Values(ScaleCase{0, 0}, ScaleCase{64, 515}, ScaleCase{127, 1023},
                                           ScaleCase{128, 1023}, ScaleCase{200, 1023}, ScaleCase{255, 1023},
                                           ScaleCase{INT_MAX, 1023}, ScaleCase{-1, 0}, ScaleCase{-200, 0},
                                           ScaleCase{INT_MIN, 0}));

struct BendBytesCase {
    int pos;
    uint8_t lsb;
    uint8_t msb;
};

class FaderScaleBends : public ::testing::TestWithParam<BendBytesCase> {};

// Positions off the travel (never sent by the manager's own arithmetic) send the nearest end.
TEST_P(FaderScaleBends, FaderScale_PosToBendSendsSevenBitBytes)
{
    const BendBytesCase c = GetParam();
    EXPECT_EQ(c.lsb, FaderScale::BendLsb(c.pos));
    EXPECT_EQ(c.msb, FaderScale::BendMsb(c.pos));
}

INSTANTIATE_TEST_SUITE_P(Positions, FaderScaleBends,
                         ::testing::Values(BendBytesCase{0, 0x00, 0x00}, BendBytesCase{515, 0x38, 0x40},
                                           BendBytesCase{1023, 0x7F, 0x7F}, BendBytesCase{1024, 0x7F, 0x7F},
                                           BendBytesCase{1611, 0x7F, 0x7F}, BendBytesCase{INT_MAX, 0x7F, 0x7F},
                                           BendBytesCase{-1, 0x00, 0x00}, BendBytesCase{INT_MIN, 0x00, 0x00}));

// Channels beyond the strips reach the second bank's parts while bank 0 is shown.
TEST_F(SurfaceFaders, HighChannels_SetTheSecondBankWithoutTheLcd)
{
    const QByteArray upper = surface.row(0);
    surface.send(QByteArray::fromHex("E97F7F"));
    EXPECT_EQ(127, volume(9));
    EXPECT_EQ(upper, surface.row(0));
}

// ---- Parameter to surface -----------------------------------------------------------------------

struct MotorCase {
    int value;
    QByteArray bend;
    int pos;
};

class FaderMotor : public SurfaceFaders, public ::testing::WithParamInterface<MotorCase> {};

TEST_P(FaderMotor, ChangeParam_MovesTheStripAndTheMaster)
{
    const MotorCase c = GetParam();
    int from = mark();
    reportChange(bytes3(0x37, 2, kVolume), c.value);
    ASSERT_EQ(1, bendsFrom(from).size());
    EXPECT_EQ(QByteArray(1, char(0xE2)) + c.bend, bendsFrom(from).first());
    EXPECT_EQ(c.pos, surface.motor(2));
    EXPECT_TRUE(surface.row(0).startsWith("FADER"));

    from = mark();
    reportChange(bytes3(0, 0, 0), c.value);
    ASSERT_EQ(1, bendsFrom(from).size());
    EXPECT_EQ(QByteArray(1, char(0xE8)) + c.bend, bendsFrom(from).first());
    EXPECT_EQ(c.pos, surface.motor(8));
}

INSTANTIATE_TEST_SUITE_P(Values, FaderMotor,
                         ::testing::Values(MotorCase{127, QByteArray::fromHex("7F7F"), 1023},
                                           MotorCase{0, QByteArray::fromHex("0000"), 0},
                                           MotorCase{64, QByteArray::fromHex("3840"), 515}));

// A change made elsewhere to a value off the 0-127 range (a damaged document, a negative data form)
// moves the motor to the nearest end with a well-formed pitch bend.
INSTANTIATE_TEST_SUITE_P(OffTheRange, FaderMotor,
                         ::testing::Values(MotorCase{200, QByteArray::fromHex("7F7F"), 1023},
                                           MotorCase{128, QByteArray::fromHex("7F7F"), 1023},
                                           MotorCase{INT_MAX, QByteArray::fromHex("7F7F"), 1023},
                                           MotorCase{-1, QByteArray::fromHex("0000"), 0},
                                           MotorCase{INT_MIN, QByteArray::fromHex("0000"), 0}));

// Volumes a damaged project leaves in the image: the full refresh after a load sends every motor
// a well-formed pitch bend, the volumes above 127 at the top of the travel.
TEST_F(SurfaceFaders, Refresh_VolumesAbove127SendTheTopOfTheTravel)
{
    const int volumes[] = {0, 127, 200, 255, 128, 64, 200, 1};
    for (int part = 0; part < 16; ++part) {
        const QByteArray address = bytes3(0x37, part, kVolume);
        uint8_t* stored = nullptr;
        uint8_t size = 0;
        ASSERT_EQ(1, multi()->GetData(0, reinterpret_cast<const uint8_t*>(address.constData()), stored, size));
        ASSERT_EQ(1, size);
        *stored = uint8_t(volumes[part % 8]);
    }
    const int from = mark();
    manager()->Refresh(15);
    const QList<QByteArray> bends = bendsFrom(from);
    ASSERT_EQ(9, bends.size());
    for (const QByteArray& bend : bends) {
        ASSERT_EQ(3, bend.size());
        EXPECT_GT(0x80, uint8_t(bend[1])) << bend.toHex().toStdString();
        EXPECT_GT(0x80, uint8_t(bend[2])) << bend.toHex().toStdString();
    }
    const int positions[] = {0, 1023, 1023, 1023, 1023, 515, 1023, 8};
    for (int strip = 0; strip < 8; ++strip)
        EXPECT_EQ(positions[strip], surface.motor(strip)) << "strip " << strip;
    EXPECT_EQ(1023, manager()->Parts().at(10).fader);
}

// A part of the other bank keeps its motor still; the master moves whatever the bank.
TEST_F(SurfaceFaders, ChangeParam_MovesOnlyTheCurrentBanksMotors)
{
    const int from = mark();
    reportChange(bytes3(0x37, 11, kVolume), 127);
    EXPECT_TRUE(bendsFrom(from).isEmpty());
    EXPECT_TRUE(surface.row(0).startsWith("FADER"));
    EXPECT_EQ(1023, manager()->Parts().at(11).fader);

    // In the second bank a first-bank part keeps still, the master does not.
    surface.press(48);
    surface.release(48);
    const int later = mark();
    reportChange(bytes3(0x37, 2, kVolume), 0);
    reportChange(bytes3(0, 0, 0), 0);
    EXPECT_EQ(QList<QByteArray>{QByteArray::fromHex("E80000")}, bendsFrom(later));
    EXPECT_EQ(0, manager()->Parts().at(2).fader);
}

// A bank change sends the new bank's faders with the bank key and once more with the next message.
TEST_F(SurfaceFaders, BankUp_SendsTheFadersTwice)
{
    const int from = mark();
    surface.press(48);
    surface.release(48);
    EXPECT_EQ(18, bendsFrom(from).size());
    const int next = mark();
    surface.release(48);
    EXPECT_TRUE(bendsFrom(next).isEmpty());
}

// ---- Encoders and push keys ---------------------------------------------------------------------

struct TurnCase {
    const char* message;
    int change; // on part 0's volume, from 64
};

class EncoderTurn : public SurfaceFaders, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(EncoderTurn, EncoderCmdCtrl_TakesOnlyTheAcceptedSteps)
{
    const TurnCase c = GetParam();
    setVolume(0, 64);
    surface.send(QByteArray::fromHex(c.message));
    EXPECT_EQ(64 + c.change, volume(0));
}

INSTANTIATE_TEST_SUITE_P(Steps, EncoderTurn,
                         ::testing::Values(TurnCase{"B01001", 1}, TurnCase{"B01041", -1}, TurnCase{"B0100F", 15},
                                           TurnCase{"B01004", 4}, TurnCase{"B01048", -8}, TurnCase{"B0104C", -12},
                                           TurnCase{"B01002", 0}, TurnCase{"B01020", 0}, TurnCase{"B01801", 0},
                                           TurnCase{"B01000", 0}, TurnCase{"B0100E", 0}, TurnCase{"B01021", 0},
                                           TurnCase{"B02001", 0}, TurnCase{"B11001", 0}));

// With the modifier held a click counts ten; the range ends hold.
TEST_F(SurfaceFaders, EncoderKnobCtrl_ModifierAndRangeEnds)
{
    setVolume(1, 64);
    surface.press(44);
    surface.send(QByteArray::fromHex("B01104"));
    EXPECT_EQ(104, volume(1));
    surface.send(QByteArray::fromHex("B0110F"));
    EXPECT_EQ(127, volume(1));
    surface.release(44);
    setVolume(1, 3);
    surface.send(QByteArray::fromHex("B01148"));
    EXPECT_EQ(0, volume(1));
    // The turned field's cell shows the value.
    EXPECT_EQ(QByteArray("0"), surface.row(1).mid(7, 6).trimmed());
}

// A push with the modifier held sets the knob's field to its initial value.
TEST_F(SurfaceFaders, KnobKeyOnCtrl_ModifierGivesTheInitialValue)
{
    _RCPARAM_INFO info;
    const QByteArray address = bytes3(0x37, 2, kVolume);
    info.address = reinterpret_cast<const uint8_t*>(address.constData());
    QString text;
    ASSERT_EQ(1, manager()->GetParam(&info, text, 1, 2));
    const int initial = info.value;
    setVolume(2, initial == 5 ? 6 : 5);
    surface.press(44);
    surface.press(20);
    EXPECT_EQ(initial, volume(2));
    surface.release(20);
    surface.release(44);
    // Without the modifier a push on a field that is no toggle changes nothing.
    setVolume(2, 5);
    surface.press(20);
    EXPECT_EQ(5, volume(2));
}

// Faders and encoders of a manager without a definition send and change nothing.
class SurfaceWithoutDefinition : public SurfaceFixture {};

TEST_F(SurfaceWithoutDefinition, FailedDefinition_SendsAndChangesNothing)
{
    ASSERT_TRUE(buildWithFailedDefinition());
    const int from = int(surface.written().size());
    const qsizetype sent = port0.written.size();
    surface.send(QByteArray::fromHex("E37F7F"));
    surface.send(QByteArray::fromHex("B0100F"));
    const QByteArray address = bytes3(0x37, 3, 0x0B);
    _RCPARAM_INFO info;
    info.address = reinterpret_cast<const uint8_t*>(address.constData());
    info.value = 127;
    EXPECT_EQ(1, manager()->ChangeParam(&info));
    EXPECT_EQ(from, surface.written().size());
    EXPECT_EQ(sent, port0.written.size());
}

// ---- The definition fixture with one bank -------------------------------------------------------

// The shipped surface cut to one bank: strip e drives part e's volume and names part e + 8's
// volume as its second address, a part the surface then does not have.
class OneBankFaders : public SurfaceFaders {
protected:
    void SetUp() override
    {
        start({{QStringLiteral("ZK9.tpr"), shippedDefinition().set("BankGroup", "Size", "1").bytes()}});
        if (HasFatalFailure())
            return;
        ASSERT_EQ(8u, manager()->Parts().size());
    }
};

// No part outside the table is read or written: a second address or a high channel changes
// nothing on the surface or in the part table.
TEST_F(OneBankFaders, SecondAddressesAndHighChannels_ChangeNothingOutsideTheTable)
{
    const std::vector<PART_INFO> parts = manager()->Parts();
    const int from = int(surface.written().size());
    const qsizetype sent = port0.written.size();
    const QByteArray second = bytes3(0x37, 0x08, kVolume);
    _RCPARAM_INFO info;
    info.address = reinterpret_cast<const uint8_t*>(second.constData());
    info.value = 127;
    EXPECT_EQ(1, manager()->ChangeParam(&info));
    for (const char* message : {"E97F7F", "EC7F7F", "EF7F7F"})
        surface.send(QByteArray::fromHex(message));
    EXPECT_EQ(sent, port0.written.size());
    for (const QByteArray& message : surface.written().mid(from))
        EXPECT_NE(0xE0, uint8_t(message[0]) & 0xF0) << message.toHex().toStdString();
    const std::vector<PART_INFO> after = manager()->Parts();
    ASSERT_EQ(parts.size(), after.size());
    for (size_t i = 0; i < parts.size(); ++i)
        EXPECT_EQ(parts[i].fader, after[i].fader) << i;
}

// The first addresses still drive the strips.
TEST_F(OneBankFaders, FirstAddresses_MoveTheirStrip)
{
    surface.send(QByteArray::fromHex("E47F7F"));
    EXPECT_EQ(127, volume(4));
    const int from = mark();
    reportChange(bytes3(0x37, 4, kVolume), 0);
    ASSERT_EQ(1, bendsFrom(from).size());
    EXPECT_EQ(0, surface.motor(4));
}

// ---- Changes made elsewhere in the shown window -------------------------------------------------

// On the mixer's volume page a change of another parameter of a shown part re-sends that part's
// cells; a part of the other bank sends nothing.
TEST_F(SurfaceFaders, ChangeParam_ResendsThePartMixerCellsOfTheChangedPart)
{
    setVolume(1, 99);
    int from = mark();
    reportChange(bytes3(0x37, 1, 0x0E), 64);
    const QList<QByteArray> written = surface.written().mid(from);
    ASSERT_EQ(1, written.size());
    EXPECT_EQ(uint8_t(0xF0), uint8_t(written.first()[0]));
    EXPECT_EQ(QByteArray("99"), surface.row(1).mid(7, 6).trimmed());

    from = mark();
    reportChange(bytes3(0x37, 9, 0x0E), 64);
    EXPECT_EQ(from, mark());
}

// While the FADER page shows, a change outside the faders redraws the normal page.
TEST_F(SurfaceFaders, ChangeParam_LeavesTheFaderPage)
{
    surface.moveFader(0, 515);
    ASSERT_TRUE(surface.row(0).startsWith("FADER"));
    reportChange(bytes3(0x37, 1, 0x0E), 64);
    EXPECT_FALSE(surface.row(0).startsWith("FADER"));
}
