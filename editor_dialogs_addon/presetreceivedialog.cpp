#include "presetreceivedialog.h"

#include "DialogForm.h"

PresetReceiveDialog::PresetReceiveDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    initDialogForm(this, name, modal);
}

IMemAPI* PresetReceiveDialog::memapi() const
{
    return nullptr;
}

void PresetReceiveDialog::execute()
{
    deleteLater();
}

void PresetReceiveDialog::setupDialog()
{
}
