#include "CQtUserReporter.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>
#include <QtDebug>

namespace {

QApplication* guiApplication()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

} // namespace

void CQtUserReporter::critical(const QString& caption, const QString& text)
{
    QApplication* app = guiApplication();
    if (!app) {
        qCritical().noquote() << caption << ':' << text;
        return;
    }
    // Queued on the application object: the box is built and run by the GUI thread's event loop.
    QMetaObject::invokeMethod(
        app,
        [caption, text]() {
            QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
            box.exec();
        },
        Qt::QueuedConnection);
}

void CQtUserReporter::busy()
{
    m_depth.ref();
    cursorChanged();
}

void CQtUserReporter::idle()
{
    // An idle without its busy would drive the count below zero and hide the next busy.
    for (;;) {
        const int depth = m_depth.loadAcquire();
        if (depth <= 0)
            return;
        if (m_depth.testAndSetOrdered(depth, depth - 1))
            break;
    }
    cursorChanged();
}

void CQtUserReporter::cursorChanged()
{
    QApplication* app = guiApplication();
    if (!app)
        return;
    // On the GUI thread the cursor changes at once: that thread is the one about to be busy and
    // would not run a posted call before the work ends.
    if (QThread::currentThread() == app->thread())
        applyCursor();
    else
        QMetaObject::invokeMethod(app, [this]() { applyCursor(); }, Qt::QueuedConnection);
}

void CQtUserReporter::applyCursor()
{
    const bool wanted = m_depth.loadAcquire() > 0;
    if (wanted == m_cursorShown)
        return;
    if (wanted)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    m_cursorShown = wanted;
}
