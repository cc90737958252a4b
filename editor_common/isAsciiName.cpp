/*
 * Turns yen signs into backslashes, then accepts only all-ASCII names.
 */
#include "isAsciiName.h"

bool isAsciiName(QString& name)
{
    name.replace(QChar(0x00A5), QLatin1Char('\\'));
    for (const QChar c : name) {
        if (c.unicode() >= 128)
            return false;
    }
    return true;
}
