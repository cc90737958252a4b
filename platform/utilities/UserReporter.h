#pragma once

#include <IUserReporter.h>

namespace UserReporter {

// The reporter the system uses: the one installed last, else a process-wide CQtUserReporter.
IUserReporter* instance();
// Installs `reporter` (null restores the default) and answers the one installed before, so that
// a caller can put it back. The reporter is not owned.
IUserReporter* install(IUserReporter* reporter);

// Shows the wait cursor for its lifetime, so that every return path of a long job restores it.
class BusyScope {
public:
    BusyScope()
        : m_reporter(instance())
    {
        m_reporter->busy();
    }
    // The idle goes to the reporter that took the busy, even if another was installed since.
    ~BusyScope() { m_reporter->idle(); }

    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    IUserReporter* m_reporter;
};

} // namespace UserReporter
