// The bridge between the surface and the multi map: a field's value, text, name and range, its
// changes, and the special functions that show and change some fields in their own way.

#include "CRemoteCtrlMng.h"

#include <CAsgnStyle.h>
#include <CPrmCtrl.h>
#include <CVoiceBanks.h>
#include <InstrumentFacts.h>

#include <QMutexLocker>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Texts of a field on the surface's short cells.
constexpr int kShortText = 6;

// Kinds of change.
constexpr unsigned long kRelative = 0;
// Kinds of change for ChangeDocumentParam. GetParam also compares its `which` with kDefault to
// read the default value.
constexpr unsigned long kAbsolute = 1;
constexpr unsigned long kDefault = 2;

// Special functions.
constexpr uint16_t kSelectType = 0x11;
// These codes come from the high half of a field's `special` and are chosen in CheckGetParam and
// CheckChangeParam.
constexpr uint16_t kVornInsertion = 0x20;
constexpr uint16_t kVoiceNumber = 0x21;
constexpr uint16_t kVoiceBank = 0x22;
constexpr uint16_t kSustain = 0x23;
constexpr uint16_t kYqInsertion = 0x25;

// Repeats an insertion switch compares with its part: the four insertion slots.
constexpr int kInsertionRepeats = 4;
// The part parameter whose missing display fills a sustain field.
constexpr uint8_t kSustainParameter = 0x27;

// A parameter's bytes; a parameter's size is one byte wide.
using ParamBuffer = std::array<uint8_t, 256>;

} // namespace

// ---- Numbers --------------------------------------------------------------------------------------

int CRemoteCtrlMng::GetCnvData(int length, const uint8_t* bytes)
{
    // The assign style turns the bytes into an unsigned number, which is then cast to int.
    return int(CAsgnStyle::ByteToUInt(bytes, length));
}

void CRemoteCtrlMng::ConvDwordToData(int length, unsigned long value, uint8_t* bytes)
{
    CAsgnStyle::IntToByte(uint32_t(value), bytes, length);
}

const uint8_t* CRemoteCtrlMng::LastChangedAddress() const
{
    QMutexLocker locker(&m_lock);
    // This is the pointer held by the last changing call's info (its address bytes), not a copy of
    // those bytes.
    return m_lastChanged;
}

// ---- Reading ------------------------------------------------------------------------------------

int CRemoteCtrlMng::GetParam(_RCPARAM_INFO* info, QString& text, unsigned long longText, unsigned long which)
{
    // Returns 1 with value, text and `shown` set, or 0 when the parameter is unknown or
    // unreadable. A special function fills info and text itself; otherwise the stored bytes are
    // converted and shown through the map's value text.
    QMutexLocker locker(&m_lock);
    PRMINFO prminfo;
    if (!info || !m_pPrmCtrl || !m_pPrmCtrl->GetPrmInfo(info->midiType, info->address, prminfo))
        return 0;
    ParamBuffer bytes{};

    if (which == kDefault) {
        uint8_t* def = nullptr;
        uint8_t size = 0;
        if (!m_pPrmCtrl->GetDef(info->midiType, info->address, def, size) || !def)
            return 0;
        // The default's own size is used here, not prminfo.size.
        std::memcpy(bytes.data(), def, size);
        m_pPrmCtrl->MidiToData(info->midiType, info->address, bytes.data(), bytes.data());
        info->value = GetCnvData(size, bytes.data());
        info->shown = 1;
        // A default is a number only: the caller's text stays as it was, uncut.
        return 1;
    }

    if (!m_pPrmCtrl->GetData(info->midiType, info->address, bytes.data()))
        return 0;
    // A nonzero result means the special function has already set info and text. Only the
    // six-character cut below still applies.
    if (!CheckGetParam(info, text, longText, bytes.data(), prminfo)) {
        m_pPrmCtrl->ResetLink(info->midiType, info->address, bytes.data(), prminfo.size, prminfo.link);
        // Converted in place: a value the assign style has no entry for shows as stored.
        m_pPrmCtrl->MidiToData(info->midiType, info->address, bytes.data(), bytes.data());
        info->value = GetCnvData(prminfo.size, bytes.data());
        char display[CPrmCtrl::kValTextSize] = {};
        if (m_pPrmCtrl->GetValToStr(info->midiType, info->address, bytes.data(), display, sizeof display))
            text = QString::fromLatin1(display);
        else
            text = QString::number(info->value);
        // A display style of -1 marks a parameter that the surface hides.
        info->shown = prminfo.dispStyle != -1 ? 1 : 0;
    }
    if (!longText)
        text.truncate(kShortText);
    return 1;
}

int CRemoteCtrlMng::GetParamName(_RCPARAM_INFO* info, QString& text, unsigned long)
{
    QMutexLocker locker(&m_lock);
    PRMINFO prminfo;
    if (!info || !m_pPrmCtrl || !m_pPrmCtrl->GetPrmInfo(info->midiType, info->address, prminfo))
        return 0;
    text = prminfo.name;
    info->shown = prminfo.dispStyle != -1 ? 1 : 0;
    return 1;
}

int CRemoteCtrlMng::GetParamRange(_RCPARAM_INFO* info, long& min, long& max)
{
    QMutexLocker locker(&m_lock);
    PRMINFO prminfo;
    if (!info || !m_pPrmCtrl || !m_pPrmCtrl->GetPrmInfo(info->midiType, info->address, prminfo))
        return 0;
    // The limits are converted from prminfo's minimum and maximum the same way a value is, so they
    // compare directly with GetParam's value.
    ParamBuffer low{};
    ParamBuffer high{};
    m_pPrmCtrl->MidiToDataMin(info->midiType, info->address, prminfo.minimum, low.data());
    m_pPrmCtrl->MidiToDataMax(info->midiType, info->address, prminfo.maximum, high.data());
    min = GetCnvData(prminfo.size, low.data());
    max = GetCnvData(prminfo.size, high.data());
    info->shown = prminfo.dispStyle != -1 ? 1 : 0;
    return 1;
}

// ---- Changing -----------------------------------------------------------------------------------

int CRemoteCtrlMng::ChangeDocumentParam(_RCPARAM_INFO* info, QString& text, unsigned long longText,
                                        unsigned long kind)
{
    // Order of work: the special handler first, then a new value by kind, then conversion, the
    // write, the GUI notice, and finally a fresh read for the caller's text.
    QMutexLocker locker(&m_lock);
    PRMINFO prminfo;
    // A manager without its definition changes nothing.
    if (!Working() || !info || !m_pPrmCtrl || !m_pPrmCtrl->GetPrmInfo(info->midiType, info->address, prminfo))
        return 0;
    ParamBuffer bytes{};
    if (!m_pPrmCtrl->GetData(info->midiType, info->address, bytes.data()))
        return 0;

    if (CheckChangeParam(info, text, longText, bytes.data(), prminfo, kind)) {
        // The special handler made its own write, so only the address and the notice remain to do.
        m_lastChanged = info->address;
        emit openGuiWindow(-1, -1, -1);
        return 1;
    }

    int64_t value = 0;
    if (kind == kAbsolute) {
        value = info->value;
    } else if (kind == kDefault) {
        uint8_t* def = nullptr;
        uint8_t size = 0;
        if (!m_pPrmCtrl->GetDef(info->midiType, info->address, def, size) || !def)
            return 0;
        ParamBuffer data{};
        std::memcpy(data.data(), def, size);
        m_pPrmCtrl->MidiToData(info->midiType, info->address, data.data(), data.data());
        value = GetCnvData(size, data.data());
    } else if (kind == kRelative) {
        // On entry info->value holds the step. GetParam overwrites it with the current value, and
        // the step is then added and clamped to the range. For example, a step of -3 from 1 in
        // 0..127 gives 0.
        const int32_t step = info->value;
        QString current;
        long min = 0;
        long max = 0;
        if (!GetParam(info, current, 0, 0) || !GetParamRange(info, min, max))
            return 0;
        value = std::min<int64_t>(std::max<int64_t>(int64_t(info->value) + step, min), max);
    } else {
        return 0;
    }

    info->value = int32_t(value);
    // The number goes back to bytes and then to MIDI form, reusing the buffer that was read.
    ConvDwordToData(prminfo.size, uint32_t(info->value), bytes.data());
    m_pPrmCtrl->DataToMidi(info->midiType, info->address, bytes.data(), bytes.data());
    uint8_t* present = nullptr;
    uint8_t size = 0;
    // If this read fails, nothing is written.
    if (!m_pPrmCtrl->GetData(info->midiType, info->address, present, size))
        return 0;
    bool changed = false;
    // m_lastChanged moves only on a successful write, while the GUI notice goes out either way.
    if (m_pPrmCtrl->SetData(info->midiType, info->address, bytes.data(), changed, LINK_ON, MIDI_ON, true, 0))
        m_lastChanged = info->address;
    emit openGuiWindow(-1, -1, -1);
    return GetParam(info, text, longText, 0);
}

// ---- Special functions ----------------------------------------------------------------------------

int CRemoteCtrlMng::CheckGetParam(_RCPARAM_INFO* info, QString& text, unsigned long longText, uint8_t* bytes,
                                  const PRMINFO& prminfo)
{
    QMutexLocker locker(&m_lock);
    if (!info)
        return 0;
    // Unknown codes give 0, so the plain parameter path runs. Sustain uses the same check for
    // reading and for changing.
    switch (info->specialFunction) {
    case kSelectType:
        return GetSelectParam(info, text, longText, bytes, prminfo);
    case kVornInsertion:
        return GetPirelVornInsertion(info, text, longText, bytes, prminfo);
    case kVoiceNumber:
        return GetPirelVornVoiceNum(info, text, longText, bytes, prminfo);
    case kVoiceBank:
        return GetPirelVornBank(info, text, longText, bytes, prminfo);
    case kSustain:
        return CheckPirelVornSustain(info);
    case kYqInsertion:
        return GetPirelYqInsertion(info, text, longText, bytes, prminfo);
    default:
        return 0;
    }
}

int CRemoteCtrlMng::CheckChangeParam(_RCPARAM_INFO* info, QString& text, unsigned long longText, uint8_t* bytes,
                                     const PRMINFO& prminfo, unsigned long kind)
{
    QMutexLocker locker(&m_lock);
    if (!info)
        return 0;
    switch (info->specialFunction) {
    case kSelectType:
        return CheckSelectParam(info, text, longText, bytes, prminfo, kind);
    case kVornInsertion:
        return CheckPirelVornInsertion(info, text, longText, bytes, prminfo, kind);
    case kVoiceNumber:
        return CheckPirelVornVoiceNum(info, text, longText, bytes, prminfo, kind);
    case kVoiceBank:
        return CheckPirelVornBank(info, text, longText, bytes, prminfo, kind);
    case kSustain:
        return CheckPirelVornSustain(info);
    case kYqInsertion:
        return CheckPirelYqInsertion(info, text, longText, bytes, prminfo, kind);
    default:
        return 0;
    }
}

// ---- Select type: a value stepped category by category ----

const std::vector<PARAM_SELECT_CATEGORY_DATA>* CRemoteCtrlMng::SelectCategories(const _RCPARAM_INFO* info) const
{
    // specialArgument indexes m_categories. It gives null when out of range or when the list is
    // empty, so front() below always has an entry.
    if (info->specialArgument >= m_categories.size() || m_categories[info->specialArgument].empty())
        return nullptr;
    return &m_categories[info->specialArgument];
}

namespace {

// Returns the first category whose inclusive range holds the value. Overlapping ranges resolve to
// the earlier category.
const PARAM_SELECT_CATEGORY_DATA* categoryOf(const std::vector<PARAM_SELECT_CATEGORY_DATA>& list, int64_t value,
                                             size_t* index = nullptr)
{
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].minimum <= value && value <= list[i].maximum) {
            if (index)
                *index = i;
            return &list[i];
        }
    }
    return nullptr;
}

QString categoryText(const CPrmCtrl* map, const PARAM_SELECT_CATEGORY_DATA& category, unsigned long longText,
                     int32_t value)
{
    // The category's long or short name, followed by the string-table entry for the value.
    return QString::fromLatin1(longText ? category.longName : category.shortName)
           + map->GetStrTblKeyData(category.stringTable, value);
}

} // namespace

int CRemoteCtrlMng::GetSelectParam(_RCPARAM_INFO* info, QString& text, unsigned long longText, uint8_t* bytes,
                                   const PRMINFO& prminfo)
{
    QMutexLocker locker(&m_lock);
    const std::vector<PARAM_SELECT_CATEGORY_DATA>* list = SelectCategories(info);
    if (!list || !m_pPrmCtrl || !bytes)
        return 0;
    ParamBuffer data{};
    // Works on a copy, so the caller's bytes stay in MIDI form.
    std::memcpy(data.data(), bytes, prminfo.size);
    m_pPrmCtrl->MidiToData(info->midiType, info->address, data.data(), data.data());
    const int32_t value = GetCnvData(prminfo.size, data.data());
    const PARAM_SELECT_CATEGORY_DATA* category = categoryOf(*list, value);
    // A value outside every category gives 0, and the plain reading is used instead.
    if (!category)
        return 0;
    info->value = value;
    info->shown = 1;
    text = categoryText(m_pPrmCtrl, *category, longText, value);
    return 1;
}

int CRemoteCtrlMng::CheckSelectParam(_RCPARAM_INFO* info, QString& text, unsigned long longText, uint8_t* bytes,
                                     const PRMINFO& prminfo, unsigned long kind)
{
    QMutexLocker locker(&m_lock);
    const std::vector<PARAM_SELECT_CATEGORY_DATA>* list = SelectCategories(info);
    if (!list || !m_pPrmCtrl || !bytes)
        return 0;
    int64_t value = 0;
    if (kind == kDefault) {
        // A default goes to the first category's minimum.
        value = list->front().minimum;
    } else if (kind == kRelative) {
        // The field's own value, whatever part or repeat its address names.
        ParamBuffer data{};
        std::memcpy(data.data(), bytes, prminfo.size);
        m_pPrmCtrl->MidiToData(info->midiType, info->address, data.data(), data.data());
        const int32_t current = GetCnvData(prminfo.size, data.data());
        size_t index = 0;
        const PARAM_SELECT_CATEGORY_DATA* category = categoryOf(*list, current, &index);
        if (!category)
            return 0;
        // A step never skips a category: it ends on the edge of the next one.
        value = int64_t(current) + info->value;
        // For example, with categories 0..9 and 10..19: 8 + 5 = 13 becomes 10, and 12 - 5 = 7
        // becomes 9. Past the last category, the value stays at its maximum.
        if (value > category->maximum)
            value = index + 1 < list->size() ? (*list)[index + 1].minimum : category->maximum;
        else if (value < category->minimum)
            value = index > 0 ? (*list)[index - 1].maximum : category->minimum;
    } else {
        // An absolute value is the plain parameter's.
        return 0;
    }

    info->value = int32_t(value);
    info->shown = 1;
    const PARAM_SELECT_CATEGORY_DATA* category = categoryOf(*list, value);
    // The text is left empty when no category holds the new value.
    text = category ? categoryText(m_pPrmCtrl, *category, longText, info->value) : QString();
    ParamBuffer data{};
    ConvDwordToData(prminfo.size, uint32_t(info->value), data.data());
    // The result is the write's: 1 only when SetData succeeds.
    return SetMultiParamData(info, data.data(), prminfo);
}

int CRemoteCtrlMng::SetMultiParamData(_RCPARAM_INFO* info, uint8_t* bytes, const PRMINFO& prminfo)
{
    QMutexLocker locker(&m_lock);
    if (!info || !bytes || !m_pPrmCtrl)
        return 0;
    ParamBuffer midi{};
    // The buffer is converted to MIDI form on a copy, and that copy is what gets written, with
    // links and MIDI output on.
    std::memcpy(midi.data(), bytes, prminfo.size);
    m_pPrmCtrl->DataToMidi(info->midiType, info->address, midi.data(), midi.data());
    uint8_t* present = nullptr;
    uint8_t size = 0;
    if (!m_pPrmCtrl->GetData(info->midiType, info->address, present, size))
        return 0;
    bool changed = false;
    return m_pPrmCtrl->SetData(info->midiType, info->address, midi.data(), changed, LINK_ON, MIDI_ON, true, 0) ? 1
                                                                                                            : 0;
}

// ---- Insertion switches: whether a part goes through the insertion effect ----

int CRemoteCtrlMng::ReadInsertion(_RCPARAM_INFO* info, QString& text)
{
    // Callers check m_pPrmCtrl before calling. The part number comes from specialArgument, and the
    // text is "1" or "0".
    info->value = m_pPrmCtrl->IsInsertStatus(info->specialArgument) ? 1 : 0;
    text = QString::number(info->value);
    info->shown = 1;
    return 1;
}

int CRemoteCtrlMng::ChangeInsertion(_RCPARAM_INFO* info, QString& text, unsigned long kind)
{
    if (!m_pPrmCtrl)
        return 0;
    const int part = info->specialArgument;
    // The map's write reports each slot back through ChangeParam, which takes this lock again.
    if (kind == kAbsolute)
        m_pPrmCtrl->SetInsertStatus(part, !m_pPrmCtrl->IsInsertStatus(part));
    else if (kind == kDefault)
        m_pPrmCtrl->SetInsertStatus(part, false);
    else if (kind == kRelative)
        m_pPrmCtrl->SetInsertStatus(part, info->value >= 0);
    else
        return 0;
    return ReadInsertion(info, text);
}

int CRemoteCtrlMng::GetPirelVornInsertion(_RCPARAM_INFO* info, QString& text, unsigned long, uint8_t* bytes,
                                          const PRMINFO& prminfo)
{
    QMutexLocker locker(&m_lock);
    if (!m_pPrmCtrl || !bytes)
        return 0;
    const int32_t part = info->specialArgument;
    // The value is 1 when any of the four insertion slots holds the part number. Slot 0 comes from
    // the caller's bytes and the others are read as repeats.
    for (int repeat = 0; repeat < kInsertionRepeats; ++repeat) {
        ParamBuffer slot{};
        int size = prminfo.size;
        if (repeat == 0)
            std::memcpy(slot.data(), bytes, prminfo.size);
        else if (!(size = m_pPrmCtrl->GetData(info->midiType, info->address, slot.data(), repeat)))
            return 1;
        if (GetCnvData(size, slot.data()) == part) {
            info->value = 1;
            text = QStringLiteral("1");
            info->shown = 1;
            return 1;
        }
    }
    info->value = 0;
    text = QStringLiteral("0");
    info->shown = 1;
    return 1;
}

int CRemoteCtrlMng::CheckPirelVornInsertion(_RCPARAM_INFO* info, QString& text, unsigned long, uint8_t*,
                                            const PRMINFO&, unsigned long kind)
{
    QMutexLocker locker(&m_lock);
    return ChangeInsertion(info, text, kind);
}

int CRemoteCtrlMng::GetPirelYqInsertion(_RCPARAM_INFO* info, QString& text, unsigned long, uint8_t*,
                                        const PRMINFO&)
{
    QMutexLocker locker(&m_lock);
    return m_pPrmCtrl ? ReadInsertion(info, text) : 0;
}

int CRemoteCtrlMng::CheckPirelYqInsertion(_RCPARAM_INFO* info, QString& text, unsigned long, uint8_t*,
                                          const PRMINFO&, unsigned long kind)
{
    QMutexLocker locker(&m_lock);
    return ChangeInsertion(info, text, kind);
}

// ---- Voice number and voice bank: the part's voice through the voice-bank table ----
//
// A voice field names the part's bank MSB; the bank LSB and the program follow it at the next
// two addresses of the same part. (Counting them as repeats of the field's parameter, or as the
// block's next parameters, would name other parts' values on a block repeated over parts.)

namespace {

// The kinds of change a voice field takes.
bool isVoiceChange(unsigned long kind)
{
    // The three kinds that the voice handlers change. Any other kind gives 0 and falls to the
    // plain path.
    return kind == kRelative || kind == kAbsolute || kind == kDefault;
}

// Bank MSB and LSB (and name) of the bank at position `id` of the table; false when there is none.
bool bankAt(const CVoiceBanks& banks, int id, int32_t& msb, int32_t& lsb, QString* name = nullptr)
{
    int kind = 0;
    QString bankName;
    QString shortName;
    // `id` is the bank's position in the voice-bank table, the same position that GetBankNameID
    // reports.
    if (!banks.GetBankByID(id, kind, msb, lsb, bankName, shortName, nullptr))
        return false;
    if (name)
        *name = bankName;
    return true;
}

// The address `offset` places after `address` in its last byte; false past the byte's end.
bool voiceAddress(const uint8_t* address, int offset, uint8_t* out)
{
    // For example, last byte 0x10 with offset 2 gives 0x12, while 0xFE with offset 2 is refused.
    // The address must hold three bytes.
    if (!address || address[2] + offset > 0xFF)
        return false;
    out[0] = address[0];
    out[1] = address[1];
    out[2] = uint8_t(address[2] + offset);
    return true;
}

} // namespace

bool CRemoteCtrlMng::ReadVoiceSelect(const _RCPARAM_INFO* info, const uint8_t* bytes, const PRMINFO& prminfo,
                                     VoiceSelect& voice) const
{
    if (!bytes)
        return false;
    // The MSB comes from the caller's bytes. The LSB and the program are read at the next two
    // addresses, and the program is cut to 8 bits.
    int32_t values[3] = {GetCnvData(prminfo.size, bytes), 0, 0};
    for (int repeat = 1; repeat < 3; ++repeat) {
        uint8_t address[3];
        ParamBuffer data{};
        int size = 0;
        if (!voiceAddress(info->address, repeat, address)
            || !(size = m_pPrmCtrl->GetData(info->midiType, address, data.data())))
            return false;
        values[repeat] = GetCnvData(size, data.data());
    }
    voice.msb = values[0];
    voice.lsb = values[1];
    voice.program = values[2] & 0xFF;
    return true;
}

// Writes at the address `repeat` steps after the field's own address. `trigger` then runs the
// map's trigger check for that address.
int CRemoteCtrlMng::SetParamData(_RCPARAM_INFO* info, int repeat, uint8_t* bytes, const PRMINFO& prminfo,
                                 bool trigger)
{
    QMutexLocker locker(&m_lock);
    uint8_t address[3];
    if (!info || !bytes || !m_pPrmCtrl || !voiceAddress(info->address, repeat, address))
        return 0;
    bool changed = false;
    if (!m_pPrmCtrl->SetData(info->midiType, address, bytes, changed, LINK_ON, MIDI_ON, true, 0))
        return 0;
    if (trigger) {
        const MIDI_FRMT format = m_pPrmCtrl->GetMidiFrmtInfo(info->midiType);
        m_pPrmCtrl->CheckTriggerAddres(info->midiType, address, format.addressLength, prminfo.size, bytes, true);
    }
    return 1;
}

void CRemoteCtrlMng::WriteVoiceSelect(_RCPARAM_INFO* info, const VoiceSelect& voice)
{
    const int32_t values[3] = {voice.msb, voice.lsb, voice.program};
    for (int repeat = 0; repeat < 3; ++repeat) {
        uint8_t address[3];
        PRMINFO target;
        // An address with no parameter info is skipped, and the others are still written.
        if (!voiceAddress(info->address, repeat, address)
            || !m_pPrmCtrl->GetPrmInfo(info->midiType, address, target))
            continue;
        ParamBuffer bytes{};
        ConvDwordToData(target.size, uint32_t(values[repeat]), bytes.data());
        // The program comes last: its trigger rules copy the voice of the bank just written.
        SetParamData(info, repeat, bytes.data(), target, repeat == 2);
    }
    // Every one of the three addresses is reported as changed, including any that were skipped
    // above.
    for (int repeat = 0; repeat < 3; ++repeat) {
        CPrmCtrl::EditorAddressChange change;
        change.type = info->address[0];
        change.part = info->address[1];
        change.parameter = info->address[2] + repeat;
        m_pPrmCtrl->EditorAddressChanged(change);
    }
}

int CRemoteCtrlMng::GetPirelVornVoiceNum(_RCPARAM_INFO* info, QString& text, unsigned long, uint8_t* bytes,
                                         const PRMINFO& prminfo)
{
    QMutexLocker locker(&m_lock);
    if (!m_voiceBanks || !m_pPrmCtrl)
        return 0;
    VoiceSelect voice;
    if (!ReadVoiceSelect(info, bytes, prminfo, voice))
        return 1;
    // The MSB and LSB are cut to 8 bits for the name lookup.
    if (m_voiceBanks->GetVoiceNameShort(voice.msb & 0xFF, voice.lsb & 0xFF, voice.program, text)) {
        info->value = voice.program;
        info->shown = 1;
        return 1;
    }
    // A voice with no name hides the field and gives 0, so the plain reading fills it instead.
    text.clear();
    info->value = 0;
    info->shown = 0;
    return 0;
}

int CRemoteCtrlMng::CheckPirelVornVoiceNum(_RCPARAM_INFO* info, QString& text, unsigned long, uint8_t* bytes,
                                           const PRMINFO& prminfo, unsigned long kind)
{
    QMutexLocker locker(&m_lock);
    if (!m_voiceBanks || !m_pPrmCtrl || !isVoiceChange(kind))
        return 0;
    VoiceSelect voice;
    QString name;
    // An unreadable or unnamed current voice counts as handled and writes nothing.
    if (!ReadVoiceSelect(info, bytes, prminfo, voice)
        || !m_voiceBanks->GetVoiceNameShort(voice.msb, voice.lsb, voice.program, name))
        return 1;

    // An absolute change keeps the voice just read and writes it back.
    if (kind == kDefault) {
        voice.program = 0;
    } else if (kind == kRelative) {
        // For example, in a bank of 128 voices, program 127 + 1 has no name and moves to the next
        // bank's program 0. Program 0 - 1 moves to the previous bank's last voice. A larger step
        // still moves only one bank.
        const int64_t program = int64_t(voice.program) + info->value;
        QString bankName;
        int id = 0;
        const bool listed = m_voiceBanks->GetBankNameID(voice.msb, voice.lsb, bankName, id);
        VoiceSelect other;
        if (program < 0) {
            // Below the first voice: the last voice of the bank before. A bank without voices
            // would leave no program to go to, so the voice stays.
            if (listed && id > 0 && bankAt(*m_voiceBanks, id - 1, other.msb, other.lsb)) {
                other.program = m_voiceBanks->GetNumVoices(other.msb, other.lsb) - 1;
                if (other.program >= 0)
                    voice = other;
            }
        } else if (m_voiceBanks->GetVoiceNameShort(voice.msb, voice.lsb, int(std::min<int64_t>(program, INT32_MAX)),
                                                   name)) {
            voice.program = int32_t(program);
        } else if (listed && id + 1 < m_voiceBanks->GetBankCount()
                   && bankAt(*m_voiceBanks, id + 1, other.msb, other.lsb)) {
            other.program = 0;
            voice = other;
        }
    }

    // The voice is written even when no branch changed it.
    info->value = voice.program;
    info->shown = 1;
    m_voiceBanks->GetVoiceNameShort(voice.msb, voice.lsb, voice.program, text);
    WriteVoiceSelect(info, voice);
    return 1;
}

int CRemoteCtrlMng::GetPirelVornBank(_RCPARAM_INFO* info, QString& text, unsigned long, uint8_t* bytes,
                                     const PRMINFO& prminfo)
{
    QMutexLocker locker(&m_lock);
    if (!m_voiceBanks || !m_pPrmCtrl)
        return 0;
    VoiceSelect voice;
    if (!ReadVoiceSelect(info, bytes, prminfo, voice))
        return 1;
    int id = 0;
    m_voiceBanks->GetBankNameID(voice.msb & 0xFF, voice.lsb & 0xFF, text, id);
    // The value is the bank's table position; the text is set by the bank-name lookup.
    info->value = id;
    info->shown = 1;
    return 1;
}

int CRemoteCtrlMng::CheckPirelVornBank(_RCPARAM_INFO* info, QString& text, unsigned long, uint8_t* bytes,
                                       const PRMINFO& prminfo, unsigned long kind)
{
    QMutexLocker locker(&m_lock);
    if (!m_voiceBanks || !m_pPrmCtrl || !isVoiceChange(kind))
        return 0;
    VoiceSelect voice;
    QString name;
    int id = 0;
    if (!ReadVoiceSelect(info, bytes, prminfo, voice) || !m_voiceBanks->GetBankNameID(voice.msb, voice.lsb, name, id))
        return 1;

    int bank = id;
    if (kind == kRelative) {
        const int64_t wanted = int64_t(id) + info->value;
        // Clamped to the table. For example, with 5 banks, id 3 + 4 gives 4. A clamp that leaves
        // the bank unchanged returns without writing.
        bank = int(std::max<int64_t>(0, std::min<int64_t>(wanted, m_voiceBanks->GetBankCount() - 1)));
        if (bank == id) {
            info->value = id;
            info->shown = 1;
            return 1;
        }
    } else if (kind == kDefault) {
        bank = 0;
    }

    // Each new bank starts at program 0. If the table has no entry at `bank`, nothing is written,
    // yet the call still counts as handled.
    if (bankAt(*m_voiceBanks, bank, voice.msb, voice.lsb, &text)) {
        info->shown = 1;
        voice.program = 0;
        WriteVoiceSelect(info, voice);
        info->value = bank;
    }
    return 1;
}

// ---- Sustain: a field left empty where the part has no sustain ----

int CRemoteCtrlMng::CheckPirelVornSustain(_RCPARAM_INFO* info)
{
    QMutexLocker locker(&m_lock);
    if (!m_pPrmCtrl || !info->address)
        return 0;
    // The sustain parameter of the field's own part, in MIDI type 0.
    const uint8_t address[3] = {InstrumentFacts::kPartBlock, info->address[1], kSustainParameter};
    PRMINFO prminfo;
    // The field is hidden only when that parameter's display style is -1. In every other case 0
    // lets the plain path read or change the field.
    if (m_pPrmCtrl->GetPrmInfo(0, address, prminfo) && prminfo.dispStyle == -1) {
        info->shown = 0;
        return 1;
    }
    return 0;
}
