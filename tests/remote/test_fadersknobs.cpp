#include "RemoteCtrlMngKeysProbe.h"
#include "SurfaceFadersFixture.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace {

// Part 1's receive switches (defaults 7C and 2B).
const QByteArray kSwitch1 = bytes3(0x37, 0x00, 0x1F);
const QByteArray kSwitch2 = bytes3(0x37, 0x00, 0x20);

// The LCD address each message wrote to; 0 for a message that is no LCD text.
QList<int> lcdAddresses(const QList<QByteArray>& written)
{
    QList<int> out;
    for (const QByteArray& message : written)
        out << (message.size() > 7 && uint8_t(message[0]) == 0xF0 ? int(uint8_t(message[6])) : 0);
    return out;
}

// The three address bytes of each parameter change sent to the tone generator.
QList<QByteArray> changedAddresses(const QList<QByteArray>& written)
{
    QList<QByteArray> out;
    for (const QByteArray& message : written)
        out << message.mid(6, 3);
    return out;
}

} // namespace

// The shipped part-1 switch page with three more fields: knob 0 is the shipped field (bit 0 shown
// Off/On), knob 1 bit 2 with the same style, knob 2 bits 0 and 1 without a style (the switch's
// whole value is shown), knob 3 a toggle without a mask on the second switch.
class MaskedKnobs : public SurfaceFaders {
protected:
    void SetUp() override
    {
        const DefinitionVariant definition = shippedDefinition()
                                                 .set("BitMaskPattern", "Size", "3")
                                                 .add("BitMaskPattern", "1", "1,04")
                                                 .add("BitMaskPattern", "2", "1,03")
                                                 .set("Part01RcvSw", "ParamSize", "4")
                                                 .add("Part01RcvSw", "1", "1,1,1,1,37001F,0,1,0,0")
                                                 .add("Part01RcvSw", "2", "2,1,2,1,37001F,0,2,-1,0")
                                                 .add("Part01RcvSw", "3", "3,1,3,1,370020,0,-1,-1,0");
        start({{QStringLiteral("ZK9.tpr"), definition.bytes()}});
        if (HasFatalFailure())
            return;
        showPartOnePage(QStringLiteral("Part01RcvSw"));
    }
};

// ---- Bit masks, toggles and initial values ------------------------------------------------------

enum class KnobAction { Up, Down, Push, InitialPush };

struct KnobCase {
    const char* name;
    int knob;
    int start;
    KnobAction action;
    int expected;
    const char* shown; // the knob's value cell afterwards
};

class KnobMasks : public MaskedKnobs, public ::testing::WithParamInterface<KnobCase> {};

TEST_P(KnobMasks, KnobSteps_SetClearToggleAndResetTheirBits)
{
    const KnobCase& c = GetParam();
    const QByteArray& address = c.knob == 3 ? kSwitch2 : kSwitch1;
    setValue(address, c.start);
    switch (c.action) {
    case KnobAction::Up:
        surface.turn(c.knob, 1);
        break;
    case KnobAction::Down:
        surface.turn(c.knob, -1);
        break;
    case KnobAction::Push:
        surface.press(18 + c.knob);
        surface.release(18 + c.knob);
        break;
    case KnobAction::InitialPush:
        surface.press(44);
        surface.press(18 + c.knob);
        surface.release(18 + c.knob);
        surface.release(44);
        break;
    }
    EXPECT_EQ(c.expected, value(address));
    EXPECT_EQ(QByteArray(c.shown), cell(c.knob));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, KnobMasks,
    ::testing::Values(
        // A turn sets the mask's bits when none is set and clears them when any is set.
        KnobCase{"UpSetsTheBit", 0, 0x7C, KnobAction::Up, 0x7D, "On"},
        KnobCase{"UpKeepsASetBit", 0, 0x7D, KnobAction::Up, 0x7D, "On"},
        KnobCase{"DownClearsTheBit", 0, 0x7D, KnobAction::Down, 0x7C, "Off"},
        KnobCase{"DownKeepsAClearBit", 0, 0x7C, KnobAction::Down, 0x7C, "Off"},
        KnobCase{"UpSetsAHigherBit", 1, 0x03, KnobAction::Up, 0x07, "On"},
        KnobCase{"DownClearsAHigherBit", 1, 0x7C, KnobAction::Down, 0x78, "Off"},
        KnobCase{"UpKeepsAPartlySetMask", 2, 0x01, KnobAction::Up, 0x01, "1"},
        KnobCase{"DownClearsAPartlySetMask", 2, 0x42, KnobAction::Down, 0x40, "64"},
        KnobCase{"UpSetsAWholeMask", 2, 0x40, KnobAction::Up, 0x43, "67"},
        // A push on a toggle field reverses the mask's bits, or 0 and 1 without a mask.
        KnobCase{"ToggleOn", 0, 0x7C, KnobAction::Push, 0x7D, "On"},
        KnobCase{"ToggleOff", 0, 0x7D, KnobAction::Push, 0x7C, "Off"},
        KnobCase{"TogglePartlySetMask", 2, 0x02, KnobAction::Push, 0x00, "0"},
        KnobCase{"ToggleClearMask", 2, 0x10, KnobAction::Push, 0x13, "19"},
        KnobCase{"ToggleWithoutMaskFromZero", 3, 0x00, KnobAction::Push, 0x01, "1"},
        KnobCase{"ToggleWithoutMaskFromOther", 3, 0x2B, KnobAction::Push, 0x00, "0"},
        // With the modifier held the mask's bits take the default's (7C); the rest stays.
        KnobCase{"InitialClearsABitClearInTheDefault", 0, 0x03, KnobAction::InitialPush, 0x02, "Off"},
        KnobCase{"InitialSetsABitSetInTheDefault", 1, 0x00, KnobAction::InitialPush, 0x04, "On"},
        KnobCase{"InitialWithoutMaskIsTheDefault", 3, 0x00, KnobAction::InitialPush, 0x2B, "43"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Changes made elsewhere in a multi-edit window ----------------------------------------------

// A field with a mask redraws the whole value row; a field without one gets its own cell.
TEST_F(MaskedKnobs, ChangeParam_MaskedFieldRefreshesTheWholeRow)
{
    setValue(kSwitch1, 0x7D);
    int from = mark();
    reportChange(kSwitch1, 0x7D);
    QList<QByteArray> written = surface.written().mid(from);
    ASSERT_EQ(1, written.size());
    EXPECT_EQ(63, written.first().size());
    EXPECT_EQ(QList<int>{0x40}, lcdAddresses(written));
    EXPECT_EQ(QByteArray("On"), cell(0));
    EXPECT_EQ(QByteArray("On"), cell(1));
    EXPECT_EQ(QByteArray("125"), cell(2));

    setValue(kSwitch2, 0);
    from = mark();
    reportChange(kSwitch2, 0);
    written = surface.written().mid(from);
    EXPECT_EQ(QList<int>{0x54}, lcdAddresses(written));
    EXPECT_EQ(QByteArray("0"), cell(3));
}

struct VoiceCase {
    const char* name;
    QByteArray address;
    QList<int> rowAddresses; // of the cell messages sent, in order
};

// Part 1's first page: voice bank and voice number at cells 0 and 1 (both on the bank MSB), the
// receive channel at cell 2, pan at cell 5.
class VoiceFields : public SurfaceFaders, public ::testing::WithParamInterface<VoiceCase> {
protected:
    void SetUp() override
    {
        SurfaceFaders::SetUp();
        if (!HasFatalFailure())
            showPartOnePage(QStringLiteral("Part01General"));
    }
};

TEST_P(VoiceFields, ChangeParam_VoiceFieldsFollowTheVoiceSelect)
{
    const int from = mark();
    reportChange(GetParam().address, 0);
    EXPECT_EQ(GetParam().rowAddresses, lcdAddresses(surface.written().mid(from)));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, VoiceFields,
    ::testing::Values(VoiceCase{"BankMsb", bytes3(0x37, 0, 0), {0x40, 0x46}},
                      VoiceCase{"BankLsb", bytes3(0x37, 0, 1), {0x40, 0x46}},
                      VoiceCase{"Program", bytes3(0x37, 0, 2), {0x40, 0x46}},
                      VoiceCase{"ReceiveChannel", bytes3(0x37, 0, 3), {0x4D}},
                      VoiceCase{"Pan", bytes3(0x37, 0, 0x0E), {0x62}},
                      VoiceCase{"OtherPartsProgram", bytes3(0x37, 1, 2), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- What one message leaves behind -------------------------------------------------------------

// Everything pending at once: the encoder step first, then the moved strip and the master, the
// resend of a bank change, the push key last.
TEST_F(MaskedKnobs, UpdateRemoteParam_AppliesInItsOrder)
{
    using Probe = RemoteCtrlMngKeysProbe;
    setValue(kSwitch1, 0x7C);
    setValue(kSwitch2, 0x00);
    Probe::setEncoderSteps(*manager(), 0, 1);
    Probe::setFaderMoved(*manager(), 3, 1023);
    Probe::setFaderMoved(*manager(), 16, 0);
    Probe::setFadersResend(*manager(), 1);
    Probe::setPushCounter(*manager(), 3, 1);
    const int from = int(surface.log().size());
    const qsizetype sent = port0.written.size();

    surface.send(QByteArray::fromHex("B02001")); // a controller the surface does not take

    QStringList lines;
    for (const QString& line : surface.logFrom(from)) {
        if (!line.startsWith(QLatin1String("window ")))
            lines << line;
    }
    const QStringList expected = {
        QStringLiteral("LCD lower 0 \"On"),           // the encoder's field
        QStringLiteral("LCD upper 0 \"FADER"),        // the strip's page
        QStringLiteral("LCD lower 0 \""),
        QStringLiteral("fader 0 "),                   // the bank's faders
        QStringLiteral("fader 1 "),
        QStringLiteral("fader 2 "),
        QStringLiteral("fader 3 1023"),
        QStringLiteral("fader 4 "),
        QStringLiteral("fader 5 "),
        QStringLiteral("fader 6 "),
        QStringLiteral("fader 7 "),
        QStringLiteral("fader 8 0"),
        QStringLiteral("LCD upper 0 \"Receiv"),      // the push leaves the FADER page
        QStringLiteral("LCD lower 0 \""),
        QStringLiteral("LCD lower 20 \""),           // and toggles its field
    };
    ASSERT_EQ(expected.size(), lines.size()) << lines.join(QLatin1Char('\n')).toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(expected[i])) << i << ": " << lines[i].toStdString();

    const QList<QByteArray> changes = {kSwitch1, bytes3(0x37, 3, kVolume), bytes3(0, 0, 0), kSwitch2};
    EXPECT_EQ(changes, changedAddresses(port0.written.mid(sent)));
    EXPECT_EQ(0x7D, value(kSwitch1));
    EXPECT_EQ(127, volume(3));
    EXPECT_EQ(0, value(bytes3(0, 0, 0)));
    EXPECT_EQ(1, value(kSwitch2));
    EXPECT_EQ(QByteArray("1"), cell(3));
}
