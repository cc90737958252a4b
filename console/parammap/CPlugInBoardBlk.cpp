/*
 * Reads the plug-in board definitions (the *.tpm files in the map's PlugIn folder) into a list of
 * board records, each holding blocks, display and assign lists, and a voice-name table read from
 * the board's voice file. MakeList needs the map's CEditorBlk, which reads the block sections; it
 * empties the list and appends each board that reads completely, skipping the rest. Copying a
 * board re-points the copied block records into the copy's own store. Boards are found by number;
 * block and display-style lookups use the selected board m_selected, and the edit buffer joins
 * every block image of every board in list order.
 */
#include "CPlugInBoardBlk.h"

#include "CIniFileJob.h"

#include <NS_Utilities.h>

#include <QDir>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

// The identity section of a board file, spelled as the boards' files have always spelled it.
const char* const kIdentitySection = "PlugInBorad";
const char* const kVoiceListSection = "vce_list";
// A program that the voice file does not name.
const char* const kSilence = "Silence";
// Type-0 voice sections name further sections; a file whose sections name each other in a
// circle would otherwise be read without end. No real voice file nests nearly this deep.
constexpr int kMaxVoiceNesting = 8;
// Program numbers run 0 to 127 in every voice table.
constexpr int kProgramCount = 128;

// Boards move within the list while it is read; a move must keep the block records' arrays.
static_assert(std::is_nothrow_move_constructible_v<PLUGIN_BOARD_DATA>);

} // namespace

// ---- Board records ----------------------------------------------------------------------------

PLUGIN_BOARD_DATA::PLUGIN_BOARD_DATA(const PLUGIN_BOARD_DATA& other)
    : PLUGIN_BOARD_INFO(other)
    , blocks(other.blocks)
    , dispList(other.dispList)
    , asgnList(other.asgnList)
    , asgnDataList(other.asgnDataList)
    , voices(other.voices)
{
    // The copied records still point into the other board's arrays until they are re-pointed.
    if (!other.store.CopyTo(store, blocks.data(), blocks.size()))
        blocks.clear();
}

// Copying into a temporary and moving it in keeps the copy constructor's re-pointing, including
// its clearing of the blocks when the store cannot be copied.
PLUGIN_BOARD_DATA& PLUGIN_BOARD_DATA::operator=(const PLUGIN_BOARD_DATA& other)
{
    if (this != &other) {
        PLUGIN_BOARD_DATA copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// ---- Reading the boards -----------------------------------------------------------------------

CPlugInBoardBlk::~CPlugInBoardBlk()
{
    DeleteList();
}

int CPlugInBoardBlk::MakeList(const QString& folder, CEditorBlk* blocks)
{
    m_blocks = blocks;
    // The folder is joined without a separator, so the caller's folder must end with one.
    m_folder = folder + QStringLiteral("PlugIn");
    if (!m_boards.empty())
        DeleteList();

    // Largest first, folders among the files: the order, and so every board number, is the one
    // the boards have always had.
    const QDir dir(NS_Utilities::resolveCaseInsensitive(m_folder));
    const QStringList entries = dir.entryList(QStringList{QStringLiteral("*.tpm")}, QDir::AllEntries, QDir::Size);
    for (const QString& entry : entries) {
        PLUGIN_BOARD_DATA board;
        // A board that fails to read is dropped, and the boards after it take the lower numbers.
        if (readBoard(m_folder + QLatin1Char('/') + entry, board))
            m_boards.push_back(std::move(board));
    }
    return 1;
}

int CPlugInBoardBlk::readBoard(const QString& path, PLUGIN_BOARD_DATA& board) const
{
    CIniFileJob ini(path);
    int msb = 0;
    int lsb = 0;
    int productNo = 0;
    // All five identity items are required; a file missing any of them is no board.
    if (!ini.Opened() || !ini.GetSection(kIdentitySection) || !ini.GetItem("Name", board.name)
        || !ini.GetItem("MSB", msb) || !ini.GetItem("LSB", lsb) || !ini.GetItem("ProductNo", productNo)
        || !ini.GetItem("VoiceFile", board.voiceFile))
        return 0;
    // Only the low byte of each number is kept.
    board.msb = uint8_t(msb);
    board.lsb = uint8_t(lsb);
    board.productNo = uint8_t(productNo);
    board.definitionPath = path;

    if (!readBlocks(ini, board) || !CDispStyle::ReadDispStyleList(ini, board.dispList, true, nullptr, nullptr)
        || !CAsgnStyle::ReadAsgnList(ini, board.asgnList)
        || !CAsgnStyle::ReadAsgnDataList(ini, nullptr, board.asgnDataList))
        return 0;
    return readVoiceFile(board);
}

int CPlugInBoardBlk::readBlocks(CIniFileJob& ini, PLUGIN_BOARD_DATA& board) const
{
    QList<QByteArray> sections;
    if (!CEditorBlk::ReadBlkList(ini, sections))
        return 0;
    // The address lengths come from the map's templates; without the map no block can be read.
    if (!sections.isEmpty() && !m_blocks)
        return 0;
    for (const QByteArray& section : sections) {
        BLK blk;
        uint8_t prmSize = 0;
        // Each block section is read, then its parameters; the first failure fails the whole
        // board.
        if (!m_blocks->ReadBlkSection(ini, section, board.store, blk, prmSize, CEditorBlk::kBlkCheckAddress)
            || !m_blocks->ReadBlkParams(ini, board.store, blk, prmSize, nullptr, CEditorBlk::kBlkCheckAddress))
            return 0;
        // The block record points into board.store, which is why the copy constructor re-points
        // it.
        board.blocks.push_back(blk);
    }
    return 1;
}

int CPlugInBoardBlk::readVoiceFile(PLUGIN_BOARD_DATA& board) const
{
    CIniFileJob ini(m_folder + QLatin1Char('/') + board.voiceFile);
    int size = 0;
    if (!ini.Opened() || !ini.GetSection(kVoiceListSection) || !ini.GetItem("size", size))
        return 0;

    // The whole list is read first: reading a bank selects its sections.
    QList<QByteArray> lines;
    if (!readNumberedItems(ini, size, lines))
        return 0;
    for (const QByteArray& line : lines) {
        // Each line gives a bank number and a section name; lines with the same bank number fill
        // one bank.
        const int32_t msb = CIniFileJob::DecimalOf(ini.FirstToken(line));
        const QByteArray section = ini.NextToken();
        auto bank = std::find_if(board.voices.begin(), board.voices.end(),
                                 [msb](const PLUG_VOICE_MSB& entry) { return entry.msb == msb; });
        if (bank == board.voices.end()) {
            board.voices.push_back(PLUG_VOICE_MSB{msb, {}});
            // Taken after push_back, which may move the elements and invalidate earlier iterators.
            bank = board.voices.end() - 1;
        }
        // A top-level section covers all 128 programs.
        if (!readVoiceSection(ini, section, *bank, 0, kProgramCount - 1, 0))
            return 0;
    }
    return 1;
}

int CPlugInBoardBlk::readVoiceSection(CIniFileJob& ini, const QByteArray& name, PLUG_VOICE_MSB& bank, int low,
                                      int high, int depth) const
{
    // Depth starts at 0, so at most nine levels of sections are read before the file fails.
    if (depth > kMaxVoiceNesting)
        return 0;
    int type = 0;
    int size = 0;
    if (!ini.GetSection(QString::fromLatin1(name)) || !ini.GetItem("type", type) || !ini.GetItem("size", size))
        return 0;
    // Type 0 lines give a program range and a section to read for it; type 2 lines give a program,
    // an LSB and the voice name.
    if (type != 0 && type != 2)
        return 0;

    QList<QByteArray> lines;
    if (!readNumberedItems(ini, size, lines))
        return 0;
    for (const QByteArray& line : lines) {
        const int first = CIniFileJob::DecimalOf(ini.FirstToken(line));
        const int second = CIniFileJob::DecimalOf(ini.NextToken());
        const QByteArray third = ini.NextToken();
        if (type == 0) {
            if (!readVoiceSection(ini, third, bank, first, second, depth + 1))
                return 0;
            continue;
        }
        // A nested range may reach past the 128 programs; those programs have no place.
        const int program = first;
        if (program < low || program > high || program < 0 || program >= kProgramCount)
            continue;
        const int32_t lsb = second;
        auto voices = std::find_if(bank.lsbs.begin(), bank.lsbs.end(),
                                   [lsb](const PLUG_VOICE_LSB& entry) { return entry.lsb == lsb; });
        if (voices == bank.lsbs.end()) {
            PLUG_VOICE_LSB entry;
            entry.lsb = lsb;
            // A new LSB starts with every program named Silence, so programs the file never lists
            // keep that name.
            entry.names.fill(QString::fromLatin1(kSilence));
            bank.lsbs.push_back(entry);
            voices = bank.lsbs.end() - 1;
        }
        // A later line for the same program and LSB replaces the earlier name.
        voices->names[size_t(program)] = QString::fromLatin1(third);
    }
    return 1;
}

int CPlugInBoardBlk::readNumberedItems(CIniFileJob& ini, int size, QList<QByteArray>& lines)
{
    for (int i = 0; i < size; ++i) {
        QByteArray text;
        // Items are keyed "0" to "size - 1"; a size of 0 or less reads nothing, and any missing
        // item fails the list.
        if (!ini.GetItem(QByteArray::number(i), text))
            return 0;
        lines.append(text);
    }
    return 1;
}

void CPlugInBoardBlk::DeleteList()
{
    m_boards.clear();
}

// ---- Board access -----------------------------------------------------------------------------

int CPlugInBoardBlk::GetPlugInBoardNum() const
{
    return int(m_boards.size());
}

int CPlugInBoardBlk::GetPlugInBoardInfo(int n, PLUGIN_BOARD_INFO* info) const
{
    const PLUGIN_BOARD_DATA* board = GetPlugInBoardData(n);
    if (!board || !info)
        return 0;
    *info = *board;
    return 1;
}

const PLUGIN_BOARD_DATA* CPlugInBoardBlk::GetPlugInBoardData(int n) const
{
    if (n < 0 || size_t(n) >= m_boards.size())
        return nullptr;
    return &m_boards[size_t(n)];
}

const std::vector<BLK>* CPlugInBoardBlk::GetPlugInBoardBlk(int n) const
{
    const PLUGIN_BOARD_DATA* board = GetPlugInBoardData(n);
    return board ? &board->blocks : nullptr;
}

void CPlugInBoardBlk::CheckPlugInBoardBlk(BLK& block) const
{
    // An out-of-range selection leaves the block unchanged.
    const PLUGIN_BOARD_DATA* board = GetPlugInBoardData(m_selected);
    if (!board)
        return;
    for (const BLK& candidate : board->blocks) {
        // The first board block with the same name replaces the whole record.
        if (candidate.name == block.name) {
            block = candidate;
            return;
        }
    }
}

int CPlugInBoardBlk::GetPlugInBoardDispStyle(int index, DSOBJ& out) const
{
    const PLUGIN_BOARD_DATA* board = GetPlugInBoardData(m_selected);
    if (!board || index < 0 || index >= board->dispList.size())
        return 0;
    out = board->dispList.at(index);
    return 1;
}

// ---- Edit buffer ------------------------------------------------------------------------------

int CPlugInBoardBlk::GetTotalBlkSize() const
{
    // Summed in 64 bits and then cut to int.
    int64_t total = 0;
    for (const PLUGIN_BOARD_DATA& board : m_boards) {
        for (const BLK& blk : board.blocks)
            total += blk.memSize;
    }
    return int(total);
}

int CPlugInBoardBlk::cacheEditBuffer(QByteArray* out) const
{
    const int total = GetTotalBlkSize();
    if (total <= 0 || !out)
        return 0;
    // Layout: boards in list order, each board's blocks in order, memSize bytes per block.
    out->resize(total);
    char* at = out->data();
    for (const PLUGIN_BOARD_DATA& board : m_boards) {
        for (const BLK& blk : board.blocks) {
            std::memcpy(at, blk.curImage, size_t(blk.memSize));
            at += blk.memSize;
        }
    }
    return 1;
}

int CPlugInBoardBlk::restoreEditBuffer(const QByteArray* in)
{
    const int total = GetTotalBlkSize();
    // The size must match exactly, so a buffer taken from a different list of boards is refused.
    if (total <= 0 || !in || in->size() != total)
        return 0;
    const char* at = in->constData();
    for (const PLUGIN_BOARD_DATA& board : m_boards) {
        for (const BLK& blk : board.blocks) {
            std::memcpy(blk.curImage, at, size_t(blk.memSize));
            at += blk.memSize;
        }
    }
    return 1;
}
