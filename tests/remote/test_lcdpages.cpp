#include "SurfacePagesFixture.h"

#include <QRegularExpression>

#include <cstring>
#include <ostream>

namespace {

QByteArray bytesOf(const uint8_t* message, int size)
{
    return size < 0 ? QByteArray() : QByteArray(reinterpret_cast<const char*>(message), size);
}

const uint8_t* text(const char* characters)
{
    return reinterpret_cast<const uint8_t*>(characters);
}

// F0 43 10 3E 0E 60: the surface's system exclusive and the LCD's write-characters command.
const QByteArray kHeader = QByteArray::fromHex("F043103E0E60");

int lcdMessages(const QList<QByteArray>& messages)
{
    int count = 0;
    for (const QByteArray& message : messages)
        count += message.startsWith(kHeader) ? 1 : 0;
    return count;
}

} // namespace

class LcdMessages : public SurfacePagesFixture {
protected:
    uint8_t out[CRemoteCtrlMng::kLcdMessageMax] = {};

    QByteArray fullRow(int cell, bool upper, bool clear, const char* characters, int length = -1)
    {
        const int size = mng().MakeLcdMsg(out, cell, upper, clear, text(characters),
                                          length < 0 ? int(std::strlen(characters)) : length);
        return bytesOf(out, size);
    }
    QByteArray cellRun(int cell, bool upper, const char* characters)
    {
        return bytesOf(out, mng().MakeLcdMsg(out, cell, upper, text(characters), int(std::strlen(characters))));
    }
    QByteArray value(int cell, const QString& characters, int width, bool upper = false)
    {
        return bytesOf(out, mng().MakeLcdMsg(out, cell, upper, characters, width));
    }
};

// ---- Message bytes -----------------------------------------------------------------------------

TEST_F(LcdMessages, FullRow_IsSixtyThreeBytesCarryingTheWholeShadowRow)
{
    EXPECT_EQ(kHeader + QByteArray::fromHex("00") + row({{0, "AB"}}) + QByteArray::fromHex("F7"),
              fullRow(0, true, true, "AB"));
    // Without clearing, the row keeps what it held; cell 2 writes at its offset 14.
    EXPECT_EQ(kHeader + QByteArray::fromHex("00") + row({{0, "AB"}, {14, "CD"}}) + QByteArray::fromHex("F7"),
              fullRow(2, true, false, "CD"));
    // A cell index equal to the cell count writes at the row's start; the lower row is its own.
    EXPECT_EQ(kHeader + QByteArray::fromHex("40") + row({{0, "XY"}}) + QByteArray::fromHex("F7"),
              fullRow(8, false, true, "XY"));
    EXPECT_EQ(63, fullRow(0, false, true, "Z").size());
}

TEST_F(LcdMessages, FullRow_TextStopsAtTheRowEnd)
{
    const QByteArray long60(60, 'L');
    const QByteArray message = fullRow(7, true, true, long60.constData());
    ASSERT_EQ(63, message.size());
    EXPECT_EQ(row({{49, "LLLLLL"}}), message.mid(7, 55));
    EXPECT_EQ(char(0xF7), message.back());
}

TEST_F(LcdMessages, CellRun_StartsOnTheBlankBeforeACellPastTheFirst)
{
    // "64" into cell 0 and cell 3 of the lower row (addresses 40 and 55).
    EXPECT_EQ(QByteArray::fromHex("F043103E0E6040" "3634" "F7"), cellRun(0, false, "64"));
    EXPECT_EQ(QByteArray::fromHex("F043103E0E6054" "20" "3634" "F7"), cellRun(3, false, "64"));
    EXPECT_EQ(QByteArray::fromHex("F043103E0E6014" "20" "3634" "F7"), cellRun(3, true, "64"));
    // The text went into the shadow at the cell's offset, without the leading blank.
    EXPECT_EQ(row({{0, "64"}, {21, "64"}}), fullRow(0, false, false, "6").mid(7, 55));
}

TEST_F(LcdMessages, CellRun_StopsAtTheRowEnd)
{
    // Cell 7 has six characters before the row ends.
    EXPECT_EQ(QByteArray::fromHex("F043103E0E6070" "20") + "ABCDEF" + QByteArray::fromHex("F7"),
              cellRun(7, false, "ABCDEFGHIJ"));
}

// Every failure answers -1 and leaves the shadow as it was.
TEST_F(LcdMessages, Builders_RefuseMissingArgumentsAndCellsOutsideTheTable)
{
    fullRow(0, true, true, "KEEP");
    EXPECT_EQ(-1, mng().MakeLcdMsg(nullptr, 0, true, true, text("X"), 1));
    EXPECT_EQ(-1, mng().MakeLcdMsg(out, 0, true, true, nullptr, 1));
    EXPECT_EQ(-1, mng().MakeLcdMsg(out, 0, true, true, text("X"), 0));
    EXPECT_EQ(-1, mng().MakeLcdMsg(out, 9, true, true, text("X"), 1));
    EXPECT_EQ(-1, mng().MakeLcdMsg(out, -1, true, true, text("X"), 1));
    EXPECT_EQ(-1, mng().MakeLcdMsg(nullptr, 0, true, text("X"), 1));
    EXPECT_EQ(-1, mng().MakeLcdMsg(out, 0, true, nullptr, 1));
    EXPECT_EQ(-1, mng().MakeLcdMsg(out, 0, true, text("X"), 0));
    EXPECT_EQ(-1, mng().MakeLcdMsg(out, 8, true, text("X"), 1));
    EXPECT_EQ(-1, mng().MakeLcdMsg(out, -1, true, text("X"), 1));
    EXPECT_EQ(-1, mng().MakeLcdMsg(nullptr, 0, true, QStringLiteral("X"), 1));
    EXPECT_EQ(-1, mng().MakeLcdMsg(out, 8, true, QStringLiteral("X"), 1));
    EXPECT_EQ(row({{0, "KEEP"}}), fullRow(8, true, false, "K").mid(7, 55));
    for (int cell = 0; cell < 8; ++cell) {
        EXPECT_EQ(0, mng().GetLcdOverField(cell, true));
        EXPECT_EQ(0, mng().GetLcdOverField(cell, false));
    }
}

TEST_F(LcdMessages, NoCells_EveryBuilderRefusesAndNothingIsSent)
{
    RemoteCtrlMngPageProbe::setCells(mng(), {});
    const int before = mark();
    EXPECT_EQ(-1, mng().MakeLcdMsg(out, 0, true, true, text("X"), 1));
    EXPECT_EQ(-1, mng().MakeLcdMsg(out, 0, true, text("X"), 1));
    EXPECT_EQ(-1, mng().MakeLcdMsg(out, 0, true, QStringLiteral("X"), 1));
    EXPECT_EQ(0, mng().GetLcdAddrOffset(0, true, 3));
    EXPECT_EQ(0, mng().MakeLcdString(kMix));
    EXPECT_EQ(0, mng().RefreshLcdValue());
    RemoteCtrlMngPageProbe::redraw(mng());
    mng().ChangeLcdPage(+1);
    EXPECT_EQ(0, lcdMessages(writtenFrom(before)));
}

TEST_F(LcdMessages, AddressOffset_MovesTextsLeftToEndAtTheRowEnd)
{
    EXPECT_EQ(14, mng().GetLcdAddrOffset(2, true, 0));
    EXPECT_EQ(14, mng().GetLcdAddrOffset(2, false, 13));
    EXPECT_EQ(42, mng().GetLcdAddrOffset(7, false, 13));
    EXPECT_EQ(0, mng().GetLcdAddrOffset(3, true, 60));
    EXPECT_EQ(0, mng().GetLcdAddrOffset(8, true, 1));
    EXPECT_EQ(0, mng().GetLcdAddrOffset(-1, true, 1));
    // Cells whose addresses run backwards count from the row's start.
    RemoteCtrlMngPageProbe::setCells(mng(), {{0x10, 0x50}, {0x08, 0x48}, {0x17, 0x57}});
    EXPECT_EQ(0, mng().GetLcdAddrOffset(1, true, 0));
    EXPECT_EQ(7, mng().GetLcdAddrOffset(2, false, 0));
}

// ---- Value texts and over-fields ---------------------------------------------------------------

struct ValueCase {
    const char* name;
    int cell;
    int length; // characters of "ABCDEFGHIJ..."
    int width;
    int sentCell;    // the cell the run is built for
    int runStart;    // where the run starts in the row
    int runLength;   // characters it covers
    int textAt;      // where the text stands in the row
    int overField;   // over-field count of the cell asked for
};

void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << c.name;
}

const ValueCase kValueCases[] = {
    {"FitsItsCell", 2, 6, 1, 2, 14, 6, 14, 0},
    {"ShortTextBlanksItsField", 2, 3, 2, 2, 14, 13, 14, 0},
    {"ThirteenCharactersSpillIntoTheNextCell", 2, 13, 1, 2, 14, 13, 14, 2},
    {"ThirteenAtTheLastCellMoveLeft", 7, 13, 1, 6, 42, 13, 42, 2},
    {"ThirteenAtTheSeventhCellStillFit", 6, 13, 1, 6, 42, 13, 42, 2},
    {"TwentySevenNearTheEndShiftByTheirCells", 5, 27, 1, 4, 28, 27, 28, 4},
    {"WideEnoughFieldNeedsNoOverField", 1, 13, 2, 1, 7, 13, 7, 0},
    {"OverFortyEightIsCutToTheField", 0, 50, 1, 0, 0, 6, 0, 0},
    {"LastCellFitting", 7, 6, 1, 7, 49, 6, 49, 0},
};

class LcdValueText : public LcdMessages, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(LcdValueText, MakeLcdMsg_PlacesTheTextAndRaisesTheOverField)
{
    const ValueCase& c = GetParam();
    const QByteArray letters = QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789").left(c.length);
    const QByteArray image = row({{c.textAt, letters}});
    const uint8_t address = uint8_t(0x40 + 7 * c.sentCell);
    QByteArray expected = kHeader;
    if (c.sentCell == 0)
        expected += char(address);
    else
        expected += QByteArray(1, char(address - 1)) + ' ';
    expected += image.mid(c.runStart, c.runLength) + QByteArray::fromHex("F7");
    EXPECT_EQ(expected, value(c.cell, QString::fromLatin1(letters), c.width));
    EXPECT_EQ(c.overField, mng().GetLcdOverField(c.cell, false));
    EXPECT_EQ(0, mng().GetLcdOverField(c.cell, true));
}

INSTANTIATE_TEST_SUITE_P(Cases, LcdValueText, ::testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LcdMessages, OverField_OnlyGrowsUntilCleared)
{
    value(2, QStringLiteral("ABCDEFGHIJKLM"), 1);
    ASSERT_EQ(2, mng().GetLcdOverField(2, false));
    // A short text keeps covering both cells, so the long one leaves nothing behind.
    EXPECT_EQ(kHeader + QByteArray::fromHex("4D20") + "AB" + QByteArray(11, ' ') + QByteArray::fromHex("F7"),
              value(2, QStringLiteral("AB"), 1));
    mng().SetLcdOverField(2, false, 1);
    EXPECT_EQ(2, mng().GetLcdOverField(2, false));
    RemoteCtrlMngPageProbe::clearOverFields(mng());
    EXPECT_EQ(0, mng().GetLcdOverField(2, false));
    EXPECT_EQ(kHeader + QByteArray::fromHex("4D20") + "AB    " + QByteArray::fromHex("F7"), value(2, QStringLiteral("AB"), 1));
}

TEST_F(LcdMessages, OverField_ATextTooLongForAnyRunSendsNothing)
{
    // Sixty characters moved to the row's start from cell 3 would need a run of no cell.
    EXPECT_EQ(QByteArray(), value(3, QString(60, QLatin1Char('x')), 1));
    // Cells outside the table have no count.
    mng().SetLcdOverField(8, false, 3);
    EXPECT_EQ(0, mng().GetLcdOverField(8, false));
}

// ---- Pages -------------------------------------------------------------------------------------

class LcdPages : public SurfacePagesFixture {
protected:
    // Draws `window` and answers what the surface shows afterwards.
    void draw(int window)
    {
        const int before = mark();
        ASSERT_EQ(1, mng().MakeLcdString(window));
        const QList<QByteArray> sent = writtenFrom(before);
        ASSERT_EQ(2, sent.size());
        // Upper row, then lower row, each whole.
        EXPECT_EQ(kHeader + QByteArray::fromHex("00"), sent[0].left(7));
        EXPECT_EQ(kHeader + QByteArray::fromHex("40"), sent[1].left(7));
    }
    QByteArray stars(int count) { return QByteArray(count, '*'); }
};

TEST_F(LcdPages, InitSet_SendsItsLinesThenDrawsThePageThenEntersIt)
{
    const QStringList log = surface.log();
    const qsizetype led = log.indexOf(QStringLiteral("LED 10 on"));
    const qsizetype exclusive = log.indexOf(QStringLiteral("system exclusive F0 7D 01 02 03 F7"));
    const qsizetype upper = log.indexOf(QRegularExpression(QStringLiteral("LCD upper 0 .*")));
    const qsizetype lower = log.indexOf(QRegularExpression(QStringLiteral("LCD lower 0 .*")));
    const qsizetype entered = log.indexOf(QStringLiteral("channel message B0 01 02"));
    EXPECT_LE(0, led);
    EXPECT_LT(led, exclusive);
    EXPECT_LT(exclusive, upper);
    EXPECT_LT(upper, lower);
    EXPECT_LT(lower, entered);
    EXPECT_EQ(127, mng().KeyTable()[10].ledValue);
    EXPECT_EQ(row({{0, "PAGE W00"}}), surface.row(0));
    EXPECT_EQ(row({}), surface.row(1));
}

struct MixerCase {
    const char* name;
    int bank;
    int mode;
    QList<QPair<int, QByteArray>> upper;
    QList<QPair<int, QByteArray>> lower;
};

void PrintTo(const MixerCase& c, std::ostream* os)
{
    *os << c.name;
}

// Bank fields only in their bank, -1 fields in every bank, fixed texts cut to their field,
// parameters not shown filled, and nothing past the row end or outside the cell table.
const MixerCase kMixerCases[] = {
    {"ValuesOfBank0", 0, 0, {{0, "ALL"}, {7, "BANK0"}, {49, "LONGTE"}},
     {{21, "FIXED-"}, {35, QByteArray(13, '*')}, {49, "WIDE-F"}}},
    {"ValuesOfBank1", 1, 0, {{0, "ALL"}, {7, "BANK1"}, {49, "LONGTE"}},
     {{21, "FIX1"}, {35, QByteArray(13, '*')}, {49, "WIDE-F"}}},
    {"NamesOfBank0", 0, 1, {{0, "NAMES"}}, {{28, "******"}}},
    {"NamesOfBank1", 1, 1, {{0, "NAMES"}}, {{28, "******"}}},
};

class LcdMixerPage : public LcdPages, public ::testing::WithParamInterface<MixerCase> {};

TEST_P(LcdMixerPage, MakeLcdString_ShowsTheFieldsOfTheBankAndMode)
{
    const MixerCase& c = GetParam();
    RemoteCtrlMngPageProbe::select(mng(), c.bank, c.bank * 8);
    RemoteCtrlMngPageProbe::setDisplayMode(mng(), c.mode);
    draw(kMix);
    EXPECT_EQ(row(c.upper), surface.row(0));
    EXPECT_EQ(row(c.lower), surface.row(1));
}

INSTANTIATE_TEST_SUITE_P(Cases, LcdMixerPage, ::testing::ValuesIn(kMixerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LcdPages, Fill_TextIsPaddedAndTheDefaultCharacterIsABlank)
{
    RemoteCtrlMngPageProbe::setFill(mng(), 1, ' ', "--");
    draw(kMix);
    EXPECT_EQ(row({{21, "FIXED-"}, {35, "--"}, {49, "WIDE-F"}}), surface.row(1));
    RemoteCtrlMngPageProbe::setFill(mng(), 1, ' ', "A-FILL-TEXT-LONGER-THAN-ANY-FIELD");
    draw(kMix);
    EXPECT_EQ(row({{21, "FIXED-"}, {35, "A-FILL-TEXT-L"}, {49, "WIDE-F"}}), surface.row(1));
    RemoteCtrlMngPageProbe::setFill(mng(), 0, ' ', {});
    draw(kMix);
    EXPECT_EQ(row({{21, "FIXED-"}, {49, "WIDE-F"}}), surface.row(1));
}

TEST_F(LcdPages, MultiEdit_NamesOverValuesAndTitleOverNames)
{
    draw(kEdit);
    EXPECT_EQ(row({{0, "NAME0"}, {14, stars(13)}}), surface.row(0));
    EXPECT_EQ(row({{0, stars(6)}, {14, stars(13)}}), surface.row(1));
    RemoteCtrlMngPageProbe::setDisplayMode(mng(), 1);
    draw(kEdit);
    EXPECT_EQ(row({{7, "TITLE"}}), surface.row(0));
    EXPECT_EQ(row({{0, "NAME0"}, {14, stars(13)}}), surface.row(1));
}

// Values of a multi-edit page stand under their names, at the upper row's offsets; part-mixer
// fields take the lower row's.
TEST_F(LcdPages, MultiEdit_ValuesTakeTheUpperRowOffsets)
{
    RemoteCtrlMngPageProbe::setCells(
        mng(), {{0x00, 0x40}, {0x07, 0x48}, {0x0E, 0x4F}, {0x15, 0x56}, {0x1C, 0x5D}, {0x23, 0x64}, {0x2A, 0x6B}, {0x31, 0x71}});
    draw(kEdit);
    EXPECT_EQ(row({{0, stars(6)}, {14, stars(13)}}), surface.row(1));
    draw(kMix);
    EXPECT_EQ(row({{22, "FIXED-"}, {36, stars(13)}, {49, "WIDE-F"}}), surface.row(1));
}

TEST_F(LcdPages, MakeLcdString_WindowOutsideTheListSendsNothing)
{
    const int before = mark();
    EXPECT_EQ(0, mng().MakeLcdString(-1));
    EXPECT_EQ(0, mng().MakeLcdString(int(mng().WindowList().size())));
    EXPECT_EQ(before, mark());
}

// The value row alone, with the values of a part-mixer page whatever the mode, then the page
// comes back after the display time.
TEST_F(LcdPages, RefreshLcdValue_RewritesTheValueRowOnly)
{
    RemoteCtrlMngPageProbe::setRoute(mng(), RemoteCtrlMngPageProbe::route({1, 0, 1, 0xFF}));
    RemoteCtrlMngPageProbe::setDisplayMode(mng(), 1);
    draw(kMix);
    const QByteArray upper = surface.row(0);
    int before = mark();
    EXPECT_EQ(1, mng().RefreshLcdValue());
    ASSERT_EQ(1, writtenFrom(before).size());
    EXPECT_EQ(kHeader + QByteArray::fromHex("40"), writtenFrom(before)[0].left(7));
    EXPECT_EQ(upper, surface.row(0));
    EXPECT_EQ(row({{21, "FIXED-"}, {35, stars(13)}, {49, "WIDE-F"}}), surface.row(1));
    EXPECT_EQ(1u, mng().PendingRefreshFlags() & 1u);
    EXPECT_EQ(10, mng().RefreshCountdown());

    RemoteCtrlMngPageProbe::setRoute(mng(), RemoteCtrlMngPageProbe::route({1, 0, 0, 0xFF}));
    before = mark();
    EXPECT_EQ(1, mng().RefreshLcdValue());
    ASSERT_EQ(1, writtenFrom(before).size());
    EXPECT_EQ(row({{0, stars(6)}, {14, stars(13)}}), surface.row(1));

    RemoteCtrlMngPageProbe::setRoute(mng(), RemoteCtrlMngPageProbe::route({0, 4, 0, 0xFF}));
    before = mark();
    EXPECT_EQ(0, mng().RefreshLcdValue());
    EXPECT_EQ(before, mark());
}

TEST_F(LcdPages, Redraw_ClearsOverFieldsAndTheFaderDisplay)
{
    uint8_t out[CRemoteCtrlMng::kLcdMessageMax];
    mng().MakeLcdMsg(out, 2, false, QStringLiteral("ABCDEFGHIJKLM"), 1);
    RemoteCtrlMngPageProbe::setFaderDisplay(mng(), 1);
    ASSERT_EQ(2, mng().GetLcdOverField(2, false));
    const int before = mark();
    RemoteCtrlMngPageProbe::redraw(mng());
    EXPECT_EQ(2, writtenFrom(before).size());
    EXPECT_EQ(0, mng().GetLcdOverField(2, false));
    EXPECT_EQ(0, RemoteCtrlMngPageProbe::faderDisplay(mng()));
    EXPECT_EQ(row({{0, "PAGE W00"}}), surface.row(0));

    // A route that names no window draws nothing and keeps the state.
    mng().MakeLcdMsg(out, 2, false, QStringLiteral("ABCDEFGHIJKLM"), 1);
    RemoteCtrlMngPageProbe::setFaderDisplay(mng(), 1);
    RemoteCtrlMngPageProbe::setRoute(mng(), RemoteCtrlMngPageProbe::route({0, 0, 0xFF}));
    const int after = mark();
    RemoteCtrlMngPageProbe::redraw(mng());
    EXPECT_EQ(after, mark());
    EXPECT_EQ(1, RemoteCtrlMngPageProbe::faderDisplay(mng()));
    EXPECT_EQ(2, mng().GetLcdOverField(2, false));
}

// ---- Values through the parameter bridge ------------------------------------------------------

// The page fixture's MIX and EDIT windows with fields on the shipped multi map: part 1's volume
// (100), part 3's output select ("Assign L&R", ten characters) and an address the map lacks.
class LcdValues : public LcdPages {
protected:
    void SetUp() override
    {
        DefinitionVariant v = DefinitionVariant::fixture(QStringLiteral("remote/ZK9pages.tpr"));
        const QByteArray mix = "MIX";
        v.set("DispModeValue", "VariableSize", "8", 0, mix);
        const QList<QByteArray> values = {
            "0,0,0,0,1,37000D,0,-1,-1,0", "1,1,0,0,1,37080D,0,-1,-1,0", "-1,2,0,1,1,37000D,0,0,0,0",
            "-1,3,0,2,1,37000D,0,1,0,0",  "-1,4,0,3,1,37000D,0,-1,1,0", "-1,5,0,4,1,37000D,0,5,7,0",
            "-1,6,0,5,2,37021E,0,-1,-1,0", "-1,7,0,7,1,7F7F7F,0,-1,-1,0"};
        for (int i = 0; i < int(values.size()); ++i)
            v.set("DispModeValue", QByteArray::number(i), values[i], 1, mix);
        v.set("DispModeName", "0", "-1,0,0,4,1,37021E,0,-1,-1,1", 1, mix);
        v.set("EDIT", "ParamSize", "4");
        const QList<QByteArray> params = {"0,0,0,1,37000D,0,-1,-1,1,NAME0", "1,0,2,2,37021E,0,-1,-1,0",
                                          "2,0,4,1,37021E,0,-1,-1,0", "3,0,6,1,7F7F7F,0,-1,-1,0"};
        for (int i = 0; i < int(params.size()); ++i)
            v.set("EDIT", QByteArray::number(i), params[i], 0);
        // Volume 100 is 0x64: mask 0 (04) finds a bit, mask 1 (01) none.
        v.set("BitMaskPattern", "Size", "2").set("BitMaskPattern", "0", "1,04").set("BitMaskPattern", "1", "1,01");
        v.set("DispStyleList", "Size", "2").set("DispStyleList", "0", "StyleOnOff").set("DispStyleList", "1", "StyleLast");
        v.addSection("StyleOnOff", {"ParamSize=1", "Size=2", "0=0,Off", "1=1,On"});
        v.addSection("StyleLast", {"ParamSize=1", "Size=2", "0=100,FIRST", "1=100,LAST"});
        ASSERT_TRUE(buildPages(v, QStringLiteral(VORN_DATA_DIR)));
        const uint8_t output[3] = {0x37, 0x02, 0x1E};
        uint8_t value = 3;
        bool linked = false;
        ASSERT_TRUE(multi()->SetData(0, output, &value, linked, LINK_OFF, MIDI_OFF, true, 0));
    }
};

TEST_F(LcdValues, MixerPage_ShowsValuesThroughMasksAndStyles)
{
    draw(kMix);
    // Bank 1's field stays off bank 0; a mask turns the value into 1 or 0 for its style, the last
    // matching style entry wins, indices outside their lists count as none, long text in the
    // value field, and an address the map lacks is filled.
    EXPECT_EQ(row({{0, "100"}, {7, "On"}, {14, "Off"}, {21, "LAST"}, {28, "100"}, {35, "Assign L&R"}, {49, stars(6)}}),
              surface.row(1));
    // With the fixed-text flag and no text the value is the short one.
    RemoteCtrlMngPageProbe::setDisplayMode(mng(), 1);
    draw(kMix);
    EXPECT_EQ(row({{0, "NAMES"}}), surface.row(0));
    EXPECT_EQ(row({{28, "Assign"}}), surface.row(1));
}

TEST_F(LcdValues, MultiEditPage_NamesAndValuesLongOnlyInWideFields)
{
    draw(kEdit);
    EXPECT_EQ(row({{0, "NAME0"}, {14, "Output Select"}, {28, "Output"}, {42, stars(6)}}), surface.row(0));
    EXPECT_EQ(row({{0, "100"}, {14, "Assign L&R"}, {28, "Assign"}, {42, stars(6)}}), surface.row(1));
    RemoteCtrlMngPageProbe::setDisplayMode(mng(), 1);
    draw(kEdit);
    EXPECT_EQ(row({{7, "TITLE"}}), surface.row(0));
    EXPECT_EQ(row({{0, "NAME0"}, {14, "Output Select"}, {28, "Output"}, {42, stars(6)}}), surface.row(1));
}

TEST_F(LcdValues, RefreshLcdValue_ShowsTheNewValue)
{
    RemoteCtrlMngPageProbe::setRoute(mng(), RemoteCtrlMngPageProbe::route({1, 0, 1, 0xFF}));
    draw(kMix);
    const uint8_t volume[3] = {0x37, 0x00, 0x0D};
    uint8_t value = 7;
    bool linked = false;
    ASSERT_TRUE(multi()->SetData(0, volume, &value, linked, LINK_OFF, MIDI_OFF, true, 0));
    ASSERT_EQ(1, mng().RefreshLcdValue());
    // The map shows numbers three characters wide.
    EXPECT_EQ(row({{0, "  7"}, {7, "On"}, {14, "On"}, {21, "  7"}, {28, "  7"}, {35, "Assign L&R"}, {49, stars(6)}}),
              surface.row(1));
}
