/*
 * Keeps no state of its own: both methods query QApplication's current modal widget each time.
 * Without a QApplication there are no widgets, so nothing is reported or cancelled.
 */
#include "TModalDialogObserver.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

TModalDialogObserver::TModalDialogObserver(QObject* parent)
    : QObject(parent)
{
}

bool TModalDialogObserver::moreProcessingNeeded() const
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    return QApplication::activeModalWidget() != nullptr;
}

void TModalDialogObserver::cancelAllDialogs()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        // The QPointer notices when closing deletes the window, so the refusal check never
        // compares against a destroyed widget.
        QPointer<QWidget> guard(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        // One that stays on top refused: asking it again would never end.
        if (guard && QApplication::activeModalWidget() == modal)
            return;
    }
}
