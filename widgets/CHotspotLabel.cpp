/*
 * Turns mouse and key events into the label's hot-spot signals, translating Qt buttons and
 * modifiers into NS_Utilities bits through two helpers. Presses and double-clicks are tested
 * against the stored spot and hot buttons. Every mouse and key event that reaches these handlers
 * is accepted, so none passes on to the parent.
 */
#include "CHotspotLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// Only left, right and middle map to bits; any other button gives 0, which matches no hot button.
NS_Utilities::ButtonState buttonBits(Qt::MouseButtons buttons)
{
    NS_Utilities::ButtonState bits = 0;
    if (buttons & Qt::LeftButton)
        bits |= NS_Utilities::kLeftButton;
    if (buttons & Qt::RightButton)
        bits |= NS_Utilities::kRightButton;
    if (buttons & Qt::MiddleButton)
        bits |= NS_Utilities::kMidButton;
    return bits;
}

NS_Utilities::ButtonState modifierBits(Qt::KeyboardModifiers modifiers)
{
    NS_Utilities::ButtonState bits = 0;
    if (modifiers & Qt::ShiftModifier)
        bits |= NS_Utilities::kShiftButton;
    if (modifiers & Qt::ControlModifier)
        bits |= NS_Utilities::kControlButton;
    if (modifiers & Qt::AltModifier)
        bits |= NS_Utilities::kAltButton;
    if (modifiers & Qt::MetaModifier)
        bits |= NS_Utilities::kMetaButton;
    return bits;
}

} // namespace

CHotspotLabel::CHotspotLabel(QWidget* parent, const char* name)
    : CLabelDisplay(parent, name)
{
}

void CHotspotLabel::setHotSpot(const QRect& spot) { m_hotSpot = spot; }
void CHotspotLabel::setHotButtons(ButtonState buttons) { m_hotButtons = buttons; }

// Points on the edge of the spot do not count.
bool CHotspotLabel::strictlyInside(const QPoint& at) const
{
    // QRect::right() is left + width - 1, so a spot at x 10 with width 20 accepts x from 11 to 28.
    return at.x() > m_hotSpot.left() && at.x() < m_hotSpot.right() && at.y() > m_hotSpot.top()
        && at.y() < m_hotSpot.bottom();
}

void CHotspotLabel::mousePressEvent(QMouseEvent* event)
{
    // button() is the single button pressed, so with hot buttons left and right, a right press
    // inside reports a click and a middle press does not.
    if ((buttonBits(event->button()) & m_hotButtons) && strictlyInside(event->position().toPoint()))
        emit hotspotClicked();
    event->accept();
}

void CHotspotLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && strictlyInside(event->position().toPoint())) {
        emit hotspotDoubleClicked();
        // The state of the moment: the buttons held besides the one that double-clicked, and
        // the modifiers.
        emit hotspotDoubleClicked(buttonBits(event->buttons() & ~event->button())
                                  | modifierBits(event->modifiers()));
    }
    event->accept();
}

void CHotspotLabel::keyPressEvent(QKeyEvent* event)
{
    if (focusColor().isValid() && hasFocus()
        && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return))
        emit hotspotClicked();
    event->accept();
}
