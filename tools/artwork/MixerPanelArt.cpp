#include "ArtworkPainters.h"
#include "ArtworkStyle.h"
#include "PixelFont.h"

#include <QPainter>

namespace NS_Artwork::Painters {

using namespace Style;

namespace {

const QColor kTick(70, 75, 83);

// The mixer window's geometry: strip n (1 to 16) stands at x = 46 n - 40, the master strip at
// (744, 78); voice names run 72 pixels from x = 46 n - 38, odd parts on the upper line.
constexpr int kStripPitch = 46;
constexpr int kStripTop = 4;
constexpr int kStripWidth = 43;
constexpr int kStripHeight = 501;
const QRect kMasterInWindow(744, 78, 91, 428);
constexpr int kVoiceNameWidth = 72;
// The name slots as the channel header draws them, in strip coordinates (the header sits one
// pixel into the strip).
constexpr int kUpperNameSlotTop = 1 + 38;
constexpr int kLowerNameSlotTop = 1 + 54;
constexpr int kNameSlotHeight = 13;

void engrave(QPainter& p, int centreX, int y, const QString& text)
{
    const PixelFont& font = PixelFont::small();
    font.draw(p, centreX - font.textWidth(text) / 2, y, text, kEngraving);
}

void engraveRight(QPainter& p, int right, int y, const QString& text)
{
    const PixelFont& font = PixelFont::small();
    font.draw(p, right - font.textWidth(text) + 1, y, text, kEngraving);
}

// The groove a fader's thumb runs in, with scale ticks left and right of the thumb. thumbLeft and
// thumbWidth give the thumb's columns, top and travel the rows its centre line can reach.
void faderGroove(QPainter& p, int thumbLeft, int thumbWidth, int top, int travel)
{
    const int grooveLeft = thumbLeft + thumbWidth / 2 - 1;
    const QRect groove(grooveLeft, top - 6, 2, travel + 13);
    p.fillRect(groove, kGround);
    p.fillRect(groove.left() - 1, groove.top(), 1, groove.height(), kSlotShadow);
    p.fillRect(groove.right() + 1, groove.top(), 1, groove.height(), kSlotLight);
    p.fillRect(groove.left(), groove.top() - 1, 2, 1, kSlotShadow);
    p.fillRect(groove.left(), groove.bottom() + 1, 2, 1, kSlotLight);
    for (int k = 0; k <= 8; ++k) {
        const int y = top + (travel * k + 4) / 8;
        const int length = k % 4 == 0 ? 5 : 3;
        p.fillRect(thumbLeft - 2 - length, y, length, 1, kTick);
        p.fillRect(thumbLeft + thumbWidth + 2, y, length, 1, kTick);
    }
}

// A strip's panel: raised module edges around the ground.
void modulePanel(QPainter& p, const QRect& r)
{
    p.fillRect(r, kPanel);
    bevel(p, r, kModuleLight, kModuleShadow);
}

} // namespace

void drawChannelStrip(QImage& image)
{
    QPainter p(&image);
    modulePanel(p, image.rect());

    // The neighbour's voice name crosses the strip's first column on one of the two name lines;
    // the slot runs on there, so the name is edged the same all the way.
    for (int top : {kUpperNameSlotTop, kLowerNameSlotTop})
        recessedSlot(p, QRect(0, top, 1, kNameSlotHeight), true, true);

    // Equaliser: high, mid and low dials at (8, 89), (8, 120), (8, 151).
    sectionFrame(p, QRect(3, 76, 37, 105));
    engrave(p, 21, 79, QStringLiteral("EQ"));
    engrave(p, 5, 89, QStringLiteral("H"));
    engrave(p, 5, 120, QStringLiteral("M"));
    engrave(p, 5, 151, QStringLiteral("L"));

    // Effects: the insertion switch at (6, 192), reverb and chorus sends at (8, 206), (8, 237).
    sectionFrame(p, QRect(3, 184, 37, 83));
    engrave(p, 21, 186, QStringLiteral("EFFECT"));
    engrave(p, 5, 206, QStringLiteral("R"));
    engrave(p, 5, 237, QStringLiteral("C"));

    // Mute at (6, 280) and solo at (6, 293).
    sectionFrame(p, QRect(3, 277, 37, 29));

    // Pan dial at (3, 306), 36 wide: its ends marked in the free corners below the sweep.
    engrave(p, 4, 336, QStringLiteral("L"));
    engrave(p, 38, 336, QStringLiteral("R"));

    // Volume fader at (13, 350), 20 x 132, with a 16 x 33 thumb at its left edge.
    sectionFrame(p, QRect(3, 345, 37, 139));
    faderGroove(p, 13, 16, 350 + 16, 132 - 33);
}

void drawMasterStrip(QImage& image)
{
    QPainter p(&image);
    modulePanel(p, image.rect());

    // Master equaliser: four dials at x 31, from the top high, high mid, low mid, low.
    sectionFrame(p, QRect(3, 4, 85, 134));
    engrave(p, 45, 7, QStringLiteral("MASTER EQ"));
    const char* bands[] = {"HIGH", "HI-MID", "LO-MID", "LOW"};
    for (int i = 0; i < 4; ++i)
        engraveRight(p, 27, 16 + 31 * i + 11, QString::fromLatin1(bands[i]));

    // Reverb and chorus type pop-ups, 71 x 11 at (9, 149) and (9, 173).
    sectionFrame(p, QRect(3, 140, 85, 48));
    engrave(p, 45, 142, QStringLiteral("REVERB"));
    recessedSlot(p, QRect(9, 149, 71, 11));
    engrave(p, 45, 166, QStringLiteral("CHORUS"));
    recessedSlot(p, QRect(9, 173, 71, 11));

    // Master volume fader at (37, 276), 20 x 132; the detail button below it stays on the panel.
    sectionFrame(p, QRect(3, 266, 85, 145));
    engrave(p, 45, 268, QStringLiteral("MASTER"));
    faderGroove(p, 37, 16, 276 + 16, 132 - 33);
}

void drawMixerView(QImage& image)
{
    QPainter p(&image);
    p.fillRect(image.rect(), kPanel);

    // Two bays: the sixteen strips, and the master strip.
    const QRect strips(kStripPitch - 40, kStripTop, 15 * kStripPitch + kStripWidth, kStripHeight);
    sectionFrame(p, strips.adjusted(-3, -2, 3, 3), kBay);
    sectionFrame(p, kMasterInWindow.adjusted(-2, -2, 3, 2), kBay);

    // Each voice name crosses the gap to the next strip (and, for part 16, runs out over the
    // window's ground): the slot goes on under it to the name's end.
    for (int n = 1; n <= 16; ++n) {
        const int stripLeft = kStripPitch * n - 40;
        const int top = kStripTop + (n % 2 == 1 ? kUpperNameSlotTop : kLowerNameSlotTop);
        const int gapLeft = stripLeft + kStripWidth;
        if (n < 16) {
            recessedSlot(p, QRect(gapLeft, top, kStripPitch - kStripWidth, kNameSlotHeight), true, true);
        } else {
            // One pixel of slot beyond the name's last column, as in the headers.
            const int slotEnd = kStripPitch * n - 38 + kVoiceNameWidth;
            recessedSlot(p, QRect(gapLeft, top, slotEnd + 1 - gapLeft, kNameSlotHeight), true, false);
        }
    }
}

} // namespace NS_Artwork::Painters
