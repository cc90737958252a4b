#pragma once

#include <TEditorAddOn.h>

class LayerIEditorExtensions;
class QWidget;

// The part-mixer add-on: one editor, the Part Mixer, of which at most one window exists.
class LayerAddOn : public TEditorAddOn<LayerIEditorExtensions>
{
public:
    LayerAddOn();

    int32_t Init_LayerAddOn();

    int GP_editorCount(int32_t* status) override;
    TGP_Information* GP_inforamtion(int index, int32_t* status) override;
    QWidget* GP_create(int instance, int32_t* status) override;

protected:
    ~LayerAddOn() override;

private:
    SingleEditorWindow<LayerIEditorExtensions> m_window;
};
