#include "Artwork.h"
#include "ArtworkStyle.h"

#include <gtest/gtest.h>

#include <ostream>

// The window backgrounds must put their plates, slots and grooves exactly under the controls of
// their forms; these tests place the forms' widgets (by their geometry in the forms) over the
// images and look at the pixels around them.

using NS_Artwork::renderArtwork;
namespace Style = NS_Artwork::Style;

namespace {

QRgb colourAt(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xffffff; }
QRgb rgbOf(const QColor& c) { return c.rgb() & 0xffffff; }

::testing::AssertionResult hasColour(const QImage& image, int x, int y, const QColor& expected, const char* what)
{
    if (colourAt(image, x, y) == rgbOf(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << " at " << x << "," << y << " is 0x" << std::hex
                                         << colourAt(image, x, y) << ", not 0x" << rgbOf(expected);
}

// ---- Detail pages ------------------------------------------------------------------------------

// A page as its form builds it: one letter per cell, as the cell tables give them. 'v' a value text
// over a dial, 's' a switch, 'B'/'V' the bank and voice names, 'p' a short pop-up, 't' an effect
// type pop-up, 'a' the arpeggio type, 'n' the name editor, '.' an empty cell.
struct FormPage
{
    const char* image;
    const char* cells;
};

void PrintTo(const FormPage& page, std::ostream* os) { *os << page.image; }

const FormPage kFormPages[] = {
    {"pirel_PartDetailGeneral.png", "BV.vvvsv"},
    {"pirel_PartDetailNoteVelo.png", "vvvvvv"},
    {"pirel_PartDetailPitch.png", "vvvvsvv"},
    {"pirel_PartDetailAEG.png", "vvvv"},
    {"pirel_PartDetailFEG.png", "vvv.vvvv"},
    {"pirel_PartDetailPartEQ.png", "vvvvvvv"},
    {"pirel_PartDetailRcvSw.png", "ssssssssssssssss"},
    {"pirel_CommonDetailArpeggiator.png", "pa.svvsvvvvvvv.v..vv"},
    {"pirel_CommonDetailReverb.png", "t.v.v...v.v.v.v.v.v.v.v.v.v.v.v.v.v.v.v."},
    {"pirel_CommonDetailChorus.png", "t.v.v.v.v.v.v.v.v.v.v.v.v.v.v.v.v.v.v.v."},
    {"pirel_CommonDetailMEQ.png", "vvvvvvv.vvv.vvv.vvvv"},
    {"pirel_CommonDetailInsertionSw.png", "ssssssssssssssss.ss"},
    {"pirel_CommonDetailControlNumber.png", "vvvvv"},
    {"pirel_CommonDetailName.png", "n.v"},
};

QVector<QRect> displaysOf(char kind)
{
    switch (kind) {
    case 'v': return {QRect(14, 27, 56, 11)};
    case 'B': return {QRect(14, 44, 54, 11)};
    case 'V': return {QRect(6, 44, 86, 11)};
    case 'p': return {QRect(14, 45, 56, 10)};
    case 't': return {QRect(6, 45, 86, 10)};
    case 'a':
    case 'n': return {QRect(6, 45, 89, 11)};
    default: return {};
    }
}

class DetailPageBackground : public ::testing::TestWithParam<FormPage>
{
};

TEST_P(DetailPageBackground, ControlsSitOnPlatesAndDisplaysInSlots)
{
    const QImage page = renderArtwork(QString::fromLatin1(GetParam().image));
    const QString cells = QString::fromLatin1(GetParam().cells);
    for (int cell = 0; cell < cells.size(); ++cell) {
        const char kind = cells.at(cell).toLatin1();
        if (kind == '.')
            continue;
        SCOPED_TRACE("cell " + std::to_string(cell));
        const int x0 = 76 * (cell % 8), y0 = 68 * (cell / 8);
        // The caption under every control, and the ground the dial's cut-off corners show.
        EXPECT_TRUE(hasColour(page, x0 + 42, y0 + 76, Style::kPlate, "caption"));
        if (kind == 'v') {
            EXPECT_TRUE(hasColour(page, x0 + 29, y0 + 63, Style::kPlate, "dial corner"));
            EXPECT_TRUE(hasColour(page, x0 + 54, y0 + 63, Style::kPlate, "dial corner"));
        }
        if (kind == 's') {
            EXPECT_TRUE(hasColour(page, x0 + 24, y0 + 50, Style::kPlate, "left of switch"));
            EXPECT_TRUE(hasColour(page, x0 + 58, y0 + 50, Style::kPlate, "right of switch"));
        }
        for (const QRect& r : displaysOf(kind)) {
            const QRect d = r.translated(x0, y0);
            EXPECT_TRUE(hasColour(page, d.left(), d.top(), Style::kGround, "display"));
            EXPECT_TRUE(hasColour(page, d.left(), d.top() - 1, Style::kSlotShadow, "slot's upper edge"));
            EXPECT_TRUE(hasColour(page, d.right() + 1, d.bottom(), Style::kSlotLight, "slot's right edge"));
            // The whole slot lies on the plate.
            EXPECT_TRUE(hasColour(page, d.left() - 2, d.center().y(), Style::kPlate, "plate left of display"));
            EXPECT_TRUE(hasColour(page, d.right() + 2, d.center().y(), Style::kPlate, "plate right of display"));
        }
    }
}

// An empty cell that no control stands on either side of in its line is bare panel: plates cover
// only control groups.
TEST_P(DetailPageBackground, CellsOutsideTheControlGroupsShowThePanel)
{
    const QImage page = renderArtwork(QString::fromLatin1(GetParam().image));
    const QString cells = QString::fromLatin1(GetParam().cells);
    const int lines = (page.height() - 86) / 68 + 1; // lines whose plates fit the page
    auto occupied = [&](int cell) { return cell < cells.size() && cells.at(cell) != QLatin1Char('.'); };
    for (int cell = 0; cell < 8 * lines; ++cell) {
        if (occupied(cell))
            continue;
        const int column = cell % 8, lineStart = cell - column;
        bool before = false, after = false;
        for (int c = lineStart; c < cell; ++c)
            before = before || occupied(c);
        for (int c = cell + 1; c < lineStart + 8; ++c)
            after = after || occupied(c);
        if (before && after)
            continue;
        SCOPED_TRACE("cell " + std::to_string(cell));
        const int x0 = 76 * column, y0 = 68 * (cell / 8);
        EXPECT_TRUE(hasColour(page, x0 + 42, y0 + 51, Style::kPanel, "empty cell"));
        EXPECT_TRUE(hasColour(page, x0 + 42, y0 + 76, Style::kPanel, "empty cell's caption"));
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, DetailPageBackground, ::testing::ValuesIn(kFormPages),
                         [](const ::testing::TestParamInfo<FormPage>& p) {
                             std::string s = p.param.image;
                             return s.substr(6, s.size() - 10); // without "pirel_" and ".png"
                         });

// The part-detail form shows 156 rows of a 155-row page, so the page's first row also shows below
// its last: both rows are bare panel, and the repeat cannot be seen.
TEST(DetailPageBackground_PartPages, FirstAndLastRowsAreBarePanel)
{
    for (const char* name : {"pirel_PartDetailGeneral.png", "pirel_PartDetailNoteVelo.png", "pirel_PartDetailPitch.png",
                             "pirel_PartDetailAEG.png", "pirel_PartDetailFEG.png", "pirel_PartDetailPartEQ.png",
                             "pirel_PartDetailRcvSw.png"}) {
        SCOPED_TRACE(name);
        const QImage page = renderArtwork(QString::fromLatin1(name));
        for (int x = 0; x < page.width(); ++x) {
            ASSERT_TRUE(hasColour(page, x, 0, Style::kPanel, "first row"));
            ASSERT_TRUE(hasColour(page, x, page.height() - 1, Style::kPanel, "last row"));
        }
    }
}

// The master-effect page, which no window shows, is drawn as the reverb page is.
TEST(DetailPageBackground_MasterEffect, LooksLikeTheReverbPage)
{
    EXPECT_TRUE(renderArtwork(QStringLiteral("pirel_CommonDetailMasterEffect.png")) ==
                renderArtwork(QStringLiteral("pirel_CommonDetailReverb.png")));
}

// ---- Tab headers -------------------------------------------------------------------------------

TEST(TabHeaderBackground, TabButtonsSitInTheBayAndOnlyThePartHeaderHasANumberSlot)
{
    struct Case
    {
        const char* name;
        bool numberSlot;
    };
    for (const Case& c : {Case{"pirel_PartDetailTab.png", true}, Case{"pirel_CommonDetailTab.png", false}}) {
        SCOPED_TRACE(c.name);
        const QImage header = renderArtwork(QString::fromLatin1(c.name));
        // Between and around the tab buttons (56 x 17 at y 3, every 59 pixels from x 197) the bay's
        // ground shows; its edge lies just outside the buttons.
        for (int t = 0; t < 6; ++t)
            EXPECT_TRUE(hasColour(header, 197 + 59 * t + 57, 10, Style::kBay, "between tabs"));
        EXPECT_TRUE(hasColour(header, 196, 10, Style::kEtchDark, "bay's left edge"));
        EXPECT_TRUE(hasColour(header, 607, 10, Style::kEtchLight, "bay's right edge"));
        EXPECT_TRUE(hasColour(header, 300, 20, Style::kEtchLight, "bay's lower edge"));
        // The part number's label (20 x 16 at (174, 11)).
        EXPECT_EQ(colourAt(header, 183, 18) == rgbOf(Style::kGround), c.numberSlot);
        EXPECT_EQ(colourAt(header, 174, 10) == rgbOf(Style::kSlotShadow), c.numberSlot);
    }
}

// ---- Part mixer --------------------------------------------------------------------------------

TEST(ChannelStripBackground, GroupsLieUnderTheStripsControls)
{
    const QImage strip = renderArtwork(QStringLiteral("pirel_ChannelStrip.png"));
    // Dials (26 x 26): high, mid and low EQ, reverb and chorus sends; their corners show the plate.
    for (int y : {89, 120, 151, 206, 237}) {
        SCOPED_TRACE("dial at y " + std::to_string(y));
        EXPECT_TRUE(hasColour(strip, 8, y + 25, Style::kPlate, "dial corner"));
        EXPECT_TRUE(hasColour(strip, 33, y + 25, Style::kPlate, "dial corner"));
    }
    // Switches (31 x 10 at x 6): insertion, mute, solo.
    for (int y : {192, 280, 293}) {
        SCOPED_TRACE("switch at y " + std::to_string(y));
        EXPECT_TRUE(hasColour(strip, 5, y + 5, Style::kPlate, "left of switch"));
        EXPECT_TRUE(hasColour(strip, 37, y + 5, Style::kPlate, "right of switch"));
    }
    // The fader (20 x 132 at (13, 350)) with its 16-pixel thumb at the left: the groove is centred
    // under the thumb and reaches the thumb's centre line at both ends of its travel.
    for (int y : {350 + 16, 350 + 99 + 16}) {
        EXPECT_TRUE(hasColour(strip, 20, y, Style::kGround, "groove"));
        EXPECT_TRUE(hasColour(strip, 21, y, Style::kGround, "groove"));
        EXPECT_TRUE(hasColour(strip, 19, y, Style::kSlotShadow, "groove's left edge"));
        EXPECT_TRUE(hasColour(strip, 22, y, Style::kSlotLight, "groove's right edge"));
    }
    EXPECT_TRUE(hasColour(strip, 24, 410, Style::kPlate, "fader's plate"));
    // The pan dial (36 x 36 at (3, 306)) and the detail button (at (6, 486)) stand on bare panel.
    EXPECT_TRUE(hasColour(strip, 21, 305 + 18, Style::kPanel, "pan dial"));
    EXPECT_TRUE(hasColour(strip, 5, 490, Style::kPanel, "left of detail button"));
}

TEST(MasterStripBackground, GroupsLieUnderTheMasterControls)
{
    const QImage strip = renderArtwork(QStringLiteral("pirel_MasterStrip.png"));
    for (int y : {16, 47, 78, 109}) {
        SCOPED_TRACE("dial at y " + std::to_string(y));
        EXPECT_TRUE(hasColour(strip, 31, y + 25, Style::kPlate, "dial corner"));
        EXPECT_TRUE(hasColour(strip, 56, y + 25, Style::kPlate, "dial corner"));
    }
    // The reverb and chorus type pop-ups (71 x 11 at x 9) sit in slots on a plate.
    for (int y : {149, 173}) {
        SCOPED_TRACE("pop-up at y " + std::to_string(y));
        EXPECT_TRUE(hasColour(strip, 9, y, Style::kGround, "pop-up"));
        EXPECT_TRUE(hasColour(strip, 9, y - 1, Style::kSlotShadow, "slot's upper edge"));
        EXPECT_TRUE(hasColour(strip, 80, y + 10, Style::kSlotLight, "slot's right edge"));
        EXPECT_TRUE(hasColour(strip, 6, y + 5, Style::kPlate, "plate"));
    }
    // The hidden master-effect switch and type get no group: bare panel there.
    EXPECT_TRUE(hasColour(strip, 44, 213, Style::kPanel, "hidden effect type"));
    EXPECT_TRUE(hasColour(strip, 44, 250, Style::kPanel, "hidden effect switch"));
    // The master fader (at (37, 276)) with its groove under the thumb's centre.
    for (int y : {276 + 16, 276 + 99 + 16}) {
        EXPECT_TRUE(hasColour(strip, 44, y, Style::kGround, "groove"));
        EXPECT_TRUE(hasColour(strip, 45, y, Style::kGround, "groove"));
    }
    EXPECT_TRUE(hasColour(strip, 66, 400, Style::kPlate, "fader's plate"));
}

// The voice name of part n (72 x 11 at x = 46 n - 38; y 44 for odd parts, 60 for even ones) runs
// on past its strip: across the gap to the next strip, and for part 16 out over the window. The
// window's background carries its slot there, one pixel beyond the name as in the headers.
TEST(MixerViewBackground, VoiceNameSlotsCrossTheGapsBetweenStrips)
{
    const QImage view = renderArtwork(QStringLiteral("pirel_MainMixerView.png"));
    for (int n = 1; n <= 16; ++n) {
        SCOPED_TRACE("part " + std::to_string(n));
        const int gap = 46 * n + 4; // the middle of the three columns after strip n
        const int own = n % 2 == 1 ? 49 : 65, other = n % 2 == 1 ? 65 : 49;
        EXPECT_TRUE(hasColour(view, gap, own, Style::kGround, "own name's slot"));
        EXPECT_TRUE(hasColour(view, gap, own - 6, Style::kGround, "slot's top row"));
        EXPECT_TRUE(hasColour(view, gap, own - 7, Style::kSlotShadow, "slot's upper edge"));
        EXPECT_TRUE(hasColour(view, gap, own + 7, Style::kSlotLight, "slot's lower edge"));
        EXPECT_FALSE(hasColour(view, gap, other, Style::kGround, "the other line"));
    }
    const int nameEnd = 46 * 16 - 38 + 71;
    EXPECT_TRUE(hasColour(view, nameEnd, 65, Style::kGround, "part 16's name"));
    EXPECT_TRUE(hasColour(view, nameEnd + 1, 65, Style::kGround, "one pixel beyond it"));
    EXPECT_TRUE(hasColour(view, nameEnd + 2, 65, Style::kSlotLight, "slot's right end"));
    EXPECT_TRUE(hasColour(view, nameEnd + 3, 65, Style::kPanel, "window ground"));
}

TEST(MixerViewBackground, BaysFrameTheStripsAndTheMasterStrip)
{
    const QImage view = renderArtwork(QStringLiteral("pirel_MainMixerView.png"));
    // Strips 1 to 16 stand from (6, 4) to (738, 504), the master strip from (744, 78) to (834, 505):
    // the bays' ground shows right around them, their edges just outside that.
    EXPECT_TRUE(hasColour(view, 5, 300, Style::kBay, "left of strip 1"));
    EXPECT_TRUE(hasColour(view, 3, 300, Style::kEtchDark, "strips' bay, left edge"));
    EXPECT_TRUE(hasColour(view, 740, 300, Style::kBay, "right of strip 16"));
    EXPECT_TRUE(hasColour(view, 743, 300, Style::kBay, "left of the master strip"));
    EXPECT_TRUE(hasColour(view, 400, 506, Style::kBay, "below the strips"));
    EXPECT_TRUE(hasColour(view, 790, 77, Style::kBay, "above the master strip"));
    EXPECT_TRUE(hasColour(view, 790, 40, Style::kPanel, "window ground above the master bay"));
}

// ---- Marks -------------------------------------------------------------------------------------

// The plug-in's images are the same mark, unlit and lit: the ring is dark in one and cyan in the
// other, and nothing else moves.
TEST(PlugInImages, OffAndOnShowTheMarkUnlitAndLit)
{
    const QImage off = renderArtwork(QStringLiteral("image_off.png"));
    const QImage on = renderArtwork(QStringLiteral("image_on.png"));
    ASSERT_EQ(off.size(), on.size());
    const QPoint ringLeft(9, 32); // on the ring, level with the centre
    EXPECT_EQ(colourAt(on, ringLeft.x(), ringLeft.y()), rgbOf(Style::kText));
    EXPECT_LT(qGreen(off.pixel(ringLeft)), 100);
    EXPECT_EQ(colourAt(on, 2, 32), colourAt(off, 2, 32)); // the panel's rim
    EXPECT_EQ(colourAt(on, 0, 0), rgbOf(Style::kGround));
}

} // namespace
