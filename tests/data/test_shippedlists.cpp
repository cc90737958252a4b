#include <CBulk.h>
#include <CPrmCtrl.h>
#include <CSynthMemory.h>
#include <CVceMem.h>
#include <CVoiceBanks.h>

#include "ShippedImages.h"

#include <QSet>
#include <QStringList>

#include <utility>

#include <gtest/gtest.h>

namespace {

// ==== Names and tables the windows and dialogs read from the shipped data =====================

struct ShippedLists : ::testing::Test {
    ShippedImages images;
    std::unique_ptr<CSynthMemory> memory;
    CPrmCtrl* voices = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(images.installed);
        memory = images.make();
        voices = memory->GetVoicePrmCtrl();
        ASSERT_NE(voices, nullptr);
    }
};

// The voice kind leads every category name: the edit voice counts as a normal voice, and the
// store dialog offers it the editable banks that share the first four characters of its bank's
// name and never the one named "Current".
TEST_F(ShippedLists, VoiceMemoryCategoriesAreNamedByVoiceKind)
{
    const struct {
        const char* name;
        int editable;
        int current;
        int voices;
    } categories[] = {
        {"Normal Current", 0, 1, 1},
        {"Normal User 1", 1, 0, 128},
        {"Normal User 2", 1, 0, 128},
        {"Normal Preset 1", 0, 0, 32},
        {"Normal GM", 0, 0, 128},
        // The drum kits are kept in a normal voice's layout, as every stored voice is.
        {"Normal Preset Drum", 0, 0, 8},
    };
    CVceMem* memoryOfVoices = voices->GetVceMem();
    ASSERT_EQ(memoryOfVoices->GetVoiceMemCategorySize(), int(std::size(categories)));
    for (int c = 0; c < int(std::size(categories)); ++c) {
        SCOPED_TRACE(categories[c].name);
        QString name;
        memory->GetBankName(c, name);
        EXPECT_EQ(name, QString::fromLatin1(categories[c].name));
        EXPECT_EQ(memory->IsBankEditable(c), categories[c].editable);
        EXPECT_EQ(memoryOfVoices->GetVoiceMemInfo(c).current, categories[c].current);
        EXPECT_EQ(memoryOfVoices->GetVoiceMemInfo(c).voices.size(), categories[c].voices);
    }
}

// Bulk-out category i and request category i carry one name and one set of voices; the receive
// list ends with the entry that stands for the preset request.
TEST_F(ShippedLists, TransferListsNameTheRecallsBanks)
{
    const struct {
        const char* name;
        std::vector<int16_t> categories; // of the bulk-out items, in order
    } bulkOut[] = {
        {"Normal User 1", {1}},
        {"Normal User 2", {2}},
        {"Normal User 1 + 2 + Drum User", {1, 2}},
    };
    CBulk* bulk = voices->GetBulk();
    ASSERT_EQ(bulk->GetBulkOutCategorySize(), int(std::size(bulkOut)));
    for (int i = 0; i < int(std::size(bulkOut)); ++i) {
        SCOPED_TRACE(bulkOut[i].name);
        QString name;
        ASSERT_EQ(memory->GetVoiceBulkSendName(i, name), 1);
        EXPECT_EQ(name, QString::fromLatin1(bulkOut[i].name));
        std::vector<int16_t> categories;
        for (int16_t item = 0; item < bulk->GetBulkOutItemNum(int16_t(i)); ++item)
            categories.push_back(bulk->GetBulkOutItemInfo(int16_t(i), item).category);
        EXPECT_EQ(categories, bulkOut[i].categories);
        ASSERT_EQ(memory->GetVoiceBulkReceiveName(i, name), 1);
        EXPECT_EQ(name, QString::fromLatin1(bulkOut[i].name));
        EXPECT_EQ(bulk->GetBulkReqTotalNum(int16_t(i)), bulk->GetBulkOutTotalNum(int16_t(i)) / bulk->GetBulkOutNum(int16_t(i), 0));
    }
    QString name;
    EXPECT_EQ(memory->GetVoiceBulkSendName(3, name), 0);
    ASSERT_EQ(bulk->GetBulkReqCategorySize(), 4);
    ASSERT_EQ(memory->GetVoiceBulkReceiveName(3, name), 1);
    EXPECT_EQ(name, QStringLiteral("Preset 1"));
    EXPECT_EQ(bulk->GetBulkReqTotalNum(3), 32);
}

// A total recall's features are the bulk-out categories; none of them may move the presets.
TEST_F(ShippedLists, NoBulkOutCategoryNamesThePresets)
{
    CBulk* bulk = voices->GetBulk();
    for (int i = 0; i < bulk->GetBulkOutCategorySize(); ++i) {
        EXPECT_FALSE(bulk->GetBulkOutCategoryName(i).contains(QStringLiteral("Preset"))) << i;
        for (int16_t item = 0; item < bulk->GetBulkOutItemNum(int16_t(i)); ++item) {
            const int16_t category = bulk->GetBulkOutItemInfo(int16_t(i), item).category;
            EXPECT_EQ(voices->GetVceMem()->IsPresetVoiceCategory(category), 0) << i << ' ' << item;
        }
    }
}

// ==== Categories of the voices ===================================================================

const char* const kCategoryCodes[] = {"--", "Ap", "Kb", "Or", "Gt", "Ba", "St", "Br", "Rp",
                                      "Ld", "Pd", "Sc", "Cp", "Dr", "Se", "Me", "Co"};
const char* const kCategoryNames[] = {"--",        "Piano",      "Keyboard",   "Organ",          "Guitar", "Bass",
                                      "Strings",   "Brass",      "Reed/Pipe",  "Synth Lead",     "Synth Pad",
                                      "Synth Comp", "Chromatic Perc", "Drums", "Sound FX", "Musical FX",
                                      "Combination"};
const uint8_t kVoiceCategory[3] = {0x40, 0x70, 0x0C};
const uint8_t kMultiCategory[3] = {0x36, 0x00, 0x0C};
const int kCategoryColumn = 2;

QString valueText(CPrmCtrl* map, const uint8_t* address, uint8_t value)
{
    char text[CPrmCtrl::kValTextSize] = {};
    return map->GetValToStr(0, address, &value, text) ? QString::fromLatin1(text) : QString();
}

// One number is one category: a voice's category parameter and the library's "Category" column
// show its code, the multi's category its full name.
TEST_F(ShippedLists, CategoryNumbersShowCodeAndNameInOneOrder)
{
    CPrmCtrl* multi = memory->GetMultiPrmCtrl();
    const int last = int(std::size(kCategoryCodes)) - 1;
    for (const auto& [map, address] : {std::pair{voices, kVoiceCategory}, std::pair{multi, kMultiCategory}}) {
        PRMINFO info;
        ASSERT_EQ(map->GetPrmInfo(0, address, info), 1);
        EXPECT_EQ(info.minimum[0], 0);
        EXPECT_EQ(info.maximum[0], last);
    }
    CVceMem* memoryOfVoices = voices->GetVceMem();
    for (int n = 0; n <= last; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(valueText(multi, kMultiCategory, uint8_t(n)), QString::fromLatin1(kCategoryNames[n]));
        EXPECT_EQ(valueText(voices, kVoiceCategory, uint8_t(n)), QString::fromLatin1(kCategoryCodes[n]));

        uint8_t* stored = nullptr;
        uint8_t size = 0;
        int16_t stride = 0;
        ASSERT_EQ(memoryOfVoices->GetData(1, 0, kVoiceCategory, stored, size, stride), 1);
        *stored = uint8_t(n);
        EXPECT_EQ(voices->GetLibItemName(0, 1, kCategoryColumn, 0), QString::fromLatin1(kCategoryCodes[n]));
    }
}

TEST_F(ShippedLists, EveryPresetVoiceShowsACategoryCode)
{
    const QStringList codes = [] {
        QStringList list;
        for (const char* code : kCategoryCodes)
            list.append(QString::fromLatin1(code));
        return list;
    }();
    const int16_t presets = 3;
    QString name;
    QString code;
    for (int v = 0; v < 32; ++v) {
        ASSERT_EQ(memory->GetVoiceNameInBank(presets, v, name, code), 1) << v;
        EXPECT_TRUE(codes.mid(1).contains(code)) << name.toStdString() << ": " << code.toStdString();
    }
    const struct {
        int voice;
        const char* name;
        const char* code;
    } cases[] = {{0, "Grand Pno", "Ap"}, {24, "Flute", "Rp"}, {26, "Saw Lead", "Ld"}, {31, "Marimba", "Cp"}};
    for (const auto& c : cases) {
        ASSERT_EQ(memory->GetVoiceNameInBank(presets, c.voice, name, code), 1);
        EXPECT_EQ(name.trimmed(), QString::fromLatin1(c.name));
        EXPECT_EQ(code, QString::fromLatin1(c.code)) << c.name;
    }
}

// ==== The bank table of the parts ================================================================

// A bank of a string table has no voices in the voice memory, whatever it is asked; the user,
// preset and GM banks (the drum kits among the presets) keep their names and voices, and the voice
// list names them by their categories.
TEST_F(ShippedLists, OnlyVoiceMemoryBanksHaveVoices)
{
    CVoiceBanks* banks = memory->GetVoiceBanks();
    ASSERT_EQ(banks->GetBankCount(), 8);
    const struct {
        const char* name;
        int voices;
        const char* category;
    } memoryBanks[] = {
        {"Preset 1", 32, "Normal Preset 1"},
        {"User 1", 128, "Normal User 1"},
        {"User 2", 128, "Normal User 2"},
        {"GM", 128, "Normal GM"},
        {"Preset Drum", 8, "Normal Preset Drum"},
    };
    int found = 0;
    for (int position = 0; position < banks->GetBankCount(); ++position) {
        int kind = -1;
        int msb = -1;
        int lsb = -1;
        int table = -1;
        QString name;
        QString second;
        ASSERT_EQ(banks->GetBankByID(position, kind, msb, lsb, name, second, &table), 1);
        SCOPED_TRACE(name.toStdString());
        QString text;
        if (kind != 1) {
            EXPECT_GE(table, voices->GetLibCateNum());
            EXPECT_EQ(banks->GetNumVoices(msb, lsb), 0);
            EXPECT_EQ(banks->GetVoiceNameShort(msb, lsb, 0, text), 0);
            EXPECT_TRUE(text.isEmpty());
            continue;
        }
        ASSERT_LT(found, int(std::size(memoryBanks)));
        const auto& expected = memoryBanks[found++];
        EXPECT_EQ(name, QString::fromLatin1(expected.name));
        EXPECT_EQ(banks->GetNumVoices(msb, lsb), expected.voices);
        EXPECT_EQ(banks->GetVoiceNameShort(msb, lsb, expected.voices - 1, text), 1);
        EXPECT_FALSE(text.trimmed().isEmpty());
        QString category;
        memory->GetBankName(table, category);
        EXPECT_EQ(category, QString::fromLatin1(expected.category));
    }
    EXPECT_EQ(found, int(std::size(memoryBanks)));
}

// A new multi's parts select bank 00/00: its 128 voices are the General MIDI sound set, each
// under its own short name and a category, and each lists as number, category and name.
TEST_F(ShippedLists, GMBankNamesTheGeneralMidiSoundSet)
{
    CVoiceBanks* banks = memory->GetVoiceBanks();
    ASSERT_EQ(banks->GetNumVoices(0x00, 0x00), 128);
    const QStringList codes = [] {
        QStringList list;
        for (const char* code : kCategoryCodes)
            list.append(QString::fromLatin1(code));
        return list;
    }();
    int table = -1;
    ASSERT_EQ(banks->GetBankTableID(0x00, 0x00, table), 1);
    QStringList names;
    for (int program = 0; program < 128; ++program) {
        SCOPED_TRACE(program);
        QString name;
        ASSERT_EQ(banks->GetVoiceNameShort(0x00, 0x00, program, name), 1);
        EXPECT_FALSE(name.trimmed().isEmpty());
        EXPECT_LE(name.size(), 10);
        names.append(name.trimmed());
        QString voice;
        QString code;
        ASSERT_EQ(memory->GetVoiceNameInBank(table, program, voice, code), 1);
        EXPECT_TRUE(codes.mid(1).contains(code)) << code.toStdString();
    }
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 128);

    const struct {
        int program;
        const char* name;
        const char* longForm;
    } cases[] = {
        {0, "Grand Pno", "1 Ap Grand Pno "},      {1, "Bright Pno", "2 Ap Bright Pno "},
        {33, "Finger Bs", "34 Ba Finger Bs "},    {48, "Strings 1", "49 St Strings 1 "},
        {80, "Square Ld", "81 Ld Square Ld "},    {127, "Gunshot", "128 Se Gunshot "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names.at(c.program), QString::fromLatin1(c.name));
        QString text;
        ASSERT_EQ(banks->GetVoiceName(0x00, 0x00, c.program, text), 1);
        EXPECT_EQ(text, QString::fromLatin1(c.longForm));
    }
    QString past;
    EXPECT_EQ(banks->GetVoiceNameShort(0x00, 0x00, 128, past), 0);
}

// The voice list shows a bank of the voice memory by its category's name and any other by its
// second name: every bank reads the same way there, voice kind first, as the categories are named.
TEST_F(ShippedLists, DisplayBankNamesFollowTheCategoriesNames)
{
    const QStringList expected = {
        QStringLiteral("Normal Preset 1"), QStringLiteral("Normal Preset 2"), QStringLiteral("Normal Preset 3"),
        QStringLiteral("Normal Preset 4"), QStringLiteral("Normal User 1"),   QStringLiteral("Normal User 2"),
        QStringLiteral("Normal GM"),       QStringLiteral("Normal Preset Drum"),
    };
    QStringList shown;
    QString name;
    int kind = -1;
    int msb = -1;
    int lsb = -1;
    int table = -1;
    for (int n = 0; memory->GetDisplayBankInfo(n, name, kind, msb, lsb, table); ++n) {
        SCOPED_TRACE(name.toStdString());
        if (kind == 1) {
            QString category;
            memory->GetBankName(table, category);
            // A voice-memory bank's second name, which nothing shows, says what the list shows.
            QString bankName;
            QString second;
            ASSERT_EQ(memory->GetVoiceBanks()->GetBankByID(n, kind, msb, lsb, bankName, second, nullptr), 1);
            EXPECT_EQ(second, category);
            name = category;
        }
        shown.append(name);
    }
    EXPECT_EQ(shown, expected);
}

} // namespace
