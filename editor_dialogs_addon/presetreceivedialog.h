#pragma once

#include <QDialog>

class IMemAPI;

// Receives the preset voices from the instrument, offered once the saved windows are back.
class PresetReceiveDialog : public QDialog {
    Q_OBJECT

public:
    PresetReceiveDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
    // The memory API the dialog works on; the add-on's wrapper answers it.
    virtual IMemAPI* memapi() const;

public slots:
    // Runs the dialog modally; the dialog then deletes itself.
    virtual void execute();
    // Opens the Setup dialog; the add-on's wrapper does it, the form alone cannot.
    virtual void setupDialog();
};
