#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// The painters of the strip kinds. Each draws a whole strip into an image of its table size that
// is already filled with the ground colour.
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

} // namespace NS_Artwork::Painters
