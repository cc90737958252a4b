#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class VoiceListCategory;
}

// A voice browser by bank, sub-bank and program as a plain form: its lists hold the entries the
// form itself defines, and OK and Cancel only close it. The working picker is VoiceList.
class VoiceListCategory : public QDialog {
    Q_OBJECT

public:
    VoiceListCategory(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
    ~VoiceListCategory() override;

public slots:
    // Runs the dialog modally; the dialog then deletes itself.
    virtual void execute();

protected slots:
    virtual void languageChange();

private:
    std::unique_ptr<Ui::VoiceListCategory> m_ui;
};
