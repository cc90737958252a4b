#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

#include <cstdint>

class QDataStream;
class QMenu;
class QPoint;
class QRect;
class QWidget;
class CompIMPInitialise;
struct IUnknown;

// The host component's services for the add-ons and the memory API: opening, finding, moving and
// closing editor windows, menus, the workspace and its active window, port-list refresh, help and
// the saved window layout. Not reference-counted: it lives as long as the component's
// user-interface server, so nobody deletes it through this interface. Results are the 32-bit codes
// of ResultCodes.h. The slot order is a binding contract with the other libraries.
class IClientServices {
public:
    // 1: the workspace (null when there is none).
    virtual int32_t CS_mainWidget(QWidget** out) = 0;
    // 2: the folder of the library of the add-on whose interface is `addOn`.
    virtual int32_t CS_modulePath(IUnknown* addOn, QString& path) = 0;
    // 3: the interface of the first add-on with that class identifier, without an added reference.
    virtual int32_t CS_iUnk(const QUuid& classId, IUnknown** out) = 0;
    // 4: the open editor of (classId, instance), or null; instances from 1.
    virtual int32_t CS_isEditorOpened(const QUuid& classId, int instance, QWidget** out) = 0;
    // 5: moves an editor into `parent` at `pos`; a null parent leaves it without parent.
    virtual int32_t CS_reparent(QWidget* editor, QWidget* parent, const QPoint& pos, bool show) = 0;
    // 6: creates or brings up editor `instance` of the add-on `classId`; 0 when a widget came back.
    virtual int32_t CS_openEditor(const QUuid& classId, int instance, QWidget** out, const QRect* rect,
                                  bool show) = 0;
    // 7: closes one editor window, or all of them for null. GUI thread only.
    virtual int32_t CS_closeEditor(QWidget* editor) = 0;
    // 8: reopens the last layout snapshot (true) or the saved windows or default editors (false).
    virtual int32_t CS_reopenDefaultEditors(bool fromSnapshot) = 0;
    // 9: the menu of that name, made when missing.
    virtual int32_t CS_menuObject(const QString& name, QMenu** out) = 0;
    // 10: the first menu, in name order, with that id.
    virtual int32_t CS_menuObjectFromID(int id, QMenu** out) = 0;
    // 11: the workspace's active window.
    virtual int32_t CS_activeWindow(QWidget** out) = 0;
    // 12: refreshes the port lists of every MIDI port proxy.
    virtual int32_t CS_updatePortInformation() = 0;
    // 13: closes the top-level window that holds the workspace.
    virtual int32_t CS_closeParent() = 0;
    // 14: shows the help document "<topic>.pdf".
    virtual int32_t CS_showHelp(const QString& topic) = 0;
    // 15 and 16: the layout of the open editor windows, written to or read from the stream.
    virtual int32_t CS_saveViaStream(QDataStream& stream) = 0;
    virtual int32_t CS_loadViaStream(QDataStream& stream) = 0;
    // 17: the component object itself (not a result code).
    virtual CompIMPInitialise* CS_compInitialize() = 0;

protected:
    ~IClientServices() = default;
};

// Lets qt_metacast answer the interface by its name.
Q_DECLARE_INTERFACE(IClientServices, "IClientServices")
