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
        *changed = nullptr;
    return 0;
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
