#pragma once

#include <QProxyStyle>

// The look the stand-in host gives every window of the program, the component's included: Qt's
// Fusion style, with room between a menu entry's text and its shortcut. Fusion leaves that room
// only where another entry's shortcut happens to widen the menu, and at the host's 72 dpi its own
// spacing is a few pixels: a menu whose widest entry has a shortcut showed "Manual...F1".
//
// Toolbars are drawn as Fusion draws them, in tiles. Qt's raster engine hands every line or fill
// of about a hundred spans or more to its thread pool and waits for it; Fusion's lines along a
// toolbar are a span per pixel, so a wide toolbar started the pool's threads at the first paint
// and waited on them at every paint since, for a few hundred pixels. In tiles the same pixels are
// drawn on the painting thread.
//
// At 72 dpi the title bar of a workspace window is a few pixels high, and Fusion draws the cross
// of its close button five pixels in from the button's edges: what is left is a dot. Where that
// happens the host draws the cross itself, over the whole button but its rim.
class CHostStyle : public QProxyStyle {
    Q_OBJECT

public:
    CHostStyle();

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
};
