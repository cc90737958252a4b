#include "CPlugInBoardBlk.h"

CPlugInBoardBlk::~CPlugInBoardBlk()
{
    DeleteList();
}

int CPlugInBoardBlk::MakeList(const QString& folder, CEditorBlk* blocks)
{
    m_folder = folder;
    m_blocks = blocks;
    return 1;
}

void CPlugInBoardBlk::DeleteList()
{
}

int CPlugInBoardBlk::GetPlugInBoardNum() const
{
    return 0;
}

int CPlugInBoardBlk::GetPlugInBoardInfo(int, PLUGIN_BOARD_INFO*) const
{
    return 0;
}

void CPlugInBoardBlk::CheckPlugInBoardBlk(BLK&) const
{
}

int CPlugInBoardBlk::GetPlugInBoardDispStyle(int, DSOBJ&) const
{
    return 0;
}

int CPlugInBoardBlk::GetTotalBlkSize() const
{
    return 0;
}

int CPlugInBoardBlk::cacheEditBuffer(QByteArray*) const
{
    return 0;
}

int CPlugInBoardBlk::restoreEditBuffer(const QByteArray*)
{
    return 0;
}
