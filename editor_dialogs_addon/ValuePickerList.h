#pragma once

#include <QList>
#include <QString>

#include <optional>

class IMemAPI;
class QListWidget;

// What the value pickers share: the parameter an address text names, and a list of its value
// texts that remembers the value behind every entry. Values without a text are left out, so an
// entry's value is looked up, never computed from its position.
namespace ValuePickerList {

// The parameter the first entry of a parsed address names; `found` is false when none does.
struct Parameter {
    bool found = false;
    short element = 0;
    short parameter = 0;
    short channel = 0;
};

Parameter parse(IMemAPI* api, const QString& address);

// The parameter's value and range on `channel`, or on the address's own channel without one;
// without a memory API or a parameter nothing is written.
void read(IMemAPI* api, const QString& address, std::optional<short> channel, int& value, int& minimum,
          int& maximum);
// Writes `value` so that the instrument follows (dirty flags 0, the change posted).
void write(IMemAPI* api, const QString& address, std::optional<short> channel, int value);

// Refills `list` with the texts of the values minimum to maximum of the parameter on `channel`
// and answers the value of each entry. The list's signals stay blocked: filling it picks nothing.
QList<int> fill(IMemAPI* api, QListWidget* list, const Parameter& parameter, short channel, int minimum,
                int maximum);

// Makes the entry of `value` current without signals; no entry is current when none shows it.
void showValue(QListWidget* list, const QList<int>& values, int value);

// The value of the current entry; false when no entry is current.
bool currentValue(const QListWidget* list, const QList<int>& values, int& value);

} // namespace ValuePickerList
