#include "PartVoiceDialog.h"

#include "DialogForm.h"

VoiceList::VoiceList(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    initDialogForm(this, name, modal);
}

IMemAPI* VoiceList::memapi() const
{
    return nullptr;
}

void VoiceList::execute()
{
    deleteLater();
}

void VoiceList::setChannel(int part)
{
    m_part = part;
}
