/*
 * Composes the two LCD rows of the current window from its definition and sends them through
 * SendLcdRow. A part-mixer window (formType 0) puts constants in the upper row and variable values
 * in the lower row. A multi-edit window (formType 1) puts names over values, or, in the other
 * display mode, the title over names. Each field is first blanked across its width, then gets its
 * fixed text, the text read from the parameter, or the fill pattern when the parameter cannot be
 * read or is hidden. Texts are Latin-1 and are cut at the field end and the row end.
 */
#include "CRemoteCtrlMng.h"

#include "DefinitionText.h"

#include <QMutexLocker>

#include <algorithm>

namespace {

constexpr int kRowLength = CRemoteCtrlMng::kLcdRowLength;
// FieldParam refuses an address shorter than this.
constexpr int kAddressLength = 3;
// GetParam's `which` for the current value and its text.
constexpr unsigned long kCurrentValue = 0;

// Characters a field of `cells` cells covers, as far as the row reaches from `pos`.
int FieldChars(int cells, int pos)
{
    // For example, a 2-cell field at a position 6 characters before the row end covers min(13, 6)
    // = 6 characters.
    return std::min(7 * cells - 1, kRowLength - pos);
}

// At most `max` characters of `text` at `pos`; nothing goes past the row end.
void Put(QByteArray& row, int pos, const QByteArray& text, int max)
{
    const int count = std::min({int(text.size()), max, kRowLength - pos});
    // The -1 that LcdCellOffset gives for a cell outside the table writes nothing.
    if (pos >= 0 && count > 0)
        row.replace(pos, count, text.left(count));
}

void Blank(QByteArray& row, int pos, int chars)
{
    // A count of zero or less writes nothing.
    Put(row, pos, QByteArray(std::max(chars, 0), ' '), chars);
}

} // namespace

// `special` packs the function into its high 16 bits and the argument into its low 16 bits:
// 0x00230005 gives function 0x23 and argument 5. info.address points into field.address's bytes,
// so it is valid only while the field lives.
bool CRemoteCtrlMng::FieldParam(const PARAM_STR_INFO& field, _RCPARAM_INFO& info)
{
    if (field.address.size() < kAddressLength)
        return false;
    info.midiType = field.midiType;
    info.address = reinterpret_cast<const uint8_t*>(field.address.constData());
    info.specialFunction = uint16_t(uint32_t(field.special) >> 16);
    info.specialArgument = uint16_t(field.special & 0xFFFF);
    return true;
}

int CRemoteCtrlMng::FieldMask(const PARAM_STR_INFO& field) const
{
    // Indices outside their lists count as none.
    if (field.bitMask >= 0 && field.bitMask < int(m_bitMasks.size()))
        return m_bitMasks[size_t(field.bitMask)].word;
    return 0;
}

QByteArray CRemoteCtrlMng::StyledFieldText(const PARAM_STR_INFO& field, int value, QByteArray text) const
{
    if (field.bitMask >= 0 && field.bitMask < int(m_bitMasks.size()))
        value = (value & m_bitMasks[size_t(field.bitMask)].word) != 0 ? 1 : 0;
    if (field.dispStyle >= 0 && field.dispStyle < int(m_dispStyles.size()) && m_dispStyles[size_t(field.dispStyle)]) {
        for (const DISP_STYLE& style : m_dispStyles[size_t(field.dispStyle)]->rows) {
            // Every row is checked, so when several rows match, the last match wins. With no
            // match, the read text stays.
            if (DefinitionText::Decimal(style.value) == value)
                text = style.text;
        }
    }
    return text;
}

// Fill type 1 cuts or blank-pads the fill text to `chars`, so a fill text of "--" with 6 chars
// becomes "--" followed by four blanks. Any other type repeats m_fillChar.
QByteArray CRemoteCtrlMng::LcdFill(int chars) const
{
    if (chars < 1)
        return {};
    if (m_fillType == 1)
        return m_fillText.left(chars).leftJustified(chars, ' ');
    return QByteArray(chars, m_fillChar);
}

bool CRemoteCtrlMng::LcdFieldValue(const PARAM_STR_INFO& field, bool longText, QByteArray& text)
{
    _RCPARAM_INFO info;
    QString read;
    // Returns false for a short address, a failed read or a hidden parameter, and the caller then
    // shows the fill. `longText` picks the read's long text over its six-character cut.
    if (!FieldParam(field, info) || GetParam(&info, read, longText ? 1 : 0, kCurrentValue) != 1 || !info.shown)
        return false;
    text = StyledFieldText(field, info.value, read.toLatin1());
    return true;
}

bool CRemoteCtrlMng::LcdFieldName(const PARAM_STR_INFO& field, QByteArray& text)
{
    _RCPARAM_INFO info;
    QString read;
    if (!FieldParam(field, info) || GetParamName(&info, read, 0) != 1 || !info.shown)
        return false;
    text = read.toLatin1();
    return true;
}

void CRemoteCtrlMng::MakeConstUpperLcdString(QByteArray& row, const CONST_STR_INFO& field)
{
    // A bank of -1 shows on every bank.
    if (field.bank != -1 && field.bank != m_bank)
        return;
    Put(row, LcdCellOffset(field.cell, true), field.text, kRowLength);
}

void CRemoteCtrlMng::MakeParamConstLcdString(QByteArray& row, const FORM_MULTI_EDIT& form)
{
    if (!form.title.isEmpty())
        Put(row, LcdCellOffset(form.titleCell, true), form.title.toLatin1(), kRowLength);
}

// `upperOffsets` picks which row's cell addresses place the field, independently of the row being
// written. `fixedText` lets a flagged field's own fixed text replace the read.
void CRemoteCtrlMng::PutLcdField(QByteArray& row, const PARAM_STR_INFO& field, bool upperOffsets, bool fixedText,
                                 const std::function<bool(QByteArray&)>& read)
{
    const int pos = LcdCellOffset(field.cell, upperOffsets);
    if (pos < 0)
        return;
    const int chars = FieldChars(field.width, pos);
    Blank(row, pos, chars);
    if (fixedText && field.fixedTextFlag && !field.fixedText.isEmpty())
        return Put(row, pos, field.fixedText, chars);
    QByteArray text;
    if (read(text))
        Put(row, pos, text, chars);
    else
        Put(row, pos, LcdFill(chars), chars);
}

void CRemoteCtrlMng::MakeVariaLowerLcdString(QByteArray& row, const VARIA_STR_INFO& field)
{
    // Variables are placed by the lower row's cell addresses.
    if (field.bank != -1 && field.bank != m_bank)
        return;
    // With the fixed-text flag and no text of its own the field shows the short value.
    PutLcdField(row, field, false, true,
                [&](QByteArray& text) { return LcdFieldValue(field, !field.fixedTextFlag, text); });
}

void CRemoteCtrlMng::MakeParamValueLcdString(QByteArray& row, const PARAM_STR_INFO& field)
{
    // Values stand under their names: the upper row's offsets, in whichever row.
    PutLcdField(row, field, true, false, [&](QByteArray& text) { return LcdFieldValue(field, field.width != 1, text); });
}

void CRemoteCtrlMng::MakeParamNameLcdString(QByteArray& row, const PARAM_STR_INFO& field)
{
    // Names take the field's fixed text when it is flagged and not empty.
    PutLcdField(row, field, true, true, [&](QByteArray& text) { return LcdFieldName(field, text); });
}

int CRemoteCtrlMng::MakeLcdString(int window)
{
    QMutexLocker locker(&m_lock);
    // Returns 1 only when both rows were sent. A window out of range or an unknown form gives 0
    // and sends nothing.
    if (window < 0 || window >= int(m_windows.size()))
        return 0;
    const WINDOW_INFO& info = m_windows[size_t(window)];
    QByteArray upper(kRowLength, ' ');
    QByteArray lower(kRowLength, ' ');
    if (info.formType == 0 && info.partMixer) {
        const FORM_PART_MIXER& form = *info.partMixer;
        // A nonzero display mode picks the part mixer's name lists over its value lists.
        const bool names = m_displayMode != 0;
        for (const CONST_STR_INFO& field : names ? form.nameConstants : form.valueConstants)
            MakeConstUpperLcdString(upper, field);
        for (const VARIA_STR_INFO& field : names ? form.nameVariables : form.valueVariables)
            MakeVariaLowerLcdString(lower, field);
    } else if (info.formType == 1 && info.multiEdit) {
        const FORM_MULTI_EDIT& form = *info.multiEdit;
        if (m_displayMode == 0) {
            for (const PARAM_STR_INFO& field : form.params)
                MakeParamNameLcdString(upper, field);
            for (const PARAM_STR_INFO& field : form.params)
                MakeParamValueLcdString(lower, field);
        } else {
            MakeParamConstLcdString(upper, form);
            for (const PARAM_STR_INFO& field : form.params)
                MakeParamNameLcdString(lower, field);
        }
    } else {
        return 0;
    }
    // The upper row goes first, and a failure there leaves the lower row unsent.
    if (!SendLcdRow(true, upper))
        return 0;
    return SendLcdRow(false, lower) ? 1 : 0;
}

// Rebuilds and sends only the lower row of the current window. The refresh timer restarts only
// after a successful send.
int CRemoteCtrlMng::RefreshLcdValue()
{
    QMutexLocker locker(&m_lock);
    const int window = GetWindowNumber(m_cCurrentTreeRoute);
    if (window < 0 || window >= int(m_windows.size()))
        return 0;
    const WINDOW_INFO& info = m_windows[size_t(window)];
    QByteArray lower(kRowLength, ' ');
    if (info.formType == 0 && info.partMixer) {
        // The value row shows values whatever the display mode.
        for (const VARIA_STR_INFO& field : info.partMixer->valueVariables)
            MakeVariaLowerLcdString(lower, field);
    } else if (info.formType == 1 && info.multiEdit) {
        for (const PARAM_STR_INFO& field : info.multiEdit->params)
            MakeParamValueLcdString(lower, field);
    } else {
        return 0;
    }
    if (!SendLcdRow(false, lower))
        return 0;
    StartRefreshTimer(1, -1);
    return 1;
}
