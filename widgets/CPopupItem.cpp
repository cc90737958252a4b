/*
 * Shows a selector's labels as a grid in a pop-up window and returns the chosen index to that
 * selector. The constructor copies cell size, margins, spacing, columns and grouping from the
 * selector, or uses fixed defaults when there is none. It then splits the labels into groups and
 * each group into rows, recording in m_rows the label index at each grid position, with -1 for
 * empty cells. The arrow keys move through m_rows. A choice goes through applyPopupItemLabel to
 * the selector's setSelectionConfirm, and cancelClose then closes the window and schedules its
 * deletion.
 */
#include "CPopupItem.h"

#include "CPopup.h"
#include "CPopupLabel.h"

#include <NS_Utilities.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>

CPopupItem::CPopupItem(CPopup* selector, const QStringList& labels, QWidget* parent)
    : QLabel(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_labels(labels)
    , m_selector(selector)
{
    setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    setAlignment(Qt::AlignCenter);
    setMouseTracking(true);
    // The selection is read once here; later changes arrive only through setSelectedItem or
    // updateSelected.
    m_selected = selector ? selector->currentSelection() : -1;

    // A count below 1 would leave the rows undefined; one column still shows every label.
    m_columns = std::max(1, selector ? selector->columnsCount() : 1);
    QVector<int> groups;
    if (selector)
        initGrouping(groups, selector->grouping(), selector->groupMatchCnt(), selector->getGroupOverride());
    else
        initGrouping(groups, false, 1, {});

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(selector ? QMargins(selector->cellMargin(), selector->cellMargin(),
                                                   selector->cellMargin(), selector->cellMargin())
                                        : QMargins());
    layout->setSpacing(selector ? selector->cellSpacing() : 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Without a selector each cell is a fixed 37 by 16 pixels.
    const QSize cellSize = selector ? selector->labelSize() : QSize(37, 16);
    int index = 0;
    for (int groupSize : std::as_const(groups)) {
        int left = groupSize;
        int rowsLeft = (groupSize + m_columns - 1) / m_columns;
        while (left > 0) {
            // Spreads a group evenly over the fewest rows. With 7 labels in 3 columns, rowsLeft
            // starts at 3 and the rows get 3, 2 and 2 cells. Unused columns stay -1 in the row.
            const int n = (left + rowsLeft - 1) / rowsLeft;
            QVector<int> row(m_columns, -1);
            for (int column = 0; column < n; ++column) {
                CPopupLabel* cell = createLabel(cellSize, m_labels.at(index));
                layout->addWidget(cell, m_rows.size(), column);
                row[column] = index;
                // Marking the preselected cell also confirms its index to the selector while the
                // window is still being built.
                if (index == m_selected)
                    applyPopupItemLabel(cell);
                ++index;
            }
            m_rows.append(row);
            left -= n;
            --rowsLeft;
        }
    }
}

void CPopupItem::initGrouping(QVector<int>& groups, bool grouping, int matchCount,
                              const QVector<unsigned short>& sizes)
{
    groups.clear();
    const int count = int(m_labels.size());
    if (!grouping) {
        if (count > 0)
            groups.append(count);
        return;
    }
    // A match count below 1 is treated as 1, so prefix grouping compares at least the first
    // character.
    const int match = std::max(1, matchCount);
    int size = 0;
    for (int first = 0; first < count;) {
        // Once the explicit sizes run out, `size` keeps the last one. With sizes {3}, every group
        // takes 3 labels. If the last size is 0, the remaining groups fall back to prefix
        // matching.
        if (groups.size() < sizes.size())
            size = sizes.at(groups.size());
        int taken = size > 0 ? size : countLabels(m_labels.at(first).left(match), first);
        // The last group gets the labels that remain, never more.
        taken = std::min(taken, count - first);
        groups.append(taken);
        first += taken;
    }
}

int CPopupItem::countLabels(const QString& prefix, int first) const
{
    // The label at `first` always counts, so every group has at least one label and the loop in
    // initGrouping always advances.
    int run = 1;
    for (int i = first + 1; i < m_labels.size() && m_labels.at(i).startsWith(prefix); ++i)
        ++run;
    return run;
}

CPopupLabel* CPopupItem::createLabel(const QSize& size, const QString& text)
{
    auto* cell = new CPopupLabel(this, nullptr);
    cell->ensurePolished();
    cell->setFixedSize(size);
    if (m_selector) {
        // Only family, size, weight and slant carry over; a font sized in pixels keeps its pixels.
        const QFont source = m_selector->font();
        // pointSize() is not positive for a font sized in pixels. Clamping to 1 keeps the
        // constructor valid, and the next line restores the pixel size.
        QFont font(source.family(), std::max(source.pointSize(), 1), source.weight(), source.italic());
        if (source.pointSize() <= 0)
            font.setPixelSize(source.pixelSize());
        cell->setFont(font);
    }
    cell->setText(text);
    // A click on a cell runs that cell's own customPressed slot.
    connect(cell, SIGNAL(clicked()), cell, SLOT(customPressed()));
    cell->show();
    m_cells.append(cell);
    return cell;
}

CPopupLabel* CPopupItem::cell(int index) const
{
    return index >= 0 && index < m_cells.size() ? m_cells.at(index) : nullptr;
}

int CPopupItem::columns() const
{
    return m_columns;
}

// ---- Showing -------------------------------------------------------------------------------------

void CPopupItem::moveUnderSelector()
{
    if (!m_selector)
        return;
    // Placing the window at height() - 1 makes it overlap the selector's bottom row by one pixel.
    move(m_selector->mapToGlobal(QPoint(0, m_selector->height() - 1)));
}

void CPopupItem::popup()
{
    moveUnderSelector();
    // Every cell's palette is reset, so only m_selected shows as selected after an earlier
    // highlight or selection.
    for (int i = 0; i < m_cells.size(); ++i) {
        if (i == m_selected)
            m_cells.at(i)->setSelectedPalette();
        else
            m_cells.at(i)->setNormalPalette();
    }
    adjustPositionToRect();
}

void CPopupItem::adjustPositionToRect()
{
    // The window is shown before it is measured so that frameGeometry reflects its real size.
    show();
    moveUnderSelector();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect window = frameGeometry();
    if (area.contains(window, true))
        return;
    int dx = 0;
    int dy = 0;
    if (window.left() < area.left())
        dx = area.left() - window.left();
    // If the window is wider than the screen, this right-edge check overrides the left one. For a
    // 100-pixel-wide window at x 1900 on a screen whose right edge is 1919, dx is -80 and the
    // window moves to 1820.
    if (window.right() > area.right())
        dx = area.right() - window.right();
    if (window.top() < area.top())
        dy = area.top() - window.top();
    if (window.bottom() > area.bottom())
        dy = area.bottom() - window.bottom();
    const int x = window.x();
    const int y = window.y();
    if (x + dx < area.left())
        dx = area.left() - window.left();
    if (x + dx > area.right())
        dx = area.right() - window.right();
    if (y + dy < area.top())
        dy = area.top() - window.top();
    if (y + dy > area.bottom())
        dy = area.bottom() - window.bottom();
    if (dx != 0 || dy != 0)
        move(x + dx, y + dy);
}

// ---- Choosing and closing ------------------------------------------------------------------------

void CPopupItem::applyPopupItemLabel(CPopupLabel* cell)
{
    cell->setSelectedPalette();
    // The index comes from the text, so duplicate labels all resolve to the first one.
    const int index = int(m_labels.indexOf(cell->text()));
    if (index < 0)
        return;
    m_selected = index;
    if (m_selector)
        m_selector->setSelectionConfirm(index);
}

void CPopupItem::customClose(CPopupLabel* label, bool flag)
{
    // Confirming a choice can end with this window deleted, and the guard then skips cancelClose.
    const QPointer<CPopupItem> self(this);
    if (flag && label)
        applyPopupItemLabel(label);
    if (self)
        cancelClose();
}

void CPopupItem::cancelClose()
{
    // close() runs only while the main thread is running; deletion is scheduled in every case.
    if (NS_Utilities::mainThreadRunning())
        close();
    deleteLater();
}

void CPopupItem::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (m_selector) {
        // The selector's button went down when it opened us; this brings it up again.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0, 0), QPointF(0, 0), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_selector, &release);
    }
}

void CPopupItem::setPopupParent(CPopup* parent) { m_selector = parent; }
CPopup* CPopupItem::getPopupParent() { return m_selector; }
void CPopupItem::setSelectedItem(int index) { m_selected = index; }

void CPopupItem::updateSelected(int newSel)
{
    if (CPopupLabel* old = cell(m_selected))
        old->setNormalPalette();
    if (CPopupLabel* now = cell(newSel))
        now->setSelectedPalette();
    m_selected = newSel;
}

// ---- Hover and keys ------------------------------------------------------------------------------

void CPopupItem::setHighlightedItem(QWidget* widget)
{
    auto* now = qobject_cast<CPopupLabel*>(widget);
    const int index = now ? int(m_cells.indexOf(now)) : -1;
    // Widgets that are not cells of this grid leave the highlight unchanged.
    if (index < 0)
        return;
    if (CPopupLabel* old = cell(m_highlighted))
        old->popPalette();
    now->setHoverPalette();
    m_highlighted = index;
}

// While the window is open every press comes here, wherever it lands. The label's own handling
// would take it and keep the window open; the window's closes it on a press outside.
void CPopupItem::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
}

void CPopupItem::keyPressEvent(QKeyEvent* event)
{
    // Movement starts from the highlight, or from the selection when nothing is highlighted. If
    // both are -1, Left goes to the last label and Right to label 0.
    const int start = m_highlighted != -1 ? m_highlighted : m_selected;
    int index = start;
    bool choice = false;
    bool move = true;
    switch (event->key()) {
    case Qt::Key_Left: index = nextLeft(start); break;
    case Qt::Key_Up: index = nextUp(start); break;
    case Qt::Key_Right: index = nextRight(start); break;
    case Qt::Key_Down: index = nextDown(start); break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: choice = true; break;
    default: move = false; break;
    }
    CPopupLabel* found = nullptr;
    // The choice keys leave `index` at `start`, so they press the highlighted or selected cell
    // when it exists.
    if (move && index >= 0 && index < m_labels.size()) {
        found = cell(index);
        if (found) {
            CPopupLabel* old = cell(m_highlighted);
            m_highlighted = index;
            if (old && old != found)
                old->popPalette();
            found->setHoverPalette();
        }
    }
    if (choice && found) {
        const QPointer<CPopupItem> self(this);
        // Pressing a cell can close and delete this window, and the pointer check then returns
        // before touching members.
        found->customPressed();
        if (!self)
            return;
    }
    // The window's handling, not the label's: it closes the window on Escape, choosing nothing.
    QWidget::keyPressEvent(event);
}

int CPopupItem::nextLeft(int index) const
{
    // Horizontal movement follows label order and wraps from the first label to the last, ignoring
    // row breaks.
    return index - 1 < 0 ? int(m_labels.size()) - 1 : index - 1;
}

int CPopupItem::nextRight(int index) const
{
    return index + 1 > m_labels.size() - 1 ? 0 : index + 1;
}

void CPopupItem::findGridPos(int index, QPoint& pos) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        const int column = int(m_rows.at(row).indexOf(index));
        // The index test keeps -1 from matching the padding of short rows. When nothing is found,
        // `pos` keeps its incoming value.
        if (index >= 0 && column >= 0) {
            pos = QPoint(column, row);
            return;
        }
    }
}

int CPopupItem::nextVertical(int index, int step) const
{
    const int rowCount = int(m_rows.size());
    if (rowCount == 0)
        return -1;
    QPoint pos(0, 0);
    findGridPos(index, pos);
    int column = pos.x();
    int row = pos.y();
    // Stepping past the last row wraps to row 0 of the next column, and stepping above row 0 wraps
    // to the last row of the previous column. Empty cells are skipped. For rows [0,1,2] and
    // [3,4,-1], Down from label 2 hits -1 and then reaches label 0. After rowCount tries without a
    // label, the result is -1.
    for (int tries = 0; tries < rowCount; ++tries) {
        row += step;
        if (row < 0) {
            row = rowCount - 1;
            column = column - 1 < 0 ? columns() - 1 : column - 1;
        } else if (row >= rowCount) {
            row = 0;
            column = column + 1 > columns() - 1 ? 0 : column + 1;
        }
        const int found = m_rows.at(row).value(column, -1);
        if (found != -1)
            return found;
    }
    return -1;
}

int CPopupItem::nextUp(int index) const
{
    return nextVertical(index, -1);
}

int CPopupItem::nextDown(int index) const
{
    return nextVertical(index, +1);
}
