// The client services the add-ons and the memory API call on the user-interface server.
#include "CUserInterfaceServer.h"

#include "CUserInterfaceServerHelpers.h"
#include "CompIMPInitialise.h"

#include <HelpViewer.h>
#include <IGenericEditorPluginInterface.h>
#include <NS_Utilities.h>
#include <ResultCodes.h>

#include <cstdlib>

using namespace ResultCodes;
using namespace UIServerHelpers;

namespace {

// Title handed to the help viewer; the viewer's application identifier is also derived from it.
const char kHelpTitle[] = "PIREL-VORN (Multi)";

} // namespace

const char* const CUserInterfaceServer::kHelpViewerPattern = HelpViewer::kIdentifierPattern;

// A workspace that is already gone yields null with kSuccess; only a null out pointer fails.
int32_t CUserInterfaceServer::CS_mainWidget(QWidget** out)
{
    if (!out)
        return kFailure;
    *out = m_pWorkspace.data();
    return kSuccess;
}

// An add-on is matched by comparing its IUnknown pointer with each loaded descriptor's; on failure
// path is left unchanged.
int32_t CUserInterfaceServer::CS_modulePath(IUnknown* addOn, QString& path)
{
    if (!addOn || !m_pOwner || !m_pOwner->addOns())
        return kFailure;
    for (const TAddOnDescriptor* descriptor : m_pOwner->addOns()->descriptors()) {
        if (descriptor->addOn && static_cast<IUnknown*>(descriptor->addOn) == addOn) {
            path = descriptor->folder.absolutePath();
            return kSuccess;
        }
    }
    return kFailure;
}

// *out is cleared before any other check, so every failure leaves it null; the first descriptor
// with this class id and a loaded add-on wins.
int32_t CUserInterfaceServer::CS_iUnk(const QUuid& classId, IUnknown** out)
{
    if (!out)
        return kFailure;
    *out = nullptr;
    if (!m_pOwner || !m_pOwner->addOns())
        return kFailure;
    for (const TAddOnDescriptor* descriptor : m_pOwner->addOns()->descriptors()) {
        if (descriptor->classId == classId && descriptor->addOn) {
            *out = descriptor->addOn;
            return kSuccess;
        }
    }
    return kFailure;
}

// kSuccess means only that the lookup ran: an editor that is not open gives kSuccess with *out
// null. Instances of zero or below fail.
int32_t CUserInterfaceServer::CS_isEditorOpened(const QUuid& classId, int instance, QWidget** out)
{
    if (!out)
        return kFailure;
    *out = nullptr;
    if (instance <= 0)
        return kFailure;
    *out = qobject_cast<QWidget*>(m_editors[editorWindowKey(instance, classId)]);
    return kSuccess;
}

int32_t CUserInterfaceServer::CS_reparent(QWidget* editor, QWidget* parent, const QPoint& pos, bool show)
{
    if (!editor)
        return kFailure;
    // The frame an editor leaves would stay in the workspace as an empty window.
    QMdiSubWindow* frame = frameOf(editor);
    // Reparenting into its own frame keeps the frame; any other target detaches the editor first,
    // so the frame's deferred deletion does not take the editor with it.
    if (frame && parent != frame) {
        frame->setWidget(nullptr);
        frame->deleteLater();
    }
    editor->setParent(parent);
    editor->move(pos);
    if (show)
        editor->show();
    const auto known = m_instances.find(editor);
    // The sign records where the editor lives, e.g. instance 3 moved into a dock becomes -3 and
    // moved back to no parent becomes 3; the layout records read it through std::abs.
    if (known != m_instances.end())
        known->second = parent ? -std::abs(known->second) : std::abs(known->second);
    // Keeps the records that host-thread saves write in step with the move.
    scheduleLayoutRefresh();
    return kSuccess;
}

int32_t CUserInterfaceServer::CS_openEditor(const QUuid& classId, int instance, QWidget** out, const QRect* rect,
                                            bool show)
{
    if (!out || !m_pOwner)
        return kFailure;
    *out = nullptr;
    // Modifier flags 0, unlike the reopening's; the result depends only on whether an editor came
    // back.
    m_pOwner->createEditorByCLSID(0, show, classId, instance, out, this, rect);
    return *out ? kSuccess : kFailure;
}

int32_t CUserInterfaceServer::CS_closeEditor(QWidget* editor)
{
    if (!onGuiThread())
        return kFailure;
    // A null editor means closing every window; the server may be destroyed while pending events
    // run, hence the guard before destroyHiddenWindows.
    if (editor) {
        doCloseWindow(editor);
        return kSuccess;
    }
    const QPointer<CUserInterfaceServer> self(this);
    doCloseAllWindows();
    processPendingEvents();
    if (self)
        destroyHiddenWindows();
    return kSuccess;
}

int32_t CUserInterfaceServer::CS_reopenDefaultEditors(bool fromSnapshot)
{
    // The snapshot path ends in an unforced trigger; forcing reopens even with nothing saved,
    // which then opens the default editor.
    if (fromSnapshot)
        UI_loadUIState();
    else
        UI_triggerSavedUILoading(true);
    return kSuccess;
}

int32_t CUserInterfaceServer::CS_menuObject(const QString& name, QMenu** out)
{
    TMenuRecord* record = UI_menuObject(name);
    if (!out)
        return kFailure;
    *out = record->menu.data();
    return *out ? kSuccess : kFailure;
}

int32_t CUserInterfaceServer::CS_menuObjectFromID(int id, QMenu** out)
{
    if (out)
        *out = nullptr;
    // The first menu with this id wins; *out was cleared above, so no match gives null and
    // kFailure.
    for (const auto& entry : m_menus) {
        if (entry.second->id != id)
            continue;
        if (out)
            *out = entry.second->menu.data();
        break;
    }
    return out && *out ? kSuccess : kFailure;
}

int32_t CUserInterfaceServer::CS_activeWindow(QWidget** out)
{
    if (!out)
        return kFailure;
    // The workspace's own front window: it stays current while another application is active.
    const QMdiSubWindow* front = m_pWorkspace ? m_pWorkspace->currentSubWindow() : nullptr;
    *out = front ? front->widget() : nullptr;
    return kSuccess;
}

int32_t CUserInterfaceServer::CS_updatePortInformation()
{
    if (!m_pOwner)
        return kFailure;
    m_pOwner->forceUpdatePortInformationForAll();
    return kSuccess;
}

int32_t CUserInterfaceServer::CS_closeParent()
{
    if (!m_pWorkspace)
        return kFailure;
    // Closes the top-level window holding the workspace, not the workspace itself.
    if (QWidget* topLevel = m_pWorkspace->window())
        topLevel->close();
    return kSuccess;
}

int32_t CUserInterfaceServer::CS_showHelp(const QString& topic)
{
    const QString title = QString::fromLatin1(kHelpTitle);
    QString applicationId = HelpViewer::identifier(title);
    // The topic names a PDF, e.g. "intro" opens "intro.pdf".
    NS_Utilities::ShowHelpDocumentation(title, nullptr, QStringLiteral("%1.pdf").arg(topic), &applicationId);
    return kSuccess;
}

int32_t CUserInterfaceServer::CS_saveViaStream(QDataStream& stream)
{
    // While saved windows reopen, this writes only the end marker, and the load below leaves the
    // stream unread.
    return UI_saveLoadUIstate(false, stream);
}

int32_t CUserInterfaceServer::CS_loadViaStream(QDataStream& stream)
{
    return UI_saveLoadUIstate(true, stream);
}

CompIMPInitialise* CUserInterfaceServer::CS_compInitialize()
{
    // Null when the server has no owner.
    return m_pOwner;
}
