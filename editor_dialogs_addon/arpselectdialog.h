#pragma once

#include <QDialog>
#include <QString>

class IMemAPI;

// Picks a value of one list parameter (an arpeggio type or an audition phrase) from the lists of
// the preset and user values.
class ArpSelectDialog : public QDialog {
    Q_OBJECT

public:
    ArpSelectDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
    // The memory API the dialog works on; the add-on's wrapper answers it.
    virtual IMemAPI* memapi() const;
    // The symbolic address of the parameter picked; the wrapper gives it.
    virtual QString memAddr();
    // Whether the parameter's range is asked of the memory API; the wrapper gives it.
    virtual bool queryRange();
    // The window caption; the wrapper gives it.
    virtual QString caption();

public slots:
    // Runs the dialog modally; the dialog then deletes itself.
    virtual void execute();
};
