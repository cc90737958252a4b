#include "CRemoteCtrlMng.h"

void CRemoteCtrlMng::RedrawLcdPage()
{
}

void CRemoteCtrlMng::ClearLcdOverField()
{
    for (LCD_ADDR_LIST& cell : m_lcdCells) {
        cell.upperOverField = 0;
        cell.lowerOverField = 0;
    }
}
