#pragma once

#include <IUnknown.h>

#include <QUuid>

#include <cstdint>

class IClientServices;
class IEditorExtensions;
class IGenericEditorPluginInterface;
class IMemAPI;
class QKeySequence;
class QString;
class QWidget;

// The identifier of IGenericEditorPluginInterface, 6E5CB24E-A0BB-400D-9B75-042334A0C76A, made once
// per process. The host never asks for it; an add-on answers it.
inline CFUUIDRef IGenericEditorPluginInterfaceID()
{
    return CFUUIDGetConstantUUIDWithBytes(kCFAllocatorDefault, 0x6E, 0x5C, 0xB2, 0x4E, 0xA0, 0xBB, 0x40, 0x0D, 0x9B,
                                          0x75, 0x04, 0x23, 0x34, 0xA0, 0xC7, 0x6A);
}

// The C entry every add-on library exports: a new add-on object with one reference, or null.
extern "C" IGenericEditorPluginInterface* pirel_vorn_xpq_factory();
using GP_FactoryFunction = IGenericEditorPluginInterface* (*)();
inline constexpr char kGP_FactoryEntry[] = "pirel_vorn_xpq_factory";

// The flags of an editor description. The host tests them as the upper half of a 32-bit word, so
// each flag has that form too (EGP_FlagWord).
enum EGP_Flag : uint16_t {
    // An open window with the editor's key is brought forward instead of a new editor.
    GP_FLAG_SINGLE_INSTANCE = 0x8000,
    // A separator before the menu entry, unless the menu is still empty.
    GP_FLAG_SEPARATOR = 0x4000,
    // A command or dialog: executed after creation and deleted, never placed or saved.
    GP_FLAG_COMMAND = 0x1000,
    // Created without the memory-API lock and without a busy indication.
    GP_FLAG_NO_LOCK = 0x0800,
    // With GP_FLAG_COMMAND: handed to a caller that asks for the widget instead of executed.
    GP_FLAG_HAND_OVER = 0x0400,
    // Opened when no saved layout exists and when all editors of an add-on are asked for.
    GP_FLAG_OPEN_BY_DEFAULT = 0x0200,
    // Unless a command: a tool window that stays on top.
    GP_FLAG_TOOL_WINDOW = 0x0100,
    // Closing only hides the window.
    GP_FLAG_HIDE_ON_CLOSE = 0x0080,
    // Opening it first closes the other editor indexes of the same serving add-on.
    GP_FLAG_CLOSE_OTHERS = 0x0040,
};

// A flag set in its 32-bit form.
constexpr uint32_t GP_flagWord(uint16_t flags)
{
    return uint32_t(flags) << 16;
}

enum EGP_FlagWord : uint32_t {
    GP_WORD_SINGLE_INSTANCE = GP_flagWord(GP_FLAG_SINGLE_INSTANCE),
    GP_WORD_SEPARATOR = GP_flagWord(GP_FLAG_SEPARATOR),
    GP_WORD_COMMAND = GP_flagWord(GP_FLAG_COMMAND),
    GP_WORD_NO_LOCK = GP_flagWord(GP_FLAG_NO_LOCK),
    GP_WORD_HAND_OVER = GP_flagWord(GP_FLAG_HAND_OVER),
    GP_WORD_OPEN_BY_DEFAULT = GP_flagWord(GP_FLAG_OPEN_BY_DEFAULT),
    GP_WORD_TOOL_WINDOW = GP_flagWord(GP_FLAG_TOOL_WINDOW),
    GP_WORD_HIDE_ON_CLOSE = GP_flagWord(GP_FLAG_HIDE_ON_CLOSE),
    GP_WORD_CLOSE_OTHERS = GP_flagWord(GP_FLAG_CLOSE_OTHERS),
};

// What GP_uiEvent (and MAPI_uiEvent) is told.
enum EGP_UIEvent : unsigned {
    // The page was activated and the workspace's menus were built from the descriptions.
    GP_UI_MENUS_BUILT = 0,
    // The page's user interface was removed, after the layout was saved and the windows closed.
    GP_UI_REMOVED = 1,
    // The saved editor windows, or the default editors, were reopened.
    GP_UI_EDITORS_REOPENED = 2,
};

// The description of one editor, built per editor index by an add-on and freed only by the same
// add-on's GP_releaseInformation. A new record carries the defaults below.
struct TGP_Information {
    // The editor's class; part of the window key.
    QUuid classId;
    // The add-on that creates, extends, selects and releases the editor; null: the describing one.
    IGenericEditorPluginInterface* servingAddOn = nullptr;
    // The argument of GP_selectSubId; 0: the editor index AND 0x3FFF.
    int32_t subId = 0;
    // Owned by the record.
    QString* entryName = nullptr;
    // The menu entry's key; owned by the record, null for none.
    QKeySequence* accelerator = nullptr;
    // Menu names and the entry joined by "[/]"; owned by the record, null for no menu entry.
    QString* menuPath = nullptr;
    uint16_t menuPosition = 2100;
    uint16_t entryPosition = 2100;
    uint16_t flags = GP_FLAG_SINGLE_INSTANCE;
    // Registered with the memory API when not empty: ten characters and the terminator.
    char windowControlName[11] = {};
    int32_t windowControlArgument = 0;
    // Greater than 0: replaces the editor index as the instance number.
    int32_t instance = 0;
    int32_t menuId = -1;
    int32_t entryId = -1;

    // The flag set in its 32-bit form.
    uint32_t flagWord() const { return GP_flagWord(flags); }
    // The instance number of the editor with this description at `index`.
    int32_t instanceFor(int index) const { return instance > 0 ? instance : index & 0x3FFF; }
    // The sub identifier GP_selectSubId gets for the editor at `index`.
    int32_t subIdFor(int index) const { return subId != 0 ? subId : index & 0x3FFF; }
};

// IUnknown's place in the add-on's interface chain; it adds nothing.
class IGenericEditorPluginInterfaceBase : public IUnknown {
protected:
    ~IGenericEditorPluginInterfaceBase() = default;
};

// The add-on contract: what the host component calls on every add-on library's object. Operations
// with a trailing status return their value and store a result code through a non-null status;
// the others answer a result code. Editors are numbered from 1 to GP_editorCount (the editor
// index). The slot order is a binding contract with the other libraries.
class IGenericEditorPluginInterface : public IGenericEditorPluginInterfaceBase {
public:
    // Once, after the memory API exists; the add-on keeps the pointers without references.
    virtual int32_t GP_initialize(IMemAPI* api, IClientServices* services) = 0;
    // Never called by the host component.
    virtual int32_t GP_terminate() = 0;
    virtual int32_t GP_uiEvent(unsigned event) = 0;
    virtual int GP_editorCount(int32_t* status) = 0;
    // A new description of the editor at `index`, or null. Spelt so.
    virtual TGP_Information* GP_inforamtion(int index, int32_t* status) = 0;
    // The description as it stands before any adjustment the add-on makes for opening.
    virtual TGP_Information* GP_rawInformation(int index, int32_t* status) = 0;
    // Frees a description this add-on made; 0x80000008 for null.
    virtual int32_t GP_releaseInformation(TGP_Information* information) = 0;
    // A new editor widget for the instance number, or null.
    virtual QWidget* GP_create(int instance, int32_t* status) = 0;
    // The extensions of an editor this add-on made, or null.
    virtual IEditorExtensions* GP_extension(QWidget* editor, int32_t* status) = 0;
    virtual int32_t GP_selectSubId(QWidget* editor, int subId) = 0;

protected:
    // Objects end with their last Release.
    virtual ~IGenericEditorPluginInterface() = default;
};
