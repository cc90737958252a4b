#pragma once

#include <IUserReporter.h>

#include <QAtomicInt>

// The production reporter: shows every box with QMessageBox on the GUI thread. A call from any
// thread (the GUI thread included) only posts the box to the application object and returns, so
// a thread that builds the memory maps never waits on the user. Without a QApplication there is
// no GUI thread to show a box on; the text then goes to the log.
//
// The wait cursor is Qt's override cursor, set and restored only on the GUI thread. busy() and
// idle() count the nesting from any thread; the GUI thread then brings the cursor in line with
// the count, so a busy from a worker and an idle from the GUI thread cannot leave it behind.
class CQtUserReporter : public IUserReporter {
public:
    void critical(const QString& caption, const QString& text) override;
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
