#include "CUserInterfaceServer.h"

#include "ForwardCall.h"

#include <TModalDialogObserver.h>

CUserInterfaceServer::CUserInterfaceServer(CompIMPInitialise* owner)
    : m_pOwner(owner)
    , m_pModalDialogs(std::make_unique<TModalDialogObserver>())
{
}

CUserInterfaceServer::~CUserInterfaceServer() = default;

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
