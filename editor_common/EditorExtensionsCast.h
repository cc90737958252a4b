#pragma once

#include <IEditorExtensions.h>

#include <cstring>

// An editor's qt_cast: the editor as its extensions interface for "IEditorExtensions", which is
// no Qt class name, and what Qt's own cast answers for any other name.
template <class Editor>
void* castEditorExtensions(Editor* editor, const char* className)
{
    if (className && std::strcmp(className, "IEditorExtensions") == 0)
        return static_cast<IEditorExtensions*>(editor);
    return editor->qt_metacast(className);
}
