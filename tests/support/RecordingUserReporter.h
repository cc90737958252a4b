#pragma once

#include <IUserReporter.h>

#include <CQtUserReporter.h>

#include <QList>
#include <QPair>
#include <QString>

// Keeps every box the core would show, as (caption, text), and installs itself as the process's
// reporter for its lifetime.
class RecordingUserReporter : public IUserReporter {
public:
    RecordingUserReporter()
        : m_previous(UserReporter::install(this))
    {
    }
    ~RecordingUserReporter() override { UserReporter::install(m_previous); }

    RecordingUserReporter(const RecordingUserReporter&) = delete;
    RecordingUserReporter& operator=(const RecordingUserReporter&) = delete;

    void critical(const QString& caption, const QString& text) override { criticals.append({caption, text}); }

    QList<QPair<QString, QString>> criticals;

private:
    IUserReporter* m_previous = nullptr;
};
