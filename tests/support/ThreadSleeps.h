#pragma once

#include <QFile>
#include <QString>

#include <sys/types.h>

// Whether the thread sleeps on a lock now, as the kernel shows it: asleep in a futex wait. How a test
// learns that another of its threads has reached a wait inside the code under test, which tells
// nobody when it starts waiting.
inline bool waitsOnALock(pid_t thread)
{
    const QString task = QStringLiteral("/proc/self/task/%1/").arg(thread);
    QFile stat(task + QStringLiteral("stat"));
    QFile wchan(task + QStringLiteral("wchan"));
    if (!stat.open(QIODevice::ReadOnly) || !wchan.open(QIODevice::ReadOnly))
        return false;
    // The state follows the name in parentheses, which may hold spaces.
    const QByteArray line = stat.readAll();
    const qsizetype state = line.lastIndexOf(')') + 2;
    return state > 1 && state < line.size() && line.at(state) == 'S' && wchan.readAll().contains("futex");
}
