#include "SurfaceOnMemAPI.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimerEvent>

#include <atomic>
#include <thread>

// The manager's three kinds of caller at once: the surface's input on a MIDI thread through the
// memory-API object, two parameter writers, and the GUI thread's ticks and refreshes. A lock taken
// out of order hangs the test (its own timeout fails it); the sanitizers see what the threads do to
// the manager's tables.
using SurfaceThreads = SurfaceOnMemAPI;

TEST_F(SurfaceThreads, InputWritersAndRefreshes_RunTogetherWithoutDeadlock)
{
    constexpr int kRounds = 120;
    constexpr int kVolume = 0x0D;
    constexpr int kPan = 0x0E;
    std::atomic<int> running{3};

    // Strip and page keys, the status keys (the map's mute, which re-sends volumes), faders (strip
    // parts' volumes and the master) and encoders on whatever page is shown.
    std::thread midi([&] {
        for (int r = 0; r < kRounds; ++r) {
            surface.press(r % 9);
            surface.moveFader(r % 9, (r * 97) % 1024);
            surface.turn(r % 8, r % 2 ? 2 : -2);
            surface.press(9 + r % 8);
            surface.press(r % 5 == 0 ? 48 : 47);
            surface.press(r % 3 == 0 ? 51 : 50);
            if (r % 11 == 0)
                surface.press(26);
        }
        --running;
    });
    // Writers of strip-fader parameters and of values the mixer page shows.
    auto writer = [&](int parameter, int firstPart) {
        for (int r = 0; r < kRounds; ++r)
            core.api()->MAPI_setIndParam(0x37, short(parameter), short((firstPart + r) % 16), r % 128, 0,
                                         IMemAPI::kPostNotify);
        --running;
    };
    std::thread volumes(writer, kVolume, 0);
    std::thread pans(writer, kPan, 8);

    CRemoteCtrlMng& manager = mng();
    const int id = manager.TimerId();
    ASSERT_NE(0, id);
    int rounds = 0;
    while (running.load() > 0 || rounds < kRounds) {
        QTimerEvent tick(id);
        QCoreApplication::sendEvent(&manager, &tick);
        if (rounds % 7 == 0)
            manager.StartRefreshTimer(rounds % 2 ? 0x01 : 0x84, 100);
        if (rounds % 10 == 0)
            manager.Refresh(15);
        QCoreApplication::processEvents();
        ++rounds;
    }
    midi.join();
    volumes.join();
    pans.join();
    QCoreApplication::processEvents();

    // Still answering: a whole refresh draws the surface.
    const qsizetype before = surface.written().size();
    manager.Refresh(15);
    EXPECT_LT(before, surface.written().size());
}
