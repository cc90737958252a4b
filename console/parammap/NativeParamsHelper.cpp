/*
 * Maps each board-model name to a slot by its position in the name table and remembers one window
 * per slot. Editors store and clear their window by name; the close routine walks the slots in
 * order and may hand back the caller's own window.
 */
#include "NativeParamsHelper.h"

#include <IClientServices.h>

#include <iterator>

namespace {

// Slot 7 has no board model and stays empty.
const char* const kBoardModels[] = {
    "QRB250-KXA", "QRB250-KXB", "QRB250-KXC", "QRB250-KXD", "QRB250-KXE", "QRB250-KXF", "QRB250-KXG",
};

} // namespace

NativeParamsHelper::NativeParamsHelper()
{
    // Null marks an empty slot; the open check and the close walk both rely on it.
    m_editors.fill(nullptr);
}

int NativeParamsHelper::lookupIndex(const QString& name)
{
    for (int slot = 0; slot < int(std::size(kBoardModels)); ++slot) {
        if (name == QLatin1String(kBoardModels[slot]))
            return slot;
    }
    return -1;
}

int NativeParamsHelper::setCurrentNativeParamsEditor(const QString& name, QWidget* window)
{
    const int slot = lookupIndex(name);
    // An unknown name stores nothing, and its -1 reaches the caller.
    if (slot >= 0)
        m_editors[size_t(slot)] = window;
    return slot;
}

int NativeParamsHelper::editorClosing(const QString& name)
{
    return setCurrentNativeParamsEditor(name, nullptr);
}

bool NativeParamsHelper::anyPluginNativeParamsDialogsOpen() const
{
    for (QWidget* window : m_editors) {
        if (window != nullptr)
            return true;
    }
    return false;
}

QWidget* NativeParamsHelper::closeAllButOneNativeParamsDialog(const QString& name, bool alsoThisOne,
                                                              IClientServices* services)
{
    // For an unknown name the index is -1, so no slot counts as the caller's own: the first open
    // window is closed and null is answered.
    const int index = lookupIndex(name);
    QWidget* own = nullptr;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        QWidget* window = m_editors[size_t(slot)];
        if (window == nullptr)
            continue;
        if (slot != index || alsoThisOne) {
            // The slot is given up whatever the services answer; without services the window
            // cannot be closed, which counts as a close that failed.
            if (services != nullptr)
                services->CS_closeEditor(window);
            m_editors[size_t(slot)] = nullptr;
            // The break ends the walk, so slots after the closed one are not looked at.
            break;
        }
        own = window;
    }
    return own;
}
