/*
 * Tests that copy a parameter-map template file into a temporary module folder and check what CHdr
 * and CBlkAdrs read from it: the library header columns of each template and the block addresses
 * of each bank. Both lists report through MakeList, which gives 1 when the file was read and 0 for
 * a bad table or a missing file. CBlkAdrs is given a CMidiFormat list through InitSet, read from
 * the same file, before it reads its banks. The bad-type case shows that a bank entry is checked
 * against the address length of its MIDI type. Indices out of range answer a count of zero or an
 * empty entry.
 */
#include <CBlkAdrs.h>
#include <CHdr.h>
#include <CMidiFormat.h>

#include "TempModuleDir.h"
#include "TestBytes.h"

#include <gtest/gtest.h>

// ---- library header templates ---------------------------------------------------------------

TEST(LibraryHeaders, ReadsColumnsOfEveryTemplate)
{
    // Each test gets its own module folder, so fixtures are copied in under a fixed name before
    // they are parsed.
    TempModuleDir dir;
    const QString path = dir.copyFixture(QStringLiteral("parammap/library_headers.tpm"), QStringLiteral("map.tpm"));
    CHdr headers;
    ASSERT_EQ(headers.MakeList(path), 1);

    // Only template 0 has columns in this fixture; indices 1, 2 and -1 all give 0, so a negative
    // index is treated as out of range.
    EXPECT_EQ(headers.GetHdrNum(0), 3);
    EXPECT_EQ(headers.GetHdrNum(1), 0);
    EXPECT_EQ(headers.GetHdrNum(2), 0);
    EXPECT_EQ(headers.GetHdrNum(-1), 0);

    const LIBHDRDATA name = headers.GetHdrData(0, 0);
    EXPECT_EQ(name.nameFlag, 1);
    EXPECT_EQ(name.addressLength, 3);
    EXPECT_EQ(name.address, bytesOf({0x40, 0x70, 0x00}));
    EXPECT_EQ(name.count, 10);
    EXPECT_EQ(name.caption, QStringLiteral("Name"));

    const LIBHDRDATA category = headers.GetHdrData(0, 1);
    EXPECT_EQ(category.nameFlag, 1); // any non-zero flag is stored as 1
    EXPECT_EQ(category.address, bytesOf({0x40, 0x70, 0x0A}));
    // A second address of three zero bytes is kept as bytes, not left empty.
    EXPECT_EQ(category.secondAddress, bytesOf({0x00, 0x00, 0x00}));
    EXPECT_EQ(category.displayStyle, 101);

    const LIBHDRDATA number = headers.GetHdrData(0, 2);
    // A column whose flag is 0 reads no address at all, but its caption is still read.
    EXPECT_EQ(number.nameFlag, 0);
    EXPECT_EQ(number.addressLength, 0);
    EXPECT_TRUE(number.address.isEmpty());
    EXPECT_EQ(number.caption, QStringLiteral("No."));

    EXPECT_TRUE(headers.GetHdrData(0, 3).caption.isEmpty()); // out of range: an empty column
    EXPECT_TRUE(headers.GetHdrData(5, 0).caption.isEmpty());
}

// ---- bank block addresses -------------------------------------------------------------------

TEST(BankBlockAddresses, KeepsItemOrderPerBank)
{
    TempModuleDir dir;
    const QString path = dir.copyFixture(QStringLiteral("parammap/library_headers.tpm"), QStringLiteral("map.tpm"));
    CMidiFormat templates;
    ASSERT_EQ(templates.MakeList(path), 1);
    CBlkAdrs banks;
    // The template list must be set before MakeList, because the bank entries are checked against
    // these MIDI types.
    banks.InitSet(&templates);
    ASSERT_EQ(banks.MakeList(path), 1);

    // ASSERT rather than EXPECT, since the lines below read items 0 to 2 of bank 0.
    ASSERT_EQ(banks.GetBlkAdrsSize(0), 3);
    EXPECT_EQ(banks.GetBlkAdrsSize(1), 0); // a bank without blocks
    EXPECT_EQ(banks.GetBlkAdrsSize(2), 0);
    EXPECT_EQ(banks.GetVceDataFileBlk(0, 0).address, bytesOf({0x40, 0x70, 0x00}));
    EXPECT_EQ(banks.GetVceDataFileBlk(0, 2).address, bytesOf({0x41, 0x70, 0x00}));
    EXPECT_EQ(banks.GetVceDataFileBlk(0, 2).midiType, 0);
    EXPECT_TRUE(banks.GetVceDataFileBlk(0, 3).address.isEmpty());
    // Banks 0 to 2 are reported, yet the bank size is 0 for this fixture.
    EXPECT_EQ(banks.GetBankSize(), 0);
}

TEST(LibraryHeaders, BadTablesFailTheirList)
{
    TempModuleDir dir;
    {
        const QString path = dir.copyFixture(QStringLiteral("parammap/library_headers_bad_address.tpm"),
                                             QStringLiteral("bad_address.tpm"));
        CHdr headers;
        // One bad address in the header table fails the whole list.
        EXPECT_EQ(headers.MakeList(path), 0);
    }
    {
        const QString path = dir.copyFixture(QStringLiteral("parammap/library_headers_bank_type_without_address.tpm"),
                                             QStringLiteral("bad_type.tpm"));
        CMidiFormat templates;
        ASSERT_EQ(templates.MakeList(path), 1);
        CBlkAdrs banks;
        banks.InitSet(&templates);
        EXPECT_EQ(banks.MakeList(path), 0); // MIDI type 1 has no address length
    }
    CHdr absent;
    // A file that does not exist also answers 0; nothing throws.
    EXPECT_EQ(absent.MakeList(dir.filePath(QStringLiteral("absent.tpm"))), 0);
}
