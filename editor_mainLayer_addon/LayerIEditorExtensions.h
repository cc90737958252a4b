#pragma once

#include <IEditorExtensions.h>
#include <IMemAPI.h>

#include <QFrame>
#include <QMap>

#include <cstdint>

class ChannelStrip;
class IClientServices;
class LayerAddOn;
class MasterStrip;

// The Part Mixer window: sixteen channel strips, the master strip and the staggered voice names.
// It opens the part-detail, common-detail and voice-list editors, and takes the control surface's
// two requests: open a window, and move the focus to the control of a touched parameter.
class LayerIEditorExtensions : public QFrame, public IEditorExtensions
{
    Q_OBJECT
public:
    LayerIEditorExtensions(LayerAddOn* addOn, IClientServices* services, QWidget* parent = nullptr,
                           const char* name = nullptr, Qt::WindowFlags flags = {});
    ~LayerIEditorExtensions() override;

    int32_t ppd_save(QVariant* data) override;
    int32_t ppd_load(const QVariant* data) override;
    int32_t EX_postInitialize(IMemAPI* api) override;
    int32_t EX_execute() override;
    int32_t EX_module(IGenericEditorPluginInterface** owner) override;

    // Strip 1 to 16; null outside.
    ChannelStrip* strip(int number) const;
    MasterStrip* masterStrip() const { return m_master; }
    // The bound control of each (element << 16) + (part << 8) + parameter, the first one found.
    const QMap<int32_t, QWidget*>& widgetKeys() const { return m_widgetKeys; }

    // "IEditorExtensions" gives this window's extensions, for callers that know only its name.
    virtual void* qt_cast(const char* className);

public slots:
    IMemAPI* memapi() const { return m_memAPI; }
    void openPartDetail(int part);
    void openCommonDetail();
    void openVoiceDialog(int part);
    void openGuiWindow(int window, int page, int item);
    void remoteControlFocus(int element, int part, int parameter);

signals:
    void partChanged(const int part);
    void guiWindowChanged(int window, int page, int item);
    void remoteFocusChanged(int element, int part, int parameter);

private:
    // The editor in front of the workspace, as the first child of the active view's viewport.
    QWidget* frontEditor() const;
    void openEditor(const class QUuid& classId, int index);
    void buildWidgetKeys();

    LayerAddOn* m_addOn;
    IClientServices* m_services;
    IMemAPI* m_memAPI = nullptr;
    ChannelStrip* m_strips[16] = {};
    MasterStrip* m_master = nullptr;
    QMap<int32_t, QWidget*> m_widgetKeys;
};
