/*
 * A push button used as a cell that paints its text left-aligned on a filled rectangle, in colours
 * taken from whichever palette m_current points at. When the widget is polished it copies its own
 * palette as the normal one and derives a hover palette (highlight colours) and a selected palette
 * (darkened highlight with bright text) from it. Every switch goes through usePalette, which
 * installs the palette and repaints; pushPalette keeps the previous pointer so popPalette can go
 * back to it. Mouse entry and customPressed report to the parent widget, but only when that parent
 * is a CPopupItem.
 */
#include "CPopupLabel.h"

#include "CPopupItem.h"

#include <QEvent>
#include <QPainter>

CPopupLabel::CPopupLabel(QWidget* parent, const char* name)
    : QPushButton(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

QSize CPopupLabel::sizeHint() const
{
    // The cell asks for exactly its maximum size, so a layout gives it as much room as that limit
    // allows.
    return maximumSize();
}

bool CPopupLabel::event(QEvent* event)
{
    // The base class handles the event first, so the palettes below are derived from the palette
    // as it stands once the base has processed the Polish event.
    const bool handled = QPushButton::event(event);
    if (event->type() == QEvent::Polish)
        polish();
    return handled;
}

void CPopupLabel::polish()
{
    m_normal = palette();
    // Before this runs m_current is null and drawButton falls back to palette().
    m_current = &m_normal;
    m_hover = m_normal;
    // Only the Active colour group is changed, and drawButton reads only Active colours.
    m_hover.setColor(QPalette::Active, QPalette::Button, m_normal.color(QPalette::Active, QPalette::Highlight));
    m_hover.setColor(QPalette::Active, QPalette::ButtonText,
                     m_normal.color(QPalette::Active, QPalette::HighlightedText));
    m_selected = m_normal;
    // darker(200) halves the brightness of the highlight colour.
    m_selected.setColor(QPalette::Active, QPalette::Button,
                        m_normal.color(QPalette::Active, QPalette::Highlight).darker(200));
    m_selected.setColor(QPalette::Active, QPalette::ButtonText, m_normal.color(QPalette::Active, QPalette::BrightText));
    setBackgroundRole(QPalette::Window);
}

void CPopupLabel::usePalette(QPalette* palette)
{
    // Only the pointer is kept, so the palette must outlive its use; the three member palettes
    // live as long as the widget.
    m_current = palette;
    setPalette(*palette);
    update();
}

void CPopupLabel::pushPalette(QPalette& palette)
{
    // Only one level is remembered: after two pushes, a pop returns to the first pushed palette,
    // not to the one before it.
    m_previous = m_current;
    usePalette(&palette);
}

void CPopupLabel::popPalette()
{
    // Before any push this does nothing.
    if (m_previous)
        usePalette(m_previous);
}

void CPopupLabel::setSelectedPalette() { usePalette(&m_selected); }
void CPopupLabel::setNormalPalette() { usePalette(&m_normal); }
// Hover is pushed rather than set, so popPalette restores whichever of normal or selected was
// showing before.
void CPopupLabel::setHoverPalette() { pushPalette(m_hover); }

void CPopupLabel::customPressed()
{
    if (auto* item = qobject_cast<CPopupItem*>(parentWidget()))
        item->customClose(this, true);
}

void CPopupLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawButton(&painter);
}

void CPopupLabel::drawButton(QPainter* painter)
{
    // The fallback covers painting that happens before polish has set m_current.
    const QPalette& colours = m_current ? *m_current : palette();
    painter->fillRect(rect(), colours.color(QPalette::Active, QPalette::Button));
    painter->setPen(colours.color(QPalette::Active, QPalette::ButtonText));
    painter->drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void CPopupLabel::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    if (auto* item = qobject_cast<CPopupItem*>(parentWidget()))
        item->setHighlightedItem(this);
}
