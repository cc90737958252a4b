#pragma once

#include <cstdint>

class IGenericEditorPluginInterface;
class IMemAPI;
class QVariant;

// The private data an editor window keeps in the saved window layout. The layout finds it by a
// dynamic cast of the window, so an editor needs nothing else to take part.
class IPersistPrivateData {
public:
    // Stores the window's private data for the saved layout.
    virtual int32_t ppd_save(QVariant* data) = 0;
    // Takes the private data back after the window was reopened.
    virtual int32_t ppd_load(const QVariant* data) = 0;

protected:
    // Out of line: these types are cast across libraries, so their type information is emitted
    // once, in the widget library that the component, the add-ons and the widgets all link.
    virtual ~IPersistPrivateData();
};

class IEditorExtensionsBase : public IPersistPrivateData {
protected:
    ~IEditorExtensionsBase() override;
};

// What every editor window carries beside its widget class: its private data for the saved
// layout, the binding of its widgets once it exists, running its command, and the add-on that
// made it. Each operation answers a result code. It has no identifier: the host asks the serving
// add-on's GP_extension for it, and the widgets find it by dynamic cast to reach the editor window
// that encloses them. The slot order is a binding contract with the other libraries.
class IEditorExtensions : public IEditorExtensionsBase {
public:
    // Called once after creation: bind the window's widgets to the memory API.
    virtual int32_t EX_postInitialize(IMemAPI* api) = 0;
    // Runs the command or dialog of a command entry; windows answer 0x80000001.
    virtual int32_t EX_execute() = 0;
    // Stores the add-on that made the editor, without adding a reference; 0x80000008 when there is
    // none or `owner` is null.
    virtual int32_t EX_module(IGenericEditorPluginInterface** owner) = 0;

protected:
    ~IEditorExtensions() override;
};
