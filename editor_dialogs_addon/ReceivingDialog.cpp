#include "ReceivingDialog.h"

#include "DialogForm.h"

ReceivingDialog::ReceivingDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    initDialogForm(this, name, modal);
}

IMemAPI* ReceivingDialog::memapi() const
{
    return nullptr;
}

void ReceivingDialog::execute()
{
    deleteLater();
}
