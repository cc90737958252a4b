#include "CUserInterfaceServer.h"

#include "CUserInterfaceServerHelpers.h"
#include "ForwardCall.h"

#include "CompIMPInitialise.h"

#include <CAppServer.h>
#include <IEditorExtensions.h>
#include <IGenericEditorPluginInterface.h>
#include <IMemAPI.h>
#include <NS_Utilities.h>
#include <TModalDialogObserver.h>
#include <WidgetUtilities.h>

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QFont>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QThread>

#include <algorithm>

using namespace ResultCodes;
using namespace UIServerHelpers;

namespace {

// The keys of the windows menu's "Close" and "Close All".
QKeySequence closeKey()
{
    return QKeySequence(Qt::CTRL | Qt::Key_W);
}

QKeySequence closeAllKey()
{
    return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W);
}

// A frame's own menu closes it on the platform's close keys, Ctrl+W among them. Two actions on one
// key in one window make Qt fire neither, so the frame's menu gives up the windows menu's keys and
// keeps its others (Ctrl+F4); the windows menu's "Close" then closes the front editor.
void leaveCloseKeysToWindowsMenu(QMdiSubWindow* frame)
{
    QMenu* menu = frame->systemMenu();
    if (!menu)
        return;
    for (QAction* action : menu->actions()) {
        QList<QKeySequence> keys = action->shortcuts();
        const auto taken =
            keys.removeIf([](const QKeySequence& key) { return key == closeKey() || key == closeAllKey(); });
        if (taken > 0)
            action->setShortcuts(keys);
    }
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

// A framed editor goes with its frame, so no empty frame stays behind in the workspace.
void deleteEditor(QWidget* editor)
{
    if (QMdiSubWindow* frame = frameOf(editor))
        delete frame;
    else
        delete editor;
}

// An editor in a frame is sized through the frame, which lays it out. The frame's margins give its
// extra size: a hidden frame does not lay its editor out, so the editor's own size may be stale.
void resizeEditor(QWidget* editor, const QSize& size)
{
    if (QMdiSubWindow* frame = frameOf(editor))
        frame->resize(size + (frame->size() - frame->contentsRect().size()));
    else
        editor->resize(size);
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
    if (workspace)
        connect(workspace, &QMdiArea::subWindowActivated, this, &CUserInterfaceServer::scheduleLayoutRefresh,
                Qt::UniqueConnection);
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
        // Without a workspace the step parent holds the menu, which would otherwise outlive the
        // server with nobody to delete it.
        QWidget* parent = m_pWorkspace ? static_cast<QWidget*>(m_pWorkspace.data()) : stepParent(true);
        record->menu = new QMenu(name, parent);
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
    QAction* closeAll = insertFirst(menu, tr("Close All"), closeAllKey(), kCloseAllId);
    connect(closeAll, &QAction::triggered, this, &CUserInterfaceServer::doCloseAllWindows);
    QAction* close = insertFirst(menu, tr("Close"), closeKey(), kCloseId);
    connect(close, &QAction::triggered, this, qOverload<>(&CUserInterfaceServer::doCloseWindow));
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

// ---- Editor windows ------------------------------------------------------------------------------

QString CUserInterfaceServer::editorWindowKey(int instance, const QUuid& classId)
{
    return QStringLiteral("%1;%2").arg(instance).arg(classId.toString());
}

IMemAPI* CUserInterfaceServer::memAPI() const
{
    return m_pOwner ? m_pOwner->memAPI() : nullptr;
}

void CUserInterfaceServer::editor_helper(quint32 id, TAddOnDescriptor* desc, quint32 modifierFlags)
{
    editor_helper(true, id, desc, nullptr, nullptr, modifierFlags);
}

void CUserInterfaceServer::editor_helper(bool show, unsigned index, TAddOnDescriptor* descriptor, QWidget** out,
                                         const QRect* rect, unsigned modifierFlags)
{
    if (out)
        *out = nullptr;
    IMemAPI* api = memAPI();
    if (!api || !descriptor || !descriptor->addOn)
        return;
    // Control held while choosing reads the description as the add-on gives it before adjusting it.
    const bool raw = modifierFlags & unsigned(NS_Utilities::kControlButton);
    const int first = index != 0 ? int(index) : 1;
    const int last = index != 0 ? int(index) : descriptor->addOn->GP_editorCount(nullptr);
    const QPointer<CUserInterfaceServer> self(this);
    for (int i = first; i <= last; ++i) {
        Description description(descriptor->addOn, i, raw);
        if (!description || (index == 0 && !(description->flags & GP_FLAG_OPEN_BY_DEFAULT)))
            continue;
        IGenericEditorPluginInterface* serving =
            description->servingAddOn ? description->servingAddOn : descriptor->addOn;
        const uint16_t flags = description->flags;
        MemAPILock lock(api, !(flags & GP_FLAG_NO_LOCK));
        const int instance = description->instanceFor(i);
        const QString key = editorWindowKey(instance, description->classId);
        const int subId = description->subIdFor(i);
        if (flags & GP_FLAG_CLOSE_OTHERS)
            closeSiblings(serving, i, raw);
        description.release();
        if (!self || !openEditor(EditorRequest{show, key, instance, subId, flags, serving, out, rect}, lock))
            return;
    }
}

void CUserInterfaceServer::closeSiblings(IGenericEditorPluginInterface* serving, int index, bool raw)
{
    // Compared with the editor being opened, never with the index asked for: opening every default
    // editor (index 0) must not close the one it is opening.
    const int count = serving->GP_editorCount(nullptr);
    for (int j = 1; j <= count; ++j) {
        if (j == index)
            continue;
        Description sibling(serving, j, raw);
        if (!sibling)
            continue;
        QWidget* window = nullptr;
        CS_isEditorOpened(sibling->classId, j, &window);
        if (window)
            CS_closeEditor(window);
    }
}

bool CUserInterfaceServer::openEditor(const EditorRequest& request, MemAPILock& lock)
{
    const QPointer<QWidget> existing = qobject_cast<QWidget*>(m_editors[request.key]);
    if (!(request.flags & (GP_FLAG_COMMAND | GP_FLAG_NO_LOCK)))
        CAppServer::PrepareForBusyAction();

    QPointer<QWidget> current;
    if ((request.flags & GP_FLAG_SINGLE_INSTANCE) && existing) {
        current = existing.data();
    } else {
        const QPointer<CUserInterfaceServer> self(this);
        QWidget* editor = m_pWorkspace ? createCheckedEditor(request.serving, request.instance) : nullptr;
        if (!self)
            return false;
        if (editor)
            adoptEditor(editor, request, !existing);
        current = editor;
    }

    if (current) {
        IEditorExtensions* extensions = request.serving->GP_extension(current, nullptr);
        if (extensions)
            extensions->EX_postInitialize(memAPI());
        if (request.flags & GP_FLAG_COMMAND) {
            if (!((request.flags & GP_FLAG_HAND_OVER) && request.out)) {
                lock.unlock();
                if (extensions)
                    extensions->EX_execute();
                if (current)
                    current->deleteLater();
                return false;
            }
        } else {
            placeInWorkspace(current, request.rect);
        }
    }

    lock.unlock();
    if (!current)
        return true;
    if (request.out)
        *request.out = current;
    request.serving->GP_selectSubId(current, request.subId);
    if (request.show && current)
        bringForward(current, request.key);
    scheduleLayoutRefresh();
    return true;
}

void CUserInterfaceServer::adoptEditor(QWidget* editor, const EditorRequest& request, bool keyed)
{
    if (!(request.flags & GP_FLAG_COMMAND) && (request.flags & GP_FLAG_TOOL_WINDOW))
        editor->setWindowFlags(editor->windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
    editor->setFont(QFont(QStringLiteral("Arial"), 8));
    enlargeFlaggedFonts(editor);
    if (keyed) {
        if (request.flags & GP_FLAG_HIDE_ON_CLOSE)
            editor->setAttribute(Qt::WA_DeleteOnClose, false);
        m_editors[request.key] = editor;
    }
    m_instances[editor] = request.instance;
    const bool watched = connect(editor, SIGNAL(destroyed(QObject*)), this, SLOT(createdEditorsDestroyedHandler(QObject*)));
    Q_ASSERT(watched);
    Q_UNUSED(watched);
    editor->installEventFilter(this);
}

QWidget* CUserInterfaceServer::createCheckedEditor(IGenericEditorPluginInterface* addOn, int instance)
{
    // The check deletes a widget it refuses, so the caption is taken before.
    auto create = [addOn, instance](QByteArray* caption) -> QWidget* {
        QWidget* editor = addOn->GP_create(instance, nullptr);
        if (editor)
            *caption = editor->windowTitle().toLatin1();
        return editor;
    };
    QByteArray caption;
    QWidget* editor = create(&caption);
    if (!editor)
        return nullptr;
    editor = NS_Utilities::checkForSystemLimit(editor, caption.constData(), true);
    if (editor)
        return editor;

    const QPointer<CUserInterfaceServer> self(this);
    destroyHiddenWindows();
    if (!self)
        return nullptr;
    editor = create(&caption);
    if (!editor)
        return nullptr;
    editor = NS_Utilities::checkForSystemLimit(editor, caption.constData(), true);
    if (!editor) {
        purgeHiddenEditors();
        editor = create(&caption);
        if (!editor)
            return nullptr;
    }
    return NS_Utilities::checkForSystemLimit(editor, caption.constData(), false);
}

void CUserInterfaceServer::purgeHiddenEditors()
{
    // Each deletion may take other widgets with it, so the search starts again after every one.
    for (;;) {
        const QWidgetList widgets = QApplication::allWidgets();
        auto hidden = std::find_if(widgets.begin(), widgets.end(), [](QWidget* widget) {
            return widget->isHidden() && dynamic_cast<IEditorExtensions*>(widget);
        });
        if (hidden == widgets.end())
            return;
        deleteEditor(*hidden);
    }
}

void CUserInterfaceServer::placeInWorkspace(QWidget* editor, const QRect* rect)
{
    if (!editor->parentWidget() && m_pWorkspace) {
        // The frame carries the title bar, so it is the frame that loses the maximise button and
        // that stays on top.
        Qt::WindowFlags frameFlags = editor->windowFlags() & Qt::WindowStaysOnTopHint;
        if (editor->minimumSize() == editor->maximumSize())
            frameFlags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
        const bool sizedItself = editor->testAttribute(Qt::WA_Resized);
        const QSize ownSize = editor->size();
        QMdiSubWindow* frame = m_pWorkspace->addSubWindow(editor, frameFlags);
        leaveCloseKeysToWindowsMenu(frame);
        // The frame lives and dies with its editor: one that only hides keeps its frame.
        frame->setAttribute(Qt::WA_DeleteOnClose, editor->testAttribute(Qt::WA_DeleteOnClose));
        frame->move(0, 0);
        // The frame takes its editor's size hint, which an editor laid out by hand does not give:
        // it would open as a bare title bar. An editor that sized itself keeps that size.
        if (sizedItself)
            resizeEditor(editor, ownSize);
        // Its moves and resizes change the saved layout.
        frame->installEventFilter(this);
        frame->show();
    }
    if (!rect || !editor)
        return;
    if (QMdiSubWindow* frame = frameOf(editor)) {
        frame->move(rect->topLeft());
        if (rect->topLeft() == QPoint(0, 0) && m_pWorkspace) {
            const QSize extra = frame->size() - editor->size();
            if (m_pWorkspace->size() == rect->size() + extra) {
                frame->showMaximized();
                return;
            }
        }
    }
    resizeEditor(editor, rect->size());
}

void CUserInterfaceServer::bringForward(QWidget* editor, const QString& key)
{
    QMdiSubWindow* frame = frameOf(editor);
    if (editor->isHidden()) {
        const auto closed = m_closedGeometry.find(key);
        if (closed != m_closedGeometry.end() && !closed->second.isNull()) {
            resizeEditor(editor, closed->second.size());
            if (frame)
                frame->move(closed->second.topLeft());
        }
    }
    if (frame)
        frame->show();
    editor->show();
    if (frame && m_pWorkspace && frame->mdiArea() == m_pWorkspace)
        m_pWorkspace->setActiveSubWindow(frame);
}

void CUserInterfaceServer::enlargeFlaggedFonts(QWidget* widget)
{
    if (!widget)
        return;
    for (QObject* child : widget->children()) {
        if (child->isWidgetType())
            enlargeFlaggedFonts(static_cast<QWidget*>(child));
    }
    if (!widget->testAttribute(Qt::WA_SetFont))
        return;
    QFont font = widget->font();
    // A font given in pixels (a form's own) has no point size to enlarge: it keeps its size.
    if (font.pointSize() <= 0)
        return;
    font.setPointSize(int(float(font.pointSize()) * 1.25f + 0.5f));
    widget->setFont(font);
}

void CUserInterfaceServer::doCloseWindow()
{
    QWidget* editor = nullptr;
    CS_activeWindow(&editor);
    doCloseWindow(editor);
}

void CUserInterfaceServer::doCloseWindow(QWidget* editor)
{
    if (!onGuiThread())
        return;
    {
        MemAPILock lock(memAPI());
        if (editor && NS_Utilities::cancelPopupWidgets() != 0) {
            CAppServer::PrepareForBusyAction();
            // The frame's close reaches the editor first, so the editor still sees its close.
            if (QMdiSubWindow* frame = frameOf(editor))
                frame->close();
            else
                editor->close();
        }
    }
    processPendingEvents();
}

void CUserInterfaceServer::window_close(int)
{
    doCloseWindow();
}

void CUserInterfaceServer::doCloseAllWindows()
{
    if (!onGuiThread())
        return;
    MemAPILock lock(memAPI());
    if (m_pWorkspace && NS_Utilities::cancelPopupWidgets() != 0) {
        CAppServer::PrepareForBusyAction();
        m_pWorkspace->closeAllSubWindows();
    }
}

void CUserInterfaceServer::window_closeAll(int)
{
    doCloseAllWindows();
}

void CUserInterfaceServer::layerMenuAboutToShow()
{
}

bool CUserInterfaceServer::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Close:
    case QEvent::WindowStateChange:
    case QEvent::ZOrderChange:
        scheduleLayoutRefresh();
        break;
    default:
        break;
    }
    if (event->type() == QEvent::Close) {
        const auto keyed = std::find_if(m_editors.begin(), m_editors.end(),
                                        [watched](const auto& entry) { return entry.second == watched; });
        auto* editor = qobject_cast<QWidget*>(watched);
        if (keyed != m_editors.end() && editor) {
            const QWidget* frame = editor->parentWidget();
            m_closedGeometry[keyed->first] = QRect(frame ? frame->pos() : QPoint(0, 0), editor->size());
        }
    }
    // A deferred delete takes no lock here: the destroyed handler takes and gives back the memory
    // API's lock itself, so the lock stays balanced however an editor dies.
    return QObject::eventFilter(watched, event);
}

void CUserInterfaceServer::createdEditorsDestroyedHandler(QObject* editor)
{
    IMemAPI* api = memAPI();
    if (api)
        api->MAPI_suspendNotifications(true);
    {
        MemAPILock lock(api);
        const auto keyed = std::find_if(m_editors.begin(), m_editors.end(),
                                        [editor](const auto& entry) { return entry.second == editor; });
        if (keyed != m_editors.end())
            m_editors.erase(keyed);
        const QObjectList children = editor->children();
        for (QObject* child : children)
            delete child;
    }
    if (api)
        api->MAPI_suspendNotifications(false);
    scheduleLayoutRefresh();
    // Asked once the deletion is over: an editor may die with the workspace itself, which must
    // not be asked anything while it is being destroyed.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_pWorkspace && !m_pWorkspace->currentSubWindow())
                m_pWorkspace->setFocus();
        },
        Qt::QueuedConnection);
}

int32_t CUserInterfaceServer::destroyHiddenWindows()
{
    if (!onGuiThread())
        return kSuccess;
    const QPointer<CUserInterfaceServer> self(this);
    processPendingEvents();
    IMemAPI* api = self ? memAPI() : nullptr;
    if (!api)
        return kSuccess;
    MemAPILock lock(api);
    // Gathered first: each deletion removes its key-table entry, and may take other editors along.
    QList<QPointer<QWidget>> hidden;
    for (const auto& entry : m_editors) {
        auto* editor = qobject_cast<QWidget*>(entry.second);
        if (editor && editor->isHidden())
            hidden.append(editor);
    }
    for (const QPointer<QWidget>& editor : std::as_const(hidden)) {
        if (editor)
            deleteEditor(editor);
    }
    return kSuccess;
}
