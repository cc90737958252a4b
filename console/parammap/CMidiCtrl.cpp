/*
 * Turns a MIDI type and its address and data bytes into the instrument's messages and sends them.
 * formatOf picks one of the type's four templates from the map's CMidiFormat, GetMidiBuffSize
 * checks that the template's positions fit and gives the message length, form fills a buffer,
 * build allocates and forms it, and buildAndSend passes it to send. Control and program changes
 * skip the template bytes and go through SendChMsg. send writes to the map's port or, after
 * PreProcessNextMessage, keeps one copy for GetPreProcessedMessage, so capture must be requested
 * right before the call whose message is wanted.
 */
#include "CMidiCtrl.h"

#include "CEditorBlk.h"
#include "CPrmCtrl.h"

#include <TMIDIProxyInOut.h>

#include <cstring>
#include <new>

namespace {

// Far beyond any message of the instrument; keeps every size computation inside an int.
constexpr int64_t kMaxMessageSize = 1 << 24;

// Half-open range: position 0 up to size - 1 lies inside.
bool insideMessage(int64_t position, int64_t size)
{
    return position >= 0 && position < size;
}

} // namespace

CMidiCtrl::CMidiCtrl(CPrmCtrl* map, int port)
    : m_pPrmCtrl(map)
    , m_Port(port)
{
    // Without a map the builder keeps a null template list and zero device number, channel and
    // insertion values, so formatOf fails for every type and send finds no port.
    if (!map)
        return;
    m_pMidiFormat = map->GetMidiFormat();
    m_DeviceNo = map->GetDeviceNo();
    m_MidiCh = map->GetMidiCh();
    m_InsertValue0 = map->GetInsertValue(0);
    m_InsertValue1 = map->GetInsertValue(1);
    m_InsertValue2 = map->GetInsertValue(2);
}

CMidiCtrl::~CMidiCtrl() = default;

bool CMidiCtrl::formatOf(int16_t type, int which, MIDI_FRMT& format) const
{
    // `which` indexes the type's four template entries, so only 0 to 3 are accepted.
    if (!m_pMidiFormat || type < 0 || type >= m_pMidiFormat->GetMidiTypeSize() || which < 0 || which > 3)
        return false;
    // The type's entry names a template by its index in the template list; a negative entry means
    // the type has no such template.
    const int index = m_pMidiFormat->GetMidiTypeInfo(type).format[which];
    if (index < 0 || index >= m_pMidiFormat->GetMidiFrmtSize())
        return false;
    // GetMidiFrmtInfo returns a copy, so the caller's template stays as read even if the lists are
    // rebuilt later.
    format = m_pMidiFormat->GetMidiFrmtInfo(index);
    return true;
}

// ---- Parameter changes ------------------------------------------------------------------------

void CMidiCtrl::ParamChange(int16_t type, const uint8_t* address, const uint8_t* value, int size, int rule)
{
    MIDI_FRMT format;
    if (!formatOf(type, MIDI_TYPE::ParamChange, format))
        return;
    // Only the kinds listed here send anything; any other kind of template is ignored.
    switch (format.kind) {
    case MIDI_FRMT::SysEx:
        PrmChng(type, address, value, size);
        break;
    case MIDI_FRMT::SysExWithAssignRule:
        PrmChng(type, address, value, size, rule);
        break;
    case MIDI_FRMT::ControlChange1:
    case MIDI_FRMT::ControlChange2:
        CtrlChng(format, address, value, size);
        break;
    case MIDI_FRMT::ProgramChange:
        ProgChng(format, address, value);
        break;
    default:
        break;
    }
}

void CMidiCtrl::PrmChng(int16_t type, const uint8_t* address, const uint8_t* value, int size)
{
    buildAndSend(type, MIDI_TYPE::ParamChange, address, value, size, -1);
}

void CMidiCtrl::PrmChng(int16_t type, const uint8_t* address, const uint8_t* value, int size, int rule)
{
    // Every negative rule becomes -1, which form's `rule >= 0` test treats as "no assign rule".
    buildAndSend(type, MIDI_TYPE::ParamChange, address, value, size, rule < 0 ? -1 : rule);
}

void CMidiCtrl::CtrlChng(const MIDI_FRMT& format, const uint8_t* address, const uint8_t* value, int size)
{
    if (!address || !value)
        return;
    // Size 2: address[0] is the status and value holds both data bytes, e.g. address {0xB0}, value
    // {7, 100} sends B0|ch 07 64. Size 1 takes the status from the template's first byte (one-byte
    // address) or from address[0] (two-byte address). Any other combination sends nothing.
    if (size == 2)
        SendChMsg(address[0], value[0], value[1]);
    else if (size == 1 && format.addressLength == 1 && !format.bytes.isEmpty())
        SendChMsg(uint8_t(format.bytes.at(0)), address[0], value[0]);
    else if (size == 1 && format.addressLength == 2)
        SendChMsg(address[0], address[1], value[0]);
}

void CMidiCtrl::ProgChng(const MIDI_FRMT& format, const uint8_t* address, const uint8_t* value)
{
    if (!value || format.bytes.isEmpty())
        return;
    uint8_t program = value[0];
    // A value with its top bit set is no program number: the address carries the program.
    if (format.addressLength != 0 && (program & 0x80) && address)
        program = address[0];
    // The status comes from the template's first byte; SendChMsg adds the channel in its low four
    // bits.
    SendChMsg(uint8_t(format.bytes.at(0)), program);
}

// ---- Requests and dumps -----------------------------------------------------------------------

void CMidiCtrl::ParamRequest(int16_t type, const uint8_t* address, const uint8_t* data, int size)
{
    buildAndSend(type, MIDI_TYPE::ParamRequest, address, data, size, -1);
}

void CMidiCtrl::BulkRequest(int16_t type, const uint8_t* address, const uint8_t* data, int size)
{
    buildAndSend(type, MIDI_TYPE::BulkRequest, address, data, size, -1);
}

void CMidiCtrl::BulkOut(int16_t type, const uint8_t* address, const uint8_t* data, int size)
{
    buildAndSend(type, MIDI_TYPE::BulkDump, address, data, size, -1);
}

std::unique_ptr<uint8_t[]> CMidiCtrl::PreProcessBulkRequest(int16_t type, const uint8_t* address,
                                                            const uint8_t* data, int size, int& length)
{
    return build(type, MIDI_TYPE::BulkRequest, address, data, size, -1, length);
}

std::unique_ptr<uint8_t[]> CMidiCtrl::PreProcessBulkOut(int16_t type, const uint8_t* address, const uint8_t* data,
                                                        int size, int& length)
{
    return build(type, MIDI_TYPE::BulkDump, address, data, size, -1, length);
}

void CMidiCtrl::IdentityRequest(uint8_t device)
{
    // Built here and not from a template, so m_DeviceNo does not enter it; `device` is placed as
    // given.
    const uint8_t message[] = {0xF0, 0x7E, device, 0x06, 0x01, 0xF7};
    SendExclMsg(message, int(sizeof message));
}

// ---- Building ---------------------------------------------------------------------------------

int CMidiCtrl::GetMidiBuffSize(const MIDI_FRMT& format, int size)
{
    // A template whose length exceeds its own bytes, or with a negative position or length, builds
    // nothing.
    if (size < 0 || format.length < 0 || format.bytes.size() < format.length || format.addressPos < 0
        || format.addressLength < 0)
        return 0;
    // E.g. addressPos 6, addressLength 3 and 2 data bytes give end 11; with a checksum the total
    // is 13 (checksum at 11, F7 at 12), without one 12 (F7 at 11).
    const int64_t end = int64_t(format.addressPos) + format.addressLength + size; // first byte after the data
    const int64_t total = (format.checksumStart != -1 ? 1 : 0) + end + 1;
    // The template's own bytes are copied to the front of the message, so they must fit inside it.
    if (total > kMaxMessageSize || format.length > total)
        return 0;
    // Every position the template names must lie inside the message it builds; a template that
    // would write outside it builds nothing.
    if (!insideMessage(format.devicePos, total))
        return 0;
    // The count takes two bytes, high then low, so the second one must lie inside the message too.
    if (format.byteCountPos != -1 && !insideMessage(int64_t(format.byteCountPos) + 1, total))
        return 0;
    if (format.byteCountPos != -1 && format.byteCountPos < 0)
        return 0;
    // dataPos 0 means "no inserted value", so byte 0 is never an insertion target and is not
    // checked.
    if (format.dataPos != 0 && !insideMessage(format.dataPos, total))
        return 0;
    // The start may equal end, which sums zero bytes.
    if (format.checksumStart != -1 && (format.checksumStart < 0 || format.checksumStart > end))
        return 0;
    return int(total);
}

int CMidiCtrl::GetPrmChngSize(int16_t type, int size) const
{
    MIDI_FRMT format;
    // 0 for a type without a parameter-change template, as for a template that does not fit.
    return formatOf(type, MIDI_TYPE::ParamChange, format) ? GetMidiBuffSize(format, size) : 0;
}

int CMidiCtrl::FormPrmChngBuffer(int16_t type, const uint8_t* address, const uint8_t* value, uint8_t* out, int size)
{
    MIDI_FRMT format;
    if (!out || !formatOf(type, MIDI_TYPE::ParamChange, format))
        return 0;
    return form(out, format, address, value, size, -1);
}

int CMidiCtrl::MidiForm(uint8_t* out, const MIDI_FRMT& format, const uint8_t* address, const uint8_t* data,
                        int size)
{
    return form(out, format, address, data, size, -1);
}

int CMidiCtrl::form(uint8_t* out, const MIDI_FRMT& format, const uint8_t* address, const uint8_t* data, int size,
                    int rule)
{
    const int total = GetMidiBuffSize(format, size);
    // An address is needed only when the template has address bytes, and data only when there is
    // at least one data byte.
    if (!out || total == 0 || (format.addressLength > 0 && !address) || (size > 0 && !data))
        return 0;

    // Zeroing first leaves any gap between the template's bytes and addressPos at 0.
    std::memset(out, 0, size_t(total));
    std::memcpy(out, format.bytes.constData(), size_t(format.length));
    // The device number is ORed into the template's byte, e.g. template byte 0x10 with device 3
    // gives 0x13.
    out[format.devicePos] |= m_DeviceNo;
    if (format.byteCountPos != -1) {
        // Whole bytes, not 7-bit groups: the instrument reads the count that way.
        out[format.byteCountPos] = uint8_t(size >> 8);
        out[format.byteCountPos + 1] = uint8_t(size & 0xFF);
    }
    int end = format.addressPos;
    if (format.addressLength > 0)
        std::memcpy(out + end, address, size_t(format.addressLength));
    end += format.addressLength;
    if (size > 0)
        std::memcpy(out + end, data, size_t(size));
    end += size;

    if (format.dataPos != 0) {
        // dataStatus 0 picks insertion value 1; any other dataStatus picks insertion value 0.
        const int16_t inserted = format.dataStatus == 0 ? m_InsertValue1 : m_InsertValue0;
        // Both parts are cut to a byte and the sum wraps: e.g. inserted 5 with offset 0x10 gives
        // 0x15.
        const uint8_t x = uint8_t((inserted & 0xFF) + (format.dataOffset & 0xFF));
        uint8_t& target = out[format.dataPos];
        switch (format.dataLenStatus) {
        case 0:
            target = x;
            break;
        case 1:
            // Status 1 puts the low nibble of x into the high nibble and keeps the low one, e.g. x
            // 0x15 on 0x42 gives 0x52; status 2 keeps the high nibble and gives 0x45.
            target = uint8_t(((x << 4) & 0xF0) | (target & 0x0F));
            break;
        case 2:
            target = uint8_t((target & 0xF0) | (x & 0x0F));
            break;
        default:
            break;
        }
    }

    // The rule's bytes are part of what the instrument checks, so they go in before the checksum
    // is taken, and never onto the checksum or the closing F7.
    if (rule >= 0)
        ChangeDataAssignRule(out, end, format.length, rule);

    if (format.checksumStart != -1) {
        // The checksum covers the bytes from checksumStart up to, not including, the byte it is
        // written to.
        out[end] = GetCheckSum(out + format.checksumStart, end - format.checksumStart);
        ++end;
    }
    // At this point end is total - 1, so F7 is always the last byte of the message.
    out[end] = 0xF7;
    return total;
}

uint8_t CMidiCtrl::GetCheckSum(const uint8_t* bytes, int count)
{
    uint8_t sum = 0;
    for (int i = 0; bytes && i < count; ++i)
        sum = uint8_t(sum + bytes[i]);
    // E.g. bytes 40 00 7F sum to 0xBF; the result is 0x41, and 40 + 00 + 7F + 41 = 0x100 has zero
    // low seven bits.
    return uint8_t(-sum & 0x7F);
}

void CMidiCtrl::ChangeDataAssignRule(uint8_t* message, int length, int base, int rule)
{
    if (!message || !m_pPrmCtrl)
        return;
    const ASSIGN_RULE_DATA* data = m_pPrmCtrl->GetEditorBlk()->GetAssignRuleData(rule);
    if (!data)
        return;
    for (const ASSIGN_RULE_INFO& pair : data->info) {
        // Widened so base plus a large position cannot wrap before the range test.
        const int64_t i = int64_t(base) + pair.position;
        if (!insideMessage(i, length))
            continue;
        switch (pair.kind) {
        // Kinds 0 to 2 write the low byte of the matching insertion value, kind 3 the channel
        // copied when the builder was made; any other kind leaves the byte.
        case 0:
            message[i] = uint8_t(m_InsertValue0);
            break;
        case 1:
            message[i] = uint8_t(m_InsertValue1);
            break;
        case 2:
            message[i] = uint8_t(m_InsertValue2);
            break;
        case 3:
            message[i] = m_MidiCh;
            break;
        default:
            break;
        }
    }
}

std::unique_ptr<uint8_t[]> CMidiCtrl::build(int16_t type, int which, const uint8_t* address, const uint8_t* data,
                                            int size, int rule, int& length)
{
    // length is 0 on every path that returns null.
    length = 0;
    MIDI_FRMT format;
    if (!formatOf(type, which, format))
        return nullptr;
    const int total = GetMidiBuffSize(format, size);
    if (total == 0)
        return nullptr;
    // With nothrow a failed allocation yields null and builds nothing instead of throwing.
    std::unique_ptr<uint8_t[]> message(new (std::nothrow) uint8_t[size_t(total)]);
    if (!message || form(message.get(), format, address, data, size, rule) == 0)
        return nullptr;
    length = total;
    return message;
}

void CMidiCtrl::buildAndSend(int16_t type, int which, const uint8_t* address, const uint8_t* data, int size,
                             int rule)
{
    int length = 0;
    // The buffer is freed on return; in capture mode send has already copied it.
    const std::unique_ptr<uint8_t[]> message = build(type, which, address, data, size, rule, length);
    if (message)
        SendExclMsg(message.get(), length);
}

// ---- Sending ----------------------------------------------------------------------------------

void CMidiCtrl::SendExclMsg(const uint8_t* bytes, int length)
{
    send(bytes, length);
}

void CMidiCtrl::SendChMsg(uint8_t status, uint8_t data1, uint8_t data2)
{
    // The channel is read from the map at each send, so a change made after construction is
    // honoured; e.g. status 0xC0 on channel 2 gives 0xC2.
    const uint8_t channel = m_pPrmCtrl ? m_pPrmCtrl->GetMidiCh() : m_MidiCh;
    const uint8_t message[] = {uint8_t(status | (channel & 0x0F)), data1, data2};
    send(message, int(sizeof message));
}

void CMidiCtrl::SendChMsg(uint8_t status, uint8_t data1)
{
    const uint8_t channel = m_pPrmCtrl ? m_pPrmCtrl->GetMidiCh() : m_MidiCh;
    const uint8_t message[] = {uint8_t(status | (channel & 0x0F)), data1};
    send(message, int(sizeof message));
}

void CMidiCtrl::send(const uint8_t* bytes, int length)
{
    // An empty or null message neither reaches the port nor ends a pending capture.
    if (!bytes || length <= 0)
        return;
    if (m_Capture) {
        // Cleared first so only one message is kept; if the copy cannot be allocated, that message
        // is neither kept nor sent.
        m_Capture = false;
        std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[size_t(length)]);
        if (!copy)
            return;
        std::memcpy(copy.get(), bytes, size_t(length));
        // Replaces, and frees, any message kept before and not yet taken.
        m_pMessage = std::move(copy);
        m_MessageLength = length;
        return;
    }
    // The port is looked up through the map by index at each send; without a map or port the
    // message is dropped.
    TMIDIProxyInOut* port = m_pPrmCtrl ? m_pPrmCtrl->MIDI(m_Port) : nullptr;
    if (port)
        port->write(length, bytes);
}

void CMidiCtrl::PreProcessNextMessage()
{
    m_Capture = true;
}

std::unique_ptr<uint8_t[]> CMidiCtrl::GetPreProcessedMessage(int& length)
{
    // Moving the pointer out leaves the builder empty, so a second call returns null with length
    // 0.
    length = m_pMessage ? m_MessageLength : 0;
    m_MessageLength = 0;
    return std::move(m_pMessage);
}
