#pragma once

#include "BulkReports.h"

#include <QDialog>

#include <memory>

class IMemAPI;
class QCloseEvent;
class QTimer;

namespace Ui {
class TransmittingDialog;
}

// Sends the whole multi to the instrument as a bulk dump and shows its progress, closing itself
// a moment after the complete dump was shown; the compare-mode sends reuse it with their own
// transmission.
class TransmittingDialog : public QDialog {
    Q_OBJECT

public:
    TransmittingDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
    ~TransmittingDialog() override;
    // The memory API the dialog works on; the add-on's wrapper answers it.
    virtual IMemAPI* memapi() const;

public slots:
    // Sends the multi modally; the dialog then deletes itself.
    virtual void execute();
    // Runs startTransmit() modally instead; the dialog then deletes itself.
    virtual void transmit();
    // What transmit() sends; nothing here, a wrapper gives it. False when nothing was sent, so
    // that the run does not wait for progress that will never come.
    virtual bool startTransmit();
    // Any thread.
    virtual void setProgress(int percent);
    // `missed` messages of the dump did not go (negative: no MIDI Out port, or not the one set): at
    // its end a box says so, and the dialog closes once the box has been read.
    void setSendError(int missed);
    void closeEvent(QCloseEvent* event) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

protected slots:
    virtual void languageChange();

signals:
    void startBulkTransfer();

private:
    template <class Dialog>
    friend void deliverBulkProgress(QObject* object);

    // A run begins: no end, no failure, the bar at 0 showing its percentage.
    void startRun();
    // The failed end in a box, then the dialog closes.
    void tellFailure();
    // The modal run, unless the dump has already failed.
    void run();

    std::unique_ptr<Ui::TransmittingDialog> m_ui;
    BulkProgressRelay m_progress;
    // The dump has reported its end; until then the close box is refused.
    bool m_completed = false;
    // What of the running dump did not go.
    TransmitFailure m_failure;
    // Started once the bar has been painted at the end: the dialog closes when it runs out.
    QTimer* m_endShown;
};

// Marshalled call: the dialog's slot on the GUI thread for a report made on another.
void TransmittingDialog_setProgress_bridge(QObject* object, unsigned value);
