#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class AboutDialog;
}

// The About box: the product, its version, its rights notice and the logos it carries.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    AboutDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
    ~AboutDialog() override;

public slots:
    // Fills in the version, the notice and the icons, runs the box modally and lets it go.
    virtual void execute();

protected slots:
    virtual void languageChange();

private:
    std::unique_ptr<Ui::AboutDialog> m_ui;
};
