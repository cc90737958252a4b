/*
 * Checks CEditorBlk as loaded by EditorBlkModel from an editor fixture; Load returns 1 for a
 * complete list and 0 on a failure. Blocks are read from block_list; each holds a memory size, a
 * MIDI type, address ranges and a parameter list, and each range gives a stride and the bytes that
 * repeat. Addresses are resolved to a block, a parameter and a repeat number, and values sit at
 * the parameter's offset plus the repeat number times the stride in images shared by copies of a
 * block. Further tests cover default and per-repeat limit images, walking parameters, settings
 * sections, which items are required, partial builds kept until DeleteList, and the static repeat
 * arithmetic.
 */
#include "EditorBlkModel.h"

#include <CMem.h>

#include <gtest/gtest.h>

#include <array>

namespace {

using Address = std::array<uint8_t, 3>;

// Fixture block indices (block_list order).
enum { kCommon = 0, kElement = 1, kPart = 2, kEffect = 3, kCtrl = 4 };

// Each test gets a freshly loaded model. A fatal failure in SetUp skips the test body.
class EditorBlkTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(model.Load(fixtureBytes("editor_blocks.tpm")), 1); }

    // Uses EXPECT rather than ASSERT because it must return a value. On a miss it returns a
    // default BLK, and the test carries on with the failure recorded.
    BLK blockAt(int16_t type, const Address& address)
    {
        BLK blk;
        EXPECT_EQ(model.blocks.GetBlk(type, address.data(), blk), 1);
        return blk;
    }

    EditorBlkModel model;
};

} // namespace

// ---- Blocks and addresses -------------------------------------------------------------------

TEST_F(EditorBlkTest, ReadsEveryBlockOfTheList)
{
    CEditorBlk& blocks = model.blocks;
    // The five blocks match the k-constants above, in block_list order.
    ASSERT_EQ(blocks.GetBlkCount(), 5);

    const BLK part = blockAt(0, {0x0A, 0x00, 0x00});
    EXPECT_EQ(part.name, QStringLiteral("Part"));
    EXPECT_EQ(part.memSize, 512);
    EXPECT_EQ(part.midiType, 0);
    EXPECT_EQ(part.sendType, 1); // midiformat
    EXPECT_EQ(part.lineCount, 5);
    // One range with a stride of 32, repeating in the middle byte from 00 to 0F. That gives 16
    // parts x 32 bytes = 512, the memory size.
    EXPECT_EQ(part.adrsInfoSize, 1);
    EXPECT_EQ(part.blkPrmSize, 4);
    EXPECT_EQ(part.adrsInfo[0].stride, 32);
    EXPECT_EQ(bytesOf(part.adrsInfo[0].last, 3), bytesOf({0x0A, 0x0F, 0x1F}));
    EXPECT_EQ(bytesOf(part.adrsInfo[0].repeatHigh, 3), bytesOf({0x0A, 0x0F, 0x00}));

    EXPECT_EQ(blockAt(0, {0x00, 0x00, 0x00}).sendType, 0); // no midiformat: the address type

    // Five parameters announced, two lines' worth read.
    const BLK effect = blockAt(0, {0x03, 0x00, 0x00});
    EXPECT_EQ(effect.blkPrmSize, 2);
    EXPECT_EQ(effect.adrsInfoSize, 2);
    // An absent range line leaves that range's first address null.
    EXPECT_EQ(effect.adrsInfo[1].first, nullptr); // info1 is absent

    EXPECT_EQ(blockAt(1, {0x07, 0x00, 0x00}).name, QStringLiteral("Control"));
}

TEST_F(EditorBlkTest, EveryAddressResolvesToItsBlockParameterAndRepeat)
{
    // position is the parameter's offset plus repeat x stride. For PartDetune at 0A 05 0A that is
    // 10 + 5 x 32 = 170.
    struct Case {
        int16_t type;
        Address address;
        int block;
        int param;
        const char* name;
        int32_t repeat;
        int position; // of the value in the images
    } cases[] = {
        {0, {0x00, 0x00, 0x00}, kCommon, 0, "MasterVolume", 0, 0},
        {0, {0x00, 0x00, 0x01}, kCommon, 1, "MasterTune", 0, 1},
        {0, {0x00, 0x00, 0x04}, kCommon, 3, "ReverbTime", 0, 4},
        {0, {0x00, 0x42, 0x01}, kElement, 1, "ElmPan", 2, 1 + 2 * 16},
        {0, {0x00, 0x43, 0x00}, kElement, 0, "ElmLevel", 3, 3 * 16},
        {0, {0x0A, 0x00, 0x00}, kPart, 0, "PartVolume", 0, 0},
        {0, {0x0A, 0x05, 0x0A}, kPart, 3, "PartDetune", 5, 10 + 5 * 32},
        {0, {0x0A, 0x0F, 0x02}, kPart, 2, "PartInsType", 15, 2 + 15 * 32},
        {0, {0x03, 0x00, 0x00}, kEffect, 0, "FxType", 0, 0},
        {0, {0x03, 0x02, 0x00}, kEffect, 0, "FxType", 2, 2 * 8},
        {0, {0x04, 0x01, 0x01}, kEffect, 1, "FxDepth", 4, 1 + 4 * 8}, // row 1, column 1 of 2 x 3
        {0, {0x04, 0x02, 0x01}, kEffect, 1, "FxDepth", 5, 1 + 5 * 8},
        {1, {0x0A}, kCtrl, 1, "Pan", 0, 1},
    };
    CEditorBlk& blocks = model.blocks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint8_t* address = c.address.data();
        BLK blk;
        BLKPRM prm;
        int index = -1;
        // Returns the block, the parameter and the parameter's index within its block all at once.
        ASSERT_EQ(blocks.GetBlkPrmAndOffset(c.type, address, blk, prm, index), 1);
        EXPECT_EQ(blocks.GetBlkNumber(c.type, address), c.block);
        EXPECT_EQ(index, c.param);
        EXPECT_EQ(blk.name, blockAt(c.type, c.address).name);
        EXPECT_EQ(prm.names.at(0), QLatin1String(c.name));
        EXPECT_EQ(blocks.IsParam(c.type, address), 1);
        EXPECT_EQ(blocks.GetParamSize(c.type, address), prm.size);

        // The address length comes from the MIDI formats for the type.
        const int length = model.formats.GetAdrLen(c.type);
        // The repeat is counted in the range that the parameter names with rangeIndex.
        EXPECT_EQ(CEditorBlk::GetRepeatCount(address, length, blk.adrsInfo[prm.rangeIndex]), c.repeat);

        PRMINFO info;
        ASSERT_EQ(blocks.GetPrmInfo(c.type, address, info), 1);
        EXPECT_EQ(info.name, QLatin1String(c.name));

        // The value read for the address is the one at the expected image position.
        for (int i = 0; i < prm.size; ++i)
            blk.curImage[c.position + i] = uint8_t(0xA0 + i);
        uint8_t value[2] = {};
        ASSERT_EQ(blocks.GetData(c.type, address, value, 0), 1);
        // Only the parameter's own size is compared: one byte or two.
        EXPECT_EQ(bytesOf(value, prm.size), bytesOf({0xA0, 0xA1}).left(prm.size));
    }
}

TEST_F(EditorBlkTest, AddressesOutsideEveryParameterResolveNothing)
{
    struct Case {
        const char* what;
        int16_t type;
        Address address;
        // Some addresses lie inside a block but on no parameter. GetBlk finds their block, while
        // every parameter lookup fails.
        int block; // the block that holds it, -1 none
    } cases[] = {
        {"past the common range", 0, {0x00, 0x00, 0x08}, -1},
        {"second byte of a two-byte parameter", 0, {0x00, 0x00, 0x02}, kCommon},
        {"past the elements", 0, {0x00, 0x44, 0x00}, -1},
        {"part 16", 0, {0x0A, 0x10, 0x00}, -1},
        {"past a part's last byte", 0, {0x0A, 0x00, 0x20}, -1},
        {"third effect of a kind", 0, {0x03, 0x03, 0x00}, -1},
        {"effect byte without a parameter", 0, {0x04, 0x02, 0x0F}, kEffect},
        {"a type 1 address under type 0", 0, {0x07, 0x00, 0x00}, -1},
        {"between the controls", 1, {0x08}, kCtrl},
        {"a type without addresses", 2, {0x00, 0x00, 0x00}, -1},
    };
    CEditorBlk& blocks = model.blocks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint8_t* address = c.address.data();
        BLK blk;
        BLKPRM prm;
        PRMINFO info;
        uint8_t value[4] = {};
        EXPECT_EQ(blocks.GetBlk(c.type, address, blk), c.block >= 0 ? 1 : 0);
        EXPECT_EQ(blocks.IsParam(c.type, address), 0);
        EXPECT_EQ(blocks.GetParamSize(c.type, address), 0);
        EXPECT_EQ(blocks.GetBlkPrm(c.type, address, prm), 0);
        EXPECT_EQ(blocks.GetPrmInfo(c.type, address, info), 0);
        EXPECT_EQ(blocks.GetData(c.type, address, value, 0), 0);
        // A miss gives 0, which cannot be told apart from the first block's index.
        EXPECT_EQ(blocks.GetBlkNumber(c.type, address), c.block >= 0 ? c.block : 0);
    }
}

TEST_F(EditorBlkTest, BlockLookupFormsAgree)
{
    CEditorBlk& blocks = model.blocks;
    const Address address = {0x0A, 0x05, 0x0A};

    BLK blk;
    int index = -1;
    // This overload also returns the block's index in the list.
    ASSERT_EQ(blocks.GetBlk(0, address.data(), blk, index), 1);
    EXPECT_EQ(index, kPart);

    uint8_t base[3] = {};
    // This overload also gives the base address, with the repeating middle byte cleared: 0A 05 0A
    // becomes 0A 00 0A.
    ASSERT_EQ(blocks.GetBlk(0, address.data(), base, blk), 1);
    EXPECT_EQ(bytesOf(base, 3), bytesOf({0x0A, 0x00, 0x0A}));

    uint8_t again[3] = {};
    EXPECT_EQ(blocks.GetBassAdrs(address.data(), blk, again), 1);
    EXPECT_EQ(bytesOf(again, 3), bytesOf(base, 3));
    const Address elsewhere = {0x00, 0x40, 0x00};
    // An address outside the given block has no base address there.
    EXPECT_EQ(blocks.GetBassAdrs(elsewhere.data(), blk, again), 0);

    // By key: same size, type, line count and name.
    BLK key;
    key.memSize = 512;
    key.midiType = 0;
    key.lineCount = 5;
    key.name = QStringLiteral("Part");
    BLK found;
    ASSERT_EQ(blocks.GetBlk(key, found), 1);
    // The block found by key shares its current image with the one found by address.
    EXPECT_EQ(found.curImage, blk.curImage);
    key.lineCount = 4;
    EXPECT_EQ(blocks.GetBlk(key, found), 0);
}

// ---- Images and limits ----------------------------------------------------------------------

TEST_F(EditorBlkTest, DefaultsFillEveryRepeatAtItsStride)
{
    const BLK common = blockAt(0, {0x00, 0x00, 0x00});
    const QByteArray commonDefaults = bytesOf({
        0x64,       // MasterVolume
        0x04, 0x00, // MasterTune, two lines
        0x01,       // ReverbType
        0x40,       // ReverbTime
        0x00, 0x00, 0x00,
    });
    // The default and current images start out equal.
    EXPECT_EQ(bytesOf(common.defImage, common.memSize), commonDefaults);
    EXPECT_EQ(bytesOf(common.curImage, common.memSize), commonDefaults);
    // Only each parameter's first line reaches the compare image.
    EXPECT_EQ(bytesOf(common.cmpImage, 5), bytesOf({0x64, 0x04, 0x00, 0x01, 0x40}));

    const BLK part = blockAt(0, {0x0A, 0x00, 0x00});
    // Every part from 0 to 15 holds the same defaults, each at its own offset of r x 32.
    for (int r = 0; r < 16; ++r) {
        SCOPED_TRACE(r);
        const int at = r * 32;
        const QByteArray expected = bytesOf({0x64, 0x05, 0x00});
        EXPECT_EQ(bytesOf(part.defImage + at, 3), expected);
        EXPECT_EQ(bytesOf(part.curImage + at, 3), expected);
        EXPECT_EQ(bytesOf(part.defImage + at + 10, 2), bytesOf({0x01, 0x40})); // PartDetune
        EXPECT_EQ(bytesOf(part.curImage + at + 10, 2), bytesOf({0x01, 0x40}));
        // Only PartDetune's first byte is checked in the compare image.
        EXPECT_EQ(part.cmpImage[at + 10], 0x01);
    }

    const BLK effect = blockAt(0, {0x03, 0x00, 0x00});
    // 2 x 3 = 6 effect repeats, each at a stride of 8.
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(bytesOf(effect.defImage + r * 8, 2), bytesOf({0x01, 0x10})) << r;
}

TEST_F(EditorBlkTest, LimitsAndDescriptionsArePerRepeat)
{
    CEditorBlk& blocks = model.blocks;
    const Address detune = {0x0A, 0x05, 0x0A};
    BLKPRM prm;
    ASSERT_EQ(blocks.GetBlkPrm(0, detune.data(), prm), 1);
    ASSERT_EQ(prm.size, 2);
    // Limits hold size bytes per repeat, and the description arrays hold one entry per repeat: 16
    // each.
    ASSERT_EQ(prm.names.size(), 16);
    ASSERT_EQ(prm.assignStyles.size(), 16);
    ASSERT_EQ(prm.dispStyles.size(), 16);
    for (int r = 0; r < 16; ++r) {
        EXPECT_EQ(bytesOf(prm.minimum + r * 2, 2), bytesOf({0x00, 0x00})) << r;
        EXPECT_EQ(bytesOf(prm.maximum + r * 2, 2), bytesOf({0x0F, 0x7F})) << r;
    }

    PRMINFO info;
    ASSERT_EQ(blocks.GetPrmInfo(0, detune.data(), info), 1);
    EXPECT_EQ(info.size, 2);
    EXPECT_EQ(info.link, -1);
    EXPECT_EQ(info.assignStyle, 0);
    EXPECT_EQ(info.dispStyle, 10);
    // The info for repeat 5 points into the shared limit arrays at 5 x 2 bytes.
    EXPECT_EQ(info.minimum, prm.minimum + 5 * 2);
    EXPECT_EQ(info.maximum, prm.maximum + 5 * 2);

    // A description changed for one repeat shows for that repeat only.
    prm.names.SetAt(5, QStringLiteral("Fine"));
    prm.dispStyles[5] = 200;
    // SetBlkPrm writes the changed copy back into the block's parameter.
    ASSERT_EQ(blocks.SetBlkPrm(0, detune.data(), prm), 1);
    ASSERT_EQ(blocks.GetPrmInfo(0, detune.data(), info), 1);
    EXPECT_EQ(info.name, QStringLiteral("Fine"));
    EXPECT_EQ(info.dispStyle, 200);
    const Address part4 = {0x0A, 0x04, 0x0A};
    ASSERT_EQ(blocks.GetPrmInfo(0, part4.data(), info), 1);
    EXPECT_EQ(info.name, QStringLiteral("PartDetune"));
    EXPECT_EQ(info.dispStyle, 10);

    const Address insType = {0x0A, 0x03, 0x02};
    ASSERT_EQ(blocks.GetPrmInfo(0, insType.data(), info), 1);
    // PartInsType carries a link of 1, while PartDetune's link is -1.
    EXPECT_EQ(info.link, 1);
}

// ---- Walking a block's parameters -----------------------------------------------------------

TEST_F(EditorBlkTest, GetAddressStepsThroughTheBlocksParameters)
{
    // k steps from the parameter at from through its block's parameter list.
    struct Case {
        Address from;
        int k;
        int result;
        Address base;
    } cases[] = {
        {{0x00, 0x00, 0x00}, 1, 1, {0x00, 0x00, 0x01}},
        {{0x00, 0x00, 0x00}, 3, 1, {0x00, 0x00, 0x04}},
        {{0x0A, 0x05, 0x02}, 1, 1, {0x0A, 0x00, 0x0A}}, // a base address, whatever the part
        {{0x0A, 0x05, 0x02}, -2, 1, {0x0A, 0x00, 0x00}},
        {{0x0A, 0x05, 0x02}, 2, 0, {}},  // past the block's list
        {{0x00, 0x00, 0x00}, -1, 0, {}}, // before it
        {{0x00, 0x00, 0x02}, 0, 0, {}},  // no parameter
    };
    for (const Case& c : cases) {
        // On success GetAddress allocates the address. The caller frees it with CMem::DeleteByte.
        uint8_t* out = nullptr;
        ASSERT_EQ(model.blocks.GetAddress(0, c.from.data(), c.k, &out), c.result) << c.k;
        if (c.result) {
            EXPECT_EQ(bytesOf(out, 3), bytesOf(c.base.data(), 3));
            CMem::DeleteByte(out);
        }
    }
}

TEST_F(EditorBlkTest, ParamAddressNumbersParametersThenRepeats)
{
    // n is the parameter number plus the repeat times the block's parameter count.
    struct Case {
        int block;
        int32_t n;
        int result;
        Address address;
    } cases[] = {
        {kElement, 0, 1, {0x00, 0x40, 0x00}},
        {kElement, 1, 1, {0x00, 0x40, 0x01}},
        {kElement, 2, 1, {0x00, 0x41, 0x00}},  // repeat 1 of parameter 0
        {kElement, 7, 1, {0x00, 0x43, 0x01}},
        {kElement, 63, 1, {0x00, 0x5F, 0x01}}, // numbers run to the image size, past the repeats
        {kElement, 64, 0, {}},
        {kCommon, 5, 1, {0x00, 0x00, 0x01}},   // no repeating byte: the base address
        // The first byte with a non-zero repeat high takes the repeat, repeating or not.
        {kPart, 4, 1, {0x0B, 0x00, 0x00}},
        {kCtrl, 0, 0, {}}, // one-byte addresses are not walked
        {5, 0, 0, {}},
        {-1, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.block << "/" << c.n);
        uint8_t out[3] = {};
        ASSERT_EQ(model.blocks.GetParamAddress(c.block, c.n, out), c.result);
        if (c.result) {
            EXPECT_EQ(bytesOf(out, 3), bytesOf(c.address.data(), 3));
        }
    }
}

TEST_F(EditorBlkTest, DataWithShiftStaysInsideTheImage)
{
    CEditorBlk& blocks = model.blocks;
    uint8_t value[2] = {};
    const Address insType = {0x0A, 0x05, 0x02};
    // A shift of -1 from PartInsType (offset 2) reads offset 1 of the same part, whose default is
    // 05.
    ASSERT_EQ(blocks.GetData(0, insType.data(), value, -1), 1);
    EXPECT_EQ(value[0], 0x05); // PartInsMsb of the same part

    const Address volume = {0x0A, 0x00, 0x00};
    // Part 0's volume is at offset 0, so a shift of -1 would read before the image.
    EXPECT_EQ(blocks.GetData(0, volume.data(), value, -1), 0);
    const Address lastVolume = {0x0A, 0x0F, 0x00};
    // The last volume is at 15 x 32 = 480. Adding 31 gives 511, inside the 512 bytes, while adding
    // 32 reaches 512, outside them.
    EXPECT_EQ(blocks.GetData(0, lastVolume.data(), value, 31), 1);
    EXPECT_EQ(blocks.GetData(0, lastVolume.data(), value, 32), 0);
}

// ---- Settings sections ----------------------------------------------------------------------

TEST_F(EditorBlkTest, VoiceModeMessageCarriesTheModeByte)
{
    CEditorBlk& blocks = model.blocks;
    // The message is built from voice_mode's on and off data, with the mode byte written at
    // data_pos.
    EXPECT_EQ(blocks.IsVoiceMode(), 1);
    int length = 0;
    const uint8_t* on = blocks.GetVoiceModeData(true, length);
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(bytesOf(on, length), bytesOf({0xF0, 0x7D, 0x10, 0x00, 0x00, 0x00, /* mode */ 0x01, 0xF7}));
    const uint8_t* off = blocks.GetVoiceModeData(false, length);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(bytesOf(off, length), bytesOf({0xF0, 0x7D, 0x10, 0x00, 0x00, 0x00, /* mode */ 0x00, 0xF7}));
}

TEST(EditorBlk, VoiceModeMessageNeedsModeAndPosition)
{
    const QByteArray good = fixtureBytes("editor_blocks.tpm");
    {
        EditorBlkModel model;
        // Turns voice_mode off in common_info and removes the voice_mode section. Both results
        // then report no voice mode.
        ASSERT_EQ(model.Load(withoutSection(withItem(good, "common_info", "voice_mode", "0"), "voice_mode")), 1);
        int length = 0;
        EXPECT_EQ(model.blocks.IsVoiceMode(), 0);
        EXPECT_EQ(model.blocks.GetVoiceModeData(true, length), nullptr);
    }
    {
        EditorBlkModel model;
        // A data_pos of 8 lies past the last byte of the eight-byte message, so no message is
        // given.
        ASSERT_EQ(model.Load(withItem(good, "voice_mode", "data_pos", "8")), 1);
        int length = 0;
        EXPECT_EQ(model.blocks.GetVoiceModeData(true, length), nullptr);
    }
}

TEST_F(EditorBlkTest, NameRulesComeFromVoiceNameInfo)
{
    CEditorBlk& blocks = model.blocks;
    // The terminator and the invalid characters come from voice_name_info.
    EXPECT_EQ(blocks.GetVoiceNameTerminator(), 0x00);
    struct Case {
        uint8_t character;
        bool first;
        int invalid;
    } cases[] = {
        {0x5C, false, 1}, {0x7E, false, 1},
        {0x00, false, 1}, // the slot of the missing item 1
        {0x41, false, 0}, {0x20, false, 0},
        {0x20, true, 1},  {0x5C, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(blocks.IsInvalidChar(c.character, c.first), c.invalid) << int(c.character) << c.first;
}

TEST(EditorBlk, TerminatorIsABlankWithoutVoiceNameInfo)
{
    EditorBlkModel model;
    ASSERT_EQ(model.Load(withoutSection(fixtureBytes("editor_blocks.tpm"), "voice_name_info")), 1);
    // Without voice_name_info the terminator is a blank and no character is invalid.
    EXPECT_EQ(model.blocks.GetVoiceNameTerminator(), ' ');
    EXPECT_EQ(model.blocks.IsInvalidChar(0x5C, false), 0);
}

TEST_F(EditorBlkTest, AssignRulesRepeatAMissingPair)
{
    const ASSIGN_RULE_DATA* rule = model.blocks.GetAssignRuleData(0);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->name, QStringLiteral("RuleDevice"));
    ASSERT_EQ(rule->info.size(), 3);
    // The second pair is missing from the rule section, so it repeats the first pair {1, 3}.
    const int32_t pairs[3][2] = {{1, 3}, {1, 3}, {4, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rule->info.at(i).position, pairs[i][0]) << i;
        EXPECT_EQ(rule->info.at(i).kind, pairs[i][1]) << i;
    }
    // A rule with no section of its own exists with no pairs. Indices past the two rules, or below
    // 0, give null.
    const ASSIGN_RULE_DATA* noSection = model.blocks.GetAssignRuleData(1);
    ASSERT_NE(noSection, nullptr);
    EXPECT_TRUE(noSection->info.isEmpty());
    EXPECT_EQ(model.blocks.GetAssignRuleData(2), nullptr);
    EXPECT_EQ(model.blocks.GetAssignRuleData(-1), nullptr);
}

TEST_F(EditorBlkTest, VolumeAddressesSkipMissingItems)
{
    // Only two volume items are present, so the second index reaches the second item read.
    ASSERT_EQ(model.blocks.GetVolumeNum(), 2);
    int16_t type = -1;
    const uint8_t* second = model.blocks.GetVolumeAddress(1, type);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(bytesOf(second, 3), bytesOf({0x0A, 0x02, 0x00}));
    EXPECT_EQ(type, 0);
    EXPECT_EQ(model.blocks.GetVolumeAddress(2, type), nullptr);
}

// ---- Failures and partial builds ------------------------------------------------------------

TEST(EditorBlk, MissingRequiredSectionOrItemFailsTheList)
{
    struct Case {
        const char* section;
        const char* key; // null: the whole section
    } cases[] = {
        {"common_info", nullptr}, {"common_info", "edit_mode"},
        {"voice_mode", nullptr}, {"voice_mode", "midi_format"}, {"voice_mode", "data_pos"},
        {"voice_mode", "mode_on"}, {"voice_mode", "mode_off"},
        {"part_mode", nullptr}, {"part_mode", "part_max"}, {"part_mode", "board_max"},
        {"part_mode", "data_pos"}, {"part_mode", "data_status"}, {"part_mode", "waitTime"},
        {"part_mode", "size"}, {"part_mode", "1"},
        {"disable_cmd", "size"}, {"disable_cmd", "1"},
        {"AssignRule", "size"}, {"AssignRule", "1"}, {"RuleDevice", "size"},
        {"block_list", nullptr}, {"block_list", "size"}, {"block_list", "4"},
        {"kPart", nullptr}, {"kPart", "MemSize"}, {"kPart", "midi"}, {"kPart", "adrsInfoSize"},
        {"kPart", "Name"}, {"kPart", "BlkPrmSize"}, {"kPart", "size"},
        {"kPart", "3"}, // first line of a parameter
        {"kPart", "4"}, // its second line
        {"save_info", "custom_mode"}, {"save_info", "save_mode"},
        {"solo_mute_info", "solo_mode"}, {"solo_mute_info", "mute_mode"},
        {"solo_mute_info", "midi_format"}, {"solo_mute_info", "size"},
        {"InitLinkList", nullptr}, {"InitLinkList", "3"},
        {"Init adrs", nullptr}, {"Init adrs", "1"}, {"InsAdrs", nullptr}, {"InsAdrs", "2"},
        {"Init data", nullptr}, {"InsChorus", nullptr}, {"InsChorus", "prmSize"}, {"InsChorus", "1"},
        {"InitDataMapList", nullptr}, {"InsMap", nullptr}, {"InsMap", "0"},
    };
    const QByteArray good = fixtureBytes("editor_blocks.tpm");
    // Each case removes one section or item from the good fixture, and the load must then fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.section << " " << (c.key ? c.key : "(section)"));
        const QByteArray text = c.key ? withoutItem(good, c.section, c.key) : withoutSection(good, c.section);
        // Makes sure the removal really changed the text, so a misspelt name cannot pass
        // unnoticed.
        ASSERT_NE(text, good);
        EditorBlkModel model;
        EXPECT_EQ(model.Load(text), 0);
    }
}

TEST(EditorBlk, OptionalSectionsAndItemsMayBeLeftOut)
{
    struct Case {
        const char* section;
        const char* key;
    } cases[] = {
        {"common_info", "init_file"}, {"common_info", "lib_mode"}, {"common_info", "initial_edit"},
        {"common_info", "store_mode"},
        {"voice_name_info", nullptr}, {"voice_name_info", "terminator"}, {"voice_name_info", "head0"},
        {"part_mode", "automatic_midi_ch"},
        {"disable_cmd", nullptr}, {"AssignRule", nullptr}, {"RuleDevice", nullptr}, {"RuleDevice", "0"},
        {"kPart", "midiformat"}, {"kElement", "info0"},
        {"save_info", nullptr}, {"solo_mute_info", nullptr}, {"solo_mute_info", "0"},
    };
    const QByteArray good = fixtureBytes("editor_blocks.tpm");
    // Each of these removals must still let the list build.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.section << " " << (c.key ? c.key : "(section)"));
        const QByteArray text = c.key ? withoutItem(good, c.section, c.key) : withoutSection(good, c.section);
        ASSERT_NE(text, good);
        EditorBlkModel model;
        EXPECT_EQ(model.Load(text), 1);
    }
}

TEST(EditorBlk, MissingRangeLineLeavesTheRangeWithoutAddresses)
{
    // Without its only range the element block holds no address, and the list still builds.
    EditorBlkModel model;
    // Removes kElement's only range line, info0.
    ASSERT_EQ(model.Load(withoutItem(fixtureBytes("editor_blocks.tpm"), "kElement", "info0")), 1);
    const Address level = {0x00, 0x40, 0x00};
    BLK blk;
    EXPECT_EQ(model.blocks.GetBlk(0, level.data(), blk), 0);
    EXPECT_EQ(model.blocks.IsParam(0, level.data()), 0);
    EXPECT_EQ(model.blocks.GetBlkCount(), 5);
}

TEST(EditorBlk, ParametersOnAMissingRangeHaveNoRepeats)
{
    EditorBlkModel model;
    // In this fixture, one parameter sits on an existing range and two name ranges that are
    // missing.
    ASSERT_EQ(model.Load(fixtureBytes("editor_blocks_param_on_missing_range.tpm")), 1);
    CEditorBlk& blocks = model.blocks;
    PRMINFO info;
    uint8_t value[1] = {};

    const Address plain = {0x00, 0x00, 0x00};
    ASSERT_EQ(blocks.GetPrmInfo(0, plain.data(), info), 1);
    EXPECT_EQ(info.name, QStringLiteral("Plain"));

    // Found by their base addresses, but with no range to count repeats in they have no limits,
    // no value and no defaults in the images.
    const Address onRanges[] = {{0x00, 0x00, 0x01}, {0x00, 0x00, 0x02}};
    for (const Address& address : onRanges) {
        EXPECT_EQ(blocks.IsParam(0, address.data()), 1);
        EXPECT_EQ(blocks.GetPrmInfo(0, address.data(), info), 0);
        EXPECT_EQ(blocks.GetData(0, address.data(), value, 0), 0);
    }
    BLK blk;
    ASSERT_EQ(blocks.GetBlk(0, plain.data(), blk), 1);
    // Only Plain's default (40) reaches the image. The two parameters on missing ranges leave
    // zeros.
    EXPECT_EQ(bytesOf(blk.defImage, 3), bytesOf({0x40, 0x00, 0x00}));
}

TEST(EditorBlk, WritesThatWouldOverrunFailTheList)
{
    const char* fixtures[] = {
        "editor_blocks_default_past_image.tpm", // default beyond the block's image
        "editor_blocks_zero_size_param.tpm",    // limits of a parameter of no bytes
        "editor_blocks_type_without_address.tpm",
        "editor_blocks_bad_range_line.tpm",
    };
    // Each fixture would write past an image or limit array, or past an address it cannot size, so
    // the load fails.
    for (const char* fixture : fixtures) {
        EditorBlkModel model;
        EXPECT_EQ(model.Load(fixtureBytes(fixture)), 0) << fixture;
    }
}

TEST(EditorBlk, PartialBuildStaysUntilDeleteList)
{
    EditorBlkModel model;
    // The load fails but keeps what it read before the fault.
    ASSERT_EQ(model.Load(fixtureBytes("editor_blocks_default_past_image.tpm")), 0);
    CEditorBlk& blocks = model.blocks;

    // The failing block joined the list with the parameters read before the fault.
    EXPECT_EQ(blocks.GetBlkCount(), 2);
    const Address good = {0x00, 0x00, 0x00};
    const Address second = {0x10, 0x03, 0x01};
    const Address wide = {0x10, 0x00, 0x02};
    EXPECT_EQ(blocks.IsParam(0, good.data()), 1);
    EXPECT_EQ(blocks.IsParam(0, second.data()), 1);
    // The parameter at 10 00 02 comes after the fault and was not read.
    EXPECT_EQ(blocks.IsParam(0, wide.data()), 0);
    uint8_t value[1] = {};
    ASSERT_EQ(blocks.GetData(0, second.data(), value, 0), 1);
    EXPECT_EQ(value[0], 0x22);

    // DeleteList drops the blocks, the parameters and the assign rules together.
    blocks.DeleteList();
    EXPECT_EQ(blocks.GetBlkCount(), 0);
    EXPECT_EQ(blocks.IsParam(0, good.data()), 0);
    EXPECT_EQ(blocks.GetAssignRuleData(0), nullptr);

    // The model can be read again.
    const QString path = model.dir.write(QStringLiteral("again.tpm"), fixtureBytes("editor_blocks.tpm"));
    CMidiFormat formats;
    ASSERT_EQ(formats.MakeList(path), 1);
    // The first InitSet argument is null. The MIDI formats come from the same file and must be
    // read before MakeList.
    blocks.InitSet(nullptr, &formats);
    ASSERT_EQ(blocks.MakeList(path), 1);
    EXPECT_EQ(blocks.GetBlkCount(), 5);
    EXPECT_EQ(blocks.IsParam(0, good.data()), 1);
}

TEST(EditorBlk, UnreadableFileFailsTheList)
{
    TempModuleDir dir;
    CMidiFormat formats;
    CEditorBlk blocks;
    blocks.InitSet(nullptr, &formats);
    // A file that cannot be read fails and leaves no blocks.
    EXPECT_EQ(blocks.MakeList(dir.filePath(QStringLiteral("absent.tpm"))), 0);
    EXPECT_EQ(blocks.GetBlkCount(), 0);
}

// ---- Repeat numbers and repeated writes -----------------------------------------------------

TEST(EditorBlkRepeat, RepeatNumberScalesEachByteByTheNextSpan)
{
    struct Case {
        const char* what;
        Address first, low, high, address;
        int32_t repeat;
    } cases[] = {
        {"parts in the middle byte", {0, 0, 0}, {0, 0, 0}, {0x00, 0x0F, 0x00}, {0x00, 0x05, 0x12}, 5},
        {"two repeating bytes, row-major", {3, 0, 0}, {3, 0, 0}, {0x04, 0x02, 0x00}, {0x04, 0x01, 0x05}, 4},
        // The last byte only scales the byte before it: a repeating last byte adds nothing.
        {"repeating last byte", {0, 0, 0}, {0, 0, 0}, {0x00, 0x00, 0x0F}, {0x00, 0x00, 0x07}, 0},
        // A span of all 256 values is 0 as a byte, so the byte before it counts for nothing.
        {"span of 256 wraps to 0", {0, 0, 0}, {0, 0, 0}, {0x01, 0xFF, 0x00}, {0x01, 0x05, 0x00}, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CEditorBlk::GetRepeatCount(c.address.data(), 3, c.first.data(), c.high.data(), c.low.data()),
                  c.repeat)
            << c.what;
    }
    const Address some = {0, 0, 0};
    // A default BLKADRINFO has no range, which gives -1.
    EXPECT_EQ(CEditorBlk::GetRepeatCount(some.data(), 3, BLKADRINFO()), -1);
}

TEST(EditorBlkRepeat, RepeatCountIsTheProductOfSpans)
{
    struct Case {
        Address low, high;
        int32_t count;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 1},
        {{0x0A, 0x00, 0x00}, {0x0A, 0x0F, 0x00}, 16},
        {{0x03, 0x00, 0x00}, {0x04, 0x02, 0x00}, 6},
        {{0x00, 0x00, 0x00}, {0x00, 0xFF, 0x00}, 256},
        {{0x00, 0x05, 0x00}, {0x00, 0x02, 0x00}, 0}, // high below low: no repeats
    };
    for (const Case& c : cases)
        EXPECT_EQ(CEditorBlk::GetRepeatCount(c.low.data(), c.high.data(), 3), c.count);
    // Null bounds count no repeats.
    EXPECT_EQ(CEditorBlk::GetRepeatCount(nullptr, nullptr, 3), 0);
}

TEST(EditorBlkRepeat, SetGmemRepeatCopiesToEveryRepeatOrWritesNothing)
{
    uint8_t image[10] = {};
    // The text is read as hex bytes 12 34 and written at start 1, then every 3 bytes, three times:
    // offsets 1, 4 and 7.
    ASSERT_EQ(CEditorBlk::SetGmemRepeat("1234", image, 10, 1, 2, 3, 3), 1);
    EXPECT_EQ(bytesOf(image, 10), bytesOf({0x00, 0x12, 0x34, 0x00, 0x12, 0x34, 0x00, 0x12, 0x34, 0x00}));

    uint8_t untouched[10] = {};
    // The third copy would start at 3 + 2 x 3 = 9 and need bytes 9 and 10 of a ten-byte image. So
    // nothing is written at all.
    EXPECT_EQ(CEditorBlk::SetGmemRepeat("1234", untouched, 10, 3, 2, 3, 3), 0); // last repeat at 9..10
    // A negative start also fails before any write.
    EXPECT_EQ(CEditorBlk::SetGmemRepeat("12", untouched, 10, -1, 1, 3, 1), 0);
    EXPECT_EQ(bytesOf(untouched, 10), QByteArray(10, '\0'));
    // A count of 0 succeeds without writing, even from a start past the image.
    EXPECT_EQ(CEditorBlk::SetGmemRepeat("12", untouched, 10, 20, 1, 3, 0), 1); // no repeat, no write
}
