/*
 * Puts a main window under the host container widget whose address comes as the handle, or
 * detaches and hides it when the handle is 0.
 */
#include "CForeignWindowWrapper.h"

#include <QPoint>
#include <QSize>

CForeignWindowWrapper::CForeignWindowWrapper(quintptr window, const QPoint* position, const QSize* size)
    : QMainWindow(nullptr)
{
    mySetParent(window, position, size, false);
}

void CForeignWindowWrapper::mySetParent(quintptr window, const QPoint* position, const QSize* size, bool show)
{
    auto* container = reinterpret_cast<QWidget*>(window);
    if (!container) {
        hide();
        setParent(nullptr);
        return;
    }
    // A child widget, not a window of its own inside the container.
    setParent(container, Qt::Widget);
    if (position)
        move(*position);
    if (size)
        resize(*size);
    // Changing the parent leaves a widget hidden, so the wrapper shows only when asked.
    if (show)
        this->show();
}

bool CForeignWindowWrapper::isAttached() const
{
    return parentWidget() != nullptr;
}
