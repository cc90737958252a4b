// The LEDs the manager keeps in step with its own state: select, status and every recorded LED.

#include "CRemoteCtrlMng.h"
#include "SurfaceKeys.h"

#include <QMutexLocker>

using namespace SurfaceKeys;

void CRemoteCtrlMng::AllLedRestore()
{
    QMutexLocker locker(&m_lock);
    for (int key = 0; key < int(m_keys.size()); ++key) {
        // The mode keys' LEDs belong to the host's side of the surface.
        if (key < kModeFirst || key > kModeLast)
            SendLedMsg(key, m_keys[size_t(key)].ledValue);
    }
}

void CRemoteCtrlMng::SelLedOff()
{
    QMutexLocker locker(&m_lock);
    for (int key = kStripSelectFirst; key <= kMasterSelect; ++key)
        SendLedMsg(key, 0);
}

void CRemoteCtrlMng::RenewalSelLed()
{
    QMutexLocker locker(&m_lock);
    const int first = m_bank * kStrips;
    if (m_selectedChannel == kStrips * m_bankGroups)
        SendLedMsg(kMasterSelect, kOn);
    else if (m_selectedChannel >= first && m_selectedChannel < first + kStrips)
        SendLedMsg(m_selectedChannel - first, kOn);
    else
        SelLedOff();
}

void CRemoteCtrlMng::RenewalStatusLed()
{
    QMutexLocker locker(&m_lock);
    const int first = m_bank * kStrips;
    if (first < 0 || first + kStrips > int(m_parts.size()))
        return;
    for (int i = 0; i < kStrips; ++i)
        SendLedMsg(kStripStatusFirst + i, PartStatus(m_parts[size_t(first + i)]));
    SendLedMsg(kMasterStatus, m_soloMode ? m_masterSoloLed : m_masterMuteLed);
}
