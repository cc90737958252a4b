/*
 * A radio button bound through TMemProxy to one parameter; it shows as on while that parameter
 * equals m_onValue. Qt's toggled is re-emitted as stateChanged using 2 for on and 0 for off.
 * handleStateChanged writes m_onValue when the button switches on; for any other state it checks
 * the button again if the parameter still holds its value. Parameter reports arrive in process,
 * which emits stateChanged 1 or 0 under a TMemSilentHelper on m_silent so that the handler updates
 * the button without writing. A press sets m_pressed, which can be held for m_clickDelay after
 * release, and paintEvent uses it with the checked state to choose the image.
 */
#include "CRadioButton.h"

#include <MAPI_postObserverEvent.h>
#include <NS_Utilities.h>
#include <TMemSilentHelper.h>
#include <TParamInfo.h>
#include <WidgetUtilities.h>

#include <QButtonGroup>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QtDebug>

CRadioButton::CRadioButton(QWidget* parent, const char* name)
    : QRadioButton(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    // Only a button group makes radios exclusive, as with the old toolkit.
    setAutoExclusive(false);
    // toggled never yields 1; only process emits it, as the state for the parameter's own report.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) { emit stateChanged(on ? 2 : 0); });
    // The string-based connection goes through the stateChanged signal, so process's emissions and
    // the toggled ones both reach the same handler.
    if (!connect(this, SIGNAL(stateChanged( int )), this, SLOT(handleStateChanged( int ))))
        qWarning("CRadioButton: the state handler did not connect");
    // The button takes focus only when it is selected (handleStateChanged) or clicked
    // (mouseReleaseEvent).
    setFocusPolicy(Qt::NoFocus);
    setNumDefaultKind(0);
}

CRadioButton::~CRadioButton()
{
    detachObserver();
}

// ---- The binding ---------------------------------------------------------------------------------

void CRadioButton::connectMemAPI()
{
    // Registering reports nothing back, but nothing set on the way may be written back either.
    ++m_silent;
    TMemProxy::connectMemAPI();
    --m_silent;
}

QString CRadioButton::namedAddress() const { return TMemProxy::namedAddress(); }
void CRadioButton::setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
bool CRadioButton::isUndoEnable() const { return TMemProxy::isUndoEnable(); }
void CRadioButton::setUndoEnable(bool enable) { TMemProxy::setUndoEnable(enable); }
int CRadioButton::numDefaultKind() const { return TMemProxy::numDefaultKind(); }
void CRadioButton::setNumDefaultKind(int kind) { TMemProxy::setNumDefaultKind(kind); }

void CRadioButton::process(const Q_UINT8* data, int operation, Q_UINT32)
{
    if (!memAPIReady() || !m_pMemAPI)
        return;
    // Widgets must be used from the GUI thread only, so a report from another thread is posted as
    // an observer event instead of being handled here.
    if (!NS_Utilities::mainThreadRunning()) {
        MAPI_postObserverEvent(m_pMemAPI, this);
        return;
    }
    setWidgetShowState(this);
    int value = m_pMemAPI->MAPI_getIndParam(element, parameter, channel, false, nullptr);
    // Operation 1 compares the default instead of the current value, operation 2 uses the value
    // carried in data when it is valid and for an identical element, and operation 3 writes this
    // parameter's information into data and keeps the current value.
    if (operation == 1) {
        value = m_pMemAPI->MAPI_getIndParamDefault(element, parameter, channel, false, nullptr);
    } else if (operation == 2 && data) {
        const TParamInfoReader copied(paramInfoStream(data));
        if (copied.valid && m_pMemAPI->MAPI_identicalElements(element, parameter, copied.element, nullptr))
            value = copied.value;
    } else if (operation == 3) {
        TParamInfoWriter(*this, value, paramInfoStream(data), -1);
    }
    // Not the on state: the handler reads the parameter itself, so the display follows it whatever
    // the operation.
    TMemSilentHelper silent(m_silent, operation);
    // Example: with m_onValue 3 and the parameter at 3, this emits 1 and the handler checks the
    // button.
    emit stateChanged(value == m_onValue ? 1 : 0);
}

void CRadioButton::handleStateChanged(int state)
{
    if (!memAPIReady() || !m_pMemAPI)
        return;
    if (state == 2) {
        // Writes only when nothing has raised m_silent, so a check caused by a report is not
        // written back.
        if (m_silent == 0)
            m_pMemAPI->MAPI_setIndParam(element, parameter, channel, m_onValue, m_pMemAPI->MAPI_dirtyAllFlags(nullptr),
                                        IMemAPI::kPostNotify);
        return;
    }
    // A selected button cannot be switched off by the user; only the selected one takes focus. A
    // group switches this one off for another before that one has written its value (the old
    // toolkit announced the new button first): that is no switching off by the user.
    QAbstractButton* chosen = group() ? group()->checkedButton() : nullptr;
    // Example: when the group moves the check to button B, this button receives 0 while B is
    // checked, counts as replaced, loses focus and stays off.
    const bool replaced = state == 0 && chosen && chosen != this;
    if (!replaced && m_pMemAPI->MAPI_getIndParam(element, parameter, channel, false, nullptr) == m_onValue) {
        setChecked(true);
        setFocusPolicy(Qt::StrongFocus);
    } else {
        setFocusPolicy(Qt::NoFocus);
    }
}

// ---- Settings ------------------------------------------------------------------------------------

void CRadioButton::setOffState(const QPixmap& picture)
{
    m_off = picture;
    // Only the off image fixes the size; every image is drawn unscaled at the top-left corner.
    setFixedSize(picture.size());
}

void CRadioButton::setTrackingState(const QPixmap& picture) { m_tracking = picture; }
void CRadioButton::setOnState(const QPixmap& picture) { m_on = picture; }
void CRadioButton::setOnValue(int value) { m_onValue = value; }
void CRadioButton::setClickDelay(int milliseconds) { m_clickDelay = milliseconds; }
void CRadioButton::setCombinedImage(const QPixmap& strip) { m_combined = strip; }
void CRadioButton::setnSubImages(int rows) { m_subImages = rows; }

// ---- Events --------------------------------------------------------------------------------------

bool CRadioButton::hitButton(const QPoint& pos) const
{
    // The whole rectangle counts as the button, not just the style's indicator.
    return rect().contains(pos);
}

void CRadioButton::mousePressEvent(QMouseEvent* event)
{
    // While m_pressed is still set, for example during the click delay after a release, a new
    // press is ignored.
    if (m_pressed)
        return;
    m_pressed = 1;
    QRadioButton::mousePressEvent(event);
}

void CRadioButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_tracking.isNull()) {
        // The timer is created once, is single-shot and restarts on each release, so the tracking
        // image stays up for m_clickDelay ms (100 by default).
        if (!m_clickTimer) {
            m_clickTimer = new QTimer(this);
            m_clickTimer->setObjectName(QStringLiteral("clickDelay"));
            m_clickTimer->setSingleShot(true);
            connect(m_clickTimer, &QTimer::timeout, this, &CRadioButton::clickDelayDone);
        }
        m_clickTimer->start(m_clickDelay);
    } else {
        m_pressed = 0;
    }
    if (hitButton(event->position().toPoint())) {
        // Not the mouse reason: taking the focus selects the button (focusInEvent).
        setFocusPolicy(Qt::StrongFocus);
        setFocus(Qt::OtherFocusReason);
    }
    QRadioButton::mouseReleaseEvent(event);
}

void CRadioButton::clickDelayDone()
{
    m_pressed = 0;
    update();
}

void CRadioButton::focusInEvent(QFocusEvent* event)
{
    // Mouse clicks take focus with OtherFocusReason in mouseReleaseEvent, so a click also checks
    // the button here.
    if (event->reason() != Qt::MouseFocusReason && !isChecked())
        setChecked(true);
    QRadioButton::focusInEvent(event);
}

void CRadioButton::focusOutEvent(QFocusEvent* event)
{
    // Losing focus cancels a pending pressed face, even before the timer fires.
    m_pressed = 0;
    QRadioButton::focusOutEvent(event);
}

void CRadioButton::changeEvent(QEvent* event)
{
    // The face does not follow the window's activation.
    if (event->type() == QEvent::ActivationChange)
        return;
    QRadioButton::changeEvent(event);
}

// ---- Drawing -------------------------------------------------------------------------------------

void CRadioButton::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // A strip is used only with more than two rows: row 0 checked, 1 unchecked, 2 pressed. A 60 px
    // strip with 3 rows gives 20 px cells, and pressed draws from y 40.
    if (!m_combined.isNull() && m_subImages > 2) {
        const int row = m_pressed ? 2 : (isChecked() ? 0 : 1);
        const int height = m_combined.height() / m_subImages;
        const QPixmap cell = m_combined.copy(0, row * height, m_combined.width(), height);
        if (isEnabled())
            painter.drawPixmap(0, 0, cell);
        else
            painter.drawImage(0, 0, NS_Utilities::applyGreyTransformation(cell));
    } else if (m_pressed && !m_tracking.isNull()) {
        painter.drawPixmap(0, 0, m_tracking);
    } else {
        const QPixmap& image = isChecked() ? m_on : m_off;
        if (image.isNull()) {
            // The painter is ended first because the base class opens its own painter on the same
            // widget, and only one painter may be active on a device at a time.
            painter.end();
            QRadioButton::paintEvent(event);
            return;
        }
        painter.drawPixmap(0, 0, image);
    }
    if (hasFocus()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setBrush(Qt::NoBrush);
        // The outline is shrunk by one pixel so its right and bottom edges fall inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
