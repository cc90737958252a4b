#include "TransmitDialog.h"

#include "DialogForm.h"

TransmitDialog::TransmitDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    initDialogForm(this, name, modal);
}

IMemAPI* TransmitDialog::memapi() const
{
    return nullptr;
}

void TransmitDialog::execute()
{
    deleteLater();
}
