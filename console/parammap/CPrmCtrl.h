#pragma once

#include "CEditorBlk.h"
#include "CMidiFormat.h"
#include "CRemoteCtrlMng.h"

#include <cstdint>

class TMIDIProxyInOut;

// One memory map: the complete model of one region of the instrument's parameter memory (the
// multi map or the voice map), built from one definition file and owning every table read from
// it. So far it owns the editor blocks and the message templates, lends the MIDI ports to the
// message builders and tells the control surface about written parameters; the other tables and
// the build join it as they are written.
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
    CPrmCtrl* m_pVoicePrmCtrl = nullptr;
    CRemoteCtrlMng m_RemoteCtrlMng;
    uint8_t m_DeviceNo = 0;
    uint8_t m_MidiCh = 0;
    // Insertion values 0, 1 and 2; the map never sets 1 and 2.
    int16_t m_InsertValue[3] = {0, 0, 0};
    TMIDIProxyInOut* m_pMIDI[2] = {nullptr, nullptr};
    int32_t m_SuppressMIDI = 0;
};
