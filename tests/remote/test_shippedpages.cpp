#include "RemoteCtrlMngPageProbe.h"
#include "SurfaceFixture.h"

#include <utility>
#include <vector>

// The shipped surface driven through the simulator: InitSet runs again once the simulator is the
// surface port, as association will do when it refreshes the surface.
class ShippedPages : public SurfaceFixture {
protected:
    using Probe = RemoteCtrlMngPageProbe;

    void SetUp() override
    {
        ASSERT_TRUE(build(QStringLiteral(VORN_DATA_DIR)));
        initSetAgain();
        ASSERT_TRUE(reporter.boxes.isEmpty());
    }

    CRemoteCtrlMng& mng() const { return *manager(); }

    // Every (category, page) of a top-level tree, in order.
    static std::vector<std::pair<int, int>> pagesOf(const TOP_WINDOW_TREE& tree)
    {
        std::vector<std::pair<int, int>> out;
        if (!tree.subTree)
            return out;
        for (size_t category = 0; category < tree.subTree->size(); ++category) {
            const windowTreeStruct& node = (*tree.subTree)[category];
            const size_t pages = node.children ? node.children->size() : 0;
            for (size_t page = 0; page < pages; ++page)
                out.emplace_back(int(category), int(page));
        }
        return out;
    }

    // The fill character stands where a field's parameter is not shown.
    bool filled() const
    {
        return surface.row(0).contains(mng().FillChar()) || surface.row(1).contains(mng().FillChar());
    }
};

TEST_F(ShippedPages, Start_LightsTheStandaloneLedsAndTheRestStayDark)
{
    for (int key = 0; key < int(mng().KeyTable().size()); ++key) {
        const bool lit = key == 0 || (key >= 9 && key <= 17) || key == 41;
        EXPECT_EQ(lit ? 127 : 0, surface.led(key)) << "key " << key;
        EXPECT_EQ(lit ? 127 : 0, mng().KeyTable()[size_t(key)].ledValue) << "key " << key;
        EXPECT_TRUE(surface.log().contains(QStringLiteral("LED %1 %2").arg(key).arg(lit ? "on" : "off")))
            << "key " << key;
    }
}

TEST_F(ShippedPages, Start_ShowsTheMixersFirstPage)
{
    ASSERT_LE(0, Probe::windowNumber(mng(), Probe::currentRoute(mng())));
    EXPECT_EQ(QByteArray(55, ' '), surface.row(0));
    const QByteArray values = surface.row(1);
    EXPECT_FALSE(filled());
    // A volume under each of the eight strips.
    for (int strip = 0; strip < 8; ++strip)
        EXPECT_NE(QByteArray(6, ' '), values.mid(7 * strip, 6)) << "strip " << strip;
}

// Paging right from the first page of a tree visits every page of every category in order, each
// drawn and requested with no field filled, and comes back to the first.
TEST_F(ShippedPages, Paging_RightThroughEveryTreeVisitsEveryPageAndWraps)
{
    ASSERT_FALSE(mng().WindowTree().empty());
    for (int mode = 0; mode < 2; ++mode) {
        for (int bank = 0; bank < mng().BankGroups(); ++bank) {
            for (int tree = 0; tree < int(mng().WindowTree().size()); ++tree) {
                SCOPED_TRACE(QStringLiteral("mode %1 bank %2 tree %3").arg(mode).arg(bank).arg(tree).toStdString());
                const TOP_WINDOW_TREE& top = mng().WindowTree()[size_t(tree)];
                const std::vector<std::pair<int, int>> pages = pagesOf(top);
                ASSERT_FALSE(pages.empty());
                Probe::setDisplayMode(mng(), mode);
                Probe::select(mng(), bank, bank * 8);
                Probe::setRoute(mng(), Probe::route({tree, 0, 0, 0xFF}));
                for (size_t step = 1; step <= pages.size(); ++step) {
                    const std::pair<int, int> expected = pages[step % pages.size()];
                    const int from = int(surface.log().size());
                    ASSERT_LE(0, mng().ChangeLcdPage(+1)) << "step " << step;
                    const RouteBytes route = Probe::currentRoute(mng());
                    EXPECT_EQ((std::vector<int>{tree, expected.first, expected.second, 0xFF}),
                              (std::vector<int>{route[0], route[1], route[2], route[3]}))
                        << "step " << step;
                    EXPECT_FALSE(filled()) << "step " << step << "\n" << surface.text().toStdString();
                    EXPECT_NE(QByteArray(110, ' '), surface.row(0) + surface.row(1)) << "step " << step;
                    EXPECT_EQ(QStringLiteral("window %1 %2 -1").arg(int(top.display)).arg(expected.first),
                              surface.log().last());
                    EXPECT_LE(3, int(surface.log().size()) - from) << "both rows and the request";
                }
            }
        }
    }
}

// The parts' "Preset Drum" bank holds the preset drum kits: stepping a part onto it and then
// through its voices shows each kit's name, on the turn and on every redraw after it.
TEST_F(ShippedPages, PartGeneral_VoiceOfThePresetDrumBankShowsItsName)
{
    surface.setLayout(SurfaceSimulator::layoutOf(mng()));
    // The memory image hands its voice banks over once; the set-up again above dropped them.
    mng().SetVoiceBanks(memory->GetVoiceBanks());
    for (int key : {26, 0}) {
        surface.press(key);
        surface.release(key);
    }
    const int window = Probe::windowNumber(mng(), Probe::currentRoute(mng()));
    ASSERT_LE(0, window);
    ASSERT_EQ(QStringLiteral("Part01General"), mng().WindowList()[size_t(window)].name);
    const auto voiceCell = [&] { return surface.row(1).mid(7, 6); };
    const auto redraw = [&] {
        mng().Refresh(1);
        return voiceCell();
    };

    surface.turn(0, 1);
    EXPECT_EQ(QByteArray("Preset Drum"), surface.row(1).left(13).trimmed());
    EXPECT_EQ(QByteArray("Std Ki"), redraw());
    EXPECT_EQ(QByteArray("Std Ki"), redraw());

    surface.turn(1, 1);
    // The turn shows the whole name, spilling into the next cell.
    EXPECT_EQ(QByteArray("Room Kit"), surface.row(1).mid(7, 13).trimmed());
    EXPECT_EQ(QByteArray("Room K"), redraw());
    EXPECT_EQ(QByteArray("Room K"), redraw());

    surface.turn(1, 6);
    EXPECT_EQ(QByteArray("Orch Kit"), surface.row(1).mid(7, 13).trimmed());
    EXPECT_EQ(QByteArray("Orch K"), redraw());
    EXPECT_FALSE(filled());
}
