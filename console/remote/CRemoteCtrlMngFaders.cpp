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
