// The process-wide component count rises when a component is initialised and falls only in the
// routine its final teardown registers with the application, that is, when the application
// object is destroyed.

#include "FakeHost.h"
#include "FakeMemAPIFactory.h"

#include <CAppServer.h>
#include <CompIMPInitialise.h>
#include <ComponentFramework.h>
#include <HostIdentifiers.h>

#include <QApplication>

#include <cstdio>

namespace {

// Counts the failed checks; main exits with 1 when it is above zero, so one failure is enough to
// fail the run.
int failures = 0;

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Uses the offscreen platform unless the environment already names one, so QApplication can be
    // made without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    FakeMemAPIFactory factory;
    // Installed before any component is made, so initialisation gets the fake memory API; it is
    // cleared again at the end.
    CompIMPInitialise::setMemAPIFactory(&FakeMemAPIFactory::entry);
    // The count is process-wide, so the checks compare against this baseline rather than against
    // zero.
    const int32_t before = g_cComponents;
    {
        QApplication application(argc, argv);
        IUnknown* first = MyFactoryFunction(kCFAllocatorDefault, IMPInitialiseInterfaceID());
        IUnknown* second = MyFactoryFunction(kCFAllocatorDefault, IMPInitialiseInterfaceID());
        check(first && second, "the factory makes components");
        check(g_cComponents == before + 2, "the count rises at each initialisation");
        if (first)
            first->Release();
        if (second)
            second->Release();
        // A reference count of zero shows that both components are deleted, yet the next check
        // expects the count to stay at before + 2 until the application goes away.
        check(pumpEventsUntil([] { return CAppServer::referenceCount() == 0; }), "both components are deleted");
        check(g_cComponents == before + 2, "the count stays while the application lives");
    }
    // The inner scope has ended here, so the application was destroyed and the routine it held has
    // run.
    check(g_cComponents == before, "the count falls when the application is destroyed");
    CompIMPInitialise::setMemAPIFactory(nullptr);
    if (failures == 0)
        std::printf("component count: passed\n");
    return failures == 0 ? 0 : 1;
}
