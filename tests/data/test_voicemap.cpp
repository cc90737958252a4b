#include <CPlugInBoardBlk.h>
#include <CPrmCtrl.h>
#include <CVceMem.h>
#include <CVoiceBanks.h>
#include <VoiceBlockTables.h>

#include "MapFixture.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace {

// The voice and the plug-in board pages name their parameters by the library's voice-block
// tables: table name, address high byte, middle byte (-1: the element or drum key), rows.
struct VoiceTable {
    const char* name;
    int high;
    int mid;
    const valentry* rows;
};

std::vector<VoiceTable> voiceTables()
{
    std::vector<VoiceTable> tables;
    for (const VoiceBlockTables::BLOCK_TABLE& block : VoiceBlockTables::blocks) {
        const uint16_t highMid = block.rows[0].highMid;
        if (highMid > 0xFF)
            tables.push_back({block.name, highMid >> 8, highMid & 0xFF, block.rows});
        else
            tables.push_back({block.name, highMid, -1, block.rows});
    }
    return tables;
}
const std::vector<VoiceTable> kVoiceTables = voiceTables();

// The board-native tables: served by the selected plug-in board, not by the voice map.
bool isBoardNative(const VoiceTable& table)
{
    return table.high == 0x4C && table.mid == 0x20;
}

struct Member {
    QString name;
    uint8_t low;
};

std::vector<Member> membersOf(const VoiceTable& table)
{
    std::vector<Member> result;
    for (const valentry* row = table.rows; row->name; ++row)
        result.push_back({QString::fromLatin1(row->name), row->low});
    return result;
}

struct ShippedVoiceMaps : MapFixture {
    ShippedVoiceMaps() { built = Install(QStringLiteral(VORN_DATA_DIR)) ? Build() : 0; }
    int built = 0;
};

// A parameter that the editor can show: named, with a range whose ends and current value have
// texts.
void expectShown(CPrmCtrl& map, const uint8_t* address, const QString& what)
{
    SCOPED_TRACE(what.toStdString());
    PRMINFO info;
    ASSERT_EQ(1, map.GetPrmInfo(0, address, info));
    ASSERT_EQ(1, info.size);
    EXPECT_NE(-1, info.dispStyle);
    EXPECT_FALSE(info.name.trimmed().isEmpty());
    EXPECT_LE(info.minimum[0], info.maximum[0]);
    uint8_t current = 0xFF;
    ASSERT_EQ(1, map.GetData(0, address, &current));
    EXPECT_GE(current, info.minimum[0]);
    EXPECT_LE(current, info.maximum[0]);
    for (const uint8_t value : {info.minimum[0], info.maximum[0], current}) {
        char text[CPrmCtrl::kValTextSize] = {};
        EXPECT_EQ(1, map.GetValToStr(0, address, &value, text)) << int(value);
        EXPECT_NE('\0', text[0]) << int(value);
    }
}

TEST(ShippedVoiceMap, TablesHoldTheirRowCounts)
{
    int rows = 0;
    for (const VoiceTable& table : kVoiceTables)
        rows += int(membersOf(table).size());
    EXPECT_EQ(45u, kVoiceTables.size());
    EXPECT_EQ(847, rows);
}

// Every member of the voice tables is a shown parameter of the voice map, for the first and the
// last element or drum key where the middle byte counts them.
TEST(ShippedVoiceMap, EveryVoiceTableMemberResolves)
{
    ShippedVoiceMaps maps;
    ASSERT_EQ(1, maps.built);
    int checked = 0;
    for (const VoiceTable& table : kVoiceTables) {
        if (isBoardNative(table))
            continue;
        std::vector<int> mids = {table.mid};
        if (table.mid < 0)
            mids = {0, (table.high >= 0x47 && table.high <= 0x4A) ? 72 : 3};
        for (const Member& member : membersOf(table)) {
            for (const int mid : mids) {
                const uint8_t address[3] = {uint8_t(table.high), uint8_t(mid), member.low};
                expectShown(maps.voice, address, QString::fromLatin1(table.name) + QLatin1Char('/') + member.name);
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 700);
}

// The voice map's categories: the edit buffer, the two user banks of 128 voices each, the presets,
// the GM voices and the preset drum kits.
TEST(ShippedVoiceMap, UserBanksHoldNormalVoices)
{
    ShippedVoiceMaps maps;
    ASSERT_EQ(1, maps.built);
    CVceMem* memory = maps.voice.GetVceMem();
    ASSERT_EQ(6, memory->GetVoiceMemCategorySize());
    const VCEMEM_INFO edit = memory->GetVoiceMemInfo(0);
    EXPECT_EQ(1, edit.current);
    for (const int bank : {1, 2}) {
        SCOPED_TRACE(bank);
        const VCEMEM_INFO info = memory->GetVoiceMemInfo(bank);
        EXPECT_EQ(0, info.current);
        EXPECT_EQ(128, info.voices.size());
        EXPECT_EQ(edit.voiceSize, info.voiceSize);
        EXPECT_EQ(QStringLiteral("Init Voice"), memory->GetVoiceName(int16_t(bank), 127));
    }
}

// An edited voice stored into user bank 1, named there and copied into bank 2 keeps its name and
// its values; an element's parameters lie one block-line count apart from element to element.
TEST(ShippedVoiceMap, VoicesAreNamedStoredAndCopiedInTheUserBanks)
{
    ShippedVoiceMaps maps;
    ASSERT_EQ(1, maps.built);
    CVceMem* memory = maps.voice.GetVceMem();
    const struct {
        const char* what;
        uint8_t address[3];
        uint8_t value;
    } edits[] = {
        {"voice volume", {0x40, 0x00, 0x01}, 0x22},
        {"reverb type", {0x40, 0x01, 0x00}, 0x03},
        {"element 1 level", {0x41, 0x00, 0x20}, 0x11},
        {"element 4 cutoff", {0x43, 0x03, 0x01}, 0x5A},
        {"element 4 LFO depth 3", {0x44, 0x03, 0x53}, 0x07},
    };
    for (const auto& e : edits) {
        bool linked = false;
        ASSERT_EQ(1, maps.voice.SetData(0, e.address, &e.value, linked, LINK_OFF, MIDI_OFF, false, 0)) << e.what;
    }
    ASSERT_EQ(1, memory->CopyFromEditBuff(1, 5));
    ASSERT_EQ(1, memory->SetVoiceName(1, 5, QStringLiteral("Glass Pad")));
    EXPECT_EQ(QStringLiteral("Glass Pad"), memory->GetVoiceName(1, 5));
    ASSERT_EQ(1, memory->CopyVoiceMem(1, 5, 2, 10));
    EXPECT_EQ(QStringLiteral("Glass Pad"), memory->GetVoiceName(2, 10));
    EXPECT_EQ(QStringLiteral("Init Voice"), memory->GetVoiceName(2, 11));

    for (const auto& e : edits) {
        SCOPED_TRACE(e.what);
        uint8_t* position = nullptr;
        uint8_t size = 0;
        int16_t stride = 0;
        ASSERT_EQ(1, memory->GetData(2, 10, e.address, position, size, stride));
        EXPECT_EQ(1, size);
        EXPECT_EQ(e.value, *position);
        BLK blk;
        ASSERT_TRUE(maps.voice.GetEditorBlk()->GetBlk(0, e.address, blk));
        EXPECT_EQ(blk.lineCount, stride);
    }

    // An untouched voice resets the edit buffer; the copied one brings the values back.
    ASSERT_EQ(1, memory->CopyToEditBuff(2, 11, true));
    for (const auto& e : edits) {
        uint8_t value = 0;
        ASSERT_EQ(1, maps.voice.GetData(0, e.address, &value));
        EXPECT_NE(e.value, value) << e.what;
    }
    ASSERT_EQ(1, memory->CopyToEditBuff(2, 10, true));
    for (const auto& e : edits) {
        uint8_t value = 0;
        ASSERT_EQ(1, maps.voice.GetData(0, e.address, &value));
        EXPECT_EQ(e.value, value) << e.what;
    }
}

// The multi map keeps its own memory of one stored multi.
TEST(ShippedVoiceMap, MultiMapHasItsOwnVoiceMemory)
{
    ShippedVoiceMaps maps;
    ASSERT_EQ(1, maps.built);
    CVceMem* memory = maps.multi.GetVceMem();
    ASSERT_EQ(1, memory->GetVoiceMemCategorySize());
    EXPECT_EQ(0, memory->GetVoiceMemInfo(0).current);
    EXPECT_EQ(1, memory->GetVoiceMemInfo(0).voices.size());
    EXPECT_EQ(QStringLiteral("Init Multi"), memory->GetVoiceName(0, 0));
}

// The shipped preset voices load with the voice map, with their names and values.
TEST(ShippedVoiceMap, PresetVoicesLoadWithTheirNames)
{
    ShippedVoiceMaps maps;
    ASSERT_EQ(1, maps.built);
    EXPECT_EQ(1, maps.voice.GetPresetVoiceFlag());
    CVceMem* memory = maps.voice.GetVceMem();
    const int16_t presets = 3;
    ASSERT_EQ(1, memory->IsPresetVoiceCategory(presets));
    const VCEMEM_INFO info = memory->GetVoiceMemInfo(presets);
    ASSERT_EQ(32, info.voices.size());
    QStringList names;
    for (int16_t v = 0; v < info.voices.size(); ++v)
        names.append(memory->GetVoiceName(presets, v));
    EXPECT_EQ(32, QSet<QString>(names.begin(), names.end()).size());
    EXPECT_FALSE(names.contains(QString()));
    // The GM voices come from the same file, after the presets.
    const int16_t gm = 4;
    ASSERT_EQ(1, memory->IsPresetVoiceCategory(gm));
    ASSERT_EQ(128, memory->GetVoiceMemInfo(gm).voices.size());
    EXPECT_EQ(QStringLiteral("Grand Pno"), memory->GetVoiceName(gm, 0));
    EXPECT_EQ(QStringLiteral("Gunshot"), memory->GetVoiceName(gm, 127));

    const struct {
        int16_t voice;
        const char* name;
        uint8_t category;
        uint8_t cutoff;
    } cases[] = {
        {0, "Grand Pno", 1, 0x5A},
        {14, "Synth Bass", 5, 0x30},
        {31, "Marimba", 12, 0x50}, // chromatic percussion
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QString::fromLatin1(c.name), names.at(c.voice));
        ASSERT_EQ(1, memory->CopyToEditBuff(presets, c.voice, true));
        const uint8_t category[3] = {0x40, 0x70, 0x0C};
        const uint8_t cutoff[3] = {0x43, 0x03, 0x01};
        uint8_t value = 0;
        ASSERT_EQ(1, maps.voice.GetData(0, category, &value));
        EXPECT_EQ(c.category, value);
        ASSERT_EQ(1, maps.voice.GetData(0, cutoff, &value));
        EXPECT_EQ(c.cutoff, value);
    }
}

// "parts.ini": the preset, user and GM banks name their voices from the voice memory.
TEST(ShippedVoiceMap, VoiceBanksNameTheirVoices)
{
    ShippedVoiceMaps maps;
    ASSERT_EQ(1, maps.built);
    CVoiceBanks banks;
    ASSERT_EQ(1, banks.InitSettings(&maps.voice));
    EXPECT_EQ(8, banks.GetBankCount());
    ASSERT_EQ(1, maps.voice.GetVceMem()->SetVoiceName(2, 4, QStringLiteral("My Lead")));

    const struct {
        int msb;
        int lsb;
        const char* bank;
        int voices;
        int program;
        const char* voice;
    } cases[] = {
        {0x3F, 0x00, "Preset 1", 32, 29, "Glass Pad"},
        {0x3F, 0x08, "User 1", 128, 0, "Init Voice"},
        {0x3F, 0x09, "User 2", 128, 4, "My Lead"},
        {0x00, 0x00, "GM", 128, 127, "Gunshot"},
        {0x7F, 0x00, "Preset Drum", 8, 0, "Std Kit"},
        {0x7F, 0x00, "Preset Drum", 8, 7, "Orch Kit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bank);
        QString name;
        int position = -1;
        ASSERT_EQ(1, banks.GetBankNameID(c.msb, c.lsb, name, position));
        EXPECT_EQ(QString::fromLatin1(c.bank), name);
        EXPECT_EQ(c.voices, banks.GetNumVoices(c.msb, c.lsb));
        QString text;
        ASSERT_EQ(1, banks.GetVoiceNameShort(c.msb, c.lsb, c.program, text));
        EXPECT_EQ(QString::fromLatin1(c.voice), text.trimmed());
    }
}

// The sample plug-in board: found in "PlugIn" with its voices; selected, it serves its own
// native parameters and its board type in the multi map, where they are hidden without it.
TEST(ShippedVoiceMap, SampleBoardIsFoundAndServesItsNativeTable)
{
    ShippedVoiceMaps maps;
    ASSERT_EQ(1, maps.built);
    CPlugInBoardBlk* boards = maps.multi.GetPlugInBoardBlk();
    ASSERT_EQ(1, boards->GetPlugInBoardNum());
    PLUGIN_BOARD_INFO info;
    ASSERT_EQ(1, boards->GetPlugInBoardInfo(0, &info));
    EXPECT_EQ(QStringLiteral("PLG-KXB Piano"), info.name);
    EXPECT_EQ(0x44, info.msb);
    EXPECT_EQ(2, info.productNo);
    const PLUGIN_BOARD_DATA* board = boards->GetPlugInBoardData(0);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(1u, board->voices.size());
    ASSERT_EQ(1u, board->voices.front().lsbs.size());
    EXPECT_EQ(QStringLiteral("Concert Gr"), board->voices.front().lsbs.front().names[0]);
    EXPECT_EQ(QStringLiteral("Toy Piano"), board->voices.front().lsbs.front().names[11]);

    const uint8_t boardType[3] = {0x4C, 0x20, 0x40};
    const uint8_t firstNative[3] = {0x4C, 0x20, 0x00};
    PRMINFO hidden;
    ASSERT_EQ(1, maps.multi.GetPrmInfo(0, firstNative, hidden));
    EXPECT_EQ(-1, hidden.dispStyle);

    ASSERT_EQ(1, maps.multi.InitPlugInBoardData());
    maps.multi.SelectPlugInBoard(0, true);
    int checked = 0;
    for (const VoiceTable& table : kVoiceTables) {
        const QString name = QString::fromLatin1(table.name);
        if (name != QStringLiteral("kPluginNative") && name != QStringLiteral("kPluginNativeKXB"))
            continue;
        for (const Member& member : membersOf(table)) {
            const uint8_t address[3] = {uint8_t(table.high), uint8_t(table.mid), member.low};
            expectShown(maps.multi, address, name + QLatin1Char('/') + member.name);
            ++checked;
        }
    }
    EXPECT_EQ(17, checked);
    uint8_t type = 0;
    ASSERT_EQ(1, maps.multi.GetData(0, boardType, &type));
    EXPECT_EQ(2, type);
}

} // namespace
