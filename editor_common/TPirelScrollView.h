#pragma once

#include <QApplication>
#include <QFocusEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

// The window frame of one editor of an editor add-on (one instance per add-on class): a scroll
// view holding the editor form at its own size. Tab and Shift+Tab go round the editor's controls
// only, never to the view, its viewport or its scroll bars; when the focus arrives at a lower
// position of the view than before, the window's height limit grows by the distance moved.
template <class AddOn>
class TPirelScrollView : public QScrollArea
{
public:
    explicit TPirelScrollView(QWidget* parent = nullptr) : QScrollArea(parent) {}

    // The first and the last vertical position recorded at a focus-in; -1 before the first.
    int firstPosition() const { return m_firstPosition; }
    int lastPosition() const { return m_lastPosition; }

    // True when widget lies below the viewport (the viewport itself is not a child).
    bool isChild(const QWidget* widget) const
    {
        const QWidget* port = viewport();
        while (widget && widget != this && widget != port) {
            widget = widget->parentWidget();
            if (widget == port)
                return true;
        }
        return false;
    }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        const int y = verticalScrollBar()->value();
        if (m_firstPosition == -1) {
            m_firstPosition = y;
            m_lastPosition = y;
        } else if (y != m_lastPosition && y >= m_firstPosition) {
            setMaximumHeight(maximumHeight() + (y - m_lastPosition));
            m_lastPosition = y;
        }
        QWidget::focusInEvent(event);
    }

    bool focusNextPrevChild(bool next) override
    {
        if (!viewport())
            return false;
        QWidget* start = window()->focusWidget();
        if (!start)
            start = QApplication::focusWidget();
        if (!start)
            start = this;
        QWidget* firstExamined = nullptr;
        for (QWidget* w = step(start, next); w && w != start; w = step(w, next)) {
            if (!firstExamined)
                firstExamined = w;
            if (takesTab(w)) {
                w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
        if (!firstExamined)
            return false;
        firstExamined->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }

private:
    static QWidget* step(QWidget* w, bool next) { return next ? w->nextInFocusChain() : w->previousInFocusChain(); }

    bool takesTab(QWidget* w) const
    {
        return w != viewport() && w != this && isChild(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()
            && w->isVisibleTo(this) && w->isEnabled() && w->isVisible();
    }

    int m_firstPosition = -1;
    int m_lastPosition = -1;
};

// Frames editor in a new view of the given type, as every editor window of the editor add-ons is
// framed: a window of its own with a title bar and a system menu that is deleted when it closes,
// taking no focus itself, without a frame, fixed to the editor's maximum size plus 2 pixels.
template <class View>
View* framePirelEditor(QWidget* editor)
{
    auto* view = new View(nullptr);
    view->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowCloseButtonHint);
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setFocusPolicy(Qt::NoFocus);
    view->setFocusProxy(nullptr);
    view->setLineWidth(0);
    view->setFrameStyle(QFrame::NoFrame);
    // The editor keeps its own size.
    view->setWidgetResizable(false);
    if (editor) {
        view->setWidget(editor);
        editor->move(0, 0);
        // An editor without a limit leaves the view without one.
        view->setMaximumSize(std::min(editor->maximumWidth() + 2, QWIDGETSIZE_MAX),
                             std::min(editor->maximumHeight() + 2, QWIDGETSIZE_MAX));
    }
    view->setFixedSize(view->maximumSize());
    return view;
}
