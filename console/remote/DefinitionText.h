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

// Shows one definition error: the formatted message as caption, "ERROR" as text.
void ShowError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The value of `key` (or of the decimal item `number`) in the selected section; false when it is
// missing or does not fit the reader's buffer.
bool Item(CIniFileJob& job, const char* key, QByteArray& value, int occurrence = 0);
bool Item(CIniFileJob& job, int number, QByteArray& value, int occurrence = 0);

// `text` split at any of `separators`; a run of separators counts as one, so empty fields vanish.
QList<QByteArray> Fields(const QByteArray& text, const char* separators);
// A field read as "%d" or "%X" reads it: leading blanks, digits, and 0 when there are none.
int Decimal(const QByteArray& field);
int Hex(const QByteArray& field);
// Hexadecimal digit pairs, one byte per pair; an odd last digit is dropped.
QByteArray HexPairs(const QByteArray& text);

// A route text: (length + 1) / 2 indices are asked for, split at `separators`; only those the
// text holds are taken, at most kRouteIndicesMax, then the end mark.
QByteArray Route(const QByteArray& text, const char* separators);

} // namespace DefinitionText
