// The main of the host window's tests: the process prepared as the host program prepares its own,
// and the application object with the look the program gives it (its dots per inch, style and
// fonts), on the offscreen platform unless the environment names another.

#include <HostLook.h>
#include <HostProgram.h>

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    // Test discovery runs this program too, without the test's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    prepareHostProcess();
    HostLook::beforeApplication();
    QApplication app(argc, argv);
    HostLook::apply();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
