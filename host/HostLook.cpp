#include "HostLook.h"

#include "CHostStyle.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace HostLook {

void beforeApplication()
{
    // The editor's forms give point sizes for a screen where a point is a pixel, and the workspace
    // enlarges flagged fonts by a quarter on top: at Qt's usual 96 dpi their labels outgrow the
    // places laid out for them.
    if (qEnvironmentVariableIsEmpty("QT_FONT_DPI"))
        qputenv("QT_FONT_DPI", "72");
}

void apply()
{
    // The editor's forms are laid out for this style and font (and name Helvetica and Arial for it):
    // the host gives them that look on every machine.
    QApplication::setStyle(new CHostStyle);
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
    for (const QString& family : {QStringLiteral("Helvetica"), QStringLiteral("Arial"), QStringLiteral("arial")})
        QFont::insertSubstitution(family, QStringLiteral("DejaVu Sans"));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    QApplication::setFont(font);
}

} // namespace HostLook
