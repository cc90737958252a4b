/*
 * Tests the built-in element tables of NS_LookupTables and the name lookup of NS_LookupUtility.
 * Each table is an array of valentry rows that ends at a row with a null name and fields of 0xFF
 * or 0xFFFF. lookup(out, element, member) matches the element name exactly, then the member name,
 * writes highMid, low and size into out and returns 1. A miss returns 0 and leaves out untouched,
 * and a null member answers the first row. The lookup answers only while a use is open: AddRef and
 * Release return the new use count, and one test drives them from several threads.
 */
#include <NS_LookupTables.h>
#include <NS_LookupUtility.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Element = NS_LookupUtility::element_s;

// Holds one use of the lookup for the length of a test.
class LookupUse {
public:
    // Opens a use in the constructor and gives it back in the destructor, so a failed ASSERT that
    // leaves the test early still releases it.
    LookupUse() { NS_LookupUtility::AddRef(); }
    ~LookupUse() { NS_LookupUtility::Release(); }
};

// Linear search by strcmp over every element; it returns null when no name matches, which the test
// then asserts on.
const valentry* tableOf(const char* name)
{
    for (const NS_LookupTables::ELEMENT_TABLE& element : NS_LookupTables::elements) {
        if (std::strcmp(element.name, name) == 0)
            return element.rows;
    }
    return nullptr;
}

int rowCount(const valentry* rows)
{
    int count = 0;
    // Counts up to the first row with a null name, so afterwards rows[count] is the end marker.
    while (rows[count].name != nullptr)
        ++count;
    return count;
}

} // namespace

// ---- built-in tables -------------------------------------------------------------------------

TEST(LookupTables, RowCountsAndAddressBlocks)
{
    // firstRowsWithFirstBlock splits a table into two address blocks; for example kCommon has 1
    // row at 0x0000 and then 41 rows at 0x3600.
    struct Case {
        const char* element;
        int rows;
        uint16_t firstHighMid;
        int firstRowsWithFirstBlock; // rows that carry firstHighMid before the block changes
        uint16_t otherHighMid;
    } cases[] = {
        {"kCommon", 42, 0x0000, 1, 0x3600},
        {"kCommonReverb", 19, 0x3601, 19, 0},
        {"kCommonChorus", 20, 0x3602, 20, 0},
        {"kCommonEQ", 17, 0x3610, 17, 0},
        {"kMixPart", 46, 0x0037, 46, 0},
        {"kEditorSwitches", 19, 0x0001, 3, 0x0002},
    };
    // The case list must name every element, so a table added to the list fails here until it gets
    // a case.
    ASSERT_EQ(NS_LookupTables::kElementCount, int(std::size(cases)));
    for (const Case& c : cases) {
        const valentry* rows = tableOf(c.element);
        ASSERT_NE(rows, nullptr) << c.element;
        ASSERT_EQ(rowCount(rows), c.rows) << c.element;
        for (int i = 0; i < c.rows; ++i) {
            // For kEditorSwitches rows 0 to 2 expect 0x0001 and rows 3 to 18 expect 0x0002.
            const uint16_t expected = i < c.firstRowsWithFirstBlock ? c.firstHighMid : c.otherHighMid;
            EXPECT_EQ(rows[i].highMid, expected) << c.element << " row " << i;
            EXPECT_EQ(rows[i].size, 1) << c.element << " row " << i;
            EXPECT_EQ(rows[i].zero, 0) << c.element << " row " << i;
            // ORing the three pad bytes checks all of them for zero at once.
            EXPECT_EQ(rows[i].pad[0] | rows[i].pad[1] | rows[i].pad[2], 0) << c.element << " row " << i;
        }
        // Index c.rows is the row with the null name, which must carry the 0xFFFF and 0xFF end
        // values.
        const valentry& end = rows[c.rows];
        EXPECT_EQ(end.highMid, 0xFFFF) << c.element;
        EXPECT_EQ(end.zero, 0xFF) << c.element;
        EXPECT_EQ(end.low, 0xFF) << c.element;
        EXPECT_EQ(end.size, 0xFF) << c.element;
    }
}

TEST(LookupTables, EveryRowIsFoundUnderItsOwnName)
{
    // Looking up each row by its own name proves lookup reaches every row.
    LookupUse use;
    for (const NS_LookupTables::ELEMENT_TABLE& element : NS_LookupTables::elements) {
        for (const valentry* row = element.rows; row->name != nullptr; ++row) {
            // Zeroed so that a row with value 0 cannot match by accident only when lookup fails,
            // since the return value is asserted first.
            Element out{};
            ASSERT_EQ(NS_LookupUtility::lookup(out, element.name, row->name), 1) << row->name;
            // A name listed twice would answer its first row, not this one.
            EXPECT_EQ(out.highMid, row->highMid) << row->name;
            EXPECT_EQ(out.low, row->low) << row->name;
            EXPECT_EQ(out.size, row->size) << row->name;
        }
    }
}

// ---- lookup ------------------------------------------------------------------------------------

TEST(LookupUtility, FindsMembersAndFirstRowWithoutMember)
{
    LookupUse use;
    // Expected block and low byte for each name; a null member must answer the first row of its
    // table.
    struct Case {
        const char* element;
        const char* member;
        uint16_t highMid;
        uint8_t low;
    } cases[] = {
        {"kCommon", "kCommMasterVol", 0x0000, 0},
        {"kCommon", "kCommMultiName1", 0x3600, 0},
        {"kCommon", "kCommInsertPartSw", 0x3600, 77},
        {"kCommon", nullptr, 0x0000, 0},
        {"kCommonReverb", "kRevPan", 0x3601, 35},
        {"kCommonReverb", nullptr, 0x3601, 0},
        {"kCommonChorus", "kChoChoToRev", 0x3602, 36},
        {"kCommonEQ", "kEQShape5", 0x3610, 19},
        {"kMixPart", nullptr, 0x0037, 0}, // kPartBankSelMSB
        {"kMixPart", "kPartPrgNo", 0x0037, 2},
        {"kMixPart", "kPartEQHiGain", 0x0037, 56},
        {"kEditorSwitches", nullptr, 0x0001, 0}, // kPartMute
        {"kEditorSwitches", "kPartInsert", 0x0001, 2},
        {"kEditorSwitches", "kPartArpeggioSw", 0x0002, 1},
        {"kEditorSwitches", "kPartFootCtrl1Sw", 0x0002, 18}, // listed before bit 16 and 17
        {"kEditorSwitches", "kPartAssign2Sw", 0x0002, 21},
    };
    for (const Case& c : cases) {
        // Filled with 0xBEEF and 0xEE so that any field lookup leaves unwritten shows up as a
        // mismatch.
        Element out{0xBEEF, 0xEE, 0xEE};
        ASSERT_EQ(NS_LookupUtility::lookup(out, c.element, c.member), 1)
            << c.element << "/" << (c.member ? c.member : "(none)");
        EXPECT_EQ(out.highMid, c.highMid) << c.element << "/" << (c.member ? c.member : "(none)");
        EXPECT_EQ(out.low, c.low) << c.element << "/" << (c.member ? c.member : "(none)");
        // Every row in these tables has size 1, so each found member must report 1.
        EXPECT_EQ(out.size, 1) << c.element << "/" << (c.member ? c.member : "(none)");
    }
}

TEST(LookupUtility, UnknownOrMiscasedNamesAreNotFound)
{
    LookupUse use;
    struct Case {
        const char* element;
        const char* member;
    } cases[] = {
        {"kmixpart", nullptr},             // element names are case-sensitive
        {"kMixPart", "kpartprgno"},        // so are member names
        {"kMixPart", "kPartMute"},         // a member of another table
        {"kMix", nullptr},                 // a prefix is not the name
        {"kMixPartX", "kPartPrgNo"},
        {"kMixPart", ""},                  // an empty member is a name, not "no member"
        {"", nullptr},
        {nullptr, "kPartPrgNo"},
    };
    for (const Case& c : cases) {
        // The same fill values, checked again after the call, prove that a miss writes nothing
        // into out.
        Element out{0xBEEF, 0xEE, 0xEE};
        EXPECT_EQ(NS_LookupUtility::lookup(out, c.element, c.member), 0)
            << (c.element ? c.element : "(null)") << "/" << (c.member ? c.member : "(none)");
        EXPECT_EQ(out.highMid, 0xBEEF);
        EXPECT_EQ(out.low, 0xEE);
    }
}

// ---- use count ---------------------------------------------------------------------------------

TEST(LookupUtility, LookupWithoutUseAnswersNotFound)
{
    Element out{};
    // No use is open here, so even a name that exists answers 0; this relies on each other test
    // giving back all of its uses.
    EXPECT_EQ(NS_LookupUtility::lookup(out, "kMixPart", "kPartPrgNo"), 0);
}

TEST(LookupUtility, StaysUsableUntilLastRelease)
{
    Element out{};
    // The returned counts 1 and 2 assume that no use is open when the test starts.
    EXPECT_EQ(NS_LookupUtility::AddRef(), 1);
    EXPECT_EQ(NS_LookupUtility::AddRef(), 2);
    EXPECT_EQ(NS_LookupUtility::Release(), 1);
    EXPECT_EQ(NS_LookupUtility::lookup(out, "kMixPart", "kPartPrgNo"), 1);

    // Once the count is back to 0 the same lookup that just worked answers 0.
    EXPECT_EQ(NS_LookupUtility::Release(), 0);
    EXPECT_EQ(NS_LookupUtility::lookup(out, "kMixPart", "kPartPrgNo"), 0);

    // A later first use brings the lookup back.
    EXPECT_EQ(NS_LookupUtility::AddRef(), 1);
    EXPECT_EQ(NS_LookupUtility::lookup(out, "kCommonEQ", "kEQQ5"), 1);
    EXPECT_EQ(NS_LookupUtility::Release(), 0);
}

TEST(LookupUtility, UsesFromManyThreadsKeepCountAndLookup)
{
    // 8 threads each open a use, look up and release 2000 times, so uses overlap and the count
    // often drops to zero between them.
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&failures, t] {
            for (int round = 0; round < kRounds; ++round) {
                // A thread's own use is counted, so AddRef must give at least 1 and Release never
                // less than 0.
                if (NS_LookupUtility::AddRef() < 1)
                    ++failures;
                Element out{};
                // Inside its own use a thread always finds the map, whoever gave up the last use.
                if (NS_LookupUtility::lookup(out, "kMixPart", (t % 2) ? "kPartVolume" : nullptr) != 1)
                    ++failures;
                if (NS_LookupUtility::Release() < 0)
                    ++failures;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    // Any failed count or lookup in any thread was added here.
    EXPECT_EQ(failures.load(), 0);
    // Every use was given back: the next one is the first again.
    EXPECT_EQ(NS_LookupUtility::AddRef(), 1);
    EXPECT_EQ(NS_LookupUtility::Release(), 0);
}
