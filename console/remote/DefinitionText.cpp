/*
 * Shared helpers for the definition readers: an error box, section and key lookups that raise that
 * box on failure, item reads through a fixed local buffer, and the splitting and number parsing of
 * item values. Fields does the splitting; Decimal and Hex parse single fields; HexPairs and Route
 * build bytes from them, with Route splitting through Fields and reading each index with Decimal.
 */
#include "DefinitionText.h"

#include "CRemoteCtrlMng.h"

#include <QString>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace DefinitionText {

namespace {

constexpr size_t kItemBuffer = 512;

} // namespace

void ShowError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const QString caption = QString::vasprintf(format, arguments);
    va_end(arguments);
    MessageBox(nullptr, caption, QStringLiteral("ERROR"));
}

bool OpenSection(CIniFileJob& job, const char* section)
{
    if (job.GetSection(section))
        return true;
    ShowError("A section is not found... : [%s]\n", section);
    return false;
}

bool ReadNumber(CIniFileJob& job, const char* key, const char* section, int& value)
{
    if (job.GetItem(key, value))
        return true;
    ShowError("Keyword \"%s\" is not found...\nSECTION [%s]", key, section);
    return false;
}

bool Item(CIniFileJob& job, const char* key, QByteArray& value, int occurrence)
{
    char buffer[kItemBuffer];
    if (!job.GetItem(key, buffer, sizeof buffer, occurrence))
        return false;
    value = QByteArray(buffer);
    return true;
}

bool Item(CIniFileJob& job, int number, QByteArray& value, int occurrence)
{
    return Item(job, QByteArray::number(number).constData(), value, occurrence);
}

QList<QByteArray> Fields(const QByteArray& text, const char* separators)
{
    QList<QByteArray> fields;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        // The position past the end counts as a separator, so the last field is closed; for
        // example "a,,b" split at "," gives "a" and "b". Because strchr also matches the
        // terminating null, a zero byte inside text acts as a separator too.
        const bool separator = i == text.size() || std::strchr(separators, text[i]) != nullptr;
        if (separator && start >= 0) {
            fields.append(text.mid(start, i - start));
            start = -1;
        } else if (!separator && start < 0) {
            start = i;
        }
    }
    return fields;
}

int Decimal(const QByteArray& field)
{
    return int(std::strtol(field.constData(), nullptr, 10));
}

bool DecimalWithin(const QByteArray& field, int min, int max, int& value)
{
    // Parsing as long long lets a number beyond the int range fail the range check instead of
    // wrapping first.
    const long long number = std::strtoll(field.constData(), nullptr, 10);
    if (number < min || number > max)
        return false;
    value = int(number);
    return true;
}

int Hex(const QByteArray& field)
{
    // Going through uint32_t keeps the 32-bit pattern, so "FFFFFFFF" reads as -1.
    return int(uint32_t(std::strtoul(field.constData(), nullptr, 16)));
}

QByteArray HexPairs(const QByteArray& text)
{
    QByteArray bytes;
    // For example "A1B" gives the single byte 0xA1, because the lone "B" has no partner.
    for (qsizetype i = 0; i + 1 < text.size(); i += 2)
        bytes.append(char(Hex(text.mid(i, 2)) & 0xFF));
    return bytes;
}

QByteArray Route(const QByteArray& text, const char* separators)
{
    // For example "1 2 3" has length 5, so three indices are asked for.
    const qsizetype asked = (text.size() + 1) / 2;
    const QList<QByteArray> indices = Fields(text, separators);
    QByteArray route;
    for (qsizetype i = 0; i < asked && i < indices.size() && i < kRouteIndicesMax; ++i)
        route.append(char(Decimal(indices[i]) & 0xFF));
    route.append(char(kRouteEnd));
    return route;
}

} // namespace DefinitionText
