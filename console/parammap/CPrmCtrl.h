#pragma once

#include "CAsgnStyle.h"
#include "CBlkAdrs.h"
#include "CBulk.h"
#include "CCopyBlkInfo.h"
#include "CCopyPrmInfo.h"
#include "CDispStyle.h"
#include "CEditorBlk.h"
#include "CHdr.h"
#include "CMidiFormat.h"
#include "CPlugInBoardBlk.h"
#include "CRemoteCtrlMng.h"
#include "CSpecialPrmInfo.h"
#include "CVceMem.h"

#include <QRecursiveMutex>

#include <cstdint>
#include <map>

class IMemAPI;
class TMIDIProxyInOut;
struct PRM_ADDRESS;

// One memory map: the complete model of one region of the instrument's parameter memory (the
// multi map or the voice map), built from one definition file and owning every table read from
// it. Most operations hand a parameter, voice or dump to the table that holds it; the map itself
// decides the build, value conversion and display (the voice map borrowing the multi map's
// styles), the voice-list column texts, the port slots and the edit-buffer voice.
class CPrmCtrl {
public:
    // `api` (may be null) is the memory-API object whose worker task is woken for queued changes.
    explicit CPrmCtrl(IMemAPI* api = nullptr);
    virtual ~CPrmCtrl();

    CPrmCtrl(const CPrmCtrl&) = delete;
    CPrmCtrl& operator=(const CPrmCtrl&) = delete;

    // Clears the settings of one build; the tables, the links and the port slots stay.
    void Init();
    // Builds the map of `kind` (0 the multi map, 1 the voice map) from its definition file below
    // the module folder; 1, or 0 when a table cannot be read.
    int CreatePrmCtrl(int32_t kind);
    // The tables in their fixed order; the first that fails ends the build with 0 and leaves the
    // tables read so far in place.
    int MakeList();

    // 0 the multi map, 1 the voice map.
    int32_t GetKind() const { return m_Kind; }
    void SetKind(int32_t kind) { m_Kind = kind; }
    // Definition folder + base name + ".tpm"; empty until a build names it.
    const QString& GetFilePath() const { return m_FilePath; }
    const QString& GetDefFolder() const { return m_DefFolder; }

    // The tables the map's companions (message builders, bulk engine) are bound to.
    CEditorBlk* GetEditorBlk() { return &m_EditorBlk; }
    CMidiFormat* GetMidiFormat() { return &m_MidiFormat; }
    CRemoteCtrlMng* GetRemoteCtrlMng() { return &m_RemoteCtrlMng; }
    CPlugInBoardBlk* GetPlugInBoardBlk() { return &m_PlugInBoardBlk; }
    CVceMem* GetVceMem() { return &m_VceMem; }
    CBulk* GetBulk() { return &m_Bulk; }
    CBlkAdrs* GetBlkAdrs() { return &m_BlkAdrs; }
    CHdr* GetHdr() { return &m_Hdr; }
    CDispStyle* GetDispStyle() { return &m_DispStyle; }
    CAsgnStyle* GetAsgnStyle() { return &m_AsgnStyle; }
    CCopyBlkInfo* GetCopyBlkInfo() { return &m_CopyBlkInfo; }
    CCopyPrmInfo* GetCopyPrmInfo() { return &m_CopyPrmInfo; }
    CSpecialPrmInfo* GetSpecialPrmInfo() { return &m_SpecialPrmInfo; }

    // On the multi map: the voice map; null on the voice map. Set by the memory image.
    CPrmCtrl* GetVoicePrmCtrl() const { return m_pVoicePrmCtrl; }
    void SetVoicePrmCtrl(CPrmCtrl* voiceMap) { m_pVoicePrmCtrl = voiceMap; }
    // The multi map, where display texts the map's own styles lack are looked up; the map itself
    // until the memory image links the voice map to the multi map.
    CPrmCtrl* GetMultiPrmCtrl() const { return m_pMultiPrmCtrl; }
    void SetMultiPrmCtrl(CPrmCtrl* multiMap) { m_pMultiPrmCtrl = multiMap; }
    // Set: the build reads the plug-in boards and the display and assign styles.
    int32_t GetPlugInBoardFlag() const { return m_PlugInBoardFlag; }
    void SetPlugInBoardFlag(int32_t flag) { m_PlugInBoardFlag = flag; }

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
    // Copies of the current value (of one repeat); the size, 0 when there is none.
    int GetData(int16_t type, const uint8_t* address, uint8_t* out) const { return m_EditorBlk.GetData(type, address, out); }
    int GetData(int16_t type, const uint8_t* address, uint8_t* out, int32_t repeat) const
    {
        return m_EditorBlk.GetData(type, repeat, address, out);
    }
    // A whole block image from a bulk dump.
    int SetBlkData(int16_t type, const uint8_t* address, const uint8_t* bytes)
    {
        return m_EditorBlk.SetBlkData(type, address, bytes);
    }
    // The editor blocks' write, then the special-parameter rules on the written address, which
    // may correct other parameters; the write's result.
    int SetData(int16_t type, const uint8_t* address, const uint8_t* value, bool& linked, LINKFLAG link,
                MIDIFLAG midi, bool fromSurface, uint8_t extra);
    int SetParamDirtyFlag(int16_t type, const uint8_t* address, uint8_t flag)
    {
        return m_EditorBlk.SetParamDirtyFlag(type, address, flag);
    }
    int GetDef(int16_t type, const uint8_t* address, uint8_t*& data, uint8_t& size) const
    {
        return m_EditorBlk.GetDef(type, address, data, size);
    }
    int GetPrmInfo(int16_t type, const uint8_t* address, PRMINFO& info) const
    {
        return m_EditorBlk.GetPrmInfo(type, address, info);
    }
    int GetAddress(int16_t type, const uint8_t* address, int k, uint8_t** out) const
    {
        return m_EditorBlk.GetAddress(type, address, k, out);
    }
    int GetParamAddress(int block, int32_t n, uint8_t* out) const { return m_EditorBlk.GetParamAddress(block, n, out); }
    int GetPrmChngSize(int16_t type, const uint8_t* address) const { return m_EditorBlk.GetPrmChngSize(type, address); }
    int FormPrmChngBuffer(int16_t type, const uint8_t* address, const uint8_t* value, int size, uint8_t* out) const
    {
        return m_EditorBlk.FormPrmChngBuffer(type, address, value, size, out);
    }
    int ResetLink(int16_t type, const uint8_t* address, const uint8_t* value, int size, int16_t link)
    {
        return m_EditorBlk.ResetLink(type, address, value, size, link);
    }
    void ResetLink() { m_EditorBlk.ResetLink(); }

    // ---- Blocks and dirty flags ----
    // Block numbers are positions in the editor blocks' list; every accessor answers 0 (and
    // leaves its outputs alone) for a number that is not below the block count.
    int GetBlkNumber(const uint8_t* address) const { return m_EditorBlk.GetBlkNumber(0, address); }
    int GetBlkCount() const { return m_EditorBlk.GetBlkCount(); }
    int GetBlkParamCount(int n) const;
    int GetBlkDirtyFlag(int n) const;
    // Byte p of block n's parameter dirty flags; 0 as well when p is not below the image size.
    int GetParamDirtyFlag(int n, int p) const;
    // Block n's parameter count, with its dirty byte and its parameter dirty-flag array.
    int GetBlkAndParamDirtyFlag(int n, uint8_t& blockFlag, uint8_t*& paramFlags) const;

    // ---- Value conversion and display ----
    // The parameter's assign style converts between the stored (MIDI) form and the data form,
    // over the parameter's size; 0 when the address names no parameter or the style has no
    // answer. The voice map has no style tables, so only the built-in styles convert there.
    int MidiToData(int16_t type, const uint8_t* address, const uint8_t* midi, uint8_t* data) const;
    int MidiToDataMin(int16_t type, const uint8_t* address, const uint8_t* midiMin, uint8_t* data) const;
    int MidiToDataMax(int16_t type, const uint8_t* address, const uint8_t* midiMax, uint8_t* data) const;
    int DataToMidi(int16_t type, const uint8_t* address, const uint8_t* data, uint8_t* midi) const;
    // Bytes GetValToStr's callers give it for the text.
    static constexpr int kValTextSize = 512;
    // The display text of a value of the parameter, as zero-terminated Latin-1 in `text` (at
    // most `textSize` bytes with the terminator); a style the map's own styles cannot show is
    // asked of the multi map. Non-zero when a text was written, else 0 (`text` untouched).
    int GetValToStr(int16_t type, const uint8_t* address, const uint8_t* value, char* text,
                    int textSize = kValTextSize) const;
    // The text of `key` in string table `table` (display style 100 + table); empty for a table
    // the map does not have.
    QString GetStrTblKeyData(int table, int32_t key) const;
    int GetStrTblNum() const { return m_DispStyle.GetDispStyleNum(); }
    // The map declares no library-file extension; the library files' own table decides.
    QString GetLibFileExtensionName() const { return QString(); }

    // ---- Voice-list columns ----
    int GetLibHdrNum(int tpl) const { return m_Hdr.GetHdrNum(tpl); }
    // An empty column for a template or column that does not exist.
    LIBHDRDATA GetLibHdrData(int tpl, int column) const { return m_Hdr.GetHdrData(tpl, column); }
    // The text column `column` of template `tpl` shows for stored voice (category, voice); empty
    // when the column does not exist or the voice cannot be read.
    QString GetLibItemName(int tpl, int16_t category, int column, int16_t voice) const;
    // The data behind the same column into `out`; 1, or 0 for a name column, a column that does
    // not exist or a voice value that cannot be read or converted.
    int GetLibItemData(int tpl, int16_t category, int column, int16_t voice, uint8_t* out) const;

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
    // 1 when the voice was reset; 0 for a category without an initial voice or a voice past its
    // end, so a caller never reports an initialisation that did not happen.
    int InitVoice(int16_t category, int16_t voice) { return m_VceMem.InitVoiceMem(category, voice); }

    // ---- Preset voices ----
    // The preset-voice data file below the module folder into (out of) the voice memory. Storing
    // marks the presets as present whatever the write gave.
    int LoadPresetVoice();
    void StorePresetVoice();
    // The result of the build's load, 1 after a store.
    int32_t GetPresetVoiceFlag() const { return m_PresetVoiceFlag; }

    // ---- MIDI message templates ----
    MIDI_FRMT GetMidiFrmtInfo(int n) const { return m_MidiFormat.GetMidiFrmtInfo(n); }
    MIDI_TYPE GetAdrCateInfo(int n) const { return m_MidiFormat.GetMidiTypeInfo(n); }

    // ---- Edit buffer ----
    // The voice in the instrument's edit buffer, from the bulk engine's record: 0 when its
    // category is recorded; 1 when only its bank (template) is, the category then being the first
    // of that template and the voice 0; -1 with all three 0 when nothing is recorded.
    int GetEditBufferInfo(int16_t& bank, int16_t& category, int16_t& voice) const;

    // ---- Host and control-surface state ----
    // Set on the multi map when the host has notified the memory-API object; read by the surface.
    int32_t GetHostNotifyFlag() const { return m_HostNotifyFlag; }
    void SetHostNotifyFlag(int32_t flag) { m_HostNotifyFlag = flag; }
    int32_t GetRemoteCtrlState() const { return m_RemoteCtrlState; }

    // ---- Plug-in boards ----
    // Copies every board block's default image into its current and compare images; the number
    // of boards.
    int InitPlugInBoardData();
    // Selects board n (-1 none). Leaving the board state (`flag` clear after it was set) for a
    // board first gives that board's blocks the current images of the map's same blocks.
    void SelectPlugInBoard(int n, bool flag);
    // Sets the board state without the copies a selection makes.
    void SetPlugInBoardState(bool on) { m_PlugInBoardState = on ? 1 : 0; }
    int32_t GetPlugInBoardState() const { return m_PlugInBoardState; }

    // ==== Part status, trigger copies and the changed-address queue (CPrmCtrlPartStatus.cpp) ====
    // The multi map keeps here what the instrument does not hold as plain parameters: the parts'
    // mute, solo and insertion state and part switches (virtual elements 1 and 2), the copies a
    // program change makes from a stored voice into its part, and the queue through which every
    // indirect change reaches the memory-API object's observers. The voice map carries the same
    // members, but nothing drives them there.

    // ---- Part status ----
    // Part numbers index the editor block's per-part arrays. `send` also sends the volumes the
    // new solo or mute state demands.
    void SetMuteStatus(int part, bool mute, bool send);
    void SetSoloStatus(int part, bool solo, bool send);
    void SetInsertStatus(int part, bool on);
    void SetPartSwitchStatus(int part, int n, bool on);
    int IsMuteStatus(int part) const { return m_EditorBlk.IsMuteStatus(part); }
    int IsSoloStatus(int part) const { return m_EditorBlk.IsSoloStatus(part); }
    // 1 when one of the four insertion slots holds the part.
    int IsInsertStatus(int part) const;
    // Switch n of the part, 0 or 1; 0 when its parameter cannot be read.
    int IsPartSwitchStatus(int part, int n);
    // Clears every part's solo and mute and lets every part sound again; queues nothing.
    void ResetSoloMuteMode();
    // Sends every part's volume as the current solo and mute state demands.
    void SendVolumeParam();
    // Every part's solo (mute) byte, without sending anything.
    void ResetSoloStatus(bool on);
    void ResetMuteStatus(bool on);
    void ClearIrrelevantStatus() {}

    // ---- Trigger copies ----
    // After `size` bytes of `data` were written at a part's trigger (program) address: copies
    // the selected stored voice's parameters into the part. 1 when the address is a trigger
    // whose bank has copy information, else 0.
    int CheckTriggerAddres(int16_t type, const uint8_t* address, int length, int size, const uint8_t* data,
                           bool flag);
    // Copies one parameter of stored voice (category, voice) into the part, without MIDI; under
    // the re-send request sends the part's current value instead. Always 1.
    int ParamCopy(int category, int voice, const PRM_ADDRESS* source, const PRM_ADDRESS* destination, bool flag);
    // Moves every part whose bank is no voice-memory category to the first listed bank, program
    // 0. Non-zero when a part was moved; 0 when a trigger address cannot be read.
    int CopyParamSet();
    // CopyParamSet's step for one part.
    int CheckTriggerAddres2(int16_t type, const uint8_t* address, int length, int size, const uint8_t* data,
                            bool flag);
    // While set, the next read of a trigger address copies again, sending the part's values.
    void SetTriggerResendRequest(bool on) { m_TriggerResendRequest = on ? 1 : 0; }
    int32_t GetTriggerResendRequest() const { return m_TriggerResendRequest; }

    // ---- Changed-address queue ----
    // A changed address: its high, mid and low byte.
    struct EditorAddressChange {
        int32_t type = 0;
        int32_t part = 0;
        int32_t parameter = 0;
    };
    // Queues the address unless it is pending already; safe on any thread.
    void EditorAddressChanged(const EditorAddressChange& change);
    // Takes the next pending address in ascending key order; 1 when one was taken, else 0.
    int GetEditorAddressChange(int& type, int& part, int& parameter);

    // ---- Bulk engine ----
    BULKOUTITEM GetBulkOutEditBuffItemInfo(int16_t n) const { return m_Bulk.GetBulkOutEditBuffItemInfo(n); }

private:
    // The column's address, zero-padded to the longest address a voice lookup may read.
    QByteArray lookupAddress(const QByteArray& address) const;
    // The stored voice's value at a column's address and its stored size; `value` receives its
    // data form, `converted` whether the conversion answered. 0 when the voice has no such value.
    int readLibItemValue(const LIBHDRDATA& column, int16_t category, int16_t voice, const QByteArray& address,
                         uint8_t* value, uint8_t& size, bool& converted) const;
    QString presetVoicePath() const;

    int32_t m_Kind = 0;
    // The multi map (this map itself until the memory image links the voice map to it).
    CPrmCtrl* m_pMultiPrmCtrl = nullptr;
    // Set: the build reads the plug-in boards and the display and assign styles.
    int32_t m_PlugInBoardFlag = 1;
    CEditorBlk m_EditorBlk;
    CBulk m_Bulk;
    CMidiFormat m_MidiFormat;
    CVceMem m_VceMem;
    QString m_FilePath;
    CBlkAdrs m_BlkAdrs;
    QString m_BaseName;
    QString m_DefFolder;
    CCopyBlkInfo m_CopyBlkInfo;
    CCopyPrmInfo m_CopyPrmInfo;
    CSpecialPrmInfo m_SpecialPrmInfo;
    CPrmCtrl* m_pVoicePrmCtrl = nullptr;
    CRemoteCtrlMng m_RemoteCtrlMng;
    CDispStyle m_DispStyle;
    CAsgnStyle m_AsgnStyle;
    CHdr m_Hdr;
    QString m_ModulePath;
    uint8_t m_DeviceNo = 0;
    uint8_t m_MidiCh = 0;
    // Insertion values 0, 1 and 2; the map never sets 1 and 2.
    int16_t m_InsertValue[3] = {0, 0, 0};
    TMIDIProxyInOut* m_pMIDI[2] = {nullptr, nullptr};
    int32_t m_SuppressMIDI = 0;
    int32_t m_PresetVoiceFlag = 0;
    int32_t m_HostNotifyFlag = 0;
    // Cleared by every Init and never set by the map; the control surface reads it.
    int32_t m_RemoteCtrlState = 0;
    CPlugInBoardBlk m_PlugInBoardBlk;
    int32_t m_PlugInBoardState = 0;

    // ==== Part status, trigger copies and the changed-address queue (CPrmCtrlPartStatus.cpp) ====
    // Key (type << 20) | (parameter << 8) | (part & 0xFF); 1 pending, 0 taken. Entries stay once
    // made, so the drain position survives every queueing.
    std::map<uint32_t, int32_t> m_EditorAddressQueue;
    int32_t m_EditorAddressPending = 0;
    std::map<uint32_t, int32_t>::iterator m_EditorAddressPos = m_EditorAddressQueue.begin();
    QRecursiveMutex m_EditorAddressMutex;
    // Given at construction; it hands out the worker task to wake. Not owned.
    IMemAPI* m_pMemAPI = nullptr;
    int32_t m_TriggerResendRequest = 0;
};
