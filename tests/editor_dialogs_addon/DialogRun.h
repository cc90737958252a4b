#pragma once

#include <CPrmCtrl.h>
#include <CVceMem.h>

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>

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

// Deletes what deleteLater scheduled.
inline void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The whole part data of the multi as the memory image holds it, to show what a dialog changed.
inline QByteArray multiImage(CPrmCtrl* multi)
{
    QByteArray image;
    if (multi)
        multi->GetVceMem()->CopyTempBuff(0, &image);
    return image;
}
