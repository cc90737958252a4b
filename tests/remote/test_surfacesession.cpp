/*
 * Plays one person's whole session on the manager built from the shipped data directory, through
 * SurfaceFixture and its surface simulator. SetUp builds the manager unplugged, and the test
 * connects the surface as its first step. It then goes through connecting, remote off and on,
 * strip selection, paging, encoders, faders, banks, mute and solo for all parts, and a full
 * refresh. After each step the helpers read the surface's LEDs, LCD rows, motors and window
 * requests and compare them with values the manager's GetParam reports, so the map itself decides
 * what each must show.
 */
#include "RemoteCtrlMngKeysProbe.h"
#include "RemoteCtrlMngPageProbe.h"
#include "SurfaceFixture.h"

#include <CPrmCtrl.h>

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

namespace {

// Builds a three-byte parameter address, as GetParam expects it.
QByteArray bytes3(int a, int b, int c)
{
    return QByteArray().append(char(a)).append(char(b)).append(char(c));
}

// Third address byte of a part's volume, as used by volume() and expectVolumePage().
constexpr int kVolume = 0x0D;
constexpr int kStrips = 8;
// Motor index of the master fader, one past the eight strip faders.
constexpr int kMasterFader = 8;

int positionOf(int value)
{
    // 0–127 value to 0–1023 fader position, truncating: 64 gives 64 * 1023 / 127 = 515.
    return value * 1023 / 127;
}

int valueOf(int position)
{
    // Position back to the nearest value, the +511 rounding half up: 515 gives (65405 + 511) /
    // 1023 = 64.
    return (position * 127 + 511) / 1023;
}

} // namespace

// A person's session on the shipped surface, checked at the points where what the surface shows is
// fixed: its LEDs, the two LCD rows, the motors and the window requests.
class SurfaceSession : public SurfaceFixture {
protected:
    void SetUp() override
    {
        // VORN_DATA_DIR is the shipped data directory; building must report no message boxes.
        ASSERT_TRUE(build(QStringLiteral(VORN_DATA_DIR)));
        ASSERT_TRUE(reporter.boxes.isEmpty());
        // Unplugged until the session connects it.
        multi()->SetMIDI(nullptr, 1);
        // Key notes, channels and ids are taken from the manager, so presses reach the keys it
        // knows.
        surface.setLayout(SurfaceSimulator::layoutOf(mng()));
    }

    CRemoteCtrlMng& mng() const { return *manager(); }
    // Lines logged so far; helpers given this mark read only what follows.
    int logMark() const { return int(surface.log().size()); }
    QStringList requests(int from) const { return surface.logFrom(from).filter(QStringLiteral("window ")); }
    QStringList motorLines(int from) const { return surface.logFrom(from).filter(QRegularExpression("^fader ")); }
    RouteBytes route() const { return RemoteCtrlMngPageProbe::currentRoute(mng()); }

    int value(const QByteArray& address, QString* text = nullptr)
    {
        _RCPARAM_INFO info;
        // Points into `address`'s buffer, which lives until GetParam returns; GetParam must report
        // 1, and the shown text is handed out when asked.
        info.address = reinterpret_cast<const uint8_t*>(address.constData());
        QString shown;
        EXPECT_EQ(1, mng().GetParam(&info, shown, 0, 0));
        if (text)
            *text = shown;
        return info.value;
    }
    int volume(int part) { return value(bytes3(0x37, part, kVolume)); }
    // The master fader's parameter has the all-zero address.
    int master() { return value(bytes3(0, 0, 0)); }

    void expectStartLeds()
    {
        for (int key = 0; key < 61; ++key) {
            // At start only the first select key, the eight strip status keys with the master's (9
            // to 17) and key 41 are lit.
            const bool lit = key == 0 || (key >= 9 && key <= 17) || key == 41;
            EXPECT_EQ(lit ? 127 : 0, surface.led(key)) << "key " << key;
        }
    }
    // The mixer's volume page: nothing above, each strip's volume below its strip.
    void expectVolumePage(int bank)
    {
        EXPECT_EQ(QByteArray(55, ' '), surface.row(0));
        for (int strip = 0; strip < kStrips; ++strip) {
            QString text;
            value(bytes3(0x37, bank * kStrips + strip, kVolume), &text);
            // Each strip has a 7-character cell on the lower row; its first 6 characters, trimmed,
            // must equal the map's text.
            EXPECT_EQ(text.trimmed().toLatin1(), surface.row(1).mid(7 * strip, 6).trimmed()) << "strip " << strip;
        }
    }
    // Each motor at its parameter's position; after a hand moved it, within the step the 0-127
    // value rounds it to.
    void expectMotors(int bank, int tolerance = 0)
    {
        for (int strip = 0; strip < kStrips; ++strip)
            EXPECT_NEAR(positionOf(volume(bank * kStrips + strip)), surface.motor(strip), tolerance) << "strip " << strip;
        // A tolerance of 4 covers rounding to the nearest 0–127 value, about half of one 1023/127
        // step.
        EXPECT_NEAR(positionOf(master()), surface.motor(kMasterFader), tolerance);
    }
    // The pages of the current route's top-level tree, every category's.
    int pagesOfTree() const
    {
        // The route's first byte indexes the top-level tree; categories with no children add
        // nothing.
        const TOP_WINDOW_TREE& top = mng().WindowTree().at(route()[0]);
        int pages = 0;
        for (const windowTreeStruct& category : *top.subTree)
            pages += category.children ? int(category.children->size()) : 0;
        return pages;
    }
    void tickDisplayTime()
    {
        // One tick per 100 of DisplayTime, e.g. 1500 gives 15 ticks, so a temporary display runs
        // out.
        for (int i = 0; i < mng().DisplayTime() / 100; ++i)
            tick(manager(), mng().TimerId());
    }
    // Pages right until the route is back where it started, each page requested with `display`;
    // the pages seen.
    int pageAround(int display)
    {
        const RouteBytes start = route();
        const QByteArray upper = surface.row(0);
        const QByteArray lower = surface.row(1);
        int pages = 0;
        do {
            const int from = logMark();
            // Key 51 pages right.
            surface.press(51);
            ++pages;
            const QStringList asked = requests(from);
            // Each page asks for exactly one window, with the display number given.
            EXPECT_EQ(1, asked.size());
            if (!asked.isEmpty()) {
                EXPECT_TRUE(asked.first().startsWith(QStringLiteral("window %1 ").arg(display)))
                    << asked.first().toStdString();
            }
            EXPECT_FALSE(surface.logFrom(from).filter(QStringLiteral("LCD upper")).isEmpty());
        } while (route() != start && pages < 64);
        EXPECT_EQ(start, route());
        // A full round must leave both LCD rows as they were.
        EXPECT_EQ(upper, surface.row(0));
        EXPECT_EQ(lower, surface.row(1));
        return pages;
    }
};

TEST_F(SurfaceSession, WholeSession_ShowsWhatTheMapHolds)
{
    {
        SCOPED_TRACE("connect");
        const int from = logMark();
        // Plugging the surface in must draw everything without asking for a window.
        multi()->SetMIDI(&surface, 1);
        expectStartLeds();
        expectVolumePage(0);
        expectMotors(0);
        EXPECT_TRUE(requests(from).isEmpty());
    }
    {
        SCOPED_TRACE("remote off and on again in a host");
        // Mode keys switch off only with the host flag set.
        multi()->SetHostNotifyFlag(1);
        surface.press(40);
        ASSERT_EQ(0, mng().RemoteOn());
        EXPECT_EQ(0, surface.led(41));
        // While off the fader move is not applied, so volume 0 differs from what position 1000
        // would give.
        surface.moveFader(0, 1000); // ignored while off
        EXPECT_NE(valueOf(1000), volume(0));
        surface.press(41);
        ASSERT_EQ(1, mng().RemoteOn());
        expectStartLeds();
        expectVolumePage(0);
        expectMotors(0);
        // The flag is cleared so the later steps run as a standalone session.
        multi()->SetHostNotifyFlag(0);
    }
    {
        SCOPED_TRACE("every strip selected in both modes");
        for (int partMode = 0; partMode < 2; ++partMode) {
            // The second round switches to part mode with key 26.
            if (partMode)
                surface.press(26);
            EXPECT_EQ(partMode ? 127 : 0, surface.led(26));
            for (int strip = 0; strip <= kStrips; ++strip) {
                const int from = logMark();
                surface.press(strip);
                for (int select = 0; select <= kStrips; ++select)
                    EXPECT_EQ(select == strip ? 127 : 0, surface.led(select)) << "strip " << strip;
                // The mixer asks for display 0; part mode asks for the strip's part, 1 to 8, or 17
                // for the master.
                const int display = partMode ? (strip < kStrips ? strip + 1 : 17) : 0;
                const QStringList asked = requests(from);
                ASSERT_EQ(1, asked.size()) << "strip " << strip;
                EXPECT_TRUE(asked.first().startsWith(QStringLiteral("window %1 0 ").arg(display)))
                    << asked.first().toStdString();
            }
        }
    }
    {
        SCOPED_TRACE("every category paged");
        // Selects part 1 so paging walks its tree.
        surface.press(0); // part 1's pages
        EXPECT_EQ(pagesOfTree(), pageAround(1));
        surface.press(kStrips); // the master's
        EXPECT_EQ(pagesOfTree(), pageAround(17));
    }
    {
        SCOPED_TRACE("each encoder turned");
        surface.press(0);
        // Pages until route byte 1 is 2, at most 64 times.
        for (int i = 0; i < 64 && route()[1] != 2; ++i) // part 1's pitch page: no voice fields
            surface.press(51);
        ASSERT_EQ(2, route()[1]);
        const qsizetype sent = port0.written.size();
        for (int encoder = 0; encoder < kStrips; ++encoder) {
            surface.turn(encoder, 1);
            surface.turn(encoder, -1);
        }
        // Turning every encoder one step each way must send to the port.
        EXPECT_LT(sent, port0.written.size());
    }
    {
        SCOPED_TRACE("each fader moved");
        surface.press(26); // back to the mixer
        // Key 34 selects the mixer's first page, the volume page.
        surface.press(34); // its first page
        ASSERT_EQ(0, surface.led(26));
        // Lets any temporary display run out before moving faders.
        tickDisplayTime();
        for (int fader = 0; fader <= kStrips; ++fader) {
            const int position = 100 + 90 * fader;
            const int from = logMark();
            surface.moveFader(fader, position);
            // The manager must not drive a motor back while a hand moves it.
            EXPECT_TRUE(motorLines(from).isEmpty()) << "fader " << fader; // no echo
            if (fader < kStrips) {
                EXPECT_EQ(valueOf(position), volume(fader));
                // A strip fader's move shows FADER on the upper row until the display time runs
                // out.
                EXPECT_TRUE(surface.row(0).startsWith("FADER")) << "fader " << fader;
            } else {
                EXPECT_EQ(valueOf(position), master());
            }
        }
        // After the display time the upper row returns to the volume page.
        tickDisplayTime();
        expectVolumePage(0);
    }
    {
        SCOPED_TRACE("banks changed");
        surface.press(48);
        surface.release(48);
        // The master fader was set by hand, hence the tolerance.
        expectMotors(1, 4); // the master as the hand left it
        expectVolumePage(1);
        surface.press(47);
        expectMotors(0, 4);
        expectVolumePage(0);
    }
    {
        SCOPED_TRACE("mute and solo for all");
        for (bool mute : {true, false}) {
            surface.press(44);
            // The arming press copies part 1's status as it is to every part.
            surface.press(9); // arms: part 1 as it is, for every part
            surface.press(9); // part 1 toggled, then for every part
            surface.release(44);
            for (int part = 0; part < 2 * kStrips; ++part)
                EXPECT_EQ(mute ? 1 : 0, multi()->IsMuteStatus(part)) << "part " << part;
            for (int strip = 0; strip < kStrips; ++strip)
                EXPECT_EQ(mute ? 0 : 127, surface.led(9 + strip));
        }
        // Solo mode on; the same three presses then solo every part.
        surface.press(45);
        EXPECT_EQ(127, surface.led(45));
        surface.press(44);
        surface.press(9);
        surface.press(9);
        surface.release(44);
        for (int part = 0; part < 2 * kStrips; ++part)
            EXPECT_EQ(1, multi()->IsSoloStatus(part)) << "part " << part;
        for (int strip = 0; strip < kStrips; ++strip)
            EXPECT_EQ(127, surface.led(9 + strip));
    }
    {
        SCOPED_TRACE("the whole surface again");
        // Refresh redraws the whole surface: the solo mode LED ends dark and select key 0 lit.
        mng().Refresh(15);
        EXPECT_EQ(0, surface.led(45));
        EXPECT_EQ(127, surface.led(0));
        expectVolumePage(0);
        expectMotors(0);
    }
}
