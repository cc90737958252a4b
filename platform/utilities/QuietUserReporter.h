#pragma once

#include <IUserReporter.h>

#include <QMutex>
#include <QString>

// Shows nothing, for programs that run without a user (benchmarks, fuzz targets): installed as
// the process's reporter for its lifetime, it keeps the text of the last box so that a caller
// can say why something failed.
class QuietUserReporter : public IUserReporter {
public:
    QuietUserReporter();
    ~QuietUserReporter() override;

    QuietUserReporter(const QuietUserReporter&) = delete;
    QuietUserReporter& operator=(const QuietUserReporter&) = delete;

    void critical(const QString& caption, const QString& text) override;
    void busy() override {}
    void idle() override {}

    QString lastText() const;

private:
    IUserReporter* m_previous = nullptr;
    mutable QMutex m_mutex;
    QString m_lastText;
};
