#pragma once

#include <cstdint>

class IGenericEditorPluginInterface;
class IMemAPI;
class QVariant;

// What every editor window carries beside its widget class: its private data for the saved
// layout, the binding of its widgets once it exists, running its command, and the add-on that
// made it. Each operation answers a result code. The widgets only look for it (by dynamic cast)
// to find the editor window that encloses them.
class IEditorExtensions {
public:
    virtual int32_t ppd_save(QVariant* data) = 0;
    virtual int32_t ppd_load(const QVariant* data) = 0;
    // Called once after creation: bind the window's widgets to the memory API.
    virtual int32_t EX_postInitialize(IMemAPI* api) = 0;
    // Runs the command or dialog of a command entry; windows answer 0x80000001.
    virtual int32_t EX_execute() = 0;
    // Stores the add-on that made the editor, without adding a reference; 0x80000008 when there is
    // none or `owner` is null.
    virtual int32_t EX_module(IGenericEditorPluginInterface** owner) = 0;

protected:
    virtual ~IEditorExtensions() = default;
};
