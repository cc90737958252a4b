/*
 * Tests that CVoiceBanks reads a bank table from a parts.ini file and answers questions about it:
 * banks by index, the first bank for an MSB and LSB, its table number and voice count, and voice
 * names taken from the library map. BankModel prepares the state every test starts from. It
 * installs the library fixture, copies a table to kPartsIni, builds the maps and then passes the
 * voice map to InitSettings, keeping its return value. The later tests read the five banks of that
 * table, load other tables over it, and look up names and positions.
 */
#include <CPrmCtrl.h>
#include <CVoiceBanks.h>

#include "MapFixture.h"

#include <gtest/gtest.h>

namespace {

// Relative path the table is copied to; InitSettings finds the bank table here, and a later
// TempModuleDir with another copy at this path changes what it reads.
const QString kPartsIni = QStringLiteral("WQEDITOR/PIREL-VORN/parts.ini");

// Both maps of the library fixture and the bank table read from `table`.
struct BankModel {
    MapFixture maps;
    CVoiceBanks banks;
    // Stays -1 unless the constructor ran InitSettings; a successful read stores 1.
    int result = -1;

    explicit BankModel(const QString& table = QStringLiteral("memory/voicebanks/parts.ini"))
    {
        maps.Install(QStringLiteral("memory/libraryfile"));
        // An empty table argument builds the maps with no parts.ini copied, so nothing is read.
        if (!table.isEmpty())
            maps.dir.copyFixture(table, kPartsIni);
        // The copy has to come before Build and InitSettings, or the read would not see the table.
        maps.Build();
        result = banks.InitSettings(&maps.voice);
    }
};

} // namespace

// ---- Reading the table ---------------------------------------------------------------------------

TEST(VoiceBanks, ReadsBanksInFileOrderSkippingShortAndMissingItems)
{
    BankModel model;
    ASSERT_EQ(model.result, 1);
    // Five banks survive from the fixture; items that are short or missing are dropped instead of
    // being stored as empty banks.
    ASSERT_EQ(model.banks.GetBankCount(), 5);

    struct Row {
        int kind, msb, lsb, table;
        const char* name;
        const char* second;
    };
    // Each row is the expected kind, MSB, LSB, table number, name and second name for the bank at
    // that index, in the order the file lists them.
    const Row rows[] = {{1, 63, 0, 1, "USER", "User Voices"},
                        {0, 0, 0, 0, "PRESET", "GM Piano"},
                        {0, 63, 0, 0, "SHADOW", "Shadow"},
                        {1, 64, 0, 9, "NOWHERE", "Nowhere"},
                        {2, 127, 0, 3, "DRUM", "Drums"}};
    for (int i = 0; i < 5; ++i) {
        int kind = -1, msb = -1, lsb = -1, table = -1;
        QString name, second;
        ASSERT_EQ(model.banks.GetBankByID(i, kind, msb, lsb, name, second, &table), 1) << i;
        EXPECT_EQ(kind, rows[i].kind) << i;
        EXPECT_EQ(msb, rows[i].msb) << i;
        EXPECT_EQ(lsb, rows[i].lsb) << i;
        EXPECT_EQ(table, rows[i].table) << i;
        EXPECT_EQ(name, QString::fromLatin1(rows[i].name)) << i;
        EXPECT_EQ(second, QString::fromLatin1(rows[i].second)) << i;
    }
    int kind = 0, msb = 0, lsb = 0;
    QString name = QStringLiteral("x"), second;
    // Index 5 equals the bank count, so the call fails and clears the name to empty; a negative
    // index fails in the same way.
    EXPECT_EQ(model.banks.GetBankByID(5, kind, msb, lsb, name, second, nullptr), 0);
    EXPECT_EQ(name, QString(""));
    EXPECT_EQ(model.banks.GetBankByID(-1, kind, msb, lsb, name, second, nullptr), 0);
}

TEST(VoiceBanks, FileWithoutTheSectionKeepsTheBanksReadBefore)
{
    BankModel model;
    ASSERT_EQ(model.banks.GetBankCount(), 5);
    {
        // Another module folder whose table lacks the section, then one without the file.
        TempModuleDir other;
        other.copyFixture(QStringLiteral("memory/voicebanks/parts_nosection.ini"), kPartsIni);
        // A table without the section returns 0 and must not clear the banks loaded before it.
        EXPECT_EQ(model.banks.InitSettings(&model.maps.voice), 0);
    }
    {
        TempModuleDir none;
        // A folder without the file also returns 0, and bank 127/0 from the first read can still
        // be found.
        EXPECT_EQ(model.banks.InitSettings(&model.maps.voice), 0);
    }
    EXPECT_EQ(model.banks.GetBankCount(), 5);
    QString name;
    int position = 0;
    EXPECT_EQ(model.banks.GetBankNameID(127, 0, name, position), 1);
}

// ---- Lookups -------------------------------------------------------------------------------------

TEST(VoiceBanks, LookupsFindTheFirstBankOfAnMsbAndLsb)
{
    BankModel model;
    QString name;
    int position = -1;
    EXPECT_EQ(model.banks.GetBankNameID(63, 0, name, position), 1);
    EXPECT_EQ(name, QStringLiteral("USER"));
    EXPECT_EQ(position, 0);
    EXPECT_EQ(model.banks.GetBankNameID(127, 0, name, position), 1);
    EXPECT_EQ(position, 4);
    // On a miss the name is cleared and position is set to the bank count, 5, which is one past
    // the last index.
    EXPECT_EQ(model.banks.GetBankNameID(1, 2, name, position), 0);
    EXPECT_EQ(name, QString(""));
    EXPECT_EQ(position, 5);

    int table = -1;
    EXPECT_EQ(model.banks.GetBankTableID(63, 0, table), 1);
    EXPECT_EQ(table, 1);
    EXPECT_EQ(model.banks.GetBankTableID(5, 5, table), 0);
    // Bank 63/0 uses table 1, so its voice count is the voice count of that library category, 8.
    EXPECT_EQ(model.banks.GetNumVoices(63, 0), 8);
    EXPECT_EQ(model.banks.GetNumVoices(5, 5), 0);
}

TEST(VoiceBanks, UserBankVoiceNameIsThreeHeaderColumns)
{
    BankModel model;
    CPrmCtrl& voice = model.maps.voice;
    const int tpl = voice.GetLibCateInfo(1).templateNo;
    // The full name joins header columns 1, 2 and 0 of the item in that order, each followed by a
    // space; the short name is column 0 alone.
    const QString expected = voice.GetLibItemName(tpl, 1, 1, 7) + ' ' + voice.GetLibItemName(tpl, 1, 2, 7) + ' '
        + voice.GetLibItemName(tpl, 1, 0, 7) + ' ';
    ASSERT_FALSE(voice.GetLibItemName(tpl, 1, 0, 7).isEmpty());

    QString text;
    EXPECT_EQ(model.banks.GetVoiceName(63, 0, 7, text), 1);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(model.banks.GetVoiceNameShort(63, 0, 7, text), 1);
    EXPECT_EQ(text, voice.GetLibItemName(tpl, 1, 0, 7));

    // The category's voice count and beyond, a negative program, a category the map lacks.
    for (int program : {8, -1}) {
        text = QStringLiteral("x");
        EXPECT_EQ(model.banks.GetVoiceName(63, 0, program, text), 0) << program;
        EXPECT_TRUE(text.isEmpty());
        EXPECT_EQ(model.banks.GetVoiceNameShort(63, 0, program, text), 0) << program;
    }
    // Bank 64/0 points at table 9, a category the map does not have, so it has neither names nor
    // voices.
    EXPECT_EQ(model.banks.GetVoiceName(64, 0, 0, text), 0);
    EXPECT_EQ(model.banks.GetNumVoices(64, 0), 0);
    EXPECT_EQ(model.banks.GetVoiceName(9, 9, 0, text), 0);
}

TEST(VoiceBanks, StringTableBankNumbersTheVoice)
{
    BankModel model;
    QString text;
    EXPECT_EQ(model.banks.GetVoiceName(0, 0, 0, text), 1);
    // The name is the 1-based program number right-aligned to three characters plus a space, so
    // program 0 gives "  1 " and program 99 gives "100 ".
    EXPECT_EQ(text, QStringLiteral("  1 ")); // the voice map has no string tables
    EXPECT_EQ(model.banks.GetVoiceName(127, 0, 99, text), 1);
    EXPECT_EQ(text, QStringLiteral("100 "));
}
