#include "CPrmCtrl.h"

#include <TMIDIProxyInOut.h>

#include <cstring>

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
    m_PlugInBoardState = 0;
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

// ---- Edit buffer ------------------------------------------------------------------------------

int CPrmCtrl::GetEditBufferInfo(int16_t& bank, int16_t& category, int16_t& voice) const
{
    bank = 0;
    category = 0;
    voice = 0;
    return -1;
}

// ---- Plug-in boards ---------------------------------------------------------------------------

int CPrmCtrl::InitPlugInBoardData()
{
    const int count = m_PlugInBoardBlk.GetPlugInBoardNum();
    for (int n = 0; n < count; ++n) {
        for (const BLK& blk : *m_PlugInBoardBlk.GetPlugInBoardBlk(n)) {
            std::memcpy(blk.curImage, blk.defImage, size_t(blk.memSize));
            std::memcpy(blk.cmpImage, blk.defImage, size_t(blk.memSize));
        }
    }
    return count;
}

void CPrmCtrl::SelectPlugInBoard(int n, bool flag)
{
    const int32_t previous = m_PlugInBoardState;
    m_PlugInBoardState = flag ? 1 : 0;
    const std::vector<BLK>* boardBlocks = m_PlugInBoardBlk.GetPlugInBoardBlk(n);
    if (!flag && previous && boardBlocks) {
        // The edit buffer was being edited in the map's own blocks; the board takes it over.
        for (const BLK& boardBlk : *boardBlocks) {
            BLK mapBlk;
            if (m_EditorBlk.GetBlk(boardBlk, mapBlk))
                std::memcpy(boardBlk.curImage, mapBlk.curImage, size_t(qMin(mapBlk.memSize, boardBlk.memSize)));
        }
    }
    m_PlugInBoardBlk.SetSelectedPlugInBoardNo(n);
}

// ---- Changed-address queue --------------------------------------------------------------------

void CPrmCtrl::EditorAddressChanged(const EditorAddressChange&)
{
}
