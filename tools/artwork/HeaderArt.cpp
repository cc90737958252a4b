#include "ArtworkPainters.h"
#include "ArtworkStyle.h"

#include <QPainter>

namespace NS_Artwork::Painters {

using namespace Style;

namespace {

// Recessed black slots that the window's labels sit in (label rectangles plus one pixel).
const QRect kPartNumberSlot(6, 3, 33, 13);
const QRect kCategorySlot(4, 21, 33, 13);
// The voice names of neighbouring parts lie in two staggered lines; each name starts one pixel
// into its own header and runs on 27 pixels into the header to its right.
constexpr int kUpperNameTop = 38;
constexpr int kLowerNameTop = 54;
constexpr int kNameSlotHeight = 13;
constexpr int kIncomingNameEnd = 28; // the right frame of a neighbour's name coming in from the left

// The header's own name line, from its left edge out past its right edge.
void ownName(QPainter& p, const QRect& cell, int top)
{
    recessedSlot(p, QRect(cell.left() + 1, cell.top() + top, cell.width() - 1, kNameSlotHeight), false, true);
}

// The left neighbour's name passing through.
void incomingName(QPainter& p, const QRect& cell, int top)
{
    recessedSlot(p, QRect(cell.left(), cell.top() + top, kIncomingNameEnd, kNameSlotHeight), true, false);
}

void drawHeaderCell(QPainter& p, const QRect& cell, int row)
{
    p.fillRect(cell, kPanel);
    bevel(p, cell, kModuleLight, kModuleShadow);
    recessedSlot(p, kPartNumberSlot.translated(cell.topLeft()), false, false);
    recessedSlot(p, kCategorySlot.translated(cell.topLeft()), false, false);
    switch (row) {
    case 0: // part 1: nothing comes in from the left
        ownName(p, cell, kUpperNameTop);
        break;
    case 1: // even parts: the odd neighbour's name above, the own one below
        incomingName(p, cell, kUpperNameTop);
        ownName(p, cell, kLowerNameTop);
        break;
    default: // odd parts from 3 on: the own name above, the even neighbour's below
        ownName(p, cell, kUpperNameTop);
        incomingName(p, cell, kLowerNameTop);
        break;
    }
}

} // namespace

void drawChannelHeaders(QImage& strip)
{
    QPainter p(&strip);
    for (int row = 0; row < 3; ++row)
        drawHeaderCell(p, cellRect(strip, 3, row), row);
}

} // namespace NS_Artwork::Painters
