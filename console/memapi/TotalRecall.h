#pragma once

#include <QEvent>
#include <QMutex>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QWaitCondition>

#include <cstdint>
#include <vector>

class CSynthMemory;
class IMPClientProgressHandler;
class PirelIMemAPI;
class QTimer;
class recall_feature;

// Restarts the recall timer on the GUI thread: a negative value only stops it.
class TimerStartEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = QEvent::Type(2345);
    explicit TimerStartEvent(int milliseconds)
        : QEvent(kType)
        , ms(milliseconds)
    {
    }
    int ms;
};

// Every observer shows the memory again once a recall is over.
class GuiUpdateEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = QEvent::Type(3456);
    GuiUpdateEvent()
        : QEvent(kType)
    {
    }
};

// Stops a timer of the recall logic on the GUI thread.
class TotalRecallTimerStopEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = QEvent::Type(5004);
    explicit TotalRecallTimerStopEvent(QTimer* t)
        : QEvent(kType)
        , timer(t)
    {
    }
    QTimer* timer;
};

// The total recall: brings the instrument and the editor into the same state for the host, by
// uploading the multi and the user voice banks as bulk dumps or requesting them, one feature after
// another, and reports progress and errors to the host's progress handler. Lives on the GUI
// thread, where its timer runs: the timer paces an upload one message per tick and watches a
// download for silence.
//
// Locking: the memory image is only touched under the memory-API object's mutex, and the logic's
// own lock is never held while that mutex is taken, a transfer starts or the handler is called;
// the bulk engines report with the object mutex held and then take the logic's lock briefly.
class RecallLogic : public QObject {
    Q_OBJECT

public:
    RecallLogic();
    ~RecallLogic() override;

    // Builds the recall features on the first call; later calls change nothing.
    void initialise(CSynthMemory* memory);
    // Runs a recall of the features in `mask` (0: all) upwards or downwards, after ending any
    // recall still running. On the GUI thread it answers 0 once the recall has started; any other
    // caller waits for its end and gets its result: 0 completed, 0x80000008 after a time-out or a
    // receive error, 0x80000007 when it was cancelled. 0x80000008 at once without `api`. A mask
    // that names no feature this editor has transfers nothing: the handler is told so in words,
    // and every caller gets 0x80000003 at once.
    int32_t recall(unsigned mask, PirelIMemAPI* api, bool upload, IMPClientProgressHandler* handler, int interval);
    // Ends a running recall; answers 0.
    int32_t cancel();
    // Ends a running recall and forgets the memory-API object, which is going away.
    void detach();
    // The features the host may choose from, ";"-separated, and the one it should offer first.
    QString description_string();
    int preferred_feature() const;

    // The first feature of that exact name; null for none or a null name.
    recall_feature* find_feature(const char* name) const;
    // A recall is running: from its start to its completion, cancel, time-out or receive error.
    bool isRunning() const;
    // The pacing and time-out timer, for those who watch it.
    QTimer* timerObject() const { return m_pTimer; }

public slots:
    void onRcvProgressChanged(int percent);
    void onSendProgressChanged(int percent, int segment);
    void timeOut();
    void onRcvIdentityReply();
    void identityReplyTimeOut();
    void onRcvBulk();
    void OnRcvErrorOccured(int code);
    void specialBulkRequestTimeouted();
    // Messages of an upload did not go (CBulk::bulkSendErrorOccurred): it ends, failed, and says
    // how many, or that no MIDI Out port was set or the one set was not there.
    void onSendErrorOccurred(int missed);

signals:
    void recallComplete(bool upload, bool otherDataReceived, bool currentVoiceReceived);
    void identityReplyChecked();

protected:
    void customEvent(QEvent* event) override;

private:
    // A caller off the GUI thread waiting for the end of its recall.
    struct Caller {
        bool done = false;
        int32_t result = 0;
    };

    // On the GUI thread stops and starts the timer single-shot; elsewhere posts the start.
    void startTimer(int ms);
    void stopTimer(QTimer* timer);
    void postTimerStart(int ms);
    void initialiseVars();
    // Both with the lock held.
    void update_text(const QString& name);
    void build_done_text(const QString& name);
    void update_progress(int percent, int segment);
    void recall_next_feature();
    // The current feature is over: the engines stop and the next tick starts the next feature.
    void featureDone();
    // Ends the running recall with `result` (completed, or ended early); false when none runs.
    // Everything the end reports goes out after the lock is released.
    bool finish(int32_t result);
    // Runs `call` on the memory image under the memory-API object's mutex, unless recall `serial`
    // is over by then.
    template <typename Call>
    void onMemory(uint64_t serial, Call call);

    std::vector<recall_feature*> m_features;
    QString m_description;
    QQueue<recall_feature*> m_queue;
    // Set when the current feature is done; the next timer tick starts the next feature.
    bool m_advance = false;
    // Guards every member below the feature list while a recall can run.
    mutable QMutex m_lock;
    IMPClientProgressHandler* m_pHandler = nullptr;
    CSynthMemory* m_pMemory = nullptr;
    PirelIMemAPI* m_pMemAPI = nullptr;
    bool m_upload = false;
    bool m_otherDataReceived = false;
    bool m_currentVoiceReceived = false;
    QString m_progressText;
    QString m_doneText;
    QString m_completionText;
    QTimer* m_pTimer = nullptr;
    int m_sendInterval = 5;
    int m_featuresCounted = 0;
    int m_stepsStarted = 0;
    recall_feature* m_pCurrentFeature = nullptr;
    QWaitCondition m_waiter;
    int m_lastReported = 0;
    // The text the handler was last given in this recall: a feature's first report names it even
    // where its value is still the one the feature before ended on.
    QString m_lastReportedText;
    // A recall is running; each recall has a number of its own, so that what a late call of an
    // ended one would start is left alone.
    bool m_running = false;
    uint64_t m_serial = 0;
    Caller* m_pCaller = nullptr;
    // Callers still inside recall(); the logic is not deleted before they have left.
    int m_callersInside = 0;
};
