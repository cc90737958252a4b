/*
 * Tests how the remote-control manager walks its window trees: route lookups (window number,
 * category size, shift page), paging through pages and categories, the choice of top-level tree by
 * selected-channel mode, bank and strip, the route each format remembers, route restore and the
 * sending of a window's message lines. Each test sets the manager's route or key and LED state
 * through the page probe, makes one call, then compares the current route, the return value and
 * the surface's log or written bytes. Lookups, paging, tree choice and message lines are driven by
 * tables of named cases.
 */
#include "SurfacePagesFixture.h"

#include <QSignalSpy>

#include <ostream>
#include <string>

// The page fixture's trees: TreeA (display 0, format 0, selected-channel mode off, any strip)
// with categories of 3, 2 (shift 1), 5 (shift 3) and 6 pages; TreeB (17, format 1, master);
// TreeC (3, format 1, strip 2 of bank 0) with categories of 2 and 1 pages; TreeD (11, format 1,
// strip 2 of bank 1); TreeE (20, format 1, any strip); TwoLevel (30, format 2) with three pages;
// and W24 (40), a tree that is a window.
class WindowTree : public SurfacePagesFixture {
protected:
    using Probe = RemoteCtrlMngPageProbe;

    static RouteBytes r(std::initializer_list<int> bytes) { return Probe::route(bytes); }
    // The route's levels with the end mark: what the current route holds up to it.
    static std::vector<int> levels(const RouteBytes& route)
    {
        // Copies bytes up to and including the first end mark, e.g. {0,2,4,end,0,…} gives
        // {0,2,4,end}; a route with no end mark gives all 16 bytes, so tests can tell the two
        // apart.
        std::vector<int> out;
        for (uint8_t byte : route) {
            out.push_back(byte);
            if (byte == kRouteEnd)
                break;
        }
        return out;
    }
    // The bytes given, the rest of the 16 filled with 0.
    static RouteBytes toRoute(const std::vector<int>& bytes)
    {
        RouteBytes out{};
        // Callers give at most 16 bytes; the value-initialised array leaves the rest 0.
        for (size_t i = 0; i < bytes.size(); ++i)
            out[i] = uint8_t(bytes[i]);
        return out;
    }
    std::vector<int> current() const { return levels(Probe::currentRoute(mng())); }
    // Tests use 127 for a held key and 0 for a released one; key 49 is the shift key and key 44
    // the modifier.
    void press(int key, uint8_t value) { mng().SetKeyStatus(uint8_t(key), value); }
    // LED 26 at 127 turns the selected-channel mode on, at 0 off.
    void led(int key, uint8_t value) { mng().SetLedStatus(uint8_t(key), value); }
};

// ---- Lookups -----------------------------------------------------------------------------------

struct LookupCase {
    const char* name;
    std::vector<int> route; // up to 16 bytes; the rest are 0
    // Expected window number; -1 when the route names no window.
    int window;
    // Expected number of entries below the route's last level; -1 when the route does not end at a
    // tree or category.
    int categorySize;
    // Expected shift page of the named category; -1 when it has none or the route names no
    // category.
    int shift;
};

// Lets gtest print the case's name instead of its bytes in failure messages.
void PrintTo(const LookupCase& c, std::ostream* os)
{
    *os << c.name;
}

// TreeA's windows are expected to run on from 2 across its categories of 3, 2, 5 and 6 pages:
// {0,2,4} is 2+3+2+4 = 11 and {0,3,5} is 2+3+2+5+5 = 17. A level past a page is ignored, and a
// byte of 0x80 or more counts as a negative index, which answers -1.
const LookupCase kLookups[] = {
    {"FirstPage", {0, 0, 0, 0xFF}, 2, -1, -1},
    {"LastPageOfCategory2", {0, 2, 4, 0xFF}, 11, -1, -1},
    {"LastPageOfCategory3", {0, 3, 5, 0xFF}, 17, -1, -1},
    {"PastALeaf", {0, 0, 0, 0, 0xFF}, 2, -1, -1},
    {"Category2", {0, 2, 0xFF}, -1, 5, 3},
    {"Category0", {0, 0, 0xFF}, -1, 3, -1},
    {"TopLevel", {0, 0xFF}, -1, 4, -1},
    {"PageOutsideItsCategory", {0, 1, 2, 0xFF}, -1, -1, -1},
    {"CategoryOutsideTheTree", {0, 4, 0, 0xFF}, -1, -1, -1},
    {"TreeOutsideTheList", {7, 0, 0, 0xFF}, -1, -1, -1},
    {"NegativeIndex", {0, 0x80, 0, 0xFF}, -1, -1, -1},
    {"NegativeTree", {0xFE, 0xFF}, -1, -1, -1},
    {"Empty", {0xFF}, -1, -1, -1},
    {"NoEndMark", {0, 0, 0}, -1, -1, -1},
    {"TwoLevelPage", {5, 1, 0xFF}, 24, -1, -1},
    {"TwoLevelTop", {5, 0xFF}, -1, 3, -1},
    {"TreeThatIsAWindow", {6, 0xFF}, 26, 0, -1},
    {"TreeThatIsAWindowFollowed", {6, 0, 0, 0xFF}, 26, -1, -1},
};

class WindowTreeLookup : public WindowTree, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(WindowTreeLookup, Lookups_FollowTheRouteOrAnswerMinusOne)
{
    const LookupCase& c = GetParam();
    // Unused bytes become 0, so a case without an end mark has none anywhere in its 16 bytes.
    const RouteBytes route = toRoute(c.route);
    EXPECT_EQ(c.window, Probe::windowNumber(mng(), route));
    EXPECT_EQ(c.categorySize, mng().GetCategorySize(route));
    EXPECT_EQ(c.shift, mng().GetDispShiftNumber(route));
}

// The case name becomes the test name, so each must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, WindowTreeLookup, ::testing::ValuesIn(kLookups),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTree, CurrentTreeSize_CountsLevelsToTheEndMark)
{
    // Three levels before the end mark give 3; the end mark alone gives 0; no end mark gives -1.
    Probe::setRoute(mng(), r({0, 2, 4, 0xFF}));
    EXPECT_EQ(3, mng().GetCurrentTreeSize());
    Probe::setRoute(mng(), r({0xFF}));
    EXPECT_EQ(0, mng().GetCurrentTreeSize());
    Probe::setRoute(mng(), r({1, 2, 3}));
    EXPECT_EQ(-1, mng().GetCurrentTreeSize());
}

// ---- Paging ------------------------------------------------------------------------------------

struct PageCase {
    const char* name;
    // Route shown before the page key.
    std::vector<int> from;
    bool shiftHeld;
    // +1 pages right, -1 left.
    int direction;
    std::vector<int> to;
};

void PrintTo(const PageCase& c, std::ostream* os)
{
    *os << c.name;
}

// Shift jumps between shift pages: TreeA's category 1 has shift page 1 and category 2 shift page
// 3, while categories 0 and 3 have none. Right from {0,2,3} therefore goes to the start of
// category 3, and left from {0,1,0} goes to category 0's last page, {0,0,2}. A two-level tree
// ignores shift and wraps over its three pages.
const PageCase kPages[] = {
    {"RightWithinCategory", {0, 1, 0, 0xFF}, false, +1, {0, 1, 1, 0xFF}},
    {"RightWrapsIntoNextCategory", {0, 2, 4, 0xFF}, false, +1, {0, 3, 0, 0xFF}},
    {"RightWrapsFromLastCategory", {0, 3, 5, 0xFF}, false, +1, {0, 0, 0, 0xFF}},
    {"LeftWithinCategory", {0, 1, 1, 0xFF}, false, -1, {0, 1, 0, 0xFF}},
    {"LeftWrapsToLastPageOfLastCategory", {0, 0, 0, 0xFF}, false, -1, {0, 3, 5, 0xFF}},
    {"LeftWrapsToLastPageOfPreviousCategory", {0, 3, 0, 0xFF}, false, -1, {0, 2, 4, 0xFF}},
    {"ShiftRightJumpsToTheShiftPage", {0, 2, 1, 0xFF}, true, +1, {0, 2, 3, 0xFF}},
    {"ShiftRightFromTheShiftPageToNextCategoryStart", {0, 2, 3, 0xFF}, true, +1, {0, 3, 0, 0xFF}},
    {"ShiftRightLandsOnTheNextShiftPage", {0, 1, 1, 0xFF}, true, +1, {0, 2, 3, 0xFF}},
    {"ShiftLeftJumpsToTheShiftPage", {0, 2, 4, 0xFF}, true, -1, {0, 2, 3, 0xFF}},
    {"ShiftLeftToPreviousShiftPage", {0, 2, 3, 0xFF}, true, -1, {0, 1, 1, 0xFF}},
    {"ShiftLeftToLastPageWithoutShift", {0, 1, 0, 0xFF}, true, -1, {0, 0, 2, 0xFF}},
    {"ShiftIgnoredWithoutShiftNumber", {0, 3, 2, 0xFF}, true, -1, {0, 3, 1, 0xFF}},
    {"TwoLevelRightWithin", {5, 0, 0xFF}, false, +1, {5, 1, 0xFF}},
    {"TwoLevelRightWrapsToFirst", {5, 2, 0xFF}, false, +1, {5, 0, 0xFF}},
    {"TwoLevelLeftWrapsToLast", {5, 0, 0xFF}, false, -1, {5, 2, 0xFF}},
    {"TwoLevelWithShiftHeld", {5, 2, 0xFF}, true, +1, {5, 0, 0xFF}},
};

class WindowTreePaging : public WindowTree, public ::testing::WithParamInterface<PageCase> {};

TEST_P(WindowTreePaging, ChangeLcdPage_MovesTheRoute)
{
    const PageCase& c = GetParam();
    Probe::setRoute(mng(), toRoute(c.from));
    press(49, c.shiftHeld ? 127 : 0);
    // A page change that lands on a window returns that window's number, never negative.
    EXPECT_LE(0, mng().ChangeLcdPage(c.direction));
    EXPECT_EQ(c.to, current());
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowTreePaging, ::testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.name); });

// Leaving W00 sends its SendMsg2 line, entering W01 its SendMsg1 line, then the page is drawn and
// the editor is asked for the window.
TEST_F(WindowTree, ChangeLcdPage_LeavesEntersDrawsAndRequestsInThatOrder)
{
    // Fader display 1 and an LCD message over field 2 are set so the test can see the page change
    // reset both to 0.
    Probe::setFaderDisplay(mng(), 1);
    uint8_t out[CRemoteCtrlMng::kLcdMessageMax];
    mng().MakeLcdMsg(out, 2, false, QStringLiteral("ABCDEFGHIJKLM"), 1);
    const int from = logMark();
    // The return value is the window entered, W01.
    EXPECT_EQ(page(1), mng().ChangeLcdPage(+1));
    const QStringList log = surface.logFrom(from);
    ASSERT_EQ(5, log.size()) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(QStringLiteral("channel message B0 02 02"), log[0]);
    EXPECT_EQ(QStringLiteral("channel message B0 01 03"), log[1]);
    EXPECT_TRUE(log[2].startsWith(QStringLiteral("LCD upper 0 \"PAGE W01")));
    EXPECT_TRUE(log[3].startsWith(QStringLiteral("LCD lower 0 ")));
    EXPECT_EQ(QStringLiteral("window 0 0 -1"), log[4]);
    EXPECT_EQ(0, Probe::faderDisplay(mng()));
    EXPECT_EQ(0, mng().GetLcdOverField(2, false));
}

TEST_F(WindowTree, ChangeLcdPage_RequestCarriesTheTreeDisplayAndFirstIndex)
{
    // Paging left from {1,0,1} enters {1,0,0} in TreeB, so the request carries TreeB's display 17
    // and first index 0.
    Probe::setRoute(mng(), r({1, 0, 1, 0xFF}));
    const int from = logMark();
    mng().ChangeLcdPage(-1);
    EXPECT_EQ(QStringLiteral("window 17 0 -1"), surface.logFrom(from).last());
    Probe::setRoute(mng(), r({5, 2, 0xFF}));
    mng().ChangeLcdPage(+1);
    EXPECT_EQ(QStringLiteral("window 30 0 -1"), surface.log().last());
}

TEST_F(WindowTree, ChangeLcdPage_OneLevelRouteDoesNotPage)
{
    // A one-level route is a tree that is itself a window; there is nothing to page, so -1 comes
    // back, nothing is sent and the route stays.
    Probe::setRoute(mng(), r({6, 0xFF}));
    const int before = logMark();
    EXPECT_EQ(-1, mng().ChangeLcdPage(+1));
    EXPECT_EQ(-1, mng().ChangeLcdPage(-1));
    EXPECT_EQ(before, logMark());
    EXPECT_EQ((std::vector<int>{6, 0xFF}), current());
}

// The route is stored, but nothing is drawn and the editor is asked for nothing.
TEST_F(WindowTree, ChangeLcdPage_RouteNamingNoWindowDrawsAndEmitsNothing)
{
    Probe::setRoute(mng(), r({0, 2, 0xFF}));
    QSignalSpy requests(&mng(), &CRemoteCtrlMng::openGuiWindow);
    const int before = logMark();
    // {0,2} moves to category 3, but a category is not a window, so -1 is returned.
    EXPECT_EQ(-1, mng().ChangeLcdPage(+1));
    EXPECT_EQ((std::vector<int>{0, 3, 0xFF}), current());
    EXPECT_EQ(before, logMark());
    EXPECT_EQ(0, requests.count());
}

// ---- Top-level tree of the selected channel ----------------------------------------------------

struct ChoiceCase {
    const char* name;
    bool selectedMode;
    int bank;
    int channel;
    std::vector<int> to;
    // The expected last log line; null when the tree does not change and the same TreeA route is
    // requested again.
    const char* request;
};

void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

// With the mode on, strip 2 of bank 0 picks TreeC (index 2, display 3), bank 1 channel 10 TreeD
// (3, 11), channel 16 the master's TreeB (1, 17) and any other strip TreeE (4, 20). Format 1 has
// no saved route, so the three levels left become {tree,0,0}.
const ChoiceCase kChoices[] = {
    {"ModeOffAnyChannel", false, 1, 13, {0, 2, 3, 0xFF}, nullptr},
    {"StripOfBank0", true, 0, 2, {2, 0, 0, 0xFF}, "window 3 0 0"},
    {"StripOfBank1", true, 1, 10, {3, 0, 0, 0xFF}, "window 11 0 0"},
    {"MasterStrip", true, 1, 16, {1, 0, 0, 0xFF}, "window 17 0 0"},
    {"AnyOtherStrip", true, 0, 5, {4, 0, 0, 0xFF}, "window 20 0 0"},
};

class WindowTreeChoice : public WindowTree, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(WindowTreeChoice, ChangeLcdPage_PicksTheTreeOfStripBankAndMode)
{
    const ChoiceCase& c = GetParam();
    Probe::setRoute(mng(), r({0, 2, 3, 0xFF}));
    led(26, c.selectedMode ? 127 : 0);
    Probe::select(mng(), c.bank, c.channel);
    const int from = logMark();
    // No direction: only the tree is chosen again from the mode and the selected strip.
    mng().ChangeLcdPage();
    EXPECT_EQ(c.to, current());
    // The window left is left (B0 02 0A), the new one entered and, when the tree changed, requested
    // with the display shown before.
    const QStringList log = surface.logFrom(from);
    ASSERT_FALSE(log.isEmpty());
    // The first line leaves the window shown before, whatever tree comes next.
    EXPECT_EQ(QStringLiteral("channel message B0 02 0A"), log.first());
    if (c.request)
        EXPECT_EQ(QString::fromLatin1(c.request), log.last());
    else
        EXPECT_EQ(QStringLiteral("window 0 2 -1"), log.last());
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowTreeChoice, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTree, ChangeLcdPage_ModifierHeldAsksForNoPreviousDisplay)
{
    Probe::setRoute(mng(), r({0, 2, 3, 0xFF}));
    led(26, 127);
    Probe::select(mng(), 0, 2);
    // With key 44 held, the request's last number is -1 instead of the previous display 0.
    press(44, 127);
    mng().ChangeLcdPage();
    EXPECT_EQ(QStringLiteral("window 3 0 -1"), surface.log().last());
}

// Each format keeps the route last shown with it: the part-mixer page comes back as it was left.
TEST_F(WindowTree, ChangeLcdPage_FormatRouteMemoryRoundTrip)
{
    Probe::setRoute(mng(), r({0, 2, 3, 0xFF}));
    led(26, 127);
    Probe::select(mng(), 0, 2);
    mng().ChangeLcdPage();
    ASSERT_EQ((std::vector<int>{2, 0, 0, 0xFF}), current());
    mng().ChangeLcdPage(+1);
    ASSERT_EQ((std::vector<int>{2, 0, 1, 0xFF}), current());

    led(26, 0);
    mng().ChangeLcdPage();
    EXPECT_EQ((std::vector<int>{0, 2, 3, 0xFF}), current());
    // Leaving format 1 saved its route {2,0,1} for the next time the mode is turned on.
    EXPECT_EQ((std::vector<int>{2, 0, 1, 0xFF}), levels(Probe::formRoute(mng(), 1)));
    EXPECT_EQ(row({{0, "PAGE W08"}}), surface.row(0));

    led(26, 127);
    mng().ChangeLcdPage();
    EXPECT_EQ((std::vector<int>{2, 0, 1, 0xFF}), current());
    // A tree of the same format keeps the levels and changes the tree only.
    Probe::select(mng(), 1, 10);
    mng().ChangeLcdPage();
    EXPECT_EQ((std::vector<int>{3, 0, 1, 0xFF}), current());
}

// A route restored from a format is cut to the length of the route left; one never saved (all
// zero) thus gives the first page of each level.
TEST_F(WindowTree, ChangeLcdPage_RestoredRouteTakesTheLengthOfTheRouteLeft)
{
    Probe::setRoute(mng(), r({5, 1, 0xFF}));
    led(26, 0);
    QSignalSpy requests(&mng(), &CRemoteCtrlMng::openGuiWindow);
    // TwoLevel is format 2; turning the mode off picks TreeA of format 0, whose never-saved route
    // is all zero and is cut to the two levels left, giving {0,0,end}.
    mng().ChangeLcdPage();
    EXPECT_EQ((std::vector<int>{0, 0, 0xFF}), current());
    EXPECT_EQ((std::vector<int>{5, 1, 0xFF}), levels(Probe::formRoute(mng(), 2)));
    // Two levels of TreeA name a category, not a window.
    EXPECT_EQ(0, requests.count());
}

// A route left without its end mark: the restored route gets one at its last byte and nothing
// is entered.
TEST_F(WindowTree, ChangeLcdPage_RouteWithoutEndMarkRestoresAnEndedRoute)
{
    Probe::setRoute(mng(), Probe::route({0, 2, 3}, 3));
    led(26, 127);
    Probe::select(mng(), 0, 2);
    QSignalSpy requests(&mng(), &CRemoteCtrlMng::openGuiWindow);
    mng().ChangeLcdPage();
    const RouteBytes route = Probe::currentRoute(mng());
    EXPECT_EQ(2, route[0]);
    // The end mark lands at byte 15, so fifteen levels come before it.
    EXPECT_EQ(15, mng().GetCurrentTreeSize());
    EXPECT_EQ(0, requests.count());
    // The row still shows the page from before, so nothing was drawn.
    EXPECT_EQ(row({{0, "PAGE W00"}}), surface.row(0)) << "nothing drawn";
}

TEST_F(WindowTree, ChangeLcdPage_CurrentRouteNamingNoTreeChangesNothing)
{
    // Tree 9 is outside the list, so no tree is chosen and nothing is sent.
    Probe::setRoute(mng(), r({9, 0, 0xFF}));
    led(26, 127);
    Probe::select(mng(), 0, 2);
    const int before = logMark();
    mng().ChangeLcdPage();
    EXPECT_EQ((std::vector<int>{9, 0, 0xFF}), current());
    EXPECT_EQ(before, logMark());
}

// ---- Route restore and message lines -----------------------------------------------------------

TEST_F(WindowTree, TreeRouteRestore_CopiesToTheEndMarkOrGivesTheEmptyRoute)
{
    Probe::setRoute(mng(), r({3, 3, 3, 3, 3, 3}));
    Probe::setInitialRoute(mng(), r({0, 2, 1, 0xFF}));
    mng().TreeRouteRestore();
    EXPECT_EQ((std::vector<int>{0, 2, 1, 0xFF}), current());
    // An initial route without an end mark restores only the end mark, which names no window.
    Probe::setInitialRoute(mng(), Probe::route({1}, 1));
    mng().TreeRouteRestore();
    EXPECT_EQ((std::vector<int>{0xFF}), current());
    EXPECT_EQ(-1, Probe::windowNumber(mng(), Probe::currentRoute(mng())));
}

TEST_F(WindowTree, WindowLines_SentInOrderOnlyForWindowsOfTheList)
{
    int from = logMark();
    // Both calls return 1 when a line was sent; -1 and an index one past the list send nothing and
    // return 0, and the log holds the two lines in call order.
    EXPECT_EQ(1, Probe::sendMsgBeforeChange(mng(), kMix));
    EXPECT_EQ(1, mng().SendMsgAfterChange(kEdit));
    EXPECT_EQ(0, mng().SendMsgAfterChange(-1));
    EXPECT_EQ(0, Probe::sendMsgBeforeChange(mng(), int(mng().WindowList().size())));
    EXPECT_EQ((QStringList{QStringLiteral("channel message B0 01 00"), QStringLiteral("channel message B0 03 01")}),
              surface.logFrom(from));
}

struct LineCase {
    const char* name;
    const char* line;
    // A line is a byte count, a comma, then hexadecimal pairs; only the count's bytes are sent,
    // and a count of 2, a count beyond the pairs given or a missing comma sends nothing.
    const char* sent; // hexadecimal, empty when nothing is sent
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

const LineCase kLines[] = {
    {"NoteOnRecordsTheLed", "3,900C7F", "900C7F"},
    {"OtherStatusSentWithoutRecord", "3,910C7F", "910C7F"},
    {"LongMessageAsWritten", "6,F07D010203F7", "F07D010203F7"},
    {"LongMessageTakesCountBytes", "5,F07D0102F7AA", "F07D0102F7"},
    {"CountTwoSendsNothing", "2,900C7F", ""},
    {"NoCommaSendsNothing", "3", ""},
    {"EmptyLineSendsNothing", "", ""},
    {"CountOverItsPairsSendsNothing", "7,F07D010203F7", ""},
    {"ThreeWithTooFewPairsSendsNothing", "3,900C", ""},
};

class MessageLine : public WindowTree, public ::testing::WithParamInterface<LineCase> {};

TEST_P(MessageLine, SendMsg_SendsWhatTheLineHolds)
{
    const LineCase& c = GetParam();
    // LED 12 is cleared first, so the last check sees only what the line itself recorded.
    mng().SetLedStatus(0x0C, 0);
    // mark() counts the messages written, so one sent line adds exactly 1.
    const int before = mark();
    mng().SendMsg(QString::fromLatin1(c.line));
    const QByteArray expected = QByteArray::fromHex(c.sent);
    if (expected.isEmpty()) {
        EXPECT_EQ(before, mark());
    } else {
        ASSERT_EQ(before + 1, mark());
        EXPECT_EQ(expected, surface.written().last());
    }
    // Only a note-on with status 0x90 records its value, 0x7F, as the LED of key 0x0C; status 0x91
    // is sent without a record.
    EXPECT_EQ(std::string(c.name) == "NoteOnRecordsTheLed" ? 0x7F : 0, mng().KeyTable()[12].ledValue);
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageLine, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });
