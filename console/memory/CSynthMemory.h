#pragma once

#include "CVoiceBanks.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class CLibraryFile;
class CPrmCtrl;
class IMemAPI;
class IStream;
class QDataStream;
class QObject;

// The instrument's memory image behind the memory-API object: the multi map (common settings,
// effects, the parts) and the voice map (voice edit buffer and voice memory) side by side, and
// the voice-bank table of the parts. Parameters are named by (element, channel, parameter), the
// three address bytes of the multi map; elements 1 and 2 are the virtual part-status and
// part-switch addresses that exist in no image. Values cross this class as integers in the data
// form and are stored by the maps as big-endian bytes in the stored (MIDI) form.
//
// The class has no lock: the memory-API object calls it under its object mutex.
class CSynthMemory {
public:
    // Builds both maps at once; a map that cannot be built is reported to the user.
    explicit CSynthMemory(IMemAPI* api);
    virtual ~CSynthMemory();

    CSynthMemory(const CSynthMemory&) = delete;
    CSynthMemory& operator=(const CSynthMemory&) = delete;

    // Builds the maps, or on a reset rebuilds the multi map alone; then the links, the bank
    // table and the initial voices of the categories of template 2.
    int InitDefaultSettings();

    CPrmCtrl* GetMultiPrmCtrl() const { return m_pMultiPrmCtrl; }
    CPrmCtrl* GetVoicePrmCtrl() const { return m_pVoicePrmCtrl; }
    CVoiceBanks* GetVoiceBanks() { return &m_VoiceBanks; }

    // ---- Parameters ----
    int SetIndParamAndDirty(int element, unsigned channel, unsigned parameter, int32_t value, unsigned flags);
    int SetIndParamDirty(int element, unsigned channel, unsigned parameter, unsigned flags);
    int GetIndParam(unsigned element, unsigned channel, int parameter);
    // The read without the virtual elements.
    int GetIndParamInternal(unsigned element, unsigned channel, int parameter);
    int GetIndParamMin(unsigned element, unsigned channel, int parameter);
    int GetIndParamMax(unsigned element, unsigned channel, int parameter);
    int GetNumElements();
    int GetNumParams(unsigned element);
    int GetParamAddress(unsigned element, int32_t index, uint8_t* address);
    int GetParamDirtyFlag(unsigned element, int position);
    // Byte `index` of `flags`.
    int GetParamDirtyFlag(int index, const uint8_t* flags);
    int GetBlkAndParamDirtyFlag(unsigned element, unsigned& blockFlag, uint8_t*& paramFlags);
    int GetDisplayString(int element, int channel, int parameter, QString& text, int value);
    int GetParameterNameString(int element, int channel, int parameter, QString& text);
    int GetWidgetWindowState(int element, int channel, int parameter, bool& shown, bool& locked);

    // ---- Names and banks ----
    int GetVoiceNameString(int channel, int program, QString& text);
    int GetVoiceNameString(int unused, int program, int msb, int lsb, QString& text);
    int GetVoiceShortNameString(int channel, int program, QString& text);
    int GetBankNameString(int channel, QString& text);
    int GetShortBankName(int msb, int lsb, QString& text);
    int GetBankTableID(int channel, int& id);
    int GetDisplayBankInfo(int index, QString& name, int& kind, int& msb, int& lsb, int& table);
    int GetVoiceNameInBank(int category, int voice, QString& text);
    int GetVoiceNameInBank(int category, int voice, QString& name, QString& second);
    int SetVoiceName(int category, int voice, const QString& name);
    int GetBankName(int category, QString& text);
    int IsBankEditable(int category);
    int GetBankType(int category);
    int GetVoiceBulkSendName(int n, QString& text);
    int GetVoiceBulkReceiveName(int n, QString& text);

    // ---- Voices of the voice memory ----
    int CopyVoiceToEditBuffer(int16_t category, int16_t voice);
    int CopyEditBufferToVoice(int16_t category, int16_t voice);
    int MoveVoicesInBank(int16_t category, int16_t first, int16_t last, int16_t target);
    // Clipboard voices: 'u', category, first and last voice (one byte each), then the voices.
    int GetDataForClipboard(int16_t category, int16_t first, int16_t last, QByteArray& data);
    int SetDataFromClipboard(int16_t category, int16_t position, const QByteArray& data);
    int InitVoice(int16_t category, int16_t voice);
    // The category's initial voice image (null when it has none) and its voice size.
    const uint8_t* GetInitVoiceData(int16_t category, uint32_t& size);
    // An open voice library on the voice map that the caller owns, or null.
    CLibraryFile* GetVoiceImportLibrary(const QString& name);

    // ---- Bulk transfer ----
    // Every operation that starts a transfer first connects the engine's progress signals to the
    // receiver's slots, directly and at most once per receiver.
    void requestMultiBulk(QObject* receiver);
    void requestEditBuffBulk(QObject* receiver);
    void requestUserVoiceBulk(int row, QObject* receiver);
    void requestPresetVoiceBulk(QObject* receiver);
    void stopBulkRequest();
    void sendMultiBulk(QObject* receiver);
    void sendUserVoiceBulk(int category, QObject* receiver);
    void sendEditBufferBulk(QObject* receiver);
    int BulkDumpEditBuffer(QObject* receiver, int16_t category);
    int BulkDumpVoice(int16_t category, int16_t voice, QObject* receiver);
    int BulkDumpImportLibraryVoice(CLibraryFile* file, int16_t category, int16_t voice, QObject* receiver);
    void sendMultipleBulkHeader(QObject* receiver);
    void sendMultipleBulkFooter(QObject* receiver);
    // One step of each map's send queue; true while either has more to do (a message went out, or
    // one waits for the port to have room).
    bool continueBulkSend();
    // How long the last continueBulkSend left a dump waiting for the port, in milliseconds; 0 when
    // a message went out or nothing waits. A pacing timer waits that long instead of its interval.
    int bulkSendHoldMs() const;
    // An incoming system-exclusive message for both maps' engines; `statusMissing`: the leading
    // F0 was stripped by the caller.
    void parseBulkResponse(const void* data, int length, bool statusMissing);

    // ---- Files and streams ----
    bool loadFile(const QString& path);
    bool saveFile(const QString& path);
    bool saveViaStream(QDataStream& stream);
    // Both images as saveViaStream writes them. Either both are taken, or (false) neither map,
    // the edit buffer nor the parts' mute and solo changes.
    bool loadViaStream(QDataStream& stream);
    // The older project layout: both raw images, voice map first; all or nothing as above.
    bool loadIStream(IStream* stream);

    // ---- Voice parameters of the parts ----
    void getVoiceParameterData();
    void resetVoiceParameterData();
    void deleteVoiceParameterData();

    // ---- Compare mode and the edit buffer's voice type ----
    bool IsCompareMode() const { return m_CompareMode; }
    void SetCompareMode(bool on) { m_CompareMode = on; }
    // The edit buffer's voice type when the editors were last matched to it; -1 before that.
    int GetLastVoiceType() const { return m_LastVoiceType; }
    void SetLastVoiceType(int type) { m_LastVoiceType = type; }

    // ---- Control surface ----
    void connectRemoteNotifier(QObject* receiver, const char* slot);
    int parseRemoteControl(const void* data, int length, bool unused, uint8_t** touched);

    // ---- Operations nothing in the system calls ----
    void SetMidiCh(int channel);
    bool GetElementDirty(unsigned element, unsigned mask);
    int GetBlkNumber(unsigned element, unsigned channel, unsigned parameter);
    int GetPrmChngSize(unsigned element, unsigned channel, unsigned parameter);
    int FormPrmChngBuffer(unsigned element, unsigned channel, unsigned parameter, uint8_t* buffer);

private:
    // The map that serves an address: the multi map, or the voice map for an address only it
    // holds. Needs the multi map.
    CPrmCtrl* mapHolding(const uint8_t* address) const;
    // The data form of a parameter's minimum or maximum (0 or 1 for the virtual switches).
    int limitOf(unsigned element, unsigned channel, int parameter, bool maximum);
    // Caption and texts of the build failures.
    static const char* const kBuildCaption;
    static const char* const kMultiBuildFailed;
    static const char* const kVoiceBuildFailed;

    // The voice-map category `category` exists.
    bool validVoiceCategory(int category) const;
    int voiceCount(int category) const;
    // MSB and LSB of the part's bank.
    void partBank(int channel, int& msb, int& lsb);
    // The fixed-layout library file loaded into the maps: edit buffer, links and the surface.
    void afterImageLoad(bool resetSoloMute);
    static bool connectReceive(QObject* engine, QObject* receiver);
    static bool connectSend(QObject* engine, QObject* receiver);

    CPrmCtrl* m_pMultiPrmCtrl = nullptr;
    CPrmCtrl* m_pVoicePrmCtrl = nullptr;
    CVoiceBanks m_VoiceBanks;
    // Nothing sets it; reported as the second widget-state flag.
    int32_t m_EditLock = 0;
    IMemAPI* m_pMemAPI = nullptr;
    // The parts' voice parameters while a voice is auditioned elsewhere.
    QByteArray m_VoiceParamBuffer;
    bool m_CompareMode = false;
    int m_LastVoiceType = -1;
};
