/*
 * Exercises a component made through the plug-in's factory on a fake memory API and connected to a
 * fake host, covering connecting and disconnecting, the event filter that hands queued MIDI events
 * to the proxies, and input that arrives on the host's MIDI thread. The ConnectionTest fixture
 * makes the component in SetUp and records each read the memory API receives, together with the
 * thread it came on. The record is kept under a mutex because reads also arrive from threads other
 * than the test's. Tests connect through connect() or connectWithPorts(), then drive the filter
 * either directly through deliver() or through the host's loopback ports after attach(). TearDown
 * detaches the host, then disconnects and releases the component.
 */
#include "ComponentFixture.h"
#include "FakeDocument.h"
#include "LoopbackPorts.h"
#include "TestBytes.h"
#include "WaitableCount.h"

#include <CAppServer.h>
#include <CMPEventQueue.h>
#include <CUserInterfaceServer.h>
#include <CompIMPEventFilter.h>
#include <CompIMPInitialise.h>
#include <EditorIPrefsQuery.h>
#include <HostIdentifiers.h>
#include <NS_Utilities.h>
#include <ResultCodes.h>
#include <TDocuSaveLoad.h>
#include <TInputOutput.h>

#include <gtest/gtest.h>

#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QRecursiveMutex>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <thread>
#include <vector>

using namespace ResultCodes;

namespace {

using Loopback = CLoopbackMIDIBackend;

// Parses hex digits into bytes, so "903c40" becomes the three bytes 0x90 0x3C 0x40; every MIDI
// message in these tests is written this way.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// What the memory API was handed by a proxy's read.
struct Reading {
    // The proxy's index: 0 is the tone generator's proxy and 1 is the surface's.
    int port;
    QByteArray bytes;
    bool sysex;
    bool channelMessage;
    // Lets tests tell the host's MIDI thread from the test thread; operator== leaves it out, so
    // expected readings can pass {} here.
    std::thread::id thread;
    bool operator==(const Reading& other) const
    {
        return port == other.port && bytes == other.bytes && sysex == other.sysex
               && channelMessage == other.channelMessage;
    }
};

// Googletest calls this to print a Reading in failure messages, with its bytes shown as hex.
void PrintTo(const Reading& reading, std::ostream* out)
{
    *out << "{port " << reading.port << ", " << reading.bytes.toHex().constData() << ", sysex " << reading.sysex
         << ", channel " << reading.channelMessage << "}";
}

// A memory API factory that never makes one, used to make a component that has no memory API.
IUnknown* noFactory()
{
    return nullptr;
}

// A component made through the plug-in's factory on the fake memory API, and the fake host it is
// connected to by the tests. Every test ends disconnected, with the component gone.
class ConnectionTest : public ComponentTest {
protected:
    // The read hook takes the lock because host input is read on the MIDI thread while the test
    // thread reads m_readings; it answers kSuccess so the read counts as done.
    void SetUp() override
    {
        ComponentTest::SetUp();
        m_component = makeComponent();
        m_factory.api.onReadFromPort = [this](int port, const void* data, int length, bool sysex, bool channel) {
            QMutexLocker lock(&m_readingsLock);
            m_readings.append({port, QByteArray(static_cast<const char*>(data), length), sysex, channel,
                               std::this_thread::get_id()});
            return kSuccess;
        };
    }
    // The host is detached first, so it stops delivering into the component before the component
    // disconnects; the null check covers a fixture whose component was never made.
    void TearDown() override
    {
        m_host.attach(nullptr);
        if (m_component) {
            m_component->MPDisconnect();
            m_component->Release();
        }
        ComponentTest::TearDown();
    }

    // When the caller passes no flags, a local holding 0x40 is passed instead, because MPConnect
    // refuses a null flags pointer with kInvalidArgument.
    int32_t connect(uint32_t* flags = nullptr)
    {
        uint32_t kept = 0x40;
        return m_component->MPConnect(m_host.unknown(), m_host.output(), MPINIT_DEFAULT, 0, flags ? flags : &kept);
    }
    // Connects and selects the ports: proxy 0 on the first loopback pair, proxy 1 on the second.
    void connectWithPorts()
    {
        ASSERT_EQ(connect(), kSuccess);
        selectLoopbackPorts(m_component);
    }
    // QueryInterface adds a reference, which the Release below drops at once; the pointer stays
    // usable as long as m_component keeps its own reference. The double cast goes through
    // IMPEventFilter to reach the implementation class.
    CompIMPEventFilter* filter() const
    {
        void* asked = nullptr;
        EXPECT_EQ(m_component->QueryInterface(CFUUIDGetUUIDBytes(IMPEventFilterInterfaceID()), &asked), kSuccess);
        m_component->Release();
        return static_cast<CompIMPEventFilter*>(static_cast<IMPEventFilter*>(asked));
    }
    // false asks for the host's number of an input port; true asks for an output port.
    uint32_t inputPort(const QUuid& port) const { return m_host.loopback().numberOf(false, port); }
    // Returns a copy taken under the lock, so callers can iterate over it while the MIDI thread
    // keeps appending.
    QVector<Reading> readings() const
    {
        QMutexLocker lock(&m_readingsLock);
        return m_readings;
    }
    void clearReadings()
    {
        QMutexLocker lock(&m_readingsLock);
        m_readings.clear();
    }
    // Hands the records of `messages` from `port` to the component's filter in one queue.
    int32_t deliver(uint32_t port, const QVector<QByteArray>& messages, uint32_t status = 0x40)
    {
        // The queue is made with new and released after the call. A message that recordOf cannot
        // turn into a record fails the test, with its bytes printed as hex. The default status
        // 0x40 carries the bit the filter needs before it reads anything.
        auto* queue = new CMPEventQueue;
        for (const QByteArray& message : messages) {
            tagMPEVENT record;
            EXPECT_TRUE(CMPEventQueue::recordOf(port, message, &record)) << message.toHex().constData();
            queue->append(record);
        }
        tagMPQSTATUS word;
        word.status = status;
        const int32_t answer = filter()->MPOnEvents(queue, word);
        queue->Release();
        return answer;
    }
    // The advise log as (advise, answer) pairs.
    QVector<QPair<bool, int32_t>> advises() const
    {
        // Cookies are dropped here; tests that need them read m_host.advises() directly.
        QVector<QPair<bool, int32_t>> calls;
        for (const FakeHost::AdviseCall& call : m_host.advises())
            calls.append({call.advise, call.answer});
        return calls;
    }

    FakeHost m_host;
    CompIMPInitialise* m_component = nullptr;
    // Mutable, so the const readings() can lock it.
    mutable QMutex m_readingsLock;
    QVector<Reading> m_readings;
};

} // namespace

// ==== Connecting and disconnecting ================================================================

TEST_F(ConnectionTest, Connection_RefusesANullHostOrFlagsAndChangesNothing)
{
    // Preset to all ones, so the test can see that a refused MPConnect leaves the flags untouched.
    uint32_t flags = 0xFFFFFFFF;
    EXPECT_EQ(m_component->MPConnect(nullptr, m_host.output(), MPINIT_DEFAULT, 0, &flags), kInvalidArgument);
    EXPECT_EQ(flags, 0xFFFFFFFFu);
    EXPECT_EQ(m_component->MPConnect(m_host.unknown(), m_host.output(), MPINIT_DEFAULT, 0, nullptr),
              kInvalidArgument);
    EXPECT_EQ(m_component->host(), nullptr);
    // No query to the memory API factory shows that both refusals happen before any work is done.
    EXPECT_EQ(m_factory.queries, 0);
    EXPECT_TRUE(m_host.advises().isEmpty());
}

TEST_F(ConnectionTest, Connection_MakesAndAssociatesTheProxiesAndAdvisesTheSink)
{
    uint32_t flags = 0xFFFFFFFF;
    ASSERT_EQ(connect(&flags), kSuccess);
    // MPConnect has written 0x40 over the preset all-ones value.
    EXPECT_EQ(flags, 0x40u);
    EXPECT_EQ(m_component->host(), m_host.unknown());
    EXPECT_EQ(m_factory.queries, 1);

    TInputOutput* tone = m_component->inputOutput(0);
    TInputOutput* surface = m_component->inputOutput(1);
    ASSERT_NE(tone, nullptr);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(tone->index(), 0);
    EXPECT_EQ(surface->index(), 1);
    // Only two proxies are made, so index 2 has none.
    EXPECT_EQ(m_component->inputOutput(2), nullptr);
    EXPECT_EQ(filter()->proxies(), (QVector<TInputOutput*>{tone, surface}));

    const auto& associations = m_factory.api.associations;
    ASSERT_EQ(associations.size(), 2);
    for (int index = 0; index < 2; ++index) {
        // Each proxy is associated in index order, 0 and then 1, with the component's prefs and
        // its UI as the client services.
        EXPECT_EQ(associations.at(index).proxy, static_cast<TMIDIProxyInOut*>(m_component->inputOutput(index)));
        EXPECT_EQ(associations.at(index).prefs, m_component->prefs());
        EXPECT_EQ(associations.at(index).index, index);
        EXPECT_EQ(associations.at(index).services, static_cast<IClientServices*>(m_component->ui()));
    }
    // The proxies talk to the memory API: input reaches it.
    EXPECT_EQ(tone->read(3, "\x7D\x01\xF7", true, false), 3);

    // A single advise, answered with kSuccess.
    EXPECT_EQ(advises(), (QVector<QPair<bool, int32_t>>{{true, kSuccess}}));
    EXPECT_EQ(m_host.host().adviseCount(), 1);
}

TEST_F(ConnectionTest, Connection_DisconnectAssociatesNullAndDropsProxiesHostAndSink)
{
    ASSERT_EQ(connect(), kSuccess);
    // Cleared, so only the associations made by the disconnection remain.
    m_factory.api.associations.clear();
    EXPECT_EQ(m_component->MPDisconnect(), kSuccess);

    const auto& associations = m_factory.api.associations;
    ASSERT_EQ(associations.size(), 2);
    for (int index = 0; index < 2; ++index) {
        EXPECT_EQ(associations.at(index).proxy, nullptr);
        EXPECT_EQ(associations.at(index).prefs, nullptr);
        EXPECT_EQ(associations.at(index).index, index);
        EXPECT_EQ(associations.at(index).services, nullptr);
    }
    EXPECT_EQ(m_component->inputOutput(0), nullptr);
    EXPECT_TRUE(filter()->proxies().isEmpty());
    EXPECT_EQ(m_component->host(), nullptr);
    EXPECT_EQ(m_host.host().adviseCount(), 0);
    // The log keeps both calls: the advise made by the connection and the unadvise made by the
    // disconnection.
    EXPECT_EQ(advises(), (QVector<QPair<bool, int32_t>>{{true, kSuccess}, {false, kSuccess}}));
    // The memory API stays with the component.
    EXPECT_NE(m_component->memAPI(), nullptr);
}

TEST_F(ConnectionTest, Connection_SecondConnectDisconnectsFirstAndMakesProxiesAgain)
{
    ASSERT_EQ(connect(), kSuccess);
    // Kept so the test can check that the implicit unadvise uses the first connection's cookie.
    const uint32_t firstCookie = m_host.advises().at(0).cookie;
    ASSERT_EQ(connect(), kSuccess);

    // Still one query: the memory API from the first connection is used again.
    EXPECT_EQ(m_factory.queries, 1);
    const QVector<FakeHost::AdviseCall> calls = m_host.advises();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_FALSE(calls.at(1).advise);
    EXPECT_EQ(calls.at(1).cookie, firstCookie);
    EXPECT_TRUE(calls.at(2).advise);
    EXPECT_EQ(m_host.host().adviseCount(), 1);

    // Associated, dropped, associated again: a reconnected component has its ports.
    QVector<bool> withProxy;
    for (const FakeMemAPI::Association& association : m_factory.api.associations)
        withProxy.append(association.proxy != nullptr);
    // Six associations: two from the first connection, two null ones from the implicit
    // disconnection, and two from the reconnection.
    EXPECT_EQ(withProxy, (QVector<bool>{true, true, false, false, true, true}));
    ASSERT_NE(m_component->inputOutput(1), nullptr);
    EXPECT_EQ(filter()->proxies().size(), 2);
}

TEST_F(ConnectionTest, Connection_WithoutFactoryAnswers8000FFFFAndStillAdvises)
{
    // The fixture's component is replaced by one made while noFactory is installed; the fake entry
    // is restored at once, so any component made later gets a memory API.
    m_component->Release();
    CompIMPInitialise::setMemAPIFactory(&noFactory);
    m_component = makeComponent();
    CompIMPInitialise::setMemAPIFactory(&FakeMemAPIFactory::entry);

    // The connection answers kUnexpected, makes no proxies, and still advises the host.
    EXPECT_EQ(connect(), kUnexpected);
    EXPECT_EQ(m_component->inputOutput(0), nullptr);
    EXPECT_EQ(m_host.host().adviseCount(), 1);
    // Without a memory API the flag cannot be set and reads false.
    m_component->setDocumentDirty(true);
    EXPECT_FALSE(m_component->documentDirty());
}

TEST_F(ConnectionTest, Connection_FactoryRefusalIsAnsweredUnchanged)
{
    // Whatever the factory refuses with is passed through unchanged as the connection's answer.
    m_factory.refusal = kOutOfMemory;
    EXPECT_EQ(connect(), kOutOfMemory);
    EXPECT_EQ(m_component->memAPI(), nullptr);
    EXPECT_EQ(m_component->inputOutput(0), nullptr);
    EXPECT_TRUE(filter()->proxies().isEmpty());
    // The next connection asks again.
    m_factory.refusal = 0;
    EXPECT_EQ(connect(), kSuccess);
    EXPECT_NE(m_component->inputOutput(0), nullptr);
}

TEST_F(ConnectionTest, Connection_HostWithoutContainerConnectsWithoutNotifications)
{
    // With no container offered, neither the connection nor the disconnection advises anything.
    m_host.offerContainer = false;
    ASSERT_EQ(connect(), kSuccess);
    EXPECT_NE(m_component->inputOutput(0), nullptr);
    EXPECT_EQ(m_component->MPDisconnect(), kSuccess);
    EXPECT_TRUE(m_host.advises().isEmpty());
}

TEST_F(ConnectionTest, Connection_DocumentDirtyFlagIsTheDocumentsState)
{
    FakeDocument document;
    // Set before connecting, yet the flag reads false until a connection exists.
    m_factory.api.setQtObject(&document);
    EXPECT_FALSE(m_component->documentDirty());
    ASSERT_EQ(connect(), kSuccess);

    m_component->setDocumentDirty(true);
    EXPECT_TRUE(document.DSL_documentDirty());
    EXPECT_TRUE(m_component->documentDirty());
    m_component->setDocumentDirty(false);
    EXPECT_FALSE(m_component->documentDirty());
    // A change made on the document itself shows through, so the component reads the document's
    // state rather than keeping its own copy.
    document.DSL_setDocumentDirty(true);
    EXPECT_TRUE(m_component->documentDirty());
    // Cleared because the document is destroyed when the test ends.
    m_factory.api.setQtObject(nullptr);
}

TEST_F(ConnectionTest, Connection_ClientInfoIsTheConnectedHosts)
{
    IMPClientInfo* info = nullptr;
    // Before any connection there is no client info, and the pointer stays null.
    EXPECT_EQ(m_component->prefs()->getClientInfo(&info), kFailure);
    EXPECT_EQ(info, nullptr);

    ASSERT_EQ(connect(), kSuccess);
    ASSERT_EQ(m_component->prefs()->getClientInfo(&info), kSuccess);
    EXPECT_EQ(info, static_cast<IMPClientInfo*>(&m_host.host()));
    // Releases the reference that getClientInfo handed out.
    info->Release();

    m_component->MPDisconnect();
    EXPECT_EQ(m_component->prefs()->getClientInfo(&info), kFailure);
}

// ==== The event filter ===========================================================================

TEST_F(ConnectionTest, EventFilter_HandsEachEventToTheProxyOfItsPort)
{
    connectWithPorts();
    // The tone generator's proxy selects the first loopback input, and the surface's proxy selects
    // the second.
    const uint32_t tone = inputPort(Loopback::kInput1);
    const uint32_t surface = inputPort(Loopback::kInput2);

    // Every channel kind on the surface's port, with the bytes its message has.
    ASSERT_EQ(deliver(surface, {hex("8f3c00"), hex("903c40"), hex("a1107f"), hex("b20740"), hex("c305"), hex("d464"),
                                hex("e50040")}),
              kSuccess);
    // Each message arrives unchanged on proxy 1, with the channel flag set and the sysex flag
    // clear.
    const QVector<Reading> channel{
        {1, hex("8f3c00"), false, true, {}}, {1, hex("903c40"), false, true, {}}, {1, hex("a1107f"), false, true, {}},
        {1, hex("b20740"), false, true, {}}, {1, hex("c305"), false, true, {}},   {1, hex("d464"), false, true, {}},
        {1, hex("e50040"), false, true, {}},
    };
    EXPECT_EQ(readings(), channel);
    clearReadings();

    // System exclusive goes to the tone generator's proxy as the bytes after F0; its note-on does
    // not (it takes no channel messages); a port no proxy selected is dropped, its buffer freed.
    ASSERT_EQ(deliver(tone, {hex("f07d0102f7"), hex("903c40")}), kSuccess);
    // Port 99 is selected by no proxy.
    ASSERT_EQ(deliver(99, {hex("f07d0304f7"), hex("903c40")}), kSuccess);
    // Only the tone port's sysex is read, without its F0, so "f07d0102f7" is read as "7d0102f7".
    EXPECT_EQ(readings(), (QVector<Reading>{{0, hex("7d0102f7"), true, false, {}}}));
    clearReadings();

    // Kinds outside the table are skipped; the channel is the low four bits of its field.
    auto* queue = new CMPEventQueue;
    // Kind 4096 lies outside the filter's table, so this record is skipped.
    tagMPEVENT odd;
    odd.port = surface;
    odd.kind = 4096;
    queue->append(odd);
    tagMPEVENT wide;
    CMPEventQueue::recordOf(surface, hex("903c40"), &wide);
    // The low four bits of 0x12345603 are 3, so note-on 90 3c 40 is read as 93 3c 40.
    wide.channel = 0x12345603;
    queue->append(wide);
    tagMPQSTATUS status;
    // 0xFF includes the 0x40 bit, so the filter reads the queue.
    status.status = 0xFF;
    EXPECT_EQ(filter()->MPOnEvents(queue, status), kSuccess);
    queue->Release();
    EXPECT_EQ(readings(), (QVector<Reading>{{1, hex("933c40"), false, true, {}}}));
}

TEST_F(ConnectionTest, EventFilter_ReadsNothingWithoutStatusBitQueueOrRunningMemAPI)
{
    tagMPQSTATUS status;
    status.status = 0x40;
    // With no memory API yet, the filter answers kFailure even for a null queue.
    EXPECT_EQ(filter()->MPOnEvents(nullptr, status), kFailure) << "no memory API yet";
    connectWithPorts();
    const uint32_t tone = inputPort(Loopback::kInput1);

    // Once connected, a null queue answers kSuccess.
    EXPECT_EQ(filter()->MPOnEvents(nullptr, status), kSuccess);
    // With the bit clear the lock is not even taken: another thread holds it meanwhile.
    auto held = std::make_unique<QMutexLocker<QRecursiveMutex>>(&m_factory.api.objectMutex);
    HostThread call([&] { EXPECT_EQ(deliver(tone, {hex("f07d01f7")}, 0xBF), kSuccess); });
    EXPECT_TRUE(call.waitPumping(5000));
    held.reset();
    // Once the memory API is closing down, a delivery with the bit set reads nothing.
    m_factory.api.MAPI_closingDown(true);
    EXPECT_EQ(deliver(tone, {hex("f07d01f7")}), kSuccess);
    EXPECT_TRUE(readings().isEmpty());

    _MPTIME_FORMAT first{};
    _MPTIME_FORMAT second{};
    uint32_t mask = 0;
    EXPECT_EQ(filter()->MPGetSupportedTimeFormats(&first, &second, &mask), kSuccess);
    // The filter reports format 2 for both time formats, with mask 7. It accepts formats 1, 2, 4
    // and 0xF and refuses 0, 8 and 0x10.
    EXPECT_EQ(uint32_t(first), 2u);
    EXPECT_EQ(uint32_t(second), 2u);
    EXPECT_EQ(mask, 7u);
    for (uint32_t format : {1u, 2u, 4u, 0xFu})
        EXPECT_EQ(filter()->MPSetTimeFormat(_MPTIME_FORMAT(format)), kSuccess) << format;
    for (uint32_t format : {0u, 8u, 0x10u})
        EXPECT_EQ(filter()->MPSetTimeFormat(_MPTIME_FORMAT(format)), kFailure) << format;
}

// ==== Through the host's MIDI thread ================================================================

TEST_F(ConnectionTest, HostInput_ReachesTheProxiesOnTheMidiThread)
{
    connectWithPorts();
    // Attached, so the host's MIDI thread delivers its input to the component.
    ASSERT_TRUE(m_host.attach(static_cast<IMPInitialise*>(m_component)));
    ASSERT_TRUE(m_host.loopback().inject(Loopback::kInput2, hex("9a3c40")));
    // The dump is 604 bytes: F0 7D 10, then 600 bytes of 0x11, then F7. It is injected in pieces
    // of 256, 256 and 92 bytes, yet it is read as one sysex of 603 bytes.
    const QByteArray dump = hex("f07d10") + QByteArray(600, '\x11') + hex("f7");
    for (int at = 0; at < dump.size(); at += 256)
        ASSERT_TRUE(m_host.loopback().inject(Loopback::kInput1, dump.mid(at, 256)));
    m_host.flushInput();

    const QVector<Reading> expected{{1, hex("9a3c40"), false, true, {}}, {0, dump.mid(1), true, false, {}}};
    EXPECT_EQ(readings(), expected);
    // Every reading came on a thread other than the test's.
    for (const Reading& reading : readings())
        EXPECT_NE(reading.thread, std::this_thread::get_id());
    const QVector<FakeHost::FetchedRecord> fetched = m_host.fetchedRecords();
    ASSERT_EQ(fetched.size(), 2);
    // Note-on 9a carries channel 0xA, which is 10.
    EXPECT_EQ(fetched.at(0).event.channel, 10u);
    EXPECT_EQ(fetched.at(1).sysex, dump.mid(1));
}

TEST_F(ConnectionTest, HostInput_SentUnderTheMemAPILockComesBackLater)
{
    connectWithPorts();
    ASSERT_TRUE(m_host.attach(static_cast<IMPInitialise*>(m_component)));
    {
        // A writer holding the lock, as the memory API's senders do: the echo cannot be read on its
        // stack, and the MIDI thread waits for the lock.
        QMutexLocker held(&m_factory.api.objectMutex);
        // While the lock is held in this scope the echo is not read. It is read only after the
        // lock is released, on the MIDI thread.
        ASSERT_EQ(m_component->inputOutput(0)->write(4, "\xF0\x7D\x05\xF7"), 1);
        m_host.flush();
        EXPECT_TRUE(readings().isEmpty());
    }
    m_host.flushInput();
    ASSERT_EQ(readings(), (QVector<Reading>{{0, hex("7d05f7"), true, false, {}}}));
    EXPECT_NE(readings().at(0).thread, std::this_thread::get_id());
}

TEST_F(ConnectionTest, HostInput_PortRemovalWhileADumpIsSentAndInputArrives)
{
    connectWithPorts();
    ASSERT_TRUE(m_host.attach(static_cast<IMPInitialise*>(m_component)));
    TInputOutput* tone = m_component->inputOutput(0);
    const uint32_t removed = m_host.loopback().numberOf(true, Loopback::kOutput1);
    // The removed output's paired input stays: what reached the wire before the removal comes
    // back to the tone generator. Counted, so that the removal waits until a dump is out.
    WaitableCount echoes;
    // The fixture's recorder is wrapped, so readings are still recorded and echoes on proxy 0 are
    // also counted.
    const auto record = m_factory.api.onReadFromPort;
    m_factory.api.onReadFromPort = [&echoes, record](int port, const void* data, int length, bool sysex,
                                                     bool channel) {
        const int32_t result = record(port, data, length, sysex, channel);
        if (port == 0)
            echoes.add();
        return result;
    };

    // 204 bytes: F0 7D 20, then 200 bytes of 0x22, then F7.
    const QByteArray message = hex("f07d20") + QByteArray(200, '\x22') + hex("f7");
    std::atomic<bool> stop{false};
    WaitableCount refused;
    std::thread sender([&] {
        while (!stop) {
            // Each write that answers 0 is counted as refused.
            if (tone->write(int(message.size()), message.constData()) == 0)
                refused.add();
        }
    });
    // Waits for the first echo, so that at least one dump has gone out before the port is removed.
    const bool dumpOut = echoes.waitFor(1);
    std::thread input([&] {
        for (int i = 0; i < 200; ++i)
            m_host.loopback().inject(Loopback::kInput2, hex("903c40"));
    });
    // The removal happens while the sender keeps writing and the input thread injects 200 note-ons
    // on the other port.
    const bool removedPort = m_host.loopback().removePort(true, Loopback::kOutput1);
    input.join();
    // Every send after the removal is refused.
    const int before = refused.value();
    const bool refusing = refused.waitFor(before + 1);
    // Both threads are stopped and joined before the assertions, since a failing ASSERT returns at
    // once and would leave them running.
    stop = true;
    sender.join();
    m_host.flushAll();
    ASSERT_TRUE(dumpOut);
    ASSERT_TRUE(removedPort);
    ASSERT_TRUE(refusing);

    EXPECT_EQ(tone->write(4, "\xF0\x7D\x05\xF7"), 0);
    EXPECT_EQ(m_host.notifications().size(), 1);
    EXPECT_EQ(m_host.notifications().at(0).message,
              QUuid::fromRfc4122(QByteArrayView(CFUUIDGetUUIDBytes(MPPortsChangedMessageID()).bytes, 16)));
    ASSERT_EQ(m_host.hostLog().size(), 1);
    // One host log line, which starts with the number the removed output port had.
    EXPECT_TRUE(m_host.hostLog().at(0).startsWith(QStringLiteral("MIDI output port %1 ").arg(removed)));

    // The surface reads each injected note-on once; the tone generator reads each dump that left
    // on the removed port, whole and once, and nothing sent after the removal.
    int sent = 0;
    for (const Loopback::Sent& wire : m_host.loopback().sent()) {
        if (wire.port == removed) {
            EXPECT_EQ(wire.message, message);
            ++sent;
        }
    }
    EXPECT_GT(sent, 0);
    QVector<Reading> toneReadings;
    QVector<Reading> surfaceReadings;
    for (const Reading& reading : readings())
        (reading.port == 0 ? toneReadings : surfaceReadings).append(reading);
    EXPECT_EQ(surfaceReadings, QVector<Reading>(200, {1, hex("903c40"), false, true, {}}));
    // The tone generator reads each dump that left on the removed port exactly once and whole,
    // minus its F0.
    EXPECT_EQ(toneReadings, QVector<Reading>(sent, {0, message.mid(1), true, false, {}}));
}

TEST_F(ConnectionTest, EventFilter_WalksWhileAnotherThreadDisconnectsAndReconnects)
{
    connectWithPorts();
    const uint32_t tone = inputPort(Loopback::kInput1);
    std::atomic<bool> stop{false};
    std::atomic<int> deliveries{0};
    // Delivers over and over while the main thread disconnects and reconnects ten times; the test
    // asks only that at least one delivery finished.
    std::thread midi([&] {
        while (!stop) {
            deliver(tone, {hex("f07d01f7"), hex("903c40")});
            ++deliveries;
        }
    });
    for (int round = 0; round < 10; ++round) {
        EXPECT_EQ(m_component->MPDisconnect(), kSuccess);
        connectWithPorts();
    }
    stop = true;
    midi.join();
    EXPECT_GT(deliveries, 0);
}

TEST_F(ConnectionTest, EventFilter_DisconnectWaitsForTheWalkInProgress)
{
    connectWithPorts();
    const uint32_t tone = inputPort(Loopback::kInput1);
    // The walk stops inside proxy 0's read until the disconnection is done or a while has passed;
    // afterwards it goes on to proxy 1. A disconnection that deleted the proxies meanwhile would
    // leave it walking on freed proxies.
    std::mutex lock;
    std::condition_variable changed;
    bool inside = false;
    bool disconnected = false;
    // Blocks inside proxy 0's read until the disconnection is flagged or 500 ms pass.
    m_factory.api.onReadFromPort = [&](int, const void*, int, bool, bool) {
        std::unique_lock<std::mutex> guard(lock);
        inside = true;
        changed.notify_all();
        changed.wait_for(guard, std::chrono::milliseconds(500), [&] { return disconnected; });
        return kSuccess;
    };
    std::thread midi([&] { deliver(tone, {hex("f07d01f7")}); });
    {
        std::unique_lock<std::mutex> guard(lock);
        // The disconnection starts only once the walk is inside the read.
        changed.wait(guard, [&] { return inside; });
    }
    EXPECT_EQ(m_component->MPDisconnect(), kSuccess);
    {
        std::lock_guard<std::mutex> guard(lock);
        // The flag is set under the lock and then notified, so the waiting read sees it.
        disconnected = true;
    }
    changed.notify_all();
    midi.join();
    // After the walk has ended, the proxies are gone.
    EXPECT_EQ(m_component->inputOutput(0), nullptr);
}

TEST_F(ConnectionTest, EventFilter_TeardownStopsTheWalkAndFreesTheEventItFetched)
{
    connectWithPorts();
    const uint32_t tone = inputPort(Loopback::kInput1);
    // The teardown begins while the first event is read: the second, already fetched, is not read
    // but its buffer is freed (LeakSanitizer), and the third stays with the queue, which frees it.
    m_factory.api.onReadFromPort = [this](int, const void*, int, bool, bool) {
        // The teardown begins inside the first read.
        m_factory.api.MAPI_closingDown(true);
        return kSuccess;
    };
    std::vector<tagMPEVENT> handedOut;
    // The queue is built with a hook that records each event it hands out.
    auto* queue = new CMPEventQueue([&handedOut](const tagMPEVENT& event) { handedOut.push_back(event); });
    for (const char* message : {"f07d01f7", "f07d02f7", "f07d03f7"}) {
        tagMPEVENT record;
        ASSERT_TRUE(CMPEventQueue::recordOf(tone, hex(message), &record));
        queue->append(record);
    }
    tagMPQSTATUS status;
    status.status = 0x40;
    EXPECT_EQ(filter()->MPOnEvents(queue, status), kSuccess);
    queue->Release();
    // Two events were handed out: the one that was read and the one fetched but never read; the
    // third stayed in the queue.
    EXPECT_EQ(handedOut.size(), 2u);
}
