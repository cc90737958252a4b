#pragma once

#include <IMPClientProgressHandler.h>
#include <ResultCodes.h>

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

// The host's progress display without a host: keeps every report in order. Reports may come from
// several threads (a recall reports on the thread that drives its transfer); read them there
// through the snapshots.
class RecordingProgressHandler : public IMPClientProgressHandler {
public:
    struct Progress {
        int32_t reserved;
        int32_t value;
        int32_t maximum;
        QString text; // null for a null text
    };
    struct Error {
        int32_t reserved;
        int32_t code;
    };

    virtual ~RecordingProgressHandler() = default;

    int32_t ReportProgress(int32_t reserved, int32_t value, int32_t maximum, const uint16_t* text) override
    {
        QMutexLocker locker(&m_lock);
        progress.append({reserved, value, maximum, text ? QString::fromUtf16(reinterpret_cast<const char16_t*>(text)) : QString()});
        return ResultCodes::kSuccess;
    }
    int32_t ReportError(int32_t reserved, int32_t code) override
    {
        QMutexLocker locker(&m_lock);
        errors.append({reserved, code});
        return ResultCodes::kSuccess;
    }

    QList<Progress> progressSnapshot() const
    {
        QMutexLocker locker(&m_lock);
        return progress;
    }
    QList<Error> errorSnapshot() const
    {
        QMutexLocker locker(&m_lock);
        return errors;
    }

    QList<Progress> progress;
    QList<Error> errors;

private:
    mutable QMutex m_lock;
};
