#include "TotalRecall.h"

#include "PirelIMemAPI.h"
#include "RecallFeatures.h"

#include <BulkReceiveErrors.h>
#include <CBulk.h>
#include <CSynthMemory.h>
#include <IMPClientProgressHandler.h>
#include <NS_Utilities.h>
#include <ResultCodes.h>

#include <QCoreApplication>
#include <QMutexLocker>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <iterator>

using namespace ResultCodes;

namespace {

// Silence this long during a download ends the recall.
constexpr int kReceiveTimeoutMs = 8000;
// The host's code for a download that timed out.
constexpr int32_t kReceiveTimedOut = 1460;
// Pauses before the next feature: a download gives the instrument time to settle between dumps.
constexpr int kNextFeatureMs = 100;
constexpr int kNextDownloadMs = 2000;
constexpr int kIdleSendInterval = 5;

// The features the host may name in its mask, in bit order (0x1, 0x2, 0x4, 0x8).
const char* const kRecallableFeatures[] = {"Multi", "Normal User 1", "Normal User 2", "Drum User"};
// What a mask of 0 recalls.
const char* const kAllFeatures[] = {"Multi", "Normal User 1 + 2 + Drum User"};
const char* const kCurrentFeature = "Current";
const char* const kIncludeFeature = "multiple_includefeature";

const char* const kRecallCompleteSignal = SIGNAL(recallComplete(bool,bool,bool));
const char* const kRecallCompleteSlot = SLOT(OnRecallComplete(bool,bool,bool));

const char16_t kEmptyText[] = u"";

// A text as the host's handler takes it: 0-terminated UTF-16, null for none.
const uint16_t* wide(const QString& text)
{
    return text.isEmpty() ? nullptr : reinterpret_cast<const uint16_t*>(text.utf16());
}

// What a recall says when the data defines none of the features it was asked for, naming them.
QString nothingToRecallText(bool upload, const QList<const char*>& asked)
{
    QStringList names;
    for (const char* name : asked)
        names.append(QLatin1String(name));
    if (names.isEmpty()) {
        return upload ? QCoreApplication::translate(
                            "RecallLogic", "Nothing was sent to the instrument: no feature of this editor was asked for.")
                      : QCoreApplication::translate(
                            "RecallLogic", "Nothing was received from the instrument: no feature of this editor was asked for.");
    }
    return (upload ? QCoreApplication::translate("RecallLogic", "Nothing was sent to the instrument: this editor has no %1.")
                   : QCoreApplication::translate("RecallLogic",
                                                 "Nothing was received from the instrument: this editor has no %1."))
        .arg(names.join(QStringLiteral(", ")));
}

// Runs `call` with the memory-API object's mutex held; the memory image has no lock of its own.
template <typename Call>
void underObjectMutex(PirelIMemAPI* api, Call call)
{
    if (api)
        api->MAPI_lock(true);
    call();
    if (api)
        api->MAPI_lock(false);
}

} // namespace

RecallLogic::RecallLogic()
{
    initialiseVars();
    m_pTimer = new QTimer(this);
    m_pTimer->setSingleShot(true);
    connect(m_pTimer, &QTimer::timeout, this, &RecallLogic::timeOut);
}

RecallLogic::~RecallLogic()
{
    finish(kAborted);
    {
        // A caller woken by the end still has to leave recall().
        QMutexLocker locker(&m_lock);
        while (m_callersInside > 0)
            m_waiter.wait(&m_lock);
    }
    for (recall_feature* feature : m_features)
        delete feature;
}

void RecallLogic::initialise(CSynthMemory* memory)
{
    QMutexLocker locker(&m_lock);
    if (!m_features.empty())
        return;
    m_features.push_back(new recall_multi);
    m_features.push_back(new recall_current_voice);
    if (memory) {
        QString name;
        for (int bank = 0; memory->GetVoiceBulkSendName(bank, name); ++bank)
            m_features.push_back(new recall_voice_bank(name, bank));
        auto* header = new recall_header;
        auto* footer = new recall_footer;
        m_features.push_back(header);
        m_features.push_back(footer);
        m_features.push_back(new recall_includefeature(header, footer));
    }
    m_lastReported = 0;
}

recall_feature* RecallLogic::find_feature(const char* name) const
{
    if (!name)
        return nullptr;
    const QLatin1String wanted(name);
    for (recall_feature* feature : m_features) {
        if (feature->name() == wanted)
            return feature;
    }
    return nullptr;
}

QString RecallLogic::description_string()
{
    QMutexLocker locker(&m_lock);
    if (m_description.isEmpty()) {
        m_description = QStringLiteral("All");
        for (const char* name : kRecallableFeatures)
            m_description += QLatin1Char(';') + QLatin1String(name);
    }
    return m_description;
}

bool RecallLogic::isRunning() const
{
    QMutexLocker locker(&m_lock);
    return m_running;
}

int RecallLogic::preferred_feature() const
{
    return 1;
}

// ---- Running a recall ---------------------------------------------------------------------------

int32_t RecallLogic::recall(unsigned mask, PirelIMemAPI* api, bool upload, IMPClientProgressHandler* handler,
                            int interval)
{
    // Nothing could ever end a wait here.
    if (!api)
        return kFailure;
    {
        QMutexLocker locker(&m_lock);
        m_pMemAPI = api;
    }
    CSynthMemory* memory = api->synthMemory();
    initialise(memory);
    cancel();

    QString completion = upload ? tr("Completed upload of ") : tr("Completed download of ");
    api->MAPI_slotSignal(kRecallCompleteSlot, this, kRecallCompleteSignal, true);

    const bool onGuiThread = NS_Utilities::mainThreadRunning();
    Caller caller;
    QString nothingText;
    {
        QMutexLocker locker(&m_lock);
        initialiseVars();
        m_queue.clear();
        QList<const char*> names;
        if (mask == 0) {
            for (const char* name : kAllFeatures)
                names.append(name);
        } else {
            for (unsigned bit = 0; bit < std::size(kRecallableFeatures); ++bit) {
                if (mask & (1u << bit))
                    names.append(kRecallableFeatures[bit]);
            }
        }
        // Banks of an upload travel together in one multiple bulk, after everything else.
        QList<recall_feature*> included;
        QStringList queuedNames;
        QStringList includedNames;
        for (const char* name : names) {
            recall_feature* feature = find_feature(name);
            if (!feature)
                continue;
            ++m_featuresCounted;
            if (upload && feature->needMultipleBulkControl()) {
                included.append(feature);
                includedNames.append(feature->name());
            } else {
                m_queue.enqueue(feature);
                queuedNames.append(feature->name());
            }
        }
        completion += mask == 0 ? QStringLiteral("All") : (queuedNames + includedNames).join(QStringLiteral(", "));
        if (m_featuresCounted == 0)
            nothingText = nothingToRecallText(upload, names);
        if (!included.isEmpty()) {
            if (auto* include = dynamic_cast<recall_includefeature*>(find_feature(kIncludeFeature))) {
                include->Attach(included);
                m_queue.enqueue(include);
            }
        }

        m_completionText = completion;
        m_lastReportedText.clear();
        m_stepsStarted = 0;
        m_pHandler = handler;
        m_upload = upload;
        m_pMemory = memory;
        m_sendInterval = std::max(interval, 0);
        m_running = true;
        ++m_serial;
        if (!onGuiThread) {
            m_pCaller = &caller;
            ++m_callersInside;
        }
        // A download's time-out is armed before its first request: a quick instrument may answer
        // it all before the start returns, and the pause that end posts must not be overridden.
        if (!upload && nothingText.isEmpty())
            postTimerStart(kReceiveTimeoutMs);
    }

    if (!nothingText.isEmpty()) {
        // Ended at once, as a failure: an empty recall that "completed" would look to the musician
        // as if the instrument or the editor now held what was asked for.
        if (handler) {
            handler->ReportProgress(0, 0, 100, wide(nothingText));
            handler->ReportError(0, kInvalidArgument);
        }
        finish(kInvalidArgument);
        if (onGuiThread)
            return kInvalidArgument;
    } else {
        recall_next_feature();
        // An upload's first tick comes after its first message has gone out: a tick before it
        // would find nothing to send.
        if (upload)
            postTimerStart(interval < 0 ? 0 : interval);
        if (onGuiThread)
            return kSuccess;
    }

    QMutexLocker locker(&m_lock);
    while (!caller.done)
        m_waiter.wait(&m_lock);
    --m_callersInside;
    m_waiter.wakeAll();
    return caller.result;
}

void RecallLogic::recall_next_feature()
{
    recall_feature* feature = nullptr;
    PirelIMemAPI* api = nullptr;
    CSynthMemory* memory = nullptr;
    bool upload = false;
    uint64_t serial = 0;
    {
        QMutexLocker locker(&m_lock);
        if (!m_running)
            return;
        if (!m_queue.isEmpty()) {
            feature = m_queue.dequeue();
            ++m_stepsStarted;
            update_text(feature->GetIncludedName());
            m_pCurrentFeature = feature;
            if (!m_upload) {
                if (feature->name() == QLatin1String(kCurrentFeature))
                    m_currentVoiceReceived = true;
                else
                    m_otherDataReceived = true;
            }
            api = m_pMemAPI;
            memory = m_pMemory;
            upload = m_upload;
            serial = m_serial;
        }
    }
    if (!feature) {
        finish(kSuccess);
        return;
    }
    // A transfer may report (even fail) before it returns: no lock of the logic is held here.
    underObjectMutex(api, [&] {
        {
            QMutexLocker locker(&m_lock);
            if (!m_running || m_serial != serial)
                return;
        }
        feature->recall(memory, upload, this);
    });
}

void RecallLogic::update_progress(int percent, int segment)
{
    IMPClientProgressHandler* handler = nullptr;
    QString text;
    int overall = 0;
    bool featureOver = false;
    {
        QMutexLocker locker(&m_lock);
        if (!m_running)
            return;
        if (m_pCurrentFeature && m_pCurrentFeature->CheckUpdateItem(segment)) {
            ++m_stepsStarted;
            update_text(m_pCurrentFeature->GetIncludedName());
        }
        overall = m_featuresCounted == 0
            ? 100
            : std::min(100, (m_stepsStarted * 100 + percent - 100) / m_featuresCounted);
        if (m_pHandler && (overall != m_lastReported || m_progressText != m_lastReportedText)) {
            m_lastReported = overall;
            m_lastReportedText = m_progressText;
            handler = m_pHandler;
            text = m_progressText;
        }
        featureOver = percent >= 100 && m_pCurrentFeature
            && (!m_pCurrentFeature->IsThereIncludedFeature() || !m_pCurrentFeature->IsThereRemainingFeature());
        // Every report of a download restarts its receive time-out. The end of a feature posts its
        // own pause instead: a tick from a time-out posted here could run before the advance flag
        // is set and take the finished download for a silent one.
        if (!m_upload && !featureOver)
            postTimerStart(percent < 100 || !m_queue.isEmpty() ? kReceiveTimeoutMs : 0);
    }
    if (handler)
        handler->ReportProgress(0, overall, 100, wide(text));
    if (featureOver)
        featureDone();
}

void RecallLogic::featureDone()
{
    PirelIMemAPI* api = nullptr;
    CSynthMemory* memory = nullptr;
    uint64_t serial = 0;
    {
        QMutexLocker locker(&m_lock);
        if (!m_running)
            return;
        api = m_pMemAPI;
        memory = m_pMemory;
        serial = m_serial;
    }
    underObjectMutex(api, [&] {
        {
            QMutexLocker locker(&m_lock);
            if (!m_running || m_serial != serial)
                return;
        }
        if (memory)
            memory->stopBulkRequest();
    });
    QMutexLocker locker(&m_lock);
    if (!m_running || m_serial != serial)
        return;
    m_advance = true;
    // Posted after whatever the report posted, so this pause wins.
    postTimerStart(m_upload ? kNextFeatureMs : (m_queue.isEmpty() ? kNextFeatureMs : kNextDownloadMs));
}

bool RecallLogic::finish(int32_t result)
{
    IMPClientProgressHandler* handler = nullptr;
    PirelIMemAPI* api = nullptr;
    CSynthMemory* memory = nullptr;
    QString completion;
    bool upload = false;
    bool otherDataReceived = false;
    bool currentVoiceReceived = false;
    int stepsStarted = 0;
    Caller* caller = nullptr;
    {
        QMutexLocker locker(&m_lock);
        if (!m_running)
            return false;
        m_running = false;
        handler = m_pHandler;
        api = m_pMemAPI;
        memory = m_pMemory;
        completion = m_completionText;
        upload = m_upload;
        otherDataReceived = m_otherDataReceived;
        currentVoiceReceived = m_currentVoiceReceived;
        stepsStarted = m_stepsStarted;
        caller = m_pCaller;
        m_pCaller = nullptr;
        m_queue.clear();
        initialiseVars();
        m_progressText.clear();
        m_doneText.clear();
        m_completionText.clear();
    }

    const bool completed = result == kSuccess;
    if (completed && handler)
        handler->ReportProgress(0, 100, 100, wide(completion));
    // Only a transfer of this recall is stopped: one that started none may not end a dialog's.
    if (!completed && memory && stepsStarted > 0)
        underObjectMutex(api, [memory] { memory->stopBulkRequest(); });
    if (completed || stepsStarted > 0)
        emit recallComplete(upload, otherDataReceived, currentVoiceReceived);

    stopTimer(m_pTimer);
    QCoreApplication::postEvent(this, new GuiUpdateEvent);
    if (api)
        api->MAPI_slotSignal(kRecallCompleteSlot, this, kRecallCompleteSignal, false);

    QMutexLocker locker(&m_lock);
    if (caller) {
        caller->result = result;
        caller->done = true;
    }
    m_waiter.wakeAll();
    return true;
}

int32_t RecallLogic::cancel()
{
    finish(kAborted);
    return kSuccess;
}

void RecallLogic::detach()
{
    finish(kAborted);
    QMutexLocker locker(&m_lock);
    m_pMemAPI = nullptr;
}

void RecallLogic::initialiseVars()
{
    m_pCurrentFeature = nullptr;
    m_pHandler = nullptr;
    m_pMemory = nullptr;
    m_upload = false;
    m_otherDataReceived = false;
    m_currentVoiceReceived = false;
    m_advance = false;
    m_featuresCounted = 0;
    m_stepsStarted = 0;
    m_sendInterval = kIdleSendInterval;
}

void RecallLogic::update_text(const QString& name)
{
    m_progressText = (m_upload ? tr("Uploading ") : tr("Downloading ")) + name;
    build_done_text(name);
}

void RecallLogic::build_done_text(const QString& name)
{
    m_doneText = (m_upload ? tr("Uploaded ") : tr("Downloaded ")) + name;
}

// ---- Reports of the bulk engines ------------------------------------------------------------------

void RecallLogic::onRcvProgressChanged(int percent)
{
    update_progress(percent, 0);
}

void RecallLogic::onSendProgressChanged(int percent, int segment)
{
    update_progress(percent, segment);
}

void RecallLogic::OnRcvErrorOccured(int code)
{
    IMPClientProgressHandler* handler = nullptr;
    {
        QMutexLocker locker(&m_lock);
        if (!m_running || m_upload || code == 0)
            return;
        handler = m_pHandler;
    }
    // No time-out is started ahead of the end, as a tick of it could come while the host is still
    // shown the error and report a time-out on top; the end stops the timer.
    if (handler) {
        const QString text = bulkReceiveErrorText(code);
        // An unknown code still reports, with an empty text.
        handler->ReportProgress(0, 0, 100, text.isEmpty() ? reinterpret_cast<const uint16_t*>(kEmptyText) : wide(text));
        handler->ReportError(0, kFailure);
    }
    finish(kFailure);
}

void RecallLogic::onSendErrorOccurred(int missed)
{
    IMPClientProgressHandler* handler = nullptr;
    {
        QMutexLocker locker(&m_lock);
        if (!m_running || !m_upload || missed == 0)
            return;
        handler = m_pHandler;
    }
    if (handler) {
        QString text;
        if (missed == CBulk::kNoSendPort)
            text = tr("No MIDI Out port is set: the instrument received nothing.");
        else if (missed == CBulk::kSendPortMissing)
            text = tr("The MIDI Out port is not available: the instrument received nothing.");
        else if (missed == 1)
            text = tr("1 message did not reach the MIDI port: the instrument did not receive everything.");
        else
            text = tr("%1 messages did not reach the MIDI port: the instrument did not receive everything.")
                       .arg(missed);
        handler->ReportProgress(0, 0, 100, wide(text));
        handler->ReportError(0, kFailure);
    }
    finish(kFailure);
}

void RecallLogic::onRcvIdentityReply() {}
void RecallLogic::identityReplyTimeOut() {}
void RecallLogic::onRcvBulk() {}
void RecallLogic::specialBulkRequestTimeouted() {}

// ---- The timer ------------------------------------------------------------------------------------

void RecallLogic::timeOut()
{
    IMPClientProgressHandler* handler = nullptr;
    PirelIMemAPI* api = nullptr;
    CSynthMemory* memory = nullptr;
    bool advance = false;
    bool upload = false;
    int interval = 0;
    uint64_t serial = 0;
    {
        QMutexLocker locker(&m_lock);
        if (!m_running || !m_pMemory)
            return;
        advance = m_advance;
        upload = m_upload;
        interval = m_sendInterval;
        handler = m_pHandler;
        api = m_pMemAPI;
        memory = m_pMemory;
        serial = m_serial;
        // Cleared before the next feature starts: its end may be reported before it returns.
        if (advance)
            m_advance = false;
    }

    if (advance) {
        recall_next_feature();
        // A download's next feature is watched from its start, whether or not its first request
        // reports.
        startTimer(upload ? interval : kReceiveTimeoutMs);
        return;
    }

    if (!upload) {
        if (handler) {
            const QString text = tr("Receiving timed out!");
            handler->ReportProgress(0, 0, 100, wide(text));
            handler->ReportError(0, kReceiveTimedOut);
        }
        finish(kFailure);
        return;
    }

    bool sent = false;
    int hold = 0;
    underObjectMutex(api, [&] {
        {
            QMutexLocker locker(&m_lock);
            if (!m_running || m_serial != serial)
                return;
        }
        sent = memory->continueBulkSend();
        hold = memory->bulkSendHoldMs();
    });
    bool advanced = false;
    {
        QMutexLocker locker(&m_lock);
        advanced = m_advance;
    }
    if (advanced)
        return;
    // A message that waits for the port's cable is tried again once the cable has room.
    if (sent)
        startTimer(hold > 0 ? hold : interval);
    else
        // Nothing left to send and no end report came (a dump that queued nothing): the feature
        // ends here, or the upload would stall.
        featureDone();
}

void RecallLogic::startTimer(int ms)
{
    if (NS_Utilities::mainThreadRunning()) {
        m_pTimer->stop();
        m_pTimer->start(ms);
    } else {
        postTimerStart(ms);
    }
}

void RecallLogic::stopTimer(QTimer* timer)
{
    if (!timer || !timer->isActive())
        return;
    if (NS_Utilities::mainThreadRunning())
        timer->stop();
    else
        QCoreApplication::postEvent(this, new TotalRecallTimerStopEvent(timer));
}

void RecallLogic::postTimerStart(int ms)
{
    QCoreApplication::postEvent(this, new TimerStartEvent(ms));
}

void RecallLogic::customEvent(QEvent* event)
{
    if (event->type() == TimerStartEvent::kType) {
        const int ms = static_cast<TimerStartEvent*>(event)->ms;
        m_pTimer->stop();
        if (ms >= 0)
            m_pTimer->start(ms);
    } else if (event->type() == GuiUpdateEvent::kType) {
        PirelIMemAPI* api = nullptr;
        {
            QMutexLocker locker(&m_lock);
            api = m_pMemAPI;
        }
        if (api)
            api->notifyAllObservers();
    } else if (event->type() == TotalRecallTimerStopEvent::kType) {
        if (QTimer* timer = static_cast<TotalRecallTimerStopEvent*>(event)->timer)
            timer->stop();
    }
}
