#pragma once

#include "CMIDIPortIdentities.h"
#include "IMIDIBackend.h"
#include "IMIDIClock.h"
#include "IMIDISequencer.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

// The backend for a MIDI system whose ports must be opened before they carry messages and which
// tells nobody when ports come and go (the ALSA sequencer through RtMidi).
// - Lists: the system's ports less the host's own, with identifiers and numbers that outlive
//   renumbering (CMIDIPortIdentities).
// - Port use: the first acquire of a port opens it (our end named "PIREL-VORN", plus a space and
//   that acquirer's suffix when it gave one); acquisitions are counted, so a port both of a
//   client's proxies use is opened and read once; the last release closes it.
// - Output: a message goes out at once on the opened port of its number; a port that is not
//   open (never acquired, or vanished) sends nothing and answers false. Every output port has a
//   MIDI cable behind it as far as the host knows, so the host's output paces each to its cable
//   on the backend's clock.
// - Input: the system's thread only copies each message into the host's queue.
// - Hot-plug: a thread of the backend lists both directions every 500 ms and reports a
//   difference (after releasing its lock); a port that vanished is closed at once, and its count
//   is kept until its users release it.
// Every call of the system runs under the backend's one lock, a leaf: nothing is called from under
// it but the system, and the system's input thread never takes it.
class CSequencerMIDIBackend : public IMIDIBackend {
public:
    static constexpr std::chrono::milliseconds kListPeriod{500};

    // Lists both directions once, then starts the listing thread. The cables run on `clock`.
    explicit CSequencerMIDIBackend(std::unique_ptr<IMIDISequencer> sequencer,
                                   std::shared_ptr<IMIDIClock> clock = IMIDIClock::steady());
    // Stops the listing thread and closes every port still open.
    ~CSequencerMIDIBackend() override;

    CSequencerMIDIBackend(const CSequencerMIDIBackend&) = delete;
    CSequencerMIDIBackend& operator=(const CSequencerMIDIBackend&) = delete;

    // The backend on the ALSA sequencer; null with the reason in `message` when this build has no
    // RtMidi or there is no sequencer ("no ALSA sequencer").
    static std::shared_ptr<IMIDIBackend> openAlsa(QString* message);

    QVector<Port> ports(bool output) const override;
    bool send(uint32_t number, const QByteArray& message) override;
    bool acquire(bool output, const QUuid& port, const QString& suffix) override;
    void release(bool output, const QUuid& port) override;
    void rescan() override;
    std::shared_ptr<IMIDIClock> wireClock() const override { return m_clock; }

    // How many acquisitions the port holds, and whether it is open now.
    int useCount(bool output, const QUuid& port) const;
    bool isOpen(bool output, const QUuid& port) const;

private:
    struct Opened {
        int count = 0;
        uint32_t number = 0;
        std::unique_ptr<IMIDISequencer::Connection> connection;
    };

    // Reads both lists and closes what vanished; true when a list changed. Under m_lock.
    bool relist();
    void run();

    mutable std::mutex m_lock;
    std::unique_ptr<IMIDISequencer> m_sequencer;
    const std::shared_ptr<IMIDIClock> m_clock;
    CMIDIPortIdentities m_identities;
    QVector<CMIDIPortIdentities::Listed> m_listed[2]; // input, output
    std::map<QUuid, Opened> m_opened[2];

    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};
