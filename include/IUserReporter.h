#pragma once

#include <QString>

// The one way the core tells the user something in a message box. Production code reaches the
// process-wide reporter through UserReporter::instance() (console library); tests install a
// recording reporter so that nothing ever waits on a modal box.
//
// Every call may come from any thread and returns at once: an implementation that shows a box
// does so on the GUI thread, never on the caller's.
class IUserReporter {
public:
    virtual ~IUserReporter() = default;

    // A critical box with `caption`, `text` and the OK button only, without a parent.
    virtual void critical(const QString& caption, const QString& text) = 0;
};
