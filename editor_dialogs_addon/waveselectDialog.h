#pragma once

#include <QDialog>
#include <QString>

class IMemAPI;

// Picks the wave of the drum key or of one element of a normal voice.
class WaveSelectDialog : public QDialog {
    Q_OBJECT

public:
    WaveSelectDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
    // The memory API the dialog works on; the add-on's wrapper answers it.
    virtual IMemAPI* memapi() const;
    // The symbolic address of the wave-number parameter; the wrapper gives it.
    virtual QString memAddr() const;
    // Elements 1 to 4 pick the wave of that normal element; 0 stands for the drum key.
    virtual void setNormalElement(int element);
    int normalElement() const { return m_element; }

public slots:
    // Runs the dialog modally; the dialog then deletes itself.
    virtual void execute();

private:
    int m_element = 0;
};
