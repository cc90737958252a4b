/*
 * Replaces the process's user reporter for the object's lifetime and records the text of each
 * report instead of showing it. The constructor installs it and remembers the previous reporter,
 * which the destructor puts back. Nested instances must therefore be destroyed in reverse order of
 * creation. Every report method funnels into keep, so only the latest text survives.
 */
#include "QuietUserReporter.h"

#include "UserReporter.h"

#include <QMutexLocker>

QuietUserReporter::QuietUserReporter()
    : m_previous(UserReporter::install(this))
{
}

QuietUserReporter::~QuietUserReporter()
{
    UserReporter::install(m_previous);
}

void QuietUserReporter::keep(const QString& text)
{
    QMutexLocker locker(&m_mutex);
    m_lastText = text;
}

void QuietUserReporter::critical(const QString&, const QString& text)
{
    keep(text);
}

void QuietUserReporter::postWarning(const QString&, const QString& text, const QString&)
{
    keep(text);
}

IUserReporter::Answer QuietUserReporter::warning(QWidget*, const QString&, const QString& text)
{
    keep(text);
    return Answer::Cancel;
}

IUserReporter::Answer QuietUserReporter::information(QWidget*, const QString&, const QString& text)
{
    keep(text);
    return Answer::Cancel;
}

IUserReporter::Answer QuietUserReporter::warningYesNoCancel(QWidget*, const QString&, const QString& text)
{
    keep(text);
    return Answer::Cancel;
}

// Returns the escape button, the same answer the user would get by pressing Escape.
int QuietUserReporter::question(QWidget*, const QString&, const QString& text, const QString&, const QString&, int,
                                int escapeButton)
{
    keep(text);
    return escapeButton;
}

QString QuietUserReporter::lastText() const
{
    QMutexLocker locker(&m_mutex);
    return m_lastText;
}
