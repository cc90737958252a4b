#include "CUserInterfaceServer.h"

#include "ForwardCall.h"

#include "CompIMPInitialise.h"

#include <IMemAPI.h>
#include <TModalDialogObserver.h>

#include <QCoreApplication>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QThread>

#include <algorithm>

using namespace ResultCodes;

namespace {

bool onGuiThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// Puts the item before every other item of the menu, its id in the action's data.
QAction* insertFirst(QMenu* menu, const QString& text, const QKeySequence& key, int id)
{
    auto* action = new QAction(text, menu);
    action->setShortcut(key);
    action->setData(id);
    const QList<QAction*> actions = menu->actions();
    menu->insertAction(actions.isEmpty() ? nullptr : actions.first(), action);
    return action;
}

QAction* itemWithId(const QMenu* menu, int id)
{
    const QList<QAction*> actions = menu->actions();
    auto found = std::find_if(actions.begin(), actions.end(), [id](const QAction* action) {
        return !action->isSeparator() && action->data().toInt() == id;
    });
    return found == actions.end() ? nullptr : *found;
}

} // namespace

CUserInterfaceServer::CUserInterfaceServer(CompIMPInitialise* owner)
    : m_pOwner(owner)
    , m_pModalDialogs(std::make_unique<TModalDialogObserver>())
{
}

CUserInterfaceServer::~CUserInterfaceServer()
{
    UI_assignContext(nullptr, nullptr);
}

void CUserInterfaceServer::clearMenuTable()
{
    m_menus.clear();
}

int32_t CUserInterfaceServer::UI_assignContext(QMenuBar* menuBar, QMdiArea* workspace)
{
    m_pWorkspace = workspace;
    m_pMenuBar = menuBar;
    clearMenuTable();
    if (!onGuiThread())
        return kSuccess;
    IMemAPI* memAPI = m_pOwner ? m_pOwner->memAPI() : nullptr;
    if (memAPI) {
        const int32_t closing = memAPI->MAPI_closingDown(false);
        if (closing != kSuccess)
            return closing;
    }
    return destroyHiddenWindows();
}

QWidget* CUserInterfaceServer::stepParent(bool create)
{
    if (!m_pStepParent && create && onGuiThread()) {
        m_pStepParent = std::make_unique<QWidget>();
        m_pStepParent->hide();
    }
    return m_pStepParent.get();
}

TMenuRecord* CUserInterfaceServer::UI_menuObjectFromID(const QString& name, int id)
{
    std::unique_ptr<TMenuRecord>& record = m_menus[name];
    if (!record) {
        record = std::make_unique<TMenuRecord>();
        record->menu = new QMenu(name, m_pWorkspace.data());
    }
    record->id = id;
    return record.get();
}

void CUserInterfaceServer::UI_setupDefaultMenus()
{
    const QString name = QCoreApplication::translate("@MacOSX", "&Windows");
    QMenu* menu = UI_menuObjectFromID(name, kWindowsMenuId)->menu.data();
    if (!menu)
        return;
    const QList<QAction*> actions = menu->actions();
    menu->insertSeparator(actions.isEmpty() ? nullptr : actions.first());
    QAction* closeAll = insertFirst(menu, tr("Close All"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W), kCloseAllId);
    connect(closeAll, &QAction::triggered, this, &CUserInterfaceServer::doCloseAllWindows);
    QAction* close = insertFirst(menu, tr("Close"), QKeySequence(Qt::CTRL | Qt::Key_W), kCloseId);
    connect(close, &QAction::triggered, this, &CUserInterfaceServer::doCloseWindow);
    m_closeAllId = kCloseAllId;
    m_closeId = kCloseId;
    connect(menu, &QMenu::aboutToShow, this, &CUserInterfaceServer::windowsMenuAboutToShow);
}

void CUserInterfaceServer::windowsMenuAboutToShow()
{
    QMenu* menu = UI_menuObjectFromID(tr("&Windows"), kWindowsMenuId)->menu.data();
    if (!m_pWorkspace || !menu)
        return;
    const QList<QMdiSubWindow*> windows = m_pWorkspace->subWindowList();
    const bool anyShown = std::any_of(windows.begin(), windows.end(), [](const QMdiSubWindow* window) {
        return !window->isHidden();
    });
    for (int id : {m_closeAllId, m_closeId}) {
        if (QAction* item = itemWithId(menu, id))
            item->setEnabled(anyShown);
    }
}

void CUserInterfaceServer::editor_helper(quint32, TAddOnDescriptor*, quint32)
{
}

void CUserInterfaceServer::doCloseWindow()
{
}

void CUserInterfaceServer::window_close(int)
{
    doCloseWindow();
}

void CUserInterfaceServer::doCloseAllWindows()
{
}

void CUserInterfaceServer::window_closeAll(int)
{
    doCloseAllWindows();
}

void CUserInterfaceServer::layerMenuAboutToShow()
{
}

// No editor window can be opened yet, so there is none to destroy.
int32_t CUserInterfaceServer::destroyHiddenWindows()
{
    return kSuccess;
}

int32_t CUserInterfaceServer::CS_mainWidget(QWidget** out)
{
    return forwardCall(out);
}

int32_t CUserInterfaceServer::CS_modulePath(IUnknown*, QString& path)
{
    return forwardCall(&path);
}

int32_t CUserInterfaceServer::CS_iUnk(const QUuid&, IUnknown** out)
{
    return forwardCall(out);
}

int32_t CUserInterfaceServer::CS_isEditorOpened(const QUuid&, int, QWidget** out)
{
    return forwardCall(out);
}

int32_t CUserInterfaceServer::CS_reparent(QWidget*, QWidget*, const QPoint&, bool)
{
    return forwardCall();
}

int32_t CUserInterfaceServer::CS_openEditor(const QUuid&, int, QWidget** out, const QRect*, bool)
{
    return forwardCall(out);
}

int32_t CUserInterfaceServer::CS_closeEditor(QWidget*)
{
    return forwardCall();
}

int32_t CUserInterfaceServer::CS_reopenDefaultEditors(bool)
{
    return forwardCall();
}

int32_t CUserInterfaceServer::CS_menuObject(const QString&, QMenu** out)
{
    return forwardCall(out);
}

int32_t CUserInterfaceServer::CS_menuObjectFromID(int, QMenu** out)
{
    return forwardCall(out);
}

int32_t CUserInterfaceServer::CS_activeWindow(QWidget** out)
{
    return forwardCall(out);
}

int32_t CUserInterfaceServer::CS_updatePortInformation()
{
    return forwardCall();
}

int32_t CUserInterfaceServer::CS_closeParent()
{
    return forwardCall();
}

int32_t CUserInterfaceServer::CS_showHelp(const QString&)
{
    return forwardCall();
}

int32_t CUserInterfaceServer::CS_saveViaStream(QDataStream&)
{
    return forwardCall();
}

int32_t CUserInterfaceServer::CS_loadViaStream(QDataStream&)
{
    return forwardCall();
}

CompIMPInitialise* CUserInterfaceServer::CS_compInitialize()
{
    return m_pOwner;
}
