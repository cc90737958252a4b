/*
 * Out-of-range reads give an empty string, and out-of-range writes, negative indices included,
 * append instead of replacing.
 */
#include "CStrArray.h"

CStrArray::~CStrArray() = default;

QString CStrArray::at(qsizetype index) const
{
    if (index < 0 || index >= size())
        return QString();
    return QList<QString>::at(index);
}

void CStrArray::SetAt(qsizetype index, const QString& text)
{
    if (index >= 0 && index < size())
        (*this)[index] = text;
    else
        append(text);
}
