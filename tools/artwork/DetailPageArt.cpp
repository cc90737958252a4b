#include "ArtworkPainters.h"
#include "ArtworkStyle.h"
#include "PixelFont.h"

#include <QPainter>

namespace NS_Artwork::Painters {

using namespace Style;

namespace {

// The detail forms place their controls in cells of 76 x 68 pixels, eight to a line; within a
// cell the controls run from y 27 down to the caption, which ends at y 83, and are centred on
// x 42. A plate runs from just above the topmost control to just below the caption, and from x 6
// of its first cell to x 79 of its last, leaving two pixels of panel between neighbouring plates;
// a wide display that starts further left (only ever in a line's first cell) widens it.
constexpr int kCellWidth = 76;
constexpr int kCellHeight = 68;
constexpr int kPlateTop = 20;
constexpr int kPlateBottom = 85;
constexpr int kPlateLeft = 6;
constexpr int kPlateRight = 79;
constexpr int kPlateMargin = 4; // at least this much plate around a display's slot

// The display widgets of a cell kind (cell coordinates): each gets a recessed slot.
QVector<QRect> displays(char kind)
{
    switch (kind) {
    case 'v': return {QRect(14, 27, 56, 11)}; // value text above its dial
    case 'B': return {QRect(14, 44, 54, 11)}; // bank name
    case 'V': return {QRect(6, 44, 86, 11)};  // voice name
    case 'p': return {QRect(14, 45, 56, 10)}; // short pop-up
    case 't': return {QRect(6, 45, 86, 10)};  // effect type pop-up
    case 'a': return {QRect(6, 45, 89, 11)};  // arpeggio type
    case 'n': return {QRect(6, 45, 89, 11)};  // name editor
    default: return {};                       // switches, dials and empty cells need none
    }
}

QPoint cellOrigin(int cell) { return QPoint(kCellWidth * (cell % 8), kCellHeight * (cell / 8)); }

} // namespace

void drawDetailPage(QImage& image, const DetailPage& page)
{
    QPainter p(&image);
    p.fillRect(image.rect(), kPanel);
    for (const DetailPage::Group& g : page.groups) {
        const QPoint first = cellOrigin(g.first);
        const QPoint last = cellOrigin(g.last);
        QRect plate(QPoint(first.x() + kPlateLeft, first.y() + kPlateTop),
                    QPoint(last.x() + kPlateRight, last.y() + kPlateBottom));
        for (int cell = g.first; cell <= g.last && cell < page.cells.size(); ++cell) {
            for (const QRect& r : displays(page.cells.at(cell).toLatin1()))
                plate |=
                    r.translated(cellOrigin(cell)).adjusted(-kPlateMargin, -kPlateMargin, kPlateMargin, kPlateMargin);
        }
        sectionFrame(p, plate);
    }
    for (int cell = 0; cell < page.cells.size(); ++cell) {
        for (const QRect& r : displays(page.cells.at(cell).toLatin1()))
            recessedSlot(p, r.translated(cellOrigin(cell)));
    }
}

void drawTabHeader(QImage& image, bool partNumber)
{
    QPainter p(&image);
    p.fillRect(image.rect(), kPanel);
    // The bay the seven tab buttons (56 x 17 at y 3, from x 197 to 606) sit in.
    sectionFrame(p, QRect(196, 2, 412, 19), kBay);
    if (partNumber) {
        // The part number's label (20 x 16 at (174, 11)) and its engraved name.
        recessedSlot(p, QRect(174, 11, 20, 16));
        const PixelFont& font = PixelFont::regular();
        const QString caption = QStringLiteral("PART");
        font.draw(p, 169 - font.textWidth(caption), 15, caption, kEngraving);
    }
    // An etched line parts the header from the page below.
    p.fillRect(0, image.height() - 3, image.width(), 1, kEtchDark);
    p.fillRect(0, image.height() - 2, image.width(), 1, kEtchLight);
}

} // namespace NS_Artwork::Painters
