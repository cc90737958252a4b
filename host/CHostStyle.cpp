#include "CHostStyle.h"

#include <QStyleFactory>
#include <QStyleOptionMenuItem>

CHostStyle::CHostStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

QSize CHostStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                   const QWidget* widget) const
{
    if (type == CT_MenuItem) {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (item && item->text.contains(QLatin1Char('\t'))) {
            // The menu adds the shortcut column itself; what Fusion reserves for it depends on the
            // entries before this one. Two letters of room instead, for every entry alike.
            QStyleOptionMenuItem own(*item);
            own.reservedShortcutWidth = 0;
            return QProxyStyle::sizeFromContents(type, &own, size, widget)
                + QSize(2 * item->fontMetrics.horizontalAdvance(QLatin1Char('M')), 0);
        }
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}
