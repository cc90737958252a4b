#include "CHostStyle.h"

#include <QPainter>
#include <QPen>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <QStyleOptionTitleBar>

#include <algorithm>

namespace {

// Below the raster engine's threshold for handing work to its pool: 96 spans.
constexpr int kToolBarTile = 64;

// How far in from a title bar button's edges Fusion draws its close cross, and the least cross
// that reads as one.
constexpr int kFusionCrossMargin = 5;
constexpr int kLeastCross = 6;
// The button's rim, which the host's cross keeps clear of.
constexpr int kCrossMargin = 3;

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

void CHostStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    const auto* titleBar = qstyleoption_cast<const QStyleOptionTitleBar*>(option);
    if (control != CC_TitleBar || !titleBar || !painter || !(titleBar->subControls & SC_TitleBarCloseButton)
        || !(titleBar->titleBarFlags & Qt::WindowSystemMenuHint))
        return;
    const QRect button = proxy()->subControlRect(control, option, SC_TitleBarCloseButton, widget);
    if (!button.isValid() || std::min(button.width(), button.height()) - 2 * kFusionCrossMargin >= kLeastCross)
        return;
    // In the colour of the title and the other buttons' marks: light on the active window's bar,
    // dark on the others.
    const QColor mark = (titleBar->state & State_Active) ? titleBar->palette.color(QPalette::HighlightedText)
                                                         : titleBar->palette.color(QPalette::Text);
    const QRectF cross = QRectF(button).adjusted(kCrossMargin + 0.5, kCrossMargin + 0.5, -kCrossMargin - 0.5,
                                                 -kCrossMargin - 0.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPen pen(mark, 1.5);
    pen.setCapStyle(Qt::RoundCap);
    painter->setPen(pen);
    painter->drawLine(cross.topLeft(), cross.bottomRight());
    painter->drawLine(cross.topRight(), cross.bottomLeft());
    painter->restore();
}
