#pragma once

#include "CMidiFormat.h"

#include <cstdint>
#include <memory>

class CPrmCtrl;

// Builds the tone generator's messages (parameter changes, requests, bulk requests and dumps, the
// identity request) from a memory map's templates and writes them to one of the map's MIDI ports,
// or, in capture mode, keeps the next message for the caller. One builder serves one operation:
// it is created on the stack, bound to a map and a port index, and copies the map's device number,
// channel and insertion values when it is made.
class CMidiCtrl {
public:
    CMidiCtrl(CPrmCtrl* map, int port);
    virtual ~CMidiCtrl();

    CMidiCtrl(const CMidiCtrl&) = delete;
    CMidiCtrl& operator=(const CMidiCtrl&) = delete;

    // The parameter change of MIDI type `type`, by the kind of its template: system exclusive
    // (with the assign rule `rule` for kind 4), control change or program change.
    void ParamChange(int16_t type, const uint8_t* address, const uint8_t* value, int size, int rule);
    void PrmChng(int16_t type, const uint8_t* address, const uint8_t* value, int size);
    // rule < 0: no assign rule.
    void PrmChng(int16_t type, const uint8_t* address, const uint8_t* value, int size, int rule);
    void CtrlChng(const MIDI_FRMT& format, const uint8_t* address, const uint8_t* value, int size);
    void ProgChng(const MIDI_FRMT& format, const uint8_t* address, const uint8_t* value);

    void ParamRequest(int16_t type, const uint8_t* address, const uint8_t* data, int size);
    void BulkRequest(int16_t type, const uint8_t* address, const uint8_t* data, int size);
    void BulkOut(int16_t type, const uint8_t* address, const uint8_t* data, int size);
    // The bulk-request (bulk-dump) message of the type, built but not sent; null when the type
    // or its template builds nothing.
    std::unique_ptr<uint8_t[]> PreProcessBulkRequest(int16_t type, const uint8_t* address, const uint8_t* data,
                                                     int size, int& length);
    std::unique_ptr<uint8_t[]> PreProcessBulkOut(int16_t type, const uint8_t* address, const uint8_t* data, int size,
                                                 int& length);
    // F0 7E dd 06 01 F7.
    void IdentityRequest(uint8_t device);

    // Length of the message the template builds for `size` data bytes; 0 when the template's
    // positions do not fit that message, so that it builds nothing.
    static int GetMidiBuffSize(const MIDI_FRMT& format, int size);
    int GetPrmChngSize(int16_t type, int size) const;
    // Builds the type's parameter change into `out` (GetPrmChngSize bytes) without sending it;
    // the message length, 0 when nothing was built.
    int FormPrmChngBuffer(int16_t type, const uint8_t* address, const uint8_t* value, uint8_t* out, int size);
    // The builder itself: `out` must hold GetMidiBuffSize bytes. The message length, or 0.
    int MidiForm(uint8_t* out, const MIDI_FRMT& format, const uint8_t* address, const uint8_t* data, int size);
    // (-(sum of the bytes)) & 0x7F.
    static uint8_t GetCheckSum(const uint8_t* bytes, int count);
    // Writes the bytes of assign rule `rule` at base + position for every pair that falls inside
    // the first `length` bytes of the message.
    void ChangeDataAssignRule(uint8_t* message, int length, int base, int rule);

    void SendExclMsg(const uint8_t* bytes, int length);
    // Channel messages on the map's current channel.
    void SendChMsg(uint8_t status, uint8_t data1, uint8_t data2);
    void SendChMsg(uint8_t status, uint8_t data1);

    // The next message built is kept instead of written.
    void PreProcessNextMessage();
    // Hands the kept message over to the caller; null when none was kept.
    std::unique_ptr<uint8_t[]> GetPreProcessedMessage(int& length);

    // Insertion value 0: the bulk engine sets it to the voice number before it builds a voice's
    // block messages.
    int16_t m_InsertValue0 = 0;

private:
    // Template `which` (MIDI_TYPE::ParamChange ...) of the type; false when either does not exist.
    bool formatOf(int16_t type, int which, MIDI_FRMT& format) const;
    // MidiForm with an assign rule written before the checksum (rule < 0: none).
    int form(uint8_t* out, const MIDI_FRMT& format, const uint8_t* address, const uint8_t* data, int size,
             int rule);
    std::unique_ptr<uint8_t[]> build(int16_t type, int which, const uint8_t* address, const uint8_t* data, int size,
                                     int rule, int& length);
    void buildAndSend(int16_t type, int which, const uint8_t* address, const uint8_t* data, int size, int rule);
    void send(const uint8_t* bytes, int length);

    CPrmCtrl* m_pPrmCtrl = nullptr;
    CMidiFormat* m_pMidiFormat = nullptr;
    uint8_t m_DeviceNo = 0;
    uint8_t m_MidiCh = 0; // for the assign rules; channel messages read the map's channel anew
    int16_t m_InsertValue1 = 0;
    int16_t m_InsertValue2 = 0;
    // The kept message belongs to the builder until GetPreProcessedMessage hands it over.
    std::unique_ptr<uint8_t[]> m_pMessage;
    int m_MessageLength = 0;
    bool m_Capture = false;
    int m_Port = 0;
};
