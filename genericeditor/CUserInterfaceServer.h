#pragma once

#include "TAddOnDescriptor.h"

#include <IClientServices.h>

#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>

class TModalDialogObserver;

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
// final release asks its modal-dialog observer before it tears anything down. The services are
// forward calls so far.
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
    // The fixed items are usable only while some window shows.
    void windowsMenuAboutToShow();
    int32_t destroyHiddenWindows();

private:
    void clearMenuTable();

    QPointer<QMdiArea> m_pWorkspace;
    QMenuBar* m_pMenuBar = nullptr;
    std::map<QString, std::unique_ptr<TMenuRecord>> m_menus;
    std::unique_ptr<QWidget> m_pStepParent;
    int m_closeAllId = -1;
    int m_closeId = -1;

    CompIMPInitialise* m_pOwner;
    // Made with the server, without a parent.
    std::unique_ptr<TModalDialogObserver> m_pModalDialogs;
};
