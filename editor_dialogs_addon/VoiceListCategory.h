#pragma once

#include <QDialog>

class IMemAPI;

// The static list of voices by category.
class VoiceListCategory : public QDialog {
    Q_OBJECT

public:
    VoiceListCategory(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);

public slots:
    // Runs the dialog modally; the dialog then deletes itself.
    virtual void execute();
};
