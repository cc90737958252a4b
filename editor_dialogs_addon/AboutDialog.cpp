#include "AboutDialog.h"

#include "DialogForm.h"

AboutDialog::AboutDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    initDialogForm(this, name, modal);
}

void AboutDialog::execute()
{
    deleteLater();
}
