#pragma once

#include "BulkReports.h"

#include <QDialog>

#include <memory>

class IMemAPI;
class QCloseEvent;
class QTimer;

namespace Ui {
class ReceivingDialog;
}

// Receives the whole multi from the instrument as a bulk dump: the request starts as the dialog
// opens, and the dialog closes itself once the receive has ended.
class ReceivingDialog : public QDialog {
    Q_OBJECT

public:
    ReceivingDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
    ~ReceivingDialog() override;
    // The memory API the dialog works on; the add-on's wrapper answers it.
    virtual IMemAPI* memapi() const;

public slots:
    // Runs the dialog modally; the dialog then deletes itself.
    virtual void execute();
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
    void startBulkTransfer();
    void stopBulkTransfer();

private:
    template <class Dialog>
    friend void deliverBulkProgress(QObject* object);

    // The receive has ended: the dialog may close, and does.
    void finish();
    void inform(const QString& text);

    std::unique_ptr<Ui::ReceivingDialog> m_ui;
    QTimer* m_timer;
    BulkProgressRelay m_progress;
    int m_finished = 0;
};

// Marshalled calls: the dialog's slot on the GUI thread for a report made on another.
void ReceivingDialog_setProgress_bridge(QObject* object, unsigned value);
void ReceivingDialog_getBulkRcvError_bridge(QObject* object, unsigned value);
