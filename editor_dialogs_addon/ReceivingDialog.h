#pragma once

#include <QDialog>

class IMemAPI;

// Receives the whole multi from the instrument as a bulk dump.
class ReceivingDialog : public QDialog {
    Q_OBJECT

public:
    ReceivingDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
    // The memory API the dialog works on; the add-on's wrapper answers it.
    virtual IMemAPI* memapi() const;

public slots:
    // Runs the dialog modally; the dialog then deletes itself.
    virtual void execute();
};
