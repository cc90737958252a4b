#pragma once

#include <CGenericEditorAddOn.h>

#include <QPointer>

class CommonDetailIEditorExtensions;
class QWidget;

// The common-detail add-on: one editor, Common Detail, of which at most one window exists.
class CommonDetailAddOn : public CGenericEditorAddOn
{
public:
    CommonDetailAddOn();

    int32_t Init_CommonDetailAddOn();

    int32_t GP_initialize(IMemAPI* api, IClientServices* services) override;
    int32_t GP_terminate() override;
    int32_t GP_uiEvent(unsigned event) override;
    int GP_editorCount(int32_t* status) override;
    TGP_Information* GP_inforamtion(int index, int32_t* status) override;
    QWidget* GP_create(int instance, int32_t* status) override;
    IEditorExtensions* GP_extension(QWidget* editor, int32_t* status) override;

protected:
    ~CommonDetailAddOn() override;

private:
    IClientServices* m_services = nullptr;
    // Cleared by the window's own destruction, so the next request builds a new one.
    QPointer<QWidget> m_window;
    QPointer<CommonDetailIEditorExtensions> m_editor;
};
