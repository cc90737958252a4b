/*
 * Binds a checkable push button to one parameter through TMemProxy and draws it from an image
 * strip. Reports enter through process(), which reads the value from the selection notifier or the
 * memory API and checks the button when that value equals onValue(). A user toggle goes the other
 * way, from toggled through stateChanged to handleStateChanged, which writes onValue() or 0 back
 * unless m_silent is set. reloadImage cuts the strip into on, off, tracking and disabled images in
 * the private record, which polish may hand to an ancestor's TCacheServer so that buttons of the
 * same name share it. updateErasePixmap keeps the face that paintEvent draws, and drawButton
 * paints over it when m_redraw or a focus colour asks for it.
 */
#include "COnOffButton.h"

#include "TCacheServer.h"

#include <CSimpleNotifier.h>
#include <MAPI_postObserverEvent.h>
#include <NS_Utilities.h>
#include <TMemSilentHelper.h>
#include <TParamInfo.h>
#include <WidgetUtilities.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QtDebug>

#include <algorithm>

namespace {
// How long the pressed look stays after a release that switched on the release.
constexpr int kClickDelay = 100;
} // namespace

// The per-button settings and cut images; cacheKey and useCount, used by polish and reloadImage,
// come from TCachedData. Once the record is shared through a cache server it serves several
// buttons, so a setter called on one button changes them all.
struct COnOffButton::COnOffButton_PD : TCachedData {
    TOnOffStateTrigger onTrigger = buttonRelease;
    TOnOffStateTrigger offTrigger = buttonRelease;
    // 0 makes on stand for 1; any other value N makes on stand for N - 1, so 5 gives 4. A nonzero
    // value without hasOffState also keeps the button from being switched off.
    int32_t clipValue = 0;
    QPixmap combined;
    QPixmap on;
    QPixmap off;
    QPixmap tracking;
    QPixmap disabled;
    QColor focusColour;
    bool invertedLogic = false;
    bool disableAutoHide = false;
    bool hasDisableImage = false;
    bool useTrackingImage = true;
    bool imagesSwapped = false;
    bool hasOffState = false;
    // Eight bits each, as the forms' values are kept (256 stores 0).
    uint8_t subImages = 0;
    // Columns of the strip. Only 1 lets polish look for a cache server, and reloadImage drops the
    // strip after cutting only at 1 or below.
    uint8_t categories = 1;
};

// A name becomes both the object name and the cache key; without one the key stays empty and
// polish never shares the record.
COnOffButton::COnOffButton(QWidget* parent, const char* name)
    : QPushButton(parent)
    , d(new COnOffButton_PD)
{
    if (name) {
        setObjectName(QString::fromLatin1(name));
        d->cacheKey = QString::fromLatin1(name);
    }
    // Checkable, so toggled carries each state change to the lambda below and from there to
    // stateChanged.
    setCheckable(true);
    setNumDefaultKind(0);
    // The face follows the state also where no memory API takes the change.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        m_redraw = true;
        updateErasePixmap();
        emit stateChanged(on ? 2 : 0);
    });
    // The connection is kept so that disconnectAutomaticObserver can cut it for a subclass that
    // writes its own value, as CPopup does.
    m_automaticObserver = connect(this, SIGNAL(stateChanged(int)), this, SLOT(handleStateChanged(int)));
    if (!m_automaticObserver)
        qWarning("COnOffButton: the automatic observer did not connect");
}

COnOffButton::~COnOffButton()
{
    detachObserver();
    // Only an unshared record belongs to this button; a shared one stays with the cache server.
    if (!m_shared)
        delete d;
}

TCachedData* COnOffButton::cachedData() const
{
    return d;
}

void COnOffButton::disconnectAutomaticObserver()
{
    disconnect(m_automaticObserver);
}

// ---- The binding ---------------------------------------------------------------------------------

void COnOffButton::disconnectMemAPI()
{
    // Unregisters only when registered and the API is ready; the connected flag is cleared either
    // way.
    if (m_pMemAPI && m_connected && memAPIReady())
        m_pMemAPI->MAPI_unregisterObserver(this, observerKey());
    m_connected = 0;
}

QString COnOffButton::namedAddress() const { return TMemProxy::namedAddress(); }
void COnOffButton::setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
bool COnOffButton::isUndoEnable() const { return TMemProxy::isUndoEnable(); }
void COnOffButton::setUndoEnable(bool enable) { TMemProxy::setUndoEnable(enable); }
int COnOffButton::numDefaultKind() const { return TMemProxy::numDefaultKind(); }
void COnOffButton::setNumDefaultKind(int kind) { TMemProxy::setNumDefaultKind(kind); }
bool COnOffButton::disabledUI() const { return TMemProxy::disabledUI(); }
bool COnOffButton::disableAutoHide() const { return d->disableAutoHide; }

void COnOffButton::setDisabledUI(bool disabled)
{
    TMemProxy::setDisabledUI(disabled);
    updateErasePixmap();
}

int COnOffButton::onValue() const
{
    // Examples: clip 0 gives 1, clip 3 gives 2, clip 1 gives 0.
    return d->clipValue != 0 ? d->clipValue - 1 : 1;
}

// The notifier takes precedence over the memory API; with neither, ok turns false and 0 is
// returned.
int COnOffButton::sourceValue(bool* ok) const
{
    *ok = true;
    if (m_notifier)
        return m_notifier->value();
    if (m_pMemAPI)
        return m_pMemAPI->MAPI_getIndParam(element, parameter, channel, false, nullptr);
    *ok = false;
    return 0;
}

// Operation -1 takes the value from extra (see setNonBoolValue), 0 reads the source, 1 takes the
// parameter's default, 2 a pasted value, and 3 copies the value out to data without touching the
// screen. Operation 4 and anything outside -1..4 only update the show state. Otherwise a nonzero
// extra forces the face to be rebuilt.
void COnOffButton::process(const Q_UINT8* data, int operation, Q_UINT32 extra)
{
    // Off the main thread the report goes to MAPI_postObserverEvent and the widget is left alone
    // here.
    if (!NS_Utilities::mainThreadRunning()) {
        MAPI_postObserverEvent(m_pMemAPI, this);
        return;
    }
    // A value given directly (-1) needs no source; every other operation needs the notifier or a
    // ready memory API.
    if (operation != -1 && !m_notifier && !(m_pMemAPI && memAPIReady()))
        return;
    setWidgetShowState(this);
    if (operation == 4 || operation < -1 || operation > 4)
        return;

    // The notifier, when set, stands in for the binding as the address and the source.
    TMemProxy* const source = m_notifier ? static_cast<TMemProxy*>(m_notifier.data()) : this;
    int value = 0;
    bool force = extra != 0;
    // For -1 extra is the value itself, so it cannot also ask for a rebuild.
    if (operation == -1) {
        value = int(extra);
        force = false;
    } else {
        bool ok = false;
        value = sourceValue(&ok);
        if (!ok)
            return;
    }
    if (operation == 1 || operation == 2) {
        // Without a memory API there is no default to ask for and no paste rule to apply.
        if (!m_pMemAPI)
            return;
        if (operation == 1) {
            value = m_pMemAPI->MAPI_getIndParamDefault(source->element, source->parameter, source->channel, false,
                                                       nullptr);
        } else if (data) {
            // A paste applies only when the copied record is valid and names an element the memory
            // API calls identical to this one; otherwise the current value stays.
            const TParamInfoReader copied(paramInfoStream(data));
            if (copied.valid
                && m_pMemAPI->MAPI_identicalElements(source->element, source->parameter, copied.element, nullptr))
                value = copied.value;
        }
    } else if (operation == 3) {
        // Copy: the current value is written into the stream for data, and the button is left as
        // it is.
        TParamInfoWriter(*source, value, paramInfoStream(data), -1);
        return;
    }

    // Example with clip 0: value 1 checks the button, while 0 or 2 leaves it unchecked; inverted
    // logic flips that.
    bool on = value == onValue();
    if (d->invertedLogic)
        on = !on;
    // setChecked below reaches handleStateChanged through toggled and stateChanged, and that
    // method writes to the parameter only while m_silent is 0. The helper takes m_silent and the
    // operation for this scope.
    TMemSilentHelper silent(m_silent, operation);
    // This is decided before setChecked. The face is also rebuilt when none exists yet; a real
    // state change rebuilds it through the toggled handler anyway.
    const bool rebuild = force || m_face.isNull();
    // Setting the state only on a change keeps an unchanged value from emitting toggled.
    if (on != isChecked()) {
        m_redraw = true;
        setChecked(on);
    }
    if (rebuild)
        updateErasePixmap();
}

// Turns a state into a value: 2 gives onValue() and anything else gives 0, swapped when the logic
// is inverted. Without a memory API nothing happens, not even a repaint. When the API exists but
// is not ready, the value goes to the notifier instead.
void COnOffButton::handleStateChanged(int state)
{
    if (!NS_Utilities::mainThreadRunning() || !m_pMemAPI)
        return;
    int value = state == 2 ? onValue() : 0;
    if (d->invertedLogic)
        value = value == 0 ? onValue() : 0;
    // Example: with clip 3 and no off state, switching off gives value 0, which is not written, so
    // the parameter keeps 2. hitButton normally refuses that click before it gets here.
    const bool cannotSwitchOff = state != 2 && value == 0 && d->clipValue != 0 && !d->hasOffState;
    if (m_silent == 0 && !cannotSwitchOff) {
        if (memAPIReady())
            m_pMemAPI->MAPI_setIndParam(element, parameter, channel, value, m_pMemAPI->MAPI_dirtyAllFlags(nullptr),
                                        IMemAPI::kPostNotify);
        else if (m_notifier)
            m_notifier->setValue(value);
    }
    // The face follows the new state even when no value was written.
    m_redraw = true;
    updateErasePixmap();
    update();
}

void COnOffButton::setNonBoolValue(int value)
{
    // Goes through process as operation -1, so the value is compared with onValue() without
    // reading any source.
    process(nullptr, -1, Q_UINT32(value));
}

void COnOffButton::setSelectionObject(CSimpleNotifier* notifier)
{
    // Held in a QPointer: once the notifier is deleted it reads as null, and sourceValue falls
    // back to the memory API.
    m_notifier = notifier;
}

// ---- Settings ------------------------------------------------------------------------------------

COnOffButton::TOnOffStateTrigger COnOffButton::onStateTrigger() const { return d->onTrigger; }
COnOffButton::TOnOffStateTrigger COnOffButton::offStateTrigger() const { return d->offTrigger; }
bool COnOffButton::invertedLogic() const { return d->invertedLogic; }
int COnOffButton::boolClipValue() const { return d->clipValue; }
bool COnOffButton::hasOffState() const { return d->hasOffState; }
bool COnOffButton::hasDisableImage() const { return d->hasDisableImage; }
bool COnOffButton::useTrackingImage() const { return d->useTrackingImage; }
bool COnOffButton::imagesSwapped() const { return d->imagesSwapped; }
QPixmap COnOffButton::combinedImage() const { return d->combined; }
int COnOffButton::nSubImages() const { return d->subImages; }
int COnOffButton::nImageCategories() const { return d->categories; }
QColor COnOffButton::focusColor() const { return d->focusColour; }
QPixmap COnOffButton::pixmap() const { return m_ownPixmap; }
void COnOffButton::setPixmap(const QPixmap& picture) { m_ownPixmap = picture; }
QPixmap COnOffButton::onImage() const { return d->on; }
QPixmap COnOffButton::offImage() const { return d->off; }
QPixmap COnOffButton::trackingImage() const { return d->tracking; }
QPixmap COnOffButton::disabledImage() const { return d->disabled; }

void COnOffButton::setInvertedLogic(bool inverted) { d->invertedLogic = inverted; }
void COnOffButton::setBoolClipValue(int clip) { d->clipValue = clip; }
void COnOffButton::setHasOffState(bool has) { d->hasOffState = has; }
void COnOffButton::setDisableAutoHide(bool disable) { d->disableAutoHide = disable; }
void COnOffButton::setimagesSwapped(bool swapped) { d->imagesSwapped = swapped; }
void COnOffButton::setOnStateTrigger(const TOnOffStateTrigger trigger) { d->onTrigger = trigger; }
void COnOffButton::setOffStateTrigger(const TOnOffStateTrigger trigger) { d->offTrigger = trigger; }
void COnOffButton::updateErasePixmapSlot() { updateErasePixmap(nullptr); }

void COnOffButton::setCombinedImage(const QPixmap& strip)
{
    // Only stored here; the strip is cut by the next reloadImage, which runs at polish or
    // setCurrentImage.
    m_redraw = true;
    d->combined = strip;
    if (isVisible())
        update();
}

void COnOffButton::setnSubImages(int rows)
{
    m_redraw = true;
    // Kept in eight bits: 256 stores 0 and 300 stores 44.
    d->subImages = uint8_t(rows);
}

void COnOffButton::setnImageCategories(int columns)
{
    m_redraw = true;
    d->categories = uint8_t(columns);
}

void COnOffButton::setHasDisableImage(bool has)
{
    m_redraw = true;
    d->hasDisableImage = has;
}

void COnOffButton::setUseTrackingImage(bool use)
{
    m_redraw = true;
    d->useTrackingImage = use;
}

void COnOffButton::setFocusColor(const QColor& colour)
{
    // A focus colour makes the button take keyboard focus, tints its face while focused and lets
    // the arrow keys toggle it.
    d->focusColour = colour;
    setFocusPolicy(Qt::StrongFocus);
}

bool COnOffButton::setClicked(bool pressed)
{
    const bool former = m_pressed;
    m_redraw = true;
    m_pressed = pressed;
    return former;
}

void COnOffButton::setCurrentImage(int category)
{
    // A category outside 0..categories-1 is ignored; otherwise that column is cut again and shown.
    if (category < 0 || category >= d->categories)
        return;
    m_currentCategory = uint16_t(category);
    reloadImage();
    updateErasePixmap();
    update();
}

// ---- The strip -----------------------------------------------------------------------------------

void COnOffButton::polish()
{
    // Looks for a cache only for an unused record that has a key. Only single-category buttons
    // search, and the nearest ancestor that is a TCacheServer wins.
    if (d->useCount == 0 && !d->cacheKey.isEmpty()) {
        TCacheServer* server = nullptr;
        if (d->categories == 1) {
            for (QWidget* w = parentWidget(); w && !server; w = w->parentWidget())
                server = dynamic_cast<TCacheServer*>(w);
        }
        if (server) {
            m_shared = true;
            const QString key = d->cacheKey;
            // The server's answer becomes this button's record and may belong to another button of
            // the same name; m_shared keeps the destructor from deleting it.
            d = static_cast<COnOffButton_PD*>(server->insert(key, d));
        } else {
            // Without a server the key is cleared, so later polishes skip the search.
            d->cacheKey = QString();
        }
    }
    reloadImage();
    updateErasePixmap();
}

// A record whose useCount is above 1 is not cut again, and neither is one whose strip has been
// dropped.
void COnOffButton::reloadImage()
{
    // A count of 0 (also 256 kept in eight bits) has no cells to cut.
    if (d->subImages == 0 || d->categories == 0 || d->useCount > 1 || d->combined.isNull())
        return;
    // Cell size: a 120×80 strip with 3 categories and 4 rows gives 40×20 cells.
    const int w = d->combined.width() / d->categories;
    const int h = d->combined.height() / d->subImages;
    QSize size(w, h);
    // A larger own pixmap enlarges the widget and the cell is centred on it: own 50×30 with a
    // 40×20 cell gives x 5, y 5.
    if (!m_ownPixmap.isNull())
        size = size.expandedTo(m_ownPixmap.size());
    setFixedSize(size);

    QPixmap base = m_ownPixmap;
    if (base.isNull()) {
        base = QPixmap(size);
        base.fill(Qt::transparent);
    }
    const int x = (size.width() - w) / 2;
    const int y = (size.height() - h) / 2;
    // The column of the current category: in the example, category 2 starts at x 80.
    const int sx = w * m_currentCategory;
    const auto cut = [&](const QPixmap& onto, int row) {
        QPixmap picture = onto.copy();
        QPainter painter(&picture);
        // Source mode replaces the base pixels under the cell, transparency included, instead of
        // blending.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawPixmap(x, y, d->combined, sx, row * h, w, h);
        return picture;
    };
    d->on = cut(base, 0);
    d->off = cut(base, 1);
    // With only two rows the pressed image repeats stateImage(true).
    if (d->subImages > 2)
        d->tracking = cut(base, 2);
    else
        d->tracking = d->imagesSwapped ? d->off : d->on;
    d->disabled = d->on;
    // The disabled image is the last row drawn onto the on image. With three rows and
    // hasDisableImage, row 2 serves as both the tracking and the disabled image; otherwise the
    // disabled image is the on image itself.
    if (d->hasDisableImage || d->subImages == 4)
        d->disabled = cut(d->on, d->subImages - 1);
    // A single-category strip is dropped once cut; with more categories it stays, so that
    // setCurrentImage can cut another column.
    if (d->categories <= 1)
        d->combined = QPixmap();
}

// ---- Drawing -------------------------------------------------------------------------------------

bool COnOffButton::blinkingMode() { return false; }

QPixmap COnOffButton::stateImage(bool on) const
{
    // Example: the on state with swapped images shows the off row.
    return on != d->imagesSwapped ? d->on : d->off;
}

QPixmap COnOffButton::staticPixmap()
{
    // Order of precedence: the blink phase unless pressed, then the disabled image, then the
    // pressed image, then the state image.
    if (!m_pressed && blinkingMode()) {
        bool phase = false;
        if (m_pMemAPI)
            m_pMemAPI->MAPI_blinkingTimer(&phase, nullptr);
        return stateImage(phase);
    }
    if (!isEnabled() && !d->disabled.isNull())
        return d->disabled;
    if (m_pressed && d->useTrackingImage)
        return d->tracking;
    return stateImage(isChecked());
}

void COnOffButton::repaintScreenPrimitive(QPainter& painter)
{
    // A focus highlight takes precedence over the grey look. The grey look is computed from the
    // state image only when no disabled image was asked for.
    if (d->focusColour.isValid() && hasFocus())
        painter.drawImage(0, 0, NS_Utilities::applyFocusHilite(d->focusColour, staticPixmap()));
    else if (!d->hasDisableImage && !isEnabled())
        painter.drawImage(0, 0, NS_Utilities::applyGreyTransformation(stateImage(isChecked())));
    else
        painter.drawPixmap(0, 0, staticPixmap());
}

void COnOffButton::updateErasePixmap(QPixmap*)
{
    // Only the two transformed looks need painting into a fresh transparent picture; otherwise the
    // face is the static image itself.
    if ((d->focusColour.isValid() && hasFocus()) || (!d->hasDisableImage && !isEnabled())) {
        QPixmap face(size());
        face.fill(Qt::transparent);
        QPainter painter(&face);
        repaintScreenPrimitive(painter);
        m_face = face;
    } else {
        m_face = staticPixmap();
    }
}

void COnOffButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_face.isNull())
        painter.drawPixmap(0, 0, m_face);
    drawButton(&painter);
}

// Paints again only for a pending m_redraw, a focus colour or a non-checkable button, and then
// clears m_redraw.
void COnOffButton::drawButton(QPainter* painter)
{
    // Ordinarily the face already shows the image.
    if (!m_redraw && !d->focusColour.isValid() && isCheckable())
        return;
    repaintScreenPrimitive(*painter);
    m_redraw = false;
}

// ---- Events --------------------------------------------------------------------------------------

bool COnOffButton::event(QEvent* event)
{
    // QPushButton handles the event first, so polish runs after the base class has seen the Polish
    // event.
    const bool handled = QPushButton::event(event);
    if (event->type() == QEvent::Polish)
        polish();
    return handled;
}

bool COnOffButton::hitButton(const QPoint& pos) const
{
    // Consulted only with a memory API; a failed read lets the click through.
    if (m_pMemAPI && d->clipValue != 0 && !d->hasOffState) {
        bool ok = false;
        // A button that only selects its value cannot be clicked off again.
        if (sourceValue(&ok) == onValue() && ok)
            return false;
    }
    return QPushButton::hitButton(pos);
}

void COnOffButton::mousePressEvent(QMouseEvent* event)
{
    m_redraw = true;
    // m_redraw is set even for an ignored press. Presses with other buttons, a second press while
    // pressed and any press with a disabled UI are ignored.
    if (disabledUI() || m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    // This is the trigger of the change about to happen: a checked button uses the off trigger.
    const TOnOffStateTrigger trigger = isChecked() ? d->offTrigger : d->onTrigger;
    if (trigger == buttonPush) {
        // Push trigger: the pressed look ends at once, and the base class gets the press plus a
        // made-up release, so the click and the toggle happen on the way down.
        clickDelayDone();
        QPushButton::mousePressEvent(event);
        QMouseEvent release(QEvent::MouseButtonRelease, event->position(), event->globalPosition(), event->button(),
                            Qt::NoButton, event->modifiers());
        QPushButton::mouseReleaseEvent(&release);
    } else {
        QPushButton::mousePressEvent(event);
    }
}

void COnOffButton::mouseReleaseEvent(QMouseEvent* event)
{
    m_redraw = true;
    // Without a tracking image there is no pressed look to hold.
    if (disabledUI() || d->tracking.isNull()) {
        m_pressed = false;
    } else {
        // Read before the base class handles the release, so a checked button still uses its off
        // trigger.
        const TOnOffStateTrigger trigger = isChecked() ? d->offTrigger : d->onTrigger;
        if (trigger == buttonPush) {
            clickDelayDone();
        } else {
            // The timer is made once and restarted on each release, so the pressed look holds for
            // 100 ms after the last one.
            if (!m_clickTimer) {
                m_clickTimer = new QTimer(this);
                m_clickTimer->setObjectName(QStringLiteral("clickDelay"));
                m_clickTimer->setSingleShot(true);
                connect(m_clickTimer, &QTimer::timeout, this, &COnOffButton::clickDelayDone);
            }
            m_clickTimer->start(kClickDelay);
        }
    }
    QPushButton::mouseReleaseEvent(event);
}

void COnOffButton::clickDelayDone()
{
    m_pressed = false;
    updateErasePixmap();
    update();
}

void COnOffButton::keyPressEvent(QKeyEvent* event)
{
    m_redraw = true;
    // With a focus colour the arrow keys toggle the button and are consumed; every other key goes
    // to QPushButton.
    if (d->focusColour.isValid()) {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
            toggle();
            event->accept();
            return;
        default:
            break;
        }
    }
    QPushButton::keyPressEvent(event);
}

// Both directions only repaint: the button never becomes a dialog's default button.
void COnOffButton::focusInEvent(QFocusEvent* event) { QPushButton::focusOutEvent(event); }
void COnOffButton::focusOutEvent(QFocusEvent* event) { QPushButton::focusOutEvent(event); }

void COnOffButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    // The disabled look depends on isEnabled, so the face is rebuilt and repainted at once.
    if (event->type() == QEvent::EnabledChange) {
        updateErasePixmap();
        repaint();
    }
}
