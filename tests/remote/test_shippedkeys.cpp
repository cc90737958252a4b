/*
 * Presses each of the 61 keys of the shipped surface through the simulator and checks the effect
 * in the manager's state string, the surface LEDs and the log of window requests and LCD writes.
 * SetUp builds the shipped tree and sets up again, so the simulator is the surface port. The
 * key-by-key test makes its presses in one pass, so each key starts from the state the earlier
 * ones left.
 */
#include "RemoteCtrlMngKeysProbe.h"
#include "RemoteCtrlMngPageProbe.h"
#include "SurfaceFixture.h"

#include <CPrmCtrl.h>

#include <gtest/gtest.h>

#include <QStringList>

// The shipped surface pressed key by key through the simulator.
class ShippedKeys : public SurfaceFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(build(QStringLiteral(VORN_DATA_DIR)));
        initSetAgain();
        ASSERT_TRUE(reporter.boxes.isEmpty());
        ASSERT_EQ(61u, mng().KeyTable().size());
    }

    CRemoteCtrlMng& mng() const { return *manager(); }
    int logMark() const { return int(surface.log().size()); }
    // Only the logged window requests, such as "window 17 3 0".
    QStringList requests(int from) const { return surface.logFrom(from).filter(QStringLiteral("window ")); }
    RouteBytes route() const { return RemoteCtrlMngPageProbe::currentRoute(mng()); }
    QString state() const { return RemoteCtrlMngKeysProbe::state(mng()); }
    bool stateHas(const QString& token) const
    {
        // Whole tokens only: "sel 1" must not match inside "sel 16".
        return (QLatin1Char(' ') + state() + QLatin1Char(' ')).contains(QLatin1Char(' ') + token + QLatin1Char(' '));
    }
};

// Keys 27 to 33 show the master tree's categories, key 34 the mixer's first page.
class ShippedJumps : public ShippedKeys, public ::testing::WithParamInterface<int> {};

TEST_P(ShippedJumps, JumpKey_LandsOnItsPage)
{
    const int key = GetParam();
    const int from = logMark();
    surface.press(key);
    const bool master = key != 34;
    // Key 30, for example, expects category 3, the request "window 17 3 0", route 1, 3, 0, 0xFF
    // and LED 26 lit. Key 34 expects "window 0 0 -1", route 0, 0, 0, 0xFF and LED 26 dark.
    const int category = master ? key - 27 : 0;
    const QString expected = master ? QStringLiteral("window 17 %1 0").arg(category) : QStringLiteral("window 0 0 -1");
    EXPECT_EQ(QStringList{expected}, requests(from));
    EXPECT_EQ(RemoteCtrlMngPageProbe::route({master ? 1 : 0, category, 0, 0xFF}), route());
    EXPECT_EQ(master ? 127 : 0, surface.led(26));
    EXPECT_LE(0, RemoteCtrlMngPageProbe::windowNumber(mng(), route()));
    EXPECT_FALSE(surface.logFrom(from).filter(QStringLiteral("LCD ")).isEmpty());
}

// The range is half-open, so it covers keys 27 to 34.
INSTANTIATE_TEST_SUITE_P(Keys, ShippedJumps, ::testing::Range(27, 35));

// Each note reaches the key of its index, and the key does what its role says; keys without a
// role or jump only record their value.
TEST_F(ShippedKeys, EveryNote_ReachesItsRole)
{
    for (int key = 0; key < 61; ++key) {
        SCOPED_TRACE(key);
        const QString before = state();
        const uint8_t led26 = surface.led(26);
        const int written = int(surface.written().size());
        const int from = logMark();
        surface.press(key);
        EXPECT_EQ(127, RemoteCtrlMngKeysProbe::keys(mng()).at(size_t(key)).keyValue);
        const QStringList log = surface.logFrom(from);
        const bool wrote = int(surface.written().size()) > written;

        // Keys 0 to 7 select a strip and light only its own LED among LEDs 0 to 8; key 8 selects
        // 16.
        if (key <= 7) {
            EXPECT_TRUE(stateHas(QStringLiteral("sel %1").arg(key)));
            for (int select = 0; select <= 8; ++select)
                EXPECT_EQ(select == key ? 127 : 0, surface.led(select));
        } else if (key == 8) {
            EXPECT_TRUE(stateHas(QStringLiteral("sel 16")));
            EXPECT_EQ(127, surface.led(8));
        } else if (key <= 16) {
            EXPECT_EQ(0, mng().Parts().at(size_t(key - 9)).mute);
            EXPECT_NE(0, multi()->IsMuteStatus(key - 9));
            EXPECT_EQ(0, surface.led(key));
        } else if (key == 17) {
            EXPECT_TRUE(log.contains(QStringLiteral("LED 17 on")));
        } else if (key <= 25) {
            // The push is applied by the end of its own message.
            const QStringList pushes(8, QStringLiteral("0"));
            EXPECT_TRUE(stateHas(QStringLiteral("push ") + pushes.join(QLatin1Char(','))));
        } else if (key == 26) {
            // Key 26 toggles: its LED ends opposite to how the press found it.
            EXPECT_EQ(led26 ? 0 : 127, surface.led(26));
        } else if (key >= 27 && key <= 34) {
            EXPECT_EQ(1, log.filter(QStringLiteral("window ")).size());
        } else if (key == 38) {
            EXPECT_TRUE(stateHas(QStringLiteral("disp 1")));
            EXPECT_TRUE(wrote);
        } else if (key == 41) {
            EXPECT_EQ(QStringList{QStringLiteral("LED 41 on")}, log);
        } else if (key == 45) {
            EXPECT_TRUE(stateHas(QStringLiteral("solo 1")));
            EXPECT_EQ(127, surface.led(45));
        } else if (key == 47) {
            EXPECT_FALSE(wrote);
        } else if (key == 48) {
            EXPECT_TRUE(stateHas(QStringLiteral("bank 1")));
            EXPECT_TRUE(stateHas(QStringLiteral("resend 1")));
        } else if (key == 50 || key == 51) {
            EXPECT_NE(before, state());
            EXPECT_EQ(1, log.filter(QStringLiteral("window ")).size());
        } else {
            // 35-37, 39, 40, 42-44, 46, 49, 52-60: the value alone.
            EXPECT_FALSE(wrote);
            EXPECT_EQ(before, state());
        }
        // Releasing records value 0 again, whatever the role did.
        surface.release(key);
        EXPECT_EQ(0, RemoteCtrlMngKeysProbe::keys(mng()).at(size_t(key)).keyValue);
    }
}
