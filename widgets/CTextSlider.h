#pragma once

#include "CRangeControl.h"

#include <TMemProxy.h>

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace NS_Utilities {
class CNumEdit;
}
class QPainter;

// A parameter's value shown as text in a small field and changed like a slider: a vertical drag
// from the press point moves it, a click in the upper or lower half steps it (with click
// stepping), the wheel and the arrow keys step it and a double-click opens typed entry (when
// editable). The text is the value divided by the range divisor and printed with the format and
// unit label, the memory API's display text of a table, or what a lookup function makes.
class CTextSlider : public QWidget, public CRangeControl, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(bool tracking READ tracking WRITE setTracking)
    Q_PROPERTY(int minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(int lineStep READ lineStep WRITE setLineStep)
    Q_PROPERTY(int pageStep READ pageStep WRITE setPageStep)
    Q_PROPERTY(int value READ value WRITE setValue)
    Q_PROPERTY(QString valueLabel READ valueLabel WRITE setValueLabel)
    Q_PROPERTY(int rangeDiv READ rangeDiv WRITE setRangeDiv)
    Q_PROPERTY(QString formatLabel READ formatLabel WRITE setFormatLabel)
    Q_PROPERTY(int tableId READ tableId WRITE setTableId)
    Q_PROPERTY(bool useTableId READ useTableId WRITE setUseTableId)
    Q_PROPERTY(bool editable READ editable WRITE setEditable)
    Q_PROPERTY(QString editFormat READ editFormat WRITE setEditFormat)
    Q_PROPERTY(bool clickStepping READ clickStepping WRITE setClickStepping)
    Q_PROPERTY(int matchValue READ matchValue WRITE setMatchValue)
    Q_PROPERTY(QString matchLabel READ matchLabel WRITE setMatchLabel)
    Q_PROPERTY(bool enableFocusRect READ focusRectEnabled WRITE setEnableFocusRect)
    Q_PROPERTY(bool greyOnDisable READ isGreyOnDisable WRITE setGreyOnDisable)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ isUndoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)
public:
    using LookupFunc = bool (*)(QString& text, int value);

    CTextSlider(QWidget* parent, const char* name, Qt::WindowFlags flags = {});
    CTextSlider(int minValue, int maxValue, int pageStep, int value, QWidget* parent, const char* name);
    ~CTextSlider() override;

    void* qt_cast(const char* className);

    // ---- The binding -------------------------------------------------------------------------------
    void connectMemAPI() override;
    QString namedAddress() const override;
    bool isUndoEnable() const override;
    int numDefaultKind() const override;
    // Paints the face straight onto the widget at once, without rebuilding the kept picture (the
    // area is not used).
    virtual void repaintScreen(const QRect* area);

    // ---- Range and settings ------------------------------------------------------------------------
    using CRangeControl::maxValue;
    using CRangeControl::minValue;
    using CRangeControl::setMaxValue;
    using CRangeControl::setMinValue;
    int value() const { return CRangeControl::value(); }
    void setLineStep(int step) { setSteps(step, pageStep()); }
    void setPageStep(int step) { setSteps(lineStep(), step); }
    bool tracking() const;
    QString valueLabel() const;
    int rangeDiv() const;
    QString formatLabel() const;
    int tableId() const;
    bool useTableId() const;
    bool editable() const;
    QString editFormat() const;
    bool clickStepping() const;
    // Switches mouse tracking on with click stepping (it stays on when stepping is switched off).
    void setClickStepping(bool on);
    int matchValue() const;
    QString matchLabel() const;
    bool focusRectEnabled() const;
    bool isGreyOnDisable() const;
    QString valueText() const;
    void setLookupFunc(LookupFunc lookup);
    // The entry box once a double-click made it.
    NS_Utilities::CNumEdit* numEdit() const;

    // ---- Text and drawing --------------------------------------------------------------------------
    // Reads the value from the memory API (when attached) and shows its text.
    void forceUpdate();
    // The text of `value`: the lookup function's, else (with a memory API) the display table's or
    // the formatted number; without either `text` stays as it is.
    void stringForValue(int value, QString& text);
    bool valueLookup(QString& text, int value);
    // The value of a drag to `pos` from the press recorded by setValueBase().
    int valueFromPoint(const QPoint& pos) const;
    void setValueBase(int value, int x, int y);
    void repaintScreenPrimitive(QPainter& painter);
    // Rebuilds the kept face from repaintScreenPrimitive, or takes `picture` when given.
    void updateErasePixmap(QPixmap* picture);
    QPixmap erasePixmap() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override;
    void setNamedAddress(const QString& address) override;
    void setUndoEnable(bool enable) override;
    void setNumDefaultKind(int kind) override;
    void setTableId(int id);
    void setUseTableId(bool on);
    void setEditable(bool on);
    void setEditFormat(const QString& format);
    void setMatchValue(int value);
    void setGreyOnDisable(bool on);
    virtual void setValue(int value);
    void addLine();
    void subtractLine();
    void addPage();
    void subtractPage();
    void setValueText(QString text);
    virtual void setTracking(bool on);
    void setValueLabel(const QString& label);
    void setFormatLabel(const QString& format);
    void setMatchLabel(const QString& label);
    void setRangeDiv(int divisor);
    void acceptNum(double number);
    void setEnableFocusRect(bool on);

signals:
    void valueChanged(int value);
    void dialPressed();
    void dialMoved(int value);
    void dialReleased();

protected:
    void valueChange() override;
    void rangeChange() override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct DragState;
    struct DisplaySettings;

    void initWidget();
    void polish();
    // Makes the text of the current value and rebuilds the face.
    void refreshFace();

    DragState* m_drag;
    QString m_valueText;
    LookupFunc m_lookup = nullptr;
    DisplaySettings* m_display;
    // Set while repaintScreen paints the face itself instead of the kept picture.
    bool m_paintDirect = false;
    QPixmap m_face;
};
