#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

class QPainter;

// The one dark hardware-panel look shared by every strip, and the small drawing steps the strips
// have in common. Everything is drawn on whole pixels with opaque fills, so that each strip is
// crisp at 1:1 and the same on every machine.
namespace NS_Artwork::Style {

// Colours the editor's forms use around the artwork.
inline const QColor kGround(0, 0, 0);
inline const QColor kText(0, 255, 255);
inline const QColor kFocus(155, 255, 255);
inline const QColor kTextDim(0, 128, 128);
inline const QColor kPartNumber(255, 85, 0);

// Panel greys, from the face of a raised control to its shadow edge.
inline const QColor kFace(36, 38, 43);
inline const QColor kFaceLight(74, 79, 87);
inline const QColor kFaceShadow(15, 16, 18);
inline const QColor kFaceDisabled(28, 29, 32);
inline const QColor kEdgeDisabled(46, 48, 52);
inline const QColor kTextDisabled(86, 90, 96);

// The rectangle of one row of a one-column strip.
QRect cellRect(const QImage& strip, int rows, int row);

// A one-pixel frame: light on the top and left edges, dark on the bottom and right, corners left
// as they are (so a cell's ground shows there and the face reads as rounded).
void bevel(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight);

// Scales a colour's channels by factor (0..1), keeping it opaque.
QColor dimmed(const QColor& c, double factor);

} // namespace NS_Artwork::Style
