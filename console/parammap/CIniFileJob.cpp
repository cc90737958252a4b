/*
 * A reader works on a parsed file held in a shared cache. A section name is resolved to its
 * composite name, and item lookups then search only that section by key and occurrence, so
 * GetSection must come first. Values are copied out, and a value that does not fit its buffer
 * counts as missing. Token splitting copies the text into a fixed buffer and cuts it in place by
 * writing terminators, so a first-token call must start each text before the next-token calls.
 * Fixed-width and dotted hexadecimal fields are read without any reader state.
 */
#include "CIniFileJob.h"

#include <QStringView>
#include <QVarLengthArray>

#include <cstdlib>
#include <cstring>

namespace {

// Copies at most `max` characters of `text` and terminates the copy.
void copyBounded(char* target, const char* text, size_t max)
{
    // target must hold max + 1 bytes; a null text gives an empty string.
    size_t length = text ? std::strlen(text) : 0;
    if (length > max)
        length = max;
    if (length)
        std::memcpy(target, text, length);
    target[length] = '\0';
}

int decimalOf(const char* token)
{
    // strtol stops at the first non-digit, so "12ab" reads as 12.
    return token ? int(std::strtol(token, nullptr, 10)) : 0;
}

int hexOf(const char* token)
{
    // The number passes through 32 bits, so higher bits of a longer number are dropped.
    return token ? int(uint32_t(std::strtoul(token, nullptr, 16))) : 0;
}

// At most `width` characters from `start` read as one hexadecimal number.
int hexField(const char* start, size_t width)
{
    char field[CIniFileJob::kTokenTextMax + 1];
    // The width is capped at 255 characters to fit the local buffer.
    copyBounded(field, start, width < sizeof field - 1 ? width : sizeof field - 1);
    return hexOf(field);
}

// Exactly the grammar of a number item: optional blanks, optional sign, digits, optional blanks.
// Anything else, or a number beyond 32 bits, reads as 0. The value is widened to a string on the
// stack so that blanks and digits are judged as in any other Qt string.
int wholeDecimalOf(QByteArrayView value)
{
    QVarLengthArray<char16_t, 512> text(value.size());
    for (qsizetype i = 0; i < value.size(); ++i)
        text[i] = uint8_t(value[i]);
    bool ok = false;
    // Unlike decimalOf, trailing text makes the whole value 0: "12ab" reads as 0.
    const int number = QStringView(text.constData(), text.size()).trimmed().toInt(&ok, 10);
    return ok ? number : 0;
}

} // namespace

CIniFileJob::CIniFileJob(const QString& path)
    : m_path(path)
    , m_file(CIniFileJobCache::GetCacheEntry(path))
{
}

CIniFileJob::~CIniFileJob() = default;

// Null name or anchor search as empty strings. The selection is cleared before the search, so
// after a failure every item lookup fails.
int CIniFileJob::GetSection(const char* name, const char* anchor)
{
    m_section.clear();
    QByteArray composite;
    if (!CIniFileJobCache::FindSection(m_file, name ? name : "", anchor ? anchor : "", composite))
        return 0;
    m_section = composite;
    return 1;
}

int CIniFileJob::GetSection(const QString& name, const QString& anchor)
{
    m_section.clear();
    QString composite;
    if (!CIniFileJobCache::HasSection(m_file, name, anchor, composite))
        return 0;
    m_section = composite.toLatin1();
    return 1;
}

const CIniFileJobEntries::Slot* CIniFileJob::findItem(const char* key, int occurrence) const
{
    if (m_section.isEmpty() || !key)
        return nullptr;
    return CIniFileJobCache::FindItem(m_file, m_section, key, occurrence);
}

int CIniFileJob::GetItem(const char* key, QString& value, int occurrence)
{
    const CIniFileJobEntries::Slot* slot = findItem(key, occurrence);
    if (!slot)
        return 0;
    value = QString::fromLatin1(m_file->entries.valueOf(*slot));
    return 1;
}

// Example: "abc" needs size of at least 4; with less, 0 is returned and the buffer is left as it
// was.
int CIniFileJob::GetItem(const char* key, char* buffer, size_t size, int occurrence)
{
    const CIniFileJobEntries::Slot* slot = buffer ? findItem(key, occurrence) : nullptr;
    if (!slot)
        return 0;
    const QByteArrayView value = m_file->entries.valueOf(*slot);
    if (size_t(value.size()) + 1 > size)
        return 0;
    if (!value.isEmpty())
        std::memcpy(buffer, value.data(), size_t(value.size()));
    buffer[value.size()] = '\0';
    return 1;
}

int CIniFileJob::GetItem(const QByteArray& key, QByteArray& value, int occurrence)
{
    const CIniFileJobEntries::Slot* slot = findItem(key.constData(), occurrence);
    if (!slot)
        return 0;
    value = m_file->entries.valueOf(*slot).toByteArray();
    return 1;
}

int CIniFileJob::GetItem(const char* key, int& number, int occurrence)
{
    const CIniFileJobEntries::Slot* slot = findItem(key, occurrence);
    if (!slot)
        return 0;
    number = wholeDecimalOf(m_file->entries.valueOf(*slot));
    return 1;
}

// Items are appended to the list without clearing it first. After a failure, the items read before
// it stay in the list. Each item is taken up to its first zero byte.
int CIniFileJob::GetNumberedList(QList<QByteArray>& items, size_t slot)
{
    int size = 0;
    if (!GetItem("size", size))
        return 0;
    QByteArray buffer(qsizetype(slot > 0 ? slot : 1), '\0');
    for (int i = 0; i < size; ++i) {
        if (!GetItem(QByteArray::number(i).constData(), buffer.data(), size_t(buffer.size())))
            return 0;
        items.append(QByteArray(buffer.constData()));
    }
    return 1;
}

void CIniFileJob::startTokens(const char* text, const char* separators)
{
    copyBounded(m_tokenText, text, kTokenTextMax);
    copyBounded(m_separators, separators, kTokenTextMax);
    m_tokenPos = 0;
}

// Leading separators are skipped, and the separator that ends the token is overwritten with a
// zero. Example: "a,,b" split at "," yields "a" and then "b". The remaining length is measured
// from m_tokenPos, because earlier tokens were cut off behind it.
const char* CIniFileJob::nextToken()
{
    const size_t length = std::strlen(m_tokenText + m_tokenPos) + m_tokenPos;
    size_t pos = m_tokenPos;
    while (pos < length && std::strchr(m_separators, m_tokenText[pos]))
        ++pos;
    if (pos >= length) {
        m_tokenPos = length;
        return nullptr;
    }
    const size_t start = pos;
    while (pos < length && !std::strchr(m_separators, m_tokenText[pos]))
        ++pos;
    if (pos < length) {
        m_tokenText[pos] = '\0';
        m_tokenPos = pos + 1;
    } else {
        m_tokenPos = length;
    }
    return m_tokenText + start;
}

void CIniFileJob::Get1stStrToken(const char* text, const char* separators, char* buffer, size_t size)
{
    startTokens(text, separators);
    Get2ndStrToken(buffer, size);
}

void CIniFileJob::Get1stStrToken(const char* text, const char* separators, QString& token)
{
    startTokens(text, separators);
    Get2ndStrToken(token);
}

void CIniFileJob::Get2ndStrToken(char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return;
    // When no token is left, the buffer receives an empty string.
    copyBounded(buffer, nextToken(), size - 1);
}

void CIniFileJob::Get2ndStrToken(QString& token)
{
    const char* next = nextToken();
    token = next ? QString::fromLatin1(next) : QString();
}

int CIniFileJob::Get1stNumToken(const char* text, const char* separators)
{
    startTokens(text, separators);
    return Get2ndNumToken();
}

int CIniFileJob::Get2ndNumToken()
{
    return decimalOf(nextToken());
}

int CIniFileJob::Get2ndNumToken2()
{
    // Same as Get2ndNumToken.
    return decimalOf(nextToken());
}

int CIniFileJob::Get1stHexToken(const char* text, const char* separators)
{
    startTokens(text, separators);
    return Get2ndHexToken();
}

int CIniFileJob::Get2ndHexToken()
{
    return hexOf(nextToken());
}

QByteArray CIniFileJob::FirstToken(const QByteArray& text)
{
    startTokens(text.constData(), kFieldSeparators);
    return NextToken();
}

QByteArray CIniFileJob::NextToken()
{
    const char* next = nextToken();
    return next ? QByteArray(next) : QByteArray();
}

int CIniFileJob::DecimalOf(const QByteArray& token)
{
    return decimalOf(token.constData());
}

// Field index starts at index times width. Example: "ABCDEF" with width 2 and index 1 gives "CD"
// without a terminator. Index 3 lies past the end and gives an empty string.
void CIniFileJob::GetStrToken(const char* text, char* buffer, int index, int width)
{
    if (!text || !buffer || width <= 0 || index < 0)
        return;
    const size_t length = std::strlen(text);
    const size_t start = size_t(index) * size_t(width);
    const size_t available = start < length ? length - start : 0;
    const size_t count = available < size_t(width) ? available : size_t(width);
    if (count)
        std::memcpy(buffer, text + start, count);
    if (count < size_t(width))
        buffer[count] = '\0';
}

// Falls back to field 0 when the text is shorter than start plus 2. Example: "1234" with width 2
// gives 0x34 (52) for index 1, while index 2 falls back to 0x12 (18).
int CIniFileJob::GetNumToken(const char* text, int index, int width)
{
    if (!text || width <= 0)
        return 0;
    const size_t length = std::strlen(text);
    size_t start = size_t(index < 0 ? 0 : index) * size_t(width);
    if (length < start + 2)
        start = 0;
    return hexField(text + start, size_t(width));
}

// The width is that of the first field. Example: "12.34.56" with index 2 starts at 6 and gives
// 0x56 (86); index 3 falls back to 0x12. Text with no dot, or starting with one, is read whole as
// hex.
int CIniFileJob::GetNumToken(const char* text, int index)
{
    if (!text)
        return 0;
    const char* dot = std::strchr(text, '.');
    if (!dot || dot == text)
        return hexOf(text);
    const size_t width = size_t(dot - text);
    const size_t length = std::strlen(text);
    size_t start = size_t(index < 0 ? 0 : index) * (width + 1);
    if (length < start + width)
        start = 0;
    return hexField(text + start, width);
}

char* CIniFileJob::fgetstr(char* buffer, int size, FILE* stream)
{
    // Returns null for a missing buffer or stream, or a size of 0 or less.
    if (!buffer || size <= 0 || !stream)
        return nullptr;
    return std::fgets(buffer, size, stream);
}
