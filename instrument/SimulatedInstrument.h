#pragma once

#include "DumpForms.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CPrmCtrl;
class CSynthMemory;

// The stand-in for the tone generator. It holds a memory image of its own, built from a module
// folder, and behaves towards the editor as the instrument does: parameter changes and dumps it
// is sent change its image, and every bulk request of either map is answered with the dump of
// that address from its image, framed by the data's header and footer forms.
//
// The image is built on the instrument's own thread, which then handles the incoming messages:
// they are queued, so an answer never reaches the sender inside the call that delivered its
// request, and the sink the owner gives it is called on that thread, one message at a time. The
// image is guarded by a lock of its own: the owner's calls that read or set values wait for the
// build and for the message in hand, and messages received during the build wait in the queue.
class SimulatedInstrument {
public:
    // Takes one message the instrument sends.
    using Sink = std::function<void(const QByteArray& message)>;

    // Starts the instrument's thread, which builds the image from `moduleFolder` (the process's
    // module folder when empty: the shipped data unless pointed elsewhere). Without a folder it
    // returns at once and the build goes on beside the caller. A folder given is made the
    // process's module folder only while the image is built, so then it returns once the image is
    // built. With `ownMemory` the image starts from the memory of its own (useOwnMemory) before
    // the first message is handled, when it was built whole.
    // The image's timer objects look for the application object while they are made: make the
    // instrument once it exists, or where none will be made while the image is built.
    explicit SimulatedInstrument(const QString& moduleFolder = QString(), bool ownMemory = false);
    ~SimulatedInstrument();

    SimulatedInstrument(const SimulatedInstrument&) = delete;
    SimulatedInstrument& operator=(const SimulatedInstrument&) = delete;

    // Both maps of the image were built; waits for the build.
    bool isReady() const;
    // Whether the image has been built, without waiting for it.
    bool isBuilt() const;

    // Replaces the sink (an empty one drops what is sent). Returns once no call of the old sink
    // is running, so that its owner may go away afterwards.
    void setSink(Sink sink);

    // One incoming MIDI message; queued, never handled here.
    void receive(const QByteArray& message);

    // ---- Values of its own -----------------------------------------------------------------
    // A multi parameter, named as the memory image names it; false when the image refuses it.
    bool setParameter(int element, unsigned channel, unsigned parameter, int32_t value);
    int parameter(int element, unsigned channel, unsigned parameter);
    // A stored voice of the voice map: its bytes (exactly the voice's size) and its name.
    bool setVoice(int16_t category, int16_t voice, const QByteArray& bytes);
    QByteArray voice(int16_t category, int16_t voice);
    bool setVoiceName(int16_t category, int16_t voice, const QString& name);
    QString voiceName(int16_t category, int16_t voice);
    // The multi as it would be dumped: the edit image copied into the stored multi.
    QByteArray multiImage();
    void markVoices(int16_t category, int salt);
    bool changeMulti();
    // The memory of its own that the host's instrument starts from (OwnMemory): named user voices
    // and a multi of its own. False when the image refused part of it.
    bool useOwnMemory();

    // ---- Test switches ---------------------------------------------------------------------
    // While held, an instrument made builds its image only once something waits for it (a value
    // asked, isReady, waitIdle), so that a test sees who waits for the build and who does not.
    static void holdBuilds(bool hold);
    // Silent: requests are taken (and recorded) but nothing is sent.
    void setSilent(bool silent);
    // The n-th message sent from now on (1: the next) leaves with a wrong checksum; 0 clears.
    void spoilChecksum(int n);
    // After n more messages the instrument holds what it is sending until resume(); -1 clears.
    void pauseAfter(int n);
    void resume();
    // Keeps every message received from now on while set; setting it clears what was kept.
    void setRecording(bool recording);
    QList<QByteArray> received() const;
    // Messages handed to the sink since the start.
    int sentCount() const;

    // ---- Waiting ---------------------------------------------------------------------------
    // Until the image is built and nothing is queued or in hand (a paused send is in hand); false
    // on timeout.
    bool waitIdle(int timeoutMs = 10000);
    // Until a pause holds the send; false on timeout.
    bool waitPaused(int timeoutMs = 10000);

private:
    class CapturePort;

    void run(bool ownMemory);
    void build(bool ownMemory);
    bool builtWhole() const;
    // useOwnMemory() under the image lock the caller holds.
    bool applyOwnMemory();
    void waitBuilt() const;
    // The image lock, once the image is built.
    std::unique_lock<std::recursive_mutex> lockImage() const;
    // The answer to one message (empty for most), built on the image.
    QList<QByteArray> handle(const QByteArray& message);
    QList<QByteArray> answerRequest(CPrmCtrl* map, const DumpForms& forms, const QByteArray& address);
    // The capture from the first header to the footer after it, re-addressed to `header` and
    // `footer`; empty when the capture holds no whole dump.
    QList<QByteArray> reframe(CPrmCtrl* map, const DumpForms& forms, const QByteArray& header,
                              const QByteArray& footer) const;
    void takeParameterChange(const QByteArray& message);
    void takeDump(const QByteArray& message);
    void send(QByteArray message);

    std::unique_ptr<CapturePort> m_capture;
    std::unique_ptr<CSynthMemory> m_image;
    DumpForms m_multiForms;
    DumpForms m_voiceForms;
    mutable std::recursive_mutex m_imageLock;

    // Guards everything below it but the sink.
    mutable std::mutex m_lock;
    std::condition_variable m_wake;    // the thread: a message, a resume, the end
    mutable std::condition_variable m_changed; // the waiters: built, idle, paused
    std::deque<QByteArray> m_queue;
    // The build waits for a waiter (holdBuilds).
    bool m_buildHeld = false;
    mutable int m_buildWaiters = 0;
    bool m_built = false;
    bool m_busy = false;
    bool m_stop = false;
    bool m_silent = false;
    int m_spoilIn = 0;
    int m_pauseIn = -1;
    bool m_paused = false;
    bool m_recording = false;
    QList<QByteArray> m_received;
    int m_sent = 0;

    std::mutex m_sinkLock;
    Sink m_sink;

    std::thread m_thread;
};
