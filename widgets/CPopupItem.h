#pragma once

#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QVector>

class CPopup;
class CPopupLabel;
class QGridLayout;

// The grid window of a pop-up selector: every label as a cell, grouped into blocks of rows, the
// selected one marked. A choice by mouse or keyboard goes to the selector, then the window closes
// and deletes itself.
class CPopupItem : public QLabel {
    Q_OBJECT
public:
    CPopupItem(CPopup* selector, const QStringList& labels, QWidget* parent);

    // The number of labels of each group, in order. Sizes below 1 group by the first
    // `matchCount` characters; an explicit size never takes more labels than remain.
    void initGrouping(QVector<int>& groups, bool grouping, int matchCount, const QVector<unsigned short>& sizes);
    // The run of consecutive labels from `first` that begin with `prefix`.
    int countLabels(const QString& prefix, int first) const;
    CPopupLabel* createLabel(const QSize& size, const QString& text);
    void setHighlightedItem(QWidget* cell);
    int nextLeft(int index) const;
    int nextRight(int index) const;
    int nextUp(int index) const;
    int nextDown(int index) const;
    void findGridPos(int index, QPoint& pos) const;
    void applyPopupItemLabel(CPopupLabel* cell);

    int selectedItem() const { return m_selected; }
    int highlightedItem() const { return m_highlighted; }
    const QVector<QVector<int>>& rows() const { return m_rows; }
    // The cell of `index`, null when there is none.
    CPopupLabel* cell(int index) const;

public slots:
    void popup();
    void customClose(CPopupLabel* label, bool flag);
    void cancelClose();
    void adjustPositionToRect();
    void setPopupParent(CPopup* parent);
    CPopup* getPopupParent();
    void setSelectedItem(int index);
    void updateSelected(int newSel);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    int columns() const;
    // Where the window goes: the selector's bottom-left pixel.
    void moveUnderSelector();
    // One step through the grid column by column, `step` rows at a time.
    int nextVertical(int index, int step) const;

    int m_selected = -1;
    int m_highlighted = -1;
    QStringList m_labels;
    CPopup* m_selector = nullptr;
    QVector<QVector<int>> m_rows;
    QVector<CPopupLabel*> m_cells;
    int m_columns = 1;
};
