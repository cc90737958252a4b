#pragma once

#include <QuietUserReporter.h>

// The reporter of an unattended run (the host's screenshot mode): every box anyone asks for, the
// host's or the component's, is written to standard error as "caption: text" and not shown, since
// nobody is there to close it; questions answer as cancelled. Installed for its lifetime.
class CHostLogReporter : public QuietUserReporter {
public:
    void critical(const QString& caption, const QString& text) override;
    void postWarning(const QString& caption, const QString& text, const QString& button) override;
    Answer warning(QWidget* parent, const QString& caption, const QString& text) override;
    Answer information(QWidget* parent, const QString& caption, const QString& text) override;
    Answer warningYesNoCancel(QWidget* parent, const QString& caption, const QString& text) override;
    int question(QWidget* parent, const QString& caption, const QString& text, const QString& button0,
                 const QString& button1, int defaultButton, int escapeButton) override;

private:
    static void log(const QString& caption, const QString& text);
};
