/*
 * An atomic pointer holds the installed reporter; install swaps it in one step and returns the old
 * one. instance falls back to a static CQtUserReporter, created on first use.
 */
#include "UserReporter.h"

#include "CQtUserReporter.h"

#include <atomic>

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
