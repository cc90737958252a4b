#pragma once

#include "CEditorBlk.h"
#include "CMidiFormat.h"
#include "CPlugInBoardBlk.h"
#include "CRemoteCtrlMng.h"
#include "CVceMem.h"

#include <cstdint>

class TMIDIProxyInOut;

// One memory map: the complete model of one region of the instrument's parameter memory (the
// multi map or the voice map), built from one definition file and owning every table read from
// it. So far it owns the editor blocks, the message templates and the voice memory, lends the
// MIDI ports to the message builders and tells the control surface about written parameters; the
// other tables and the build join it as they are written.
class CPrmCtrl {
public:
    CPrmCtrl();
    virtual ~CPrmCtrl();

    CPrmCtrl(const CPrmCtrl&) = delete;
    CPrmCtrl& operator=(const CPrmCtrl&) = delete;

    // Clears the settings of one build; the tables, the links and the port slots stay.
    void Init();

    // 0 the multi map, 1 the voice map.
    int32_t GetKind() const { return m_Kind; }
    void SetKind(int32_t kind) { m_Kind = kind; }

    // The tables the map's companions (message builders, bulk engine) are bound to.
    CEditorBlk* GetEditorBlk() { return &m_EditorBlk; }
    CMidiFormat* GetMidiFormat() { return &m_MidiFormat; }
    CRemoteCtrlMng* GetRemoteCtrlMng() { return &m_RemoteCtrlMng; }
    CPlugInBoardBlk* GetPlugInBoardBlk() { return &m_PlugInBoardBlk; }
    CVceMem* GetVceMem() { return &m_VceMem; }

    // On the multi map: the voice map; null on the voice map. Set by the memory image.
    CPrmCtrl* GetVoicePrmCtrl() const { return m_pVoicePrmCtrl; }
    void SetVoicePrmCtrl(CPrmCtrl* voiceMap) { m_pVoicePrmCtrl = voiceMap; }

    // ---- MIDI ports and message settings ----
    // Slot 0 the tone generator, slot 1 the control surface; the proxies stay the host's.
    void SetMIDI(TMIDIProxyInOut* port, int index);
    // Null while MIDI is suppressed or for an index other than 0 and 1.
    TMIDIProxyInOut* MIDI(int index) const;
    void SuppressMIDI(bool on) { m_SuppressMIDI = on ? 1 : 0; }

    uint8_t GetDeviceNo() const { return m_DeviceNo; }
    void SetDeviceNo(uint8_t device) { m_DeviceNo = device; }
    uint8_t GetMidiCh() const { return m_MidiCh; }
    void SetMidiCh(uint8_t channel) { m_MidiCh = channel; }
    // Insertion value n (0 to 2) that templates and assign rules put into messages; 0 otherwise.
    int16_t GetInsertValue(int n) const;

    // ---- Control-surface hooks ----
    bool IsRemoteCtrlMode() const { return m_Kind == 0; }
    // A parameter the editor blocks wrote; only the multi map passes it to the surface.
    int ChangeParam(_RCPARAM_INFO* info);
    // The big-endian number of n bytes; bytes before the last four fall out of the 32 bits.
    int32_t GetCnvData(int n, const uint8_t* bytes) const;
    // The same reading for the voice memory.
    int32_t GetData(const uint8_t* bytes, int n) const;

    // ---- Parameter access ----
    // The parameter's value in the current image (written in place by the special-parameter
    // rules) and its size; 1, or 0 when the address names no parameter.
    int GetData(int16_t type, const uint8_t* address, uint8_t*& data, uint8_t& size);

    // ---- Voice memory ----
    int GetLibCateNum() const { return m_VceMem.GetVoiceMemCategorySize(); }
    VCEMEM_INFO GetLibCateInfoAll(int category) const { return m_VceMem.GetVoiceMemInfo(category); }
    VCEMEM_CATEGORYINFO GetLibCateInfo(int category) const { return m_VceMem.GetVoiceMemCategoryInfo(category); }
    int CopyToEditBuff(int16_t category, int16_t voice, bool all) { return m_VceMem.CopyToEditBuff(category, voice, all); }
    int CopyFromEditBuff(int16_t category, int16_t voice) { return m_VceMem.CopyFromEditBuff(category, voice); }
    int SetVoiceName(int16_t category, int16_t voice, const QString& name)
    {
        return m_VceMem.SetVoiceName(category, voice, name);
    }
    void MoveLibItem(int category, int from, int to, int count) { m_VceMem.MoveVoiceMem(category, from, to, count); }
    int CopyVoiceMem(int16_t category, const uint8_t* image, int16_t toCategory, int16_t toVoice)
    {
        return m_VceMem.CopyVoiceMem(category, image, toCategory, toVoice);
    }
    uint8_t* GetVoiceMem(int16_t category, int16_t voice, int* size) const
    {
        return m_VceMem.GetVoiceMem(category, voice, size);
    }
    const uint8_t* GetInitVoiceData(int16_t category) const { return m_VceMem.GetInitVoiceData(category); }
    int InitVoice(int16_t category, int16_t voice)
    {
        m_VceMem.InitVoiceMem(category, voice);
        return 1;
    }

    // ---- Edit buffer ----
    // The voice in the instrument's edit buffer: 0 recorded, 1 derived from the bank, -1 none
    // (all three then 0). Nothing is recorded yet, so the answer is always -1.
    int GetEditBufferInfo(int16_t& bank, int16_t& category, int16_t& voice) const;

    // ---- Plug-in boards ----
    // Copies every board block's default image into its current and compare images; the number
    // of boards.
    int InitPlugInBoardData();
    // Selects board n (-1 none). Leaving the board state (`flag` clear after it was set) for a
    // board first gives that board's blocks the current images of the map's same blocks.
    void SelectPlugInBoard(int n, bool flag);

    // ---- Changed-address queue ----
    // A changed address: its high, mid and low byte.
    struct EditorAddressChange {
        int32_t type = 0;
        int32_t part = 0;
        int32_t parameter = 0;
    };
    void EditorAddressChanged(const EditorAddressChange& change);

private:
    int32_t m_Kind = 0;
    CEditorBlk m_EditorBlk;
    CMidiFormat m_MidiFormat;
    CVceMem m_VceMem;
    CPrmCtrl* m_pVoicePrmCtrl = nullptr;
    CRemoteCtrlMng m_RemoteCtrlMng;
    uint8_t m_DeviceNo = 0;
    uint8_t m_MidiCh = 0;
    // Insertion values 0, 1 and 2; the map never sets 1 and 2.
    int16_t m_InsertValue[3] = {0, 0, 0};
    TMIDIProxyInOut* m_pMIDI[2] = {nullptr, nullptr};
    int32_t m_SuppressMIDI = 0;
    CPlugInBoardBlk m_PlugInBoardBlk;
    int32_t m_PlugInBoardState = 0;
};
