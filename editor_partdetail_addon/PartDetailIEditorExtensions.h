#pragma once

#include "PartDetail.h"

#include <IEditorExtensions.h>

#include <QMap>

#include <cstdint>

class IClientServices;
class PartDetailAddOn;

// The Part Detail window of one part: the form, bound once the host hands over the memory API,
// opening the part's voice list from its bank and voice names, and taking the control surface's
// two requests: show a page, and move the focus to the control of a touched parameter.
class PartDetailIEditorExtensions : public PartDetail, public IEditorExtensions
{
    Q_OBJECT
public:
    PartDetailIEditorExtensions(PartDetailAddOn* addOn, QWidget* parent, const char* name, Qt::WindowFlags flags,
                                const QString& caption, IClientServices* services);
    ~PartDetailIEditorExtensions() override;

    IMemAPI* memapi() const override { return m_memAPI; }

    int32_t ppd_save(QVariant* data) override;
    int32_t ppd_load(const QVariant* data) override;
    int32_t EX_postInitialize(IMemAPI* api) override;
    int32_t EX_execute() override;
    int32_t EX_module(IGenericEditorPluginInterface** owner) override;

    // The bound control of each (element << 16) + parameter, the first one found; value texts are
    // left out, so a parameter with a text and a dial finds its dial.
    const QMap<int32_t, QWidget*>& widgetKeys() const { return m_widgetKeys; }

    // "IEditorExtensions" gives this window's extensions, for callers that know only its name.
    virtual void* qt_cast(const char* className);

public slots:
    void setLayerNumber(const int part) override;
    virtual void openVoiceDialog();
    void guiWindowChanged(int window, int page, int item);
    void remoteFocusChanged(int element, int part, int parameter);

private:
    void buildWidgetKeys();

    IClientServices* m_services;
    IMemAPI* m_memAPI = nullptr;
    PartDetailAddOn* m_addOn;
    QMap<int32_t, QWidget*> m_widgetKeys;
};
