#include "SymbolicAddress.h"

#include "VoiceBlockTables.h"

#include <NS_LookupUtility.h>

#include <vector>

namespace SymbolicAddress {
namespace {

// Hexadecimal digits are not checked: after upper-casing, a character above '@' counts from 'A' as
// 10, any other from '0' as 0.
int hexDigit(char c)
{
    const int code = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : uint8_t(c);
    return code > 0x40 ? code - 55 : code - 48;
}

class Tokenizer {
public:
    explicit Tokenizer(const QByteArray& text)
        : m_text(text)
    {
    }

    bool atEnd() const { return m_pos >= m_text.size(); }

    // Two hexadecimal digits as a signed byte; false when the text ends first.
    bool readByte(int16_t& value)
    {
        if (m_pos + 2 > m_text.size())
            return false;
        value = int8_t(uint8_t(hexDigit(m_text.at(m_pos)) * 16 + hexDigit(m_text.at(m_pos + 1))));
        m_pos += 2;
        return true;
    }

    // "block", "block;" or "block/[@#]member[;]"; `sign` gets the at-sign or '#' behind the "/".
    void readNames(QByteArray& block, QByteArray& member, char& sign)
    {
        block = readName();
        member.clear();
        sign = 0;
        if (atEnd())
            return;
        if (m_text.at(m_pos++) == ';')
            return;
        if (!atEnd() && (m_text.at(m_pos) == '@' || m_text.at(m_pos) == '#'))
            sign = m_text.at(m_pos++);
        member = readName();
        if (!atEnd() && m_text.at(m_pos) == ';')
            ++m_pos;
    }

private:
    QByteArray readName()
    {
        const int start = m_pos;
        while (!atEnd() && m_text.at(m_pos) != '/' && m_text.at(m_pos) != ';')
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    const QByteArray& m_text;
    int m_pos = 0;
};

// A voice-block row names its own element and channel; the channel written in the text yields.
void placeElement(IMemAPI::TSingleAddress& entry, uint16_t highMid, bool split)
{
    if (split && highMid > 0xFF) {
        entry.channel = int16_t(highMid & 0xFF);
        entry.element = int16_t(highMid >> 8);
    } else {
        entry.element = int16_t(highMid);
    }
}

} // namespace

bool resolve(const QByteArray& block, const QByteArray& member, Row& row)
{
    const char* memberName = member.isEmpty() ? nullptr : member.constData();
    NS_LookupUtility::element_s found{};
    if (NS_LookupUtility::lookup(found, block.constData(), memberName) == 1) {
        row = {found.highMid, found.low, false};
        return true;
    }
    if (const valentry* voiceRow = VoiceBlockTables::findMember(block.constData(), memberName)) {
        row = {voiceRow->highMid, voiceRow->low, true};
        return true;
    }
    return false;
}

bool resolveName(const char* name, Row& row)
{
    const QByteArray text(name);
    Tokenizer tokens(text);
    QByteArray block;
    QByteArray member;
    char sign = 0;
    tokens.readNames(block, member, sign);
    return resolve(block, member, row);
}

void parse(IMemAPI::TCompleteAddress& address, const QByteArray& text, IMemAPI& api)
{
    address.count = 0;
    address.entries = nullptr;
    if (text.size() < 2)
        return;

    Tokenizer tokens(text);
    QByteArray block;
    QByteArray member;
    char sign = 0;
    Row row;

    IMemAPI::TSingleAddress first;
    tokens.readByte(first.channel);
    tokens.readNames(block, member, sign);
    // An entry that resolves nowhere would bind its widget to element 0 parameter 0, the master
    // volume: the whole text is refused instead.
    if (!resolve(block, member, row))
        return;
    first.parameter = sign == '@' ? int16_t(-row.low - 1) : sign == '#' ? int16_t(-1001 - row.low) : int16_t(row.low);
    first.channelCount = int16_t(api.MAPI_getNumChannels(int16_t(row.highMid), nullptr));
    first.firstChannel = 0;
    placeElement(first, row.highMid, true);

    std::vector<IMemAPI::TSingleAddress> entries{first};
    int runningChannel = first.channelCount;
    while (!tokens.atEnd()) {
        if (int(entries.size()) == kMaxEntries)
            return;
        IMemAPI::TSingleAddress next;
        if (!tokens.readByte(next.channelCount) || !tokens.readByte(next.channel))
            return;
        tokens.readNames(block, member, sign);
        if (!resolve(block, member, row))
            return;
        next.parameter = int16_t(row.low);
        next.firstChannel = int16_t(runningChannel);
        // Only a voice-block row splits here: the multi map's rows keep their high/mid whole.
        placeElement(next, row.highMid, row.voiceBlock);
        runningChannel += next.channelCount;
        entries.push_back(next);
    }

    address.entries = new IMemAPI::TSingleAddress[entries.size()];
    for (size_t i = 0; i < entries.size(); ++i)
        address.entries[i] = entries[i];
    address.count = int32_t(entries.size());
}

} // namespace SymbolicAddress
