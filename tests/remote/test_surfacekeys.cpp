/*
 * Checks how the remote control manager answers key presses and map reports, driven through
 * SurfaceKeysFixture and its simulated surface. Each test marks the surface log, acts, and
 * compares only the lines written after the mark. It also checks "name value" tokens of the
 * manager's state text and the stored key and LED values. The suites cover one press of every key
 * role, status and mode keys, malformed input that must leave everything but the key value alone,
 * the map's mute and solo reports, LED restore, and a surface whose definition failed. The helpers
 * build the expected LED lines and state tokens so the cases stay short.
 */
#include "RemoteCtrlMngPageProbe.h"
#include "SurfaceKeysFixture.h"

#include <CPrmCtrl.h>

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace {

using Probe = RemoteCtrlMngKeysProbe;

// The route as the state text shows it: 16 bytes, the given ones first, the rest `rest`.
QString routeToken(std::initializer_list<int> bytes, int rest = 0)
{
    QStringList out;
    for (int byte : bytes)
        out << QString::number(byte, 16);
    // Pads with `rest` up to 16 entries in hex; e.g. routeToken({1, 0, 0xFF}) gives "route
    // 1-0-ff-0-0-…" with thirteen trailing zeros.
    while (out.size() < 16)
        out << QString::number(rest, 16);
    return QStringLiteral("route ") + out.join(QLatin1Char('-'));
}

// The part table as the state text shows it (solo/mute), every part 0/127 but those given.
QString partsToken(const std::map<int, std::pair<int, int>>& changed = {}, int parts = 16)
{
    QStringList out;
    for (int part = 0; part < parts; ++part) {
        const auto found = changed.find(part);
        // An entry in `changed` prints first/second in place of the default "0/127"; e.g. {{3, {0,
        // 0}}} makes the fourth entry "0/0".
        out << (found == changed.end() ? QStringLiteral("0/127")
                                       : QStringLiteral("%1/%2").arg(found->second.first).arg(found->second.second));
    }
    return QStringLiteral("parts ") + out.join(QLatin1Char(','));
}

// Appends one string so expected logs can be chained as list + line; `a` is taken by value, so the
// caller's list is left unchanged.
QStringList operator+(QStringList a, const QString& b)
{
    a << b;
    return a;
}

// Both ends are inclusive: ledRange(9, 16, true) gives eight lines, "LED 9 on" through "LED 16
// on".
QStringList ledRange(int first, int last, bool on)
{
    QStringList out;
    for (int key = first; key <= last; ++key)
        out << QStringLiteral("LED %1 %2").arg(key).arg(on ? QStringLiteral("on") : QStringLiteral("off"));
    return out;
}

// The nine select LEDs dark, then the one of `key` lit.
QStringList selectOnly(int key)
{
    // Keys 0 to 8 are the select keys (8 being the master's); all nine are written dark before the
    // chosen one is lit, so the expectation has ten lines.
    return ledRange(0, 8, false) + QStringLiteral("LED %1 on").arg(key);
}

constexpr int kRelease = 1000; // key + kRelease releases the key

// Log lines of the channel messages the fixture's pages send; the cases expect kLeaveMixA before
// kEnterMixA whenever a page is left and another entered, and kMixB when paging inside the mixer.
const QString kLeaveMixA = QStringLiteral("channel message B0 03 03");
const QStringList kEnterMixA = {QStringLiteral("channel message B0 01 01"), QStringLiteral("channel message B0 02 02")};
const QString kMixB = QStringLiteral("channel message B0 04 04");

} // namespace

// ---- One press of every key role --------------------------------------------------------------

struct KeyRoleCase {
    // Becomes the test's name suffix, so it must be a valid test name.
    const char* name;
    // Run on the manager before the keys; may be empty.
    std::function<void(CRemoteCtrlMng&)> prepare;
    std::vector<int> keys; // pressed in order; key + kRelease is a release
    QStringList log;       // what the surface shows, without LCD text
    QStringList state;     // "name value" tokens of the state text
    // Whether any LCD line is expected after the presses; left false by rows that give only five
    // fields.
    bool drawsPage = false;
};

// Runs each KeyRoleCase on a fresh fixture, so no case sees another's state.
class KeyRoles : public SurfaceKeysFixture, public ::testing::WithParamInterface<KeyRoleCase> {};

// Plays a case's keys and checks the exact key log, the listed state tokens, whether the page was
// drawn, and the value stored for the last key.
TEST_P(KeyRoles, KeyOnCtrl_EachRoleDoesItsPartThenItsJumps)
{
    const KeyRoleCase& c = GetParam();
    // An empty std::function is skipped, so most rows start from the fixture's defaults.
    if (c.prepare)
        c.prepare(mng());
    // Everything before this mark, such as the fixture's start-up output, is left out of the
    // comparison.
    const int from = logMark();
    for (int key : c.keys) {
        if (key >= kRelease)
            surface.release(key - kRelease);
        else
            surface.press(key);
    }
    EXPECT_EQ(c.log, keyLog(from));
    // stateHas only requires the listed tokens to be present; the full state text is printed on
    // failure.
    EXPECT_TRUE(stateHas(c.state)) << state().toStdString();
    EXPECT_EQ(c.drawsPage, lcdLines(from) > 0);
    // keys.back() needs at least one key per case; `last % kRelease` recovers the key from a
    // release, e.g. 1012 gives 12.
    const int last = c.keys.back();
    // A press stores 127 and a release 0, so the last key's value shows the key itself was
    // recorded.
    EXPECT_EQ(last >= kRelease ? 0 : 127, keyValue(last % kRelease));
}

// Fields are name, prepare, keys, log, state and drawsPage. Select keys 0 to 8 and status keys 9
// to 17 map onto strips, so key 12 is strip 3 and key 9 in bank 1 is part 8.
static const KeyRoleCase kKeyRoleCases[] = {
    {"StripSelect", {}, {3}, selectOnly(3), {"sel 3", "bank 0"}},
    {"StripSelectInBankOnePicksItsTree",
     [](CRemoteCtrlMng& m) { RemoteCtrlMngPageProbe::select(m, 1, 0); },
     {0},
     // Tree 1 is a window of format 1, whose memory is still empty: the route keeps its depth.
     selectOnly(0) + kLeaveMixA + QStringLiteral("window 5 0 0"),
     {"sel 8", routeToken({1, 0, 0xFF})},
     true},
    {"MasterSelect", {}, {8}, selectOnly(8), {"sel 16"}},
    {"StripStatusMuteMode", {}, {12}, {"LED 12 off", "LED 12 off"}, {"solo 0", partsToken({{3, {0, 0}}})}},
    {"StripStatusSoloMode",
     [](CRemoteCtrlMng& m) { Probe::setSoloMode(m, 1); },
     {16},
     {"LED 16 on", "LED 16 on"},
     {"solo 1", partsToken({{7, {127, 127}}})}},
    {"StripStatusInBankOne",
     [](CRemoteCtrlMng& m) { RemoteCtrlMngPageProbe::select(m, 1, 0); },
     {9},
     {"LED 9 off", "LED 9 off"},
     {partsToken({{8, {0, 0}}})}},
    {"MasterStatus", {}, {17}, {"LED 17 on"}, {"master 127/127"}},
    {"MasterStatusWithModifierHeld", {}, {44, 17}, {}, {"master 127/127"}},
    // The pushes are applied by the end of each message: nothing stays counted.
    {"PushCounts", {}, {18, 18, 20}, {}, {"push 0,0,0,0,0,0,0,0"}},
    {"PushCountStopsAt255",
     [](CRemoteCtrlMng& m) { Probe::setPushCounter(m, 7, 255); },
     {25},
     {},
     {"push 0,0,0,0,0,0,0,0"}},
    {"SelectedChannelModeOn",
     {},
     {26},
     QStringList{"LED 26 on", kLeaveMixA} + kEnterMixA + QStringLiteral("window 0 1 -1"),
     {routeToken({0, 1, 0xFF})},
     true},
    {"SelectedChannelModeOff",
     [](CRemoteCtrlMng& m) { Probe::setLedValue(m, 26, 127); },
     {26},
     {"LED 26 off"},
     {routeToken({0, 1, 0xFF})}},
    // Key 38 has a jump to 0-1 in the fixture: the page is left and entered again.
    {"DisplayModeAndItsJump",
     {},
     {38},
     QStringList{kLeaveMixA} + kEnterMixA + QStringLiteral("window 0 1 -1") + QStringLiteral("LED 26 on"),
     {"disp 1", "fdisp 0"},
     true},
    {"ModifierOnlyRecords", {}, {44}, {}, {"armed 0"}},
    {"SoloMode",
     {},
     {45},
     QStringList{"LED 45 on"} + ledRange(9, 16, false) + QStringLiteral("LED 17 on"),
     {"solo 1"}},
    {"MuteModeAgain",
     [](CRemoteCtrlMng& m) {
         // Solo mode on, so the press of 45 below switches back to mute mode.
         Probe::setSoloMode(m, 1);
         // Part 2 (key 11) is set to 127, 0; the expectation shows LED 11 as the only dark status
         // LED after mute mode returns.
         Probe::setStatus(m, 2, 127, 0);
     },
     {45},
     QStringList{"LED 45 off", "LED 9 on", "LED 10 on", "LED 11 off"} + ledRange(12, 16, true)
         + QStringLiteral("LED 17 on"),
     {"solo 0"}},
    {"BankDownAtFirstBank", {}, {47}, {}, {"bank 0", "resend 0"}},
    {"BankUp",
     {},
     {48},
     ledRange(9, 16, true) + QStringLiteral("LED 17 on") + ledRange(0, 8, false),
     {"bank 1", "resend 1", "sel 0"},
     true},
    {"BankUpAtLastBank", [](CRemoteCtrlMng& m) { RemoteCtrlMngPageProbe::select(m, 1, 8); }, {48}, {}, {"bank 1", "resend 0"}},
    {"BankDownRelightsTheSelectedStrip",
     [](CRemoteCtrlMng& m) { RemoteCtrlMngPageProbe::select(m, 1, 3); },
     {47},
     ledRange(9, 16, true) + QStringLiteral("LED 17 on") + QStringLiteral("LED 3 on"),
     {"bank 0", "sel 3"},
     true},
    {"BankUpKeepsTheMasterLit",
     [](CRemoteCtrlMng& m) { RemoteCtrlMngPageProbe::select(m, 0, 16); },
     {48},
     ledRange(9, 16, true) + QStringLiteral("LED 17 on") + QStringLiteral("LED 8 on"),
     {"bank 1", "sel 16"},
     true},
    {"DisplayShiftOnlyRecords", {}, {49}, {}, {routeToken({0, 1, 0xFF})}},
    {"PageRight",
     [](CRemoteCtrlMng& m) { RemoteCtrlMngPageProbe::setRoute(m, RemoteCtrlMngPageProbe::route({0, 0, 0, 0xFF})); },
     {51},
     {kMixB, "window 0 0 -1"},
     {routeToken({0, 0, 1, 0xFF})}}, // OTHER has no form to draw
    {"PageLeft",
     [](CRemoteCtrlMng& m) { RemoteCtrlMngPageProbe::setRoute(m, RemoteCtrlMngPageProbe::route({0, 0, 1, 0xFF})); },
     {50},
     {kMixB, "window 0 0 -1"},
     {routeToken({0, 0, 0, 0xFF})},
     true},
    {"JumpOnlyKey", {}, {30}, {}, {routeToken({0, 1, 0xFF}), "sel 0", "bank 0"}},
    {"ModeKeyStandaloneOnlyJumps", {}, {39}, {}, {"on 1"}},
};

// The case name becomes the test name, e.g.
// Keys/KeyRoles.KeyOnCtrl_EachRoleDoesItsPartThenItsJumps/BankUp.
INSTANTIATE_TEST_SUITE_P(Keys, KeyRoles, ::testing::ValuesIn(kKeyRoleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Status keys --------------------------------------------------------------------------------

TEST_F(SurfaceKeysFixture, StatusKey_MuteModeReportsMutedThenSounding)
{
    int from = logMark();
    // Key 12 is strip 3 of bank 0, hence part 3.
    surface.press(12);
    // The key's own LED, then the same LED from the map's report.
    EXPECT_EQ(QStringList({"LED 12 off", "LED 12 off"}), keyLog(from));
    // Part 3 starts at mute 127 (the default "0/127"), so the first press sets it to 0.
    EXPECT_EQ(0, mng().Parts().at(3).mute);

    from = logMark();
    surface.press(12);
    EXPECT_EQ(QStringList({"LED 12 on", "LED 12 on"}), keyLog(from));
    // The second press toggles it back to 127 and both LED lines report on.
    EXPECT_EQ(127, mng().Parts().at(3).mute);
}

TEST_F(SurfaceKeysFixture, StatusKey_SoloModeReportsSoloOnAndOff)
{
    // Key 45 switches to solo mode, so key 9 now toggles part 0's solo.
    surface.press(45);
    int from = logMark();
    surface.press(9);
    EXPECT_EQ(QStringList({"LED 9 on", "LED 9 on"}), keyLog(from));
    EXPECT_EQ(127, mng().Parts().at(0).solo);
    from = logMark();
    surface.press(9);
    EXPECT_EQ(QStringList({"LED 9 off", "LED 9 off"}), keyLog(from));
    EXPECT_EQ(0, mng().Parts().at(0).solo);
    // Toggling solo leaves the part's mute at its default 127.
    EXPECT_EQ(127, mng().Parts().at(0).mute);
}

// The modifier copies the pressed part's status to all parts; the first press while it is held
// only arms, later presses toggle first; a release disarms.
TEST_F(SurfaceKeysFixture, StatusKey_ModifierCopiesToAllPartsAndArmsOnTheFirstPress)
{
    // Holding the modifier before the status key makes the press copy to all parts.
    surface.press(44);
    int from = logMark();
    surface.press(12);
    // Every part reported to the map (bank 0's parts answer on their LEDs), then the eight LEDs
    // and the master.
    QStringList expected = ledRange(9, 16, true) + ledRange(9, 16, true) + QStringLiteral("LED 17 on");
    // Eight lines for the parts reported, eight more for the LEDs, then the master: 17 lines in
    // all.
    EXPECT_EQ(expected, keyLog(from));
    // The arming press copies part 3's unchanged 0/127 to every part, so the table stays at its
    // defaults.
    EXPECT_TRUE(stateHas({"armed 1", partsToken()}));

    from = logMark();
    surface.press(12);
    // The second press mutes part 3 and then every part, so all strip LEDs go dark.
    expected = ledRange(9, 16, false) + ledRange(9, 16, false) + QStringLiteral("LED 17 on");
    EXPECT_EQ(expected, keyLog(from));
    QString allMuted = partsToken({{0, {0, 0}}, {1, {0, 0}}, {2, {0, 0}}, {3, {0, 0}}, {4, {0, 0}}, {5, {0, 0}},
                                   {6, {0, 0}}, {7, {0, 0}}, {8, {0, 0}}, {9, {0, 0}}, {10, {0, 0}}, {11, {0, 0}},
                                   {12, {0, 0}}, {13, {0, 0}}, {14, {0, 0}}, {15, {0, 0}}});
    EXPECT_TRUE(stateHas({"armed 1", allMuted}));

    // Releasing the modifier disarms; the next press of 44 starts a fresh arming.
    surface.release(44);
    EXPECT_TRUE(stateHas({"armed 0"}));
    surface.press(44);
    surface.press(12);
    // Armed again without toggling: part 3 stays muted and so do all.
    EXPECT_TRUE(stateHas({"armed 1", allMuted}));
}

TEST_F(SurfaceKeysFixture, StatusKey_ModifierCopyInSoloModeLightsTheMasterSolo)
{
    surface.press(45);
    // Part 5 is set to 127, 127 while solo mode is on.
    Probe::setStatus(mng(), 5, 127, 127);
    surface.press(44);
    // Key 14 is 9 + 5, the status key of strip 5.
    surface.press(14); // strip 5
    for (const PART_INFO& part : mng().Parts())
        EXPECT_EQ(127, part.solo);
    EXPECT_TRUE(stateHas({"master 127/127", "armed 1"}));
    // With every part soloed the master status LED 17 ends lit.
    EXPECT_EQ(127, surface.led(17));
}

// ---- Mode keys ------------------------------------------------------------------------------------

class ModeKeys : public SurfaceKeysFixture, public ::testing::WithParamInterface<int> {};

TEST_P(ModeKeys, ModeKey_SwitchesOffOnlyInAHost)
{
    // Each of keys 39, 40, 42 and 43 runs the same sequence.
    const int key = GetParam();
    int from = logMark();
    surface.press(key);
    // Without the host flag the mode key writes nothing and the remote stays on.
    EXPECT_TRUE(keyLog(from).isEmpty());
    EXPECT_EQ(1, mng().RemoteOn());

    // The host flag must be set for a mode key to switch the remote off.
    multi()->SetHostNotifyFlag(1);
    from = logMark();
    surface.press(key);
    EXPECT_EQ(QStringList{"LED 41 off"}, keyLog(from));
    EXPECT_EQ(0, mng().RemoteOn());

    // While off only the mode keys act; the map's solo and mute still reach the LEDs.
    const QString before = state();
    from = logMark();
    // A mix of select, status, master, mode-display, solo, bank and page keys, plus the mode key
    // itself again; none may act while off.
    for (int other : {3, 12, 17, 26, 38, 45, 48, 51, key})
        surface.press(other);
    surface.release(44);
    EXPECT_TRUE(keyLog(from).isEmpty());
    EXPECT_EQ(before, state());
    // Key values are not stored while off, so key 3 keeps 0.
    EXPECT_EQ(0, keyValue(3));
    // `from` is not moved, so the log check below also proves the presses above wrote nothing.
    multi()->SetMuteStatus(2, true, true);
    EXPECT_EQ(QStringList{"LED 11 off"}, keyLog(from));
    // The map's report is still kept: part 2's mute becomes 0 and strip 2's LED 11 goes dark.
    EXPECT_EQ(0, mng().Parts().at(2).mute);

    // Key 41 switches on, restores the surface, lights its LED and then counts as a press.
    from = logMark();
    surface.press(41);
    const QStringList restored = keyLog(from);
    // More than one line: the surface is rewritten, not only LED 41.
    EXPECT_LT(1, restored.size());
    EXPECT_EQ(QStringList{"LED 41 on"}, restored.filter(QStringLiteral("LED 41 ")));
    // LED 41 appears once and last, after the restore.
    EXPECT_EQ(QStringLiteral("LED 41 on"), restored.last());
    EXPECT_EQ(1, mng().RemoteOn());
    // After switching on, the press is stored like any other key.
    EXPECT_EQ(127, keyValue(41));
}

INSTANTIATE_TEST_SUITE_P(Keys, ModeKeys, ::testing::Values(39, 40, 42, 43));

TEST_F(SurfaceKeysFixture, ModeKey_RemoteOnKeyWhileOnOnlyLightsItsLed)
{
    const QString before = state();
    const int from = logMark();
    // Already on, key 41 changes no state and only lights its LED.
    surface.press(41);
    EXPECT_EQ(QStringList{"LED 41 on"}, keyLog(from));
    EXPECT_EQ(before, state());
    // A release of key 41 is no mode key at all.
    surface.release(41);
    // The release adds no log line but still stores 0 for the key.
    EXPECT_EQ(QStringList{"LED 41 on"}, keyLog(from));
    EXPECT_EQ(0, keyValue(41));
}

TEST_F(SurfaceKeysFixture, ModeKey_RemoteOnKeyNeedsFullVelocity)
{
    multi()->SetHostNotifyFlag(1);
    // Switches the remote off first so a press of 41 could switch it on.
    surface.press(40);
    ASSERT_EQ(0, mng().RemoteOn());
    const int from = logMark();
    // A note-on with velocity 40 hex, below 7F, must not count as the press that switches on.
    surface.send(QByteArray::fromHex("904140"));
    EXPECT_TRUE(keyLog(from).isEmpty());
    EXPECT_EQ(0, mng().RemoteOn());
}

// ---- What the surface must not change -----------------------------------------------------------

struct BadInputCase {
    // Used as the test name suffix.
    const char* name;
    QByteArray message;
    // The key whose stored value the message may change; -1 means none.
    int key;       // the key whose value the message records, -1 none
    uint8_t value; // the value recorded
};

// Runs each malformed or ignored message on a fresh fixture.
class BadInput : public SurfaceKeysFixture, public ::testing::WithParamInterface<BadInputCase> {};

// Sends one message that must write nothing and log nothing; only the named key's stored value,
// and for key 44 the armed flag, may change.
TEST_P(BadInput, SetReceiveMsg_ChangesNothingButTheKeyValue)
{
    const BadInputCase& c = GetParam();
    surface.press(44); // the modifier held and armed: a release of 44 must disarm
    surface.press(12);
    const QString before = state();
    // Snapshot of every key before the message, compared field by field afterwards.
    std::vector<KEY_INFO> keys = Probe::keys(mng());
    // Both marks must stay put: the message may produce no output at all.
    const int from = mark();
    const int logFrom = logMark();

    surface.send(c.message);

    EXPECT_EQ(from, mark());
    EXPECT_EQ(logFrom, logMark());
    QString expected = before;
    // A release of the modifier disarms, so only that token may differ from the state before.
    if (c.key == 44)
        expected.replace(QStringLiteral("armed 1"), QStringLiteral("armed 0"));
    EXPECT_EQ(expected, state());
    if (c.key >= 0)
        keys[size_t(c.key)].keyValue = c.value;
    const std::vector<KEY_INFO> after = Probe::keys(mng());
    ASSERT_EQ(keys.size(), after.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].keyValue, after[i].keyValue) << i;
        // LED values must not move for any key, including the one whose value changed.
        EXPECT_EQ(keys[i].ledValue, after[i].ledValue) << i;
    }
}

// Key 0 is note 18, key 44 note 44; no key has note 00 or 17.
static const BadInputCase kBadInputCases[] = {
    {"UnknownNote", QByteArray::fromHex("90177f"), -1, 0},
    {"NoteAbove7F", QByteArray::fromHex("90987f"), -1, 0},
    {"OtherChannel", QByteArray::fromHex("91187f"), -1, 0},
    {"NoteOff", QByteArray::fromHex("80187f"), -1, 0},
    {"PolyPressure", QByteArray::fromHex("a0187f"), -1, 0},
    {"ProgramChange", QByteArray::fromHex("c018"), -1, 0},
    {"ControlChangeOtherChannel", QByteArray::fromHex("b1107f"), -1, 0},
    {"StatusOnly", QByteArray::fromHex("90"), -1, 0},
    {"ReleaseZero", QByteArray::fromHex("901800"), 0, 0},
    {"ReleaseHalf", QByteArray::fromHex("901840"), 0, 0x40},
    {"VelocityAbove7FIsARelease", QByteArray::fromHex("901880"), 0, 0x80},
    {"TwoBytesReadAsARelease", QByteArray::fromHex("9018"), 0, 0},
    {"ModifierRelease", QByteArray::fromHex("904400"), 44, 0},
    {"ModifierReleaseAbove7F", QByteArray::fromHex("9044ff"), 44, 0xFF},
};

// Named after each case, as for KeyRoles.
INSTANTIATE_TEST_SUITE_P(Keys, BadInput, ::testing::ValuesIn(kBadInputCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The map's reports ----------------------------------------------------------------------------

TEST_F(SurfaceKeysFixture, PartStatus_MapReportsLightOnlyShownStripsOfTheShownStatus)
{
    int from = logMark();
    // Part 10 is strip 2 of bank 1, while bank 0 is shown.
    multi()->SetMuteStatus(10, true, true); // bank 1: not shown
    multi()->SetSoloStatus(4, true, true);  // solo while mute is shown
    // Neither report may light an LED: one is off the shown bank and the other is solo while mute
    // is shown.
    EXPECT_TRUE(keyLog(from).isEmpty());
    EXPECT_EQ(0, mng().Parts().at(10).mute);
    // Both reports are still stored in the part table.
    EXPECT_EQ(127, mng().Parts().at(4).solo);

    // With bank 1 shown, part 10 is strip 2 and so key 11.
    RemoteCtrlMngPageProbe::select(mng(), 1, 0);
    from = logMark();
    multi()->SetMuteStatus(10, false, true);
    // The unmute report lights strip 2's status LED, 9 + 2.
    EXPECT_EQ(QStringList{"LED 11 on"}, keyLog(from));

    // Outside the part table nothing is kept and nothing is sent.
    from = logMark();
    const QString before = state();
    // 16 is one past the last of the 16 parts and -1 is below the first; both are dropped.
    mng().SetMuteStatus(16, true);
    mng().SetSoloStatus(-1, true);
    EXPECT_TRUE(keyLog(from).isEmpty());
    EXPECT_EQ(before, state());
}

TEST_F(SurfaceKeysFixture, Leds_RestoreSkipsTheModeKeysAndSelectLightsOnlyOne)
{
    for (int key = 0; key < 61; ++key)
        Probe::setLedValue(mng(), key, uint8_t(key % 2 ? 127 : 0));
    int from = logMark();
    mng().AllLedRestore();
    QStringList expected;
    for (int key = 0; key < 61; ++key) {
        // Keys 39 to 43, the mode keys, are not rewritten by the restore.
        if (key < 39 || key > 43)
            expected << QStringLiteral("LED %1 %2").arg(key).arg(key % 2 ? QStringLiteral("on") : QStringLiteral("off"));
    }
    EXPECT_EQ(expected, keyLog(from));

    // Bank 1, selection 12: strip 12 - 8 = 4, so only select LED 4 is lit.
    RemoteCtrlMngPageProbe::select(mng(), 1, 12);
    from = logMark();
    mng().RenewalSelLed();
    // Only the lit LED is written.
    EXPECT_EQ(QStringList{"LED 4 on"}, keyLog(from));
    RemoteCtrlMngPageProbe::select(mng(), 0, 12);
    from = logMark();
    mng().RenewalSelLed();
    // Selection 12 is not on bank 0's strips 0 to 7, so all nine select LEDs are written dark.
    EXPECT_EQ(ledRange(0, 8, false), keyLog(from));
}

// ---- A surface whose definition failed ----------------------------------------------------------

TEST_F(SurfaceFixture, SurfaceKeys_FailedDefinitionSendsAndChangesNothing)
{
    // The fixture is built with a definition that fails to load.
    ASSERT_TRUE(buildWithFailedDefinition());
    // Counts messages written so far, so any later output would show.
    const int from = int(surface.written().size());
    for (int key = 0; key < 61; ++key)
        surface.press(key);
    // A note-on with a half velocity, outside the 61 presses above.
    surface.send(QByteArray::fromHex("901840"));
    multi()->SetMuteStatus(1, true, true);
    multi()->SetSoloStatus(2, true, true);
    manager()->SetMuteStatus(1, true);
    manager()->SetSoloStatus(2, true);
    // Nothing reached the surface from presses, sends, map reports or direct manager calls.
    EXPECT_EQ(from, int(surface.written().size()));
    // No part table was built, so status reports have nothing to store.
    EXPECT_TRUE(manager()->Parts().empty());
    // No mode key switched the remote off.
    EXPECT_EQ(1, manager()->RemoteOn());
    // No jump was performed either.
    EXPECT_TRUE(surface.log().filter(QStringLiteral("window")).isEmpty());
}
