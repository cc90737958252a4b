/*
 * A rotary control that shows its value as one cell of a picture strip and keeps that value bound
 * to one memory-API parameter. Reports come in through process, which sets the value without
 * writing back; keys, wheel and mouse change it through setValue, and sliderChange then calls
 * emitValueChanges, which writes the value back unless m_silent is raised and announces it as text
 * or picture. currentIndex maps the value onto a strip row for painting. Dragging follows the
 * pointer's angle round the centre or, in the process-wide vertical mode, its movement up and
 * right.
 */
#include "CDial.h"

#include "CDialTip.h"
#include "NS_BoundWidget.h"
#include "TCacheServer.h"

#include <CAppServer.h>
#include <IEditorExtensions.h>
#include <MAPI_postObserverEvent.h>
#include <NS_Utilities.h>
#include <TMarshallEvent.h>
#include <TMemSilentHelper.h>
#include <WidgetUtilities.h>

#include <QBitmap>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The construction range marks the range as not yet set; the first report replaces it. Its span
// does not fit 32 bits, so every span is taken in 64.
constexpr int32_t kUnsetMinimum = int32_t(0xDEADBEAFu);
constexpr int32_t kUnsetMaximum = int32_t(0x7EADBEEF);
// The table id whose values count samples at the memory API's rate.
constexpr int kTimeStepsTable = -7;

// Brings a 64-bit sum back into int's range, so stepping past either end of a range as wide as the
// unset one stops at the end instead of wrapping.
int clampToInt(int64_t value)
{
    return int(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

// The dial's state behind d; the dial creates it in its constructor and deletes it in its
// destructor.
struct CDialPrivate {
    int32_t recordedParameter = -1;
    int32_t currentCategory = -1;
    int32_t tableId = 0;
    bool altDisplayMode = false;
    bool modeChanged = false;
    // Set through setfxValueTransform; makes a report of the value already shown announce it
    // again.
    bool reannounce = false;
    // Set by a plain left press and cleared by the first move or by the release; the first move
    // turns it into the start of the drag.
    bool pressPending = false;
    // Columns of the strip; setnImageCategories keeps only the low three bits, so 0 to 7.
    int32_t categories = 1;
    bool dragging = false;
    bool inverted = false;
    bool transparent = false;
    bool numberTip = false;
    // Rows of the strip, one per picture; disabledImageIndex names a row kept for the disabled
    // look, or -1 for none.
    int32_t subImages = 1;
    int32_t disabledImageIndex = -1;
    // Drag geometry in global coordinates; the angles are radians measured clockwise from straight
    // up.
    double centreX = 0, centreY = 0;
    double lowerLimit = 0, upperLimit = 0;
    double pressAngle = 0;
    double knobAngle = 0;
    double pointerX = 0, pointerY = 0;
    // A point one unit from the centre in the knob's direction, used to tell which way the pointer
    // turns.
    double tipX = 0, tipY = 0;
    double previousX = 0, previousY = 0;
    QPointer<CDialTip> tip;
    QPixmap strip;
    QColor focusColour;
    // Announcements owed for reports that arrived off the main thread; changed only by interlocked
    // adds.
    int32_t pendingEmissions = 0;
    // Kept by the widget and drawn under its cell.
    QPixmap background;
    bool polished = false;
};

// One setting for every dial: true drags by pointer movement, false by angle round the centre.
bool CDial::s_VerticalMode = false;

CDial::CDial(QWidget* parent, const char* name)
    : QDial(parent)
    , d(new CDialPrivate)
{
    setObjectName(QString::fromLatin1(name));
    setRange(kUnsetMinimum, kUnsetMaximum);
    setPageStep(10);
    setSingleStep(1);
    setValue(kUnsetMinimum);
    setFocusPolicy(Qt::WheelFocus);
    // Without wrapping the value stops at the range's ends instead of jumping across.
    setWrapping(false);
}

CDial::~CDial()
{
    // Reports are stopped before d is deleted below.
    detachObserver();
    // The tip is usually a child of the dial's parent, not of the dial, so it is deleted here; a
    // guarded pointer that is already null deletes nothing.
    delete d->tip.data();
    delete d;
}

// ---- The binding ---------------------------------------------------------------------------------

void CDial::connectMemAPI()
{
    if (!memAPIReady() || !m_pMemAPI)
        return;
    // Raised around the first report so that setting the shown value does not write it back to the
    // memory API.
    ++m_silent;
    d->recordedParameter = parameter;
    uint32_t key = 0;
    if (makeObserverKey(element, parameter, channel, &key)) {
        m_pMemAPI->MAPI_registerObserver(this, key, nullptr);
        // Reads the current value at once, as a report without data, instead of waiting for the
        // next change.
        process(nullptr, 0, 0);
    }
    --m_silent;
}

void CDial::disconnectMemAPI()
{
    if (m_connected && memAPIReady() && m_pMemAPI)
        m_pMemAPI->MAPI_unregisterObserver(this, observerKey());
    m_connected = 0;
}

QString CDial::namedAddress() const { return TMemProxy::namedAddress(); }
void CDial::setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
bool CDial::isUndoEnable() const { return TMemProxy::isUndoEnable(); }
void CDial::setUndoEnable(bool enable) { TMemProxy::setUndoEnable(enable); }
int CDial::numDefaultKind() const { return TMemProxy::numDefaultKind(); }
void CDial::setNumDefaultKind(int kind) { TMemProxy::setNumDefaultKind(kind); }
bool CDial::disableAutoHide() const { return m_disableAutoHide; }
void CDial::setDisableAutoHide(bool disable) { m_disableAutoHide = disable; }

void CDial::process(const Q_UINT8* data, int operation, Q_UINT32 extra)
{
    if (!m_pMemAPI || !memAPIReady())
        return;
    // A report posted back from another thread returns as a plain one; the count makes it
    // announce this change.
    if (operation == 0 && extra == 1 && !NS_Utilities::mainThreadRunning())
        InterlockedExchangeAdd(&d->pendingEmissions, 1);
    // beginRangeReport may turn the report away, and then nothing is shown or announced.
    if (!NS_BoundWidget::beginRangeReport(*this))
        return;

    const int shown = NS_BoundWidget::reportedValue(*this, data, operation);

    {
        TMemSilentHelper silent(m_silent, operation);
        // Setting a value equal to the shown one changes nothing and announces nothing, so after a
        // mode switch, or with reannounce set, valueChange is called to announce it anyway.
        if (shown == value() && (d->modeChanged || d->reannounce)) {
            d->modeChanged = false;
            valueChange();
        } else {
            setValue(shown);
        }
    }

    // Adding zero reads the counter atomically.
    const int32_t pending = InterlockedExchangeAdd(&d->pendingEmissions, 0);
    // A report with extra 1 or owed off-thread reports announce without committing; only the count
    // read is subtracted, so reports counted meanwhile stay owed.
    if (extra == 1 || pending > 0) {
        emitValueChanges(false);
        InterlockedExchangeAdd(&d->pendingEmissions, -pending);
    }
}

// Writes the value with every dirty flag and a posted notification, then reads it back, so the
// caller announces what the memory API kept.
int CDial::changeMemApiValue()
{
    m_pMemAPI->MAPI_setIndParam(element, parameter, channel, value(), m_pMemAPI->MAPI_dirtyAllFlags(nullptr),
                                IMemAPI::kPostNotify);
    return m_pMemAPI->MAPI_getIndParam(element, parameter, channel, false, nullptr);
}

void CDial::acceptNum(double number)
{
    if (!m_pMemAPI || !memAPIReady())
        return;
    // The shown number is turned into a raw value through the dial's table.
    const int converted = m_pMemAPI->MAPI_getIndFloatParam(d->tableId, float(number), 0);
    // The undo snapshot is taken before setValue changes the parameter.
    if (isUndoEnable())
        m_pMemAPI->MAPI_save4undo(this);
    setValue(converted);
}

// ---- Announcing ----------------------------------------------------------------------------------

void CDial::sliderChange(SliderChange change)
{
    // Off the main thread nothing is announced from here; process announces instead.
    if (change == SliderValueChange && NS_Utilities::mainThreadRunning())
        emitValueChanges(true);
    QDial::sliderChange(change);
}

void CDial::valueChange()
{
    if (NS_Utilities::mainThreadRunning())
        emitValueChanges(true);
    update();
}

void CDial::emitValueChanges(bool commit)
{
    if (!memAPIReady() || !m_pMemAPI)
        return;
    // Commits only when not silent; a silent change announces the value as it stands without
    // writing it.
    const int v = commit && m_silent == 0 ? changeMemApiValue() : value();
    // With signals blocked the announcement is posted to the marshall dispatcher and tried once
    // more later in deferredEmission.
    if (signalsBlocked()) {
        QCoreApplication::postEvent(CAppServer::s_marshallDispatcher, new TMarshallEvent(this, &CDial::deferredEmission));
        return;
    }
    emit memoryAPIValueChange(v);

    QString text;
    QPixmap picture;
    if (d->altDisplayMode) {
        // In the alternative mode the text is OFF at the minimum and ON at any other value.
        text = value() == minimum() ? QStringLiteral("OFF") : QStringLiteral("ON");
    } else {
        // A table with a negative minimum is looked up counting from zero: with a range of -64 to
        // 63, a value of 0 is looked up as 64.
        const int shownValue = d->tableId >= 0 && minimum() < 0 ? v - minimum() : v;
        const int flag = d->tableId == -3 && maximum() == 5 ? 1 : 0;
        m_pMemAPI->MAPI_getDisplayStringForValue(short(channel + firstChannel), d->tableId, &text, &picture, shownValue,
                                                 flag, element, parameter);
    }
    // A picture from the lookup is announced in place of text, and the tip keeps its old text.
    if (!picture.isNull()) {
        emit pixmapValueChange(picture);
    } else {
        emit textualValueChange(text);
        if (d->tip) {
            const QFontMetrics metrics(d->tip->font());
            // Sized to the text plus one pixel on each side.
            d->tip->resize(metrics.horizontalAdvance(text) + 2, metrics.height() + 2);
            d->tip->setText(text);
        }
    }
    // True while the value stands at the minimum.
    emit altAddressMode(value() == minimum());
    update();
}

void CDial::deferredEmission(QObject* object)
{
    // The event holds the dial by a guarded pointer: a dial gone meanwhile never gets here. A dial
    // still blocked drops the announcement rather than posting it again and again.
    CDial* dial = qobject_cast<CDial*>(object);
    if (dial && !dial->signalsBlocked())
        dial->emitValueChanges(false);
}

void CDial::triggerEmitValueChanged(bool commit)
{
    if (NS_Utilities::mainThreadRunning())
        emitValueChanges(commit);
}

void CDial::handle_changeAltNamedValue(int)
{
    emitValueChanges(false);
    update();
}

void CDial::changeAltAddressMode(bool on)
{
    // Only a real switch marks the change, so a later report equal to the shown value still
    // announces the new mode.
    if (d->altDisplayMode == on)
        return;
    d->modeChanged = true;
    d->altDisplayMode = on;
}

void CDial::setfxValueTransform(bool on) { d->reannounce = on; }

// ---- Settings ------------------------------------------------------------------------------------

QPixmap CDial::combinedImage() const { return d->strip; }
int CDial::tableId() const { return d->tableId; }
int CDial::nSubImages() const { return d->subImages; }
int CDial::nImageCategories() const { return d->categories; }
QColor CDial::focusColor() const { return d->focusColour; }
bool CDial::numberToolTip() const { return d->numberTip; }
int CDial::disabledImageIndex() const { return d->disabledImageIndex; }
bool CDial::transparent() const { return d->transparent; }
bool CDial::inverted() const { return d->inverted; }
CDialTip* CDial::tip() const { return d->tip; }
QPixmap CDial::erasePixmap() const { return d->background; }

bool CDial::verticalMode() { return s_VerticalMode; }
void CDial::setVerticalMode(bool vertical) { s_VerticalMode = vertical; }

void CDial::setCombinedImage(const QPixmap& strip)
{
    d->strip = strip;
    NS_Utilities::geometry_change(this);
    updateMask();
}

void CDial::setTableId(int id) { d->tableId = id; }

void CDial::setnSubImages(int rows)
{
    d->subImages = rows;
    NS_Utilities::geometry_change(this);
    updateMask();
}

void CDial::setnImageCategories(int columns)
{
    // Only the low three bits are kept: 9 columns becomes 1.
    d->categories = columns & 0x7;
    NS_Utilities::geometry_change(this);
}

void CDial::setFocusColor(const QColor& colour) { d->focusColour = colour; }
void CDial::setdisabledImageIndex(int row) { d->disabledImageIndex = row; }
void CDial::setInverted(bool inverted) { d->inverted = inverted; }

void CDial::setTransparent(bool transparent)
{
    d->transparent = transparent;
    updateMask();
}

void CDial::setCurrentImage(int column)
{
    // A column outside the strip is ignored and the shown column stays.
    if (column < 0 || column >= d->categories)
        return;
    d->currentCategory = column;
    update();
}

void CDial::setNumberToolTip(bool on)
{
    d->numberTip = on;
    // Turning the tip off deletes it; the guarded pointer then reads null, so turning it on again
    // makes a new one.
    if (!on) {
        delete d->tip.data();
        return;
    }
    if (d->tip)
        return;
    // A top-level dial gives the tip no parent; otherwise the tip shares the dial's parent, so it
    // can be shown beside the dial.
    d->tip = new CDialTip(isWindow() ? nullptr : parentWidget());
    NS_BoundWidget::setUpValueTip(d->tip, this);
    // Fills the new tip with the current text.
    emitValueChanges(false);
}

// ---- Steps ---------------------------------------------------------------------------------------

void CDial::addLine() { step(singleStep()); }
void CDial::subtractLine() { step(-singleStep()); }
void CDial::addPage() { step(pageStep()); }
void CDial::subtractPage() { step(-pageStep()); }

void CDial::step(int steps)
{
    // Outside the time table a step is a plain change of the raw value.
    if (d->tableId != kTimeStepsTable) {
        setValue(clampToInt(int64_t(value()) + steps));
        return;
    }
    // The value counts samples: round it to whole tenths of a second, then move by `steps` tenths.
    if (!m_pMemAPI)
        return;
    const double rate = m_pMemAPI->MAPI_frequency(nullptr);
    // A rate under 0.1 would make the tenth divisor zero, so the value stays.
    if (rate < 0.1)
        return;
    const int64_t tenthDivisor = int64_t(rate * 10);
    // At 44100 samples a second, 22050 samples give 22050 * 10000 / 441000 = 500, rounded to 5
    // tenths; one step makes 6, set as 6 * 44100000 / 10000 = 26460 samples.
    const int64_t tenths = (int64_t(value()) * 10000 / tenthDivisor + 50) / 100 + steps;
    setValue(clampToInt(tenths * int64_t(rate * 1000) / 10000));
}

void CDial::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        subtractLine();
        break;
    case Qt::Key_Up:
    case Qt::Key_Right:
        addLine();
        break;
    case Qt::Key_PageUp:
        addPage();
        break;
    case Qt::Key_PageDown:
        subtractPage();
        break;
    default:
        QDial::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CDial::wheelEvent(QWheelEvent* event)
{
    // Wheel turns outside the dial's rectangle are ignored, so they pass on to the parent.
    if (!rect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    // One notch is 120 units of angleDelta and moves one raw step; smaller deltas round toward
    // zero and move nothing.
    setValue(clampToInt(int64_t(value()) + event->angleDelta().y() / 120));
    // Focus goes to the nearest ancestor that implements IEditorExtensions, not to the dial.
    for (QWidget* w = this; w; w = w->parentWidget()) {
        if (dynamic_cast<IEditorExtensions*>(w)) {
            w->setFocus();
            break;
        }
    }
    event->accept();
}

// ---- Drawing -------------------------------------------------------------------------------------

int CDial::currentIndex() const
{
    // The disabled row is not one of the rows the value is spread over.
    const int rows = d->subImages - (d->disabledImageIndex >= 0 ? 1 : 0);
    if (rows <= 0)
        return -1;
    const int64_t span = int64_t(maximum()) - minimum();
    const float perRow = float(span) / float(rows);
    // With a range of 0 to 127 and 8 rows, each row covers 15.875; value 127 gives 8, which the
    // clamp below turns into 7.
    int row = perRow > 0 ? int(float(int64_t(value()) - minimum()) / perRow) : 0;
    row = std::clamp(row, 0, rows - 1);
    // When the disabled picture is row 0, the value rows start at row 1.
    const int first = d->disabledImageIndex == 0 ? 1 : 0;
    row += first;
    // Inverted mirrors the value rows: with first 1 and 7 rows, row 1 becomes row 7 and row 7
    // becomes row 1.
    if (d->inverted)
        row = first + (first + rows - 1) - row;
    return row;
}

void CDial::repaintScreenPrimitive(QPainter& painter)
{
    const QSize grid(d->categories, d->subImages);
    // Disabled with a disabled row: that row is drawn as it is, in the current column.
    if (!isEnabled() && d->disabledImageIndex >= 0) {
        NS_Utilities::drawPartialPixmap(painter, QPoint(d->currentCategory, d->disabledImageIndex), d->strip, grid,
                                        nullptr);
        return;
    }
    const int row = currentIndex();
    if (row < 0 || row >= d->subImages || d->strip.isNull() || d->categories <= 0)
        return;
    const QSize cell(d->strip.width() / d->categories, d->strip.height() / d->subImages);
    if (cell.isEmpty())
        return;
    if (!isEnabled()) {
        // Disabled without such a row: the value's cell of the first column is drawn in grey.
        painter.drawImage(0, 0, NS_Utilities::applyGreyTransformation(d->strip.copy(QRect(QPoint(0, row * cell.height()), cell))));
    } else if (d->focusColour.isValid() && hasFocus()) {
        // Focus highlighting also takes the cell from the first column, whatever the current
        // column.
        painter.drawImage(0, 0,
                          NS_Utilities::applyFocusHilite(d->focusColour,
                                                         d->strip.copy(QRect(QPoint(0, row * cell.height()), cell))));
    } else {
        NS_Utilities::drawPartialPixmap(painter, QPoint(d->currentCategory, row), d->strip, grid, nullptr);
    }
}

void CDial::repaintScreen(const QRect*)
{
    QPainter painter(this);
    // The kept background goes under the cell, so parts the cell leaves transparent show it.
    if (!d->background.isNull())
        painter.drawPixmap(0, 0, d->background);
    repaintScreenPrimitive(painter);
}

void CDial::paintEvent(QPaintEvent*)
{
    repaintScreen(nullptr);
}

// Draws the current cell into a transparent pixmap and keeps it as the background, sharing
// pictures through QPixmapCache where it can.
void CDial::updateErasePixmap(QPixmap*)
{
    // Nothing is kept before polish, which sets the dial's fixed cell size.
    if (!d->polished)
        return;
    QString caption;
    // Only dials inside a TCacheServer window share pictures; the key joins that window's title
    // with the row, so dials in one window showing the same row share one picture.
    for (QWidget* w = this; w; w = w->parentWidget()) {
        if (dynamic_cast<TCacheServer*>(w)) {
            caption = w->windowTitle();
            break;
        }
    }
    const bool cacheable = !caption.isEmpty();
    const QString key = caption + QStringLiteral("vorn_jwd21-CDial-%1").arg(currentIndex());
    QPixmap picture;
    if (cacheable && QPixmapCache::find(key, &picture)) {
        d->background = picture;
        return;
    }
    picture = QPixmap(size());
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        repaintScreenPrimitive(painter);
    }
    // Stored only when there is a title for the key and the strip grid has rows and columns.
    if (cacheable && d->subImages > 0 && d->categories > 0)
        QPixmapCache::insert(key, picture);
    d->background = picture;
}

void CDial::updateMask()
{
    if (!d->transparent || d->strip.isNull() || d->subImages <= 0 || d->categories <= 0) {
        clearMask();
        return;
    }
    const QSize cell(d->strip.width() / d->categories, d->strip.height() / d->subImages);
    if (cell.isEmpty()) {
        clearMask();
        return;
    }
    // The mask comes from the first cell; createHeuristicMask(true) cuts away the colour it finds
    // at the cell's corners.
    setMask(d->strip.copy(QRect(QPoint(0, 0), cell)).createHeuristicMask(true));
}

// Until polish fixes the size, the whole strip's size is the hint, or 40 x 30 without a strip.
QSize CDial::sizeHint() const
{
    if (!d->strip.isNull() && d->strip.width() > 0 && d->strip.height() > 0)
        return d->strip.size();
    return QSize(40, 30);
}

// ---- Events --------------------------------------------------------------------------------------

bool CDial::event(QEvent* event)
{
    const bool handled = QDial::event(event);
    if (event->type() == QEvent::Polish)
        polish();
    return handled;
}

void CDial::polish()
{
    d->polished = true;
    if (d->subImages > 0 && d->categories > 0 && !d->strip.isNull()) {
        const QSize cell(d->strip.width() / d->categories, d->strip.height() / d->subImages);
        // The dial is fixed to the size of one cell.
        setFixedSize(cell);
        // With one column that column is chosen here, as setCurrentImage would choose it.
        if (d->categories == 1)
            d->currentCategory = 0;
    }
}

void CDial::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    // Activation changes nothing here: the face does not follow the window's activation.
    QDial::changeEvent(event);
}

void CDial::showEvent(QShowEvent* event)
{
    // Announces on show without writing back, so labels and tip show the current value.
    ++m_silent;
    emitValueChanges(true);
    --m_silent;
    QDial::showEvent(event);
}

void CDial::enterEvent(QEnterEvent* event)
{
    if (d->tip) {
        d->tip->show();
        d->tip->raise();
    }
    QDial::enterEvent(event);
}

void CDial::leaveEvent(QEvent* event)
{
    if (d->tip)
        d->tip->hide();
    QDial::leaveEvent(event);
}

// ---- Dragging ------------------------------------------------------------------------------------

double CDial::Radian(double degrees) { return degrees * std::acos(-1.0) / 180.0; }
double CDial::Degree(double radians) { return radians * 180.0 / std::acos(-1.0); }
// Turns an angle counted anticlockwise from the x axis into one counted clockwise from straight
// up, and back.
double CDial::CnvAngle(double angle) const { return std::acos(-1.0) / 2 - angle; }
double CDial::GetAngle() const { return Degree(d->knobAngle); }

bool CDial::CalcAngle(double x, double y, double& angle) const
{
    if (x == d->centreX && y == d->centreY)
        return false;
    // The angle of the point clockwise from straight up, with y growing downwards: a point right
    // of the centre gives pi/2, one above it 0.
    angle = std::acos(-1.0) / 2 - std::atan2(-(y - d->centreY), x - d->centreX);
    return true;
}

double CDial::CalcVectorAngle(double x1, double y1, double x2, double y2) const
{
    const double pi = std::acos(-1.0);
    // The unsigned angle between the two vectors, folded into 0 to pi.
    double delta = std::fabs(std::atan2(y2, x2) - std::atan2(y1, x1));
    if (delta >= pi)
        delta = 2 * pi - delta;
    return delta;
}

bool CDial::CalcIntersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                             double& x, double& y)
{
    const double d3 = (y1 - y2) * (x3 - x1) + (x2 - x1) * (y3 - y1);
    const double d4 = (y1 - y2) * (x4 - x1) + (x2 - x1) * (y4 - y1);
    const double d1 = (y3 - y4) * (x1 - x3) + (x4 - x3) * (y1 - y3);
    const double d2 = (y3 - y4) * (x2 - x3) + (x4 - x3) * (y2 - y3);
    if (d3 * d4 > 1e-6 || d1 * d2 > 1e-6 || d1 == d2)
        return false;
    // t runs from 0 at point 1 to 1 at point 2.
    const double t = d1 / (d1 - d2);
    x = x1 + t * (x2 - x1);
    y = y1 + t * (y2 - y1);
    return true;
}

int CDial::valueForAngle(double degrees) const
{
    const double span = double(int64_t(maximum()) - minimum());
    // The 270 degrees from -135 to 135 are spread over the range and rounded: with 0 to 127, 0
    // degrees gives 135 * 127 / 270 + 0.5, so 64.
    return clampToInt(int64_t(minimum()) + int64_t((degrees + 135) * span / 270 + 0.5));
}

void CDial::mousePressMoveStart(QMouseEvent* event, double lower, double upper, bool)
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    // The centre is kept in global coordinates, as the drag traces global positions.
    d->centreX = origin.x() + width() / 2;
    d->centreY = origin.y() + height() / 2;
    const double span = double(int64_t(maximum()) - minimum());
    // An empty range stands at the lower end rather than dividing by zero.
    const double degrees = span > 0 ? double(int64_t(value()) - minimum()) * (upper - lower) / span - 135 : -135;
    // Range 0 to 100 and value 50 with limits -135 and 135 give 0 degrees, straight up.
    d->knobAngle = d->pressAngle = Radian(degrees);
    const QPointF global = event->globalPosition();
    d->pointerX = d->previousX = global.x();
    d->pointerY = d->previousY = global.y();
    // The tip lies one unit from the centre in the knob's direction.
    d->tipX = d->centreX + std::sin(d->knobAngle);
    d->tipY = d->centreY - std::cos(d->knobAngle);
    d->lowerLimit = Radian(lower);
    d->upperLimit = Radian(upper);
}

double CDial::mousePressMoveTrace(QMouseEvent* event)
{
    const double pi = std::acos(-1.0);
    const double cx = d->centreX, cy = d->centreY;
    const double px = d->previousX, py = d->previousY;
    const double tx = d->tipX, ty = d->tipY;
    const QPointF global = event->globalPosition();
    const double gx = global.x(), gy = global.y();

    // s1 gives the side of the line through the previous point and the centre on which the pointer
    // lies, s2 the side of the line through the tip and the centre.
    const double s1 = (cx - px) * (gy - py) - (gx - px) * (cy - py);
    const double s2 = (cx - tx) * (gy - ty) - (gx - tx) * (cy - ty);
    double delta = CalcVectorAngle(gx - cx, gy - cy, px - cx, py - cy);

    // When the signs differ the knob does not turn; the previous point moves to where its path to
    // the pointer meets the ray from the centre opposite the limit, or to the pointer itself.
    if (s1 * s2 < 0) {
        const double limit = s1 < 0 ? d->upperLimit : d->lowerLimit;
        const double bx = cx + 999.9 * std::sin(limit + pi);
        const double by = cy - 999.9 * std::cos(limit + pi);
        double x = 0, y = 0;
        if (CalcIntersection(cx, cy, bx, by, px, py, gx, gy, x, y)) {
            d->previousX = x;
            d->previousY = y;
        } else {
            d->previousX = gx;
            d->previousY = gy;
        }
    } else {
        d->previousX = gx;
        d->previousY = gy;
        // A move of more than three quarters of pi in one event turns nothing.
        if (delta <= 3 * pi / 4) {
            // s1 below zero turns the knob clockwise, stopping at upperLimit; otherwise it turns
            // anticlockwise, stopping at lowerLimit.
            if (s1 < 0) {
                if (d->knobAngle + delta > d->upperLimit)
                    delta = d->upperLimit - d->knobAngle;
                d->knobAngle += delta;
            } else {
                if (d->knobAngle - delta < d->lowerLimit)
                    delta = d->knobAngle - d->lowerLimit;
                d->knobAngle -= delta;
            }
            d->tipX = cx + std::sin(d->knobAngle);
            d->tipY = cy - std::cos(d->knobAngle);
        }
    }
    return Degree(d->knobAngle);
}

void CDial::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // A press already pending, another button, or Shift or Ctrl held starts nothing.
    if (d->pressPending || event->button() != Qt::LeftButton
        || (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
        return;
    d->pressPending = true;
    // The trace starts from the angle of the current value; the drag itself starts at the first
    // move.
    mousePressMoveStart(event, -135, 135, false);
    emit dialPressed();
}

void CDial::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (d->pressPending) {
        // The first move after a press starts the drag, so a click without movement leaves the
        // value as it was.
        d->pressPending = false;
        mousePressEventInternal(event);
    }
    mouseMoveEventInternal(event);
}

void CDial::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    mouseReleaseEventInternal(event);
}

void CDial::mousePressEventInternal(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    d->dragging = true;
    if (s_VerticalMode) {
        d->pointerX = event->position().x();
        d->pointerY = event->position().y();
        // Vertical mode only records where the pointer stands; the value is set again unchanged.
        setValue(value());
    } else {
        setValue(valueForAngle(mousePressMoveTrace(event)));
    }
    emit dialPressed();
}

void CDial::mouseMoveEventInternal(QMouseEvent* event)
{
    if (!d->dragging || !(event->buttons() & Qt::LeftButton))
        return;
    if (s_VerticalMode) {
        const QPointF at = event->position();
        const int64_t dy = int64_t(d->pointerY - at.y());
        // Moving up or right raises the value by one raw step per pixel.
        int64_t delta = int64_t(double(dy) + (at.x() - d->pointerX));
        const int64_t span = int64_t(maximum()) - minimum();
        // Wider ranges are scaled so 128 pixels cover the whole range: a span of 1024 makes each
        // pixel 8 steps.
        if (span > 128)
            delta = delta * span / 128;
        setValue(clampToInt(std::clamp<int64_t>(int64_t(value()) + delta, minimum(), maximum())));
        d->pointerX = at.x();
        d->pointerY = at.y();
    } else {
        setValue(valueForAngle(mousePressMoveTrace(event)));
    }
    emit dialMoved(value());
}

void CDial::mouseReleaseEventInternal(QMouseEvent* event)
{
    // A press released without a move still ends with dialReleased.
    if (d->pressPending) {
        d->pressPending = false;
        emit dialReleased();
    } else if (event->button() == Qt::LeftButton) {
        d->dragging = false;
        emit dialReleased();
    }
}

// ---- Attenuation knob ----------------------------------------------------------------------------

int CDial::getAttKnobIndex(int v) const
{
    // Picks a knob picture from 0 to 30: below -300 the span from the minimum is cut into sixteen
    // parts, -300 gives 15, 0 gives 24, the maximum and above give 30, and other positive values
    // count sixths of the maximum up from 24, so with a maximum of 600 a value of 250 gives 26.
    const int64_t lowest = minimum();
    const int64_t highest = maximum();
    if (v < -300) {
        const float perRow = float(-300 - lowest) * 0.0625f;
        return perRow > 0 ? int(float(v - lowest) / perRow) : 0;
    }
    if (v == -300)
        return 15;
    if (v < 0)
        return int((v - lowest - 660) / 30 + 15);
    if (v == 0)
        return 24;
    if (v >= highest)
        return 30;
    const int64_t perRow = highest / 6;
    return perRow > 0 ? int(v / perRow + 24) : 30;
}
