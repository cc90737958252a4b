#include "ParamMapUtilities.h"

#include <NS_Utilities.h>

#include <QFileInfo>

const char* const kModuleBundleId = "org.vornproject.vorn_xpq21_console";

void StringTrimRight(QString& text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
}

QString GetModulePath()
{
    QString bundle = QString::fromLatin1(kModuleBundleId);
    const QString location = NS_Utilities::moduleLocation(&bundle);
    if (location.isEmpty())
        return QString();
    return QFileInfo(location).path();
}
