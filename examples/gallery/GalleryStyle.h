#pragma once

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QWidget>

// What every gallery page shares: its measures and colours, and the activation of a panel whose
// widget shows the focused look.
namespace GalleryStyle {

constexpr int kScale = 3;
constexpr int kMargin = 16;
constexpr int kGap = 16;
constexpr int kTextScale = 2;
constexpr int kPanelPadding = 6;

inline const QColor kSheet(46, 48, 53);
inline const QColor kPanelDark(0x3a, 0x3d, 0x44);
inline const QColor kPanelLight(0x58, 0x5e, 0x6a);
inline const QColor kTitle(0, 255, 255);
inline const QColor kCaption(200, 204, 210);

// Shows `panel` and gives `widget` the focus once the panel is the active window (at most two
// seconds: a platform that never activates windows draws the unfocused look).
inline void focusOnActivePanel(QWidget& panel, QWidget* widget)
{
    panel.show();
    panel.activateWindow();
    QElapsedTimer waited;
    waited.start();
    while (!panel.isActiveWindow() && waited.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    widget->setFocus();
}

} // namespace GalleryStyle
