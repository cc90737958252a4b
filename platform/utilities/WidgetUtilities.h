#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QSize>

class QPainter;

// The drawing and input helpers of the utility library that the drawn widgets use.
namespace NS_Utilities {

// Draws cell (column, row) of `strip`, cut into grid.width() columns by grid.height() rows of
// equal cells (integer division), at `at` or at the origin when null. A null strip, an empty grid
// or a cell outside the grid draws nothing.
void drawPartialPixmap(QPainter& painter, const QPoint& cell, const QPixmap& strip, const QSize& grid,
                       const QPoint* at);

// The picture with a glow of `colour` on its lit parts (black and white stay); transparency is
// kept.
QImage applyFocusHilite(const QColor& colour, const QPixmap& picture);
// The picture in grey, lightened so that it reads as disabled; transparency is kept.
QImage applyGreyTransformation(const QPixmap& picture);

// Repaints a widget whose geometry or picture changed, when there is one and it is shown.
template <class Widget>
bool geometry_change(Widget* widget)
{
    if (!widget || !widget->isVisible())
        return false;
    widget->update();
    return true;
}

// The mouse buttons and keyboard modifiers of the current input event, in the bits the callers
// test (those of the old toolkit's button state).
using ButtonState = int;
enum : ButtonState {
    kLeftButton = 0x001,
    kRightButton = 0x002,
    kMidButton = 0x004,
    kShiftButton = 0x100,
    kControlButton = 0x200,
    kAltButton = 0x400,
    kMetaButton = 0x800,
};
ButtonState modifierState();

} // namespace NS_Utilities
