#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// The codes a failed bulk receive reports (`bulkRcvErrorOccurred`): 1 a checksum that does not add
// up (also a message cut short), 2 a byte count that disagrees with the data, 3 a data set
// missing. A request that cannot go out or be answered, for want of a port, reports the ports'
// flags below instead, at once: waiting for its time-out would blame the instrument.
namespace BulkReceivePorts {
constexpr int kOutNotSet = 0x10;
constexpr int kOutNotAvailable = 0x20;
constexpr int kInNotSet = 0x40;
constexpr int kInNotAvailable = 0x80;
constexpr int kAll = kOutNotSet | kOutNotAvailable | kInNotSet | kInNotAvailable;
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
    if (code <= 0 || (code & ~kAll) != 0)
        return QString();
    // The commonest cases in one short line each: a dialog's status line is narrow.
    if (code == (kOutNotSet | kInNotSet))
        return QCoreApplication::translate("@default", "Receive failed: no MIDI In or Out port set");
    if (code == (kOutNotAvailable | kInNotAvailable))
        return QCoreApplication::translate("@default", "Receive failed: MIDI In and Out ports not available");
    QStringList missing;
    if (code & kOutNotSet)
        missing << QCoreApplication::translate("@default", "no MIDI Out port set");
    if (code & kOutNotAvailable)
        missing << QCoreApplication::translate("@default", "MIDI Out port not available");
    if (code & kInNotSet)
        missing << QCoreApplication::translate("@default", "no MIDI In port set");
    if (code & kInNotAvailable)
        missing << QCoreApplication::translate("@default", "MIDI In port not available");
    return QCoreApplication::translate("@default", "Receive failed: ") + missing.join(QStringLiteral(", "));
}
