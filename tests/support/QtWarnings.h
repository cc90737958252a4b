/*
 * Swaps in a process-wide message handler for the object's life and restores the previous one
 * afterwards; warnings and worse go into one static list shared by every instance.
 */
#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtGlobal>

// Keeps Qt's warnings (from any thread) for the lifetime of the scope.
class QtWarnings {
public:
    QtWarnings() { s_previous = qInstallMessageHandler(&QtWarnings::handle); }
    ~QtWarnings() { qInstallMessageHandler(s_previous); }
    QtWarnings(const QtWarnings&) = delete;
    QtWarnings& operator=(const QtWarnings&) = delete;

    static QStringList taken()
    {
        QMutexLocker locker(&s_mutex);
        return s_messages;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        // Debug and info messages are dropped, not passed on to the previous handler.
        if (type == QtDebugMsg || type == QtInfoMsg)
            return;
        QMutexLocker locker(&s_mutex);
        s_messages.append(message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_mutex;
    static inline QStringList s_messages;
};
