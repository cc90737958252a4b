#pragma once

#include <QCoreApplication>
#include <QString>

// The texts of the codes a failed bulk receive reports (`bulkRcvErrorOccurred`): 1 a checksum
// that does not add up (also a message cut short), 2 a byte count that disagrees with the data,
// 3 a data set missing. The receive dialogs and the total recall show the same words; codes
// without a text give an empty one.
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
        return QString();
    }
}
