#pragma once

#include "CRangeControl.h"

#include <QWidget>

class QStyleOptionSlider;
class QTimer;

// The slider of the editor windows: a groove and a handle drawn by the style, moved by the mouse,
// the wheel and the keys. A press and its release bracket a gesture with alternativeDisplayBegin()
// and alternativeDisplayEnd(), so that a companion display can show another text meanwhile. A
// concrete slider names the table of its value texts and the flip of its value axis; a slider that
// is also bound to a parameter ignores presses in the groove and drags without a snap-back.
class CSlider : public QWidget, public CRangeControl {
    Q_OBJECT
    Q_PROPERTY(int minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(int lineStep READ lineStep WRITE setLineStep)
    Q_PROPERTY(int pageStep READ pageStep WRITE setPageStep)
    Q_PROPERTY(int value READ value WRITE setValue)
    Q_PROPERTY(bool tracking READ tracking WRITE setTracking)
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)
    Q_PROPERTY(TickSetting tickmarks READ tickmarks WRITE setTickmarks)
    Q_PROPERTY(int tickInterval READ tickInterval WRITE setTickInterval)
    Q_PROPERTY(bool horDir READ horDir WRITE setHorDir)
public:
    enum TickSetting { NoMarks = 0, Above = 1, Left = Above, Below = 2, Right = Below, Both = 3 };
    Q_ENUM(TickSetting)

    // What the slider is doing with the pointer.
    enum State { Idle = 0, Dragging = 1, PagingUp = 2, PagingDown = 3 };

    CSlider(QWidget* parent, const char* name);
    CSlider(Qt::Orientation orientation, QWidget* parent, const char* name);
    CSlider(int minValue, int maxValue, int pageStep, int value, Qt::Orientation orientation, QWidget* parent,
            const char* name);
    ~CSlider() override;

    virtual void setOrientation(Qt::Orientation orientation);
    Qt::Orientation orientation() const { return m_orientation; }
    virtual void setTracking(bool on);
    bool tracking() const { return m_tracking; }
    // The handle's rectangle.
    virtual QRect sliderRect() const;
    virtual void setTickmarks(TickSetting setting);
    TickSetting tickmarks() const { return m_tickmarks; }
    virtual void setTickInterval(int interval);
    int tickInterval() const { return m_tickInterval; }
    // The value axis as the slider shows it, for a value of minimum..maximum.
    virtual int applyFlipedTransformation(int value, int minimum, int maximum) const = 0;
    virtual int getSlideLength() const;
    virtual int getSlideThickness() const;
    // The pixels the handle can travel.
    virtual int available() const;
    // The table of the value texts.
    virtual int tableId() const = 0;
    virtual int positionFromValue(int value) const;
    virtual int valueFromPosition(int position) const;

    using CRangeControl::maxValue;
    using CRangeControl::minValue;
    using CRangeControl::setMaxValue;
    using CRangeControl::setMinValue;
    int value() const { return CRangeControl::value(); }
    void setLineStep(int step);
    void setPageStep(int step);
    bool horDir() const { return m_horDir; }
    void setHorDir(bool on);
    // The handle's position in pixels and the value it stands for.
    int sliderPosition() const { return m_sliderPosition; }
    int sliderValue() const { return m_sliderValue; }
    State state() const { return State(m_state); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Answers this slider for "CSlider", its range for "QRangeControl", otherwise as the widget.
    virtual void* qt_cast(const char* className);

public slots:
    virtual void setValue(int value);
    void addStep();
    void subtractStep();
    void addLine();
    void subtractLine();

signals:
    void valueChanged(int value);
    void sliderPressed();
    void sliderMoved(int value);
    void sliderReleased();
    void alternativeDisplayBegin();
    void alternativeDisplayEnd();

protected:
    void valueChange() override;
    void rangeChange() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The handle follows `position` (clamped to the groove) and the value follows the handle.
    void moveSlider(int position);
    // Ends what the pointer was doing; a drag leaves the value at the handle.
    void resetState();

    // 0 idle, 1 dragging, 2 paging up, 3 paging down; anything else is a fault resetState() reports.
    int32_t m_state = Idle;

private slots:
    void repeatTimeout();

private:
    void init(Qt::Orientation orientation, const char* name);
    // The style's view of the slider: the handle range in pixels (`pixels`) or in values.
    void initStyleOption(QStyleOptionSlider* option, bool pixels) const;
    // The pointer's coordinate along the groove.
    int grabCoordinate(const QPoint& point) const;
    void reallyMoveSlider(int position);
    bool rightToLeftHorizontal() const;

    int32_t* m_startValue;
    QTimer* m_repeatTimer = nullptr;
    int32_t m_sliderPosition = 0;
    int32_t m_sliderValue = 0;
    int32_t m_clickOffset = 0;
    bool m_tracking = true;
    int32_t m_tickOffset = 0;
    TickSetting m_tickmarks = NoMarks;
    int32_t m_tickInterval = 0;
    bool m_horDir = false;
    Qt::Orientation m_orientation = Qt::Vertical;
};
