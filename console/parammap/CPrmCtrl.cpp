#include "CPrmCtrl.h"

#include <TMIDIProxyInOut.h>

namespace {

// The surface's refresh of everything: initial messages, route, LEDs, page, window, faders.
constexpr unsigned long kRefreshAll = 15;

uint32_t bigEndian(const uint8_t* bytes, int n)
{
    uint32_t value = 0;
    for (int i = 0; bytes && i < n; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

} // namespace

CPrmCtrl::CPrmCtrl()
{
    Init();
}

CPrmCtrl::~CPrmCtrl() = default;

void CPrmCtrl::Init()
{
    m_Kind = 0;
    m_DeviceNo = 0;
    m_MidiCh = 0;
}

// ---- MIDI ports -------------------------------------------------------------------------------

void CPrmCtrl::SetMIDI(TMIDIProxyInOut* port, int index)
{
    if (index < 0 || index > 1)
        return;
    m_pMIDI[index] = port;
    // The surface shows the map's state; a newly associated surface port gets all of it at once.
    if (index == 1 && m_Kind == 0 && port)
        m_RemoteCtrlMng.Refresh(kRefreshAll);
}

TMIDIProxyInOut* CPrmCtrl::MIDI(int index) const
{
    if (m_SuppressMIDI || index < 0 || index > 1)
        return nullptr;
    return m_pMIDI[index];
}

int16_t CPrmCtrl::GetInsertValue(int n) const
{
    return (n >= 0 && n < 3) ? m_InsertValue[n] : int16_t(0);
}

// ---- Control-surface hooks --------------------------------------------------------------------

int CPrmCtrl::ChangeParam(_RCPARAM_INFO* info)
{
    if (IsRemoteCtrlMode() && info)
        m_RemoteCtrlMng.ChangeParam(info);
    return 0;
}

int32_t CPrmCtrl::GetCnvData(int n, const uint8_t* bytes) const
{
    return int32_t(bigEndian(bytes, n));
}

int32_t CPrmCtrl::GetData(const uint8_t* bytes, int n) const
{
    return int32_t(bigEndian(bytes, n));
}

// ---- Parameter access -------------------------------------------------------------------------

int CPrmCtrl::GetData(int16_t, const uint8_t*, uint8_t*&, uint8_t&)
{
    return 0;
}

// ---- Changed-address queue --------------------------------------------------------------------

void CPrmCtrl::EditorAddressChanged(const EditorAddressChange&)
{
}
