#pragma once

#include "TAddOnDescriptor.h"

#include <IClientServices.h>

#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariant>

#include <atomic>
#include <map>
#include <memory>

class IGenericEditorPluginInterface;
class IMemAPI;
class TModalDialogObserver;
class QBuffer;
class QEvent;
class MemAPILock;

// One menu the add-ons put entries under, known by its name. The menu itself belongs to its Qt
// parent; the record only watches it.
struct TMenuRecord {
    QPointer<QMenu> menu;
    int id = -1;
    // Set once the menu went into its parent, so a menu shared by several add-ons goes in once.
    bool inserted = false;
};

// The component's user interface: workspace, menus, editor windows and their saved layout, and
// the client services the add-ons and the memory API call. Owned by the component. The component's
// final release asks its modal-dialog observer before it tears anything down. An editor is known
// from its creation until it is destroyed; one whose closing only hides it stays known, and is
// reused, until the hidden windows are destroyed.
class CUserInterfaceServer : public QObject, public IClientServices {
    Q_OBJECT
    Q_INTERFACES(IClientServices)
public:
    // Ids of the fixed items of the windows menu.
    static constexpr int kWindowsMenuId = 80;
    static constexpr int kCloseAllId = 81;
    static constexpr int kCloseId = 82;

    explicit CUserInterfaceServer(CompIMPInitialise* owner);
    ~CUserInterfaceServer() override;

    TModalDialogObserver* modalDialogObserver() const { return m_pModalDialogs.get(); }

    // The page's menu bar (may be null) and the workspace; every menu record is forgotten.
    int32_t UI_assignContext(QMenuBar* menuBar, QMdiArea* workspace);
    // The record of the menu with that name, made (with a new menu) when missing; its id becomes
    // `id` either way.
    TMenuRecord* UI_menuObjectFromID(const QString& name, int id);
    TMenuRecord* UI_menuObject(const QString& name) { return UI_menuObjectFromID(name, -1); }
    // "Close", "Close All" and a separator ahead of whatever the add-ons put in the windows menu.
    void UI_setupDefaultMenus();
    // A hidden widget without parent that keeps the workspace while no page shows it; made on the
    // GUI thread on the first request with `create`, deleted with the server.
    QWidget* stepParent(bool create);
    QMenuBar* menuBar() const { return m_pMenuBar; }
    QMdiArea* workspace() const { return m_pWorkspace.data(); }

    // Opens the editors at `index` of the add-on (every default editor for 0) as their descriptions
    // ask; `*out` gets the last widget when the caller wants it (`out` is cleared first). With
    // `rect`, a new window takes that place and size.
    void editor_helper(bool show, unsigned index, TAddOnDescriptor* descriptor, QWidget** out, const QRect* rect,
                       unsigned modifierFlags);
    // Closes the editor (its frame in the workspace), GUI thread only.
    void doCloseWindow(QWidget* editor);
    // The key of the window with that instance number and class: "<instance>;<class identifier>".
    static QString editorWindowKey(int instance, const QUuid& classId);
    // Every font set on the widget or below it grows by a quarter, rounded.
    static void enlargeFlaggedFonts(QWidget* widget);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // ---- The saved window layout ----------------------------------------------------------------
    // Writes (load false) or reads the layout of the workspace's windows in the stream, at the
    // stream's own version; 0. A save off the GUI thread writes the records the GUI thread keeps
    // current; reading keeps the whole records before the end marker or a cut, and opens nothing.
    virtual int32_t UI_saveLoadUIstate(bool load, QDataStream& stream);
    // The record of one window: key, geometry, private data and window state.
    void writeEditorWindowRecord(QWidget* editor, int instance, IGenericEditorPluginInterface* addOn,
                                 QDataStream& stream);
    // Keeps the layout of the workspace's windows in memory for the next UI_loadUIState.
    int32_t UI_saveUIState();
    // On the GUI thread: reads the kept layout (when there is one), then asks for a reopening.
    int32_t UI_loadUIState();
    // Asks for the saved windows to be reopened (on the GUI thread, posted from elsewhere) when
    // records are kept, when the default editors are still due, or when forced; answers whether
    // records are kept.
    bool UI_triggerSavedUILoading(bool force);
    // Opens the editor of a window key ("<instance>;<class>"), or every default editor for a null
    // class; the editor, or null.
    QWidget* open_any_editor(const QString& key, const QRect* rect, unsigned modifierFlags);
    // The help viewer's identifier pattern; the lower-cased title goes into "%1".
    static const char* const kHelpViewerPattern;

    int32_t CS_mainWidget(QWidget** out) override;
    int32_t CS_modulePath(IUnknown* addOn, QString& path) override;
    int32_t CS_iUnk(const QUuid& classId, IUnknown** out) override;
    int32_t CS_isEditorOpened(const QUuid& classId, int instance, QWidget** out) override;
    int32_t CS_reparent(QWidget* editor, QWidget* parent, const QPoint& pos, bool show) override;
    int32_t CS_openEditor(const QUuid& classId, int instance, QWidget** out, const QRect* rect, bool show) override;
    int32_t CS_closeEditor(QWidget* editor) override;
    int32_t CS_reopenDefaultEditors(bool fromSnapshot) override;
    int32_t CS_menuObject(const QString& name, QMenu** out) override;
    int32_t CS_menuObjectFromID(int id, QMenu** out) override;
    int32_t CS_activeWindow(QWidget** out) override;
    int32_t CS_updatePortInformation() override;
    int32_t CS_closeParent() override;
    int32_t CS_showHelp(const QString& topic) override;
    int32_t CS_saveViaStream(QDataStream& stream) override;
    int32_t CS_loadViaStream(QDataStream& stream) override;
    // The component this server belongs to.
    CompIMPInitialise* CS_compInitialize() override;

public slots:
    // Opens the editor behind a menu item.
    void editor_helper(quint32 id, TAddOnDescriptor* desc, quint32 modifierFlags);
    void doCloseWindow();
    // Both ignore their argument.
    void window_close(int);
    void doCloseAllWindows();
    void window_closeAll(int);
    void layerMenuAboutToShow();
    void createdEditorsDestroyedHandler(QObject* editor);
    // Reopens the windows of the saved layout; false while no layout is kept.
    bool UI_reopenSavedEditorWindows();
    // The fixed items are usable only while some window shows.
    void windowsMenuAboutToShow();
    // Deletes every known editor that is hidden, GUI thread only.
    int32_t destroyHiddenWindows();

private:
    // Lets tests give an editor the state a move into another parent leaves.
    friend class UserInterfaceServerProbe;

    // One window of the saved layout.
    struct TWindowRecord {
        QString key;
        QRect geometry;
        QVariant privateData;
        uint windowState = 0;
    };
    // What one opening needs of the editor's description, which goes back to its add-on early.
    struct EditorRequest {
        bool show;
        QString key;
        int instance;
        int subId;
        uint16_t flags;
        IGenericEditorPluginInterface* serving;
        QWidget** out;
        const QRect* rect;
    };

    void clearMenuTable();
    IMemAPI* memAPI() const;
    // Closes the open windows of the serving add-on's other editors.
    void closeSiblings(IGenericEditorPluginInterface* serving, int index, bool raw);
    // Brings the window of the key forward or makes a new editor; false ends the whole opening
    // (a command ran, or the server went away meanwhile).
    bool openEditor(const EditorRequest& request, MemAPILock& lock);
    // The server's hold on a new editor: style, fonts, key, instance number and watching.
    void adoptEditor(QWidget* editor, const EditorRequest& request, bool keyed);
    // Deletes hidden editors, wherever they are, until none is left.
    static void purgeHiddenEditors();
    // The new editor of the serving add-on through the resource check, retried as the check
    // allows; null when there is none.
    QWidget* createCheckedEditor(IGenericEditorPluginInterface* addOn, int instance);
    // Puts a new window into the workspace, and where `rect` says.
    void placeInWorkspace(QWidget* editor, const QRect* rect);
    // Shows and activates the window, where it was when last closed if it is hidden.
    void bringForward(QWidget* editor, const QString& key);

    // The record of a window, when its add-on describes it; false otherwise.
    bool editorWindowRecord(QWidget* editor, int instance, IGenericEditorPluginInterface* addOn,
                            TWindowRecord& record);
    // Under the memory API's lock, on the GUI thread: the records of the workspace's windows in
    // stacking order.
    QList<TWindowRecord> liveWindowRecords();
    // The layout save proper, outside the reopening.
    void saveLayout(QDataStream& stream);
    void loadLayout(QDataStream& stream);
    // The GUI thread keeps the records a save on another thread writes: refreshed once the events
    // that change them (opening, closing, activation, moves and resizes) are handled.
    void scheduleLayoutRefresh();
    void refreshLayoutRecords();
    static void reopenCallback(QObject* server);

    // Window key to editor; looking a key up adds an empty entry.
    std::map<QString, QObject*> m_editors;
    // Where each keyed window was when it was last closed.
    std::map<QString, QRect> m_closedGeometry;
    // Editor to instance number; negative while the editor is moved into another parent. Entries
    // stay after their editor dies.
    std::map<QObject*, int> m_instances;

    QPointer<QMdiArea> m_pWorkspace;
    QMenuBar* m_pMenuBar = nullptr;
    std::map<QString, std::unique_ptr<TMenuRecord>> m_menus;
    std::unique_ptr<QWidget> m_pStepParent;
    int m_closeAllId = -1;
    int m_closeId = -1;

    // Guards the saved and the kept records, which the host's threads read and write; a leaf: it
    // is never held while anything else is called.
    mutable QMutex m_layoutLock;
    // The loaded records, four values per window, in stream order; emptied as windows reopen.
    QVariantList m_savedRecords;
    // The windows' records as the GUI thread last saw them.
    QList<TWindowRecord> m_currentRecords;
    bool m_layoutRefreshPending = false;
    // The layout kept across a page removal (GUI thread).
    std::unique_ptr<QBuffer> m_pSnapshot;
    std::atomic<bool> m_reopening{false};
    // Reopening requests since the last reopening ended.
    std::atomic<int> m_pendingReopens{0};

    CompIMPInitialise* m_pOwner;
    // Made with the server, without a parent.
    std::unique_ptr<TModalDialogObserver> m_pModalDialogs;
};
