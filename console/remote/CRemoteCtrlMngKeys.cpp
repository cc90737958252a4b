// What the surface sends: the mode keys, the key presses and releases, and the part status the
// map reports back.

#include "CRemoteCtrlMng.h"
#include "SurfaceKeys.h"

#include <CPrmCtrl.h>

#include <QMutexLocker>

#include <vector>

using namespace SurfaceKeys;

namespace {

// The last value received from a key; 0 for a key the definition does not have.
uint8_t KeyValue(const std::vector<KEY_INFO>& keys, int key)
{
    // A key out of range reads as 0, meaning not held.
    return key >= 0 && key < int(keys.size()) ? keys[size_t(key)].keyValue : 0;
}

} // namespace

// Entry point for each received MIDI message, run under the lock. Mode keys are checked first.
// Note-on and control change are matched only on status 0x90 and 0xB0, while pitch bend is
// accepted on any channel. UpdateRemoteParam then applies what was accumulated, and its result is
// returned. *changed gets whatever handling stored in m_lastChanged; it is cleared first, so an
// earlier value is never handed back.
int CRemoteCtrlMng::SetReceiveMsg(unsigned char status, unsigned char data1, unsigned char data2, bool,
                                  unsigned char** changed)
{
    QMutexLocker locker(&m_lock);
    if (changed)
        *changed = nullptr;
    if (!Working())
        return 0;

    m_lastChanged = nullptr;
    GMEModeManagement(status, data1, data2);
    if (m_remoteOn) {
        if (status == 0x90)
            KeyCmdCtrl(data1, data2);
        else if ((status & 0xF0) == 0xE0)
            FaderCmdCtrl(uint8_t(status & 0x0F), data1, data2);
        else if (status == 0xB0)
            EncoderCmdCtrl(data1, data2);
    }
    const int result = UpdateRemoteParam();
    if (changed)
        *changed = const_cast<unsigned char*>(m_lastChanged);
    return result;
}

// Only a note-on with value kOn counts, and only when the key table reaches the mode keys. The
// remote-on key resets all status only on the off-to-on transition, but lights its LED every time.
// Any other mode key turns remote off only while the host notify flag is set.
void CRemoteCtrlMng::GMEModeManagement(uint8_t status, uint8_t data1, uint8_t data2)
{
    if (status != 0x90 || data2 != kOn || int(m_keys.size()) <= kModeLast)
        return;
    if (data1 == m_keys[kRemoteOn].note) {
        if (!m_remoteOn) {
            m_remoteOn = 1;
            ResetAllStatus();
        }
        SendLedMsg(kRemoteOn, kOn);
        return;
    }
    // In a host the surface hands the instrument back to the host's own controls; standalone
    // there is nobody to hand it to.
    bool modeKey = false;
    for (int key = kModeFirst; key <= kModeLast; ++key)
        modeKey = modeKey || (key != kRemoteOn && m_keys[size_t(key)].note == data1);
    if (modeKey && m_pPrmCtrl && m_pPrmCtrl->GetHostNotifyFlag() && m_remoteOn) {
        SendLedMsg(kRemoteOn, 0);
        m_remoteOn = 0;
    }
}

// SetKeyStatus maps the note to a key index and records the value; a negative index means an
// unknown note. Releasing the modifier disarms the copy-to-all, so the next modifier press only
// arms again.
void CRemoteCtrlMng::KeyCmdCtrl(uint8_t note, uint8_t value)
{
    const int key = SetKeyStatus(note, value);
    if (key < 0)
        return;
    if (value == kOn)
        KeyOnCtrl(key);
    else if (key == kModifier)
        m_modifierAllArmed = 0;
}

// After any handler, KeyOnAndDisplay checks the key's jumps. The bank keys keep the bank within
// 0..m_bankGroups-1.
void CRemoteCtrlMng::KeyOnCtrl(int key)
{
    if (key >= kStripSelectFirst && key <= kMasterSelect) {
        SelectKeyOnCtrl(key);
    } else if (key >= kStripStatusFirst && key < kStripStatusFirst + kStrips) {
        StatusKeyOnCtrl(key - kStripStatusFirst);
    } else if (key == kMasterStatus) {
        StatusMasterKeyOnCtrl();
    } else if (key >= kPushFirst && key < kPushFirst + kStrips) {
        // The count saturates at 255 and is consumed by UpdateRemoteParam.
        uint8_t& count = m_pushCounters[size_t(key - kPushFirst)];
        if (count < 255)
            ++count;
    } else if (key == kSelectedChannelMode) {
        SelectedChKeyOnCtrl();
    } else if (key == kDisplayMode) {
        DispModeKeyOnCtrl();
    } else if (key == kSoloMode) {
        SoloKeyOnCtrl();
    } else if (key == kBankDown) {
        if (m_bank > 0)
            ChangeBank(m_bank - 1);
    } else if (key == kBankUp) {
        if (m_bank < m_bankGroups - 1)
            ChangeBank(m_bank + 1);
    } else if (key == kPageLeft) {
        ChangeLcdPage(-1);
    } else if (key == kPageRight) {
        ChangeLcdPage(+1);
    }
    KeyOnAndDisplay(key);
}

void CRemoteCtrlMng::SelectKeyOnCtrl(int key)
{
    SelLedOff();
    SendLedMsg(key, kOn);
    // The master gets kStrips * m_bankGroups, the same index the master fader uses. Otherwise the
    // bank offset is added; in bank 1, for example, key 3 gives kStrips + 3.
    m_selectedChannel = key == kMasterSelect ? kStrips * m_bankGroups : m_bank * kStrips + key;
    ChangeLcdPage();
}

uint8_t& CRemoteCtrlMng::PartStatus(PART_INFO& part) const
{
    return m_soloMode ? part.solo : part.mute;
}

// Mute is stored inverted: kOn means the part plays, matching a lit LED. That is why the mute
// report passes value != kOn.
void CRemoteCtrlMng::StatusKeyOnCtrl(int strip)
{
    const int part = m_bank * kStrips + strip;
    if (strip < 0 || strip >= kStrips || part < 0 || part >= int(m_parts.size()))
        return;
    const auto toggle = [this, part]() {
        uint8_t& value = PartStatus(m_parts[size_t(part)]);
        value = value == kOn ? 0 : kOn;
        return value;
    };
    // The map reports every change back through SetSoloStatus/SetMuteStatus.
    const auto report = [this](int i, uint8_t value) {
        if (!m_pPrmCtrl)
            return;
        if (m_soloMode)
            m_pPrmCtrl->SetSoloStatus(i, value == kOn, true);
        else
            m_pPrmCtrl->SetMuteStatus(i, value != kOn, true);
    };

    if (KeyValue(m_keys, kModifier) == 0) {
        const uint8_t value = toggle();
        SendLedMsg(kStripStatusFirst + strip, value);
        report(part, value);
        return;
    }

    // Modifier held: the pressed part's status goes to every part. The first press only arms,
    // so that a part can be copied as it is.
    if (m_modifierAllArmed)
        toggle();
    else
        m_modifierAllArmed = 1;
    // For example, a part at kOn with the first modifier press spreads kOn to every part. A second
    // press flips it to 0 and spreads 0.
    const uint8_t value = PartStatus(m_parts[size_t(part)]);
    for (PART_INFO& each : m_parts)
        PartStatus(each) = value;
    for (int i = 0; i < int(m_parts.size()); ++i)
        report(i, value);
    // Only the current bank's LEDs are set. The master status LED is lit.
    for (int i = 0; i < kStrips; ++i)
        SendLedMsg(kStripStatusFirst + i, value);
    (m_soloMode ? m_masterSoloLed : m_masterMuteLed) = kOn;
    SendLedMsg(kMasterStatus, kOn);
}

void CRemoteCtrlMng::StatusMasterKeyOnCtrl()
{
    // Ignored while the modifier is held.
    if (KeyValue(m_keys, kModifier) != 0)
        return;
    (m_soloMode ? m_masterSoloLed : m_masterMuteLed) = kOn;
    SendLedMsg(kMasterStatus, kOn);
}

void CRemoteCtrlMng::SelectedChKeyOnCtrl()
{
    // The new state comes from the LED, not the key, so each press flips it.
    const bool lit = kSelectedChannelMode < int(m_keys.size()) && m_keys[kSelectedChannelMode].ledValue != 0;
    SendLedMsg(kSelectedChannelMode, lit ? 0 : kOn);
    ChangeLcdPage();
}

void CRemoteCtrlMng::DispModeKeyOnCtrl()
{
    m_displayMode = m_displayMode == 0 ? 1 : 0;
    RedrawLcdPage();
}

void CRemoteCtrlMng::SoloKeyOnCtrl()
{
    m_soloMode = m_soloMode == 0 ? 1 : 0;
    SendLedMsg(kSoloMode, m_soloMode ? kOn : 0);
    RenewalStatusLed();
}

void CRemoteCtrlMng::ChangeBank(int bank)
{
    m_bank = bank;
    RenewalStatusLed();
    RenewalSelLed();
    RedrawLcdPage();
    // The faders themselves are sent by UpdateRemoteParam, which sees this flag.
    m_fadersResend = 1;
}

// ---- Reports of the map --------------------------------------------------------------------------

void CRemoteCtrlMng::SetSoloStatus(int part, bool solo)
{
    QMutexLocker locker(&m_lock);
    if (!Working() || part < 0 || part >= int(m_parts.size()))
        return;
    // The status is always stored. The LED follows only in solo mode and for a part in the current
    // bank, at its strip position.
    const uint8_t value = solo ? kOn : 0;
    m_parts[size_t(part)].solo = value;
    if (m_soloMode && part / kStrips == m_bank)
        SendLedMsg(kStripStatusFirst + part - m_bank * kStrips, value);
}

void CRemoteCtrlMng::SetMuteStatus(int part, bool mute)
{
    QMutexLocker locker(&m_lock);
    if (!Working() || part < 0 || part >= int(m_parts.size()))
        return;
    // Muted is stored as 0, so the LED goes dark.
    const uint8_t value = mute ? 0 : kOn;
    m_parts[size_t(part)].mute = value;
    if (!m_soloMode && part / kStrips == m_bank)
        SendLedMsg(kStripStatusFirst + part - m_bank * kStrips, value);
}
