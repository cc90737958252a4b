#pragma once

#include "BulkReports.h"

#include <QDialog>

#include <memory>

class IMemAPI;
class QCloseEvent;
class QTimer;

namespace Ui {
class ReceiveDialog;
}

// Receives the voices of a bank from the instrument as a bulk dump: the user picks the category
// and starts; the memory API's Qt side does the protocol and reports progress and errors here.
class ReceiveDialog : public QDialog {
    Q_OBJECT

public:
    ReceiveDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
    ~ReceiveDialog() override;
    // The memory API the dialog works on; the add-on's wrapper answers it.
    virtual IMemAPI* memapi() const;

public slots:
    // Runs the dialog modally; the dialog then deletes itself.
    virtual void execute();
    virtual void StartTransfer();
    virtual void stopTransfer();
    // Any thread.
    virtual void setProgress(int percent);
    // Any thread.
    virtual void getBulkRcvError(int code);
    virtual void timeout();
    void closeEvent(QCloseEvent* event) override;

protected slots:
    virtual void languageChange();
    void reject() override;

signals:
    void startBulkTransfer(int category);
    void stopBulkTransfer();
    void startPresetTransfer();
    void timeoutBulkReceive();
    void updateBulk();

private:
    template <class Dialog>
    friend void deliverBulkProgress(QObject* object);

    void setStatus(const QString& text);
    // Start shown, Stop hidden, Close and the category list enabled.
    void showIdle();

    std::unique_ptr<Ui::ReceiveDialog> m_ui;
    QTimer* m_timer;
    BulkProgressRelay m_progress;
};

// Marshalled calls: the dialog's slot on the GUI thread for a report made on another.
void ReceiveDialog_setProgress_bridge(QObject* object, unsigned value);
void ReceiveDialog_getBulkRcvError_bridge(QObject* object, unsigned value);
