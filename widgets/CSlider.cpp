/*
 * Drives a style-drawn slider on top of CRangeControl. The range keeps the value, while the widget
 * keeps the handle's pixel position m_sliderPosition and the value that position stands for,
 * m_sliderValue. Drags go through moveSlider(), which places the handle, emits sliderMoved() and,
 * with tracking, pushes the value into the range. Value and range changes come back through the
 * valueChange() and rangeChange() hooks to move the handle. Groove clicks on an unbound slider
 * page once, then repeat from a timer until resetState() ends the gesture; pixel and value
 * conversions mirror themselves for right-to-left horizontal sliders.
 */
#include "CSlider.h"

#include <IEditorExtensions.h>
#include <TMemProxy.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Milliseconds from a groove press to the first repeated page step; after that a step follows
// every kRepeatPeriod milliseconds for as long as the button is held.
constexpr int kRepeatThreshold = 300;
constexpr int kRepeatPeriod = 100;
// The length along the groove that the size hint asks for.
constexpr int kHintLength = 84;
// Pixels added to the thickness for each side that shows tick marks, so Both (Above and Below bits
// set) adds 10.
constexpr int kTickRoom = 5;

// The wheel's fraction belongs to the slider that received the last wheel event, across the
// process, so that slow turns on one slider add up while a turn on another starts afresh.
float s_wheelOffset = 0;
// Only compared, never dereferenced; the destructor clears it so that a later slider allocated at
// the same address does not inherit the fraction.
const CSlider* s_wheelOwner = nullptr;

} // namespace

CSlider::CSlider(QWidget* parent, const char* name)
    : QWidget(parent)
    , m_startValue(new int32_t(0))
{
    // A slider built without a range takes CRangeControl's default range, and m_sliderValue stays
    // 0 until the first valueChange().
    init(Qt::Vertical, name);
}

CSlider::CSlider(Qt::Orientation orientation, QWidget* parent, const char* name)
    : QWidget(parent)
    , m_startValue(new int32_t(0))
{
    init(orientation, name);
}

CSlider::CSlider(int minValue, int maxValue, int pageStep, int value, Qt::Orientation orientation, QWidget* parent,
                 const char* name)
    : QWidget(parent)
    , CRangeControl(minValue, maxValue, 1, pageStep, value)
    , m_startValue(new int32_t(0))
{
    // Seeded from the range so that valueChange() sees no difference for the start value and
    // moveSlider() reports moves relative to it.
    m_sliderValue = CRangeControl::value();
    init(orientation, name);
}

CSlider::~CSlider()
{
    // Keeps the wheel state from pointing at a destroyed slider.
    if (s_wheelOwner == this)
        s_wheelOwner = nullptr;
    delete m_startValue;
}

void CSlider::init(Qt::Orientation orientation, const char* name)
{
    setObjectName(QString::fromLatin1(name));
    m_orientation = orientation;
    setFocusPolicy(Qt::ClickFocus);
    // Read here and again on tick or size changes, because the style's metric can depend on the
    // widget's state.
    m_tickOffset = style()->pixelMetric(QStyle::PM_SliderTickmarkOffset, nullptr, this);
    if (orientation == Qt::Horizontal)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // The policy set above counts as the default rather than the user's own, which lets
    // setOrientation() transpose it later.
    setAttribute(Qt::WA_WState_OwnSizePolicy, false);
}

void* CSlider::qt_cast(const char* className)
{
    if (className && qstrcmp(className, "CSlider") == 0)
        return this;
    // The range is reached through a pointer cast, so the returned address is the CRangeControl
    // base, not the widget.
    if (className && qstrcmp(className, "QRangeControl") == 0)
        return static_cast<CRangeControl*>(this);
    return QWidget::qt_metacast(className);
}

// ---- Geometry ------------------------------------------------------------------------------------

void CSlider::initStyleOption(QStyleOptionSlider* option, bool pixels) const
{
    option->initFrom(this);
    // The positions are mirrored here already.
    option->direction = Qt::LeftToRight;
    option->subControls = QStyle::SC_None;
    option->activeSubControls = QStyle::SC_None;
    option->orientation = m_orientation;
    option->tickPosition = QSlider::TickPosition(int(m_tickmarks));
    option->tickInterval = m_tickInterval;
    option->upsideDown = false;
    option->singleStep = lineStep();
    option->pageStep = pageStep();
    if (pixels) {
        // The handle stands at its pixel position exactly, also between two values.
        option->minimum = 0;
        // In pixel mode the style's range equals the handle's travel, one unit per pixel: with 120
        // pixels available and m_sliderPosition 45, the style puts the handle 45 pixels along,
        // even when 45 lies between two values. A negative available space is raised to 0.
        option->maximum = std::max(0, CSlider::available());
        // m_sliderPosition can exceed the travel after a shrink that has not yet passed through
        // rangeChange(), so it is clamped for drawing only.
        option->sliderPosition = std::clamp(m_sliderPosition, 0, option->maximum);
    } else {
        option->minimum = minValue();
        option->maximum = maxValue();
        option->sliderPosition = value();
    }
    option->sliderValue = option->sliderPosition;
}

QRect CSlider::sliderRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option, true);
    // Uses the pixel view, so the rectangle follows m_sliderPosition rather than the stored value.
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

int CSlider::getSlideLength() const
{
    QStyleOptionSlider option;
    initStyleOption(&option, false);
    return style()->pixelMetric(QStyle::PM_SliderLength, &option, this);
}

int CSlider::getSlideThickness() const
{
    QStyleOptionSlider option;
    initStyleOption(&option, false);
    return style()->pixelMetric(QStyle::PM_SliderThickness, &option, this);
}

int CSlider::available() const
{
    QStyleOptionSlider option;
    option.initFrom(this);
    option.orientation = m_orientation;
    // Only the orientation is filled in; the travel does not depend on value or ticks here.
    return style()->pixelMetric(QStyle::PM_SliderSpaceAvailable, &option, this);
}

bool CSlider::rightToLeftHorizontal() const
{
    return m_orientation == Qt::Horizontal && layoutDirection() == Qt::RightToLeft;
}

int CSlider::positionFromValue(int v) const
{
    const int span = available();
    const int position = CRangeControl::positionFromValue(v, span);
    // Mirrors only the pixel, so on a right-to-left horizontal slider the minimum sits at the
    // right end: with span 100 a base position of 30 becomes 70.
    return rightToLeftHorizontal() ? span - position : position;
}

int CSlider::valueFromPosition(int position) const
{
    const int v = CRangeControl::valueFromPosition(position, available());
    // Mirrors the value within the range, summed in 64 bits: with range 10..90 a base value of 30
    // becomes 70.
    return rightToLeftHorizontal() ? int(int64_t(maxValue()) + minValue() - v) : v;
}

int CSlider::grabCoordinate(const QPoint& point) const
{
    return m_orientation == Qt::Horizontal ? point.x() : point.y();
}

// ---- Settings ------------------------------------------------------------------------------------

void CSlider::setOrientation(Qt::Orientation orientation)
{
    if (orientation == m_orientation)
        return;
    // Only a policy the slider set itself is transposed; one set from outside is left alone. The
    // attribute is reset because setSizePolicy() marks the policy as the user's own.
    if (!testAttribute(Qt::WA_WState_OwnSizePolicy)) {
        setSizePolicy(sizePolicy().transposed());
        setAttribute(Qt::WA_WState_OwnSizePolicy, false);
    }
    m_orientation = orientation;
    // The handle's pixel position depends on the orientation, so it is recomputed from the value.
    rangeChange();
    update();
}

void CSlider::setTracking(bool on) { m_tracking = on; }

void CSlider::setTickmarks(TickSetting setting)
{
    m_tickmarks = setting;
    m_tickOffset = style()->pixelMetric(QStyle::PM_SliderTickmarkOffset, nullptr, this);
    update();
}

void CSlider::setTickInterval(int interval)
{
    // Negative intervals are stored as 0.
    m_tickInterval = std::max(0, interval);
    update();
}

void CSlider::setLineStep(int step) { setSteps(step, pageStep()); }
void CSlider::setPageStep(int step) { setSteps(lineStep(), step); }
void CSlider::setHorDir(bool on) { m_horDir = on; }

// ---- Value ---------------------------------------------------------------------------------------

void CSlider::setValue(int v) { CRangeControl::setValue(v); }
// One step of these slots is a page, so the repeat timer and the Page keys move by pageStep().
void CSlider::addStep() { addPage(); }
void CSlider::subtractStep() { subtractPage(); }
void CSlider::addLine() { CRangeControl::addLine(); }
void CSlider::subtractLine() { CRangeControl::subtractLine(); }

void CSlider::rangeChange()
{
    // Called after range, orientation or size changes; only the handle moves, and no signal is
    // emitted.
    const int position = positionFromValue(value());
    if (position != m_sliderPosition)
        reallyMoveSlider(position);
}

void CSlider::valueChange()
{
    // A move that came from moveSlider() has already set m_sliderValue, so the handle stays at its
    // unsnapped pixel instead of jumping to the value's position. valueChanged() is emitted in
    // every case.
    if (m_sliderValue != value()) {
        const int position = positionFromValue(value());
        m_sliderValue = value();
        reallyMoveSlider(position);
    }
    emit valueChanged(value());
}

void CSlider::moveSlider(int position)
{
    // The position is held to the travel first, so a drag past either end pins the handle there.
    position = std::max(0, std::min(position, available()));
    const int v = valueFromPosition(position);
    // Styles that snap put the handle on the exact pixel of the value under it.
    if (style()->styleHint(QStyle::SH_Slider_SnapToValue, nullptr, this))
        position = positionFromValue(v);
    if (position != m_sliderPosition)
        reallyMoveSlider(position);
    if (v != m_sliderValue) {
        m_sliderValue = v;
        // sliderMoved() fires only when the handle crosses into another value, not on each pixel.
        emit sliderMoved(v);
    }
    // Without tracking the range keeps its value until release, where resetState() commits it.
    if (m_tracking && m_sliderValue != value())
        setValue(m_sliderValue);
}

void CSlider::reallyMoveSlider(int position)
{
    // Both rectangles come from the pixel view; repainting the old one minus the new, then the new
    // one, covers the vacated area and the handle's new place.
    const QRect before = sliderRect();
    m_sliderPosition = position;
    const QRect after = sliderRect();
    update(QRegion(before).subtracted(after));
    update(after);
}

// ---- Mouse ---------------------------------------------------------------------------------------

void CSlider::resetState()
{
    // Stops any paging repeat and drops its connection, whether it points at repeatTimeout() or
    // the step slots.
    if (m_repeatTimer) {
        m_repeatTimer->stop();
        m_repeatTimer->disconnect(this);
    }
    switch (m_state) {
    case Dragging:
        // Commits the value under the handle, which tracking-off drags have not yet stored.
        setValue(valueFromPosition(m_sliderPosition));
        emit sliderReleased();
        break;
    case Idle:
    case PagingUp:
    case PagingDown:
        break;
    default:
        qWarning("CSlider: (%s) in wrong state",
                 objectName().isEmpty() ? "unnamed" : objectName().toLatin1().constData());
        break;
    }
    m_state = Idle;
}

void CSlider::mousePressEvent(QMouseEvent* event)
{
    // A slider that is also a TMemProxy counts as bound: it does not page on groove clicks and
    // does not spring back while dragging.
    const bool bound = dynamic_cast<TMemProxy*>(this) != nullptr;
    const int length = getSlideLength();
    // Ends any previous gesture before the new one; the value at the press is saved for the
    // spring-back in mouseMoveEvent().
    resetState();
    *m_startValue = m_sliderValue;
    const QRect handle = sliderRect();
    // A right press still ends the previous gesture, but it starts nothing new and emits nothing.
    if (event->button() == Qt::RightButton)
        return;

    emit alternativeDisplayBegin();
    // Re-announces the current value and puts the handle on its pixel before the gesture starts.
    valueChange();
    const QPoint at = event->position().toPoint();
    const int grab = grabCoordinate(at);
    if (handle.contains(at)) {
        m_state = Dragging;
        // Keeps the distance between the pointer and the handle's start so that the handle does
        // not jump under the pointer.
        m_clickOffset = grab - m_sliderPosition;
        emit sliderPressed();
    } else if (event->button() == Qt::MiddleButton) {
        // A middle press centres the handle on the pointer at once and drags it from its middle.
        moveSlider(grab - length / 2);
        m_state = Dragging;
        m_clickOffset = length / 2;
    } else if (!bound) {
        // Which side of the handle was hit decides the paging direction; on a right-to-left
        // horizontal slider the test is taken against the right edge instead.
        bool before = m_orientation == Qt::Horizontal ? at.x() < handle.left() : at.y() < handle.top();
        if (rightToLeftHorizontal())
            before = at.x() > handle.right();
        if (before) {
            m_state = PagingDown;
            subtractPage();
        } else {
            m_state = PagingUp;
            addPage();
        }
        if (!m_repeatTimer) {
            m_repeatTimer = new QTimer(this);
            m_repeatTimer->setObjectName(QStringLiteral("repeatTimer"));
        }
        // The first timeout goes to repeatTimeout(), which switches the timer over to repeated
        // page steps.
        connect(m_repeatTimer, &QTimer::timeout, this, &CSlider::repeatTimeout);
        m_repeatTimer->setSingleShot(true);
        m_repeatTimer->start(kRepeatThreshold);
    }
    update(handle);
}

void CSlider::repeatTimeout()
{
    // Drops the repeatTimeout() connection so that each timeout now makes exactly one page step.
    m_repeatTimer->disconnect(this);
    if (m_state == PagingDown)
        connect(m_repeatTimer, &QTimer::timeout, this, &CSlider::subtractStep);
    else
        connect(m_repeatTimer, &QTimer::timeout, this, &CSlider::addStep);
    m_repeatTimer->setSingleShot(false);
    m_repeatTimer->start(kRepeatPeriod);
}

void CSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (m_state != Dragging)
        return;
    const QPoint at = event->position().toPoint();
    if (dynamic_cast<TMemProxy*>(this) == nullptr) {
        // A negative metric means the style sets no limit, and the drag then never springs back.
        const int m = style()->pixelMetric(QStyle::PM_MaximumDragDistance, nullptr, this);
        if (m >= 0) {
            // An unbound slider springs back when the pointer strays too far from it.
            const QRect reach = m_orientation == Qt::Horizontal
                                    ? QRect(-m, -2 * m / 3, width() + 2 * m, height() + 3 * m)
                                    : QRect(-2 * m / 3, -m, width() + 3 * m, height() + 2 * m);
            if (!reach.contains(at)) {
                // The handle goes back to the value held at the press, and the drag continues from
                // there once the pointer returns.
                moveSlider(positionFromValue(*m_startValue));
                return;
            }
        }
    }
    moveSlider(grabCoordinate(at) - m_clickOffset);
}

void CSlider::mouseReleaseEvent(QMouseEvent*)
{
    resetState();
    // Ends the bracket that the press opened with alternativeDisplayBegin().
    emit alternativeDisplayEnd();
    update(sliderRect());
}

// ---- Wheel and keys ------------------------------------------------------------------------------

void CSlider::wheelEvent(QWheelEvent* event)
{
    if (!rect().contains(event->position().toPoint()))
        return;
    // A wheel event on another slider drops the leftover fraction from the previous one.
    if (s_wheelOwner != this) {
        s_wheelOwner = this;
        s_wheelOffset = 0;
    }
    // One notch of 120 moves by the larger of the two steps: with line step 1 and page step 10,
    // one notch gives 10.
    const int64_t step = std::max(lineStep(), pageStep());
    int64_t delta = event->angleDelta().y();
    // Unless horDir is set, the delta is negated, so turning up lowers the shown value.
    if (!m_horDir)
        delta = -delta;
    s_wheelOffset += float((delta * step) / 120);
    // Less than a whole unit is kept for the next event and nothing moves.
    if (s_wheelOffset > -1 && s_wheelOffset < 1)
        return;
    const int n = int(s_wheelOffset);
    // The step is taken on the shown axis: the value is mapped through the flip, moved by n in 64
    // bits and clamped to 32 bits, then mapped back.
    const int flipped = applyFlipedTransformation(value(), minValue(), maxValue());
    const int moved = int(std::clamp<int64_t>(int64_t(flipped) + n, INT32_MIN, INT32_MAX));
    setValue(applyFlipedTransformation(moved, minValue(), maxValue()));
    // Only the whole units are spent; any remainder stays for the next event.
    s_wheelOffset -= float(n);
    event->accept();
    // Hands focus to the nearest ancestor, starting with the slider itself, that implements
    // IEditorExtensions.
    for (QWidget* w = this; w; w = w->parentWidget()) {
        if (dynamic_cast<IEditorExtensions*>(w)) {
            w->setFocus();
            break;
        }
    }
}

void CSlider::keyPressEvent(QKeyEvent* event)
{
    const int32_t previous = m_state;
    // During the key's action the state reads Dragging, and it is restored afterwards, so code run
    // from setValue() sees a drag in progress.
    m_state = Dragging;
    // Sloppy styles let both axes' arrow keys act regardless of the orientation.
    const bool sloppy = style()->styleHint(QStyle::SH_Slider_SloppyKeyEvents, nullptr, this);
    const bool horizontal = m_orientation == Qt::Horizontal;
    switch (event->key()) {
    case Qt::Key_Home:
        // With horDir off, Home goes to the maximum and End to the minimum.
        setValue(m_horDir ? minValue() : maxValue());
        break;
    case Qt::Key_End:
        setValue(m_horDir ? maxValue() : minValue());
        break;
    case Qt::Key_Left:
        if (sloppy || horizontal)
            subtractLine();
        break;
    case Qt::Key_Down:
        if (sloppy || !horizontal)
            subtractLine();
        break;
    case Qt::Key_Right:
        if (sloppy || horizontal)
            addLine();
        break;
    case Qt::Key_Up:
        if (sloppy || !horizontal)
            addLine();
        break;
    case Qt::Key_PageUp:
        addStep();
        break;
    case Qt::Key_PageDown:
        subtractStep();
        break;
    default:
        event->ignore();
        break;
    }
    m_state = previous;
}

// ---- Drawing and size ----------------------------------------------------------------------------

void CSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option, true);
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (m_state == Dragging) {
        option.activeSubControls = QStyle::SC_SliderHandle;
        option.state |= QStyle::State_Sunken;
    }
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
    if (m_tickmarks != NoMarks) {
        // The marks stand at values, so the style sees the value range for them.
        QStyleOptionSlider ticks;
        // Tick marks stand at values, so they are drawn in a second pass with the value-range
        // option.
        initStyleOption(&ticks, false);
        ticks.subControls = QStyle::SC_SliderTickmarks;
        style()->drawComplexControl(QStyle::CC_Slider, &ticks, &painter, this);
    }
}

void CSlider::resizeEvent(QResizeEvent* event)
{
    // The travel changes with the size, so the handle's pixel is recomputed from the value.
    rangeChange();
    m_tickOffset = style()->pixelMetric(QStyle::PM_SliderTickmarkOffset, nullptr, this);
    QWidget::resizeEvent(event);
}

QSize CSlider::sizeHint() const
{
    ensurePolished();
    int thickness = getSlideThickness();
    if (m_tickmarks & Above)
        thickness += kTickRoom;
    if (m_tickmarks & Below)
        thickness += kTickRoom;
    QStyleOptionSlider option;
    initStyleOption(&option, false);
    const QSize contents = m_orientation == Qt::Horizontal ? QSize(kHintLength, thickness) : QSize(thickness, kHintLength);
    return style()->sizeFromContents(QStyle::CT_Slider, &option, contents, this);
}

QSize CSlider::minimumSizeHint() const
{
    // Along the groove the minimum shrinks to one handle length; across it the full hinted
    // thickness is kept.
    QSize size = sizeHint();
    if (m_orientation == Qt::Horizontal)
        size.setWidth(getSlideLength());
    else
        size.setHeight(getSlideLength());
    return size;
}
