// The motor faders both ways, their value page, what the surface accumulated during one message,
// and the changes made elsewhere that the surface follows.

#include "CRemoteCtrlMng.h"
#include "FaderScale.h"
#include "InstrumentFacts.h"
#include "SurfaceKeys.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>

using namespace FaderScale;
using namespace SurfaceKeys;

namespace {

// Addresses are compared on their first three bytes. A stored address shorter than that never
// matches.
constexpr int kAddressLength = 3;
// Pitch bend on channel 8 is the master fader. Channels 0..7 are the strips of the current bank.
constexpr int kMasterChannel = 8;
// One cell's text: 7 x 1 - 1 characters.
constexpr int kValueCellChars = 6;
// ChangeDocumentParam's kinds and GetParam's reads.
constexpr unsigned long kAbsolute = 1;

// A pitch bend's 14 bits as a 10-bit position.
int BendToPos(uint8_t lsb, uint8_t msb)
{
    // lsb / 16 keeps the top 3 bits of the 7-bit low byte, and msb * 8 places the 7 high bits
    // above them. For example, lsb 0x40 and msb 0x10 give 4 + 128 = 132. The result is clamped to
    // kFaderMax.
    return std::min(lsb / 16 + msb * 8, kFaderMax);
}

int PosToValue(int pos)
{
    // Scales a position onto 0..127 with +511 as a rounding offset. The & 0xFF keeps the result to
    // a byte.
    return ((pos * 127 + 511) / kFaderMax) & 0xFF;
}

// The caller's bytes must hold at least three bytes.
bool SameAddress(const QByteArray& address, const uint8_t* bytes)
{
    return address.size() >= kAddressLength && std::memcmp(address.constData(), bytes, kAddressLength) == 0;
}

} // namespace

// Only records the position and marks it moved. UpdateRemoteParam sends the parameter change
// later. A strip channel maps through the bank: channel 2 in bank 1 is part kStrips + 2. A part
// outside m_parts is dropped.
void CRemoteCtrlMng::FaderCmdCtrl(uint8_t channel, uint8_t lsb, uint8_t msb)
{
    const int pos = BendToPos(lsb, msb);
    if (channel == kMasterChannel) {
        m_masterFader = pos;
        m_masterMoved = 1;
        return;
    }
    const int part = channel + m_bank * kStrips;
    if (part >= 0 && part < int(m_parts.size())) {
        m_parts[size_t(part)].fader = pos;
        m_parts[size_t(part)].moved = 1;
    }
}

// Index kStrips * m_bankGroups is the master, with its own MIDI type. An index inside the address
// table uses that entry's first address. An index past it by kStrips uses the second address, so
// kStrips + 3 uses entry 3's second address. The first branch wins when both would fit. info
// borrows the address bytes only for the duration of the call.
void CRemoteCtrlMng::ChangeFaderParam(int index, int pos)
{
    const QByteArray* address = nullptr;
    int16_t midiType = m_faderMidiType;
    const int entries = int(m_faderAddresses.size());
    if (index == kStrips * m_bankGroups) {
        address = &m_masterFaderAddress;
        midiType = m_masterMidiType;
    } else if (index >= 0 && index < entries) {
        address = &m_faderAddresses[size_t(index)].first;
    } else if (index - kStrips >= 0 && index - kStrips < entries) {
        address = &m_faderAddresses[size_t(index - kStrips)].second;
    }
    if (!address || address->size() < kAddressLength)
        return;
    _RCPARAM_INFO info;
    info.midiType = midiType;
    info.address = reinterpret_cast<const uint8_t*>(address->constData());
    info.value = PosToValue(pos);
    QString text;
    ChangeDocumentParam(&info, text, 0, kAbsolute);
}

// Pitch bend status 0xE0 | channel, carrying the position split back into bend bytes.
void CRemoteCtrlMng::SendFaderPosition(int channel, int pos)
{
    SendChMessage(uint8_t(0xE0 | channel), BendLsb(pos), BendMsb(pos));
}

// Drives the current bank's motors to their stored positions, skipping parts whose surface move is
// still marked moved. The master motor is always sent.
void CRemoteCtrlMng::RenewalAllFader()
{
    for (int strip = 0; strip < kStrips; ++strip) {
        const int part = m_bank * kStrips + strip;
        if (part < int(m_parts.size()) && !m_parts[size_t(part)].moved)
            SendFaderPosition(strip, m_parts[size_t(part)].fader);
    }
    SendFaderPosition(kMasterChannel, m_masterFader);
}

// Moves a part's motor only when the part is in the current bank. The master index always moves
// the master motor.
void CRemoteCtrlMng::RenewalFader(int part)
{
    if (part == kStrips * m_bankGroups)
        SendFaderPosition(kMasterChannel, m_masterFader);
    else if (part >= 0 && part < int(m_parts.size()) && part / kStrips == m_bank)
        SendFaderPosition(part - m_bank * kStrips, m_parts[size_t(part)].fader);
}

// Draws the whole fader page: "FADER" on the upper row and each strip's 0..127 value at its cell
// on the lower row. It gives up if the current bank reaches past m_parts. Setting m_faderDisplay
// makes later moves update single cells through the other overload.
void CRemoteCtrlMng::DisplayFaderValue()
{
    if ((m_bank + 1) * kStrips > int(m_parts.size()))
        return;
    QByteArray upper(kLcdRowLength, ' ');
    QByteArray lower(kLcdRowLength, ' ');
    for (int strip = 0; strip < kStrips; ++strip) {
        const int offset = LcdCellOffset(strip, false);
        if (offset < 0)
            continue;
        const QByteArray value = QByteArray::number(PosToValue(m_parts[size_t(m_bank * kStrips + strip)].fader));
        // Cuts the text at the row's end so that replace never writes past it.
        const int count = std::min(int(value.size()), kLcdRowLength - offset);
        if (count > 0)
            lower.replace(offset, count, value.left(count));
    }
    upper.replace(0, 5, "FADER");
    SendLcdRow(true, upper);
    SendLcdRow(false, lower);
    StartRefreshTimer(1, -1);
    m_faderDisplay = 1;
}

// Rewrites one strip's cell, padded or truncated to six characters; value 64, for example, becomes
// "64    ". A part outside the bank only restarts the refresh timer.
void CRemoteCtrlMng::DisplayFaderValue(int part)
{
    if (part < 0 || part >= int(m_parts.size()))
        return;
    if (part / kStrips == m_bank) {
        const QByteArray text =
            QByteArray::number(PosToValue(m_parts[size_t(part)].fader)).leftJustified(kValueCellChars, ' ', true);
        uint8_t message[kLcdMessageMax];
        const int size = MakeLcdMsg(message, part - m_bank * kStrips, false,
                                    reinterpret_cast<const uint8_t*>(text.constData()), kValueCellChars);
        if (size > 0)
            SendLongMessage(reinterpret_cast<const char*>(message), size);
    }
    StartRefreshTimer(1, -1);
}

// Runs after every received message, in this order: accumulated encoder steps (then cleared),
// moved faders, master, the bank resend, and push counts. Returns 0 without touching anything when
// not working or when remote is off.
int CRemoteCtrlMng::UpdateRemoteParam()
{
    if (!Working() || !m_remoteOn)
        return 0;
    for (const ENCODER_INFO& encoder : m_encoders) {
        if (encoder.steps > 0)
            EncoderKnobCtrl(encoder.id, true, uint8_t(encoder.steps));
        else if (encoder.steps < 0)
            EncoderKnobCtrl(encoder.id, false, uint8_t(-encoder.steps));
    }
    ClearEncValue();

    for (int part = 0; part < int(m_parts.size()); ++part) {
        if (!m_parts[size_t(part)].moved)
            continue;
        ChangeFaderParam(part, m_parts[size_t(part)].fader);
        // If the fader page is shown, only the cell is updated. Otherwise the whole page is drawn,
        // which switches to it.
        if (part / kStrips == m_bank) {
            if (m_faderDisplay)
                DisplayFaderValue(part);
            else
                DisplayFaderValue();
        }
        m_parts[size_t(part)].moved = 0;
    }
    if (m_masterMoved) {
        ChangeFaderParam(kStrips * m_bankGroups, m_masterFader);
        m_masterMoved = 0;
    }

    if (m_fadersResend) {
        // The faders of a new bank go out with the bank key's message and once more after the next.
        RenewalAllFader();
        // For example, a switch from bank 0 to 1 with previous 0 sends and keeps the flag. The
        // next message sees previous 1 equal to bank 1, sends again and clears it.
        if (m_previousBank == m_bank)
            m_fadersResend = 0;
        m_previousBank = m_bank;
    }

    // A count is used only as a flag, so several presses within one message act as one press.
    for (int i = 0; i < kStrips; ++i) {
        if (m_pushCounters[size_t(i)]) {
            KnobKeyOnCtrl(kPushFirst + i);
            m_pushCounters[size_t(i)] = 0;
        }
    }
    return 1;
}

// Handles a change made elsewhere. Every report is counted, even one that is ignored. Fader
// addresses are tried first, then the current window's fields. If neither claims the change, the
// LCD is refreshed. Always returns 1.
int CRemoteCtrlMng::ChangeParam(_RCPARAM_INFO* info)
{
    QMutexLocker locker(&m_lock);
    ++m_reportedChanges;
    if (!Working() || !m_remoteOn || !info || !info->address)
        return 1;
    if (FaderRemoteCtrl(info) || EncoderRemoteCtrl(info))
        return 1;
    if (m_faderDisplay)
        RedrawLcdPage();
    else
        RefreshLcdValue();
    m_faderDisplay = 0;
    return 1;
}

// A first address gives its entry as the part, a second address gives entry + kStrips, and the
// loop stops at the first match. The stored position is set through ValueToPos. A master match
// moves only the master motor and skips the display, though a matching part's position is still
// stored.
bool CRemoteCtrlMng::FaderRemoteCtrl(const _RCPARAM_INFO* info)
{
    int part = -1;
    for (int entry = 0; entry < int(m_faderAddresses.size()) && part < 0; ++entry) {
        if (SameAddress(m_faderAddresses[size_t(entry)].first, info->address))
            part = entry;
        else if (SameAddress(m_faderAddresses[size_t(entry)].second, info->address))
            part = entry + kStrips;
    }
    // With one bank the second addresses name parts the surface does not have.
    if (part >= int(m_parts.size()))
        part = -1;
    if (part >= 0)
        m_parts[size_t(part)].fader = ValueToPos(info->value);
    const bool master = SameAddress(m_masterFaderAddress, info->address);
    if (master)
        m_masterFader = ValueToPos(info->value);
    if (part < 0 && !master)
        return false;
    if (master) {
        RenewalFader(kStrips * m_bankGroups);
        return true;
    }
    RenewalFader(part);
    if (m_faderDisplay)
        DisplayFaderValue(part);
    else
        DisplayFaderValue();
    return true;
}

// Returning true claims the change. For a part mixer, an address whose second byte divided by
// kStrips is not the current bank is claimed without display. Fields match on the first two
// address bytes. For a multi edit, a matching bit-mask field refreshes the whole LCD and ends the
// loop. Returns false for a window without a form, and then ChangeParam refreshes the LCD. The
// page is redrawn from the fader page in every case.
bool CRemoteCtrlMng::EncoderRemoteCtrl(const _RCPARAM_INFO* info)
{
    const int window = GetWindowNumber(m_cCurrentTreeRoute);
    if (window < 0 || window >= int(m_windows.size()))
        return false;
    if (m_faderDisplay)
        RedrawLcdPage();
    const WINDOW_INFO& shown = m_windows[size_t(window)];
    const uint8_t* changed = info->address;
    if (shown.formType == 0 && shown.partMixer) {
        if (changed[1] / kStrips != m_bank)
            return true;
        const FORM_PART_MIXER& form = *shown.partMixer;
        for (const VARIA_STR_INFO& field : m_displayMode != 0 ? form.nameVariables : form.valueVariables) {
            if ((field.bank == -1 || field.bank == m_bank) && field.address.size() >= kAddressLength &&
                std::memcmp(field.address.constData(), changed, 2) == 0)
                SendValueMsg(field);
        }
        return true;
    }
    if (shown.formType == 1 && shown.multiEdit) {
        for (const PARAM_STR_INFO& field : shown.multiEdit->params) {
            if (field.address.size() < kAddressLength)
                continue;
            const bool voiceField = std::memcmp(field.address.constData(), changed, 2) == 0
                                    && changed[0] == InstrumentFacts::kPartBlock
                                    && changed[2] <= InstrumentFacts::kPartPrgNo && field.address[2] == 0;
            if (!SameAddress(field.address, changed) && !voiceField)
                continue;
            if (field.bitMask >= 0 && field.bitMask < int(m_bitMasks.size())) {
                RefreshLcdValue();
                break;
            }
            SendValueMsg(field);
        }
        return true;
    }
    return false;
}
