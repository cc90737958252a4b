#pragma once

#include "ShippedMemAPI.h"
#include "SurfaceSimulator.h"

#include <CRemoteCtrlMng.h>

#include <gtest/gtest.h>

// The whole core on the shipped data with the simulator associated as the surface port through the
// memory-API object, its input going in end to end (MAPI_readMIDIFromPort). A test whose surface
// received anything it could not take fails.
class SurfaceOnMemAPI : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(core.ready());
        surface.setLayout(SurfaceSimulator::layoutOf(mng()));
        surface.connectMemAPI(core.api());
        surface.watch(&mng());
        ASSERT_EQ(0, core.api()->MAPI_associate(&surface, nullptr, 1, nullptr));
    }
    void TearDown() override
    {
        EXPECT_TRUE(surface.errors().isEmpty()) << surface.errors().join(QLatin1Char('\n')).toStdString();
    }

    CRemoteCtrlMng& mng() const { return *core.multi()->GetRemoteCtrlMng(); }

    // The surface outlives the core: the manager switches the remote LED off when it goes.
    SurfaceSimulator surface;
    ShippedMemAPI core{QStringLiteral(VORN_DATA_DIR)};
};
