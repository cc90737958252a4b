/*
 * Receives progress reports on whatever thread the reporter calls from and queues each one to the
 * dialog's thread. There the dialog's label, range and value are updated, or the error code is
 * kept, and then the shown callback runs. Both methods return 0 at once, before their update has
 * run.
 */
#include "CHostRecallProgress.h"

#include <QMetaObject>
#include <QScopedValueRollback>
#include <QProgressDialog>

#include <algorithm>

CHostRecallProgress::CHostRecallProgress(QProgressDialog* dialog, std::function<void()> shown)
    : m_pDialog(dialog)
    , m_shown(std::move(shown))
{
}

int32_t CHostRecallProgress::ReportProgress(int32_t, int32_t value, int32_t maximum, const uint16_t* text)
{
    // The text is null-terminated UTF-16. A null pointer gives a null QString, so the dialog keeps
    // its last label.
    const QString label = text ? QString::fromUtf16(reinterpret_cast<const char16_t*>(text)) : QString();
    // Captured by value so the queued lambda does not read m_pDialog later.
    QProgressDialog* dialog = m_pDialog;
    QMetaObject::invokeMethod(
        dialog,
        [this, dialog, value, maximum, label] {
            const QScopedValueRollback<bool> showing(m_showing, true);
            if (!label.isNull()) {
                m_lastText = label;
                dialog->setLabelText(label);
            }
            // The maximum is kept at 1 or more, because a range of 0..0 would make QProgressDialog
            // show a busy indicator. For example, maximum 0 becomes 1.
            dialog->setMaximum(std::max(maximum, 1));
            // The value is clamped into the range: -3 gives 0, and 12 of 10 gives 10.
            dialog->setValue(std::clamp(value, 0, std::max(maximum, 1)));
            if (m_shown)
                m_shown();
        },
        Qt::QueuedConnection);
    return 0;
}

int32_t CHostRecallProgress::ReportError(int32_t, int32_t code)
{
    QProgressDialog* dialog = m_pDialog;
    QMetaObject::invokeMethod(
        dialog,
        [this, code] {
            // Kept for the host; the dialog goes on showing the component's words, never a code.
            m_lastError = code;
            if (m_shown)
                m_shown();
        },
        Qt::QueuedConnection);
    return 0;
}
