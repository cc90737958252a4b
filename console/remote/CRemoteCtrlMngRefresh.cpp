#include "CRemoteCtrlMng.h"

#include <QMutexLocker>

void CRemoteCtrlMng::Refresh(unsigned long)
{
    QMutexLocker locker(&m_lock);
}

void CRemoteCtrlMng::ResetFaderValue()
{
}

void CRemoteCtrlMng::ResetAllStatus()
{
}
