#include "CQtUserReporter.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QMetaObject>
#include <QThread>
#include <QtDebug>

namespace {

QApplication* guiApplication()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

// A modal kind may show its box only here; anywhere else it answers as cancelled.
bool onGuiThread()
{
    QApplication* app = guiApplication();
    return app && QThread::currentThread() == app->thread();
}

// Queued on the application object: the box is built and run by the GUI thread's event loop.
// `button` empty: the standard OK button.
void postBox(QMessageBox::Icon icon, const QString& caption, const QString& text, const QString& button)
{
    QApplication* app = guiApplication();
    if (!app) {
        qWarning().noquote() << caption << ':' << text;
        return;
    }
    QMetaObject::invokeMethod(
        app,
        [icon, caption, text, button]() {
            QMessageBox box(icon, caption, text, button.isEmpty() ? QMessageBox::Ok : QMessageBox::NoButton);
            if (!button.isEmpty())
                box.setDefaultButton(box.addButton(button, QMessageBox::AcceptRole));
            box.exec();
        },
        Qt::QueuedConnection);
}

IUserReporter::Answer answerOf(int button)
{
    switch (button) {
    case QMessageBox::Ok:
        return IUserReporter::Answer::Ok;
    case QMessageBox::Yes:
        return IUserReporter::Answer::Yes;
    case QMessageBox::No:
        return IUserReporter::Answer::No;
    default:
        return IUserReporter::Answer::Cancel;
    }
}

// A save prompt with a default suffix asks Qt's own question before it gives an existing file's name.
QString runFileDialog(QWidget* parent, const QString& caption, const QString& objectName, const QString& startFolder,
                      const QString& filter, QFileDialog::AcceptMode mode, const QString& defaultSuffix = QString())
{
    if (!onGuiThread())
        return QString();
    QFileDialog dialog(parent, caption, startFolder, filter);
    dialog.setObjectName(objectName);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    // Without a suffix the caller asks about overwriting when it means to.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, defaultSuffix.isEmpty());
    // Qt's own dialog on every platform, so that the prompt behaves the same everywhere.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

} // namespace

void CQtUserReporter::critical(const QString& caption, const QString& text)
{
    postBox(QMessageBox::Critical, caption, text, QString());
}

void CQtUserReporter::postWarning(const QString& caption, const QString& text, const QString& button)
{
    postBox(QMessageBox::Warning, caption, text, button);
}

IUserReporter::Answer CQtUserReporter::warning(QWidget* parent, const QString& caption, const QString& text)
{
    if (!onGuiThread())
        return Answer::Cancel;
    return answerOf(QMessageBox::warning(parent, caption, text, QMessageBox::Ok));
}

IUserReporter::Answer CQtUserReporter::information(QWidget* parent, const QString& caption, const QString& text)
{
    if (!onGuiThread())
        return Answer::Cancel;
    return answerOf(QMessageBox::information(parent, caption, text, QMessageBox::Ok));
}

IUserReporter::Answer CQtUserReporter::warningYesNoCancel(QWidget* parent, const QString& caption,
                                                          const QString& text)
{
    if (!onGuiThread())
        return Answer::Cancel;
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    parent);
    box.setEscapeButton(QMessageBox::Cancel);
    return answerOf(box.exec());
}

int CQtUserReporter::question(QWidget* parent, const QString& caption, const QString& text, const QString& button0,
                              const QString& button1, int defaultButton, int escapeButton)
{
    if (!onGuiThread())
        return escapeButton;
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::NoButton, parent);
    QPushButton* buttons[2] = {box.addButton(button0, QMessageBox::AcceptRole),
                               box.addButton(button1, QMessageBox::RejectRole)};
    if (defaultButton == 0 || defaultButton == 1)
        box.setDefaultButton(buttons[defaultButton]);
    if (escapeButton == 0 || escapeButton == 1)
        box.setEscapeButton(buttons[escapeButton]);
    box.exec();
    if (box.clickedButton() == buttons[0])
        return 0;
    if (box.clickedButton() == buttons[1])
        return 1;
    return escapeButton;
}

QString CQtUserReporter::openFileName(QWidget* parent, const QString& caption, const QString& objectName,
                                      const QString& startFolder, const QString& filter)
{
    return runFileDialog(parent, caption, objectName, startFolder, filter, QFileDialog::AcceptOpen);
}

QString CQtUserReporter::saveFileName(QWidget* parent, const QString& caption, const QString& objectName,
                                      const QString& startFolder, const QString& filter, const QString& defaultSuffix)
{
    return runFileDialog(parent, caption, objectName, startFolder, filter, QFileDialog::AcceptSave, defaultSuffix);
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
