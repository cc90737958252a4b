#pragma once

#include <QMainWindow>
#include <QtGlobal>

class QPoint;
class QSize;

// A main window that lives inside one of the host's windows: the window handle is the address of
// the host's container widget, and the wrapper is a child of that container (so the host's window
// takes it along when it moves, and destroys it when it goes). Detached, it is a hidden top-level
// window of its own.
class CForeignWindowWrapper : public QMainWindow {
    Q_OBJECT
public:
    // Attaches to `window` (0: stays detached) at `position` with `size` where given.
    CForeignWindowWrapper(quintptr window, const QPoint* position, const QSize* size);

    // Moves the wrapper into `window` at `position` with `size` where given, shown when `show`;
    // `window` 0 detaches it from the host's window and hides it.
    void mySetParent(quintptr window, const QPoint* position, const QSize* size, bool show);
    // Whether the wrapper is inside a host window.
    bool isAttached() const;
};
