#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

struct BLK;
struct DSOBJ;
class CEditorBlk;

// Identity of one plug-in board, as the style readers add it to their tables.
struct PLUGIN_BOARD_INFO {
    QString name;
    uint8_t msb = 0;
    uint8_t lsb = 0;
    uint8_t productNo = 0;
    QString definitionPath;
    QString voiceFile;
};

// The plug-in boards that the definition folder describes, with their blocks, styles and voices.
//
// So far the table reads no boards: every operation answers as for a folder without boards
// (no board selected, no board blocks, no board display styles).
class CPlugInBoardBlk {
public:
    CPlugInBoardBlk() = default;
    virtual ~CPlugInBoardBlk();

    CPlugInBoardBlk(const CPlugInBoardBlk&) = delete;
    CPlugInBoardBlk& operator=(const CPlugInBoardBlk&) = delete;

    int MakeList(const QString& folder, CEditorBlk* blocks);
    void DeleteList();

    int GetPlugInBoardNum() const;
    // Identity of board n; 0 when n is out of range, else 1.
    int GetPlugInBoardInfo(int n, PLUGIN_BOARD_INFO* info) const;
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
    CEditorBlk* m_blocks = nullptr;
    QString m_folder;
    int32_t m_selected = -1;
};
