#pragma once

#include <IEditorExtensions.h>

#include <QAbstractScrollArea>
#include <QWidget>

// The editor of class Editor inside a window that framePirelEditor made: the first child of the
// view's viewport. Null for any other widget, as an add-on's GP_extension answers then.
template <class Editor>
IEditorExtensions* editorExtensionsInView(QWidget* window)
{
    auto* view = qobject_cast<QAbstractScrollArea*>(window);
    if (!view || !view->viewport())
        return nullptr;
    const QObjectList& children = view->viewport()->children();
    if (children.isEmpty())
        return nullptr;
    auto* editor = qobject_cast<Editor*>(children.first());
    return editor ? static_cast<IEditorExtensions*>(editor) : nullptr;
}
