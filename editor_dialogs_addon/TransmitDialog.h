#pragma once

#include <QDialog>

class IMemAPI;

// Sends the voices of a bank to the instrument as a bulk dump.
class TransmitDialog : public QDialog {
    Q_OBJECT

public:
    TransmitDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
    // The memory API the dialog works on; the add-on's wrapper answers it.
    virtual IMemAPI* memapi() const;

public slots:
    // Runs the dialog modally; the dialog then deletes itself.
    virtual void execute();
};
