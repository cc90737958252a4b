#include "CQtUserReporter.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QtDebug>

#include <atomic>

void CQtUserReporter::critical(const QString& caption, const QString& text)
{
    QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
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

namespace UserReporter {

namespace {

std::atomic<IUserReporter*> g_installed{nullptr};

} // namespace

IUserReporter* instance()
{
    static CQtUserReporter defaultReporter;
    IUserReporter* reporter = g_installed.load();
    return reporter ? reporter : &defaultReporter;
}

IUserReporter* install(IUserReporter* reporter)
{
    return g_installed.exchange(reporter);
}

} // namespace UserReporter
