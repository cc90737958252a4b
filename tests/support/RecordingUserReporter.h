#pragma once

#include <IUserReporter.h>

#include <UserReporter.h>

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QString>
#include <QStringList>

// Keeps every box the system would show and every wait-cursor call ("busy", "idle") in order, and
// installs itself as the process's reporter for its lifetime. Critical boxes go to `criticals` as
// (caption, text); every other kind goes to `boxes` with its texts. The modal kinds answer from
// the script the test sets, first entry first, and as cancelled once it is used up. Calls may
// come from any thread; read the lists once those threads are done.
class RecordingUserReporter : public IUserReporter {
public:
    // One box or prompt as the system asked for it.
    struct Box {
        // "postWarning", "warning", "information", "warningYesNoCancel", "question", "openFile",
        // "saveFile".
        QString kind;
        QString caption;
        // The text; for a file prompt, the dialog's object name.
        QString text;
        // The button texts; for a file prompt, the start folder and the filter, and a save prompt's
        // default suffix when it has one.
        QStringList details;
        QWidget* parent = nullptr;
        int defaultButton = -1;
        int escapeButton = -1;
    };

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
    void postWarning(const QString& caption, const QString& text, const QString& button) override
    {
        record({QStringLiteral("postWarning"), caption, text, {button}});
    }
    Answer warning(QWidget* parent, const QString& caption, const QString& text) override
    {
        record({QStringLiteral("warning"), caption, text, {}, parent});
        return nextAnswer();
    }
    Answer information(QWidget* parent, const QString& caption, const QString& text) override
    {
        record({QStringLiteral("information"), caption, text, {}, parent});
        return nextAnswer();
    }
    Answer warningYesNoCancel(QWidget* parent, const QString& caption, const QString& text) override
    {
        record({QStringLiteral("warningYesNoCancel"), caption, text, {}, parent});
        return nextAnswer();
    }
    int question(QWidget* parent, const QString& caption, const QString& text, const QString& button0,
                 const QString& button1, int defaultButton, int escapeButton) override
    {
        record({QStringLiteral("question"), caption, text, {button0, button1}, parent, defaultButton, escapeButton});
        QMutexLocker locker(&m_mutex);
        return questionAnswers.isEmpty() ? escapeButton : questionAnswers.takeFirst();
    }
    QString openFileName(QWidget* parent, const QString& caption, const QString& objectName,
                         const QString& startFolder, const QString& filter) override
    {
        record({QStringLiteral("openFile"), caption, objectName, {startFolder, filter}, parent});
        return nextFileName();
    }
    QString saveFileName(QWidget* parent, const QString& caption, const QString& objectName,
                         const QString& startFolder, const QString& filter, const QString& defaultSuffix) override
    {
        QStringList details{startFolder, filter};
        if (!defaultSuffix.isEmpty())
            details << defaultSuffix;
        record({QStringLiteral("saveFile"), caption, objectName, details, parent});
        return nextFileName();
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
    QList<Box> boxes;
    QStringList cursorCalls;

    // The script: answers of warning, information and warningYesNoCancel; indexes of question;
    // names of the file prompts.
    QList<Answer> answers;
    QList<int> questionAnswers;
    QStringList fileNames;

private:
    void record(const Box& box)
    {
        QMutexLocker locker(&m_mutex);
        boxes.append(box);
    }
    Answer nextAnswer()
    {
        QMutexLocker locker(&m_mutex);
        return answers.isEmpty() ? Answer::Cancel : answers.takeFirst();
    }
    QString nextFileName()
    {
        QMutexLocker locker(&m_mutex);
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }

    mutable QMutex m_mutex;
    IUserReporter* m_previous = nullptr;
};
