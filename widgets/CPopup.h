#pragma once

#include "COnOffButton.h"

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

class CPopupItem;
class QPainter;

namespace NS_Utilities {
class IConfirmUserAction;
}

// The parameter-bound selector for parameters with named values: a button that shows the text
// of the selected value and opens a grid of all values (CPopupItem) when pressed. The index of a
// label maps to a parameter value through an optional value mapping (sorted lists) plus the
// parameter's lowest value. Lists can also come from the memory API by table id.
class CPopup : public COnOffButton {
    Q_OBJECT
    Q_PROPERTY(QString labels READ labels WRITE setLabels)
    Q_PROPERTY(int columnsCount READ columnsCount WRITE setColumnsCount)
    Q_PROPERTY(QSize labelSize READ labelSize WRITE setLabelSize)
    Q_PROPERTY(int cellMargin READ cellMargin WRITE setCellMargin)
    Q_PROPERTY(int cellSpacing READ cellSpacing WRITE setCellSpacing)
    Q_PROPERTY(int tableId READ tableId WRITE setTableId)
    Q_PROPERTY(QColor buttonTextColor READ buttonTextColor WRITE setButtonTextColor)
    Q_PROPERTY(bool grouping READ grouping WRITE setGrouping)
    Q_PROPERTY(bool labelSizeToContents READ labelSizeToContents WRITE setLabelSizeToContents)
    Q_PROPERTY(QString groupOverride READ groupOverride WRITE setGroupOverride)
    Q_PROPERTY(int groupMatchCnt READ groupMatchCnt WRITE setgroupMatchCnt)
    Q_PROPERTY(QColor focusColor READ focusColor WRITE setFocusColor)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignmentFlags)
    Q_PROPERTY(bool enableFocusRect READ focusRectEnabled WRITE setEnableFocusRect)
    Q_PROPERTY(bool greyOnDisable READ isGreyOnDisable WRITE setGreyOnDisable)
public:
    struct CPopup_PD;

    // The room added around the text bounds when the cell size follows the texts.
    static QSize smallBorder;

    CPopup(QWidget* parent, const char* name);
    ~CPopup() override;

    QString labels() const;
    QStringList labelList() const;
    int columnsCount() const;
    QSize labelSize() const;
    int cellMargin() const;
    int cellSpacing() const;
    int tableId() const;
    QColor buttonTextColor() const;
    bool grouping() const;
    bool labelSizeToContents() const;
    QString groupOverride() const;
    int groupMatchCnt() const;
    QColor focusColor() const;
    Qt::Alignment alignment() const;
    bool focusRectEnabled() const;
    bool isGreyOnDisable() const;
    int currentSelection() const;
    // The value number of `index` (index 0 for an invalid one), without the value offset.
    int calculateValueFromIndex(int index) const;
    void setSorted(bool sorted);
    bool sorted() const;
    void setRefCon(unsigned int refCon);
    unsigned int refCon() const;
    void setUserConfirmAction(NS_Utilities::IConfirmUserAction* action);
    const QVector<unsigned short>& getGroupOverride() const;
    // The value number of each label; empty without a mapping.
    QVector<int> valueMapping() const;
    int valueOffset() const;
    // The grid window opened last, null once it is gone.
    CPopupItem* PopupItem() const;
    // Closes an open grid window; false when none is open.
    bool cancel();
    void removeMenuEntry(int index);
    void removeMenuRange(int first, int last);
    void createDynamicStringList();
    void mappingsDelete();
    void updateLabelSize();
    void updateErasePixmap(QPixmap* picture);
    void repaintScreenPrimitive(QPainter& painter);
    void drawAll(QPainter* painter);
    // What a report shows a list selector: the stored value also for the alternative default.
    // False where the report stops (unbound, or re-posted from another thread).
    static bool listReportedValue(TMemProxy& proxy, QWidget* widget, const Q_UINT8* data, int operation, int* value);
    // The face picture built last.
    QPixmap facePicture() const { return m_popupFace; }

public slots:
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override;
    void setAlignment(int alignment);
    void setFocusColor(const QColor& colour);
    void setLabels(const QString& text);
    void setColumnsCount(int columns);
    void setLabelSize(const QSize& size);
    void setCellMargin(int margin);
    void setCellSpacing(int spacing);
    void setSelection(int index);
    void setSelectionConfirm(int index);
    void setSelectText(int index);
    void setSelectText(int index, bool useMapping);
    void updateErasePixmapBridge();
    void setTableId(int id);
    void setButtonTextColor(const QColor& colour);
    void setGrouping(bool grouping);
    void setLabelSizeToContents(bool toContents);
    void setGroupOverride(const QString& text);
    void setgroupMatchCnt(int count);
    void dynamicPopup();
    void forceDynamicListRecreation(int unused);
    void setEnableFocusRect(bool enable);
    void setGreyOnDisable(bool grey);

signals:
    void selectionChanged(int index);
    void selectionChanged(int index, CPopup* self);
    void updateTableId(int oldId);
    void closePopup();
    void dynamicListCreated(CPopup* self);

protected:
    void polish() override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void drawButton(QPainter* painter) override;

private:
    void setAlignmentFlags(Qt::Alignment alignment) { setAlignment(int(alignment)); }
    // The label shown for the selection now: label 0 for an invalid selection, empty without labels.
    QString selectedOrFirstLabel() const;
    void showSelectedLabel();

    CPopup_PD* p;
    QPixmap m_popupFace;
};
