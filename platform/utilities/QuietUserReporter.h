#pragma once

#include <IUserReporter.h>

#include <QMutex>
#include <QString>

// Shows nothing, for programs that run without a user (benchmarks, fuzz targets): installed as
// the process's reporter for its lifetime, it keeps the text of the last box so that a caller
// can say why something failed, and answers every question as cancelled.
class QuietUserReporter : public IUserReporter {
public:
    QuietUserReporter();
    ~QuietUserReporter() override;

    QuietUserReporter(const QuietUserReporter&) = delete;
    QuietUserReporter& operator=(const QuietUserReporter&) = delete;

    void critical(const QString& caption, const QString& text) override;
    void postWarning(const QString& caption, const QString& text, const QString& button) override;
    Answer warning(QWidget* parent, const QString& caption, const QString& text) override;
    Answer information(QWidget* parent, const QString& caption, const QString& text) override;
    Answer warningYesNoCancel(QWidget* parent, const QString& caption, const QString& text) override;
    int question(QWidget* parent, const QString& caption, const QString& text, const QString& button0,
                 const QString& button1, int defaultButton, int escapeButton) override;
    QString openFileName(QWidget*, const QString&, const QString&, const QString&, const QString&) override
    {
        return QString();
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&, const QString&,
                         const QString&) override
    {
        return QString();
    }
    void busy() override {}
    void idle() override {}

    QString lastText() const;

private:
    void keep(const QString& text);

    IUserReporter* m_previous = nullptr;
    mutable QMutex m_mutex;
    QString m_lastText;
};
