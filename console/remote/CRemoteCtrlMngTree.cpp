#include "CRemoteCtrlMng.h"

int CRemoteCtrlMng::GetWindowNumber(const RouteBytes&) const
{
    return -1;
}

int CRemoteCtrlMng::SendMsgBeforeChange(int)
{
    return 0;
}
