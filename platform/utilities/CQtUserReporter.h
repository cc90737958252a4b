#pragma once

#include <IUserReporter.h>

#include <QAtomicInt>

// The production reporter: shows every box with QMessageBox and every prompt with QFileDialog on
// the GUI thread. A critical box or a posted warning from any thread (the GUI thread included)
// only posts the box to the application object and returns, so a thread that builds the memory
// maps never waits on the user. Without a QApplication there is no GUI thread to show a box on;
// the text then goes to the log and the modal kinds answer as cancelled.
//
// The wait cursor is Qt's override cursor, set and restored only on the GUI thread. busy() and
// idle() count the nesting from any thread; the GUI thread then brings the cursor in line with
// the count, so a busy from a worker and an idle from the GUI thread cannot leave it behind.
class CQtUserReporter : public IUserReporter {
public:
    void critical(const QString& caption, const QString& text) override;
    void postWarning(const QString& caption, const QString& text, const QString& button) override;

    Answer warning(QWidget* parent, const QString& caption, const QString& text) override;
    Answer information(QWidget* parent, const QString& caption, const QString& text) override;
    Answer warningYesNoCancel(QWidget* parent, const QString& caption, const QString& text) override;
    int question(QWidget* parent, const QString& caption, const QString& text, const QString& button0,
                 const QString& button1, int defaultButton, int escapeButton) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& objectName,
                         const QString& startFolder, const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& objectName,
                         const QString& startFolder, const QString& filter, const QString& defaultSuffix) override;

    void busy() override;
    void idle() override;

private:
    // On the GUI thread: sets or restores the override cursor so that it shows exactly while
    // m_depth is above 0.
    void applyCursor();
    void cursorChanged();

    QAtomicInt m_depth;
    bool m_cursorShown = false; // GUI thread only
};
