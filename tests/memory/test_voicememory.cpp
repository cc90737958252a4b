/*
 * Tests CVceMem as a VceMemModel builds it from a .tpm text, which is usually the voice_memory.tpm
 * fixture loaded fresh for each test. Loading reads the categories, their blocks, the templates
 * and the duplicate-block pairs, and every stored voice starts as a copy of the edit buffer's
 * defaults. Later tests move bytes between stored voices and the edit buffer's block images: whole
 * voices, temporary buffers and cached copies. They also map parameter addresses to byte positions
 * inside a voice and sum a memory-size field against a category maximum. Failure tests strip keys
 * or sections from the fixture text and expect Load to return 0.
 */
#include "VceMemModel.h"

#include <CHdr.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The voice of category 1 as the edit buffer's defaults give it: the common block (name, level,
// pan, two-byte memory size), two element repeats, the mirror source.
const QByteArray kDefaultVoice = QByteArray("Init    ") + bytesOf({0x64, 0x40, 0x00, 0x05})
    + bytesOf({0x7F, 0x40, 0x10, 0x20, 0x7F, 0x40, 0x10, 0x20}) + bytesOf({0x31, 0x32});

// Copies the voice's bytes out using the length that GetVoiceMem reports, or returns an empty
// array when it returns null.
QByteArray voiceBytes(CVceMem& vce, int16_t category, int16_t voice)
{
    int size = 0;
    const uint8_t* bytes = vce.GetVoiceMem(category, voice, &size);
    return bytes ? bytesOf(bytes, size) : QByteArray();
}

} // namespace

// ---- reading the layout ---------------------------------------------------------------------

TEST(VoiceMemory, ReadsCategoriesInFileOrder)
{
    VceMemModel model;
    // Load returns 1 when every required key is present and 0 otherwise.
    ASSERT_EQ(model.Load(memoryFixture("voice_memory.tpm")), 1);
    CVceMem& vce = model.vce();
    ASSERT_EQ(vce.GetVoiceMemCategorySize(), 4);

    struct Expected {
        const char* name;
        int voices;
        int templateNo;
        int edit;
        int32_t size;
    };
    // size is the byte length of one voice in the category: User B stores only the common block
    // (12 bytes) and Large stops before the mirror source (20 bytes).
    const Expected expected[] = {
        {"Edit Buffer", 1, 0, 0, 22},
        {"User A", 8, 0, 1, 22}, // edit=257: only the low byte counts
        {"User B", 4, 1, 0, 12},
        {"Large", 200, 1, 0, 20},
    };
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        const VCEMEM_CATEGORYINFO summary = vce.GetVoiceMemCategoryInfo(c);
        EXPECT_STREQ(summary.name, expected[c].name);
        EXPECT_EQ(summary.voiceNum, expected[c].voices);
        EXPECT_EQ(summary.templateNo, expected[c].templateNo);
        EXPECT_EQ(summary.edit, expected[c].edit);
        EXPECT_EQ(summary.nameLength, 8);
        int size = 0;
        // Voice 0 is enough here because the size depends on the category alone.
        vce.GetVoiceMem(int16_t(c), 0, &size);
        EXPECT_EQ(size, expected[c].size);
    }

    const VCEMEM_INFO userA = vce.GetVoiceMemInfo(1);
    ASSERT_EQ(userA.blocks.size(), 3);
    // The offsets 0, 12 and 20 are where the common, element and mirror-source blocks start within
    // each voice, matching the layout of kDefaultVoice.
    EXPECT_EQ(userA.blocks.at(0).offset, 0);
    EXPECT_EQ(userA.blocks.at(1).offset, 12);
    EXPECT_EQ(userA.blocks.at(2).offset, 20);
    EXPECT_EQ(userA.nameDuplicate, 0);
    EXPECT_EQ(userA.voiceDefNo, 2);
    EXPECT_EQ(userA.voiceNameDefLen, 4);
    EXPECT_EQ(bytesOf(vce.GetVoiceCateAdrs(1), 3), bytesOf({0x20, 0x00, 0x00}));
    EXPECT_EQ(vce.IsPresetVoiceCategory(1), 1);
    EXPECT_EQ(vce.GetBulkOutListNo(1), 3);
}

TEST(VoiceMemory, OptionalKeysTakeTheirDefaults)
{
    VceMemModel model;
    ASSERT_EQ(model.Load(memoryFixture("voice_memory.tpm")), 1);
    // The edit buffer category sets none of the optional keys, so this checks their fallbacks:
    // nameDuplicate 1, voiceDefNo 0, name length -1, not preset, bulk-out list -1.
    const VCEMEM_INFO edit = model.vce().GetVoiceMemInfo(0);
    EXPECT_EQ(edit.nameDuplicate, 1);
    EXPECT_EQ(edit.voiceDefNo, 0);
    EXPECT_EQ(edit.voiceNameDefLen, -1);
    EXPECT_EQ(edit.presetVoice, 0);
    EXPECT_EQ(edit.bulkOutList, -1);
    EXPECT_EQ(model.vce().IsPresetVoiceCategory(0), 0);
    EXPECT_EQ(model.vce().GetBulkOutListNo(0), -1);
}

TEST(VoiceMemory, OutOfRangeIndexesAnswerNothing)
{
    VceMemModel model;
    ASSERT_EQ(model.Load(memoryFixture("voice_memory.tpm")), 1);
    CVceMem& vce = model.vce();
    int size = -7;
    // When the category is out of range, GetVoiceMem leaves size untouched, which is why -7 is
    // still there afterwards.
    EXPECT_EQ(vce.GetVoiceMem(4, 0, &size), nullptr);
    EXPECT_EQ(size, -7);
    EXPECT_EQ(vce.GetVoiceMem(1, 8, &size), nullptr);
    // The voice index 8 fails, but the category is valid, so size is still written before the call
    // returns null.
    EXPECT_EQ(size, 22); // the category is in range
    EXPECT_EQ(vce.GetVoiceMem(-1, 0, nullptr), nullptr);
    EXPECT_EQ(vce.GetVoiceCateAdrs(4), nullptr);
    EXPECT_EQ(vce.IsPresetVoiceCategory(-1), 0);
    EXPECT_EQ(vce.GetBulkOutListNo(9), -1);
    EXPECT_EQ(vce.GetVoiceMemTemplateName(2), QString());
    EXPECT_EQ(vce.GetWriteParamInfo(-1), nullptr);
    EXPECT_EQ(vce.GetVoiceName(1, 8), QString());
    EXPECT_EQ(vce.SetVoiceName(5, 0, QStringLiteral("X")), 0);
    EXPECT_EQ(vce.CopyToEditBuff(1, -1, false), 0);
    EXPECT_EQ(vce.CopyFromEditBuff(7, 0), 0);
}

TEST(VoiceMemory, EveryStoredVoiceStartsAsTheEditBuffer)
{
    VceMemModel model;
    ASSERT_EQ(model.Load(memoryFixture("voice_memory.tpm")), 1);
    for (int v = 0; v < 8; ++v)
        EXPECT_EQ(voiceBytes(model.vce(), 1, int16_t(v)), kDefaultVoice) << v;
    // Large voices hold 20 bytes, so each one is the default voice cut to its first 20 bytes.
    EXPECT_EQ(voiceBytes(model.vce(), 3, 199), kDefaultVoice.left(20));
    // The edit buffer category owns no voices.
    EXPECT_EQ(model.vce().GetVoiceMem(0, 0, nullptr), nullptr);
}

TEST(VoiceMemory, TemplatesComeFromTheSectionsAfterTheirList)
{
    VceMemModel model;
    ASSERT_EQ(model.Load(memoryFixture("voice_memory.tpm")), 1);
    CVceMem& vce = model.vce();
    ASSERT_EQ(vce.GetVoiceMemTemplateSize(), 2);
    EXPECT_EQ(vce.GetVoiceMemTemplateName(0), QStringLiteral("10"));
    EXPECT_EQ(vce.GetVoiceMemTemplateName(1), QStringLiteral("11"));

    const PARAM_INFO* first = vce.GetWriteParamInfo(0);
    ASSERT_NE(first, nullptr);
    // The write-param entries come from the template's section that follows the
    // voice_memory_template list, not from an earlier section with the same name.
    ASSERT_EQ(first->entries.size(), 2); // not the one-entry section of the same name before the list
    const PARAM_BLKADRINFO& entry = first->entries.at(1);
    EXPECT_EQ(entry.first, bytesOf({0x11, 0x00, 0x00}));
    EXPECT_EQ(entry.last, bytesOf({0x11, 0x01, 0x03}));
    EXPECT_EQ(entry.range1, bytesOf({0x11, 0x00, 0x00}));
    EXPECT_EQ(entry.range2, bytesOf({0x11, 0x01, 0x00}));
    EXPECT_EQ(entry.step, 4);
    // A template without a section of its own.
    EXPECT_EQ(vce.GetWriteParamInfo(1), nullptr);
}

TEST(VoiceMemory, MissingRequiredKeysFailTheRead)
{
    const QByteArray good = memoryFixture("voice_memory.tpm");
    struct Case {
        const char* section;
        const char* key;
    };
    // Each listed item is removed from the fixture on its own, and every one of those reads must
    // fail.
    const Case cases[] = {
        {"voice_memory_category", "size"}, {"voice_memory_category", "2"}, {"CateUserA", "current"},
        {"CateUserA", "name"},             {"CateUserA", "voice_name_adrs"}, {"CateUserA", "voice_cate_adrs"},
        {"CateUserA", "voice_num"},        {"CateUserA", "template"},       {"CateUserA", "edit"},
        {"CateUserA", "size"},             {"CateUserA", "1"},              {"duplicate_blk", "size"},
        {"duplicate_blk", "0"},            {"voice_memory_template", "size"}, {"voice_memory_template", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        VceMemModel model;
        EXPECT_EQ(model.Load(withoutItem(good, c.section, c.key)), 0);
    }
    for (const char* section : {"voice_memory_category", "CateLarge", "voice_memory_template"}) {
        SCOPED_TRACE(section);
        VceMemModel model;
        EXPECT_EQ(model.Load(withoutSection(good, section)), 0);
    }
    {
        // A template section that exists needs its size and every entry.
        VceMemModel model;
        QByteArray text = good;
        // Removing entry 0 leaves the template section with a size but not all of its entries.
        text.replace("0=0,100000,10000B,000000,000000,1\r\n", "");
        EXPECT_EQ(model.Load(text), 0);
    }
    {
        // Without the duplicate-block section there are simply no pairs.
        VceMemModel model;
        // Leaving out the duplicate-block section is allowed; the read succeeds with no pairs.
        EXPECT_EQ(model.Load(withoutSection(good, "duplicate_blk")), 1);
    }
    CVceMem unopened;
    // A CVceMem whose file cannot be opened fails MakeList.
    EXPECT_EQ(unopened.MakeList(QStringLiteral("/nonexistent/voice.tpm")), 0);
}

// ---- the edit buffer ------------------------------------------------------------------------

TEST(VoiceMemory, CopyToEditBuffFillsImagesAndMirrorsDuplicates)
{
    VceMemModel model;
    ASSERT_EQ(model.Load(memoryFixture("voice_memory.tpm")), 1);
    CVceMem& vce = model.vce();
    uint8_t* voice = vce.GetVoiceMem(1, 3, nullptr);
    // Bytes 8 through 21 become 0xA0+i, so voice byte 8 is 0xA8 and byte 20 is 0xB4, which lets
    // the test trace where each byte goes.
    for (int i = 8; i < 22; ++i)
        voice[i] = uint8_t(0xA0 + i);

    // With false only the current images change: the common block's image offset 8 receives voice
    // byte 8, while the default image keeps 0x64 0x40 0x00 0x05.
    ASSERT_EQ(vce.CopyToEditBuff(1, 3, false), 1);
    const BLK common = model.block({0x10, 0x00, 0x00});
    EXPECT_EQ(bytesOf(common.curImage + 8, 4), bytesOf({0xA8, 0xA9, 0xAA, 0xAB}));
    EXPECT_EQ(bytesOf(common.defImage + 8, 4), bytesOf({0x64, 0x40, 0x00, 0x05}));
    const BLK element = model.block({0x11, 0x00, 0x00});
    // The element block image is 8 bytes long and covers both repeats, that is voice bytes 12 to
    // 19.
    EXPECT_EQ(bytesOf(element.curImage, 8), QByteArray(reinterpret_cast<const char*>(voice) + 12, 8));
    // The mirror block follows its source, current and compare image alike.
    const BLK mirror = model.block({0x12, 0x00, 0x00});
    // Block 0x12 is not stored in the voice; it receives the source bytes at offsets 20-21, 0xB4
    // 0xB5.
    EXPECT_EQ(bytesOf(mirror.curImage, 2), bytesOf({0xB4, 0xB5}));

    // All images: default and compare too.
    voice[9] = 0x11;
    // With true the default and compare images are written as well, so the new byte 9, 0x11,
    // appears in all of them.
    ASSERT_EQ(vce.CopyToEditBuff(1, 3, true), 1);
    EXPECT_EQ(common.defImage[9], 0x11);
    EXPECT_EQ(common.cmpImage[9], 0x11);
    EXPECT_EQ(bytesOf(mirror.cmpImage, 2), bytesOf({0xB4, 0xB5}));

    // The edit buffer category has no voice to copy.
    EXPECT_EQ(vce.CopyToEditBuff(0, 0, false), 0);
}

TEST(VoiceMemory, CopyFromEditBuffTakesCurrentImages)
{
    VceMemModel model;
    ASSERT_EQ(model.Load(memoryFixture("voice_memory.tpm")), 1);
    model.image({0x10, 0x00, 0x00})[8] = 0x01;
    // Byte 7 of the element image is the last byte of the second repeat, which is voice offset
    // 12+7=19.
    model.image({0x11, 0x00, 0x00})[7] = 0x02;
    // Block 0x13 is the one stored at voice offset 20, so its image byte 1 goes to voice byte 21.
    model.image({0x13, 0x00, 0x00})[1] = 0x03;
    ASSERT_EQ(model.vce().CopyFromEditBuff(1, 6), 1);
    QByteArray expected = kDefaultVoice;
    expected[8] = 0x01;
    expected[19] = 0x02;
    expected[21] = 0x03;
    EXPECT_EQ(voiceBytes(model.vce(), 1, 6), expected);
    // Only the target voice changes; voice 5 still matches the defaults.
    EXPECT_EQ(voiceBytes(model.vce(), 1, 5), kDefaultVoice);
    EXPECT_EQ(model.vce().CopyFromEditBuff(0, 0), 0);
}

TEST(VoiceMemory, TempBuffersRoundTripTheEditBuffer)
{
    VceMemModel model;
    ASSERT_EQ(model.Load(memoryFixture("voice_memory.tpm")), 1);
    CVceMem& vce = model.vce();
    QByteArray out("leftover bytes that go away");
    // The output array is replaced with the edit buffer's 22 current bytes; the text it held
    // before is gone.
    ASSERT_EQ(vce.CopyTempBuff(0, &out), 1); // the current category too
    EXPECT_EQ(out, kDefaultVoice);

    QByteArray in = kDefaultVoice;
    in[9] = 0x7E;
    EXPECT_EQ(vce.CopyToTempBuff(0, &in), 0); // not into a current category
    EXPECT_EQ(vce.CopyToTempBuff(1, &out), 1);
    EXPECT_EQ(vce.CopyToTempBuff(1, &in), 1);
    EXPECT_EQ(model.image({0x10, 0x00, 0x00})[9], 0x7E);
    // A buffer of 21 bytes does not match the 22-byte voice and is refused, so the image keeps
    // 0x7E.
    in.chop(1);
    in[9] = 0x01;
    EXPECT_EQ(vce.CopyToTempBuff(1, &in), 0);
    EXPECT_EQ(model.image({0x10, 0x00, 0x00})[9], 0x7E);
}

TEST(VoiceMemory, CachedEditBufferIsRestored)
{
    VceMemModel model;
    ASSERT_EQ(model.Load(memoryFixture("voice_memory.tpm")), 1);
    CVceMem& vce = model.vce();
    uint8_t* common = model.image({0x10, 0x00, 0x00});

    // Until a voice is recorded, the map names category 0 as the edit buffer.
    vce.cacheEditBuffer(nullptr, false);
    common[8] = 0x01;
    vce.restoreEditBuffer(nullptr, false);
    EXPECT_EQ(common[8], 0x64);

    QByteArray cache;
    common[8] = 0x22;
    vce.cacheEditBuffer(&cache, true);
    // The cache is exactly the edit buffer's 22 bytes, and it shows the 0x22 written just before.
    EXPECT_EQ(cache.size(), 22); // no boards on the voice map
    EXPECT_EQ(cache.at(8), 0x22);
    common[8] = 0x33;
    vce.restoreEditBuffer(&cache, true);
    EXPECT_EQ(common[8], 0x22);

    common[8] = 0x44;
    cache.append('x');
    // A 23-byte cache restored with false leaves the image unchanged at 0x44.
    vce.restoreEditBuffer(&cache, false);
    EXPECT_EQ(common[8], 0x44);
}

TEST(VoiceMemory, DuplicateAddressesMapBothWays)
{
    VceMemModel model;
    ASSERT_EQ(model.Load(memoryFixture("voice_memory.tpm")), 1);
    uint8_t address[3] = {0x13, 0x00, 0x00};
    // With true, the pair maps 0x13 to 0x12; with false it maps back. Type 1 has no pair, so the
    // address stays as it is.
    model.vce().CheckDuplicateAdrs(0, address, 3, true);
    EXPECT_EQ(bytesOf(address, 3), bytesOf({0x12, 0x00, 0x00}));
    model.vce().CheckDuplicateAdrs(0, address, 3, false);
    EXPECT_EQ(bytesOf(address, 3), bytesOf({0x13, 0x00, 0x00}));
    model.vce().CheckDuplicateAdrs(1, address, 3, true); // no pair of that type
    EXPECT_EQ(bytesOf(address, 3), bytesOf({0x13, 0x00, 0x00}));

    model.image({0x12, 0x00, 0x00})[0] = 0x55;
    // With false, the 0x12 block's image byte is copied into the 0x13 block.
    model.vce().CheckDuplicateBlk(false);
    EXPECT_EQ(model.image({0x13, 0x00, 0x00})[0], 0x55);
}

// ---- parameter positions --------------------------------------------------------------------

TEST(VoiceMemory, PositionsFollowBlockOffsetAndRepeat)
{
    VceMemModel model;
    ASSERT_EQ(model.Load(memoryFixture("voice_memory.tpm")), 1);
    CVceMem& vce = model.vce();
    uint8_t* voice = vce.GetVoiceMem(1, 2, nullptr);
    uint8_t* position = nullptr;
    int16_t stride = 0;
    uint8_t size = 0;

    const uint8_t cutoff2[3] = {0x11, 0x01, 0x02}; // element 1's cutoff
    // Address 0x11 0x01 0x02 means repeat 1, byte 2 of the element block, giving offset 12 + 4*1 +
    // 2 = 18; the stride is the 4-byte repeat length.
    ASSERT_EQ(vce.GetAdrsPos(1, 2, cutoff2, position, stride, size), 1);
    EXPECT_EQ(position - voice, 12 + 4 + 2);
    EXPECT_EQ(stride, 4);
    EXPECT_EQ(size, 1);

    // This overload passes the repeat index 0 explicitly and so ignores the address's middle byte:
    // 12 + 2 = 14.
    ASSERT_EQ(vce.GetAdrsPos(1, 2, cutoff2, 0, position, stride, size), 1);
    EXPECT_EQ(position - voice, 12 + 2);

    const uint8_t memSize[3] = {0x10, 0x00, 0x0A};
    // GetData returns size before stride, the reverse of GetAdrsPos. The memory-size field sits at
    // offset 10, two bytes long, inside the 12-byte common block.
    ASSERT_EQ(vce.GetData(1, 2, memSize, position, size, stride), 1);
    EXPECT_EQ(position - voice, 10);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(stride, 12);

    // Not in the category's blocks, but its mirror source is.
    const uint8_t mirror[3] = {0x12, 0x00, 0x01};
    // Block 0x12 is not one of the category's blocks. Mapping through duplicate type 3 only works
    // for an address that is a whole pair address, 0x12 0x00 0x00, which resolves to the source at
    // offset 20.
    EXPECT_EQ(vce.GetData(1, 2, mirror, position, size, stride), 0);
    EXPECT_EQ(vce.GetData(1, 2, mirror, position, size, stride, true, 3), 0); // only whole pair addresses
    const uint8_t mirrorBlock[3] = {0x12, 0x00, 0x00};
    ASSERT_EQ(vce.GetData(1, 2, mirrorBlock, position, size, stride, true, 3), 1);
    EXPECT_EQ(position - voice, 20);

    // Category 2 holds only the common block; a repeat past the voice is not in it.
    EXPECT_EQ(vce.GetAdrsPos(2, 0, cutoff2, position, stride, size), 0);
    // The element block has only repeats 0 and 1, so repeat 2 is outside it.
    EXPECT_EQ(vce.GetAdrsPos(1, 0, cutoff2, 2, position, stride, size), 0);
    EXPECT_EQ(vce.GetAdrsPos(0, 0, cutoff2, position, stride, size), 0); // no voice buffers
}

TEST(VoiceMemory, SetBulkWritesOneBlockLineCountAndReportsChanges)
{
    VceMemModel model;
    ASSERT_EQ(model.Load(memoryFixture("voice_memory.tpm")), 1);
    CVceMem& vce = model.vce();
    const uint8_t element1[3] = {0x11, 0x01, 0x00};
    const uint8_t data[4] = {0x01, 0x02, 0x03, 0x04};
    bool changed = false;
    // The bulk write covers one element repeat, offset 16 to 19, and changed reports whether any
    // byte was different before.
    ASSERT_EQ(vce.SetBulk(1, 4, element1, data, changed), 1);
    EXPECT_TRUE(changed);
    EXPECT_EQ(voiceBytes(vce, 1, 4).mid(16, 4), bytesOf(data, 4));
    ASSERT_EQ(vce.SetBulk(1, 4, element1, data, changed), 1);
    EXPECT_FALSE(changed);

    // Twelve bytes from the pan of a twelve-byte voice would run past it.
    const uint8_t pan[3] = {0x10, 0x00, 0x09};
    const QByteArray twelve(12, '\x09');
    // Starting at offset 9, twelve bytes would end at byte 21 of a 12-byte voice, so the write is
    // refused and the voice keeps its bytes.
    EXPECT_EQ(vce.SetBulk(2, 0, pan, reinterpret_cast<const uint8_t*>(twelve.constData())), 0);
    EXPECT_EQ(voiceBytes(vce, 2, 0), kDefaultVoice.left(12));

    uint8_t size = 0;
    int16_t stride = 0;
    const uint8_t level[3] = {0x10, 0x00, 0x08};
    const uint8_t value[1] = {0x12};
    // SetData writes one byte at the level, offset 8, and leaves the pan at byte 9 as 0x40.
    ASSERT_EQ(vce.SetData(2, 1, level, value, size, stride), 1);
    EXPECT_EQ(voiceBytes(vce, 2, 1).at(8), 0x12);
    EXPECT_EQ(voiceBytes(vce, 2, 1).at(9), 0x40);
}

// ---- memory size ----------------------------------------------------------------------------

TEST(VoiceMemory, MemoryFullWhenTheSumExceedsTheMaximum)
{
    VceMemModel model;
    ASSERT_EQ(model.Load(memoryFixture("voice_memory.tpm")), 1);
    CVceMem& vce = model.vce();
    EXPECT_TRUE(vce.IsMemoryCheck(1));
    EXPECT_EQ(vce.GetMemoryCateMaxSize(1), 20);
    // The category's size is the sum of every voice's memory-size field: 8 voices times 5 is 40,
    // which is above the maximum of 20, so the category is full.
    EXPECT_EQ(vce.GetMemoryCateSize(1), 8 * 5);
    EXPECT_TRUE(vce.IsMemoryFull(1));

    for (int v = 0; v < 8; ++v)
        vce.GetVoiceMem(1, int16_t(v), nullptr)[11] = 2;
    vce.GetVoiceMem(1, 7, nullptr)[11] = 6;
    // Seven voices at 2 plus one at 6 gives 20, which equals the maximum and is not full; changing
    // the last to 7 gives 21, which is full.
    EXPECT_EQ(vce.GetMemoryCateSize(1), 20);
    EXPECT_FALSE(vce.IsMemoryFull(1));
    vce.GetVoiceMem(1, 7, nullptr)[11] = 7;
    EXPECT_TRUE(vce.IsMemoryFull(1));

    // A maximum without an address is no check; no maximum neither.
    EXPECT_FALSE(vce.IsMemoryCheck(2));
    EXPECT_EQ(vce.GetMemoryCateMaxSize(2), 0);
    EXPECT_EQ(vce.GetMemoryCateSize(2), 0);
    EXPECT_FALSE(vce.IsMemoryFull(2));
    EXPECT_FALSE(vce.IsMemoryFull(3));
    EXPECT_FALSE(vce.IsMemoryFull(9));
}

TEST(VoiceMemory, MemoryAddressMatchesEveryByte)
{
    VceMemModel model;
    ASSERT_EQ(model.Load(memoryFixture("voice_memory.tpm")), 1);
    struct Case {
        int category;
        int16_t length;
        QByteArray address;
        bool expected;
    };
    // Only category 1, with length 3 and the bytes 0x10 0x00 0x0A, matches. A byte that differs, a
    // shorter length, a category without a memory address or one out of range are all rejected.
    const Case cases[] = {
        {1, 3, bytesOf({0x10, 0x00, 0x0A}), true},
        {1, 3, bytesOf({0x10, 0x00, 0x0B}), false},
        {1, 3, bytesOf({0x11, 0x00, 0x0A}), false},
        {1, 2, bytesOf({0x10, 0x00}), false},
        {2, 3, bytesOf({0x10, 0x00, 0x0A}), false},
        {7, 3, bytesOf({0x10, 0x00, 0x0A}), false},
    };
    for (const Case& c : cases) {
        LIBHDRDATA column;
        column.addressLength = c.length;
        column.address = c.address;
        EXPECT_EQ(model.vce().IsMemoryAddress(c.category, &column), c.expected) << c.address.toHex().constData();
    }
    EXPECT_FALSE(model.vce().IsMemoryAddress(1, nullptr));
}

// ---- the map's forwarders -------------------------------------------------------------------

TEST(VoiceMemory, MapForwardsToItsVoiceMemory)
{
    VceMemModel model;
    ASSERT_EQ(model.Load(memoryFixture("voice_memory.tpm")), 1);
    CPrmCtrl& map = model.map;
    EXPECT_EQ(map.GetLibCateNum(), 4);
    EXPECT_STREQ(map.GetLibCateInfo(2).name, "User B");
    EXPECT_EQ(map.GetLibCateInfoAll(3).voiceNum, 200);
    EXPECT_EQ(map.SetVoiceName(1, 0, QStringLiteral("Lead")), 1);
    EXPECT_EQ(model.vce().GetVoiceName(1, 0), QStringLiteral("Lead"));
    EXPECT_EQ(map.InitVoice(1, 0), 1);
    // InitVoice returns 0 both for category 2 and for a voice past the end of category 1; the one
    // call that succeeds renames voice 0 from "Lead" to "Init  1".
    EXPECT_EQ(map.InitVoice(2, 0), 0); // nothing to initialise it from: not reported as done
    EXPECT_EQ(map.InitVoice(1, 500), 0); // past the category's end
    EXPECT_EQ(model.vce().GetVoiceName(1, 0), QStringLiteral("Init  1"));

    int16_t bank = 5;
    int16_t category = 5;
    int16_t voice = 5;
    // It returns -1 and sets all three outputs to 0.
    EXPECT_EQ(map.GetEditBufferInfo(bank, category, voice), -1);
    EXPECT_EQ(bank, 0);
    EXPECT_EQ(category, 0);
    EXPECT_EQ(voice, 0);
}
