#pragma once

#include "RouteBytes.h"

#include <CIniFileJob.h>

#include <QByteArray>
#include <QList>

#include <cstddef>

// What the surface's definition readers share: the error box, numbered-item lookups in the
// reader's 512-byte buffer, and the splitting of item values into fields, addresses and routes.
namespace DefinitionText {

// Fields of most list items; names therefore hold no blank, comma or tab.
constexpr const char* kBlankFields = " ,\t\n";
// Fields that may hold blanks (texts of the forms, styles and masks).
constexpr const char* kCommaFields = ",\n";
// A route holds at most this many indices before its end mark.
constexpr int kRouteIndicesMax = 15;
// A part's number travels as a data byte of its parameter addresses: at most 16 banks of eight
// strips.
constexpr int kBankGroupsMax = 16;

// The value of `key` (or of the decimal item `number`) in the selected section; false when it is
// missing or does not fit the reader's buffer.
bool Item(CIniFileJob& job, const char* key, QByteArray& value, int occurrence = 0);
bool Item(CIniFileJob& job, int number, QByteArray& value, int occurrence = 0);

// Shows one definition error: the formatted message as caption, "ERROR" as text.
void ShowError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The message of a numbered item that is missing (section, "Size", item number).
constexpr const char* kNumberNotFound = "This number is not found...\n SECTION [%s] - ITEM [%s] - NUMBER [%d]";
// A value of a numbered item that the surface cannot take (section, "Size", item number).
constexpr const char* kValueNotRight = "A value is not right...\n SECTION [%s] - ITEM [%s] - NUMBER [%d]";
// The same as the file search and the tree sections word it.
constexpr const char* kNumberWasNotFound = "This number was not found...\n SECTION [%s] - ITEM [%s] - NUMBER [%d]";

// Selects `section`, or shows why not.
bool OpenSection(CIniFileJob& job, const char* section);
// The integer `key` of the selected section `section`, or the box naming both.
bool ReadNumber(CIniFileJob& job, const char* key, const char* section, int& value);

// The numbered list of `section`: its "Size" (which `checkSize` may refuse, with its own box),
// then the items 0 to Size - 1 in order, each handed to `take` (number, value), which answers
// false to end the list with failure. A missing item shows `missingItem`. Nothing is sized
// before the items are read, so a huge "Size" fails at its first missing item.
template <typename CheckSize, typename Take>
bool ReadList(CIniFileJob& job, const char* section, CheckSize checkSize, Take take,
              const char* missingItem = kNumberNotFound)
{
    int size = 0;
    if (!OpenSection(job, section) || !ReadNumber(job, "Size", section, size) || !checkSize(size))
        return false;
    for (int n = 0; n < size; ++n) {
        QByteArray value;
        if (!Item(job, n, value)) {
            ShowError(missingItem, section, "Size", n);
            return false;
        }
        if (!take(n, value))
            return false;
    }
    return true;
}

template <typename Take>
bool ReadList(CIniFileJob& job, const char* section, Take take)
{
    return ReadList(job, section, [](int) { return true; }, take);
}

// `text` split at any of `separators`; a run of separators counts as one, so empty fields vanish.
QList<QByteArray> Fields(const QByteArray& text, const char* separators);
// A field read as "%d" or "%X" reads it: leading blanks, digits, and 0 when there are none.
int Decimal(const QByteArray& field);
int Hex(const QByteArray& field);
// The field read as "%d" into `value` when the number lies within min..max; false (value unset)
// when it does not, also when it does not even fit an int.
bool DecimalWithin(const QByteArray& field, int min, int max, int& value);
// Hexadecimal digit pairs, one byte per pair; an odd last digit is dropped.
QByteArray HexPairs(const QByteArray& text);

// A route text: (length + 1) / 2 indices are asked for, split at `separators`; only those the
// text holds are taken, at most kRouteIndicesMax, then the end mark.
QByteArray Route(const QByteArray& text, const char* separators);

} // namespace DefinitionText
