#pragma once

#include <IUserReporter.h>

#include <UserReporter.h>

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QString>
#include <QStringList>

// Keeps every box the system would show, as (caption, text), and every wait-cursor call ("busy",
// "idle") in order, and installs itself as the process's reporter for its lifetime. Calls may come
// from any thread; read the lists once those threads are done.
class RecordingUserReporter : public IUserReporter {
public:
    RecordingUserReporter()
        : m_previous(UserReporter::install(this))
    {
    }
    ~RecordingUserReporter() override { UserReporter::install(m_previous); }

    RecordingUserReporter(const RecordingUserReporter&) = delete;
    RecordingUserReporter& operator=(const RecordingUserReporter&) = delete;

    void critical(const QString& caption, const QString& text) override
    {
        QMutexLocker locker(&m_mutex);
        criticals.append({caption, text});
    }
    void busy() override
    {
        QMutexLocker locker(&m_mutex);
        cursorCalls.append(QStringLiteral("busy"));
    }
    void idle() override
    {
        QMutexLocker locker(&m_mutex);
        cursorCalls.append(QStringLiteral("idle"));
    }

    // True when every busy so far was matched by an idle, never going below zero.
    bool cursorBalanced() const
    {
        QMutexLocker locker(&m_mutex);
        int depth = 0;
        for (const QString& call : cursorCalls) {
            depth += call == QLatin1String("busy") ? 1 : -1;
            if (depth < 0)
                return false;
        }
        return depth == 0;
    }

    QList<QPair<QString, QString>> criticals;
    QStringList cursorCalls;

private:
    mutable QMutex m_mutex;
    IUserReporter* m_previous = nullptr;
};
