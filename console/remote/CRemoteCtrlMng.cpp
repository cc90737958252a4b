#include "CRemoteCtrlMng.h"

CRemoteCtrlMng::CRemoteCtrlMng() = default;

CRemoteCtrlMng::~CRemoteCtrlMng() = default;

void CRemoteCtrlMng::InitSet(CPrmCtrl* map, unsigned long deviceType, QString folder)
{
    m_map = map;
    m_deviceType = deviceType;
    m_folder = folder;
    m_voiceBanks = nullptr;
}

int CRemoteCtrlMng::SetReceiveMsg(unsigned char, unsigned char, unsigned char, bool, unsigned char** changed)
{
    if (changed)
        *changed = m_hasTouched ? m_touched : nullptr;
    return m_hasTouched ? 1 : 0;
}

void CRemoteCtrlMng::SetTouchedAddress(uint8_t element, uint8_t channel, uint8_t parameter)
{
    m_touched[0] = element;
    m_touched[1] = channel;
    m_touched[2] = parameter;
    m_hasTouched = true;
}

int CRemoteCtrlMng::ChangeParam(_RCPARAM_INFO*)
{
    return 1;
}

void CRemoteCtrlMng::SetSoloStatus(int, bool)
{
}

void CRemoteCtrlMng::SetMuteStatus(int, bool)
{
}

void CRemoteCtrlMng::Refresh(unsigned long)
{
}

void CRemoteCtrlMng::OnTimer()
{
}
