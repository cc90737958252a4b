#include "Artwork.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>

#include <algorithm>
#include <cctype>
#include <cmath>

#include <ostream>

// Parameters print as their image names, so that CTest's case names stay readable.
namespace NS_Artwork {
void PrintTo(const ArtworkInfo& info, std::ostream* os) { *os << info.name.toStdString(); }
} // namespace NS_Artwork
void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }

using NS_Artwork::ArtworkInfo;
using NS_Artwork::artworkTable;
using NS_Artwork::contactSheet;
using NS_Artwork::findArtwork;
using NS_Artwork::renderArtwork;

namespace {

QImage cellOf(const QImage& strip, const ArtworkInfo& info, int row)
{
    const QSize cell = info.cellSize();
    return strip.copy(0, row * cell.height(), cell.width(), cell.height());
}

std::string testName(const QString& imageName)
{
    std::string s = imageName.toStdString();
    for (char& c : s) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return s;
}

int brightest(QRgb p) { return std::max({qRed(p), qGreen(p), qBlue(p)}); }
int darkest(QRgb p) { return std::min({qRed(p), qGreen(p), qBlue(p)}); }
int lightness(QRgb p) { return qRed(p) + qGreen(p) + qBlue(p); }

} // namespace

// ---- The table ---------------------------------------------------------------------------------

TEST(Artwork_Table, ListsEveryImageTheEditorShowsAtItsSize)
{
    struct Expected
    {
        QString name;
        int width, height, rows;
        bool alpha;
    };
    auto n = [](const char* name) { return QString::fromLatin1(name); };
    QVector<Expected> expected = {
        // Strips of the part mixer and the detail windows.
        {n("pirel_knob1states.png"), 26, 754, 29, false},
        {n("pirel_knob2states.png"), 36, 1044, 29, false},
        {n("pirel_Detail.png"), 31, 60, 6, false},
        {n("pirel_MuteBtn.png"), 31, 60, 6, false},
        {n("pirel_SoloBtn.png"), 31, 60, 6, false},
        {n("pirel_INS_EF.png"), 31, 50, 5, false},
        {n("pirel_OFF_PRL.png"), 31, 50, 5, false},
        {n("pirel_SliderKnob.png"), 16, 33, 1, false},
        {n("pirel_MasterSliderKnob.png"), 16, 33, 1, false},
        {n("pirel_ChannelHeaders.png"), 43, 210, 3, false},
        // Window backgrounds and tab headers.
        {n("pirel_MainMixerView.png"), 841, 511, 1, false},
        {n("pirel_ChannelStrip.png"), 43, 501, 1, false},
        {n("pirel_MasterStrip.png"), 91, 428, 1, false},
        {n("pirel_PartDetailTab.png"), 616, 40, 1, false},
        {n("pirel_CommonDetailTab.png"), 616, 40, 1, false},
        // The dialogs' images.
        {n("pirel_Qlm.png"), 64, 39, 1, true},
        {n("pirel_Qlm2.png"), 64, 39, 1, true},
        {n("pirel_ToolbarOpen.png"), 16, 16, 1, true},
        {n("pirel_ToolbarReceiveMulti.png"), 16, 16, 1, true},
        {n("pirel_ToolbarSave.png"), 15, 16, 1, true},
        {n("pirel_ToolbarSetup.png"), 16, 16, 1, true},
        {n("pirel_ToolbarTransmitMulti.png"), 16, 16, 1, true},
        {n("pirel_ToolbarMixerIcon.png"), 16, 16, 1, false},
        {n("pirel_ToolbarEdit.png"), 16, 16, 1, true},
        {n("pirel_ToolbarStore.png"), 16, 16, 1, true},
        {n("pirel_ToolbarCompare.png"), 16, 16, 1, true},
        {n("pirel_ToolbarMonitor.png"), 16, 16, 1, true},
        {n("pirel_ToolbarLibrary.png"), 16, 16, 1, true},
        {n("pirel_ToolbarImport.png"), 16, 16, 1, true},
        {n("pirel_KVRecall.png"), 64, 37, 1, true},
        {n("pirel_P-V_XPQ_apri__win16-256_icon.png"), 16, 16, 1, false},
        {n("pirel_P-V_XPQ_apri__win32-256_icon.png"), 32, 32, 1, false},
        // The plug-in's images for the host.
        {n("image_off.png"), 64, 64, 1, false},
        {n("image_on.png"), 64, 64, 1, false},
    };
    for (int i = 0; i <= 6; ++i)
        expected.append({QStringLiteral("pirel_Prt-%1-TabBtn.png").arg(i), 56, 51, 3, false});
    for (int i = 0; i <= 7; ++i)
        expected.append({QStringLiteral("pirel_Com-%1-TabBtn.png").arg(i), 56, 51, 3, false});
    for (const char* page : {"General", "NoteVelo", "Pitch", "AEG", "FEG", "PartEQ", "RcvSw"})
        expected.append({QStringLiteral("pirel_PartDetail%1.png").arg(QLatin1String(page)), 616, 155, 1, false});
    for (const char* page :
         {"Arpeggiator", "Reverb", "Chorus", "MEQ", "MasterEffect", "InsertionSw", "ControlNumber", "Name"})
        expected.append({QStringLiteral("pirel_CommonDetail%1.png").arg(QLatin1String(page)), 616, 359, 1, false});

    ASSERT_EQ(artworkTable().size(), expected.size());
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name.toStdString());
        const ArtworkInfo* info = findArtwork(e.name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->size, QSize(e.width, e.height));
        EXPECT_EQ(info->rows, e.rows);
        EXPECT_EQ(info->alpha, e.alpha);
    }
}

TEST(Artwork_Table, NameNotInTheTableGivesNullImages)
{
    const char* names[] = {"", "pirel_nothing.png", "pirel_detail.png", "PIREL_KNOB1STATES.PNG", "pirel_knob1states",
                           " pirel_Detail.png", "pirel_Prt-7-TabBtn.png", "pirel_mainmixerview.png",
                           "pirel_PartDetailNoteVel.png", "pirel_ToolbarSave", "Image_On.png", "pirel_Com-8-TabBtn.png"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(findArtwork(QString::fromLatin1(name)), nullptr);
        EXPECT_TRUE(renderArtwork(QString::fromLatin1(name)).isNull());
        EXPECT_TRUE(contactSheet(QString::fromLatin1(name)).isNull());
    }
}

// ---- Every strip -------------------------------------------------------------------------------

class ArtworkStrip : public ::testing::TestWithParam<ArtworkInfo>
{
};

TEST_P(ArtworkStrip, RendersAtTableSizeInWholeCellsWithAlphaOnlyWhereTheTableSays)
{
    const ArtworkInfo& info = GetParam();
    const QImage strip = renderArtwork(info.name);
    ASSERT_FALSE(strip.isNull());
    EXPECT_EQ(strip.size(), info.size);
    EXPECT_EQ(info.size.height() % info.rows, 0);
    EXPECT_EQ(info.cellSize().height() * info.rows, info.size.height());
    ASSERT_EQ(strip.hasAlphaChannel(), info.alpha);
    if (!info.alpha)
        return;
    // An image with alpha uses it: a transparent ground around a shape that is opaque.
    int clear = 0, opaque = 0;
    for (int y = 0; y < strip.height(); ++y) {
        for (int x = 0; x < strip.width(); ++x) {
            clear += qAlpha(strip.pixel(x, y)) == 0 ? 1 : 0;
            opaque += qAlpha(strip.pixel(x, y)) == 255 ? 1 : 0;
        }
    }
    EXPECT_GT(clear, 0);
    EXPECT_GT(opaque, strip.width() * strip.height() / 10);
    for (const QPoint& corner : {QPoint(0, 0), QPoint(strip.width() - 1, strip.height() - 1)})
        EXPECT_EQ(qAlpha(strip.pixel(corner)), 0) << corner.x() << "," << corner.y();
}

TEST_P(ArtworkStrip, SecondRenderGivesTheSamePixels)
{
    const ArtworkInfo& info = GetParam();
    EXPECT_TRUE(renderArtwork(info.name) == renderArtwork(info.name));
    EXPECT_TRUE(contactSheet(info.name) == contactSheet(info.name));
}

// The committed sheets are the reviewed pictures: any change of the drawing, and any machine that
// draws differently, must show up as a change of those files.
TEST_P(ArtworkStrip, ContactSheetEqualsTheCommittedOne)
{
    const ArtworkInfo& info = GetParam();
    const QString path = QDir(QStringLiteral(VORN_GALLERY_DIR "/sheets")).filePath(info.name);
    const QImage committed(path);
    ASSERT_FALSE(committed.isNull()) << "no committed sheet " << path.toStdString()
                                     << "; run the gallery program and commit docs/gallery/";
    const QImage sheet = contactSheet(info.name).convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(sheet == committed.convertToFormat(QImage::Format_RGB32))
        << "the contact sheet differs from " << path.toStdString()
        << "; run the gallery program, look at the new sheet and commit it";
}

INSTANTIATE_TEST_SUITE_P(Table, ArtworkStrip, ::testing::ValuesIn(artworkTable()),
                         [](const ::testing::TestParamInfo<ArtworkInfo>& p) { return testName(p.param.name); });

TEST(Gallery_CommittedSheets, EverySheetBelongsToAnImageOfTheTable)
{
    const QDir sheets(QStringLiteral(VORN_GALLERY_DIR "/sheets"));
    const QStringList files = sheets.entryList(QDir::Files);
    EXPECT_EQ(files.size(), artworkTable().size());
    for (const QString& file : files)
        EXPECT_NE(findArtwork(file), nullptr) << "stale sheet " << file.toStdString();
}

// ---- The toolbar's transfer glyphs -------------------------------------------------------------

// Read as every download and upload picture is read: receive is an arrow down into a tray, the
// computer's, and transmit an arrow up out of it. The arrow is the glyph's coloured part; its head,
// the wide part, holds most of its pixels, so their middle lies nearer the end it points to. The
// tray is the light grey along the glyph's foot, under the arrow.
TEST(ToolbarGlyphs, ReceivePointsDownIntoTheTrayAndTransmitUpOutOfIt)
{
    const struct {
        const char* name;
        bool down;
        QColor arrow;
    } glyphs[] = {
        {"pirel_ToolbarReceiveMulti.png", true, QColor(0, 255, 255)},
        {"pirel_ToolbarTransmitMulti.png", false, QColor(255, 85, 0)},
    };
    for (const auto& g : glyphs) {
        SCOPED_TRACE(g.name);
        const QImage image = renderArtwork(QString::fromLatin1(g.name));
        ASSERT_EQ(image.size(), QSize(16, 16));
        int arrowTop = 16, arrowBottom = -1, arrowPixels = 0, rowSum = 0;
        int trayTop = 16, trayLeft = 16, trayRight = -1;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const QRgb p = image.pixel(x, y);
                if (qAlpha(p) != 255)
                    continue;
                if (brightest(p) - darkest(p) > 120) {
                    EXPECT_EQ(p, g.arrow.rgb()) << x << "," << y;
                    arrowTop = std::min(arrowTop, y);
                    arrowBottom = std::max(arrowBottom, y);
                    rowSum += y;
                    ++arrowPixels;
                } else if (darkest(p) > 150) {
                    trayTop = std::min(trayTop, y);
                    trayLeft = std::min(trayLeft, x);
                    trayRight = std::max(trayRight, x);
                }
            }
        }
        ASSERT_GT(arrowPixels, 20);
        // Tall enough to read as an arrow, its middle towards its head.
        EXPECT_GE(arrowBottom - arrowTop, 7);
        const double middle = double(rowSum) / arrowPixels;
        const double halfway = (arrowTop + arrowBottom) / 2.0;
        if (g.down)
            EXPECT_GT(middle, halfway + 0.25);
        else
            EXPECT_LT(middle, halfway - 0.25);
        // The tray spans the glyph under the arrow; the arrow's lower end reaches into it.
        EXPECT_LE(trayLeft, 1);
        EXPECT_GE(trayRight, 14);
        EXPECT_GT(trayTop, arrowTop + 5);
        EXPECT_GE(arrowBottom + 1, trayTop);
    }
}

// ---- Knobs -------------------------------------------------------------------------------------

class KnobStrip : public ::testing::TestWithParam<const char*>
{
protected:
    const ArtworkInfo& info() const { return *findArtwork(QString::fromLatin1(GetParam())); }
};

// The pointer is the only near-white part of a knob; its centroid gives the angle a row shows,
// 0 degrees up and growing clockwise.
double pointerAngle(const QImage& cell)
{
    const double centre = cell.width() / 2.0;
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x) {
            if (darkest(cell.pixel(x, y)) >= 200) {
                sx += x + 0.5 - centre;
                sy += y + 0.5 - centre;
                ++n;
            }
        }
    }
    if (n == 0)
        return std::nan("");
    return std::atan2(sx / n, -sy / n) * 180.0 / M_PI;
}

TEST_P(KnobStrip, PointerTurnsClockwiseRowByRowOverTheSweep)
{
    const QImage strip = renderArtwork(info().name);
    ASSERT_EQ(info().rows, 29);
    ASSERT_EQ(info().cellSize().width(), info().cellSize().height());
    double previous = -180.0;
    for (int row = 0; row < info().rows; ++row) {
        SCOPED_TRACE(row);
        const double angle = pointerAngle(cellOf(strip, info(), row));
        ASSERT_FALSE(std::isnan(angle)) << "no pointer";
        EXPECT_NEAR(angle, -135.0 + 270.0 * row / 28, 4.0);
        EXPECT_GT(angle, previous);
        previous = angle;
    }
}

// The dial masks itself with createHeuristicMask(true) of a cell: pure black corners, and no pure
// black anywhere on the knob, so the mask removes exactly the ground around it.
TEST_P(KnobStrip, HeuristicMaskRemovesTheCornersAndKeepsTheKnob)
{
    const QImage strip = renderArtwork(info().name);
    for (int row = 0; row < info().rows; ++row) {
        SCOPED_TRACE(row);
        const QImage cell = cellOf(strip, info(), row);
        const QImage mask = cell.createHeuristicMask(true);
        const int last = cell.width() - 1;
        for (const QPoint& corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)}) {
            EXPECT_EQ(cell.pixel(corner) & 0xffffff, 0u);
            EXPECT_EQ(mask.pixelIndex(corner), 0);
        }
        // The knob, rim and outline included, is everything within three pixels of the cell's
        // edge; none of it may be cut.
        const double centre = cell.width() / 2.0;
        const double knob = centre - 3.0;
        for (int y = 0; y < cell.height(); ++y) {
            for (int x = 0; x < cell.width(); ++x) {
                const bool ground = (cell.pixel(x, y) & 0xffffff) == 0;
                ASSERT_EQ(mask.pixelIndex(x, y), ground ? 0 : 1) << "at " << x << "," << y;
                if (std::hypot(x + 0.5 - centre, y + 0.5 - centre) <= knob) {
                    ASSERT_FALSE(ground) << "knob pixel cut at " << x << "," << y;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Knobs, KnobStrip, ::testing::Values("pirel_knob1states.png", "pirel_knob2states.png"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             return testName(QString::fromLatin1(p.param));
                         });

// Whether the value arc is lit at an angle of the sweep (degrees, 0 up, clockwise).
bool arcLit(const QImage& cell, double degrees)
{
    const double centre = cell.width() / 2.0;
    const double radius = centre - 2.0; // the middle of the track ring
    const double a = degrees * M_PI / 180.0;
    const QRgb p = cell.pixel(int(centre + radius * std::sin(a)), int(centre - radius * std::cos(a)));
    return qGreen(p) > 200 && qBlue(p) > 200 && qRed(p) < 80;
}

TEST(KnobStrip_Arc, LevelArcGrowsFromTheLeftEndAndPanArcFromTheTopCentre)
{
    struct Case
    {
        const char* name;
        int row;
        bool litAtMinus90, litAtMinus30, litAtPlus30, litAtPlus90;
    };
    const Case cases[] = {
        {"pirel_knob1states.png", 0, false, false, false, false},
        {"pirel_knob1states.png", 14, true, true, false, false},
        {"pirel_knob1states.png", 28, true, true, true, true},
        {"pirel_knob2states.png", 0, true, true, false, false},
        {"pirel_knob2states.png", 14, false, false, false, false},
        {"pirel_knob2states.png", 21, false, false, true, false},
        {"pirel_knob2states.png", 28, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " row " + std::to_string(c.row));
        const ArtworkInfo& info = *findArtwork(QString::fromLatin1(c.name));
        const QImage cell = cellOf(renderArtwork(info.name), info, c.row);
        EXPECT_EQ(arcLit(cell, -90), c.litAtMinus90);
        EXPECT_EQ(arcLit(cell, -30), c.litAtMinus30);
        EXPECT_EQ(arcLit(cell, 30), c.litAtPlus30);
        EXPECT_EQ(arcLit(cell, 90), c.litAtPlus90);
    }
}

// ---- Buttons -----------------------------------------------------------------------------------

struct ButtonCase
{
    const char* name;
    int litRow;   // the row that shows the LED lit
    int unlitRow; // the row that shows it dark
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class ButtonStrip : public ::testing::TestWithParam<ButtonCase>
{
};

// Probes: the LED's centre, and the face's top and bottom edges, which swap light and dark when the
// face is pressed in.
const QPoint kLedCentre(4, 4);
const QPoint kTopEdge(15, 0);
const QPoint kBottomEdge(15, 9);

TEST_P(ButtonStrip, RowsKeepTheOnOffPressedDisabledOrder)
{
    const ArtworkInfo& info = *findArtwork(QString::fromLatin1(GetParam().name));
    const QImage strip = renderArtwork(info.name);
    ASSERT_EQ(info.cellSize(), QSize(31, 10));
    const int last = info.rows - 1;

    const QImage lit = cellOf(strip, info, GetParam().litRow);
    const QImage unlit = cellOf(strip, info, GetParam().unlitRow);
    EXPECT_GE(brightest(lit.pixel(kLedCentre)), 200);
    EXPECT_LE(brightest(unlit.pixel(kLedCentre)), 90);
    EXPECT_GT(lightness(lit.pixel(kTopEdge)), lightness(lit.pixel(kBottomEdge)));
    EXPECT_GT(lightness(unlit.pixel(kTopEdge)), lightness(unlit.pixel(kBottomEdge)));

    const QImage pressed = cellOf(strip, info, 2);
    EXPECT_LT(lightness(pressed.pixel(kTopEdge)), lightness(pressed.pixel(kBottomEdge)));

    // Disabled: no colour anywhere, the LED dark.
    const QImage disabled = cellOf(strip, info, last);
    for (int y = 0; y < disabled.height(); ++y) {
        for (int x = 0; x < disabled.width(); ++x)
            ASSERT_LE(brightest(disabled.pixel(x, y)) - darkest(disabled.pixel(x, y)), 12) << x << "," << y;
    }
    EXPECT_LE(brightest(disabled.pixel(kLedCentre)), 90);

    // The rows no widget reads repeat the off row.
    for (int row = 3; row < last; ++row)
        EXPECT_TRUE(cellOf(strip, info, row) == cellOf(strip, info, 1)) << "row " << row;
}

INSTANTIATE_TEST_SUITE_P(Buttons, ButtonStrip,
                         ::testing::Values(ButtonCase{"pirel_Detail.png", 0, 1}, ButtonCase{"pirel_MuteBtn.png", 1, 0},
                                           ButtonCase{"pirel_SoloBtn.png", 1, 0}, ButtonCase{"pirel_INS_EF.png", 1, 0},
                                           ButtonCase{"pirel_OFF_PRL.png", 1, 0}),
                         [](const ::testing::TestParamInfo<ButtonCase>& p) {
                             return testName(QString::fromLatin1(p.param.name));
                         });

// ---- Tabs --------------------------------------------------------------------------------------

class TabStrip : public ::testing::TestWithParam<QString>
{
};

TEST_P(TabStrip, RowsAreCurrentOtherAndPressed)
{
    const ArtworkInfo& info = *findArtwork(GetParam());
    ASSERT_EQ(info.cellSize(), QSize(56, 17));
    const QImage strip = renderArtwork(info.name);
    const QImage current = cellOf(strip, info, 0);
    const QImage other = cellOf(strip, info, 1);
    const QImage pressed = cellOf(strip, info, 2);

    // The current tab has a lit bar under its caption; another page's tab has none.
    const QPoint bar(28, 15);
    EXPECT_EQ(current.pixel(bar) & 0xffffff, 0x00ffffu);
    EXPECT_LE(brightest(other.pixel(bar)), 60);

    // Raised tabs are light on top; the pressed one is sunk.
    const QPoint top(28, 0), bottom(28, 16);
    EXPECT_GT(lightness(current.pixel(top)), lightness(current.pixel(bottom)));
    EXPECT_GT(lightness(other.pixel(top)), lightness(other.pixel(bottom)));
    EXPECT_LT(lightness(pressed.pixel(top)), lightness(pressed.pixel(bottom)));

    // Each row carries a caption: some pixels in text colour in the middle band.
    for (const QImage* cell : {&current, &other, &pressed}) {
        int text = 0;
        for (int y = 4; y < 14; ++y) {
            for (int x = 2; x < 54; ++x)
                text += qGreen(cell->pixel(x, y)) >= 128 && qBlue(cell->pixel(x, y)) >= 128 ? 1 : 0;
        }
        EXPECT_GE(text, 20);
    }
}

QVector<QString> tabNames()
{
    QVector<QString> names;
    for (int i = 0; i <= 6; ++i)
        names.append(QStringLiteral("pirel_Prt-%1-TabBtn.png").arg(i));
    for (int i = 0; i <= 7; ++i)
        names.append(QStringLiteral("pirel_Com-%1-TabBtn.png").arg(i));
    return names;
}

INSTANTIATE_TEST_SUITE_P(Tabs, TabStrip, ::testing::ValuesIn(tabNames()),
                         [](const ::testing::TestParamInfo<QString>& p) { return testName(p.param); });

// ---- Channel headers ---------------------------------------------------------------------------

// The voice names of neighbouring parts lie in two staggered lines (the upper for odd parts, the
// lower for even ones), each running on into the header to its right: so part 1's header has
// only its own upper line, even parts' headers the left neighbour's upper line and their own lower
// one, and odd parts' headers from 3 on the reverse.
TEST(ChannelHeaders, RowsShowTheStaggeredNameLines)
{
    const ArtworkInfo& info = *findArtwork(QStringLiteral("pirel_ChannelHeaders.png"));
    const QImage strip = renderArtwork(info.name);
    struct Case
    {
        int row;
        bool upperLeft, upperRight, lowerLeft, lowerRight; // slot (black) at the left or right end
    };
    const Case cases[] = {
        {0, true, true, false, false},
        {1, true, false, true, true},
        {2, true, true, true, false},
    };
    const int upperY = 44, lowerY = 60, leftX = 10, rightX = 38;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const QImage cell = cellOf(strip, info, c.row);
        auto slot = [&](int x, int y) { return (cell.pixel(x, y) & 0xffffff) == 0; };
        EXPECT_EQ(slot(leftX, upperY), c.upperLeft);
        EXPECT_EQ(slot(rightX, upperY), c.upperRight);
        EXPECT_EQ(slot(leftX, lowerY), c.lowerLeft);
        EXPECT_EQ(slot(rightX, lowerY), c.lowerRight);
    }
}
