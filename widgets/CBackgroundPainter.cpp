#include "CBackgroundPainter.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

namespace {

// The palette's picture when the painter copies it in: an opaque texture.
QPixmap copiedPicture(const QWidget* widget)
{
    const QBrush brush = widget->palette().brush(QPalette::Window);
    if (brush.style() != Qt::TexturePattern)
        return QPixmap();
    const QPixmap picture = brush.texture();
    return picture.hasAlphaChannel() ? QPixmap() : picture;
}

} // namespace

CBackgroundPainter* CBackgroundPainter::instance()
{
    static CBackgroundPainter painter;
    return &painter;
}

void CBackgroundPainter::apply(QWidget* widget, const QPixmap& picture)
{
    if (!widget)
        return;
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::Window, QBrush(picture));
    widget->setPalette(palette);
    const bool copied = !copiedPicture(widget).isNull();
    widget->setAutoFillBackground(!copied);
    // An opaque panel hides what lies under it, as its opaque brush did: nothing behind it is
    // painted for it, and its own repaints stay its own.
    widget->setAttribute(Qt::WA_OpaquePaintEvent, copied);
    widget->removeEventFilter(instance());
    if (copied)
        widget->installEventFilter(instance());
}

bool CBackgroundPainter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Paint)
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    const QPixmap picture = copiedPicture(widget);
    if (picture.isNull())
        return false;
    const int width = picture.width();
    const int height = picture.height();
    QPainter painter(widget);
    // One rectangle of the region at a time, clipped to it: within a plain rectangle the raster
    // engine copies the rows straight in.
    for (const QRect& area : static_cast<QPaintEvent*>(event)->region()) {
        painter.setClipRect(area);
        for (int top = area.top() - area.top() % height; top <= area.bottom(); top += height) {
            for (int left = area.left() - area.left() % width; left <= area.right(); left += width) {
                const QRect part = QRect(left, top, width, height) & area;
                painter.drawPixmap(part.topLeft(), picture, part.translated(-left, -top));
            }
        }
    }
    return false;
}
