#include "arpselectdialog.h"

#include "DialogForm.h"

ArpSelectDialog::ArpSelectDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    initDialogForm(this, name, modal);
}

IMemAPI* ArpSelectDialog::memapi() const
{
    return nullptr;
}

QString ArpSelectDialog::memAddr()
{
    return QString();
}

bool ArpSelectDialog::queryRange()
{
    return false;
}

QString ArpSelectDialog::caption()
{
    return QString();
}

void ArpSelectDialog::execute()
{
    deleteLater();
}
