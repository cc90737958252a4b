#pragma once

#include <QDialog>

class IMemAPI;

// Stores the edited voice into a user bank under a name.
class StoreDialog : public QDialog {
    Q_OBJECT

public:
    StoreDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
    // The memory API the dialog works on; the add-on's wrapper answers it.
    virtual IMemAPI* memapi() const;

public slots:
    // Runs the dialog modally; the dialog then deletes itself.
    virtual void execute();
};
