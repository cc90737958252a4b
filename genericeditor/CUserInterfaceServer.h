#pragma once

#include <IClientServices.h>

#include <QObject>

#include <memory>

class TModalDialogObserver;

// The component's user interface: workspace, menus, editor windows and their saved layout, and
// the client services the add-ons and the memory API call. Owned by the component. The component's
// final release asks its modal-dialog observer before it tears anything down. The services are
// forward calls so far.
class CUserInterfaceServer : public QObject, public IClientServices {
    Q_OBJECT
public:
    explicit CUserInterfaceServer(CompIMPInitialise* owner);
    ~CUserInterfaceServer() override;

    TModalDialogObserver* modalDialogObserver() const { return m_pModalDialogs.get(); }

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

private:
    CompIMPInitialise* m_pOwner;
    // Made with the server, without a parent.
    std::unique_ptr<TModalDialogObserver> m_pModalDialogs;
};
