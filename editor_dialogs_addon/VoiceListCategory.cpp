#include "VoiceListCategory.h"

#include "DialogForm.h"

VoiceListCategory::VoiceListCategory(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    initDialogForm(this, name, modal);
}

void VoiceListCategory::execute()
{
    deleteLater();
}
