#pragma once

#include <IUserReporter.h>

// The production reporter: shows every box with QMessageBox on the GUI thread. A call from any
// thread (the GUI thread included) only posts the box to the application object and returns, so
// a thread that builds the memory maps never waits on the user. Without a QApplication there is
// no GUI thread to show a box on; the text then goes to the log.
class CQtUserReporter : public IUserReporter {
public:
    void critical(const QString& caption, const QString& text) override;
};

namespace UserReporter {

// The reporter the core uses: the one installed last, else a process-wide CQtUserReporter.
IUserReporter* instance();
// Installs `reporter` (null restores the default) and answers the one installed before, so that
// a caller can put it back. The reporter is not owned.
IUserReporter* install(IUserReporter* reporter);

} // namespace UserReporter
