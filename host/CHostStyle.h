#pragma once

#include <QProxyStyle>

// The look the stand-in host gives every window of the program, the component's included: Qt's
// Fusion style, with room between a menu entry's text and its shortcut. Fusion leaves that room
// only where another entry's shortcut happens to widen the menu, and at the host's 72 dpi its own
// spacing is a few pixels: a menu whose widest entry has a shortcut showed "Manual...F1".
class CHostStyle : public QProxyStyle {
    Q_OBJECT

public:
    CHostStyle();

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
};
