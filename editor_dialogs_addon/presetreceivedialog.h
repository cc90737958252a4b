#pragma once

#include "BulkReports.h"

#include <QDialog>

#include <memory>

class IMemAPI;
class QTimer;

namespace Ui {
class PresetReceiveDialog;
}

// Asks for the instrument's preset voices when the editor has none: offered once the saved windows
// are back, it shows itself only while the preset voice data is missing. The user picks the ports
// through Setup and starts; the memory API's Qt side does the protocol and reports here.
class PresetReceiveDialog : public QDialog {
    Q_OBJECT

public:
    PresetReceiveDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
    ~PresetReceiveDialog() override;
    // The memory API the dialog works on; the add-on's wrapper answers it.
    virtual IMemAPI* memapi() const;
    // The close box and Escape; during a receive the request is stopped first.
    void reject() override;

public slots:
    // Runs the dialog modally when the preset voices are missing; the dialog then deletes itself.
    virtual void execute();
    virtual void StartTransfer();
    virtual void stopTransfer();
    // Any thread.
    virtual void setProgress(int percent);
    // Any thread.
    virtual void getBulkRcvError(int code);
    virtual void timeout();
    // Opens the Setup dialog; the add-on's wrapper does it, the form alone cannot.
    virtual void setupDialog();
    virtual void launchSetup();

protected slots:
    virtual void languageChange();

signals:
    void startBulkTransfer();
    void stopBulkTransfer();

private:
    template <class Dialog>
    friend void deliverBulkProgress(QObject* object);

    void init();
    // The error line in place of the bar.
    void showStatus(const QString& text);

    std::unique_ptr<Ui::PresetReceiveDialog> m_ui;
    QTimer* m_timer;
    BulkProgressRelay m_progress;
};

// Marshalled calls: the dialog's slot on the GUI thread for a report made on another.
void PresetReceiveDialog_setProgress_bridge(QObject* object, unsigned value);
void PresetReceiveDialog_getBulkRcvError_bridge(QObject* object, unsigned value);
