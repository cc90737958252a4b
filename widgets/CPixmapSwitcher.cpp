/*
 * Shows one row of a vertical image strip in a label sized to one cell: the strip width over the
 * categories by the strip height over the rows. The size is set at polish and whenever the counts
 * or the mode change. In plain mode paintEvent copies the current row itself. In palette mode
 * setCurrentImage draws the row once and hands it to CBackgroundPainter, and QLabel paints as
 * usual.
 */
#include "CPixmapSwitcher.h"

#include "CBackgroundPainter.h"

#include <WidgetUtilities.h>

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

CPixmapSwitcher::CPixmapSwitcher(QWidget* parent, const char* name)
    : QLabel(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setScaledContents(false);
}

void CPixmapSwitcher::setCombinedImage(const QPixmap& strip)
{
    // Only repaints; the size follows at the next change of count or mode, or at polish.
    m_combined = strip;
    if (isVisible())
        update();
}

void CPixmapSwitcher::setnSubImages(int rows)
{
    if (rows == m_subImages)
        return;
    m_subImages = rows;
    updateDimensions();
}

void CPixmapSwitcher::setnImageCategories(int columns)
{
    if (columns == m_categories)
        return;
    m_categories = columns;
    updateDimensions();
}

void CPixmapSwitcher::setUsesPalleteBitmap(bool on)
{
    m_paletteMode = on;
    updateDimensions();
}

void CPixmapSwitcher::setTabArea(const QRect& area) { m_tabArea = area; }
void CPixmapSwitcher::setTabbed(bool on) { m_tabbed = on; }

void CPixmapSwitcher::updateDimensions()
{
    // A count of 0 or below has no cell to size by.
    if (m_combined.isNull() || m_subImages <= 0 || m_categories <= 0)
        return;
    setFixedSize(m_combined.width() / m_categories, m_combined.height() / m_subImages);
}

int CPixmapSwitcher::setCurrentImage(int row)
{
    // A row out of range or already shown changes nothing and emits nothing.
    if (row < 0 || row >= m_subImages || row == m_current)
        return -1;
    m_current = row;
    if (m_paletteMode) {
        // The palette face spans the whole strip width, not one category.
        QPixmap face(m_combined.width(), m_combined.height() / m_subImages);
        if (!face.isNull()) {
            face.fill(Qt::transparent);
            QPainter painter(&face);
            NS_Utilities::drawPartialPixmap(painter, QPoint(0, row), m_combined, QSize(1, m_subImages), nullptr);
            painter.end();
            CBackgroundPainter::apply(this, face);
        }
    } else {
        update();
    }
    emit indexChanged(row);
    return -1;
}

void CPixmapSwitcher::toggleImage()
{
    // Wraps around: with 3 rows, row 2 steps to 0.
    int next = m_current + 1;
    if (next >= m_subImages)
        next = 0;
    setCurrentImage(next);
}

void CPixmapSwitcher::toggleVisible()
{
    // Shows only a label that was hidden explicitly; in any other state the label is hidden.
    if (testAttribute(Qt::WA_WState_ExplicitShowHide) && testAttribute(Qt::WA_WState_Hidden))
        show();
    else
        hide();
}

bool CPixmapSwitcher::event(QEvent* event)
{
    const bool handled = QLabel::event(event);
    if (event->type() == QEvent::Polish)
        updateDimensions();
    return handled;
}

void CPixmapSwitcher::paintEvent(QPaintEvent* event)
{
    if (m_paletteMode) {
        QLabel::paintEvent(event);
        return;
    }
    if (m_combined.isNull() || m_subImages <= 0)
        return;
    const int height = m_combined.height() / m_subImages;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_combined, 0, m_current * height, m_combined.width(), height);
}

void CPixmapSwitcher::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Tabs split the area evenly: width 90 and 3 rows give 30 each, so a click 65 right of the
    // area's left edge picks row 2. The 0.1 floor keeps the divisor above zero.
    if (m_tabbed && m_subImages != 0 && m_tabArea.contains(at, true)) {
        const float tab = std::max(float(m_tabArea.width()) / float(m_subImages), 0.1f);
        setCurrentImage(int(float(at.x() - m_tabArea.left()) / tab));
    }
    QLabel::mousePressEvent(event);
}
