// Transfers against the wire: a full multi receive, a full receive of the first user bank and the
// combined transmit of the user banks, each through the stand-in host's window, MIDI system,
// asynchronous output and MIDI thread to the simulated instrument and back. The instrument sits
// behind a cable of MIDI's speed each way, so what is measured can be set against the floor the
// wire allows: the bytes that crossed it at 3125 bytes per second, plus, for the transmit, one
// bulk interval per message.
#include "BenchSupport.h"

#include <CHostWindow.h>
#include <CMIDIWire.h>
#include <CPrmCtrl.h>
#include <CSequencerMIDIBackend.h>
#include <CSynthMemory.h>
#include <CompIMPInitialise.h>
#include <IMIDIBackend.h>
#include <ImageValues.h>
#include <InstrumentMIDIBackend.h>
#include <NS_Utilities.h>
#include <PirelIMemAPI.h>
#include <PirelQObj.h>
#include <SimulatedInstrument.h>
#include <StoredSettings.h>

#include "KernelPortSequencer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kWireBytesPerSecond = 3125.0;
constexpr int16_t kUser1 = 1;
constexpr int16_t kUser2 = 2;
constexpr int kVoicesPerBank = 128;
// The receive list's first entry and the bulk-out list's last: "Normal User 1" and
// "Normal User 1 + 2 + Drum User".
constexpr int kFirstUserBankRequest = 0;
constexpr int kCombinedTransmit = 2;

// One direction of a MIDI cable: a message has arrived once its last byte has, and a message
// waits for the ones before it (ten bits a byte at 31,250 baud).
class Wire {
public:
    void carry(int bytes)
    {
        Clock::time_point arrives;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_free = std::max(Clock::now(), m_free) + std::chrono::microseconds(320) * bytes;
            arrives = m_free;
        }
        std::this_thread::sleep_until(arrives);
        std::lock_guard<std::mutex> lock(m_lock);
        m_bytes += bytes;
        ++m_messages;
        m_last = arrives;
    }
    Clock::time_point lastArrival()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_last;
    }
    int64_t bytes() const { return m_bytes; }
    int64_t messages() const { return m_messages; }
    void clear()
    {
        m_bytes = 0;
        m_messages = 0;
    }

private:
    std::mutex m_lock;
    Clock::time_point m_free;
    Clock::time_point m_last;
    std::atomic<int64_t> m_bytes{0};
    std::atomic<int64_t> m_messages{0};
};

// The simulated instrument as the host's MIDI system, as the host program's "instrument" backend
// offers it (same ports), but reached over two wires of MIDI's speed.
class WiredInstrument : public IMIDIBackend {
public:
    explicit WiredInstrument(const QString& moduleFolder)
        : m_instrument(moduleFolder)
    {
        // On the instrument's thread: its answers leave one after another, as on the cable.
        m_instrument.setSink([this](const QByteArray& message) {
            in.carry(int(message.size()));
            reportInput(InstrumentMIDIBackend::kPortNumber, message);
        });
    }
    ~WiredInstrument() override { m_instrument.setSink(nullptr); }

    QVector<Port> ports(bool output) const override
    {
        return {{InstrumentMIDIBackend::kPortNumber,
                 output ? InstrumentMIDIBackend::kOutput : InstrumentMIDIBackend::kInput,
                 QStringLiteral("PIREL-VORN (wired)")}};
    }
    bool send(uint32_t number, const QByteArray& message) override
    {
        if (number != InstrumentMIDIBackend::kPortNumber || message.isEmpty())
            return false;
        out.carry(int(message.size()));
        m_instrument.receive(message);
        return true;
    }

    SimulatedInstrument& instrument() { return m_instrument; }
    Wire out;
    Wire in;

private:
    SimulatedInstrument m_instrument;
};

// Serves the GUI thread without waiting for events, so the end is seen as soon as it comes.
bool serveUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// The host window over the wired instrument, the component connected and its editor shown, with
// stored settings of its own that the instrument's ports are named in.
struct Session {
    QTemporaryDir settings;
    std::shared_ptr<WiredInstrument> wired;
    std::unique_ptr<CHostWindow> window;
    PirelIMemAPI* api = nullptr;
    std::atomic<int> lastProgress{0};
    std::atomic<int> errors{0};

    ~Session()
    {
        if (window)
            window->shutdown();
        window.reset();
        NS_Utilities::setModuleFolderOverride(QString::fromLatin1(CompIMPInitialise::kBundleIdentifier), QString());
    }

    QString start()
    {
        ensureApplication();
        if (!settings.isValid())
            return QStringLiteral("no settings folder");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        InstrumentMIDIBackend::nameInStoredSettings();
        wired = std::make_shared<WiredInstrument>(shippedModuleFolder());
        if (!wired->instrument().isReady())
            return QStringLiteral("the instrument found no data");
        // The component finds its data and add-ons beside its library, as in the product.
        NS_Utilities::setModuleFolderOverride(QString::fromLatin1(CompIMPInitialise::kBundleIdentifier),
                                              QFileInfo(QStringLiteral(VORN_COMPONENT_MODULE)).absolutePath());
        window = std::make_unique<CHostWindow>(wired);
        QString error;
        if (!window->loadComponent(QStringLiteral(VORN_COMPONENT_MODULE), &error) || !window->connectComponent(&error))
            return error;
        window->openEditor();
        window->show();
        QCoreApplication::processEvents();
        auto* component = dynamic_cast<CompIMPInitialise*>(window->component());
        api = component ? dynamic_cast<PirelIMemAPI*>(component->memAPI()) : nullptr;
        if (!api)
            return QStringLiteral("no memory API");
        QObject::connect(q(), &PirelIMemAPIQObject::bulkProgressChanged, q(),
                         [this](int percent) { lastProgress = percent; }, Qt::DirectConnection);
        QObject::connect(q(), &PirelIMemAPIQObject::bulkRcvErrorOccurred, q(),
                         [this](int) { ++errors; }, Qt::DirectConnection);
        return QString();
    }

    PirelIMemAPIQObject* q() const { return api->qself(); }
    CSynthMemory& editor() const { return *api->synthMemory(); }

    void clearWires()
    {
        wired->out.clear();
        wired->in.clear();
        lastProgress = 0;
        errors = 0;
    }
    double wireSeconds() const { return double(wired->out.bytes() + wired->in.bytes()) / kWireBytesPerSecond; }

    QByteArray editorMulti() const
    {
        api->MAPI_lock(true);
        const QByteArray image = ImageValues::multiImage(editor());
        api->MAPI_lock(false);
        return image;
    }
    int differingVoices(int16_t category) const
    {
        int differing = 0;
        api->MAPI_lock(true);
        for (int16_t v = 0; v < kVoicesPerBank; ++v) {
            if (wired->instrument().voice(category, v) != ImageValues::voiceOf(editor().GetVoicePrmCtrl(), category, v))
                ++differing;
        }
        api->MAPI_lock(false);
        return differing;
    }
};

// Over all iterations: the ratio is the whole measured time over the whole floor.
void report(benchmark::State& state, double seconds, double floorSeconds, const Session& session)
{
    state.SetIterationTime(seconds);
    static double measuredSum = 0;
    static double floorSum = 0;
    static int runs = 0;
    if (state.counters.find("floor_s") == state.counters.end()) {
        measuredSum = floorSum = 0;
        runs = 0;
    }
    measuredSum += seconds;
    floorSum += floorSeconds;
    ++runs;
    state.counters["floor_s"] = floorSum / runs;
    state.counters["x_floor"] = measuredSum / floorSum;
    state.counters["wire_bytes"] = double(session.wired->out.bytes() + session.wired->in.bytes());
    state.counters["messages"] = double(session.wired->out.messages() + session.wired->in.messages());
}

// A receive started from the GUI thread as the receive dialogs start it, timed until the editor
// reports it complete; `matches` proves the editor then holds what the instrument holds.
void timeReceive(benchmark::State& state, const std::function<void(Session&)>& prepare,
                 const std::function<void(PirelIMemAPIQObject*)>& request, const std::function<bool(Session&)>& matches)
{
    for (auto _ : state) {
        // A session of its own each time: the editor as it is after start-up, nothing received yet.
        Session session;
        const QString error = session.start();
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        prepare(session);
        session.wired->instrument().waitIdle(60000);
        session.clearWires();
        const auto began = Clock::now();
        request(session.q());
        const bool ended = serveUntil([&] { return session.lastProgress >= 100 || session.errors > 0; }, 600000);
        const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
        if (!ended || session.errors > 0 || !matches(session)) {
            state.SkipWithError("the receive did not complete, or the editor does not hold the instrument's data");
            return;
        }
        report(state, seconds, session.wireSeconds(), session);
    }
}

void Transfer_MultiReceive(benchmark::State& state)
{
    timeReceive(
        state, [](Session& s) { s.wired->instrument().changeMulti(); },
        [](PirelIMemAPIQObject* q) { q->requestMultiBulk(); },
        [](Session& s) { return s.editorMulti() == s.wired->instrument().multiImage(); });
}

void Transfer_UserBankReceive(benchmark::State& state)
{
    static int salt = 60;
    timeReceive(
        state, [](Session& s) { s.wired->instrument().markVoices(kUser1, ++salt); },
        [](PirelIMemAPIQObject* q) { q->requestUserVoiceBulk(kFirstUserBankRequest); },
        [](Session& s) { return s.differingVoices(kUser1) == 0; });
}

// The transmit as the transmit dialog starts it, paced by the editor's bulk timer at the interval
// it ships with, timed until the last message has reached the instrument.
void Transfer_CombinedTransmit(benchmark::State& state)
{
    Session session;
    const QString error = session.start();
    if (!error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    SimulatedInstrument& instrument = session.wired->instrument();
    int salt = 70;
    for (auto _ : state) {
        session.api->MAPI_lock(true);
        ImageValues::markVoices(session.editor(), kUser1, ++salt);
        ImageValues::markVoices(session.editor(), kUser2, ++salt);
        session.api->MAPI_lock(false);
        instrument.waitIdle(60000);
        session.clearWires();
        QTimer* timer = session.q()->bulkTimerObject();
        const auto began = Clock::now();
        session.q()->sendUserVoiceBulk(kCombinedTransmit);
        // The timer stops once the last message has left the editor; the output may still hold
        // messages then, so the transfer ends when the wire has gone quiet, at the last arrival.
        const bool ended = serveUntil([&] { return !timer->isActive(); }, 1200000);
        int64_t carried = -1;
        while (ended && carried != session.wired->out.messages()) {
            carried = session.wired->out.messages();
            serveUntil([&] { return session.wired->out.messages() > carried; }, 500);
        }
        instrument.waitIdle(60000);
        const double seconds = std::chrono::duration<double>(session.wired->out.lastArrival() - began).count();
        session.q()->stopBulkRequest();
        QCoreApplication::processEvents();
        if (!ended || session.differingVoices(kUser1) != 0 || session.differingVoices(kUser2) != 0) {
            state.SkipWithError("the transmit did not leave the instrument equal to the editor");
            return;
        }
        const int interval = session.q()->getTransmitInterval();
        const double floorSeconds = session.wireSeconds() + double(session.wired->out.messages()) * interval / 1000.0;
        report(state, seconds, floorSeconds, session);
        state.counters["interval_ms"] = interval;
    }
}

// The combined transmit through the product's own ALSA path: the host's output and the ALSA
// backend (CSequencerMIDIBackend) over a MIDI system whose port behaves as the kernel's does for a
// DIN interface (a 4,096-byte buffer, a message that does not fit dropped, a long one cut), on a
// cable 2 % slower than nominal, the slowest the host paces for, on the machine's clock, at a fresh
// installation's interval. Timed until the editor reports 100 %; the floor is a nominal cable's
// time for every byte, and a run that dropped or cut anything, or whose end came more than the
// host's room ahead of the cable, is an error.
void Transfer_CombinedTransmitOverAlsa(benchmark::State& state)
{
    ensureApplication();
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    const QString text = QStringLiteral("UM-ONE:UM-ONE MIDI 1 24:0");
    auto ports = std::make_shared<KernelPortSequencer::State>();
    ports->outputs = {text};
    ports->inputs = {text};
    constexpr int64_t kSpeed = 980;
    ports->speed = kSpeed;
    // The host's room, on that cable.
    constexpr int64_t kRoomMicros = CMIDIWire::kRoom * KernelPortSequencer::Cable::kUnitsPerByte / kSpeed;
    const std::shared_ptr<IMIDIClock> clock = IMIDIClock::steady();
    auto backend = std::make_shared<CSequencerMIDIBackend>(std::make_unique<KernelPortSequencer>(ports, clock), clock);
    {
        const auto stored = StoredSettings::open();
        stored->setValue(QLatin1String(StoredSettings::kInGuid), backend->ports(false).value(0).identifier.toString());
        stored->setValue(QLatin1String(StoredSettings::kOutGuid), backend->ports(true).value(0).identifier.toString());
        stored->sync();
    }
    NS_Utilities::setModuleFolderOverride(QString::fromLatin1(CompIMPInitialise::kBundleIdentifier),
                                          QFileInfo(QStringLiteral(VORN_COMPONENT_MODULE)).absolutePath());
    auto window = std::make_unique<CHostWindow>(backend);
    QString error;
    if (!window->loadComponent(QStringLiteral(VORN_COMPONENT_MODULE), &error) || !window->connectComponent(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    window->openEditor();
    window->show();
    QCoreApplication::processEvents();
    auto* component = dynamic_cast<CompIMPInitialise*>(window->component());
    auto* api = component ? dynamic_cast<PirelIMemAPI*>(component->memAPI()) : nullptr;
    if (!api) {
        state.SkipWithError("no memory API");
        return;
    }
    PirelIMemAPIQObject* q = api->qself();
    int64_t ended = -1;
    QObject::connect(q, &PirelIMemAPIQObject::bulkProgressChanged, q, [&](int percent) {
        if (percent >= 100 && ended < 0)
            ended = clock->now();
    });
    for (auto _ : state) {
        {
            std::lock_guard<std::mutex> lock(ports->lock);
            ports->ports.clear();
        }
        ended = -1;
        const int64_t began = clock->now();
        q->sendUserVoiceBulk(kCombinedTransmit);
        serveUntil([&] { return ended >= 0; }, 1200000);
        KernelPortSequencer::Port port;
        {
            std::lock_guard<std::mutex> lock(ports->lock);
            port = ports->ports.value(text);
        }
        const int64_t bytes = KernelPortSequencer::received(port).size();
        const int64_t cableEnd = port.arrived.isEmpty() ? began : port.arrived.last().at;
        if (ended < 0 || !port.dropped.isEmpty() || !port.cut.isEmpty() || cableEnd - ended > kRoomMicros) {
            state.SkipWithError("the transmit lost messages, or ended before the cable");
            break;
        }
        const double seconds = double(ended - began) / 1e6;
        const double floorSeconds = double(bytes) / kWireBytesPerSecond;
        state.SetIterationTime(seconds);
        state.counters["floor_s"] = floorSeconds;
        state.counters["x_floor"] = seconds / floorSeconds;
        state.counters["cable_end_s"] = double(cableEnd - began) / 1e6;
        state.counters["wire_bytes"] = double(bytes);
        state.counters["messages"] = double(port.arrived.size());
        state.counters["dropped"] = double(port.dropped.size());
        state.counters["cut"] = double(port.cut.size());
    }
    window->shutdown();
    window.reset();
    NS_Utilities::setModuleFolderOverride(QString::fromLatin1(CompIMPInitialise::kBundleIdentifier), QString());
}

} // namespace

// Each is long (the transmit some minutes): one timed run each, its own figure against its floor.
BENCHMARK(Transfer_MultiReceive)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(1);
BENCHMARK(Transfer_UserBankReceive)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);
BENCHMARK(Transfer_CombinedTransmit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);
BENCHMARK(Transfer_CombinedTransmitOverAlsa)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);
