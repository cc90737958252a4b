/*
 * Checks how CCopyBlkInfo reads the copy-block entries of a map file. The helper builds the file's
 * CMidiFormat templates first and then binds the entries to them with InitSet, because the length
 * of each block address depends on that block's type. The tests cover every item of a full entry,
 * reading that stops at the first missing section, a second MakeList that appends to the first
 * build, faulty entries that end the reading, and MakeList results of 1 even for an absent file.
 */
#include <CCopyBlkInfo.h>
#include <CMidiFormat.h>

#include "TempModuleDir.h"
#include "TestBytes.h"

#include <gtest/gtest.h>

namespace {

// The entries of a fixture, read as a map reads them: templates first, then the block copies.
struct CopyBlkTables {
    // In the fixture, a type-0 block address comes out three bytes long and a type-2 one two bytes
    // long, so these templates must be read before the entries.
    CMidiFormat templates;
    CCopyBlkInfo entries;

    // Returns 0 without reading entries if the templates fail; otherwise it returns MakeList's own
    // result.
    int build(const QString& path)
    {
        if (templates.MakeList(path) != 1)
            return 0;
        // Must come before MakeList. The second argument is left null here.
        entries.InitSet(&templates, nullptr);
        return entries.MakeList(path);
    }
};

} // namespace

// ---- reading the entries ----------------------------------------------------------------------

TEST(CopyBlkInfo, ReadsEveryItemOfAnEntry)
{
    TempModuleDir dir;
    CopyBlkTables tables;
    // copyFixture copies the fixture into the temporary directory as map.tpm and returns that
    // path.
    ASSERT_EQ(tables.build(dir.copyFixture(QStringLiteral("parammap/copy_info.tpm"), QStringLiteral("map.tpm"))), 1);

    const COPY_BLK_INFO* entry = tables.entries.GetCopyBlkInfo(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->emptyVoice[0], 1);
    EXPECT_EQ(entry->emptyVoice[1], 2);
    EXPECT_EQ(entry->emptyVoice[2], 3);

    // bankAddress is indexed by COPY_BLK_INFO's enumerators. Each record holds an array of
    // addresses and a separate number.
    const COPY_BLKADRINFO& msb = entry->bankAddress[COPY_BLK_INFO::VoiceMSB];
    EXPECT_EQ(msb.address[0], bytesOf({0x40, 0x00, 0x00}));
    EXPECT_EQ(msb.address[3], bytesOf({0x40, 0x00, 0x03}));
    EXPECT_EQ(msb.number, 7);
    EXPECT_EQ(entry->bankAddress[COPY_BLK_INFO::VoicePC].address[1], bytesOf({0x41, 0x00, 0x01}));
    EXPECT_EQ(entry->bankAddress[COPY_BLK_INFO::VoicePC].number, 9);
    // Absent items leave their records empty.
    EXPECT_TRUE(entry->bankAddress[COPY_BLK_INFO::VoiceLSB].address[0].isEmpty());
    EXPECT_TRUE(entry->bankAddress[COPY_BLK_INFO::Trigger].address[0].isEmpty());

    // Both triggers take the same block list; each block has its own type's address length.
    ASSERT_EQ(entry->triggers.size(), 2);
    EXPECT_EQ(entry->triggers.at(0).trigger, 0);
    EXPECT_EQ(entry->triggers.at(1).trigger, 64);
    for (const COPY_BLK_TRIGGER& trigger : entry->triggers) {
        ASSERT_EQ(trigger.blocks.size(), 2);
        EXPECT_EQ(trigger.blocks.at(0).midiType, 0);
        EXPECT_EQ(trigger.blocks.at(0).address, bytesOf({0x40, 0x70, 0x00}));
        EXPECT_EQ(trigger.blocks.at(1).midiType, 2);
        EXPECT_EQ(trigger.blocks.at(1).address, bytesOf({0x40, 0x71}));
    }

    EXPECT_EQ(entry->memoryMaxSize, 128);
    EXPECT_EQ(entry->memoryOffsetSize, 5);
    EXPECT_EQ(entry->memoryCheckAddress.address[2], bytesOf({0x42, 0x00, 0x02}));
    EXPECT_EQ(entry->memoryCheckAddress.number, 1);
    EXPECT_EQ(entry->memoryAddress.address[0], bytesOf({0x43, 0x00, 0x00}));
    EXPECT_EQ(entry->memoryAddress.number, 2);
    // The memory block's own type is kept, but its length is that of the last block's type.
    EXPECT_EQ(entry->memoryBlockType, 0);
    EXPECT_EQ(entry->memoryBlock, bytesOf({0x44, 0x00}));
    EXPECT_EQ(entry->paramUpdate, 1);
}

TEST(CopyBlkInfo, StopsAtTheFirstMissingSection)
{
    TempModuleDir dir;
    CopyBlkTables tables;
    ASSERT_EQ(tables.build(dir.copyFixture(QStringLiteral("parammap/copy_info.tpm"), QStringLiteral("map.tpm"))), 1);

    // Sections 0, 1 and 3: the gap at 2 hides section 3.
    EXPECT_EQ(tables.entries.GetCopyBlkInfoNum(), 2);
    // Only entry 0 has both the memory size and the offset, so it reports 5.
    EXPECT_EQ(tables.entries.GetMemoryOffsetSize(0), 5);
    // Entry 1 has an offset but no memory size: the offset is not read.
    EXPECT_EQ(tables.entries.GetMemoryOffsetSize(1), 0);
    EXPECT_EQ(tables.entries.GetCopyBlkInfo(1)->paramUpdate, 0);
    EXPECT_TRUE(tables.entries.GetCopyBlkInfo(1)->triggers.isEmpty());
    // Index 3 is past the two entries read, and -1 is below them. Both give 0 rather than failing.
    EXPECT_EQ(tables.entries.GetMemoryOffsetSize(3), 0);
    EXPECT_EQ(tables.entries.GetMemoryOffsetSize(-1), 0);
    // Out-of-range indices give a null pointer.
    EXPECT_EQ(tables.entries.GetCopyBlkInfo(2), nullptr);
}

TEST(CopyBlkInfo, RebuildAppendsAfterTheFirstBuild)
{
    TempModuleDir dir;
    CopyBlkTables tables;
    const QString path = dir.copyFixture(QStringLiteral("parammap/copy_info.tpm"), QStringLiteral("map.tpm"));
    ASSERT_EQ(tables.build(path), 1);
    // The second MakeList runs without DeleteList, so the two entries are read again and added
    // after the first two.
    ASSERT_EQ(tables.entries.MakeList(path), 1);

    // 2 + 2 = 4 entries. Entry 2 is the second reading of entry 0, so it has the same offset of 5.
    EXPECT_EQ(tables.entries.GetCopyBlkInfoNum(), 4);
    EXPECT_EQ(tables.entries.GetMemoryOffsetSize(0), 5);
    EXPECT_EQ(tables.entries.GetMemoryOffsetSize(2), 5);
    // DeleteList drops every entry, appended ones included.
    tables.entries.DeleteList();
    EXPECT_EQ(tables.entries.GetCopyBlkInfoNum(), 0);
}

// ---- failures ---------------------------------------------------------------------------------

TEST(CopyBlkInfo, BrokenEntryEndsTheReading)
{
    // Entry 0 is complete, entry 1 has the fault, entry 2 would be complete again.
    const char* const fixtures[] = {
        "copy_blk_info_missing_blk_size.tpm",
        "copy_blk_info_missing_trigger.tpm",
        "copy_blk_info_missing_block_item.tpm",
        "copy_blk_info_block_type_without_address.tpm",
        "copy_blk_info_bad_voice_address.tpm",
    };
    for (const char* fixture : fixtures) {
        SCOPED_TRACE(fixture);
        TempModuleDir dir;
        CopyBlkTables tables;
        ASSERT_EQ(tables.build(dir.copyFixture(QStringLiteral("parammap/") + QLatin1String(fixture),
                                               QStringLiteral("map.tpm"))),
                  1);
        // Only entry 0 survives the fault in entry 1, and the build still reports success.
        ASSERT_EQ(tables.entries.GetCopyBlkInfoNum(), 1);
        // Entry 0's first block address shows that it was read in full before the reading stopped.
        EXPECT_EQ(tables.entries.GetCopyBlkInfo(0)->triggers.at(0).blocks.at(0).address, bytesOf({0x40, 0x70, 0x00}));
    }
}

TEST(CopyBlkInfo, NeverFails)
{
    TempModuleDir dir;
    CCopyBlkInfo entries;
    CMidiFormat templates;
    entries.InitSet(&templates, nullptr);
    // An absent file still counts as success.
    EXPECT_EQ(entries.MakeList(dir.filePath(QStringLiteral("absent.tpm"))), 1);
    // A file with no copy sections also gives 1 and leaves the count at 0.
    EXPECT_EQ(entries.MakeList(dir.write(QStringLiteral("empty.tpm"), crlf("[other]\nsize=0\n"))), 1);
    EXPECT_EQ(entries.GetCopyBlkInfoNum(), 0);
}
