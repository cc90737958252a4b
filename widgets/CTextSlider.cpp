/*
 * Implements a text-only range control bound to a memory parameter through TMemProxy. It shows the
 * value's text, is dragged vertically, and also follows the wheel, the keys and a typed number
 * after a double-click. A value change writes to the memory unless m_silent is raised, rebuilds
 * the text, and renders it into a kept picture m_face that paintEvent() copies; focus and range
 * changes paint directly instead. Memory reports arrive through process(), which sets the value
 * with write-back silenced. Per-gesture data lives in DragState and text settings in
 * DisplaySettings, both owned by the widget.
 */
#include "CTextSlider.h"

#include "NS_BoundWidget.h"

#include <CNumEdit.h>
#include <IEditorExtensions.h>
#include <MAPI_postObserverEvent.h>
#include <NS_Utilities.h>
#include <TMemSilentHelper.h>

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Sums are made in 64 bits and brought back here, so a step past either end of int stops at the
// end instead of wrapping.
int clampToInt(int64_t value)
{
    return int(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The two drag cursors: arrows up and down with a white inside and black border, the rest clear.
const char* const kUpArrow[] = {
    "16 16 3 1",        "o c #000000",      "O c #ffffff",      "+ c None",         "++++++++++++++++",
    "++++++++++++++++", "++++++++++++++++", "+++++++oo+++++++", "++++++oOOo++++++", "+++++oOOOOo+++++",
    "++++oOOOOOOo++++", "+++oooooooooo+++", "++++++++++++++++", "++++++++++++++++", "++++++++++++++++",
    "++++++++++++++++", "++++++++++++++++", "++++++++++++++++", "++++++++++++++++", "++++++++++++++++",
};
const char* const kDownArrow[] = {
    "16 16 3 1",        "o c #000000",      "O c #ffffff",      "+ c None",         "++++++++++++++++",
    "++++++++++++++++", "++++++++++++++++", "++++++++++++++++", "++++++++++++++++", "++++++++++++++++",
    "++++++++++++++++", "++++++++++++++++", "+++oooooooooo+++", "++++oOOOOOOo++++", "+++++oOOOOo+++++",
    "++++++oOOo++++++", "+++++++oo+++++++", "++++++++++++++++", "++++++++++++++++", "++++++++++++++++",
};

QCursor arrowCursor(bool up)
{
    // Hot spot (-1, -1): the middle of the picture.
    return QCursor(QPixmap(up ? kUpArrow : kDownArrow), -1, -1);
}

// Serves as both the preferred and the minimum size.
constexpr QSize kHintSize(33, 14);
const QColor kGreyText(128, 128, 128);

} // namespace

// Pointer state for one gesture. pressed spans press to release; moving is true only around the
// setValue() of a move. baseValue and pressOffset fix the value and the vertical offset at the
// press. Each pixelsPerStep pixels of travel make one unit, and modifiers is taken from the press
// only.
struct CTextSlider::DragState {
    bool clickStepping = false;
    bool tracking = true;
    bool moving = false;
    bool pressed = false;
    int32_t baseValue = 0;
    int32_t pressOffset = 0;
    int32_t pixelsPerStep = 2;
    Qt::KeyboardModifiers modifiers;
};

// Text settings. formatLabel followed by valueLabel makes a printf format for the value divided by
// rangeDiv. With useTableId the memory's display table tableId supplies the text instead;
// matchLabel replaces the text for the single value matchValue.
struct CTextSlider::DisplaySettings {
    QString valueLabel;
    QString formatLabel = QStringLiteral("%0.1f");
    QString matchLabel;
    int32_t rangeDiv = 10;
    int32_t tableId = 5;
    int32_t matchValue = 0;
    bool useTableId = false;
    bool editable = false;
    QString editFormat;
    bool focusRect = false;
    bool greyOnDisable = false;
    NS_Utilities::CNumEdit* numEdit = nullptr;
    // 0: none recorded.
    int32_t lastY = 0;
};

CTextSlider::CTextSlider(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setObjectName(QString::fromLatin1(name));
    // Both constructors share initWidget(); the first keeps CRangeControl's default range.
    initWidget();
}

CTextSlider::CTextSlider(int minValue, int maxValue, int pageStep, int value, QWidget* parent, const char* name)
    : QWidget(parent)
    , CRangeControl(minValue, maxValue, 1, pageStep, value)
{
    setObjectName(QString::fromLatin1(name));
    initWidget();
}

void CTextSlider::initWidget()
{
    // Owned by the widget and deleted in the destructor.
    m_drag = new DragState;
    m_display = new DisplaySettings;
    m_lookup = nullptr;
    // The face is drawn whole from the kept picture: nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::WheelFocus);
}

CTextSlider::~CTextSlider()
{
    // Unhooks from the memory before the settings it may still read are deleted.
    detachObserver();
    delete m_drag;
    delete m_display;
}

void* CTextSlider::qt_cast(const char* className)
{
    if (className && qstrcmp(className, "CTextSlider") == 0)
        return this;
    if (className && qstrcmp(className, "QRangeControl") == 0)
        return static_cast<CRangeControl*>(this);
    // Unlike CSlider, this one also answers "TMemProxy", which marks it as bound.
    if (className && qstrcmp(className, "TMemProxy") == 0)
        return static_cast<TMemProxy*>(this);
    return QWidget::qt_metacast(className);
}

// ---- The binding ---------------------------------------------------------------------------------

void CTextSlider::connectMemAPI()
{
    // Registering reports nothing back, but nothing set on the way may be written back either.
    ++m_silent;
    // valueChange() writes to the memory only while m_silent is 0.
    TMemProxy::connectMemAPI();
    --m_silent;
}

QString CTextSlider::namedAddress() const { return TMemProxy::namedAddress(); }
void CTextSlider::setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
bool CTextSlider::isUndoEnable() const { return TMemProxy::isUndoEnable(); }
void CTextSlider::setUndoEnable(bool enable) { TMemProxy::setUndoEnable(enable); }
int CTextSlider::numDefaultKind() const { return TMemProxy::numDefaultKind(); }
void CTextSlider::setNumDefaultKind(int kind) { TMemProxy::setNumDefaultKind(kind); }

void CTextSlider::process(const Q_UINT8* data, int operation, Q_UINT32)
{
    // Reports are dropped until the binding is connected and the memory is ready, and also when
    // NS_BoundWidget declines the report.
    if (!m_connected || !m_pMemAPI || !memAPIReady())
        return;
    if (!NS_BoundWidget::beginRangeReport(*this))
        return;

    // The text slider has no alternative default: that report shows the stored value.
    const bool alternativeDefault = operation == 4;
    int shownAs = alternativeDefault ? 0 : operation;
    const int shown = NS_BoundWidget::reportedValue(*this, data, shownAs);
    // The helper receives m_silent for the scope of this report, and valueChange() reads m_silent
    // before writing, so the value taken from the memory is not written back.
    TMemSilentHelper silent(m_silent, alternativeDefault ? operation : shownAs);
    const int before = value();
    setValue(shown);
    // The text comes from the memory, not from the value alone: a report of the value already
    // held (the first report after binding, at the range's first value) still shows its text.
    if (value() == before) {
        refreshFace();
        update();
    }
}

void CTextSlider::forceUpdate()
{
    // Pulls the stored value as a report with no data and operation 0 before rebuilding the face,
    // so the text is up to date even when the value did not change.
    if (m_pMemAPI)
        process(nullptr, 0, 0);
    refreshFace();
    repaint();
}

// ---- Value changes -------------------------------------------------------------------------------

void CTextSlider::valueChange()
{
    int announced = value();
    // When writing, the value announced is the one the memory holds after the write, read back
    // from it; unbound or silent, it is the range's own value.
    if (m_pMemAPI && m_silent == 0 && memAPIReady()) {
        m_pMemAPI->MAPI_setIndParam(element, parameter, channel, value(), m_pMemAPI->MAPI_dirtyAllFlags(nullptr),
                                    IMemAPI::kPostNotify);
        announced = m_pMemAPI->MAPI_getIndParam(element, parameter, channel, false, nullptr);
    }
    refreshFace();
    // Painted at once from the new face, rather than queued.
    repaint();
    emit valueChanged(announced);
}

// Paints the current state live without rebuilding the kept face.
void CTextSlider::rangeChange() { repaintScreen(nullptr); }

void CTextSlider::setValue(int value) { CRangeControl::setValue(value); }
void CTextSlider::addLine() { CRangeControl::addLine(); }
void CTextSlider::subtractLine() { CRangeControl::subtractLine(); }
void CTextSlider::addPage() { CRangeControl::addPage(); }
void CTextSlider::subtractPage() { CRangeControl::subtractPage(); }

void CTextSlider::acceptNum(double number)
{
    // Typed numbers are dropped when the slider is not bound.
    if (!m_pMemAPI)
        return;
    int typed;
    if (m_display->useTableId) {
        typed = m_pMemAPI->MAPI_getIndFloatParam(m_display->tableId, float(number), 0);
    } else {
        // With rangeDiv 10, a typed 2.34 becomes round(23.4) = 23; with rangeDiv 0 or less the
        // factor comes from the memory's MAPI_frequency() divided by 1000.
        const float factor = m_display->rangeDiv > 0 ? float(m_display->rangeDiv)
                                                     : float(m_pMemAPI->MAPI_frequency(nullptr)) / 1000.0f;
        // To the nearest step: most typed fractions have no exact binary form, and 2.30 x 100 is a
        // shade below 230. Bounded before the conversion: a number beyond 32 bits has no integer value.
        typed = int(std::clamp(std::round(number * double(factor)), double(INT32_MIN), double(INT32_MAX)));
    }
    // Focus is taken back from the edit field before the value is set; setValue() bounds the typed
    // value to the range.
    setFocus(Qt::OtherFocusReason);
    setValue(typed);
    updateErasePixmap(nullptr);
}

// ---- Text ----------------------------------------------------------------------------------------

bool CTextSlider::valueLookup(QString& text, int value)
{
    // Always reports success; with no lookup set the text is a single space.
    if (m_lookup)
        m_lookup(text, value);
    else
        text = QStringLiteral(" ");
    return true;
}

void CTextSlider::stringForValue(int value, QString& text)
{
    // A lookup, when set, decides the text alone, before any memory or match rule.
    if (m_lookup) {
        m_lookup(text, value);
        return;
    }
    // Unbound with no lookup, the text is left as it was.
    if (!m_pMemAPI)
        return;
    // matchLabel counts only when it is set (not null); a set label overrides both the table text
    // and the formatted number.
    const bool matched = !m_display->matchLabel.isNull() && value == m_display->matchValue;
    if (m_display->useTableId) {
        QString shown;
        m_pMemAPI->MAPI_getDisplayStringForValue(short(channel + firstChannel), m_display->tableId, &shown, nullptr,
                                                 value, 0, element, parameter);
        text = matched ? m_display->matchLabel : shown;
        return;
    }
    if (matched) {
        text = m_display->matchLabel;
        return;
    }
    const QByteArray format = (m_display->formatLabel + m_display->valueLabel).toUtf8();
    const float divisor = m_display->rangeDiv > 0 ? float(m_display->rangeDiv) : float(m_pMemAPI->MAPI_frequency(nullptr));
    // With format "%0.1f", valueLabel " dB" and rangeDiv 10, the value 35 reads "3.5 dB".
    text = QString::asprintf(format.constData(), double(float(value) / divisor));
}

void CTextSlider::refreshFace()
{
    stringForValue(value(), m_valueText);
    // The text must be built before the face, which draws m_valueText.
    updateErasePixmap(nullptr);
}

// ---- Drawing -------------------------------------------------------------------------------------

void CTextSlider::repaintScreenPrimitive(QPainter& painter)
{
    // The whole rectangle is filled first because the widget is opaque and its picture is copied
    // whole.
    painter.fillRect(rect(), painter.background().color());
    // The grey pen applies only while disabled with greyOnDisable set; otherwise the pen set by
    // the caller stays.
    if (!isEnabled() && m_display->greyOnDisable)
        painter.setPen(kGreyText);
    painter.drawText(rect(), Qt::AlignCenter, m_valueText);
    if (hasFocus() && m_display->focusRect) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect();
        // Styles that draw the rectangle only after keyboard navigation are asked to draw it.
        option.state |= QStyle::State_KeyboardFocusChange;
        option.backgroundColor = palette().color(backgroundRole());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

namespace {

// What a painter on the widget itself starts with: its font, text colour and background.
void takeWidgetLooks(QPainter& painter, const QWidget* widget)
{
    painter.setFont(widget->font());
    painter.setPen(widget->palette().color(widget->foregroundRole()));
    painter.setBackground(widget->palette().brush(widget->backgroundRole()));
}

} // namespace

void CTextSlider::updateErasePixmap(QPixmap* picture)
{
    if (picture) {
        // A given picture replaces the face as it is, without drawing the text.
        m_face = *picture;
    } else {
        QPixmap face(size());
        face.fill(Qt::transparent);
        {
            // The painter is ended at the inner brace, before the picture is copied into m_face.
            QPainter painter(&face);
            takeWidgetLooks(painter, this);
            repaintScreenPrimitive(painter);
        }
        m_face = face;
    }
    // Only schedules a paint; callers that need it at once call repaint() after.
    update();
}

QPixmap CTextSlider::erasePixmap() const { return m_face; }

void CTextSlider::repaintScreen(const QRect*)
{
    // repaint() paints synchronously, so the flag is set only for that one paint, which draws the
    // live state (with current focus) instead of the kept face.
    m_paintDirect = true;
    repaint();
    m_paintDirect = false;
}

void CTextSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_paintDirect) {
        takeWidgetLooks(painter, this);
        repaintScreenPrimitive(painter);
    } else {
        painter.drawPixmap(0, 0, m_face);
    }
}

QSize CTextSlider::sizeHint() const { return kHintSize; }
QSize CTextSlider::minimumSizeHint() const { return kHintSize; }

// ---- Events --------------------------------------------------------------------------------------

bool CTextSlider::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // Rebuilds the text and face once polishing has fixed the style, font and palette, after the
    // base class has handled the event.
    if (event->type() == QEvent::Polish)
        polish();
    return handled;
}

void CTextSlider::polish() { refreshFace(); }

void CTextSlider::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The kept face has the widget's size.
    updateErasePixmap(nullptr);
}

void CTextSlider::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Activation changes nothing: the face does not follow the window's activation.
    if (event->type() == QEvent::EnabledChange) {
        // The face is redrawn because the greyed text depends on the enabled state.
        updateErasePixmap(nullptr);
        repaint();
    }
}

void CTextSlider::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Focus changes are shown through a direct paint, so the kept face is not rebuilt for them.
    repaintScreen(nullptr);
}

void CTextSlider::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    repaintScreen(nullptr);
}

int CTextSlider::valueFromPoint(const QPoint& pos) const
{
    const int half = height() / 2;
    // pressOffset is half minus the press y, so the steps equal the upward travel since the press
    // divided by pixelsPerStep, rounded toward zero. With the default 2, a press at y 10 and a
    // move to y 4 gives 3 steps, and 1 pixel gives none.
    int64_t steps = ((int64_t(half) - pos.y()) - m_drag->pressOffset) / m_drag->pixelsPerStep;
    if (!(m_drag->modifiers & Qt::ShiftModifier)) {
        const int64_t span = int64_t(maxValue()) - minValue();
        // Without Shift, wide ranges move faster: a span of 1000 or more multiplies the steps by
        // 100, and 127 to 999 by 10, so the 3 steps above become 30 on a range of 0..127.
        if (span >= 1000)
            steps *= 100;
        else if (span >= 127)
            steps *= 10;
    }
    return bound(clampToInt(m_drag->baseValue + steps));
}

void CTextSlider::setValueBase(int value, int, int y)
{
    m_drag->baseValue = value;
    // The x coordinate is not used; only the vertical travel drives the value.
    m_drag->pressOffset = height() / 2 - y;
}

void CTextSlider::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // A second press before release, such as another button, only moves lastY and does not restart
    // the drag.
    if (!m_drag->pressed) {
        // The press event carries the modifiers held at the press.
        m_drag->modifiers = event->modifiers();
        m_drag->pressed = true;
        setValueBase(value(), at.x(), at.y());
        // At the press point the step count is 0, so this only bounds the base value.
        setValue(valueFromPoint(at));
        emit dialPressed();
    }
    m_display->lastY = at.y();
}

void CTextSlider::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (m_drag->pressed) {
        // Only a left-button drag moves the value, and only with tracking on.
        if (!m_drag->tracking || !(event->buttons() & Qt::LeftButton))
            return;
        if (m_drag->clickStepping) {
            // lastY 0 means no earlier point; otherwise the cursor shows an up arrow while the
            // pointer is at or above its last height.
            if (m_display->lastY != 0)
                setCursor(arrowCursor(at.y() <= m_display->lastY));
            m_display->lastY = at.y();
        }
        m_drag->moving = true;
        setValue(valueFromPoint(at));
        emit dialMoved(value());
        m_drag->moving = false;
    } else if (m_drag->clickStepping) {
        // Outside a drag, the cursor shows which half the pointer is over, which is the direction
        // a click will step.
        setCursor(arrowCursor(at.y() <= height() / 2));
    }
}

void CTextSlider::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (m_drag->pressed) {
        m_drag->pressed = false;
        setValue(valueFromPoint(at));
        emit dialReleased();
        // A release at the press height counts as a click: with height 14 (half 7), a click at y
        // 10 gives pressOffset -3 and subtracts a line, while one at y 7 or above adds a line.
        if (m_drag->clickStepping && m_drag->pressOffset == height() / 2 - at.y()) {
            if (m_drag->pressOffset < 0)
                subtractLine();
            else
                addLine();
        }
    }
    // Cleared so that the next drag does not compare against a stale height.
    m_display->lastY = 0;
}

void CTextSlider::mouseDoubleClickEvent(QMouseEvent*)
{
    if (!m_display->editable)
        return;
    // The edit field is made once and reused; a proposed number arrives in acceptNum().
    if (!m_display->numEdit) {
        m_display->numEdit = new NS_Utilities::CNumEdit(this, "numEdit");
        connect(m_display->numEdit, &NS_Utilities::CNumEdit::numberProposed, this, &CTextSlider::acceptNum);
    }
    const QByteArray format =
        m_display->editFormat.isEmpty() ? QByteArrayLiteral("%.1f") : m_display->editFormat.toUtf8();
    m_display->numEdit->doEdit(m_valueText, format.constData());
}

void CTextSlider::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Home:
        setValue(minValue());
        break;
    case Qt::Key_End:
        setValue(maxValue());
        break;
    case Qt::Key_Up:
        addLine();
        break;
    case Qt::Key_Down:
        subtractLine();
        break;
    case Qt::Key_PageUp:
        addPage();
        break;
    case Qt::Key_PageDown:
        subtractPage();
        break;
    // Unhandled keys are ignored so that they pass on to the parent; handled ones are accepted
    // below.
    default:
        event->ignore();
        return;
    }
    event->accept();
}

void CTextSlider::wheelEvent(QWheelEvent* event)
{
    // One notch of 120 moves by one unit; deltas are divided as integers, so a delta under 120
    // moves nothing.
    setValue(clampToInt(int64_t(value()) + event->angleDelta().y() / 120));
    // Hands focus to the nearest ancestor, starting with the widget itself, that implements
    // IEditorExtensions.
    for (QWidget* w = this; w; w = w->parentWidget()) {
        if (dynamic_cast<IEditorExtensions*>(w)) {
            w->setFocus();
            break;
        }
    }
    event->accept();
}

// ---- Settings ------------------------------------------------------------------------------------

bool CTextSlider::tracking() const { return m_drag->tracking; }
void CTextSlider::setTracking(bool on) { m_drag->tracking = on; }
bool CTextSlider::clickStepping() const { return m_drag->clickStepping; }

void CTextSlider::setClickStepping(bool on)
{
    m_drag->clickStepping = on;
    // Mouse tracking lets moves without a button change the cursor; turning click stepping off
    // leaves tracking on.
    if (on)
        setMouseTracking(true);
}

QString CTextSlider::valueLabel() const { return m_display->valueLabel; }
int CTextSlider::rangeDiv() const { return m_display->rangeDiv; }
QString CTextSlider::formatLabel() const { return m_display->formatLabel; }
int CTextSlider::tableId() const { return m_display->tableId; }
bool CTextSlider::useTableId() const { return m_display->useTableId; }
bool CTextSlider::editable() const { return m_display->editable; }
QString CTextSlider::editFormat() const { return m_display->editFormat; }
int CTextSlider::matchValue() const { return m_display->matchValue; }
QString CTextSlider::matchLabel() const { return m_display->matchLabel; }
bool CTextSlider::focusRectEnabled() const { return m_display->focusRect; }
bool CTextSlider::isGreyOnDisable() const { return m_display->greyOnDisable; }
QString CTextSlider::valueText() const { return m_valueText; }
NS_Utilities::CNumEdit* CTextSlider::numEdit() const { return m_display->numEdit; }

// The text setters store the new setting only; it shows at the next refreshFace().
void CTextSlider::setValueLabel(const QString& label)
{
    if (label != m_display->valueLabel)
        m_display->valueLabel = label;
}

void CTextSlider::setFormatLabel(const QString& format)
{
    if (format != m_display->formatLabel)
        m_display->formatLabel = format;
}

void CTextSlider::setMatchLabel(const QString& label)
{
    if (label != m_display->matchLabel)
        m_display->matchLabel = label;
}

void CTextSlider::setEditFormat(const QString& format)
{
    if (format != m_display->editFormat)
        m_display->editFormat = format;
}

void CTextSlider::setRangeDiv(int divisor)
{
    if (divisor != m_display->rangeDiv)
        m_display->rangeDiv = divisor;
}

void CTextSlider::setTableId(int id) { m_display->tableId = id; }
void CTextSlider::setUseTableId(bool on) { m_display->useTableId = on; }
void CTextSlider::setEditable(bool on) { m_display->editable = on; }
void CTextSlider::setMatchValue(int value) { m_display->matchValue = value; }
void CTextSlider::setGreyOnDisable(bool on) { m_display->greyOnDisable = on; }
void CTextSlider::setEnableFocusRect(bool on) { m_display->focusRect = on; }
// A lookup set here takes over all text building in stringForValue().
void CTextSlider::setLookupFunc(LookupFunc lookup) { m_lookup = lookup; }
// Stores the text without rebuilding the face; it shows once the face is redrawn.
void CTextSlider::setValueText(QString text) { m_valueText = std::move(text); }
