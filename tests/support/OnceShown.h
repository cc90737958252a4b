#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <functional>

// Driving the real modal boxes and file dialogs from a test: the modal call runs its own event
// loop, in which a zero-delay timer acts on what is up.

// The first visible message box, when one is up.
inline QMessageBox* visibleBox()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// The first visible file dialog, when one is up.
inline QFileDialog* visibleFileDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Runs `act` on the GUI thread from a zero-delay timer until it answers true (the modal call's
// own event loop runs the timer).
class OnceShown {
public:
    explicit OnceShown(std::function<bool()> act)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, act] {
            if (act())
                m_timer.stop();
        });
        m_timer.start(0);
    }

private:
    QTimer m_timer;
};
