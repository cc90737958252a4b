#include "CMenuObject.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMouseEvent>

CMenuObject::CMenuObject(QWidget* parent, const char* name)
    : QMenu(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setMouseTracking(true);
}

void CMenuObject::popup(QWidget* owner)
{
    m_owner = owner;
    if (owner) {
        QMenu::popup(owner->mapToGlobal(QPoint(0, owner->height() - 1)));
        return;
    }
    show();
    setFocus();
}

void CMenuObject::mouseReleaseEvent(QMouseEvent* event)
{
    // The release of the click that opened the menu, or of a drag ending outside, leaves it open.
    if (!rect().contains(event->position().toPoint()))
        return;
    QMenu::mouseReleaseEvent(event);
}

void CMenuObject::mouseMoveEvent(QMouseEvent* event)
{
    QMenu::mouseMoveEvent(event);
}

void CMenuObject::closeEvent(QCloseEvent* event)
{
    event->accept();
    QMenu::closeEvent(event);
}

// A menu hides rather than closes when an entry is chosen, so the owner's release goes out here,
// where every way of leaving the screen passes.
void CMenuObject::hideEvent(QHideEvent* event)
{
    QMenu::hideEvent(event);
    if (m_owner) {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0, 0), QPointF(0, 0), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(m_owner, &release);
    }
}
