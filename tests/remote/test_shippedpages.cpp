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
