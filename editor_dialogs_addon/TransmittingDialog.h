#pragma once

#include <QDialog>

class IMemAPI;

// Sends the whole multi to the instrument as a bulk dump and shows its progress; the compare-mode
// sends reuse it with their own transmission.
class TransmittingDialog : public QDialog {
    Q_OBJECT

public:
    TransmittingDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
    // The memory API the dialog works on; the add-on's wrapper answers it.
    virtual IMemAPI* memapi() const;

public slots:
    // Runs the dialog modally; the dialog then deletes itself.
    virtual void execute();
    // Starts the transmission and shows its progress; the dialog then deletes itself.
    virtual void transmit();
    // What is sent; a wrapper may send something else.
    virtual void startTransmit();
};
