#include "AboutDialog.h"

#include "DialogForm.h"
#include "ui_AboutDialog.h"

#include <QMimeSourceFactory.h>

#include <QPointer>

namespace {

// The release this editor is.
const char kVersion[] = "2.1.6";

} // namespace

AboutDialog::AboutDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_ui(std::make_unique<Ui::AboutDialog>())
{
    m_ui->setupUi(this);
    initDialogForm(this, name, modal);
    resize(size().expandedTo(QSize(379, 228)));
    languageChange();
}

AboutDialog::~AboutDialog() = default;

void AboutDialog::languageChange()
{
    m_ui->retranslateUi(this);
}

void AboutDialog::execute()
{
    m_ui->VersionTextLabel->setText(tr("PIREL-VORN Tessora Ver: ") + QLatin1String(kVersion));
    m_ui->RightsTextLabel->setText(tr("Copyright") + QStringLiteral(" \u00A9 2026 ") + tr("the PIREL-VORN editor team.")
                                   + QLatin1Char('\n') + tr("All rights reserved."));
    m_ui->IconPixmapLabel->setPixmap(fromMimeSource(QStringLiteral("pirel_P-V_XPQ_apri__win32-256_icon.png")));
    setWindowIcon(QIcon(fromMimeSource(QStringLiteral("pirel_P-V_XPQ_apri__win16-256_icon.png"))));

    // Fixed at its size, never below 379 by 228: the layout's own fixed-size constraint would
    // shrink it to the layout's hint.
    setFixedSize(size().expandedTo(sizeHint()).expandedTo(QSize(379, 228)));

    // The host may close the box while it is open; nothing is touched after that.
    const QPointer<AboutDialog> guard(this);
    exec();
    if (guard)
        deleteLater();
}
