#pragma once

#include <IMPClientProgressHandler.h>

#include <QString>

#include <functional>

class QProgressDialog;

// The host's progress handler for a recall: what the component reports, from whatever thread, is
// posted to the GUI thread and shown in the dialog (text and value); an error's code is only kept.
// The dialog must outlive every call of the handler (the host deletes it once the recall has
// returned), and the handler the dialog: deleting the dialog drops what was posted to it and not
// yet shown.
class CHostRecallProgress : public IMPClientProgressHandler {
public:
    // `shown` runs on the GUI thread after each report was shown.
    CHostRecallProgress(QProgressDialog* dialog, std::function<void()> shown);

    int32_t ReportProgress(int32_t reserved, int32_t value, int32_t maximum, const uint16_t* text) override;
    int32_t ReportError(int32_t reserved, int32_t code) override;

    // The last text and error code reported and shown (GUI thread).
    QString lastText() const { return m_lastText; }
    int32_t lastError() const { return m_lastError; }
    // A report is being shown (GUI thread). The modal dialog serves the event loop while it takes
    // its value, so the recall's end may come meanwhile: neither the dialog nor the handler may go
    // before the report is done.
    bool showing() const { return m_showing; }

private:
    QProgressDialog* m_pDialog;
    std::function<void()> m_shown;
    QString m_lastText;
    int32_t m_lastError = 0;
    bool m_showing = false;
};
