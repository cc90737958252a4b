/*
 * Implements the backend over an IMIDISequencer, with every piece of state guarded by m_lock.
 * relist is the one place that refreshes m_listed from the sequencer and closes the connections of
 * ports that vanished. acquire and release keep a count per port in m_opened and open the
 * connection on the first acquire; send finds the opened output by its number. A thread runs
 * relist every kListPeriod and reports a change only after dropping the lock. openAlsa loads the
 * ALSA module from beside this library at run time.
 */
#include "CSequencerMIDIBackend.h"

#ifdef VORN_HAVE_RTMIDI
#include "CRtMidiSequencer.h"

#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>
#endif

#include <algorithm>

namespace {

#ifdef VORN_HAVE_RTMIDI
// The ALSA module's entry, from the module beside this library. The module stays loaded for the
// life of the process; null with `message` set when it cannot be loaded.
decltype(&vorn_open_alsa_sequencer) alsaSequencerEntry(QString* message)
{
    // dladdr on one of this library's own functions yields the path of the library file, whose
    // directory holds the module.
    Dl_info self{};
    if (!dladdr(reinterpret_cast<void*>(&alsaSequencerEntry), &self) || !self.dli_fname) {
        if (message)
            *message = QStringLiteral("the MIDI backend \"alsa\" could not find its module");
        return nullptr;
    }
    const QString path = QFileInfo(QString::fromLocal8Bit(self.dli_fname)).absolutePath()
        + QStringLiteral("/" VORN_ALSA_MODULE_FILE_NAME);
    // Checked first, so the message names the missing path rather than a loader error.
    if (!QFileInfo::exists(path)) {
        if (message)
            *message = QStringLiteral("the MIDI backend \"alsa\" lacks its module %1").arg(path);
        return nullptr;
    }
    // QLibrary's destructor does not unload, so the resolved entry stays valid after `module` goes
    // out of scope.
    QLibrary module(path);
    const auto entry = reinterpret_cast<decltype(&vorn_open_alsa_sequencer)>(
        module.load() ? module.resolve("vorn_open_alsa_sequencer") : nullptr);
    if (!entry && message)
        *message = QStringLiteral("the MIDI backend \"alsa\" could not be loaded: %1").arg(module.errorString());
    return entry;
}
#endif

bool sameLists(const QVector<CMIDIPortIdentities::Listed>& a, const QVector<CMIDIPortIdentities::Listed>& b)
{
    // The lists must have the same length and match pairwise by identifier and name. Number and
    // position are not compared, so a port that only moved counts as the same.
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                      [](const CMIDIPortIdentities::Listed& x, const CMIDIPortIdentities::Listed& y) {
                          return x.port.identifier == y.port.identifier && x.port.name == y.port.name;
                      });
}

const CMIDIPortIdentities::Listed* find(const QVector<CMIDIPortIdentities::Listed>& listed, const QUuid& port)
{
    const auto found = std::find_if(listed.cbegin(), listed.cend(), [&port](const CMIDIPortIdentities::Listed& l) {
        return l.port.identifier == port;
    });
    // The pointer points into `listed` and is valid only until relist replaces that vector, which
    // cannot happen while m_lock is held.
    return found == listed.cend() ? nullptr : &*found;
}

} // namespace

// m_sequencer is declared before m_identities, so it is already set when m_identities is built
// from its client name.
CSequencerMIDIBackend::CSequencerMIDIBackend(std::unique_ptr<IMIDISequencer> sequencer,
                                             std::shared_ptr<IMIDIClock> clock)
    : m_sequencer(std::move(sequencer))
    , m_clock(std::move(clock))
    , m_identities(m_sequencer->clientName())
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // relist requires m_lock, even though the thread has not started yet.
        relist();
    }
    m_thread = std::thread([this] { run(); });
}

CSequencerMIDIBackend::~CSequencerMIDIBackend()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
    std::lock_guard<std::mutex> lock(m_lock);
    // Clearing destroys the connections and so closes every port still open, after the listing
    // thread has ended.
    m_opened[0].clear();
    m_opened[1].clear();
}

std::shared_ptr<IMIDIBackend> CSequencerMIDIBackend::openAlsa(QString* message)
{
#ifdef VORN_HAVE_RTMIDI
    const auto open = alsaSequencerEntry(message);
    if (!open)
        return nullptr;
    // The module hands over a raw pointer; the unique_ptr takes ownership of it.
    std::unique_ptr<IMIDISequencer> sequencer(open(message));
    if (!sequencer)
        return nullptr;
    return std::make_shared<CSequencerMIDIBackend>(std::move(sequencer));
#else
    if (message)
        *message = QStringLiteral("This build lacks the MIDI backend \"alsa\": RtMidi (librtmidi-dev) was not "
                                  "found when it was built.");
    return nullptr;
#endif
}

QVector<IMIDIBackend::Port> CSequencerMIDIBackend::ports(bool output) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    QVector<Port> ports;
    // The copy is made under the lock, so callers get a consistent snapshot.
    for (const CMIDIPortIdentities::Listed& listed : m_listed[output ? 1 : 0])
        ports.append(listed.port);
    return ports;
}

bool CSequencerMIDIBackend::send(uint32_t number, const QByteArray& message)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // An output that is not acquired has no entry, and one that vanished has a null connection;
    // both answer false.
    for (const auto& [identifier, opened] : m_opened[1]) {
        if (opened.number == number)
            return opened.connection && opened.connection->send(message);
    }
    return false;
}

bool CSequencerMIDIBackend::acquire(bool output, const QUuid& port, const QString& suffix)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const int direction = output ? 1 : 0;
    // Only a port in the current listing can be acquired.
    const CMIDIPortIdentities::Listed* listed = find(m_listed[direction], port);
    if (!listed)
        return false;
    // operator[] creates an entry with count 0 on first use.
    Opened& opened = m_opened[direction][port];
    // Opens on the first acquire, and also when a still-counted port that vanished is acquired
    // again.
    if (!opened.connection) {
        QString own = QStringLiteral("PIREL-VORN");
        if (!suffix.isEmpty())
            own += QLatin1Char(' ') + suffix;
        const uint32_t number = listed->port.number;
        IMIDISequencer::InputHandler input;
        if (!output)
            input = [this, number](const QByteArray& bytes) { reportInput(number, bytes); };
        opened.connection = m_sequencer->open(output, listed->index, listed->text, own, std::move(input));
        opened.number = number;
        if (!opened.connection) {
            // On failure only an entry this call created is erased. An entry earlier acquirers
            // still count is kept without a connection, and the count is not raised.
            if (opened.count == 0)
                m_opened[direction].erase(port);
            return false;
        }
    }
    ++opened.count;
    return true;
}

void CSequencerMIDIBackend::release(bool output, const QUuid& port)
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto& opened = m_opened[output ? 1 : 0];
    const auto held = opened.find(port);
    // Releasing a port that holds no acquisition does nothing.
    if (held == opened.end())
        return;
    // Closing an input waits for the system's input thread, which never takes this lock.
    if (--held->second.count <= 0)
        opened.erase(held);
}

void CSequencerMIDIBackend::rescan()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The change flag is dropped here and nothing is reported; CMPMidiInput sends its own message
    // after calling rescan.
    relist();
}

int CSequencerMIDIBackend::useCount(bool output, const QUuid& port) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto& opened = m_opened[output ? 1 : 0];
    const auto held = opened.find(port);
    // A vanished port keeps its count until its users release it, while isOpen answers false for
    // it.
    return held == opened.end() ? 0 : held->second.count;
}

bool CSequencerMIDIBackend::isOpen(bool output, const QUuid& port) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto& opened = m_opened[output ? 1 : 0];
    const auto held = opened.find(port);
    return held != opened.end() && held->second.connection;
}

bool CSequencerMIDIBackend::relist()
{
    bool changed = false;
    for (int direction = 0; direction < 2; ++direction) {
        QStringList texts;
        // A listing the system refused says nothing: the last one stands until the next look.
        if (!m_sequencer->list(direction == 1, &texts))
            continue;
        QVector<CMIDIPortIdentities::Listed> now = m_identities.identify(direction == 1, texts);
        // Positions may move without any port coming or going: kept, but not reported.
        const bool same = sameLists(now, m_listed[direction]);
        // The list is stored even when it counts as the same, so the positions acquire opens by
        // are current.
        m_listed[direction] = std::move(now);
        if (same)
            continue;
        changed = true;
        // A vanished port is closed now; its users still release it.
        for (auto& [identifier, opened] : m_opened[direction]) {
            if (!find(m_listed[direction], identifier))
                opened.connection.reset();
        }
    }
    return changed;
}

void CSequencerMIDIBackend::run()
{
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_stopping) {
        // wait_for returns true only when m_stopping is set, and false when the period elapses.
        if (m_wake.wait_for(lock, kListPeriod, [this] { return m_stopping; }))
            break;
        if (!relist())
            continue;
        // The host's queue has a lock of its own; it is never taken under this one.
        lock.unlock();
        reportPortsChanged();
        // While the lock was free, other calls may have changed the state; the loop checks
        // m_stopping again.
        lock.lock();
    }
}
