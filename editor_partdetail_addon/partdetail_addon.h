#pragma once

#include <TEditorAddOn.h>

class PartDetailIEditorExtensions;
class QWidget;

// The part-detail add-on: 32 editors of one window class. Editors 1 to 16 show parts 1 to 16 and
// sit in the window menu; editors 17 to 32 carry the instance numbers of the first sixteen, so
// they open the same windows, and close the other part-detail windows first (the part mixer opens
// them for control-surface requests that name an item). A new window on every GP_create: keeping
// one window per instance number is the host's task.
class PartDetailAddOn : public TEditorAddOn<PartDetailIEditorExtensions>
{
public:
    PartDetailAddOn();

    int32_t Init_PartDetailAddOn();

    int GP_editorCount(int32_t* status) override;
    TGP_Information* GP_inforamtion(int index, int32_t* status) override;
    QWidget* GP_create(int index, int32_t* status) override;

protected:
    ~PartDetailAddOn() override;
};
