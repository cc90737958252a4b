// Bringing the whole surface in line with the map: the refresh and its single actions, the restore
// when the remote is switched on, and the part and fader state read back from the map.
//
// These paths only read the map and write to the surface. Writing a parameter here would wake the
// memory-API worker, which takes the memory-API object's lock, under the manager's lock on the GUI
// thread: the reverse of the order the surface's MIDI thread takes them in.

#include "CRemoteCtrlMng.h"
#include "FaderScale.h"
#include "SurfaceKeys.h"

#include <CPrmCtrl.h>
#include <InstrumentFacts.h>

#include <QMutexLocker>

using namespace SurfaceKeys;

namespace {

// Single actions, in the order Refresh applies them.
constexpr unsigned long kPlugInCheck = 0x20;
constexpr unsigned long kRemoteOff = 0x40;
constexpr unsigned long kInitAndRoute = 0x08;
constexpr unsigned long kPartLeds = 0x02;
constexpr unsigned long kPage = 0x01;
constexpr unsigned long kFaders = 0x04;
constexpr unsigned long kRemoteLedOff = 0x10;
constexpr unsigned long kValues = 0x80;

constexpr int kAddressLength = 3;

} // namespace

void CRemoteCtrlMng::Refresh(unsigned long flags)
{
    QMutexLocker locker(&m_lock);
    if (!Working() || !m_remoteOn)
        return;

    if (flags == InstrumentFacts::kRefreshAll) {
        SendInitMsg();
        TreeRouteRestore();
        ResetPartLedStatus();
        RedrawLcdPage();
        SendCurrentWindowMsg();
        ResetFaderValue();
        RenewalAllFader();
    } else {
        if (flags & kPlugInCheck) {
            if (m_pPrmCtrl && m_pPrmCtrl->GetHostNotifyFlag()) {
                m_plugInMode = 1;
                SendLedMsg(kRemoteOn, 0);
                m_remoteOn = 0;
            } else {
                m_plugInMode = 0;
            }
        }
        if (flags & kRemoteOff) {
            SendLedMsg(kRemoteOn, 0);
            m_remoteOn = 0;
        }
        if (flags & kInitAndRoute) {
            SendInitMsg();
            TreeRouteRestore();
        }
        if (flags & kPartLeds)
            ResetPartLedStatus();
        if (flags & kPage)
            RedrawLcdPage();
        if (flags & kFaders) {
            ResetFaderValue();
            RenewalAllFader();
        }
        if (flags & kRemoteLedOff)
            SendLedMsg(kRemoteOn, 0);
        if (flags & kValues) {
            if (m_faderDisplay)
                RedrawLcdPage();
            else
                RefreshLcdValue();
        }
    }
    SurfaceShown();
}

void CRemoteCtrlMng::ResetAllStatus()
{
    QMutexLocker locker(&m_lock);
    AllLedRestore();
    RenewalSelLed();
    RenewalStatusLed();
    ResetFaderValue();
    RenewalAllFader();
    RedrawLcdPage();
    SendCurrentWindowMsg();
    SurfaceShown();
}

void CRemoteCtrlMng::ResetPartLedStatus()
{
    QMutexLocker locker(&m_lock);
    m_soloMode = 0;
    m_bank = 0;
    SendLedMsg(kSoloMode, 0);
    for (int part = 0; part < int(m_parts.size()); ++part) {
        PART_INFO& record = m_parts[size_t(part)];
        const bool muted = m_pPrmCtrl && m_pPrmCtrl->IsMuteStatus(part);
        const bool solo = m_pPrmCtrl && m_pPrmCtrl->IsSoloStatus(part);
        record.mute = muted ? 0 : kOn;
        record.solo = solo ? kOn : 0;
        if (part < kStrips)
            SendLedMsg(kStripStatusFirst + part, record.mute);
    }
    m_selectedChannel = 0;
    SelLedOff();
    SendLedMsg(kStripSelectFirst, kOn);
}

void CRemoteCtrlMng::ResetFaderValue()
{
    QMutexLocker locker(&m_lock);
    const int entries = int(m_faderAddresses.size());
    for (int part = 0; part < int(m_parts.size()); ++part) {
        // Strips 0-7 of every bank share one entry: its first address for bank 0, its second for
        // bank 1. A part beyond them has no fader parameter, and neither has any part after it.
        const int entry = part < kStrips ? part : part - kStrips;
        if (entry >= entries)
            return;
        const QByteArray& address = part < kStrips ? m_faderAddresses[size_t(entry)].first
                                                   : m_faderAddresses[size_t(entry)].second;
        PART_INFO& record = m_parts[size_t(part)];
        record.fader = FaderScale::ValueToPos(ReadFaderParam(m_faderMidiType, address));
        record.moved = 0;
    }
    m_masterFader = FaderScale::ValueToPos(ReadFaderParam(m_masterMidiType, m_masterFaderAddress));
    m_masterMoved = 0;
}

int CRemoteCtrlMng::ReadFaderParam(int16_t midiType, const QByteArray& address)
{
    if (address.size() < kAddressLength)
        return 0;
    _RCPARAM_INFO info;
    info.midiType = midiType;
    info.address = reinterpret_cast<const uint8_t*>(address.constData());
    QString text;
    return GetParam(&info, text, 1, 0) ? info.value : 0;
}

void CRemoteCtrlMng::SendCurrentWindowMsg()
{
    const int window = GetWindowNumber(m_cCurrentTreeRoute);
    if (window >= 0)
        SendMsgBeforeChange(window);
}

void CRemoteCtrlMng::SurfaceShown()
{
    m_faderDisplay = 0;
    ClearLcdOverField();
    m_surfaceReady = 1;
}
