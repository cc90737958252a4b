#include "CRemoteCtrlMng.h"

#include <QMutexLocker>

int CRemoteCtrlMng::ChangeParam(_RCPARAM_INFO*)
{
    QMutexLocker locker(&m_lock);
    return 1;
}

void CRemoteCtrlMng::RenewalAllFader()
{
}
