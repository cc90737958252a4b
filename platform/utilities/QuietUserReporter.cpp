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

void QuietUserReporter::critical(const QString&, const QString& text)
{
    QMutexLocker locker(&m_mutex);
    m_lastText = text;
}

QString QuietUserReporter::lastText() const
{
    QMutexLocker locker(&m_mutex);
    return m_lastText;
}
