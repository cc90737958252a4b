#include "SetupDialog.h"

#include "DialogForm.h"

SetupDialog::SetupDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    initDialogForm(this, name, modal);
}

IMemAPI* SetupDialog::memapi() const
{
    return nullptr;
}

void SetupDialog::execute()
{
    deleteLater();
}
