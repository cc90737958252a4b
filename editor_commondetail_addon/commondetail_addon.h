#pragma once

#include <TEditorAddOn.h>

class CommonDetailIEditorExtensions;
class QWidget;

// The common-detail add-on: one editor, Common Detail, of which at most one window exists.
class CommonDetailAddOn : public TEditorAddOn<CommonDetailIEditorExtensions>
{
public:
    CommonDetailAddOn();

    int32_t Init_CommonDetailAddOn();

    int GP_editorCount(int32_t* status) override;
    TGP_Information* GP_inforamtion(int index, int32_t* status) override;
    QWidget* GP_create(int instance, int32_t* status) override;

protected:
    ~CommonDetailAddOn() override;

private:
    SingleEditorWindow<CommonDetailIEditorExtensions> m_window;
};
