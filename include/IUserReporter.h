#pragma once

#include <QString>

class QWidget;

// The one way the system tells the user something in a message box, asks in a box or a file
// prompt, or shows the wait cursor. Production code reaches the process-wide reporter through
// UserReporter::instance() (utilities stand-in); tests install a recording reporter so that
// nothing ever waits on a modal box.
//
// critical(), postWarning(), busy() and idle() may come from any thread and return at once: an
// implementation that shows something does so on the GUI thread, never on the caller's.
//
// The modal kinds belong to the GUI thread: they show the box over `parent` (null for none) and
// answer what the user chose. Called on any other thread they show nothing and answer at once as
// cancelled (Cancel, No, the escape button, an empty name), so they never block a worker.
class IUserReporter {
public:
    // A box's answer: the button the user chose, or Cancel when it was cancelled or not shown.
    enum class Answer { Ok, Yes, No, Cancel };

    virtual ~IUserReporter() = default;

    // A critical box with `caption`, `text` and the OK button only, without a parent.
    virtual void critical(const QString& caption, const QString& text) = 0;
    // A warning box with `caption`, `text` and one button reading `button`, without a parent.
    virtual void postWarning(const QString& caption, const QString& text, const QString& button) = 0;

    // ---- Modal kinds: GUI thread only ---------------------------------------------------------------

    // A warning box with the OK button: Ok once closed.
    virtual Answer warning(QWidget* parent, const QString& caption, const QString& text) = 0;
    // An information box with the OK button: Ok once closed.
    virtual Answer information(QWidget* parent, const QString& caption, const QString& text) = 0;
    // A warning box asking with Yes, No and Cancel: the button chosen (Escape gives Cancel).
    virtual Answer warningYesNoCancel(QWidget* parent, const QString& caption, const QString& text) = 0;
    // A warning box asking with the caller's two buttons (0 and 1): the index of the button
    // chosen; `escapeButton` when the box is closed without a choice or not shown.
    virtual int question(QWidget* parent, const QString& caption, const QString& text, const QString& button0,
                         const QString& button1, int defaultButton, int escapeButton) = 0;
    // The file prompts: `caption` as the window title, `objectName` as the dialog's name, starting
    // in `startFolder` (or at that file), with `filter`. The chosen name, or empty when cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& objectName,
                                 const QString& startFolder, const QString& filter) = 0;
    // The save prompt. With a `defaultSuffix` (no dot), a name typed without an extension gets it,
    // and the prompt asks before it gives the name of a file that exists: No returns to the prompt.
    // Without one it never asks about overwriting: the caller asks when it means to.
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& objectName,
                                 const QString& startFolder, const QString& filter,
                                 const QString& defaultSuffix) = 0;

    // The wait cursor, for work the user has to wait for. Calls nest: each busy() is matched by
    // one idle(), and the cursor returns when the outermost busy() has ended.
    virtual void busy() = 0;
    virtual void idle() = 0;
};
