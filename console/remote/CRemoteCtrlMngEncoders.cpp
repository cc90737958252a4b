// The rotary encoders and their push keys: the fields of the current window they step, set to
// their initial value or toggle, and the value cells that show the result.

#include "CRemoteCtrlMng.h"
#include "SurfaceKeys.h"

using namespace SurfaceKeys;

namespace {

// The direction sits in the high nibble of the controller value (value >> 4), so only 0x0 and 0x4
// in that nibble are accepted as turns.
constexpr uint8_t kClockwise = 0x0;
constexpr uint8_t kCounterClockwise = 0x4;
// When the modifier key is held, a turn is multiplied by this factor. For example, a step of 4
// becomes 40.
constexpr int kHeldFactor = 10;
// ChangeDocumentParam's kinds and GetParam's reads.
constexpr unsigned long kRelative = 0;
constexpr unsigned long kAbsolute = 1;
constexpr unsigned long kDefault = 2;
constexpr unsigned long kCurrentValue = 0;

// Only these five step sizes pass. Any other low nibble, such as 0 or 2, drops the whole message.
bool AcceptedStep(int step)
{
    return step == 1 || step == 4 || step == 8 || step == 12 || step == 15;
}

} // namespace

// The controller's high nibble must be 1 and its low nibble 0..7 names the encoder. The value
// splits into direction (high nibble) and step (low nibble). For example, controller 0x13 with
// value 0x48 gives AddEncValue(3, false, 8). Steps are only accumulated here; UpdateRemoteParam
// applies them once per message.
void CRemoteCtrlMng::EncoderCmdCtrl(uint8_t controller, uint8_t value)
{
    if ((controller & 0xF0) != 0x10 || (controller & 0x0F) > 7)
        return;
    const uint8_t direction = value >> 4;
    const int step = value & 0x0F;
    if ((direction != kClockwise && direction != kCounterClockwise) || !AcceptedStep(step))
        return;
    AddEncValue(controller & 0x0F, direction == kClockwise, step);
}

// Adds the signed step to the first encoder entry with this id. An unknown id is ignored. Opposite
// turns cancel: +4 and then -4 leave 0, which UpdateRemoteParam skips.
void CRemoteCtrlMng::AddEncValue(int encoder, bool clockwise, int step)
{
    for (ENCODER_INFO& info : m_encoders) {
        if (info.id == encoder) {
            info.steps += clockwise ? step : -step;
            return;
        }
    }
}

// Called after UpdateRemoteParam has applied the accumulated steps, so that they are not applied
// twice.
void CRemoteCtrlMng::ClearEncValue()
{
    for (ENCODER_INFO& info : m_encoders)
        info.steps = 0;
}

// Returns the index of the first combination whose push key (when pushKey is set) or encoder id
// equals id, or -1 if none matches. Fields name their knob by this index.
int CRemoteCtrlMng::SearchKnobCombNumber(int id, bool pushKey) const
{
    for (size_t knob = 0; knob < m_knobCombinations.size(); ++knob) {
        const KNOB_COMB_INFO& comb = m_knobCombinations[knob];
        if ((pushKey ? comb.pushKey : comb.encoderId) == id)
            return int(knob);
    }
    return -1;
}

// Returns the first field of the window's form bound to the knob. For a part mixer, display mode
// selects the name or value list, and only fields for every bank (-1) or the current bank count.
// For a multi edit the bank is ignored. toggleOnly keeps only fields with the toggle flag. Returns
// null for a window out of range or one without a form. The pointer points into the window's form,
// which a form reread replaces.
const PARAM_STR_INFO* CRemoteCtrlMng::KnobField(int window, int knob, bool toggleOnly) const
{
    if (window < 0 || window >= int(m_windows.size()))
        return nullptr;
    const WINDOW_INFO& shown = m_windows[size_t(window)];
    if (shown.formType == 0 && shown.partMixer) {
        const FORM_PART_MIXER& form = *shown.partMixer;
        for (const VARIA_STR_INFO& field : m_displayMode != 0 ? form.nameVariables : form.valueVariables) {
            if ((field.bank == -1 || field.bank == m_bank) && field.knob == knob && (!toggleOnly || field.toggle))
                return &field;
        }
    } else if (shown.formType == 1 && shown.multiEdit) {
        for (const PARAM_STR_INFO& field : shown.multiEdit->params) {
            if (field.knob == knob && (!toggleOnly || field.toggle))
                return &field;
        }
    }
    return nullptr;
}

void CRemoteCtrlMng::EncoderKnobCtrl(uint8_t id, bool clockwise, uint8_t amount)
{
    // A negative number means the current route has no window, so the turn is dropped.
    const int window = GetWindowNumber(m_cCurrentTreeRoute);
    if (window < 0)
        return;
    // If the fader page is on the LCD, the normal page is redrawn before a value cell is written
    // over it.
    if (m_faderDisplay)
        RedrawLcdPage();
    int step = amount;
    // The size check keeps a definition without the modifier key from being indexed.
    if (int(m_keys.size()) > kModifier && m_keys[kModifier].keyValue == kOn)
        step *= kHeldFactor;
    // The sign is applied after scaling. For example, a counterclockwise 8 with the modifier held
    // becomes -80.
    if (!clockwise)
        step = -step;
    const int knob = SearchKnobCombNumber(id, false);
    if (knob < 0)
        return;
    if (const PARAM_STR_INFO* field = KnobField(window, knob, false))
        ChangeValueAndSendMsg(*field, step);
}

void CRemoteCtrlMng::KnobKeyOnCtrl(int key)
{
    const int knob = SearchKnobCombNumber(key, true);
    if (knob < 0)
        return;
    const int window = GetWindowNumber(m_cCurrentTreeRoute);
    if (window < 0)
        return;
    if (m_faderDisplay)
        RedrawLcdPage();
    // With the modifier held, a push resets the knob's field to its initial value. Otherwise the
    // push flips the field, but only a field flagged as toggle.
    if (int(m_keys.size()) > kModifier && m_keys[kModifier].keyValue == kOn) {
        if (const PARAM_STR_INFO* field = KnobField(window, knob, false))
            GetInitValueAndSendMsg(*field);
    } else if (const PARAM_STR_INFO* field = KnobField(window, knob, true)) {
        ReverseValueAndSendMsg(*field);
    }
}

// Without a valid bit-mask index, the step is sent as a relative change. With one, the field
// covers only the mask bits of a larger value: the current value is read, any negative step clears
// those bits, any other step sets them, and the result is sent as absolute. For example, value
// 0x05, mask 0x04 and step -3 give 0x01. The display is updated only when the change reports 1.
void CRemoteCtrlMng::ChangeValueAndSendMsg(const PARAM_STR_INFO& field, int step)
{
    _RCPARAM_INFO info;
    // FieldParam fills info from the field. If it fails there is nothing to address.
    if (!FieldParam(field, info))
        return;
    QString text;
    int changed = 0;
    if (field.bitMask < 0 || field.bitMask >= int(m_bitMasks.size())) {
        info.value = step;
        changed = ChangeDocumentParam(&info, text, 1, kRelative);
    } else {
        if (GetParam(&info, text, 1, kCurrentValue) != 1)
            return;
        const int mask = FieldMask(field);
        int value = info.value;
        if (step < 0 && (value & mask) != 0)
            value &= ~mask;
        else if (step >= 0 && (value & mask) == 0)
            value |= mask;
        info.value = value;
        changed = ChangeDocumentParam(&info, text, 1, kAbsolute);
    }
    if (changed == 1)
        DispEncoderValue(field, info, text);
}

// A plain field is reset through the default kind. A bit-mask field reads its default, then its
// current value, and copies only the default's mask bits into the current value. For example,
// default 0x04, current 0x03 and mask 0x04 give 0x07. The display is updated whatever the change
// returns.
void CRemoteCtrlMng::GetInitValueAndSendMsg(const PARAM_STR_INFO& field)
{
    _RCPARAM_INFO info;
    if (!FieldParam(field, info))
        return;
    QString text;
    if (field.bitMask < 0 || field.bitMask >= int(m_bitMasks.size())) {
        ChangeDocumentParam(&info, text, 1, kDefault);
    } else {
        if (GetParam(&info, text, 1, kDefault) != 1)
            return;
        const int initial = info.value;
        // This read overwrites info.value, which is why the default was saved in initial first.
        if (GetParam(&info, text, 1, kCurrentValue) != 1)
            return;
        const int mask = FieldMask(field);
        info.value = (initial & mask) != 0 ? info.value | mask : info.value & ~mask;
        ChangeDocumentParam(&info, text, 1, kAbsolute);
    }
    DispEncoderValue(field, info, text);
}

// A plain field flips between 0 and 1, so any nonzero value, 3 for example, becomes 0. A bit-mask
// field clears all mask bits if any is set, and otherwise sets them all.
void CRemoteCtrlMng::ReverseValueAndSendMsg(const PARAM_STR_INFO& field)
{
    _RCPARAM_INFO info;
    QString text;
    if (!FieldParam(field, info) || GetParam(&info, text, 1, kCurrentValue) != 1)
        return;
    if (field.bitMask < 0 || field.bitMask >= int(m_bitMasks.size())) {
        info.value = info.value == 0 ? 1 : 0;
    } else {
        const int mask = FieldMask(field);
        info.value = (info.value & mask) != 0 ? info.value & ~mask : info.value | mask;
    }
    if (ChangeDocumentParam(&info, text, 0, kAbsolute) != 0)
        DispEncoderValue(field, info, text);
}

// Redisplays a field's current value without changing it.
void CRemoteCtrlMng::SendValueMsg(const PARAM_STR_INFO& field)
{
    _RCPARAM_INFO info;
    QString text;
    if (FieldParam(field, info) && GetParam(&info, text, 1, kCurrentValue) == 1)
        DispEncoderValue(field, info, text);
}

// A shown value is styled into the field's cell. A hidden one is blanked with fill covering 7 x
// width - 1 characters; width 2, for example, gives 13. Nothing is sent when the message builds to
// a size of zero or less. The refresh timer restarts either way, and clearing m_faderDisplay stops
// the next turn from redrawing the page.
void CRemoteCtrlMng::DispEncoderValue(const PARAM_STR_INFO& field, const _RCPARAM_INFO& info, const QString& text)
{
    uint8_t message[kLcdMessageMax];
    int size = -1;
    if (info.shown) {
        const QByteArray shown = StyledFieldText(field, info.value, text.toLatin1());
        size = MakeLcdMsg(message, field.cell, false, QString::fromLatin1(shown), field.width);
    } else {
        const QByteArray fill = LcdFill(field.width * 7 - 1);
        if (!fill.isEmpty())
            size = MakeLcdMsg(message, field.cell, false, reinterpret_cast<const uint8_t*>(fill.constData()),
                              int(fill.size()));
    }
    if (size > 0)
        SendLongMessage(reinterpret_cast<const char*>(message), size);
    StartRefreshTimer(1, -1);
    m_faderDisplay = 0;
}
