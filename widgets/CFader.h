#pragma once

#include "CSlider.h"

#include <TMemProxy.h>

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <cstdint>

class CFaderTip;
class QPainter;
class QTimer;

// The fader of the part mixer: a slider whose handle is a picture (the thumb, one row of a strip)
// moving over a background picture, bound to one parameter. Its value axis can be flipped so that
// the maximum stands at the top. Every change is written back to the memory API and announced as
// the memory API's value text, for a companion label and an optional value tip.
class CFader : public CSlider, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(int nSubImages READ nSubImages WRITE setnSubImages)
    Q_PROPERTY(QPixmap thumbImage READ thumbImage WRITE setThumbImage)
    Q_PROPERTY(bool flipValues READ flipValues WRITE setFlipValues)
    Q_PROPERTY(int tableId READ tableId WRITE setTableId)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ isUndoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)
    Q_PROPERTY(QColor focusColor READ focusColor WRITE setFocusColor)
    Q_PROPERTY(bool numberToolTip READ numberToolTip WRITE setNumberToolTip)
    Q_PROPERTY(QPixmap pixmap READ pixmap WRITE setPixmap)
public:
    CFader(QWidget* parent, const char* name);
    ~CFader() override;

    // ---- Slider ------------------------------------------------------------------------------------
    QRect sliderRect() const override;
    int applyFlipedTransformation(int value, int minimum, int maximum) const override;
    int getSlideLength() const override;
    int getSlideThickness() const override;
    int available() const override;
    int tableId() const override;
    int positionFromValue(int value) const override;
    int valueFromPosition(int position) const override;
    QSize sizeHint() const override;

    // ---- The binding -------------------------------------------------------------------------------
    void connectMemAPI() override;
    QString namedAddress() const override;
    bool isUndoEnable() const override;
    int numDefaultKind() const override;

    // ---- Settings ----------------------------------------------------------------------------------
    int nSubImages() const;
    QPixmap thumbImage() const;
    bool flipValues() const;
    QColor focusColor() const;
    bool numberToolTip() const;
    QPixmap pixmap() const;
    bool usesDisabledImage() const;
    // The tip while it exists (numberToolTip on).
    CFaderTip* tip() const;

    // ---- Drawing -----------------------------------------------------------------------------------
    // Background, then the thumb at the handle's position.
    void repaintScreenPrimitive(QPainter& painter);
    // The face picture becomes `picture`, or is painted afresh without one.
    void updateErasePixmap(QPixmap* picture);
    // The face picture built last.
    QPixmap erasePixmap() const;

    // Answers this fader for "CFader", its binding for "TMemProxy", otherwise as the slider.
    void* qt_cast(const char* className) override;

public slots:
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override;
    void setNamedAddress(const QString& address) override;
    void setUndoEnable(bool enable) override;
    void setNumDefaultKind(int kind) override;
    void setThumbImage(const QPixmap& thumb);
    void setFlipValues(bool flip);
    void setTableId(int id);
    void setFocusColor(const QColor& colour);
    void setNumberToolTip(bool on);
    void setnSubImages(int rows);
    void useDisabledImage(bool on);
    void emit_textualValueChange();
    void acceptNum(double number);
    void setPixmap(const QPixmap& background);

signals:
    void textualValueChange(const QString& text);

protected:
    void valueChange() override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void polish();
    // Rows of the thumb strip as the geometry counts them: a stored 0 counts as one row.
    int thumbRows() const;
    bool bindingReady() const;

    uint8_t m_subImages = 1;
    bool m_flipValues = false;
    bool m_useDisabledImage = false;
    bool m_numberTip = false;
    int32_t m_tableId = 5;
    QPixmap m_thumb;
    QPixmap m_background;
    QColor m_focusColour;
    QPointer<CFaderTip> m_tip;
    // The face: background and thumb as last built.
    QPixmap m_face;
    // Announces the text of a change made while the signals were blocked.
    QTimer* m_textTimer;
};
