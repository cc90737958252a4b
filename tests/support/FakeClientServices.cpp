/*
 * Implements client services for tests without a host component. Every service with an out pointer
 * that has nothing to give nulls it through failWithNull and answers failure. The open, is-opened,
 * close and active-window services instead read and update the public maps, lists and fields
 * declared with the class, so a test sets up widgets beforehand and checks the recorded calls
 * afterwards.
 */
#include "FakeClientServices.h"

#include <ResultCodes.h>

namespace {

// Nulls the out pointer only when the caller gave one, so a null out is accepted, and a caller
// that ignores the code still sees no object.
template <typename T>
int32_t failWithNull(T** out)
{
    if (out != nullptr)
        *out = nullptr;
    return ResultCodes::kFailure;
}

} // namespace

int32_t FakeClientServices::CS_mainWidget(QWidget** out)
{
    return failWithNull(out);
}

int32_t FakeClientServices::CS_modulePath(IUnknown*, QString&)
{
    return ResultCodes::kFailure;
}

int32_t FakeClientServices::CS_iUnk(const QUuid&, IUnknown** out)
{
    return failWithNull(out);
}

int32_t FakeClientServices::CS_isEditorOpened(const QUuid& classId, int instance, QWidget** out)
{
    // Editors never opened, or closed since, are absent from openEditors, so the lookup yields
    // null and the call fails.
    QWidget* widget = openEditors.value({classId, instance}, nullptr);
    if (!widget)
        return failWithNull(out);
    if (out != nullptr)
        *out = widget;
    return ResultCodes::kSuccess;
}

int32_t FakeClientServices::CS_reparent(QWidget*, QWidget*, const QPoint&, bool)
{
    return ResultCodes::kFailure;
}

int32_t FakeClientServices::CS_openEditor(const QUuid& classId, int instance, QWidget** out, const QRect*, bool)
{
    const Editor editor{classId, instance};
    // Recorded before the widget lookup, so openedEditors also lists opens that failed because the
    // test gave no widget for that editor.
    openedEditors.append(editor);
    QWidget* widget = editorWidgets.value(editor, nullptr);
    if (!widget)
        return failWithNull(out);
    // Only an open that found a widget marks the editor open; opening the same editor again
    // replaces its entry.
    openEditors.insert(editor, widget);
    if (out != nullptr)
        *out = widget;
    return ResultCodes::kSuccess;
}

int32_t FakeClientServices::CS_closeEditor(QWidget* editor)
{
    // Logged first whatever follows. A null editor erases every open editor; otherwise each entry
    // holding this widget goes, which may be several. The answer is closeEditorResult even when
    // nothing matched.
    closedEditors.append(editor);
    for (auto it = openEditors.begin(); it != openEditors.end();) {
        if (editor == nullptr || it.value() == editor)
            it = openEditors.erase(it);
        else
            ++it;
    }
    return closeEditorResult;
}

int32_t FakeClientServices::CS_reopenDefaultEditors(bool)
{
    return ResultCodes::kFailure;
}

int32_t FakeClientServices::CS_menuObject(const QString&, QMenu** out)
{
    return failWithNull(out);
}

int32_t FakeClientServices::CS_menuObjectFromID(int, QMenu** out)
{
    return failWithNull(out);
}

int32_t FakeClientServices::CS_activeWindow(QWidget** out)
{
    // A null activeWindow answers failure, as with no active window.
    if (!activeWindow)
        return failWithNull(out);
    if (out != nullptr)
        *out = activeWindow;
    return ResultCodes::kSuccess;
}

int32_t FakeClientServices::CS_updatePortInformation()
{
    return ResultCodes::kFailure;
}

int32_t FakeClientServices::CS_closeParent()
{
    return ResultCodes::kFailure;
}

int32_t FakeClientServices::CS_showHelp(const QString&)
{
    return ResultCodes::kFailure;
}

int32_t FakeClientServices::CS_saveViaStream(QDataStream&)
{
    return ResultCodes::kFailure;
}

int32_t FakeClientServices::CS_loadViaStream(QDataStream&)
{
    return ResultCodes::kFailure;
}

CompIMPInitialise* FakeClientServices::CS_compInitialize()
{
    return nullptr;
}
