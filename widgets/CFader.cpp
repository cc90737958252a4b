/*
 * Implements a fader: a slider whose handle is one row of a thumb image strip, bound through the
 * memory API to one parameter. When the binding is ready, the memory API's nonlinear conversion
 * maps between value and handle position; otherwise the conversion is linear. An optional flip is
 * applied on either side of that conversion. Each value change writes back to the memory API
 * unless the silence counter is raised, and then announces the display text, deferred through a 50
 * ms timer while signals are blocked. Settings and events that change the look rebuild a cached
 * face pixmap, and painting only copies that face.
 */
#include "CFader.h"

#include "CFaderTip.h"
#include "NS_BoundWidget.h"

#include <MAPI_postObserverEvent.h>
#include <NS_Utilities.h>
#include <TMemSilentHelper.h>
#include <WidgetUtilities.h>

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kTextDelay = 50;
// The strip keeps its row count in five bits.
constexpr int kSubImageMask = 0x1F;

} // namespace

CFader::CFader(QWidget* parent, const char* name)
    : CSlider(0, 1023, 10, 0, Qt::Vertical, parent, name)
    , m_textTimer(new QTimer(this))
{
    setLineStep(1);
    setFocusPolicy(Qt::WheelFocus);
    // A child of the fader: it dies with it and never announces for a deleted fader.
    m_textTimer->setObjectName(QStringLiteral("textTimer"));
    m_textTimer->setSingleShot(true);
    // Restarting the single-shot timer on each blocked change collapses a burst of changes into
    // one announcement, 50 ms after the last.
    m_textTimer->setInterval(kTextDelay);
    connect(m_textTimer, &QTimer::timeout, this, &CFader::emit_textualValueChange);
}

CFader::~CFader()
{
    detachObserver();
    // The tip's parent is the fader's parent, not the fader, so it is deleted here; it would
    // otherwise outlive the fader.
    delete m_tip.data();
}

void* CFader::qt_cast(const char* className)
{
    // The TMemProxy case answers the base subobject's own address, which can differ from `this`
    // under multiple inheritance.
    if (className && qstrcmp(className, "CFader") == 0)
        return this;
    if (className && qstrcmp(className, "TMemProxy") == 0)
        return static_cast<TMemProxy*>(this);
    return CSlider::qt_cast(className);
}

// ---- Geometry ------------------------------------------------------------------------------------

int CFader::thumbRows() const { return m_subImages ? m_subImages : 1; }

QRect CFader::sliderRect() const
{
    if (m_thumb.isNull())
        return CSlider::sliderRect();
    // One row of the strip is the handle: a 20x90 thumb with 3 rows gives a 20x30 cell, moved
    // along the orientation by the slider position.
    const QRect cell(0, 0, m_thumb.width(), m_thumb.height() / thumbRows());
    return orientation() == Qt::Vertical ? cell.translated(0, sliderPosition()) : cell.translated(sliderPosition(), 0);
}

int CFader::getSlideLength() const
{
    const QRect handle = sliderRect();
    return orientation() == Qt::Vertical ? handle.height() : handle.width();
}

int CFader::getSlideThickness() const
{
    const QRect handle = sliderRect();
    return orientation() == Qt::Vertical ? handle.width() : handle.height();
}

int CFader::available() const
{
    // The travel of the handle: a 200-pixel-high vertical fader with a 30-pixel handle leaves 170.
    return (orientation() == Qt::Vertical ? height() : width()) - getSlideLength();
}

QSize CFader::sizeHint() const
{
    // Polishing first lets the thumb and row count be in place before the handle's size is read.
    ensurePolished();
    QSize size = sliderRect().size();
    if (orientation() == Qt::Vertical)
        size.setHeight(size.height() * 4);
    else
        size.setWidth(size.width() * 4);
    return size;
}

int CFader::applyFlipedTransformation(int v, int minimum, int maximum) const
{
    if (!m_flipValues)
        return v;
    int64_t flipped;
    // A range ending below 1 mirrors inside [-|max-min|, 0]: with -10..0 a value of -3 becomes -7.
    if (maximum < 1)
        flipped = -std::llabs(int64_t(maximum) - minimum) - v;
    else if (minimum >= 0)
        flipped = int64_t(maximum) - v;
    else
        flipped = -int64_t(v);
    // The arithmetic is done in 64 bits, so the result is clamped back into int range.
    return int(std::clamp<int64_t>(flipped, INT32_MIN, INT32_MAX));
}

bool CFader::bindingReady() const { return m_pMemAPI && memAPIReady(); }

int CFader::positionFromValue(int v) const
{
    if (bindingReady()) {
        // The travel length is handed to the memory API's conversion; a zero return means it
        // succeeded, and the result is then flipped within the travel.
        int position = available();
        if (m_pMemAPI->MAPI_faderConvertNonLinearToLinear(position, element, parameter, v) == 0)
            return applyFlipedTransformation(position, 0, available());
    }
    // Without a ready binding, or when the conversion fails, the value is flipped inside its own
    // range before the linear mapping.
    return CSlider::positionFromValue(applyFlipedTransformation(v, minValue(), maxValue()));
}

int CFader::valueFromPosition(int position) const
{
    if (bindingReady()) {
        int v = available();
        // The flip is undone on the position side before the nonlinear conversion, so the two
        // converters stay inverse to each other.
        if (m_pMemAPI->MAPI_faderConvertLinearToNonLinear(v, element, parameter,
                                                          applyFlipedTransformation(position, 0, available()))
            == 0)
            return v;
    }
    return applyFlipedTransformation(CSlider::valueFromPosition(position), minValue(), maxValue());
}

// ---- The binding ---------------------------------------------------------------------------------

void CFader::connectMemAPI()
{
    // Registering reports nothing back, but nothing set on the way may be written back either.
    ++m_silent;
    TMemProxy::connectMemAPI();
    --m_silent;
}

QString CFader::namedAddress() const { return TMemProxy::namedAddress(); }
void CFader::setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
bool CFader::isUndoEnable() const { return TMemProxy::isUndoEnable(); }
void CFader::setUndoEnable(bool enable) { TMemProxy::setUndoEnable(enable); }
int CFader::numDefaultKind() const { return TMemProxy::numDefaultKind(); }
void CFader::setNumDefaultKind(int kind) { TMemProxy::setNumDefaultKind(kind); }

void CFader::process(const Q_UINT8* data, int operation, Q_UINT32)
{
    // Reports that arrive before the binding is connected and ready are dropped.
    if (!m_connected || !m_pMemAPI || !memAPIReady())
        return;
    if (!NS_BoundWidget::beginRangeReport(*this))
        return;

    const int shown = NS_BoundWidget::reportedValue(*this, data, operation);
    // The helper is in scope while setValue runs, so the write-back in valueChange is governed by
    // the counter as the helper sets it for this operation.
    TMemSilentHelper silent(m_silent, operation);
    setValue(shown);
}

void CFader::acceptNum(double number)
{
    if (!bindingReady())
        return;
    const int converted = m_pMemAPI->MAPI_getIndFloatParam(m_tableId, float(number), 0);
    // The undo point is saved before setValue, because setValue reaches valueChange, which writes
    // the new value to the memory API.
    if (isUndoEnable())
        m_pMemAPI->MAPI_save4undo(this);
    setValue(converted);
}

// ---- Announcing ----------------------------------------------------------------------------------

void CFader::valueChange()
{
    CSlider::valueChange();
    if (bindingReady()) {
        // When the counter is raised (during connecting or a reported value), the value is shown
        // but not written back, which keeps reports from echoing.
        if (m_silent == 0)
            m_pMemAPI->MAPI_setIndParam(element, parameter, channel, value(), m_pMemAPI->MAPI_dirtyAllFlags(nullptr),
                                        IMemAPI::kPostNotify);
        // emit_textualValueChange returns at once while signals are blocked, so the text is
        // retried later by the timer.
        if (signalsBlocked())
            m_textTimer->start();
        else
            emit_textualValueChange();
    }
    // The face is rebuilt even without a binding, since the handle position changed.
    updateErasePixmap(nullptr);
}

void CFader::emit_textualValueChange()
{
    // A timer shot that fires while signals are still blocked announces nothing.
    if (signalsBlocked())
        return;
    QString text;
    if (bindingReady())
        m_pMemAPI->MAPI_getDisplayStringForValue(short(channel + firstChannel), m_tableId, &text, nullptr, value(), 0,
                                                 element, parameter);
    else
        text = QString::number(value());
    if (m_tip) {
        const QFontMetrics metrics(m_tip->font());
        // Two pixels are added to the text's measured width and height, so the text fits inside
        // the label's frame.
        m_tip->resize(metrics.horizontalAdvance(text) + 2, metrics.height() + 2);
        m_tip->setText(text);
    }
    emit textualValueChange(text);
}

// ---- Settings ------------------------------------------------------------------------------------

int CFader::nSubImages() const { return m_subImages; }
QPixmap CFader::thumbImage() const { return m_thumb; }
bool CFader::flipValues() const { return m_flipValues; }
int CFader::tableId() const { return m_tableId; }
QColor CFader::focusColor() const { return m_focusColour; }
bool CFader::numberToolTip() const { return m_numberTip; }
QPixmap CFader::pixmap() const { return m_background; }
bool CFader::usesDisabledImage() const { return m_useDisabledImage; }
CFaderTip* CFader::tip() const { return m_tip; }

void CFader::setThumbImage(const QPixmap& thumb)
{
    m_thumb = thumb;
    // The handle size follows the thumb, which changes the travel length and so every position.
    rangeChange();
    updateErasePixmap(nullptr);
}

void CFader::setFlipValues(bool flip)
{
    if (flip == m_flipValues)
        return;
    m_flipValues = flip;
    rangeChange();
    updateErasePixmap(nullptr);
}

void CFader::setnSubImages(int rows)
{
    // Only the low five bits are kept: 33 becomes 1, and 32 becomes 0, which thumbRows then treats
    // as one row.
    const uint8_t kept = uint8_t(rows & kSubImageMask);
    if (kept == m_subImages)
        return;
    m_subImages = kept;
    rangeChange();
    updateErasePixmap(nullptr);
}

// Nothing is redrawn here; the table is read at the next text announcement or acceptNum.
void CFader::setTableId(int id) { m_tableId = id; }
void CFader::setFocusColor(const QColor& colour) { m_focusColour = colour; }

void CFader::useDisabledImage(bool on)
{
    if (on == m_useDisabledImage)
        return;
    m_useDisabledImage = on;
    updateErasePixmap(nullptr);
}

void CFader::setPixmap(const QPixmap& background)
{
    m_background = background;
    updateErasePixmap(nullptr);
}

void CFader::setNumberToolTip(bool on)
{
    m_numberTip = on;
    if (!on) {
        // The guarded pointer clears itself when the tip is deleted, so a later enable creates a
        // new tip.
        delete m_tip.data();
        return;
    }
    if (m_tip)
        return;
    // A top-level fader has no parent to share, so its tip becomes a window of its own.
    m_tip = new CFaderTip(isWindow() ? nullptr : parentWidget());
    NS_BoundWidget::setUpValueTip(m_tip, this);
    // Fills the new tip with the current text at once.
    emit_textualValueChange();
}

// ---- Drawing -------------------------------------------------------------------------------------

void CFader::repaintScreenPrimitive(QPainter& painter)
{
    // Without a background the face stays transparent: the parent shows through the widget.
    if (!m_background.isNull())
        painter.drawPixmap(0, 0, m_background);
    if (m_thumb.isNull())
        return;
    // The thumb is drawn at the same place that sliderRect reports.
    const QPoint at = orientation() == Qt::Vertical ? QPoint(0, sliderPosition()) : QPoint(sliderPosition(), 0);
    const int rows = thumbRows();
    if (m_focusColour.isValid() && hasFocus()) {
        // The lit thumb is the first row's: the rows below it are the other looks, not more thumb.
        const QPixmap cell = m_thumb.copy(0, 0, m_thumb.width(), m_thumb.height() / rows);
        painter.drawImage(at, NS_Utilities::applyFocusHilite(m_focusColour, cell));
        return;
    }
    // The last row is the disabled look: with 3 rows a disabled fader draws row 2, otherwise row
    // 0.
    const int row = (!isEnabled() || m_useDisabledImage) ? rows - 1 : 0;
    NS_Utilities::drawPartialPixmap(painter, QPoint(0, row), m_thumb, QSize(1, rows), &at);
}

void CFader::updateErasePixmap(QPixmap* picture)
{
    if (picture) {
        m_face = *picture;
    } else {
        // The face is transparent where nothing is drawn, so the parent shows through.
        QPixmap face(size());
        face.fill(Qt::transparent);
        {
            QPainter painter(&face);
            repaintScreenPrimitive(painter);
        }
        m_face = face;
    }
    update();
}

QPixmap CFader::erasePixmap() const { return m_face; }

void CFader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Painting only copies the cached face; any change to the look must go through
    // updateErasePixmap to be seen.
    painter.drawPixmap(0, 0, m_face);
}

// ---- Events --------------------------------------------------------------------------------------

bool CFader::event(QEvent* event)
{
    const bool handled = CSlider::event(event);
    // The base handles the event first, so the range, face and text are refreshed once the widget
    // is polished.
    if (event->type() == QEvent::Polish)
        polish();
    return handled;
}

void CFader::polish()
{
    rangeChange();
    updateErasePixmap(nullptr);
    emit_textualValueChange();
}

void CFader::resizeEvent(QResizeEvent* event)
{
    CSlider::resizeEvent(event);
    // The face is sized to the widget, so it is rebuilt after every resize.
    updateErasePixmap(nullptr);
}

void CFader::changeEvent(QEvent* event)
{
    // Activation changes nothing here: the face does not follow the window's activation.
    if (event->type() == QEvent::EnabledChange)
        updateErasePixmap(nullptr);
    CSlider::changeEvent(event);
}

// An accepted double click does not reach the slider or propagate to the parent.
void CFader::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void CFader::focusInEvent(QFocusEvent* event)
{
    // The face depends on focus only when a focus colour is set.
    if (m_focusColour.isValid())
        updateErasePixmap(nullptr);
    CSlider::focusInEvent(event);
}

void CFader::focusOutEvent(QFocusEvent* event)
{
    if (m_focusColour.isValid())
        updateErasePixmap(nullptr);
    CSlider::focusOutEvent(event);
}

void CFader::enterEvent(QEnterEvent* event)
{
    if (m_tip) {
        m_tip->show();
        // Raising keeps the tip above its sibling widgets in the shared parent.
        m_tip->raise();
    }
    CSlider::enterEvent(event);
}

void CFader::leaveEvent(QEvent* event)
{
    if (m_tip)
        m_tip->hide();
    CSlider::leaveEvent(event);
}
