#pragma once

#include <QString>

// The one way the system tells the user something in a message box or with the wait cursor.
// Production code reaches the process-wide reporter through UserReporter::instance() (utilities
// stand-in); tests install a recording reporter so that nothing ever waits on a modal box.
//
// Every call may come from any thread and returns at once: an implementation that shows a box or
// a cursor does so on the GUI thread, never on the caller's.
class IUserReporter {
public:
    virtual ~IUserReporter() = default;

    // A critical box with `caption`, `text` and the OK button only, without a parent.
    virtual void critical(const QString& caption, const QString& text) = 0;

    // The wait cursor, for work the user has to wait for. Calls nest: each busy() is matched by
    // one idle(), and the cursor returns when the outermost busy() has ended.
    virtual void busy() = 0;
    virtual void idle() = 0;
};
