#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <functional>

// Ways for a test to run the GUI thread's event loop while a user's step takes its course.

// Runs `execute`, which shows a modal dialog, and acts on that dialog from inside its event loop.
// When `act` leaves the dialog open it is rejected, so a failing test never hangs. Answers whether
// a modal dialog was seen at all.
inline bool runModal(const std::function<void()>& execute, const std::function<void(QDialog&)>& act)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        act(*dialog);
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
    execute();
    // The timer did not fire when nothing was shown; it must not fire in a later test.
    QCoreApplication::processEvents();
    return seen;
}

// Turns the event loop without pauses until the condition holds or `timeoutMs` passed: a paced
// dump advances one message per turn of the event loop, which a pause after every turn would
// stretch many times over.
inline bool runUntil(const std::function<bool()>& condition, int timeoutMs = 60000)
{
    if (condition())
        return true;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (condition() || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    look.start(0);
    loop.exec();
    return condition();
}
