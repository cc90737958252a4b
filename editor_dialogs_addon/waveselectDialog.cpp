#include "waveselectDialog.h"

#include "DialogForm.h"

#include <QCoreApplication>

WaveSelectDialog::WaveSelectDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    initDialogForm(this, name, modal);
    // The picker keeps its own caption whatever the add-on calls it.
    setWindowTitle(QCoreApplication::translate("WaveSelectDialog", "Wave Select"));
}

IMemAPI* WaveSelectDialog::memapi() const
{
    return nullptr;
}

QString WaveSelectDialog::memAddr() const
{
    return QString();
}

void WaveSelectDialog::setNormalElement(int element)
{
    if (element < 1 || element > 4)
        return;
    m_element = element;
}

void WaveSelectDialog::execute()
{
    deleteLater();
}
