#pragma once

#include <QDialog>

// What every designer form of the add-on does before its own controls: the object name it was
// given (none for null) and whether it runs modally. The wrapper always asks for modal.
inline void initDialogForm(QDialog* form, const char* name, bool modal)
{
    if (name)
        form->setObjectName(QString::fromLatin1(name));
    form->setModal(modal);
}
