#include "TransmittingDialog.h"

#include "DialogForm.h"

TransmittingDialog::TransmittingDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    initDialogForm(this, name, modal);
}

IMemAPI* TransmittingDialog::memapi() const
{
    return nullptr;
}

void TransmittingDialog::execute()
{
    deleteLater();
}

void TransmittingDialog::transmit()
{
    startTransmit();
    deleteLater();
}

void TransmittingDialog::startTransmit()
{
}
