#include "VoiceListCategory.h"

#include "DialogForm.h"
#include "ui_VoiceListCategory.h"

#include <QPointer>

VoiceListCategory::VoiceListCategory(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_ui(std::make_unique<Ui::VoiceListCategory>())
{
    initDialogForm(this, name, modal);
    m_ui->setupUi(this);
    resize(QSize(492, 352).expandedTo(minimumSizeHint()));
}

VoiceListCategory::~VoiceListCategory() = default;

void VoiceListCategory::execute()
{
    QPointer<VoiceListCategory> guard(this);
    exec();
    if (guard)
        deleteLater();
}

// The form's texts again, in the language now installed; the entries are rewritten in place, so
// the lists never grow.
void VoiceListCategory::languageChange()
{
    m_ui->retranslateUi(this);
}
