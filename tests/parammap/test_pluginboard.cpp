/*
 * Tests CPlugInBoardBlk, which scans a board folder next to a map definition. It reads each
 * board's identity, blocks, style tables and voice lists, and drops any board whose file lacks a
 * required piece. BoardModel builds in a fixed order: the map load, then the boards from the map's
 * editor blocks, then the hook that lets those blocks defer to the selected board, and last the
 * display and assign style tables. The style tables receive the boards so they can gain per-board
 * entries. Other tests cover how the selected board's blocks and styles stand in for the map's,
 * and how its edit buffer is copied out and restored. They also cover how copied board records own
 * their arrays and how CPrmCtrl hands its image to a board when it leaves the board state.
 */
#include <CAsgnStyle.h>
#include <CDispStyle.h>
#include <CPlugInBoardBlk.h>
#include <CPrmCtrl.h>

#include "EditorBlkModel.h"
#include "PrmCtrlModel.h"
#include "TestBytes.h"

#include <gtest/gtest.h>

#include <QDir>

#include <utility>

namespace {

// The multi map of the board fixtures: templates, blocks, the board table and both style tables,
// read in the order of the map's build, with the board folder copied next to the definition file.
struct BoardModel {
    // It owns the temporary folder, the loaded map and the definition path used by every table
    // built below.
    PrmCtrlModel model;

    // Copies tests/fixtures/parammap/<fixture>/PlugIn into the folder `boardFolder`.
    void copyBoards(const QString& fixture, const QString& boardFolder = QStringLiteral("PlugIn"))
    {
        // Every file of the fixture's PlugIn folder is copied under `boardFolder`, so a test can
        // give the folder a differently cased name.
        const QDir source(fixturePath(QStringLiteral("parammap/") + fixture + QStringLiteral("/PlugIn")));
        for (const QString& name : source.entryList(QDir::Files))
            model.dir.copyFixture(QStringLiteral("parammap/") + fixture + QStringLiteral("/PlugIn/") + name,
                                  boardFolder + QLatin1Char('/') + name);
    }

    // Builds the map; false when a table other than the boards fails.
    bool build()
    {
        // The map is loaded first, because the boards are read against the editor blocks this load
        // creates.
        if (model.Load(fixtureBytes("boards/model.tpm")) != 1)
            return false;
        // The folder path needs its trailing separator, and the boards parse their blocks with the
        // map's editor block.
        if (boards().MakeList(model.dir.path() + QLatin1Char('/'), model.map.GetEditorBlk()) != 1)
            return false;
        // This hook lets the editor block's GetData and GetPrmInfo serve the selected board's
        // same-named block in place of the map's own.
        model.map.GetEditorBlk()->SetPlugInBoardBlk(&boards());
        // Both style tables are built after the boards and given them, because the name and type
        // tables gain one entry per kept board.
        return dispStyles().MakeList(model.path, &boards()) == 1 && asgnStyles().MakeList(model.path, &boards()) == 1;
    }

    CPlugInBoardBlk& boards() { return *model.map.GetPlugInBoardBlk(); }
    CDispStyle& dispStyles() { return *model.map.GetDispStyle(); }
    CAsgnStyle& asgnStyles() { return *model.map.GetAsgnStyle(); }
    CEditorBlk& blocks() { return model.blocks(); }

    // Block `b` of board `n`.
    const BLK& boardBlk(int n, size_t b) { return boards().GetPlugInBoardBlk(n)->at(b); }

    // The current value of a three-byte address as the editor block model serves it.
    QByteArray value(uint32_t address)
    {
        // The address is split high byte first, so 0x200001 becomes 20 00 01.
        const uint8_t bytes[3] = {uint8_t(address >> 16), uint8_t(address >> 8), uint8_t(address)};
        uint8_t out[4] = {};
        // GetData returns how many bytes it wrote, up to the four `out` holds; the result is cut
        // to that size.
        const int size = blocks().GetData(0, bytes, out);
        return bytesOf(out, size);
    }

    std::string text(int style, const QByteArray& value)
    {
        QString text;
        const auto* bytes = reinterpret_cast<const uint8_t*>(value.constData());
        if (dispStyles().GetDispStyle(style, bytes, int(value.size()), text, &boards()) != 1)
            return "<none>";
        return text.toStdString();
    }
};

// It copies `size` raw bytes from a board array, so images compare as byte arrays.
QByteArray image(const uint8_t* bytes, int32_t size)
{
    return bytesOf(bytes, size);
}

// A board folder that holds one board file of the given text (and the KXB voice file).
struct SingleBoard {
    TempModuleDir dir;
    CMidiFormat formats;
    CEditorBlk blocks;
    CPlugInBoardBlk boards;

    // The result is the number of boards kept from one board file, or -1 when a map-side step
    // fails. The board text is written as board.tpm beside KXB.txt, the voice file the Organ
    // fixture names.
    int load(const QByteArray& boardText)
    {
        const QString model = dir.write(QStringLiteral("model.tpm"), fixtureBytes("boards/model.tpm"));
        dir.write(QStringLiteral("PlugIn/KXB.txt"), fixtureBytes("boards/PlugIn/KXB.txt"));
        dir.write(QStringLiteral("PlugIn/board.tpm"), boardText);
        if (!formats.MakeList(model))
            return -1;
        // InitSet hands the blocks the format list before MakeList reads the map's blocks.
        blocks.InitSet(nullptr, &formats);
        if (blocks.MakeList(model) != 1)
            return -1;
        if (boards.MakeList(dir.path() + QLatin1Char('/'), &blocks) != 1)
            return -1;
        return boards.GetPlugInBoardNum();
    }
};

// The board fixture folder: boards Strings.tpm (0) and Organ.tpm (1), one broken board between.
class BoardFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        m.copyBoards(QStringLiteral("boards"));
        ASSERT_TRUE(m.build());
    }

    BoardModel m;
};

} // namespace

// ---- scanning the board folder ----------------------------------------------------------------

TEST(PlugInBoardBlk, LargestFileFirstAndBrokenBoardLeftOut)
{
    // The folder is found whatever the case of its name.
    for (const QString& folder : {QStringLiteral("PlugIn"), QStringLiteral("plugin")}) {
        BoardModel m;
        m.copyBoards(QStringLiteral("boards"), folder);
        ASSERT_TRUE(m.build()) << folder.toStdString();
        // Three board files are copied and the broken one is left out. The larger Strings.tpm
        // comes first as board 0.
        ASSERT_EQ(m.boards().GetPlugInBoardNum(), 2) << folder.toStdString();

        PLUGIN_BOARD_INFO info;
        ASSERT_EQ(m.boards().GetPlugInBoardInfo(0, &info), 1);
        EXPECT_EQ(info.name, QStringLiteral("QRB250-KXA"));
        EXPECT_EQ(info.msb, 63);
        EXPECT_EQ(info.lsb, 1);
        EXPECT_EQ(info.productNo, 3);
        EXPECT_EQ(info.voiceFile, QStringLiteral("KXA.txt"));
        EXPECT_TRUE(info.definitionPath.endsWith(QStringLiteral("/Strings.tpm"))) << info.definitionPath.toStdString();
        ASSERT_EQ(m.boards().GetPlugInBoardInfo(1, &info), 1);
        EXPECT_EQ(info.name, QStringLiteral("QRB250-KXB"));

        // Board indexes outside 0 and 1 give 0 from the info getter and null from the data and
        // block getters.
        EXPECT_EQ(m.boards().GetPlugInBoardInfo(2, &info), 0);
        EXPECT_EQ(m.boards().GetPlugInBoardInfo(-1, &info), 0);
        EXPECT_EQ(m.boards().GetPlugInBoardData(2), nullptr);
        EXPECT_EQ(m.boards().GetPlugInBoardBlk(-1), nullptr);
    }
}

TEST(PlugInBoardBlk, NoBoardFolderGivesNoBoards)
{
    BoardModel m;
    // Without a board folder the build still succeeds, because boards are optional.
    ASSERT_TRUE(m.build());
    EXPECT_EQ(m.boards().GetPlugInBoardNum(), 0);
    m.boards().SetSelectedPlugInBoardNo(0);
    EXPECT_EQ(m.text(500, bytesOf({0x01, 0x02})), "<none>");
    EXPECT_EQ(m.boards().GetTotalBlkSize(), 0);
    QByteArray cache("untouched");
    // With no boards the cache is 0 bytes long; cacheEditBuffer returns 0 and leaves the given
    // array as it was.
    EXPECT_EQ(m.boards().cacheEditBuffer(&cache), 0);
    EXPECT_EQ(cache, QByteArray("untouched"));
}

TEST_F(BoardFolder, RereadingReplacesTheBoardsAndKeepsTheSelection)
{
    m.boards().SetSelectedPlugInBoardNo(1);
    // Reading the folder again replaces the two boards but keeps index 1 selected.
    ASSERT_EQ(m.boards().MakeList(m.model.dir.path() + QLatin1Char('/'), &m.blocks()), 1);
    EXPECT_EQ(m.boards().GetPlugInBoardNum(), 2);
    EXPECT_EQ(m.boards().GetSelectedPlugInBoardNo(), 1);
}

// ---- board files that fail --------------------------------------------------------------------

TEST(PlugInBoardBlk, BoardFileFailures)
{
    const QByteArray kxb = fixtureBytes("boards/PlugIn/Organ.tpm");
    ASSERT_FALSE(kxb.isEmpty());
    struct Case {
        const char* what;
        QByteArray text;
        int boards;
    };
    // Each case removes or rewrites one item of the Organ board. A count of 0 means the whole
    // board is dropped. Only two damaged cases keep it: a range count larger than the lines
    // present, and a line count smaller than the parameter records.
    const Case cases[] = {
        {"unchanged", kxb, 1},
        {"no Name", withoutItem(kxb, "PlugInBorad", "Name"), 0},
        {"no MSB", withoutItem(kxb, "PlugInBorad", "MSB"), 0},
        {"no LSB", withoutItem(kxb, "PlugInBorad", "LSB"), 0},
        {"no ProductNo", withoutItem(kxb, "PlugInBorad", "ProductNo"), 0},
        {"no VoiceFile", withoutItem(kxb, "PlugInBorad", "VoiceFile"), 0},
        {"no identity section", withoutSection(kxb, "PlugInBorad"), 0},
        {"no block_list", withoutSection(kxb, "block_list"), 0},
        {"no block count", withoutItem(kxb, "block_list", "size"), 0},
        {"no block name", withoutItem(kxb, "block_list", "0"), 0},
        {"no block section", withoutSection(kxb, "kKxbVoice"), 0},
        {"no MemSize", withoutItem(kxb, "kKxbVoice", "MemSize"), 0},
        {"no midi", withoutItem(kxb, "kKxbVoice", "midi"), 0},
        {"midi type without address", withItem(kxb, "kKxbVoice", "midi", "5"), 0},
        {"no adrsInfoSize", withoutItem(kxb, "kKxbVoice", "adrsInfoSize"), 0},
        {"bad range address", withItem(kxb, "kKxbVoice", "info0", "20XX00,200003,200000,200000,0"), 0},
        {"short range address", withItem(kxb, "kKxbVoice", "info0", "2000,200003,200000,200000,0"), 0},
        {"missing range line", withItem(kxb, "kKxbVoice", "adrsInfoSize", "2"), 1},
        {"no Name of block", withoutItem(kxb, "kKxbVoice", "Name"), 0},
        {"no BlkPrmSize", withoutItem(kxb, "kKxbVoice", "BlkPrmSize"), 0},
        {"no line count", withoutItem(kxb, "kKxbVoice", "size"), 0},
        {"bad parameter address", withItem(kxb, "kKxbVoice", "0", "2000G0,0,0,1,00,7F,21,0,0,-1,KxbLevel"), 0},
        {"missing second line of a two-byte parameter", withoutItem(kxb, "kKxbVoice", "2"), 0},
        {"lines run out before the records", withItem(kxb, "kKxbVoice", "size", "1"), 1},
        {"no DispStyleList", withoutSection(kxb, "DispStyleList"), 0},
        {"missing display table name", withItem(kxb, "DispStyleList", "size", "1"), 0},
        {"no AssignStyleList", withoutSection(kxb, "AssignStyleList"), 0},
        {"missing assign style", withItem(kxb, "AssignStyleList", "size", "1"), 0},
        {"no AssignStyleDataList", withoutSection(kxb, "AssignStyleDataList"), 0},
        {"missing voice file", withItem(kxb, "PlugInBorad", "VoiceFile", "absent.txt"), 0},
    };
    for (const Case& c : cases) {
        SingleBoard board;
        EXPECT_EQ(board.load(c.text), c.boards) << c.what;
    }
}

TEST(PlugInBoardBlk, ShortenedParameterListKeepsTheRecordsRead)
{
    SingleBoard board;
    // Cutting the line count to 1 stops the parameter read after the first record, and the block
    // keeps that one record.
    ASSERT_EQ(board.load(withItem(fixtureBytes("boards/PlugIn/Organ.tpm"), "kKxbVoice", "size", "1")), 1);
    const BLK& blk = board.boards.GetPlugInBoardBlk(0)->at(0);
    EXPECT_EQ(blk.blkPrmSize, 1);
    EXPECT_EQ(blk.paramCount, 1);
    EXPECT_EQ(blk.lineCount, 1);
}

// ---- board blocks -----------------------------------------------------------------------------

TEST_F(BoardFolder, BlockImagesAndLimits)
{
    ASSERT_EQ(m.boards().GetPlugInBoardBlk(0)->size(), 2u);

    // A two-byte default: its first byte reaches all three images, the second only two.
    const BLK& voice = m.boardBlk(0, 0);
    EXPECT_EQ(voice.name, QStringLiteral("Voice"));
    EXPECT_EQ(voice.lineCount, 3);
    EXPECT_EQ(voice.blkPrmSize, 2);
    EXPECT_EQ(image(voice.defImage, 4), bytesOf({0x11, 0x01, 0x02, 0x00}));
    EXPECT_EQ(image(voice.curImage, 4), bytesOf({0x11, 0x01, 0x02, 0x00}));
    EXPECT_EQ(image(voice.cmpImage, 2), bytesOf({0x11, 0x01}));
    // No dirty flags are allocated for board blocks.
    EXPECT_EQ(voice.paramDirtyFlags, nullptr);
    EXPECT_EQ(voice.paramCount, 2);
    EXPECT_EQ(image(voice.prm[1].minimum, 2), bytesOf({0x00, 0x00}));
    EXPECT_EQ(image(voice.prm[1].maximum, 2), bytesOf({0x03, 0x7F}));

    // Four repeats in the middle byte, one byte apart: defaults and limits for every repeat.
    const BLK& extra = m.boardBlk(0, 1);
    EXPECT_EQ(image(extra.defImage, 4), bytesOf({0x05, 0x05, 0x05, 0x05}));
    EXPECT_EQ(image(extra.cmpImage, 4), bytesOf({0x05, 0x05, 0x05, 0x05}));
    EXPECT_EQ(image(extra.prm[0].minimum, 4), bytesOf({0x01, 0x01, 0x01, 0x01}));
    EXPECT_EQ(image(extra.prm[0].maximum, 4), bytesOf({0x7E, 0x7E, 0x7E, 0x7E}));
    EXPECT_EQ(extra.prm[0].dispStyles.size(), 4);
}

TEST_F(BoardFolder, SelectedBoardServesItsSameNamedBlock)
{
    // 0x40 is the value with no board selected. After selecting board 0, its Voice block answers,
    // and the two-byte parameter at 0x200001 returns both bytes.
    EXPECT_EQ(m.value(0x200000), bytesOf({0x40})); // the map's own block
    m.boards().SetSelectedPlugInBoardNo(0);
    EXPECT_EQ(m.value(0x200000), bytesOf({0x11}));
    EXPECT_EQ(m.value(0x200001), bytesOf({0x01, 0x02}));
    m.boards().SetSelectedPlugInBoardNo(1);
    EXPECT_EQ(m.value(0x200000), bytesOf({0x21}));
    // No block of that name on board 1: the map's block stays.
    EXPECT_EQ(m.value(0x000000), bytesOf({0x64}));

    // Writes land in the board's block.
    const uint8_t address[3] = {0x20, 0x00, 0x00};
    uint8_t* data = nullptr;
    uint8_t size = 0;
    // The pointer form of GetData points straight into board 1's current image, so editor writes
    // change the board.
    ASSERT_EQ(m.blocks().GetData(0, address, data, size), 1);
    EXPECT_EQ(data, m.boardBlk(1, 0).curImage);

    BLK block;
    block.name = QStringLiteral("Common");
    // CheckPlugInBoardBlk fills the image only when the selected board has a block of that name.
    // Neither Common nor a selection past the two boards qualifies.
    m.boards().CheckPlugInBoardBlk(block);
    EXPECT_EQ(block.curImage, nullptr);
    m.boards().SetSelectedPlugInBoardNo(7); // past the list: nothing to serve
    block.name = QStringLiteral("Voice");
    m.boards().CheckPlugInBoardBlk(block);
    EXPECT_EQ(block.curImage, nullptr);
}

// ---- styles -----------------------------------------------------------------------------------

TEST_F(BoardFolder, DisplayStylesFrom500ComeFromTheSelectedBoard)
{
    // Style numbers from 500 are looked up in the selected board's own display tables, so with no
    // board selected there is no text.
    EXPECT_EQ(m.text(500, bytesOf({0x01, 0x02})), "<none>"); // no board selected
    m.boards().SetSelectedPlugInBoardNo(0);
    EXPECT_EQ(m.text(500, bytesOf({0x01, 0x02})), "Bright"); // the first of two equal keys
    EXPECT_EQ(m.text(500, bytesOf({0x01, 0x03})), "Dark");
    EXPECT_EQ(m.text(500, bytesOf({0x01, 0x04})), "<none>");
    EXPECT_EQ(m.text(501, bytesOf({0x05})), "Five");
    EXPECT_EQ(m.text(502, bytesOf({0x05})), "<none>");
    m.boards().SetSelectedPlugInBoardNo(1); // a board without display tables
    EXPECT_EQ(m.text(500, bytesOf({0x01, 0x02})), "<none>");

    // The board's parameters carry the board's styles.
    m.boards().SetSelectedPlugInBoardNo(0);
    const uint8_t address[3] = {0x20, 0x00, 0x01};
    PRMINFO info;
    // The board's parameter record replaces the map's, so its style and name are the board's.
    ASSERT_EQ(m.blocks().GetPrmInfo(0, address, info), 1);
    EXPECT_EQ(info.dispStyle, 500);
    EXPECT_EQ(info.name, QStringLiteral("KxaMode"));
}

TEST_F(BoardFolder, VoiceMapShowsNoBoardStylesThroughTheMultiMap)
{
    // A voice map whose parameter at 20 00 01 carries the board style 500, linked to the multi
    // map of the board folder. The voice map's blocks have no board hook, so the multi map's
    // tables are asked without a board: the board's texts stay the multi map's own.
    PrmCtrlModel voice;
    ASSERT_EQ(voice.Load(withItem(fixtureBytes("boards/model.tpm"), "kVoice", "1",
                                  "200001,0,1,2,00,03,00,0,500,-1,VoiceMode"),
                         1),
              1);
    // The voice map reaches the multi map only as a link, and its own blocks have no board hook.
    // GetValToStr therefore returns 0 and leaves the text untouched, while the multi map itself
    // gives "Bright".
    voice.map.SetMultiPrmCtrl(&m.model.map);
    m.boards().SetSelectedPlugInBoardNo(0);

    const uint8_t address[3] = {0x20, 0x00, 0x01};
    const uint8_t value[2] = {0x01, 0x02};
    char text[CPrmCtrl::kValTextSize] = "untouched";
    EXPECT_EQ(voice.map.GetValToStr(0, address, value, text), 0);
    EXPECT_STREQ(text, "untouched");
    ASSERT_EQ(m.model.map.GetValToStr(0, address, value, text), 1);
    EXPECT_STREQ(text, "Bright");
}

TEST_F(BoardFolder, BoardNameTablesGainOneEntryPerBoard)
{
    // Name table 0 has three entries: the fixture's own "No board" plus one per kept board.
    const DSOBJ* names = m.dispStyles().GetDispStyleObj(0);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->entries.size(), 3);
    EXPECT_EQ(m.text(100, bytesOf({0x00, 0x00, 0x00})), "No board");
    // The key is the board's MSB, LSB and product number, so 3F 01 03 is 63, 1 and 3, matching
    // board 0's info. Style 100 gives the board name and 101 the voice file as written.
    EXPECT_EQ(m.text(100, bytesOf({0x3F, 0x01, 0x03})), "QRB250-KXA");
    EXPECT_EQ(m.text(100, bytesOf({0x3F, 0x02, 0x04})), "QRB250-KXB");
    EXPECT_EQ(m.text(100, bytesOf({0x3F, 0x05, 0x06})), "<none>"); // the board that was left out
    EXPECT_EQ(m.text(101, bytesOf({0x3F, 0x01, 0x03})), "KXA.txt");
    EXPECT_EQ(m.text(101, bytesOf({0x3F, 0x02, 0x04})), "kxb.TXT");
    EXPECT_EQ(m.dispStyles().GetBoardNameTable(), 1);
}

TEST_F(BoardFolder, BoardTypeTableGainsOneEntryPerBoard)
{
    // Type table 0 holds three three-byte keys: the fixture's zero key followed by each kept
    // board's MSB, LSB and product number.
    const AS_DATA& types = m.asgnStyles().GetAsgnDataList().at(0);
    EXPECT_EQ(types.count, 3);
    EXPECT_EQ(types.entries, (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x3F, 0x01, 0x03, 0x3F, 0x02, 0x04}));

    // The board type of a voice is the table index.
    uint8_t midi[3] = {};
    const uint8_t board1[3] = {0x00, 0x00, 0x02};
    // DataToMidi treats the value as a table index, so 00 00 02 gives the third key; MidiToData
    // turns a key back into its index. Index 3 is past the count and returns 0.
    ASSERT_EQ(m.asgnStyles().DataToMidi(100, board1, midi, 3), 1);
    EXPECT_EQ(bytesOf(midi, 3), bytesOf({0x3F, 0x02, 0x04}));
    uint8_t data[3] = {};
    const uint8_t kxa[3] = {0x3F, 0x01, 0x03};
    ASSERT_EQ(m.asgnStyles().MidiToData(100, kxa, data, 3), 1);
    EXPECT_EQ(bytesOf(data, 3), bytesOf({0x00, 0x00, 0x01}));
    const uint8_t past[3] = {0x00, 0x00, 0x03};
    EXPECT_EQ(m.asgnStyles().DataToMidi(100, past, midi, 3), 0);
}

TEST_F(BoardFolder, BoardsKeepTheirOwnAssignTables)
{
    // Board 0's assign and display tables are kept in its own record, apart from the map's tables.
    const PLUGIN_BOARD_DATA* kxa = m.boards().GetPlugInBoardData(0);
    ASSERT_NE(kxa, nullptr);
    ASSERT_EQ(kxa->asgnList.size(), 1);
    EXPECT_EQ(kxa->asgnList.at(0).maximum, 1);
    ASSERT_EQ(kxa->asgnDataList.size(), 1);
    EXPECT_EQ(kxa->asgnDataList.at(0).entries, (std::vector<uint8_t>{0x00, 0x40}));
    ASSERT_EQ(kxa->dispList.size(), 2);
    EXPECT_EQ(kxa->dispList.at(0).name, QStringLiteral("KxaModes"));
}

// ---- voice lists ------------------------------------------------------------------------------

TEST_F(BoardFolder, VoiceListsFollowNestedSections)
{
    const PLUGIN_BOARD_DATA* kxa = m.boards().GetPlugInBoardData(0);
    ASSERT_NE(kxa, nullptr);
    ASSERT_EQ(kxa->voices.size(), 2u);
    const PLUG_VOICE_MSB& bank63 = kxa->voices.at(0);
    EXPECT_EQ(bank63.msb, 63);
    ASSERT_EQ(bank63.lsbs.size(), 2u);
    EXPECT_EQ(bank63.lsbs.at(0).lsb, 0);
    EXPECT_EQ(bank63.lsbs.at(0).names.at(0), QStringLiteral("Kxa Piano"));
    // Program 70 lies outside the half its line is in, program 130 outside every bank.
    EXPECT_EQ(bank63.lsbs.at(0).names.at(70), QStringLiteral("Silence"));
    EXPECT_EQ(bank63.lsbs.at(1).lsb, 1);
    EXPECT_EQ(bank63.lsbs.at(1).names.at(64), QStringLiteral("Kxa Strings"));
    EXPECT_EQ(bank63.lsbs.at(1).names.at(127), QStringLiteral("Silence"));
    EXPECT_EQ(kxa->voices.at(1).msb, 64);
    EXPECT_EQ(kxa->voices.at(1).lsbs.at(0).names.at(5), QStringLiteral("Kxa Pad"));

    // The voice file named in another case than the file's own name.
    const PLUGIN_BOARD_DATA* kxb = m.boards().GetPlugInBoardData(1);
    ASSERT_NE(kxb, nullptr);
    ASSERT_EQ(kxb->voices.size(), 1u);
    EXPECT_EQ(kxb->voices.at(0).lsbs.at(0).names.at(1), QStringLiteral("Kxb Organ"));
}

TEST(PlugInBoardBlk, VoiceSectionsNamingThemselvesFailTheirBoard)
{
    // The folder holds a board nested three deep, one whose section names itself, two whose
    // sections name each other and one with an unknown section type: only the first is kept.
    BoardModel m;
    // Of the four fault boards in this fixture folder, only the one nested three deep survives, so
    // the list holds one board.
    m.copyBoards(QStringLiteral("boards_voice_faults"));
    ASSERT_TRUE(m.build());
    ASSERT_EQ(m.boards().GetPlugInBoardNum(), 1);
    const PLUGIN_BOARD_DATA* nested = m.boards().GetPlugInBoardData(0);
    EXPECT_EQ(nested->name, QStringLiteral("Nested"));
    ASSERT_EQ(nested->voices.size(), 1u);
    ASSERT_EQ(nested->voices.at(0).lsbs.size(), 1u);
    EXPECT_EQ(nested->voices.at(0).lsbs.at(0).names.at(7), QStringLiteral("Deep Voice"));
    EXPECT_EQ(nested->voices.at(0).lsbs.at(0).names.at(40), QStringLiteral("Silence"));
}

// ---- board records as values ------------------------------------------------------------------

TEST_F(BoardFolder, CopiedBoardOwnsItsOwnBlocks)
{
    const PLUGIN_BOARD_DATA& original = *m.boards().GetPlugInBoardData(0);

    // The copy constructor duplicates every block array, parameter limit and range array, so the
    // pointers differ while the bytes match.
    PLUGIN_BOARD_DATA copy(original);
    ASSERT_EQ(copy.blocks.size(), original.blocks.size());
    const BLK& mine = copy.blocks.at(1);
    const BLK& theirs = original.blocks.at(1);
    EXPECT_NE(mine.curImage, theirs.curImage);
    EXPECT_NE(mine.prm, theirs.prm);
    EXPECT_NE(mine.prm[0].minimum, theirs.prm[0].minimum);
    EXPECT_NE(mine.adrsInfo[0].repeatHigh, theirs.adrsInfo[0].repeatHigh);
    EXPECT_EQ(image(mine.curImage, 4), image(theirs.curImage, 4));
    EXPECT_EQ(image(mine.prm[0].maximum, 4), image(theirs.prm[0].maximum, 4));
    EXPECT_EQ(image(mine.adrsInfo[0].repeatHigh, 3), bytesOf({0x30, 0x03, 0x00}));
    EXPECT_EQ(copy.voices.at(0).lsbs.at(0).names.at(0), QStringLiteral("Kxa Piano"));

    // A write through the copy leaves the original's 0x05.
    mine.curImage[0] = 0x7F;
    EXPECT_EQ(theirs.curImage[0], 0x05);

    // Assignment replaces a board's own arrays; each copy is freed once, by its owner.
    PLUGIN_BOARD_DATA other(*m.boards().GetPlugInBoardData(1));
    // Assignment replaces the target's arrays with fresh copies of the source's, and
    // self-assignment keeps the data.
    other = copy;
    EXPECT_EQ(other.name, QStringLiteral("QRB250-KXA"));
    EXPECT_NE(other.blocks.at(1).curImage, mine.curImage);
    EXPECT_EQ(other.blocks.at(1).curImage[0], 0x7F);
    const PLUGIN_BOARD_DATA& self = other;
    other = self;
    EXPECT_EQ(other.blocks.at(1).curImage[0], 0x7F);

    // A moved-from record hands its arrays to the new one, whose data stays readable.
    PLUGIN_BOARD_DATA moved(std::move(other));
    EXPECT_EQ(moved.blocks.at(1).curImage[0], 0x7F);
}

// ---- edit buffer ------------------------------------------------------------------------------

TEST_F(BoardFolder, EditBufferCacheAndRestore)
{
    CPlugInBoardBlk& boards = m.boards();
    // The total is 12 bytes: two four-byte blocks on board 0 and one on board 1.
    EXPECT_EQ(boards.GetTotalBlkSize(), 12);

    QByteArray cache;
    ASSERT_EQ(boards.cacheEditBuffer(&cache), 1);
    // Boards in list order, blocks in list order.
    const QByteArray expected = bytesOf({0x11, 0x01, 0x02, 0x00, 0x05, 0x05, 0x05, 0x05, 0x21, 0x00, 0x22, 0x00});
    EXPECT_EQ(cache, expected);

    for (int n = 0; n < 2; ++n) {
        for (const BLK& blk : *boards.GetPlugInBoardBlk(n))
            std::fill(blk.curImage, blk.curImage + blk.memSize, uint8_t(0x7F));
    }
    // A restore needs exactly the cached length; 11 or 13 bytes return 0 and leave the images as
    // filled with 0x7F.
    QByteArray shorter = cache.left(11);
    EXPECT_EQ(boards.restoreEditBuffer(&shorter), 0);
    EXPECT_EQ(m.boardBlk(0, 0).curImage[0], 0x7F);
    QByteArray longer = cache + '\0';
    EXPECT_EQ(boards.restoreEditBuffer(&longer), 0);

    // A restore of the right length rewrites every image, so caching again reproduces the original
    // bytes.
    ASSERT_EQ(boards.restoreEditBuffer(&cache), 1);
    QByteArray again;
    ASSERT_EQ(boards.cacheEditBuffer(&again), 1);
    EXPECT_EQ(again, expected);
}

// ---- board operations of the memory map -------------------------------------------------------

TEST_F(BoardFolder, InitPlugInBoardDataCopiesDefaults)
{
    const BLK& voice = m.boardBlk(0, 0);
    std::fill(voice.curImage, voice.curImage + 4, uint8_t(0x7F));
    std::fill(voice.cmpImage, voice.cmpImage + 4, uint8_t(0x7F));

    // With two boards loaded, the call returns 2 and copies each block's default image over its
    // current and compare images.
    EXPECT_EQ(m.model.map.InitPlugInBoardData(), 2);
    EXPECT_EQ(image(voice.curImage, 4), image(voice.defImage, 4));
    EXPECT_EQ(image(voice.cmpImage, 4), image(voice.defImage, 4));
}

TEST(PlugInBoardBlk, LeavingTheBoardStateHandsTheMapImageToTheBoard)
{
    struct Case {
        const char* what;
        bool before;
        int board;
        bool flag;
        bool copied;
    };
    // A copy is expected only when the map was in the board state before, the new call clears that
    // state, and the board index names a kept board.
    const Case cases[] = {
        {"leaving the board state", true, 1, false, true},
        {"not in the board state before", false, 1, false, false},
        {"staying in the board state", true, 1, true, false},
        {"no board", true, -1, false, false},
        {"a board past the list", true, 4, false, false},
    };
    for (const Case& c : cases) {
        BoardModel m;
        m.copyBoards(QStringLiteral("boards"));
        ASSERT_TRUE(m.build());
        // The map's own Voice block holds the edit buffer while no board is selected.
        const uint8_t address[3] = {0x20, 0x00, 0x00};
        uint8_t* data = nullptr;
        uint8_t size = 0;
        ASSERT_EQ(m.blocks().GetData(0, address, data, size), 1);
        // 0x55 marks the map's own image, so a copy shows up in board 1's block.
        std::fill(data, data + 4, uint8_t(0x55));

        // The first call only sets the board-state flag; the second call selects the board and
        // decides whether the map's image is handed over.
        m.model.map.SelectPlugInBoard(-1, c.before);
        m.model.map.SelectPlugInBoard(c.board, c.flag);
        EXPECT_EQ(m.boards().GetSelectedPlugInBoardNo(), c.board) << c.what;
        const QByteArray board1 = image(m.boardBlk(1, 0).curImage, 4);
        EXPECT_EQ(board1, c.copied ? bytesOf({0x55, 0x55, 0x55, 0x55}) : bytesOf({0x21, 0x00, 0x22, 0x00})) << c.what;
        // Board 0 keeps its default first byte in every case, so the copy reaches only the
        // selected board.
        EXPECT_EQ(m.boardBlk(0, 0).curImage[0], 0x11) << c.what; // other boards stay
    }
}

TEST(PlugInBoardBlk, MapWithoutBoardsOnlyStoresTheSelection)
{
    PrmCtrlModel voiceMap;
    // This map has no board list read, so selecting only records the index, and
    // InitPlugInBoardData has nothing to initialise and returns 0.
    ASSERT_EQ(voiceMap.Load(fixtureBytes("boards/model.tpm"), 1), 1);
    voiceMap.map.SelectPlugInBoard(-1, true);
    voiceMap.map.SelectPlugInBoard(2, false);
    EXPECT_EQ(voiceMap.map.GetPlugInBoardBlk()->GetSelectedPlugInBoardNo(), 2);
    EXPECT_EQ(voiceMap.map.InitPlugInBoardData(), 0);
}
