/*
 * Small helpers of the parameter map: trimming trailing space, adding repeat offsets to addresses
 * and finding the module's folder.
 */
#include "ParamMapUtilities.h"

#include <NS_Utilities.h>

#include <QFileInfo>

const char* const kModuleBundleId = "org.vornproject.vorn_xpq21_console";

void StringTrimRight(QString& text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
}

QByteArray AddRepeatStride(const QByteArray& address, const QByteArray& stride, uint32_t repeat)
{
    QByteArray sum(address.size(), '\0');
    uint64_t carry = 0;
    // Bytes are full 8-bit digits added from the right with carry, e.g. address 00 FF, stride 01,
    // repeat 1 gives 0x100, so the result is 01 00.
    for (qsizetype i = address.size() - 1, s = stride.size() - 1; i >= 0; --i, --s) {
        const uint64_t step = s >= 0 ? uint64_t(uint8_t(stride.at(s))) * repeat : 0;
        const uint64_t total = uint64_t(uint8_t(address.at(i))) + step + carry;
        sum[i] = char(total & 0xFF);
        carry = total >> 8;
    }
    return sum;
}

QString GetModulePath()
{
    QString bundle = QString::fromLatin1(kModuleBundleId);
    const QString location = NS_Utilities::moduleLocation(&bundle);
    // An empty location answers an empty path rather than the "." that QFileInfo would give.
    if (location.isEmpty())
        return QString();
    return QFileInfo(location).path();
}
