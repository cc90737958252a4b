#pragma once

#include <QString>

#include <array>

class IClientServices;
class QWidget;

// Which plug-in board's native-parameter window is open: one slot per board model, filled and
// cleared by the editor windows as those windows open and close. The windows themselves belong to
// the host component's workspace; the registry only remembers them and can ask the client
// services to close one. Used from the GUI thread only, so it has no lock.
class NativeParamsHelper {
public:
    static constexpr int kSlotCount = 8;

    NativeParamsHelper();

    // Slot of a board model name (exact case), -1 for any other name.
    static int lookupIndex(const QString& name);

    // Remembers `window` in the board's slot; answers the slot, or -1 (nothing stored).
    int setCurrentNativeParamsEditor(const QString& name, QWidget* window);
    int editorClosing(const QString& name);
    bool anyPluginNativeParamsDialogsOpen() const;

    // Closes at most one window: the first open one, in slot order, that belongs to another board
    // (or any, with `alsoThisOne`). Answers the named board's window when the walk met it before
    // it stopped, else null.
    QWidget* closeAllButOneNativeParamsDialog(const QString& name, bool alsoThisOne,
                                              IClientServices* services);

private:
    std::array<QWidget*, kSlotCount> m_editors;
};
