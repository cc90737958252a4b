/*
 * Shows one row of an image strip chosen by a parameter value. Values come in through process,
 * which reads the parameter on the main thread and posts an observer event from any other thread;
 * setValue stores a changed value and rebuilds the face pixmap that paintEvent copies to the
 * screen. On Polish the widget takes the size of one row and builds its first face. A left press
 * followed by a left release emits clicked.
 */
#include "StateDisplayWidget.h"

#include <MAPI_postObserverEvent.h>
#include <NS_Utilities.h>
#include <WidgetUtilities.h>

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

StateDisplayWidget::StateDisplayWidget(QWidget* parent, const char* name)
    : QFrame(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setNumDefaultKind(0);
    setUndoEnable(false);
    setFocusPolicy(Qt::ClickFocus);
}

StateDisplayWidget::~StateDisplayWidget()
{
    detachObserver();
}

void StateDisplayWidget::connectMemAPI()
{
    // The counter goes up before registering and down after it on every path, so the first read
    // below happens while it is raised.
    ++m_silent;
    if (memAPIReady() && m_pMemAPI) {
        uint32_t key = 0;
        if (makeObserverKey(element, parameter, channel, &key)) {
            m_pMemAPI->MAPI_registerObserver(this, key, nullptr);
            // One read right after registering shows the current value without waiting for a
            // change.
            process(nullptr, 0, 0);
        }
    }
    --m_silent;
}

QString StateDisplayWidget::namedAddress() const { return TMemProxy::namedAddress(); }
void StateDisplayWidget::setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
bool StateDisplayWidget::isUndoEnable() const { return TMemProxy::isUndoEnable(); }
void StateDisplayWidget::setUndoEnable(bool enable) { TMemProxy::setUndoEnable(enable); }
int StateDisplayWidget::numDefaultKind() const { return TMemProxy::numDefaultKind(); }
void StateDisplayWidget::setNumDefaultKind(int kind) { TMemProxy::setNumDefaultKind(kind); }

void StateDisplayWidget::process(const Q_UINT8*, int operation, Q_UINT32)
{
    // Defaults, pastes and copies leave the display alone.
    if (operation != 0 || !memAPIReady() || !m_pMemAPI)
        return;
    // Off the main thread nothing is read here; the widget is posted as an observer event instead.
    if (!NS_Utilities::mainThreadRunning()) {
        MAPI_postObserverEvent(m_pMemAPI, this);
        return;
    }
    setValue(m_pMemAPI->MAPI_getIndParam(element, parameter, channel, false, nullptr));
}

void StateDisplayWidget::setValue(int value)
{
    // An equal value returns early, so repeated notifications do not rebuild the face.
    if (!NS_Utilities::mainThreadRunning() || value == m_value)
        return;
    m_value = value;
    updateErasePixmap(nullptr);
    update();
}

void StateDisplayWidget::setValueFromData(int value)
{
    if (!memAPIReady() || !m_pMemAPI)
        return;
    m_pMemAPI->MAPI_setIndParam(element, parameter, channel, value, m_pMemAPI->MAPI_dirtyAllFlags(nullptr),
                                IMemAPI::kPostNotify);
}

void StateDisplayWidget::setBooleanLogic(bool on) { m_booleanLogic = on; }
void StateDisplayWidget::setCmpValue(int value) { m_cmpValue = value; }
void StateDisplayWidget::setCombinedImage(const QPixmap& strip) { m_combined = strip; }
// Rows are kept in eight bits: 256 becomes 0 and 257 becomes 1.
void StateDisplayWidget::setnSubImages(int rows) { m_subImages = uint8_t(rows); }

int StateDisplayWidget::pixmapId(int value) const
{
    // With cmpValue 5, value 5 picks row 1 and any other value picks row 0.
    if (m_booleanLogic)
        value = value == m_cmpValue ? 1 : 0;
    // Negative values, kNoValue among them, show the first row.
    if (value < 0)
        return m_subImages > 0 ? 0 : -1;
    // Large values clamp to the last row: with 4 rows, 9 gives 3; with no rows, 0 gives -1.
    return std::min(value, int(m_subImages) - 1);
}

void StateDisplayWidget::repaintScreenPrimitive(QPainter& painter)
{
    // No rows (also 256 kept in eight bits): nothing to draw.
    const int row = pixmapId(m_value);
    if (row < 0)
        return;
    NS_Utilities::drawPartialPixmap(painter, QPoint(0, row), m_combined, QSize(1, m_subImages), nullptr);
}

void StateDisplayWidget::updateErasePixmap(QPixmap* picture)
{
    if (picture) {
        m_face = *picture;
        return;
    }
    // The face is rebuilt at the current size on transparency, so nothing of the earlier row stays
    // behind.
    QPixmap face(size());
    face.fill(Qt::transparent);
    QPainter painter(&face);
    repaintScreenPrimitive(painter);
    painter.end();
    m_face = face;
}

void StateDisplayWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_face);
}

bool StateDisplayWidget::event(QEvent* event)
{
    const bool handled = QFrame::event(event);
    if (event->type() == QEvent::Polish) {
        // The row count guards the division: a 32x128 strip of 4 rows fixes the widget at 32x32.
        if (m_subImages != 0 && !m_combined.isNull())
            setFixedSize(m_combined.width(), m_combined.height() / m_subImages);
        updateErasePixmap(nullptr);
    }
    return handled;
}

void StateDisplayWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = 1;
    QFrame::mousePressEvent(event);
}

void StateDisplayWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Wherever the release is: the press on the widget counts.
    if (event->button() == Qt::LeftButton && m_pressed) {
        // Cleared before emitting, so one press gives at most one click.
        m_pressed = 0;
        emit clicked(channel + firstChannel);
    }
    QFrame::mouseReleaseEvent(event);
}
