/*
 * Tests the special-parameter rule table. Each test loads templates from a module file with
 * CMidiFormat::MakeList, binds the rule table to them (and optionally to a CPrmCtrl map) with
 * InitSet, and then reads the rules with CSpecialPrmInfo::MakeList. Once built, rules are fetched
 * by index, addresses are looked up with FindSpParam and writes are checked with CheckSpParam. The
 * last tests show that reading a file again appends its rules and that only a file that cannot be
 * opened makes MakeList return 0.
 */
#include <CMidiFormat.h>
#include <CPrmCtrl.h>
#include <CSpecialPrmInfo.h>

#include "TempModuleDir.h"
#include "TestBytes.h"

#include <gtest/gtest.h>

namespace {

// Holds the templates in the same object as the rules, because InitSet is given their address.
struct SpecialTables {
    CMidiFormat templates;
    CSpecialPrmInfo rules;

    // Returns 0 without touching the rules when the templates do not load with result 1; otherwise
    // it returns the rules' own MakeList result, so 1 means both reads succeeded. A null map gives
    // rules bound to no parameter map.
    int build(const QString& path, CPrmCtrl* map = nullptr)
    {
        if (templates.MakeList(path) != 1)
            return 0;
        rules.InitSet(&templates, map);
        return rules.MakeList(path);
    }
};

} // namespace

// ---- reading the rules ------------------------------------------------------------------------

TEST(SpecialPrmInfo, SkipsMissingNamesAndIncompleteSections)
{
    TempModuleDir dir;
    SpecialTables tables;
    ASSERT_EQ(tables.build(dir.copyFixture(QStringLiteral("parammap/copy_info.tpm"), QStringLiteral("map.tpm"))), 1);

    // Names 0 and 3 give rules; 1 is missing, 2 lacks its size and 4 has a bad stride.
    ASSERT_EQ(tables.rules.GetSpecialPrmNum(), 2);
    // Only two rules were read, so index 2 is out of range and gives null rather than an entry.
    EXPECT_EQ(tables.rules.GetSpecialPrmData(2), nullptr);

    const SPECIAL_PRM_DATA* arpeggio = tables.rules.GetSpecialPrmData(0);
    ASSERT_NE(arpeggio, nullptr);
    EXPECT_EQ(arpeggio->funcType, CSpecialPrmInfo::kArpeggioExclusive);
    // The arpeggio rule has 16 entries in each list. In list A, entry 0 is 37 00 1E and entry 15
    // is 37 0F 1E, so the middle byte steps by one per repeat.
    ASSERT_EQ(arpeggio->listA.size(), 16);
    ASSERT_EQ(arpeggio->listB.size(), 16);
    EXPECT_EQ(arpeggio->listA.at(0).address, bytesOf({0x37, 0x00, 0x1E}));
    EXPECT_EQ(arpeggio->listA.at(15).address, bytesOf({0x37, 0x0F, 0x1E}));
    EXPECT_EQ(arpeggio->listB.at(3).address, bytesOf({0x37, 0x03, 0x20}));
    EXPECT_EQ(arpeggio->listB.at(3).midiType, 0);

    // No repeat count still gives one entry.
    const SPECIAL_PRM_DATA* other = tables.rules.GetSpecialPrmData(1);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->funcType, 7);
    ASSERT_EQ(other->listA.size(), 1);
    EXPECT_EQ(other->listA.at(0).midiType, 2);
    EXPECT_EQ(other->listB.at(0).address, bytesOf({0x40, 0x00, 0x00}));
}

// FindSpParam takes an address and a MIDI type. It reports the first rule and list that hold the
// address, and the repeat index within that list.
TEST(SpecialPrmInfo, FirstListingDecides)
{
    TempModuleDir dir;
    SpecialTables tables;
    ASSERT_EQ(tables.build(dir.copyFixture(QStringLiteral("parammap/copy_info.tpm"), QStringLiteral("map.tpm"))), 1);

    struct Case {
        int type;
        QByteArray address;
        int rule;
        bool inListB;
        int repeat;
    };
    // Traced cases: 37 05 1E matches rule 0, list A, repeat 5, because the middle byte counts
    // repeats from 00. 37 0C 20 matches list B at repeat 12. The same bytes under type 1, or a
    // middle byte of 0x10 (one past the 16 repeats), find no rule and give -1.
    const Case cases[] = {
        {0, bytesOf({0x37, 0x05, 0x1E}), 0, false, 5},
        {0, bytesOf({0x37, 0x0C, 0x20}), 0, true, 12},
        {2, bytesOf({0x40, 0x00, 0x00}), 1, false, 0}, // in both lists of its rule: A first
        {1, bytesOf({0x37, 0x05, 0x1E}), -1, false, -1}, // same bytes, another type
        {0, bytesOf({0x37, 0x10, 0x1E}), -1, false, -1}, // past the last part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toHex().constData());
        // inListB starts as the opposite of the expected answer and repeat starts at -1, so a
        // match that fails to write them fails the checks.
        bool inListB = !c.inListB;
        int repeat = -1;
        const int rule = tables.rules.FindSpParam(c.type, reinterpret_cast<const uint8_t*>(c.address.constData()), 3,
                                                  inListB, repeat);
        EXPECT_EQ(rule, c.rule);
        // The outputs are compared only when a rule is expected; on a miss their values are left
        // unchecked.
        if (c.rule >= 0) {
            EXPECT_EQ(inListB, c.inListB);
            EXPECT_EQ(repeat, c.repeat);
        }
    }
    bool inListB = false;
    int repeat = -1;
    // A null address gives -1 without any lookup.
    EXPECT_EQ(tables.rules.FindSpParam(0, nullptr, 3, inListB, repeat), -1);
}

TEST(SpecialPrmInfo, RebuildAppendsTheRulesAgain)
{
    TempModuleDir dir;
    SpecialTables tables;
    const QString path = dir.copyFixture(QStringLiteral("parammap/copy_info.tpm"), QStringLiteral("map.tpm"));
    ASSERT_EQ(tables.build(path), 1);
    // A second MakeList on the same file adds both rules again without clearing the first ones, so
    // there are four.
    ASSERT_EQ(tables.rules.MakeList(path), 1);
    EXPECT_EQ(tables.rules.GetSpecialPrmNum(), 4);

    const uint8_t address[] = {0x40, 0x00, 0x00};
    bool inListB = true;
    int repeat = -1;
    // The appended copy of the rule does not take over the lookup: the address still resolves to
    // rule 1, the first listing.
    EXPECT_EQ(tables.rules.FindSpParam(2, address, 3, inListB, repeat), 1);
}

// ---- checking a write -------------------------------------------------------------------------

TEST(SpecialPrmInfo, ValuesThatCannotBeReadChangeNothing)
{
    TempModuleDir dir;
    CPrmCtrl map;
    SpecialTables tables;
    ASSERT_EQ(tables.build(dir.copyFixture(QStringLiteral("parammap/copy_info.tpm"), QStringLiteral("map.tpm")), &map),
              1);

    const uint8_t listed[] = {0x37, 0x00, 0x1E};
    const uint8_t unlisted[] = {0x37, 0x00, 0x1F};
    // The bound map lacks this parameter, so CheckSpParam returns 0 for a listed address, just as
    // it does for an unlisted or a null one.
    EXPECT_EQ(tables.rules.CheckSpParam(0, listed, 3), 0); // the map has no such parameter
    EXPECT_EQ(tables.rules.CheckSpParam(0, unlisted, 3), 0);
    EXPECT_EQ(tables.rules.CheckSpParam(0, nullptr, 3), 0);

    // A rule table never given InitSet still reads the file, and its checks return 0.
    CSpecialPrmInfo unbound;
    EXPECT_EQ(unbound.MakeList(dir.filePath(QStringLiteral("map.tpm"))), 1);
    EXPECT_EQ(unbound.CheckSpParam(0, listed, 3), 0);
}

// ---- failures ---------------------------------------------------------------------------------

TEST(SpecialPrmInfo, FailsOnlyWhenTheFileCannotBeOpened)
{
    TempModuleDir dir;
    CSpecialPrmInfo rules;
    // A file that opens but holds no usable section still succeeds, with zero rules; only the
    // absent file returns 0.
    EXPECT_EQ(rules.MakeList(dir.write(QStringLiteral("other.tpm"), crlf("[other]\nsize=0\n"))), 1);
    EXPECT_EQ(rules.GetSpecialPrmNum(), 0);
    EXPECT_EQ(rules.MakeList(dir.filePath(QStringLiteral("absent.tpm"))), 0);
}
