#include "CHostStyle.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace {

// Below the raster engine's threshold for handing work to its pool: 96 spans.
constexpr int kToolBarTile = 64;

} // namespace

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

void CHostStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    if (element != CE_ToolBar || !option || !painter) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QRect bar = option->rect;
    for (int y = bar.top(); y <= bar.bottom(); y += kToolBarTile) {
        for (int x = bar.left(); x <= bar.right(); x += kToolBarTile) {
            painter->save();
            painter->setClipRect(QRect(x, y, kToolBarTile, kToolBarTile), Qt::IntersectClip);
            QProxyStyle::drawControl(element, option, painter, widget);
            painter->restore();
        }
    }
}
