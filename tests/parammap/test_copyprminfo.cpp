/*
 * Checks CCopyPrmInfo and the free function AddRepeatStride. The helper reads the map's
 * CMidiFormat templates and then binds the info to them before its MakeList. Part addresses are
 * derived from a base address plus the part number times a stride. Those addresses are then used
 * to look up which part a trigger address belongs to, to map a bank's MSB and LSB to a category
 * and a copy list, and to expand a copy list into source and destination addresses for one part.
 * Other tests cover rebuilding without deleting, the only case where MakeList fails, and fixtures
 * whose faults empty the tables.
 */
#include <CCopyPrmInfo.h>
#include <CMidiFormat.h>
#include <ParamMapUtilities.h>

#include "TempModuleDir.h"
#include "TestBytes.h"

#include <gtest/gtest.h>

namespace {

// Copies exactly three bytes from a raw address, so the pointer must reach at least three bytes. A
// null pointer gives an empty array.
QByteArray threeBytes(const uint8_t* address)
{
    return address ? QByteArray(reinterpret_cast<const char*>(address), 3) : QByteArray();
}

// Builds in the same order as the copy-block helper: templates first, then InitSet, then MakeList.
struct CopyPrmTables {
    CMidiFormat templates;
    CCopyPrmInfo info;

    int build(const QString& path)
    {
        if (templates.MakeList(path) != 1)
            return 0;
        info.InitSet(&templates, nullptr);
        return info.MakeList(path);
    }
};

} // namespace

// ---- repeat addresses -------------------------------------------------------------------------

TEST(AddRepeatStride, AddsBigEndianWithCarry)
{
    struct Case {
        QByteArray address;
        QByteArray stride;
        uint32_t repeat;
        QByteArray expected;
    };
    // Worked carries: 00 FF F0 + 00 00 20 gives F0+20 = 110, so the low byte is 10 with a carry of
    // 1. Then FF+1 = 100, so the middle byte is 00 with a carry of 1, and the result is 01 00 10.
    // Likewise 81 x 2 = 102 puts 02 in the low byte and carries 1 into the middle. A short stride
    // lines up with the low end (02 x 3 on the last byte). A repeat of 0 returns the address
    // unchanged.
    const Case cases[] = {
        {bytesOf({0x37, 0x00, 0x00}), bytesOf({0x00, 0x01, 0x00}), 5, bytesOf({0x37, 0x05, 0x00})},
        {bytesOf({0x00, 0xFF, 0xF0}), bytesOf({0x00, 0x00, 0x20}), 1, bytesOf({0x01, 0x00, 0x10})},
        {bytesOf({0x10, 0x00, 0x00}), bytesOf({0x00, 0x00, 0x81}), 2, bytesOf({0x10, 0x01, 0x02})},
        {bytesOf({0xFF, 0xFF}), bytesOf({0x00, 0x01}), 1, bytesOf({0x00, 0x00})}, // carry out dropped
        {bytesOf({0x10, 0x00, 0x00}), bytesOf({0x02}), 3, bytesOf({0x10, 0x00, 0x06})}, // short stride
        {bytesOf({0x12, 0x34}), bytesOf({0x7F, 0x7F}), 0, bytesOf({0x12, 0x34})},
    };
    // Prints the start address in hex when a case fails.
    for (const Case& c : cases)
        EXPECT_EQ(AddRepeatStride(c.address, c.stride, c.repeat), c.expected) << c.address.toHex().constData();
}

// ---- the parts' addresses ---------------------------------------------------------------------

TEST(CopyPrmInfo, SpreadsPartAddressesByTheStride)
{
    TempModuleDir dir;
    CopyPrmTables tables;
    ASSERT_EQ(tables.build(dir.copyFixture(QStringLiteral("parammap/copy_info.tpm"), QStringLiteral("map.tpm"))), 1);

    // The fixture holds 16 parts, and their trigger addresses use MIDI type 0.
    EXPECT_EQ(tables.info.GetTriggerNum(), 16);
    EXPECT_EQ(tables.info.GetTriggerMidiType(), 0);
    // Each part moves the middle byte by one. Part 5's MSB is 37 05 00, and its LSB is one byte
    // later at 37 05 01.
    EXPECT_EQ(threeBytes(tables.info.GetBankMSB(5)), bytesOf({0x37, 0x05, 0x00}));
    EXPECT_EQ(threeBytes(tables.info.GetBankLSB(5)), bytesOf({0x37, 0x05, 0x01}));
    EXPECT_EQ(threeBytes(tables.info.GetTriggerAddress(15)), bytesOf({0x37, 0x0F, 0x02}));
    // Part indices outside 0..15, above or below, give null.
    EXPECT_EQ(tables.info.GetBankMSB(16), nullptr);
    EXPECT_EQ(tables.info.GetBankLSB(-1), nullptr);
    EXPECT_EQ(tables.info.GetTriggerAddress(16), nullptr);
}

TEST(CopyPrmInfo, FindsThePartOfATriggerAddress)
{
    TempModuleDir dir;
    CopyPrmTables tables;
    ASSERT_EQ(tables.build(dir.copyFixture(QStringLiteral("parammap/copy_info.tpm"), QStringLiteral("map.tpm"))), 1);

    const uint8_t part3[] = {0x37, 0x03, 0x02};
    const uint8_t msb3[] = {0x37, 0x03, 0x00};
    // Returns the index of the part whose trigger address matches, here part 3.
    EXPECT_EQ(tables.info.CheckTriggerAddres(0, part3, 3), 3);
    EXPECT_EQ(tables.info.CheckTriggerAddres(1, part3, 3), -1); // another type, same bytes
    // The MSB address of the same part is not a trigger address, so nothing matches.
    EXPECT_EQ(tables.info.CheckTriggerAddres(0, msb3, 3), -1);
    const uint8_t near3[] = {0x37, 0x03, 0x7F};
    EXPECT_EQ(tables.info.CheckTriggerAddres(0, near3, 2), 3); // compared over the caller's length
    EXPECT_EQ(tables.info.CheckTriggerAddres(0, near3, 3), -1);
    // A length of 4 is longer than the three-byte trigger addresses, so nothing can match.
    EXPECT_EQ(tables.info.CheckTriggerAddres(0, part3, 4), -1); // longer than any trigger address
    // A null address gives -1 rather than a crash.
    EXPECT_EQ(tables.info.CheckTriggerAddres(0, nullptr, 3), -1);
}

// ---- banks and copy lists ---------------------------------------------------------------------

TEST(CopyPrmInfo, BanksTakeTheFirstMatchingEntry)
{
    TempModuleDir dir;
    CopyPrmTables tables;
    ASSERT_EQ(tables.build(dir.copyFixture(QStringLiteral("parammap/copy_info.tpm"), QStringLiteral("map.tpm"))), 1);

    // Four banks are read. Out-of-range indices give null.
    ASSERT_EQ(tables.info.GetBankNum(), 4);
    const BANK_INFO* first = tables.info.GetBankInfo(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->msb, 0x3F);
    EXPECT_EQ(first->lsb, 0x00);
    EXPECT_EQ(first->name, QStringLiteral("A"));
    EXPECT_EQ(tables.info.GetBankInfo(4), nullptr);

    EXPECT_EQ(tables.info.GetCategoryNo(0x3F, 0x00), 0); // "A", not "B"
    // The bank 00 01 is the third bank in the table, so its category number is 2.
    EXPECT_EQ(tables.info.GetCategoryNo(0x00, 0x01), 2);
    EXPECT_EQ(tables.info.GetCategoryNo(0x7F, 0x7F), -1);

    // Lists in order of first appearance: A, B, Normal; both Normal banks share one section.
    EXPECT_EQ(tables.info.GetCopyPrmDataNum(), 3);
    EXPECT_EQ(tables.info.GetCopyParamInfoIndex(0x3F, 0x00), 0);
    EXPECT_EQ(tables.info.GetCopyParamInfoIndex(0x00, 0x00), 2);
    EXPECT_EQ(tables.info.GetCopyParamInfoIndex(0x00, 0x01), 2);
    // A bank that is not in the table has no list.
    EXPECT_EQ(tables.info.GetCopyParamInfoIndex(0x7F, 0x7F), -1);
}

TEST(CopyPrmInfo, ExpandsACopyListForOnePart)
{
    TempModuleDir dir;
    CopyPrmTables tables;
    ASSERT_EQ(tables.build(dir.copyFixture(QStringLiteral("parammap/copy_info.tpm"), QStringLiteral("map.tpm"))), 1);

    // The arrays grow: what the caller held stays in front.
    QList<PRM_ADDRESS> sources(1);
    QList<PRM_ADDRESS> destinations(1);
    // Asks for list 2 expanded for part 3 with three-byte addresses. Each of its two items adds
    // one source and one destination.
    ASSERT_EQ(tables.info.GetPrmCopyAddress(2, 3, 3, &sources, &destinations), 1);
    ASSERT_EQ(sources.size(), 3);
    ASSERT_EQ(destinations.size(), 3);
    EXPECT_EQ(sources.at(1).midiType, 0);
    EXPECT_EQ(sources.at(1).address, bytesOf({0x43, 0x00, 0x10})); // 40 00 10 + 3 x 01 00 00
    EXPECT_EQ(sources.at(2).midiType, 1);
    EXPECT_EQ(sources.at(2).address, bytesOf({0x43, 0x00, 0xFF}));
    // The destination carries the part number in its middle byte: 37 03 10 for part 3.
    EXPECT_EQ(destinations.at(1).address, bytesOf({0x37, 0x03, 0x10}));
    EXPECT_EQ(destinations.at(2).midiType, 0);
    EXPECT_EQ(destinations.at(2).address, bytesOf({0x37, 0x03, 0xFF}));

    // An empty list succeeds without adding anything; a list that does not exist fails.
    EXPECT_EQ(tables.info.GetPrmCopyAddress(1, 3, 3, &sources, &destinations), 1);
    // The lists run 0..2, so list 3 fails. A list of -1 or a part of -1 fails too.
    EXPECT_EQ(tables.info.GetPrmCopyAddress(3, 0, 3, &sources, &destinations), 0);
    EXPECT_EQ(tables.info.GetPrmCopyAddress(-1, 0, 3, &sources, &destinations), 0);
    EXPECT_EQ(tables.info.GetPrmCopyAddress(2, -1, 3, &sources, &destinations), 0);
    // Failed calls append nothing.
    EXPECT_EQ(sources.size(), 3);

    // The caller's length decides the size of every address handed out.
    QList<PRM_ADDRESS> shortSources;
    QList<PRM_ADDRESS> shortDestinations;
    // With a length of 2, the first item of list 0 for part 1 comes out as two-byte addresses.
    ASSERT_EQ(tables.info.GetPrmCopyAddress(0, 1, 2, &shortSources, &shortDestinations), 1);
    EXPECT_EQ(shortSources.at(0).address, bytesOf({0x10, 0x00}));
    EXPECT_EQ(shortDestinations.at(0).address, bytesOf({0x38, 0x01}));
}

TEST(CopyPrmInfo, RebuildKeepsTheAnswers)
{
    TempModuleDir dir;
    CopyPrmTables tables;
    const QString path = dir.copyFixture(QStringLiteral("parammap/copy_info.tpm"), QStringLiteral("map.tpm"));
    ASSERT_EQ(tables.build(path), 1);
    // A second MakeList runs on top of the first one, with no delete in between.
    ASSERT_EQ(tables.info.MakeList(path), 1);

    // The part addresses are replaced, the banks and lists are read a second time.
    EXPECT_EQ(tables.info.GetTriggerNum(), 16);
    // The banks double from 4 to 8 and the lists from 3 to 6, while the 16 part addresses stay at
    // 16.
    EXPECT_EQ(tables.info.GetBankNum(), 8);
    EXPECT_EQ(tables.info.GetCopyPrmDataNum(), 6);
    // Lookups still return the first match, which comes from the first reading, so the answers are
    // unchanged.
    EXPECT_EQ(tables.info.GetCategoryNo(0x00, 0x01), 2);
    EXPECT_EQ(tables.info.GetCopyParamInfoIndex(0x00, 0x01), 2);
}

// ---- failures ---------------------------------------------------------------------------------

TEST(CopyPrmInfo, FailsOnlyWhenTheFileCannotBeOpened)
{
    TempModuleDir dir;
    CMidiFormat templates;
    CCopyPrmInfo info;
    info.InitSet(&templates, nullptr);
    // A file without copy sections still succeeds and leaves no parts.
    EXPECT_EQ(info.MakeList(dir.write(QStringLiteral("other.tpm"), crlf("[other]\nsize=0\n"))), 1);
    EXPECT_EQ(info.GetTriggerNum(), 0);
    // An unopenable file is the only case that returns 0.
    EXPECT_EQ(info.MakeList(dir.filePath(QStringLiteral("absent.tpm"))), 0);
}

TEST(CopyPrmInfo, BrokenTablesAreEmptied)
{
    // Expected counts of parts, banks and lists after a faulty fixture is read.
    struct Case {
        const char* fixture;
        int triggers;
        int banks;
        int lists;
    };
    // Each fixture holds two parts, banks "Normal" (00 00) and "Other" (3F 00).
    const Case cases[] = {
        {"copy_prm_info_missing_bank_size.tpm", 0, 0, 0},
        {"copy_prm_info_missing_bank_item.tpm", 0, 0, 0},
        {"copy_prm_info_missing_info_section.tpm", 0, 0, 0},
        {"copy_prm_info_bad_copy_address.tpm", 0, 0, 0},
        {"copy_prm_info_missing_trigger.tpm", 0, 0, 0},
        // An address that does not convert empties only its own list.
        {"copy_prm_info_bad_msb_address.tpm", 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        TempModuleDir dir;
        CopyPrmTables tables;
        ASSERT_EQ(tables.build(dir.copyFixture(QStringLiteral("parammap/") + QLatin1String(c.fixture),
                                               QStringLiteral("map.tpm"))),
                  1);
        // In the first five fixtures every table is emptied. In the last one, only the MSB list
        // loses its addresses.
        EXPECT_EQ(tables.info.GetTriggerNum(), c.triggers);
        EXPECT_EQ(tables.info.GetBankNum(), c.banks);
        EXPECT_EQ(tables.info.GetCopyPrmDataNum(), c.lists);
        // The MSB of part 0 is null in every case: either the tables are empty or the MSB address
        // failed to convert.
        EXPECT_EQ(tables.info.GetBankMSB(0), nullptr);
        // An LSB address exists only when the parts were kept.
        EXPECT_EQ(tables.info.GetBankLSB(0) != nullptr, c.triggers > 0);
        const uint8_t trigger1[] = {0x37, 0x01, 0x02};
        // 37 01 02 is part 1's trigger in these fixtures, so it resolves to 1 only while the parts
        // are kept.
        EXPECT_EQ(tables.info.CheckTriggerAddres(0, trigger1, 3), c.triggers ? 1 : -1);
    }
}
