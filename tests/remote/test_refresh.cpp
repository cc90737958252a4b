#include "RemoteCtrlMngKeysProbe.h"
#include "RemoteCtrlMngProbe.h"
#include "SurfaceKeysFixture.h"

#include <CPrmCtrl.h>

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

namespace {

QByteArray bytes3(int a, int b, int c)
{
    return QByteArray().append(char(a)).append(char(b)).append(char(c));
}

// The fixture's strip faders drive parameter 0B of element 37 (part p on entry p % 8), the master
// 00 00 00.
constexpr int kFaderParameter = 0x0B;

int positionOf(int value)
{
    return value * 1023 / 127;
}

// What a decoded surface line is part of: the fixture's init lines (a control change and the LED of
// key 55), its window's SendMsg1 lines, the LED groups, the LCD rows and the motors.
QString kindOf(const QString& line)
{
    if (line == QLatin1String("channel message B0 7F 00") || line.startsWith(QLatin1String("LED 55 ")))
        return QStringLiteral("init");
    if (line == QLatin1String("channel message B0 01 01") || line == QLatin1String("channel message B0 02 02"))
        return QStringLiteral("msg1");
    if (line.startsWith(QLatin1String("LCD upper")))
        return QStringLiteral("upper");
    if (line.startsWith(QLatin1String("LCD lower")))
        return QStringLiteral("lower");
    if (line.startsWith(QLatin1String("fader ")))
        return QStringLiteral("faders");
    if (line.startsWith(QLatin1String("LED "))) {
        const int key = line.section(QLatin1Char(' '), 1, 1).toInt();
        if (key == 41)
            return QStringLiteral("remote");
        if (key == 45)
            return QStringLiteral("solomode");
        if (key <= 8)
            return QStringLiteral("select");
        if (key <= 17)
            return QStringLiteral("status");
    }
    return line;
}

} // namespace

// The definition reader's fixture surface; unsettle() moves it away from its start: bank 1, solo
// mode, strip 3 of bank 1 selected and the FADER page shown.
class SurfaceRefresh : public SurfaceKeysFixture {
protected:
    // On the shipped maps, whose parts have the parameters the fixture's faders and fields name.
    void SetUp() override { ASSERT_TRUE(buildKeys(fixture(), QStringLiteral(VORN_DATA_DIR))); }
    static DefinitionVariant fixture() { return DefinitionVariant::fixture(QStringLiteral("remote/ZK9.tpr")); }

    void unsettle()
    {
        surface.press(48);
        surface.press(45);
        surface.press(3);
        surface.moveFader(2, 700);
        ASSERT_TRUE(stateHas({"bank 1", "solo 1", "sel 11", "fdisp 1"}));
    }

    // The kinds of what reached the surface since `from`, each run of one kind once.
    QStringList kinds(int from, bool withLeds = true) const
    {
        QStringList out;
        for (const QString& line : surface.logFrom(from)) {
            if (!withLeds && line.startsWith(QLatin1String("LED ")))
                continue;
            const QString kind = kindOf(line);
            if (out.isEmpty() || out.last() != kind)
                out << kind;
        }
        return out;
    }

    int parameter(const QByteArray& address)
    {
        _RCPARAM_INFO info;
        info.address = reinterpret_cast<const uint8_t*>(address.constData());
        QString text;
        return mng().GetParam(&info, text, 1, 0) ? info.value : -1;
    }
    void setParameter(const QByteArray& address, int value)
    {
        _RCPARAM_INFO info;
        info.address = reinterpret_cast<const uint8_t*>(address.constData());
        info.value = value;
        QString text;
        ASSERT_EQ(1, mng().ChangeDocumentParam(&info, text, 0, 1));
    }
    void tickTimes(int count)
    {
        for (int i = 0; i < count; ++i)
            tick(manager(), mng().TimerId());
    }
};

// ---- The refresh and its bits ---------------------------------------------------------------------

struct BitCase {
    const char* name;
    unsigned long flags;
    bool inAHost;       // the map's plug-in flag
    bool faderPage;     // the FADER page is shown when the refresh runs
    QStringList kinds;  // what reaches the surface, in order
    int remoteOn;       // afterwards
};

class RefreshBits : public SurfaceRefresh, public ::testing::WithParamInterface<BitCase> {};

TEST_P(RefreshBits, Refresh_SendsItsPartsInOrder)
{
    const BitCase& c = GetParam();
    unsettle();
    if (!c.faderPage)
        mng().ClearDispFaderFlg();
    multi()->SetHostNotifyFlag(c.inAHost ? 1 : 0);
    const int from = logMark();

    mng().Refresh(c.flags);

    EXPECT_EQ(c.kinds, kinds(from));
    EXPECT_EQ(c.remoteOn, mng().RemoteOn());
    EXPECT_EQ(c.inAHost && (c.flags & 0x20) ? 1 : 0, mng().PlugInMode());
    // Whatever it drew, the surface is ready and the temporary LCD state is gone.
    EXPECT_TRUE(stateHas({"fdisp 0"}));
    EXPECT_EQ(1, mng().SurfaceReady());
    const bool partsReset = c.flags == 15 || (c.flags & 0x02);
    EXPECT_EQ(partsReset, stateHas({"bank 0", "solo 0", "sel 0"})) << state().toStdString();
}

const QStringList kPage{"upper", "lower"};
const QStringList kPartLeds{"solomode", "status", "select"};

INSTANTIATE_TEST_SUITE_P(
    Flags, RefreshBits,
    ::testing::Values(
        BitCase{"Whole", 15, false, true, {"init", "solomode", "status", "select", "upper", "lower", "msg1", "faders"}, 1},
        BitCase{"Page", 0x01, false, true, kPage, 1},
        BitCase{"PartLeds", 0x02, false, true, kPartLeds, 1},
        BitCase{"Faders", 0x04, false, true, {"faders"}, 1},
        BitCase{"InitAndRoute", 0x08, false, true, {"init"}, 1},
        BitCase{"RemoteLedOff", 0x10, false, true, {"remote"}, 1},
        BitCase{"PlugInCheckStandalone", 0x20, false, true, {}, 1},
        BitCase{"PlugInCheckInAHost", 0x20, true, true, {"remote"}, 0},
        BitCase{"RemoteOff", 0x40, false, true, {"remote"}, 0},
        BitCase{"OffThenStillThePage", 0x41, false, true, {"remote", "upper", "lower"}, 0},
        BitCase{"ValuesOverTheFaderPage", 0x80, false, true, kPage, 1},
        BitCase{"ValuesOnly", 0x80, false, false, {"lower"}, 1},
        BitCase{"FadersThenRemoteLed", 0x14, false, true, {"faders", "remote"}, 1},
        // 0x40, 0x08, 0x02, 0x01, 0x04, 0x10, 0x80: the values after the page are the lower row.
        BitCase{"EveryBit",
                0xFF,
                false,
                true,
                {"remote", "init", "solomode", "status", "select", "upper", "lower", "faders", "remote", "lower"},
                0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SurfaceRefresh, Refresh_WholeBringsTheFadersToTheirParameters)
{
    setParameter(bytes3(0x37, 1, kFaderParameter), 100);
    setParameter(bytes3(0x37, 9, kFaderParameter), 20); // bank 1: not on the motors
    setParameter(bytes3(0, 0, 0), 64);
    surface.moveFader(4, 9); // a move the map has taken already

    mng().Refresh(15);

    EXPECT_EQ(positionOf(100), surface.motor(1));
    EXPECT_EQ(positionOf(parameter(bytes3(0x37, 4, kFaderParameter))), surface.motor(4));
    EXPECT_EQ(positionOf(64), surface.motor(8));
    EXPECT_EQ(positionOf(20), mng().Parts().at(9).fader);
    EXPECT_EQ(positionOf(64), mng().MasterFader());
    for (const PART_INFO& part : mng().Parts())
        EXPECT_EQ(0, part.moved);
}

// In a host with the remote off, nothing at all: the surface may belong to the host's controls.
TEST_F(SurfaceRefresh, Refresh_WhileOffSendsNothingAndChangesNoFlag)
{
    multi()->SetHostNotifyFlag(1);
    initSetAgain();
    ASSERT_EQ(0, mng().RemoteOn());
    RemoteCtrlMngKeysProbe::setSoloMode(mng(), 1);
    mng().StartRefreshTimer(0x02, 1500);
    const QString before = state();
    const int from = mark();

    for (unsigned long flags : {15ul, 0x41ul, 0xFFul, 0x20ul, 0x01ul})
        mng().Refresh(flags);

    EXPECT_EQ(from, mark());
    EXPECT_EQ(before, state());
    EXPECT_EQ(0, mng().SurfaceReady());
    EXPECT_EQ(1, mng().PlugInMode());
    EXPECT_EQ(0x02ul, mng().PendingRefreshFlags());
    EXPECT_EQ(15, mng().RefreshCountdown());
}

TEST_F(SurfaceFixture, Refresh_AfterAFailedDefinitionSendsNothing)
{
    ASSERT_TRUE(buildWithFailedDefinition());
    const qsizetype from = surface.written().size();
    CRemoteCtrlMng* mng = manager();

    mng->Refresh(15);
    mng->Refresh(0xFF);
    mng->ResetAllStatus();
    mng->ResetPartLedStatus();
    mng->ResetFaderValue();

    EXPECT_EQ(from, surface.written().size());
}

// ---- The timer ------------------------------------------------------------------------------------

// The FADER page, and the single cells after it, stay for the display time after the last move.
TEST_F(SurfaceRefresh, FaderPage_GivesWayToThePageDisplayTimeAfterTheLastMove)
{
    const QByteArray page = surface.row(0);
    ASSERT_FALSE(page.startsWith("FADER"));
    surface.moveFader(3, 515);
    ASSERT_TRUE(surface.row(0).startsWith("FADER"));
    tickTimes(10);
    surface.moveFader(4, 100); // a value cell on the page; the count starts again
    EXPECT_TRUE(stateHas({"fdisp 1"}));
    tickTimes(14);
    EXPECT_TRUE(surface.row(0).startsWith("FADER"));
    const int from = logMark();

    tickTimes(1);

    EXPECT_EQ(page, surface.row(0));
    EXPECT_EQ(kPage, kinds(from));
    EXPECT_TRUE(stateHas({"fdisp 0"}));
    EXPECT_EQ(0ul, mng().PendingRefreshFlags());
}

TEST_F(SurfaceRefresh, Timer_DropsThePendingRefreshWhileTheRemoteIsOff)
{
    surface.moveFader(3, 515);
    ASSERT_EQ(1ul, mng().PendingRefreshFlags());
    multi()->SetHostNotifyFlag(1);
    surface.press(40);
    ASSERT_EQ(0, mng().RemoteOn());
    const int from = mark();

    tickTimes(16);

    EXPECT_EQ(from, mark());
    EXPECT_EQ(0ul, mng().PendingRefreshFlags());
    EXPECT_EQ(-1, mng().RefreshCountdown());
    EXPECT_TRUE(surface.row(0).startsWith("FADER"));
}

// ---- Surface state --------------------------------------------------------------------------------

// The remote switched on in a host: everything the surface shows comes back, as the manager recorded
// it and as the map holds it now.
TEST_F(SurfaceRefresh, RemoteOnKey_RestoresTheWholeSurface)
{
    multi()->SetHostNotifyFlag(1);
    initSetAgain();
    ASSERT_EQ(0, mng().SurfaceReady());
    // While off: an LED recorded, a mode key's LED (the host's), a muted part, a fader parameter.
    RemoteCtrlMngKeysProbe::setLedValue(mng(), 30, 127);
    RemoteCtrlMngKeysProbe::setLedValue(mng(), 40, 127);
    multi()->SetMuteStatus(2, true, true);
    setParameter(bytes3(0x37, 1, kFaderParameter), 100);
    setParameter(bytes3(0, 0, 0), 64);
    const int from = logMark();

    surface.press(41);

    // Every recorded LED except the mode keys', the selected strip, the status keys; then the
    // motors, the page and its window's lines; last the remote LED.
    QStringList leds;
    for (int key = 0; key < 61; ++key) {
        if (key < 39 || key > 43)
            leds << led(key, key == 30);
    }
    leds << led(0, true);
    for (int part = 0; part < 8; ++part)
        leds << led(9 + part, part != 2);
    leds << led(17, true) << led(41, true);
    const QStringList log = surface.logFrom(from);
    EXPECT_EQ(leds, log.filter(QRegularExpression("^LED ")));
    EXPECT_EQ(QStringList({"faders", "upper", "lower", "msg1"}), kinds(from, false));
    EXPECT_LT(log.indexOf(led(17, true)), log.indexOf(QRegularExpression("fader .*")));
    EXPECT_EQ(led(41, true), log.last());
    EXPECT_EQ(positionOf(100), surface.motor(1));
    EXPECT_EQ(positionOf(64), surface.motor(8));
    EXPECT_EQ(127, surface.led(41));
    EXPECT_EQ(1, mng().SurfaceReady());
    EXPECT_EQ(1, mng().RemoteOn());
    EXPECT_TRUE(stateHas({"fdisp 0"}));
}

TEST_F(SurfaceRefresh, ResetPartLedStatus_MuteModeBankZeroStripZeroFadersKept)
{
    unsettle();
    multi()->SetMuteStatus(3, true, true);
    multi()->SetMuteStatus(12, true, true);
    RemoteCtrlMngKeysProbe::setStatus(mng(), 5, 127, 0); // not what the map holds
    const std::vector<PART_INFO> before = mng().Parts();
    const int from = logMark();

    mng().ResetPartLedStatus();

    EXPECT_TRUE(stateHas({"bank 0", "solo 0", "sel 0"}));
    const std::vector<PART_INFO> after = mng().Parts();
    ASSERT_EQ(before.size(), after.size());
    for (size_t p = 0; p < after.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(p == 3 || p == 12 ? 0 : 127, after[p].mute);
        EXPECT_EQ(0, after[p].solo);
        EXPECT_EQ(before[p].fader, after[p].fader);
        EXPECT_EQ(before[p].moved, after[p].moved);
    }
    QStringList expected{led(45, false)};
    for (int part = 0; part < 8; ++part)
        expected << led(9 + part, part != 3);
    expected << leds(0, 8, false) << led(0, true);
    EXPECT_EQ(expected, surface.logFrom(from));
}

// Three banks of eight strips on eight fader entries: parts 16 to 23 have no fader parameter, and
// the pass ends there before the master. Entry 2's first address names no parameter.
class ThreeBanks : public SurfaceRefresh {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(buildKeys(fixture().set("BankGroup", "Size", "3").set("FaderValueDisplay", "2", "7F7F7F,370A0B"),
                              QStringLiteral(VORN_DATA_DIR)));
        ASSERT_EQ(24u, mng().Parts().size());
    }
};

TEST_F(ThreeBanks, ResetFaderValue_StopsAtPartSixteenAndLeavesTheMaster)
{
    setParameter(bytes3(0x37, 0, kFaderParameter), 0);
    setParameter(bytes3(0x37, 9, kFaderParameter), 127);
    setParameter(bytes3(0x37, 15, kFaderParameter), 64);
    setParameter(bytes3(0, 0, 0), 100);
    RemoteCtrlMngProbe::disturb(mng()); // every part at 1023 and moved, the master at 3
    const int from = mark();

    mng().ResetFaderValue();

    const std::vector<PART_INFO> parts = mng().Parts();
    for (int p = 0; p < 24; ++p) {
        SCOPED_TRACE(p);
        const PART_INFO& part = parts[size_t(p)];
        if (p >= 16) {
            EXPECT_EQ(1023, part.fader);
            EXPECT_EQ(1, part.moved);
            continue;
        }
        EXPECT_EQ(0, part.moved);
        if (p == 2)
            EXPECT_EQ(0, part.fader); // cannot be read
        else
            EXPECT_EQ(positionOf(parameter(bytes3(0x37, p, kFaderParameter))), part.fader);
    }
    EXPECT_EQ(0, parts[0].fader);
    EXPECT_EQ(1023, parts[9].fader);
    EXPECT_EQ(positionOf(64), parts[15].fader);
    EXPECT_EQ(3, mng().MasterFader());
    EXPECT_EQ(from, mark());
}
