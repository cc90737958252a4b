#include "RemoteCtrlMngPageProbe.h"
#include "SurfaceKeysFixture.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>

#include <initializer_list>

namespace {

using Probe = RemoteCtrlMngKeysProbe;
using Pages = RemoteCtrlMngPageProbe;

// Key 27 has no role of its own; the fixture has no jump for it.
constexpr int kJumpKey = 27;

QByteArray routeBytes(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int byte : bytes)
        out.append(char(byte));
    return out;
}

// The fixture's windows: MIXA (0-1) sends B0 01 01 and B0 02 02 on entry and B0 03 03 on leave;
// MIXB (0-0-0) B0 04 04 both ways; OTHER (0-0-1) nothing; tree 1 (display 5, format 1, the
// selected-channel flag clear) is EDIT itself.
const QString kLeaveMixA = QStringLiteral("channel message B0 03 03");
const QString kEnterMixA1 = QStringLiteral("channel message B0 01 01");
const QString kEnterMixA2 = QStringLiteral("channel message B0 02 02");
const QString kMixB = QStringLiteral("channel message B0 04 04");

QStringList g_debug;

void keepDebug(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtDebugMsg && text.startsWith(QLatin1String("SetCurrentDisp")))
        g_debug << text;
}

} // namespace

class KeyOnJump : public SurfaceKeysFixture {
protected:
    void SetUp() override
    {
        SurfaceKeysFixture::SetUp();
        g_debug.clear();
        m_previousHandler = qInstallMessageHandler(keepDebug);
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_previousHandler);
        SurfaceKeysFixture::TearDown();
    }

    void jumps(std::vector<KEY_ON_JUMP_INFO> list) { Probe::setJumps(mng(), std::move(list)); }
    void route(std::initializer_list<int> bytes, uint8_t rest = 0) { Pages::setRoute(mng(), Pages::route(bytes, rest)); }
    RouteBytes current() const { return Pages::currentRoute(mng()); }

    QtMessageHandler m_previousHandler = nullptr;
};

// ---- When a jump applies ------------------------------------------------------------------------

struct ConditionCase {
    const char* name;
    int mode;
    uint8_t led26;
    int modifier;
    uint8_t modifierValue;
    bool applies;
};

class JumpConditions : public KeyOnJump, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(JumpConditions, KeyOnAndDisplay_AppliesByModeAndHeldModifier)
{
    const ConditionCase& c = GetParam();
    Probe::setLedValue(mng(), 26, c.led26);
    Probe::setKeyValue(mng(), 44, c.modifierValue);
    Probe::setKeyValue(mng(), 53, c.modifierValue);
    jumps({{c.mode, kJumpKey, c.modifier, routeBytes({0, 0, 0, 0xFF})}});
    const int from = logMark();
    surface.press(kJumpKey);
    if (c.applies) {
        // Key 44 held asks for no previous display; the displays are the same here anyway.
        EXPECT_EQ(QStringList({kLeaveMixA, kMixB, "window 0 0 -1", "LED 26 on"}), keyLog(from));
        EXPECT_EQ(Pages::route({0, 0, 0xFF}), current());
    } else {
        EXPECT_TRUE(keyLog(from).isEmpty());
        EXPECT_EQ(Pages::route({0, 1, 0xFF}), current());
    }
}

static const ConditionCase kConditionCases[] = {
    {"AnyModeDark", -1, 0, -1, 0, true},
    {"AnyModeLit", -1, 127, -1, 0, true},
    {"SelectedModeDark", 1, 0, -1, 0, false},
    {"SelectedModeLit", 1, 127, -1, 0, true},
    {"PlainModeDark", 0, 0, -1, 0, true},
    {"PlainModeLit", 0, 127, -1, 0, false},
    {"UnknownModeNever", 2, 0, -1, 0, false},
    {"ModifierNotHeld", -1, 0, 44, 0, false},
    {"ModifierHalfHeld", -1, 0, 44, 0x40, false},
    {"ModifierHeld", -1, 0, 44, 127, true},
    {"OtherKeyAsModifier", -1, 0, 53, 127, true},
    {"ModifierOutsideTheKeys", -1, 0, 61, 127, false},
    {"NegativeModifier", -1, 0, -2, 127, false},
};

INSTANTIATE_TEST_SUITE_P(Jumps, JumpConditions, ::testing::ValuesIn(kConditionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyOnJump, KeyOnAndDisplay_JumpOfAnotherKeyOrOutsideTheKeysDoesNothing)
{
    jumps({{-1, 28, -1, routeBytes({0, 0, 0, 0xFF})}, {-1, 61, -1, routeBytes({0, 0, 0, 0xFF})}});
    const int from = logMark();
    surface.press(kJumpKey);
    mng().KeyOnAndDisplay(61);
    mng().KeyOnAndDisplay(-1);
    EXPECT_TRUE(keyLog(from).isEmpty());
    EXPECT_EQ(0, lcdLines(from));
    EXPECT_EQ(Pages::route({0, 1, 0xFF}), current());
}

// ---- Route lengths ------------------------------------------------------------------------------

struct LengthCase {
    const char* name;
    std::initializer_list<int> current;
    QByteArray jump;
    std::initializer_list<int> expected; // all 16 bytes as given, the rest 0
};

class JumpLengths : public KeyOnJump, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(JumpLengths, KeyOnAndDisplay_CopiesAsManyLevelsAsTheCurrentRouteHas)
{
    const LengthCase& c = GetParam();
    route(c.current);
    jumps({{-1, kJumpKey, -1, c.jump}});
    surface.press(kJumpKey);
    EXPECT_EQ(Pages::route(c.expected), current());
}

static const LengthCase kLengthCases[] = {
    // Two levels: a three-level jump gives its first two.
    {"LongerJumpKeepsTheDepth", {0, 1, 0xFF}, routeBytes({0, 0, 1, 0xFF}), {0, 0, 0xFF}},
    {"EqualDepth", {0, 0, 0, 0xFF}, routeBytes({0, 0, 1, 0xFF}), {0, 0, 1, 0xFF}},
    // Three levels: a two-level jump brings its end mark and replaces the route.
    {"ShorterByOneReplaces", {0, 0, 1, 0xFF}, routeBytes({0, 1, 0xFF}), {0, 1, 0xFF, 0xFF}},
    // Nothing past the jump's end mark is copied, however short the jump is.
    {"MuchShorterStopsAtItsEndMark", {0, 0, 1, 0xFF}, routeBytes({0, 0xFF, 7, 7}), {0, 0xFF, 1, 0xFF}},
    {"OnlyTheEndMark", {0, 1, 0xFF}, routeBytes({0xFF, 7}), {0xFF, 1, 0xFF}},
};

INSTANTIATE_TEST_SUITE_P(Jumps, JumpLengths, ::testing::ValuesIn(kLengthCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyOnJump, KeyOnAndDisplay_TwoJumpsRunInListOrderFromWhereTheFirstLeft)
{
    jumps({{-1, kJumpKey, -1, routeBytes({0, 0, 0, 0xFF})}, {-1, kJumpKey, -1, routeBytes({0, 1, 0xFF})}});
    const int from = logMark();
    surface.press(kJumpKey);
    // The first leaves the route at the branch 0-0, which names no window to leave.
    EXPECT_EQ(QStringList({kLeaveMixA, kMixB, "window 0 0 -1", "LED 26 on", kEnterMixA1, kEnterMixA2,
                           "window 0 1 -1", "LED 26 on"}),
              keyLog(from));
    EXPECT_EQ(Pages::route({0, 1, 0xFF}), current());
    EXPECT_EQ(Pages::route({0, 0, 0xFF}), Pages::formRoute(mng(), 0));
    EXPECT_EQ(QStringList({"SetCurrentDisp: 0 0\n", "SetCurrentDisp: 0 1\n"}), g_debug);
}

TEST_F(KeyOnJump, KeyOnAndDisplay_StoresTheRouteLeftInItsFormatsMemory)
{
    route({0, 0, 1, 0xFF}, 9);
    jumps({{-1, kJumpKey, -1, routeBytes({0, 1, 0xFF})}});
    surface.press(kJumpKey);
    EXPECT_EQ(Pages::route({0, 0, 1, 0xFF}, 9), Pages::formRoute(mng(), 0));
}

// ---- Routes that lead nowhere ---------------------------------------------------------------------

struct NowhereCase {
    const char* name;
    std::initializer_list<int> current;
    int treeOneFormat; // tree 1's window format index for the case
};

class JumpSkipped : public KeyOnJump, public ::testing::WithParamInterface<NowhereCase> {};

// An empty route ends the walk; a route whose tree or format the definition lacks has no memory to
// go back to, and the jump is left out. Nothing is sent or asked for.
TEST_P(JumpSkipped, KeyOnAndDisplay_NothingHappensFromARouteWithoutPlace)
{
    const NowhereCase& c = GetParam();
    Probe::setTreeFormat(mng(), 1, c.treeOneFormat);
    route(c.current);
    const RouteBytes before = current();
    const RouteBytes memory = Pages::formRoute(mng(), 0);
    jumps({{-1, kJumpKey, -1, routeBytes({0, 0, 0, 0xFF})}, {-1, kJumpKey, -1, routeBytes({0, 1, 0xFF})}});
    const int from = logMark();
    surface.press(kJumpKey);
    EXPECT_TRUE(keyLog(from).isEmpty());
    EXPECT_EQ(0, lcdLines(from));
    EXPECT_EQ(before, current());
    EXPECT_EQ(memory, Pages::formRoute(mng(), 0));
    EXPECT_TRUE(g_debug.isEmpty());
}

static const NowhereCase kNowhereCases[] = {
    {"EmptyRoute", {0xFF}, 1},
    {"NoEndMark", {0, 1, 2}, 1},
    {"NoSuchTree", {5, 0, 0xFF}, 1},
    {"NegativeTree", {0x80, 0, 0xFF}, 1},
    {"TreeFormatOutsideTheFormats", {1, 0xFF}, 3},
    {"NegativeTreeFormat", {1, 0xFF}, -1},
};

INSTANTIATE_TEST_SUITE_P(Jumps, JumpSkipped, ::testing::ValuesIn(kNowhereCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A jump to a tree the definition lacks counts as display 0 with the selected-channel LED dark.
TEST_F(KeyOnJump, KeyOnAndDisplay_JumpToNoTreeDarkensTheSelectedChannelLed)
{
    Probe::setLedValue(mng(), 26, 127);
    jumps({{-1, kJumpKey, -1, routeBytes({7, 0, 0xFF})}});
    const int from = logMark();
    surface.press(kJumpKey);
    EXPECT_EQ(QStringList({kLeaveMixA, "window 0 0 -1", "LED 26 off"}), keyLog(from));
    EXPECT_EQ(Pages::route({7, 0, 0xFF}), current());
}

// ---- The request ------------------------------------------------------------------------------------

TEST_F(KeyOnJump, KeyOnAndDisplay_AsksForTheNewDisplayWithThePreviousOne)
{
    jumps({{-1, kJumpKey, -1, routeBytes({1, 0xFF})}});
    const int from = logMark();
    surface.press(kJumpKey);
    // Tree 1 is display 5 with the selected-channel flag clear; one level asks for route -1.
    EXPECT_EQ(QStringList({kLeaveMixA, "window 5 -1 0", "LED 26 off"}), keyLog(from));
    EXPECT_GT(lcdLines(from), 0);
    EXPECT_EQ(QStringList{"SetCurrentDisp: 5 -1 (0)\n"}, g_debug);
}

TEST_F(KeyOnJump, KeyOnAndDisplay_ModifierHeldAsksForNoPreviousDisplay)
{
    Probe::setKeyValue(mng(), 44, 1);
    jumps({{-1, kJumpKey, -1, routeBytes({1, 0xFF})}});
    const int from = logMark();
    surface.press(kJumpKey);
    EXPECT_EQ(QStringList({kLeaveMixA, "window 5 -1 -1", "LED 26 off"}), keyLog(from));
    EXPECT_EQ(QStringList{"SetCurrentDisp: 5 -1\n"}, g_debug);
}

TEST_F(KeyOnJump, KeyOnAndDisplay_ClearsTheFaderPageAndDrawsTheJumpsWindow)
{
    Pages::setFaderDisplay(mng(), 1);
    jumps({{-1, kJumpKey, -1, routeBytes({0, 0, 0, 0xFF})}});
    route({0, 0, 1, 0xFF});
    const int from = logMark();
    surface.press(kJumpKey);
    EXPECT_EQ(0, Pages::faderDisplay(mng()));
    EXPECT_EQ(QStringList({kMixB, "window 0 0 -1", "LED 26 on"}), keyLog(from));
    // MIXB's value page: its constant text.
    EXPECT_TRUE(surface.row(0).contains("MIXB VALUE") || surface.row(1).contains("MIXB VALUE"));
}
