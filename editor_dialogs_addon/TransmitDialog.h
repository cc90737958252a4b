#pragma once

#include "BulkReports.h"

#include <QDialog>

#include <memory>

class IMemAPI;
class QCloseEvent;

namespace Ui {
class TransmitDialog;
}

// Sends one entry of the bulk transmit list (a group of banks) to the instrument: the user picks
// the entry, starts and may stop; the memory API's Qt side paces the dump and reports progress here.
class TransmitDialog : public QDialog {
    Q_OBJECT

public:
    TransmitDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
    ~TransmitDialog() override;
    // The memory API the dialog works on; the add-on's wrapper answers it.
    virtual IMemAPI* memapi() const;

public slots:
    // Runs the dialog modally; the dialog then deletes itself.
    virtual void execute();
    virtual void stopTransfer();
    virtual void StartTransfer();
    // Any thread.
    virtual void setProgress(int percent);
    // `missed` messages of the dump did not go (negative: no MIDI Out port, or not the one set): its
    // end says it failed.
    void setSendError(int missed);

protected slots:
    virtual void languageChange();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

signals:
    void startBulkTransfer(int entry);
    void stopBulkTransfer();

private:
    template <class Dialog>
    friend void deliverBulkProgress(QObject* object);

    // Start shown, Stop hidden, Close and the list enabled.
    void showIdle();

    std::unique_ptr<Ui::TransmitDialog> m_ui;
    BulkProgressRelay m_progress;
    // What of the running dump did not go.
    TransmitFailure m_failure;
};

// Marshalled call: the dialog's slot on the GUI thread for a report made on another.
void TransmitDialog_setProgress_bridge(QObject* object, unsigned value);
