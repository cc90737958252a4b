#pragma once

#include "CommonDetail.h"

#include <IEditorExtensions.h>

#include <QMap>

#include <cstdint>

class CommonDetailAddOn;
class IClientServices;
class IMemAPI;

// The common-detail editor: the form bound to the memory API, opening the arpeggio picker, and
// following the control surface's two requests passed on by the part mixer (show a page, move the
// focus to the control of a touched parameter).
class CommonDetailIEditorExtensions : public CommonDetail, public IEditorExtensions
{
    Q_OBJECT
public:
    CommonDetailIEditorExtensions(CommonDetailAddOn* addOn, QWidget* parent, const char* name, Qt::WindowFlags flags,
                                  const QString& caption, IClientServices* services);
    ~CommonDetailIEditorExtensions() override;

    int32_t ppd_save(QVariant* data) override;
    int32_t ppd_load(const QVariant* data) override;
    int32_t EX_postInitialize(IMemAPI* api) override;
    int32_t EX_execute() override;
    int32_t EX_module(IGenericEditorPluginInterface** owner) override;

    IMemAPI* memapi() const override { return m_memAPI; }

    // The bound control of each (element << 16) + (part << 8) + parameter, the first one found;
    // text sliders are left out, as the dial of the same parameter takes the focus.
    const QMap<int32_t, QWidget*>& focusMap() const { return m_focusMap; }

    // "IEditorExtensions" gives this editor's extensions, for callers that know only its name.
    virtual void* qt_cast(const char* className);

public slots:
    void openArpDialog();
    void guiWindowChanged(int window, int page, int item);
    void remoteFocusChanged(int element, int part, int parameter);

private:
    void buildFocusMap();

    IClientServices* m_services;
    CommonDetailAddOn* m_addOn;
    IMemAPI* m_memAPI = nullptr;
    QMap<int32_t, QWidget*> m_focusMap;
};
