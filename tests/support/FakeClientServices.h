#pragma once

#include <IClientServices.h>

#include <QList>
#include <QMap>
#include <QPair>
#include <QUuid>

// Client services without a host component: records the editors it is asked to open and the
// windows it is asked to close, and answers every other service with the failure code and null
// results. An open hands back the widget the test gave for that editor (null by default); an
// editor that came back with a widget counts as open until that widget is closed.
class FakeClientServices : public IClientServices {
public:
    FakeClientServices() = default;
    virtual ~FakeClientServices() = default;

    using Editor = QPair<QUuid, int>;

    // Editors passed to CS_openEditor as (module, instance), in call order.
    QList<Editor> openedEditors;
    // What CS_openEditor hands back per editor; also what CS_isEditorOpened finds once opened.
    QMap<Editor, QWidget*> editorWidgets;
    // The editors open now, with their widgets.
    QMap<Editor, QWidget*> openEditors;

    // Windows passed to CS_closeEditor, in call order.
    QList<QWidget*> closedEditors;
    // What CS_closeEditor answers (0 on the GUI thread in the real component).
    int32_t closeEditorResult = 0;

    // What CS_activeWindow hands back: the active editor's window as the add-on made it (its scroll
    // view); null answers failure, as with no active window.
    QWidget* activeWindow = nullptr;

    int32_t CS_mainWidget(QWidget** out) override;
    int32_t CS_modulePath(IUnknown* addOn, QString& path) override;
    int32_t CS_iUnk(const QUuid& classId, IUnknown** out) override;
    int32_t CS_isEditorOpened(const QUuid& classId, int instance, QWidget** out) override;
    int32_t CS_reparent(QWidget* editor, QWidget* parent, const QPoint& pos, bool show) override;
    int32_t CS_openEditor(const QUuid& classId, int instance, QWidget** out, const QRect* rect,
                          bool show) override;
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
    CompIMPInitialise* CS_compInitialize() override;
};
