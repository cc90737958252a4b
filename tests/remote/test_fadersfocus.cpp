#include "ShippedMemAPI.h"
#include "SurfaceSimulator.h"

#include <CRemoteCtrlMng.h>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QVariant>

// A fader moved on the surface, end to end through the memory-API object: the parameter it drives
// is the one the part mixer is told to focus.
TEST(SurfaceFocus, FaderMove_ReachesRemoteControlFocus)
{
    SurfaceSimulator surface; // outlives the object that writes to it
    ShippedMemAPI core(QStringLiteral(VORN_DATA_DIR));
    ASSERT_TRUE(core.ready());
    CRemoteCtrlMng* manager = core.multi()->GetRemoteCtrlMng();
    surface.setLayout(SurfaceSimulator::layoutOf(*manager));
    surface.connectMemAPI(core.api());
    core.api()->MAPI_associate(&surface, nullptr, 1, nullptr);
    ASSERT_EQ(1, manager->RemoteOn());

    QSignalSpy focus(core.qobject(), SIGNAL(remoteControlFocus(int, int, int)));
    const qsizetype sent = core.port.written.size();
    surface.moveFader(3, 1023);
    ASSERT_TRUE(focus.size() == 1 || focus.wait(5000));
    EXPECT_EQ(QList<QVariant>({0x37, 3, 0x0D}), focus.first());
    EXPECT_EQ(sent + 1, core.port.written.size());

    // A key press touches no parameter.
    surface.press(38);
    surface.release(38);
    QCoreApplication::processEvents();
    EXPECT_EQ(1, focus.size());
}
