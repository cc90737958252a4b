#pragma once

#include <PirelIMemAPI.h>

#include "RecordingUserReporter.h"
#include "TempModuleDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>

#include <functional>

// The bytes of an identifier.
inline CFUUIDBytes bytesOf(CFUUIDRef id)
{
    return CFUUIDGetUUIDBytes(id);
}

// A memory-API object from the factory, the way the host component gets one; given back at the
// end unless the test already did.
inline IMemAPI* createMemAPI()
{
    IUnknown* factory = MemAPI_Factory();
    void* object = nullptr;
    EXPECT_EQ(0, factory->QueryInterface(bytesOf(IMemAPIInterfaceID()), &object));
    factory->Release();
    return static_cast<IMemAPI*>(object);
}

inline PirelIMemAPI* pirel(IMemAPI* api)
{
    return static_cast<PirelIMemAPI*>(api);
}

// The application (one per test: each case runs in a process of its own), an empty module folder
// of its own and a reporter that keeps the boxes.
class MemAPITest : public ::testing::Test {
protected:
    // Runs the GUI thread's events until `done` holds (bounded). Outside exec() Qt holds deferred
    // deletions back, so they are run by hand as the running application would run them.
    static bool runUntil(const std::function<bool()>& done)
    {
        QDeadlineTimer deadline(10000);
        while (!done() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return done();
    }

    int m_argc = 1;
    char m_name[5] = "test";
    char* m_argv[2] = {m_name, nullptr};
    QApplication app{m_argc, m_argv};
    TempModuleDir dir;
    RecordingUserReporter reporter;
};
