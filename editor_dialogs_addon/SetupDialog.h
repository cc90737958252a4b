#pragma once

#include <QDialog>

class IMemAPI;

// The MIDI ports, device number, bulk interval and dial movement.
class SetupDialog : public QDialog {
    Q_OBJECT

public:
    SetupDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
    // The memory API the dialog works on; the add-on's wrapper answers it.
    virtual IMemAPI* memapi() const;

public slots:
    // Runs the dialog modally; the dialog then deletes itself.
    virtual void execute();
};
