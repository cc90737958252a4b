#pragma once

#include <QCoreApplication>
#include <QString>

// The codes a failed bulk receive reports (`bulkRcvErrorOccurred`): 1 a checksum that does not add
// up (also a message cut short), 2 a byte count that disagrees with the data, 3 a data set
// missing. A request that cannot go out or be answered, for want of a port, reports the ports'
// flags below instead, at once: waiting for its time-out would blame the instrument.
namespace BulkReceivePorts {
constexpr int kOutNotSet = 0x10;
constexpr int kOutNotAvailable = 0x20;
constexpr int kInNotSet = 0x40;
constexpr int kInNotAvailable = 0x80;
} // namespace BulkReceivePorts

// The words of a code; the receive dialogs and the total recall show the same. Codes without
// words give an empty text.
inline QString bulkReceiveErrorText(int code)
{
    switch (code) {
    case 1:
        return QCoreApplication::translate("@default", "Bulk Data Checksum Error!");
    case 2:
        return QCoreApplication::translate("@default", "Bulk Data Byte Count Error!");
    case 3:
        return QCoreApplication::translate("@default", "Bulk Data Number Error!");
    default:
        break;
    }
    using namespace BulkReceivePorts;
    // One short line for each case, in the receive errors' own way: a voice receive's status
    // line is narrow.
    const struct {
        int ports;
        const char* text;
    } kPortTexts[] = {
        {kOutNotSet | kInNotSet, "No MIDI In or Out port set"},
        {kOutNotAvailable | kInNotAvailable, "MIDI In and Out ports not available"},
        {kOutNotSet, "No MIDI Out port set"},
        {kInNotSet, "No MIDI In port set"},
        {kOutNotAvailable, "MIDI Out port not available"},
        {kInNotAvailable, "MIDI In port not available"},
        {kOutNotAvailable | kInNotSet, "MIDI Out port not available, In not set"},
        {kOutNotSet | kInNotAvailable, "No MIDI Out port set, In not available"},
    };
    for (const auto& entry : kPortTexts) {
        if (entry.ports == code)
            return QCoreApplication::translate("@default", entry.text);
    }
    return QString();
}
