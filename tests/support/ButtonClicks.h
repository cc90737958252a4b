#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

// Mouse presses and releases sent straight to a widget as a hand would make them, and the end of a
// button's pressed look, which its "clickDelay" timer would end later.
namespace ButtonClicks {

inline void sendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button = Qt::LeftButton,
                      const QPoint& at = QPoint(4, 4))
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// Runs the pending end of the pressed look at once (the timer is stepped by hand, not waited for).
inline void endClickDelay(QWidget* w)
{
    auto* timer = w->findChild<QTimer*>(QStringLiteral("clickDelay"));
    if (timer && timer->isActive()) {
        timer->stop();
        QMetaObject::invokeMethod(w, "clickDelayDone");
    }
}

// A whole left click, the pressed look's delay included.
inline void click(QWidget* w)
{
    sendMouse(w, QEvent::MouseButtonPress);
    sendMouse(w, QEvent::MouseButtonRelease);
    endClickDelay(w);
}

// A left click at `at` in `w` as the window system delivers it: to the window under the hand, which
// gives it to an open pop-up window first, as the pointer grab of a pop-up does on a real display.
inline void clickThroughWindow(QWidget* w, const QPoint& at)
{
    QWindow* window = w->window()->windowHandle();
    const QPoint local = window->mapFromGlobal(w->mapToGlobal(at));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, local);
}

} // namespace ButtonClicks
