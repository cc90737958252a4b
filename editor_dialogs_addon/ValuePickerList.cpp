/*
 * Implements the value pickers' shared steps: parse() turns an address text into a parameter,
 * read() and write() reach the memory API through it, and fill(), showValue() and currentValue()
 * keep a list widget and a value list in step, row for row.
 */
#include "ValuePickerList.h"

#include <IMemAPI.h>

#include <QListWidget>
#include <QSignalBlocker>

namespace ValuePickerList {

// The display text of a parameter's value.
constexpr int kValueTextKind = 0;

Parameter parse(IMemAPI* api, const QString& address)
{
    Parameter result;
    if (!api)
        return result;
    IMemAPI::TCompleteAddress parsed;
    api->MAPI_parse(parsed, &address);
    // Only the first parsed entry counts; any further entries are ignored.
    if (parsed.count > 0 && parsed.entries) {
        result.found = true;
        result.element = parsed.entries[0].element;
        result.parameter = parsed.entries[0].parameter;
        result.channel = parsed.entries[0].channel;
    }
    // The parse hands over its entry array, freed here whether or not an entry was used.
    delete[] parsed.entries;
    return result;
}

void read(IMemAPI* api, const QString& address, std::optional<short> channel, int& value, int& minimum,
          int& maximum)
{
    const Parameter p = parse(api, address);
    if (!p.found)
        return;
    const short on = channel.value_or(p.channel);
    value = api->MAPI_getIndParam(p.element, p.parameter, on, false, nullptr);
    minimum = api->MAPI_getIndParamMin(p.element, p.parameter, on, nullptr);
    maximum = api->MAPI_getIndParamMax(p.element, p.parameter, on, nullptr);
}

void write(IMemAPI* api, const QString& address, std::optional<short> channel, int value)
{
    const Parameter p = parse(api, address);
    if (p.found)
        api->MAPI_setIndParam(p.element, p.parameter, channel.value_or(p.channel), value, 0, IMemAPI::kPostNotify);
}

QList<int> fill(IMemAPI* api, QListWidget* list, const Parameter& parameter, short channel, int minimum,
                int maximum)
{
    QList<int> values;
    // Blocked before clearing, so neither the clear nor the additions emit current-row changes.
    const QSignalBlocker blocker(list);
    list->clear();
    if (!api || !parameter.found)
        return values;
    for (int value = minimum; value <= maximum; ++value) {
        QString text;
        api->MAPI_getDisplayStringForValue(channel, kValueTextKind, &text, nullptr, value, 0, parameter.element,
                                           parameter.parameter);
        // A value without text is skipped, so rows and values part: for minimum 0 and maximum 3
        // with no text for 1, rows 0, 1, 2 hold values 0, 2, 3.
        if (text.isEmpty())
            continue;
        list->addItem(text);
        values.append(value);
    }
    return values;
}

void showValue(QListWidget* list, const QList<int>& values, int value)
{
    const QSignalBlocker blocker(list);
    // indexOf gives -1 for a value not listed, which clears the current row.
    list->setCurrentRow(int(values.indexOf(value)));
}

bool currentValue(const QListWidget* list, const QList<int>& values, int& value)
{
    const int row = list->currentRow();
    if (row < 0 || row >= values.size())
        return false;
    value = values.at(row);
    return true;
}

} // namespace ValuePickerList
