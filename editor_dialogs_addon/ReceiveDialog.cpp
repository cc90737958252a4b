#include "ReceiveDialog.h"

#include "DialogForm.h"

ReceiveDialog::ReceiveDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    initDialogForm(this, name, modal);
}

IMemAPI* ReceiveDialog::memapi() const
{
    return nullptr;
}

void ReceiveDialog::execute()
{
    deleteLater();
}
