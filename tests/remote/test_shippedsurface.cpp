#include "RemoteCtrlMngProbe.h"
#include "SurfaceFixture.h"

#include <set>

// The shipped surface files read by the manager on the shipped maps: what they hold must agree
// with the state a start leaves and with the parameters they name.
class ShippedSurface : public SurfaceFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(build(QStringLiteral(VORN_DATA_DIR)));
        ASSERT_NE(nullptr, manager());
    }
};

TEST_F(ShippedSurface, ShippedSurface_StartShowsNoBox)
{
    EXPECT_TRUE(reporter.boxes.isEmpty());
    EXPECT_NE(0, manager()->TimerId());
}

// One note-on per key; lit exactly where a start leaves the surface lit: the selected strip, the
// status keys of sounding parts in mute mode, the master's status and the remote key.
TEST_F(ShippedSurface, InitMessages_LightWhatAStartLeavesLit)
{
    CRemoteCtrlMng& mng = *manager();
    ASSERT_TRUE(RemoteCtrlMngProbe::startState(mng));
    const std::vector<PART_INFO> parts = mng.Parts();
    ASSERT_LE(8u, parts.size());

    std::vector<int> expected(mng.KeyTable().size(), 0);
    expected[0] = 127;
    for (int strip = 0; strip < 8; ++strip)
        expected[size_t(9 + strip)] = parts[size_t(strip)].mute;
    expected[17] = 127;
    expected[41] = mng.RemoteOn() ? 127 : 0;

    const CStrArray& lines = mng.InitMessages();
    ASSERT_EQ(int(mng.KeyTable().size()), lines.size());
    std::set<int> keysSeen;
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        const QStringList fields = line.split(QLatin1Char(','));
        ASSERT_EQ(2, fields.size());
        EXPECT_EQ(QStringLiteral("3"), fields[0]);
        ASSERT_EQ(6, fields[1].size());
        bool ok = false;
        const uint message = fields[1].toUInt(&ok, 16);
        ASSERT_TRUE(ok);
        EXPECT_EQ(0x90u, message >> 16);
        const uint8_t note = uint8_t(message >> 8);
        int key = -1;
        for (const KEY_INFO& info : mng.KeyTable()) {
            if (info.note == note) {
                key = info.index;
                break;
            }
        }
        ASSERT_NE(-1, key);
        EXPECT_TRUE(keysSeen.insert(key).second) << "key " << key << " twice";
        EXPECT_EQ(expected[size_t(key)], int(message & 0xFF)) << "key " << key;
    }
    EXPECT_EQ(0, expected[26]);
}

// Select types 0 and 1 step through the reverb and the chorus type: their categories cover the
// parameter's range without a gap or an overlap and show it through the parameter's own table.
TEST_F(ShippedSurface, SelectTypes_CoverTheEffectTypesWithTheirTables)
{
    struct Case {
        int list;
        uint8_t mid;
    };
    for (const Case& c : {Case{0, 0x01}, Case{1, 0x02}}) {
        SCOPED_TRACE(c.list);
        const uint8_t address[3] = {0x36, c.mid, 0x00};
        PRMINFO info;
        ASSERT_EQ(1, multi()->GetPrmInfo(0, address, info));
        ASSERT_EQ(1, info.size);
        const int minimum = info.minimum[0];
        const int maximum = info.maximum[0];

        const std::vector<PARAM_SELECT_CATEGORY_DATA>& categories = manager()->Categories(c.list);
        ASSERT_FALSE(categories.empty());
        int next = minimum;
        for (const PARAM_SELECT_CATEGORY_DATA& category : categories) {
            EXPECT_FALSE(category.longName.isEmpty());
            EXPECT_FALSE(category.shortName.isEmpty());
            EXPECT_EQ(next, category.minimum) << category.longName.constData();
            EXPECT_LE(category.minimum, category.maximum);
            EXPECT_EQ(info.dispStyle, 100 + category.stringTable) << category.longName.constData();
            for (int value = category.minimum; value <= category.maximum; ++value)
                EXPECT_FALSE(multi()->GetStrTblKeyData(category.stringTable, value).isEmpty()) << value;
            next = category.maximum + 1;
        }
        EXPECT_EQ(maximum + 1, next);
    }
    for (int list = 2; list < 10; ++list)
        EXPECT_TRUE(manager()->Categories(list).empty()) << list;
}
