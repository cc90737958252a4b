#include "CRemoteCtrlMng.h"

#include <QMutexLocker>

int CRemoteCtrlMng::SetReceiveMsg(unsigned char, unsigned char, unsigned char, bool, unsigned char** changed)
{
    QMutexLocker locker(&m_lock);
    const bool touched = Working() && m_hasTouched;
    if (changed)
        *changed = touched ? m_touched : nullptr;
    return touched ? 1 : 0;
}

void CRemoteCtrlMng::SetTouchedAddress(uint8_t element, uint8_t channel, uint8_t parameter)
{
    QMutexLocker locker(&m_lock);
    m_touched[0] = element;
    m_touched[1] = channel;
    m_touched[2] = parameter;
    m_hasTouched = true;
}

void CRemoteCtrlMng::ClearTouchedAddress()
{
    QMutexLocker locker(&m_lock);
    m_hasTouched = false;
}

void CRemoteCtrlMng::SetSoloStatus(int, bool)
{
    QMutexLocker locker(&m_lock);
}

void CRemoteCtrlMng::SetMuteStatus(int, bool)
{
    QMutexLocker locker(&m_lock);
}
