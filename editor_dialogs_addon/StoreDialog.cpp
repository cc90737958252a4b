#include "StoreDialog.h"

#include "DialogForm.h"

StoreDialog::StoreDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    initDialogForm(this, name, modal);
}

IMemAPI* StoreDialog::memapi() const
{
    return nullptr;
}

void StoreDialog::execute()
{
    deleteLater();
}
