#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class IMemAPI;
class IPirelVoiceData;
namespace Ui {
class StoreDialog;
}

// Stores the edited voice, under a name the user may change, into a voice slot of a user bank of
// the memory image. Storing is local: nothing is sent to the instrument.
class StoreDialog : public QDialog {
    Q_OBJECT

public:
    StoreDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
    ~StoreDialog() override;
    virtual void init();
    virtual void destroy();
    // The memory API the dialog works on; the add-on's wrapper answers it.
    virtual IMemAPI* memapi() const;
    // Lists the voices of the chosen bank and selects the edit voice's slot.
    virtual void updateVoiceList();

public slots:
    // Runs the dialog modally; the dialog then deletes itself.
    virtual void execute();
    virtual void CancelButton_clicked();
    virtual void StoreButton_clicked();
    virtual void MemBankComboBox_activated(int);
    // The edit voice's name changed elsewhere while the dialog is open.
    virtual void OnEditVoiceNameChanged(const QString& name, int);
    // Shows a typed yen sign as the backslash the instrument shows.
    virtual void checkInputVoiceName(const QString& text);

signals:
    void stopBulkTransfer();

protected slots:
    virtual void languageChange();

private:
    IPirelVoiceData* voiceData() const;
    // The bank number of the current combo entry; false when no bank is offered.
    bool currentBank(short& bank) const;

    std::unique_ptr<Ui::StoreDialog> m_ui;
    // The bank number behind each entry of the bank combo.
    QList<int> m_banks;
    QString m_openingName;
};
