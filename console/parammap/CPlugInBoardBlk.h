#pragma once

#include "CAsgnStyle.h"
#include "CDispStyle.h"
#include "CEditorBlk.h"
#include "PLUGIN_BOARD_DATA.h"
#include "PLUGIN_BOARD_INFO.h"
#include "PLUG_VOICE_LSB.h"
#include "PLUG_VOICE_MSB.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

class CIniFileJob;

// The plug-in boards that the definition folder describes (one ".tpm" file per board in its
// "PlugIn" folder), with their blocks, styles and voices. With a board selected, the editor block
// model is served that board's blocks in place of the map's blocks of the same name, and the
// display styles from 500 come from the board's display list. Board numbers are list positions,
// fixed for as long as the list is.
class CPlugInBoardBlk {
public:
    CPlugInBoardBlk() = default;
    virtual ~CPlugInBoardBlk();

    CPlugInBoardBlk(const CPlugInBoardBlk&) = delete;
    CPlugInBoardBlk& operator=(const CPlugInBoardBlk&) = delete;

    // Reads every board of `folder` + "PlugIn", largest file first; a board file that fails any
    // part is left out. Always 1.
    int MakeList(const QString& folder, CEditorBlk* blocks);
    void DeleteList();

    int GetPlugInBoardNum() const;
    // Identity of board n; 0 when n is out of range, else 1.
    int GetPlugInBoardInfo(int n, PLUGIN_BOARD_INFO* info) const;
    // Board n, or null when n is out of range.
    const PLUGIN_BOARD_DATA* GetPlugInBoardData(int n) const;
    const std::vector<BLK>* GetPlugInBoardBlk(int n) const;
    void SetSelectedPlugInBoardNo(int n) { m_selected = n; }
    int GetSelectedPlugInBoardNo() const { return m_selected; }
    // Replaces `block` by the selected board's block of the same name, if there is one.
    void CheckPlugInBoardBlk(BLK& block) const;
    // Entry `index` of the selected board's display list; 0 when there is none.
    int GetPlugInBoardDispStyle(int index, DSOBJ& out) const;
    int GetTotalBlkSize() const;
    // The current images of every board block, boards and blocks in list order; 0 when there are
    // none. Restoring needs exactly that many bytes.
    int cacheEditBuffer(QByteArray* out) const;
    int restoreEditBuffer(const QByteArray* in);

private:
    int readBoard(const QString& path, PLUGIN_BOARD_DATA& board) const;
    int readBlocks(CIniFileJob& ini, PLUGIN_BOARD_DATA& board) const;
    int readVoiceFile(PLUGIN_BOARD_DATA& board) const;
    // Items "0" to size - 1 of the selected section, all required.
    static int readNumberedItems(CIniFileJob& ini, int size, QList<QByteArray>& lines);
    // Section `name` of the voice file with the program range low to high; type-0 lines nest
    // sections `depth` deep.
    int readVoiceSection(CIniFileJob& ini, const QByteArray& name, PLUG_VOICE_MSB& bank, int low, int high,
                         int depth) const;

    std::vector<PLUGIN_BOARD_DATA> m_boards;
    CEditorBlk* m_blocks = nullptr;
    QString m_folder;
    int32_t m_selected = -1;
};
