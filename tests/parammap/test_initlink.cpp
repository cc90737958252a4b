/*
 * Tests CinitLink over the editor block fixture. MakeList reads the link tables of the file the
 * block model was loaded from. GetLink takes an address, a value and a link number, and fills an
 * init-address table (INITADRS) and a data set (INITDATA). A one-byte value missing from a map is
 * retried with the byte before it in the current image. The tests also cover lookups that answer
 * 0, direct access to tables by number, DeleteList, and files that must fail to load.
 */
#include "EditorBlkModel.h"

#include <CinitLink.h>

#include <gtest/gtest.h>

#include <array>

namespace {

using Address = std::array<uint8_t, 3>;

// The link tables of the editor block fixture, read beside its block model.
class InitLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The model must load first, because MakeList reads its path and formats.
        ASSERT_EQ(model.Load(fixtureBytes("editor_blocks.tpm")), 1);
        ASSERT_EQ(links.MakeList(model.path, &model.formats), 1);
    }

    int getLink(const Address& address, std::initializer_list<uint8_t> value, int16_t link)
    {
        const QByteArray bytes = bytesOf(value);
        // The value goes in as bytes plus a length, so one- and two-byte values take the same
        // path.
        return links.GetLink(model.blocks, 0, address.data(), reinterpret_cast<const uint8_t*>(bytes.constData()),
                             int(bytes.size()), link, adrs, data);
    }

    EditorBlkModel model;
    CinitLink links;
    INITADRS adrs;
    INITDATA data;
};

const Address kReverbType = {0x00, 0x00, 0x03};
const Address kPart5InsType = {0x0A, 0x05, 0x02};

} // namespace

// ---- Finding the data set -------------------------------------------------------------------

TEST_F(InitLinkTest, ValueLeadsToItsDataSet)
{
    // Value 01 through link 0 yields one address entry and one item (HallTime), and it is marked
    // to be sent.
    ASSERT_EQ(getLink(kReverbType, {0x01}, 0), 1);
    ASSERT_EQ(adrs.size(), 1);
    EXPECT_EQ(adrs.at(0).midiType, 0);
    EXPECT_EQ(adrs.at(0).orBytes, bytesOf({0x00, 0x00, 0x04}));
    EXPECT_EQ(adrs.at(0).andBytes, bytesOf({0x00, 0x00, 0x00}));
    EXPECT_EQ(data.send, 1);
    ASSERT_EQ(data.items.size(), 1);
    const INITDATAITEM& hall = data.items.at(0);
    EXPECT_EQ(hall.count, 1);
    EXPECT_EQ(hall.minimum, bytesOf({0x00}));
    EXPECT_EQ(hall.maximum, bytesOf({0x7F}));
    EXPECT_EQ(hall.data, bytesOf({0x40}));
    EXPECT_EQ(hall.assignStyle, 0);
    EXPECT_EQ(hall.dispStyle, 20);
    EXPECT_EQ(hall.name, QStringLiteral("HallTime"));

    ASSERT_EQ(getLink(kReverbType, {0x02}, 0), 1);
    EXPECT_EQ(data.send, 0);
    ASSERT_EQ(data.items.size(), 1);
    EXPECT_EQ(data.items.at(0).name, QStringLiteral("RoomTime"));
    EXPECT_EQ(static_cast<uint8_t>(data.items.at(0).data.at(0)), 0xFF); // keeps the current value
}

TEST_F(InitLinkTest, OneByteTypeFallsBackToThePrecedingByte)
{
    // 1A alone is not in the map; with part 5's PartInsMsb (05) before it the key is "051A".
    ASSERT_EQ(getLink(kPart5InsType, {0x1A}, 1), 1);
    ASSERT_EQ(adrs.size(), 3);
    EXPECT_EQ(adrs.at(2).orBytes, bytesOf({0x0A, 0x00, 0x01}));
    EXPECT_EQ(adrs.at(2).andBytes, bytesOf({0x00, 0xFF, 0x00}));
    EXPECT_EQ(data.send, 1);
    ASSERT_EQ(data.items.size(), 2);
    const INITDATAITEM& depth = data.items.at(0); // two bytes over two lines
    EXPECT_EQ(depth.count, 2);
    EXPECT_EQ(depth.minimum, bytesOf({0x00, 0x0F}));
    EXPECT_EQ(depth.maximum, bytesOf({0x7F, 0x7F}));
    EXPECT_EQ(depth.data, bytesOf({0x00, 0x20}));
    EXPECT_EQ(depth.name, QStringLiteral("ChorusDepth"));
    EXPECT_EQ(data.items.at(1).name, QStringLiteral("ChorusLevel"));

    // The preceding byte is read from the current image of the same part.
    BLK part;
    // The data set is keyed on the byte before the value in part 5's current image.
    ASSERT_EQ(model.blocks.GetBlk(0, kPart5InsType.data(), part), 1);
    // Index 5 * 32 + 1 = 161 is taken here as part 5's preceding byte. Changing it to 06 makes the
    // key "061A", which is not in the map.
    part.curImage[5 * 32 + 1] = 0x06;
    EXPECT_EQ(getLink(kPart5InsType, {0x1A}, 1), 0);
    const Address part4 = {0x0A, 0x04, 0x02};
    // Part 4's preceding byte is not changed, so its lookup still finds a data set.
    EXPECT_EQ(getLink(part4, {0x1A}, 1), 1);
}

TEST_F(InitLinkTest, LookupsWithoutADataSetAnswerZero)
{
    struct Case {
        const char* what;
        Address address;
        QByteArray value;
        int16_t link;
    } cases[] = {
        {"no link", kReverbType, bytesOf({0x01}), -1},
        {"past the link list", kReverbType, bytesOf({0x01}), 4},
        {"link names a missing init-address table", kReverbType, bytesOf({0x01}), 2},
        {"link names a missing data map", kReverbType, bytesOf({0x01}), 3},
        {"value's data set is missing", kReverbType, bytesOf({0x03}), 0},
        {"neither the value nor the two-byte key", kReverbType, bytesOf({0x7F}), 0},
        {"no byte before the first value of the image", {0x00, 0x40, 0x00}, bytesOf({0x7F}), 0},
        {"no fallback for two-byte values", kPart5InsType, bytesOf({0x00, 0x1A}), 1},
    };
    // Every case must answer 0, whether the link, the table, the data set or the fallback byte is
    // missing.
    for (const Case& c : cases) {
        const int result = links.GetLink(model.blocks, 0, c.address.data(),
                                         reinterpret_cast<const uint8_t*>(c.value.constData()), int(c.value.size()),
                                         c.link, adrs, data);
        EXPECT_EQ(result, 0) << c.what;
    }
}

TEST_F(InitLinkTest, FirstEntryOfARepeatedValueStays)
{
    const uint8_t value[] = {0x01};
    int16_t index = -1;
    // Value 01 appears more than once in map 0, and the first entry (index 0) wins.
    ASSERT_EQ(links.GetInitDataLinkNum(value, 1, 0, index), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(links.GetInitDataLinkNum(value, 1, 2, index), 0); // no such map
}

TEST_F(InitLinkTest, TablesAreReachableByNumber)
{
    // Address table 1 has three entries, and there is no table 2.
    EXPECT_EQ(links.GetInitAdrs(1, adrs), 1);
    EXPECT_EQ(adrs.size(), 3);
    EXPECT_EQ(links.GetInitAdrs(2, adrs), 0);
    // Data set 2 has two items; numbers 3 and -1 have none.
    EXPECT_EQ(links.GetInitData(2, data), 1);
    EXPECT_EQ(data.items.size(), 2);
    EXPECT_EQ(links.GetInitData(3, data), 0);
    EXPECT_EQ(links.GetInitData(-1, data), 0);

    // After DeleteList every table is gone, so numbered lookups and GetLink all answer 0.
    links.DeleteList();
    EXPECT_EQ(links.GetInitAdrs(0, adrs), 0);
    EXPECT_EQ(getLink(kReverbType, {0x01}, 0), 0);
}

// ---- Reading the tables ---------------------------------------------------------------------

TEST(InitLink, ItemOfNoBytesFailsTheTables)
{
    EditorBlkModel model;
    EXPECT_EQ(model.Load(fixtureBytes("init_link_zero_size_item.tpm")), 0);
    CinitLink links;
    // The same zero-size item makes MakeList fail as well, not just the model load.
    EXPECT_EQ(links.MakeList(model.path, &model.formats), 0);
}

TEST(InitLink, TargetTypeNeedsAnAddressLength)
{
    EditorBlkModel model;
    // The RevAdrs item is rewritten to "2,000004,000000", which the test expects to lack an
    // address length, and the whole load is rejected.
    const QByteArray text = withItem(fixtureBytes("editor_blocks.tpm"), "RevAdrs", "0", "2,000004,000000");
    EXPECT_EQ(model.Load(text), 0);
}
