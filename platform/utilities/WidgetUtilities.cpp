/*
 * Stateless drawing helpers that cut one cell out of an image strip or recolour a pixmap pixel by
 * pixel into an ARGB32 image. A separate helper maps Qt's current mouse buttons and keyboard
 * modifiers into ButtonState bits.
 */
#include "WidgetUtilities.h"

#include <QGuiApplication>
#include <QPainter>

namespace NS_Utilities {

// Example: a 300×40 strip on a 3×1 grid gives 100×40 cells, and cell (2,0) copies the source
// rectangle starting at x=200. Pixels left over by the integer division are never drawn. A strip
// smaller than the grid gives a zero-sized cell and draws nothing.
void drawPartialPixmap(QPainter& painter, const QPoint& cell, const QPixmap& strip, const QSize& grid,
                       const QPoint* at)
{
    if (strip.isNull() || grid.width() <= 0 || grid.height() <= 0)
        return;
    if (cell.x() < 0 || cell.y() < 0 || cell.x() >= grid.width() || cell.y() >= grid.height())
        return;
    const int width = strip.width() / grid.width();
    const int height = strip.height() / grid.height();
    if (width <= 0 || height <= 0)
        return;
    const QPoint target = at ? *at : QPoint(0, 0);
    painter.drawPixmap(target, strip, QRect(cell.x() * width, cell.y() * height, width, height));
}

QImage applyFocusHilite(const QColor& colour, const QPixmap& picture)
{
    // Conversion to non-premultiplied ARGB32 lets each pixel be edited as plain channels and
    // written back with its own alpha.
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    const double tint[3] = {colour.redF(), colour.greenF(), colour.blueF()};
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            // A glow of the colour, strongest on the lit parts: black stays black and white stays
            // white, so the picture keeps its shape while it reads as focused.
            const double strength = 0.7 * qGray(p) / 255.0;
            const int channels[3] = {qRed(p), qGreen(p), qBlue(p)};
            int lifted[3];
            for (int i = 0; i < 3; ++i)
                lifted[i] = qRound(channels[i] + (255 - channels[i]) * tint[i] * strength);
            line[x] = qRgba(lifted[0], lifted[1], lifted[2], qAlpha(p));
        }
    }
    return image;
}

QImage applyGreyTransformation(const QPixmap& picture)
{
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            // Halfway to a light grey: a disabled control stays legible but reads as inactive.
            const int grey = (qGray(p) + 192) / 2;
            line[x] = qRgba(grey, grey, grey, qAlpha(p));
        }
    }
    return image;
}

// Reads the application's current input state rather than an event's, and sets one bit per pressed
// button or modifier. Example: Ctrl held with the left button down gives 0x201.
ButtonState modifierState()
{
    ButtonState state = 0;
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    if (buttons & Qt::LeftButton)
        state |= kLeftButton;
    if (buttons & Qt::RightButton)
        state |= kRightButton;
    if (buttons & Qt::MiddleButton)
        state |= kMidButton;
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    if (modifiers & Qt::ShiftModifier)
        state |= kShiftButton;
    if (modifiers & Qt::ControlModifier)
        state |= kControlButton;
    if (modifiers & Qt::AltModifier)
        state |= kAltButton;
    if (modifiers & Qt::MetaModifier)
        state |= kMetaButton;
    return state;
}

} // namespace NS_Utilities
