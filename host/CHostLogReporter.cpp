/*
 * Each override first writes "caption: text" to standard error, then forwards the same arguments
 * to the same QuietUserReporter method. What is shown, and every answer returned, is therefore the
 * base reporter's. Only the log line is added here.
 */
#include "CHostLogReporter.h"

#include <cstdio>

void CHostLogReporter::log(const QString& caption, const QString& text)
{
    // qPrintable converts each string to the local 8-bit encoding for the duration of the call.
    std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
    // Flushed so the line is out before the call reaches the base reporter, which may not return
    // at once.
    std::fflush(stderr);
}

void CHostLogReporter::critical(const QString& caption, const QString& text)
{
    log(caption, text);
    QuietUserReporter::critical(caption, text);
}

void CHostLogReporter::postWarning(const QString& caption, const QString& text, const QString& button)
{
    log(caption, text);
    QuietUserReporter::postWarning(caption, text, button);
}

IUserReporter::Answer CHostLogReporter::warning(QWidget* parent, const QString& caption, const QString& text)
{
    log(caption, text);
    return QuietUserReporter::warning(parent, caption, text);
}

IUserReporter::Answer CHostLogReporter::information(QWidget* parent, const QString& caption, const QString& text)
{
    log(caption, text);
    return QuietUserReporter::information(parent, caption, text);
}

IUserReporter::Answer CHostLogReporter::warningYesNoCancel(QWidget* parent, const QString& caption,
                                                           const QString& text)
{
    log(caption, text);
    return QuietUserReporter::warningYesNoCancel(parent, caption, text);
}

int CHostLogReporter::question(QWidget* parent, const QString& caption, const QString& text, const QString& button0,
                               const QString& button1, int defaultButton, int escapeButton)
{
    log(caption, text);
    // The button index is the base reporter's answer, passed back unchanged.
    return QuietUserReporter::question(parent, caption, text, button0, button1, defaultButton, escapeButton);
}
