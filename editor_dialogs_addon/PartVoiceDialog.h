#pragma once

#include <QDialog>

class IMemAPI;

// The voice picker of one part of the multi.
class VoiceList : public QDialog {
    Q_OBJECT

public:
    VoiceList(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
    // The memory API the dialog works on; the add-on's wrapper answers it.
    virtual IMemAPI* memapi() const;
    // The part (0 to 15) whose voice is picked.
    int channel() const { return m_part; }

public slots:
    // Runs the dialog modally; the dialog then deletes itself.
    virtual void execute();
    // Chooses the part; called before execute().
    virtual void setChannel(int part);

private:
    int m_part = 0;
};
