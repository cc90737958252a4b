#include "CRemoteCtrlMng.h"

#include <QMutexLocker>

int CRemoteCtrlMng::ChangeParam(_RCPARAM_INFO*)
{
    QMutexLocker locker(&m_lock);
    ++m_reportedChanges;
    return 1;
}

void CRemoteCtrlMng::RenewalAllFader()
{
}

void CRemoteCtrlMng::FaderCmdCtrl(uint8_t, uint8_t, uint8_t)
{
}

void CRemoteCtrlMng::EncoderCmdCtrl(uint8_t, uint8_t)
{
}

int CRemoteCtrlMng::UpdateRemoteParam()
{
    return 0;
}
