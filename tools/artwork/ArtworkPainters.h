#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QVector>

// The painters of the image kinds. Each draws a whole image of its table size that is already
// filled with the ground colour, or transparent where the image has alpha.
namespace NS_Artwork::Painters {

enum class KnobKind
{
    Level, // the value arc grows from the left end of the sweep
    Pan    // the value arc grows from the top centre to either side
};

// One square cell per row; row r turns the pointer to -135 + 270 r / (rows - 1) degrees.
void drawKnobStrip(QImage& strip, int rows, KnobKind kind);

struct ButtonLook
{
    QString unlitCaption;
    QString litCaption;
    QColor led;
    // Buttons with inverted logic show row 0 while their parameter is 0, so row 0 is unlit.
    bool rowZeroLit = true;
};

// Row 0 on, 1 off, 2 pressed, the last row disabled; rows between repeat the off row.
void drawButtonStrip(QImage& strip, int rows, const ButtonLook& look);

// Three rows: the current page's tab, another page's tab, the tab held down.
void drawTabStrip(QImage& strip, const QString& caption);

// One row: the fader's cap with a centre line.
void drawFaderThumb(QImage& image, const QColor& centreLine);

// Three rows of the channel-strip header: part 1, the even parts, the odd parts from 3 on.
void drawChannelHeaders(QImage& strip);

// The backgrounds of the part mixer: one channel strip, the master strip, and the window behind
// them all (its bays, and the voice names' slots where they cross the gaps between strips).
void drawChannelStrip(QImage& image);
void drawMasterStrip(QImage& image);
void drawMixerView(QImage& image);

// One page of a detail window: its cells (76 x 68 pixels, eight to a line) and the groups of
// cells that share a plate.
struct DetailPage
{
    struct Group
    {
        int first, last; // cell numbers, both on the same line
    };
    // One letter per cell: 'v' a value text over a dial, 's' a switch, 'B' the bank name, 'V' the
    // voice name, 'p' a short pop-up, 't' an effect-type pop-up, 'a' the arpeggio type, 'n' the
    // name editor, '.' nothing.
    QString cells;
    QVector<Group> groups;
};

void drawDetailPage(QImage& image, const DetailPage& page);

// The ground behind a detail window's tab buttons; the part-detail header also has the part
// number's slot.
void drawTabHeader(QImage& image, bool partNumber);

enum class Glyph
{
    Open, Save, Setup, Transmit, Receive, Mixer, Edit, Store, Compare, Monitor, Library, Import, // toolbar
    Mark // the editor's mark, lit, at 16 pixels
};

// A glyph drawn pixel by pixel, 16 x 16 (the save glyph 15 x 16); transparent around the shape,
// except the mixer's and the mark's, which fill their squares.
void drawGlyph(QImage& image, Glyph glyph);

// The editor's own mark, a lit or unlit dial ring around a V, filling the image (32 pixels and
// more; Glyph::Mark is its 16-pixel form).
void drawMark(QImage& image, bool lit);

enum class BadgeKind
{
    PlugIn,        // the mark with "PLUG-IN", on a filled badge
    PlugInOutline, // the same, outlined only
    Recall         // a circling arrow with "RECALL"
};

// The About box's badges: a rounded plate on a transparent ground.
void drawBadge(QImage& image, BadgeKind kind);

} // namespace NS_Artwork::Painters
