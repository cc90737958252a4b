/*
 * Tests the TInputOutput MIDI proxy against a fake host. It covers how the proxy lists the host's
 * ports as number;name strings and selects an input and an output through the host's port-use
 * calls. It also covers turning each written message into one event record, passing read bytes to
 * the memory API, and staying consistent while one thread refreshes and others select, write and
 * look up. The fixture builds the component through the plug-in's factory, with the fake
 * memory-API factory installed and a temporary module folder in place, then gives it the fake
 * host. Every proxy comes from makeProxy or is pushed onto m_proxies, so TearDown can release all
 * of them before the component. Tests clear the host's logs before each checked step and read them
 * back as port-use calls, sent records and loopback output.
 */
#include "FakeHost.h"
#include "FakeHostSeam.h"
#include "FakeMemAPIFactory.h"
#include "TempModuleDir.h"
#include "TestBytes.h"

#include <CAppServer.h>
#include <CompIMPInitialise.h>
#include <HostIdentifiers.h>
#include <NS_Utilities.h>
#include <ResultCodes.h>
#include <TInputOutput.h>

#include <gtest/gtest.h>

#include <QUuid>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <vector>

using namespace ResultCodes;

namespace {

using Loopback = CLoopbackMIDIBackend;

// An identifier the loopback backend does not list unless a test adds it, so selecting it drives
// the proxy's unlisted-port paths.
const QUuid kUnlisted = QUuid::fromString(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));

// A component made through the plug-in's factory, given the fake host before any connection; its
// proxies are made by the test. Every test ends with its proxies and the component gone.
class InputOutputTest : public ::testing::Test {
protected:
    // Installs the fake memory-API factory and the module-folder override before the component is
    // made, keeping the previous factory so TearDown can put it back.
    void SetUp() override
    {
        m_previousFactory = CompIMPInitialise::setMemAPIFactory(&FakeMemAPIFactory::entry);
        NS_Utilities::setModuleFolderOverride(QString::fromLatin1(CompIMPInitialise::kBundleIdentifier),
                                              m_product.filePath(QStringLiteral("component")));
        // The dynamic_cast gives null if the factory's object is not a CompIMPInitialise; the
        // assertion then ends SetUp and leaves m_component null, which TearDown allows for.
        m_component = dynamic_cast<CompIMPInitialise*>(MyFactoryFunction(kCFAllocatorDefault,
                                                                         IMPInitialiseInterfaceID()));
        ASSERT_NE(m_component, nullptr);
        FakeHostSeam::giveHost(*m_component, m_host);
    }
    // Proxies go before the component, then the test waits, pumping events, for the app server's
    // reference count to reach zero; only after that are the folder override and the old factory
    // restored.
    void TearDown() override
    {
        // Released through the IMIDIPortAccessor base, the same way releaseProxy does it.
        for (TInputOutput* proxy : m_proxies)
            static_cast<IMIDIPortAccessor*>(proxy)->Release();
        if (m_component)
            m_component->Release();
        EXPECT_TRUE(pumpEventsUntil([] { return CAppServer::referenceCount() == 0; }));
        NS_Utilities::setModuleFolderOverride(QString::fromLatin1(CompIMPInitialise::kBundleIdentifier), QString());
        CompIMPInitialise::setMemAPIFactory(m_previousFactory);
    }

    // A proxy of the component at `index`, connected to the memory API unless told otherwise.
    TInputOutput* makeProxy(int index, bool connected = true, IMPAsyncOutput* output = nullptr)
    {
        // A null output falls back to the host's asynchronous output, so a proxy with no output at
        // all has to be built by hand.
        auto* proxy = new TInputOutput(m_component, output ? output : m_host.output(), index);
        // An unconnected proxy stands for the state before the memory API is attached; its writes
        // and reads answer 0 in the tests below.
        if (connected)
            proxy->connect(m_factory.api);
        // Kept in the list so TearDown releases it even when an assertion ends the test early.
        m_proxies.push_back(proxy);
        return proxy;
    }
    // Ends a proxy before the test does.
    void releaseProxy(TInputOutput* proxy)
    {
        // Taken out of the list first so TearDown does not release it a second time.
        m_proxies.erase(std::remove(m_proxies.begin(), m_proxies.end(), proxy), m_proxies.end());
        static_cast<IMIDIPortAccessor*>(proxy)->Release();
    }
    static void select(TInputOutput* proxy, const QUuid& input, const QUuid& output)
    {
        // Slot 0 is the input and slot 1 the output, the same slots portIdentity, portNumber and
        // portAvailable take; every selection made here is expected to answer 0.
        const QUuid identifiers[2] = {input, output};
        EXPECT_EQ(proxy->selectPorts(identifiers, proxy->index()), 0);
    }
    TInputOutput* makeSelected(int index, const QUuid& input, const QUuid& output)
    {
        TInputOutput* proxy = makeProxy(index);
        select(proxy, input, output);
        return proxy;
    }
    // The identity the host should see as the port-use client: the component through its
    // IMPInitialise base.
    IUnknown* client() const { return static_cast<IMPInitialise*>(m_component); }
    // The port-use log as (operation, port) pairs.
    QVector<QPair<uint32_t, QUuid>> portUses() const
    {
        // Suffix, client and answer are dropped so a test can compare the order of operations and
        // ports with a brace list.
        QVector<QPair<uint32_t, QUuid>> uses;
        for (const FakeHost::PortUseCall& call : m_host.portUses())
            uses.append({call.operation, call.port});
        return uses;
    }

    // Holds the fake memory API that proxies connect to and whose callbacks tests replace.
    FakeMemAPIFactory m_factory;
    FakeHost m_host;
    // Temporary folder serving as the bundle's module folder while the test runs.
    TempModuleDir m_product;
    CompIMPInitialise* m_component = nullptr;
    // Proxies still to be released at TearDown, in the order they were made.
    std::vector<TInputOutput*> m_proxies;
    CompIMPInitialise::MemAPIFactoryFunction m_previousFactory = nullptr;
};

} // namespace

// ==== The host's ports ==========================================================================

TEST_F(InputOutputTest, InputOutput_ListsTheHostsPortsAsNumberAndName)
{
    // A non-ASCII name checks that the text after the number prefix comes through unchanged.
    m_host.loopback().renamePort(false, Loopback::kInput2, QStringLiteral("Eingang \u00c4"));
    TInputOutput* proxy = makeProxy(0);

    // Each entry maps the port's identifier to its number and name joined by a semicolon; the
    // renamed second input gives 2;Eingang Ä.
    const QMap<QUuid, QString> inputs{{Loopback::kInput1, QStringLiteral("1;Loopback 1")},
                                      {Loopback::kInput2, QStringLiteral("2;Eingang \u00c4")}};
    const QMap<QUuid, QString> outputs{{Loopback::kOutput1, QStringLiteral("1;Loopback 1")},
                                       {Loopback::kOutput2, QStringLiteral("2;Loopback 2")}};
    EXPECT_EQ(proxy->plugs(false), inputs);
    EXPECT_EQ(proxy->plugs(true), outputs);
    EXPECT_EQ(proxy->numberOfPlugs(false), 2);
    EXPECT_EQ(proxy->numberOfPlugs(true), 2);

    // Lookup by display text needs the exact number;name string and the right direction: the
    // output's string finds nothing among inputs, and a bare name without its number finds
    // nothing.
    EXPECT_EQ(proxy->portIdentity(QStringLiteral("2;Loopback 2"), true), Loopback::kOutput2);
    EXPECT_EQ(proxy->portIdentity(QStringLiteral("1;Loopback 1"), false), Loopback::kInput1);
    EXPECT_TRUE(proxy->portIdentity(QStringLiteral("2;Loopback 2"), false).isNull());
    EXPECT_TRUE(proxy->portIdentity(QStringLiteral("Loopback 2"), true).isNull());

    EXPECT_EQ(proxy->portName(Loopback::kInput2), QStringLiteral("2;Eingang \u00c4"));
    EXPECT_EQ(proxy->portName(Loopback::kOutput1), QStringLiteral("1;Loopback 1"));
    // An identifier in neither list gives a fixed placeholder text rather than an empty string.
    EXPECT_EQ(proxy->portName(kUnlisted), QStringLiteral("<unknown port name>"));
}

TEST_F(InputOutputTest, InputOutput_RefreshShowsTheChangedListsAndClearsThePortNumbers)
{
    TInputOutput* proxy = makeSelected(0, Loopback::kInput1, Loopback::kOutput2);
    const uint8_t note[] = {0x90, 0x3C, 0x64};
    // A first write goes out, showing the selection works before the lists change.
    ASSERT_EQ(proxy->write(3, note), 1);

    m_host.loopback().renamePort(true, Loopback::kOutput2, QStringLiteral("Renamed"));
    m_host.loopback().removePort(false, Loopback::kInput2);
    m_host.loopback().addPort(false, kUnlisted, QStringLiteral("Added"));
    // Rereads the host's lists after a rename, a removal and an addition.
    proxy->updatePortInformation();

    // The added port shows 3 although input 2 is gone, so the number shown is not the port's place
    // in the list.
    const QMap<QUuid, QString> inputs{{Loopback::kInput1, QStringLiteral("1;Loopback 1")},
                                      {kUnlisted, QStringLiteral("3;Added")}};
    EXPECT_EQ(proxy->plugs(false), inputs);
    EXPECT_EQ(proxy->plugs(true).value(Loopback::kOutput2), QStringLiteral("2;Renamed"));
    // The selection stays, but nothing is sent until the ports are selected again.
    EXPECT_EQ(proxy->portIdentity(1), Loopback::kOutput2);
    // Port number 0 means no number is resolved for the slot, which is why the next write answers
    // 0.
    EXPECT_EQ(proxy->portNumber(0), 0u);
    EXPECT_EQ(proxy->write(3, note), 0);
    select(proxy, Loopback::kInput1, Loopback::kOutput2);
    EXPECT_EQ(proxy->write(3, note), 1);
    // Still connected: the host was asked nothing again.
    EXPECT_EQ(m_host.portUses().size(), 2);
}

TEST_F(InputOutputTest, InputOutput_WithoutThePortListHasNoPortsUntilTheHostOffersIt)
{
    // With no port list from the host, the proxy lists nothing, stores the selection without
    // resolving it, sends nothing and asks the host for no port use.
    m_host.offerPortList = false;
    TInputOutput* proxy = makeProxy(0);
    EXPECT_TRUE(proxy->plugs(false).isEmpty());
    EXPECT_EQ(proxy->numberOfPlugs(true), 0);
    select(proxy, Loopback::kInput1, Loopback::kOutput1);
    EXPECT_EQ(proxy->portIdentity(1), Loopback::kOutput1);
    const uint8_t note[] = {0x90, 0x3C, 0x64};
    EXPECT_EQ(proxy->write(3, note), 0);
    EXPECT_TRUE(m_host.portUses().isEmpty());

    m_host.offerPortList = true;
    // Offering the list again has effect only after the next refresh.
    proxy->updatePortInformation();
    EXPECT_EQ(proxy->numberOfPlugs(true), 2);
}

// ==== Port selection ============================================================================

TEST_F(InputOutputTest, InputOutput_AcquiresTheOutputBeforeTheInputAsItsClient)
{
    // Index 0 acquires with a null suffix and client index -1, index 1 with the suffix and client
    // index 0.
    const struct {
        int index;
        QString suffix;
        int32_t clientIndex;
    } cases[] = {{0, QString(), -1}, {1, QStringLiteral("- Remote"), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        m_host.clearLogs();
        TInputOutput* proxy = makeProxy(c.index);
        // A null identifier array answers 0 and asks the host nothing, as the log holds exactly
        // two calls after the real selection.
        EXPECT_EQ(proxy->selectPorts(nullptr, c.index), 0);
        select(proxy, Loopback::kInput2, Loopback::kOutput1);

        const QVector<FakeHost::PortUseCall> calls = m_host.portUses();
        ASSERT_EQ(calls.size(), 2);
        EXPECT_EQ(calls.at(0).port, Loopback::kOutput1);
        EXPECT_EQ(calls.at(1).port, Loopback::kInput2);
        for (const FakeHost::PortUseCall& call : calls) {
            EXPECT_EQ(call.operation, uint32_t(IMPPortUse::kAcquire));
            EXPECT_EQ(call.suffix, c.suffix);
            // Checked apart from equality because an empty QString and a null QString compare
            // equal.
            EXPECT_EQ(call.suffix.isNull(), c.suffix.isNull());
            EXPECT_EQ(call.clientClass, CompIMPInitialise::guid);
            EXPECT_EQ(call.client, client());
            EXPECT_EQ(call.clientIndex, c.clientIndex);
            EXPECT_EQ(call.answer, kSuccess);
        }
        EXPECT_EQ(proxy->portIdentity(0), Loopback::kInput2);
        EXPECT_EQ(proxy->portIdentity(1), Loopback::kOutput1);
        // Slots other than 0 and 1 give a null identifier and port number 0.
        EXPECT_TRUE(proxy->portIdentity(2).isNull());
        EXPECT_TRUE(proxy->portIdentity(-1).isNull());
        // Numbers come from the listing: input 2 is number 2 and output 1 is number 1.
        EXPECT_EQ(proxy->portNumber(0), 2u);
        EXPECT_EQ(proxy->portNumber(1), 1u);
        EXPECT_EQ(proxy->portNumber(2), 0u);
    }
    // Both proxies keep their ports until TearDown, so the host holds four uses, two for each
    // index.
    EXPECT_EQ(m_host.host().portsInUse().size(), 4);
}

TEST_F(InputOutputTest, InputOutput_ChangesReleasesAndGivesBackItsPorts)
{
    TInputOutput* proxy = makeProxy(1);
    using Use = QPair<uint32_t, QUuid>;
    const uint32_t acquire = IMPPortUse::kAcquire;
    const uint32_t change = IMPPortUse::kChange;
    const uint32_t release = IMPPortUse::kRelease;
    // Each step gives the selection, the port-use calls expected in order and whether a write then
    // goes out. Moving between listed ports is one change call per port, an unlisted identifier
    // releases what was held, and coming back to listed ports acquires again.
    const struct {
        const char* step;
        QUuid input;
        QUuid output;
        QVector<Use> asked;
        bool sends;
    } steps[] = {
        {"acquire", Loopback::kInput1, Loopback::kOutput1,
         {{acquire, Loopback::kOutput1}, {acquire, Loopback::kInput1}}, true},
        {"the same again asks nothing", Loopback::kInput1, Loopback::kOutput1, {}, true},
        {"change", Loopback::kInput2, Loopback::kOutput2,
         {{change, Loopback::kOutput2}, {change, Loopback::kInput2}}, true},
        {"an unlisted identifier releases the previous port", kUnlisted, kUnlisted,
         {{release, Loopback::kOutput2}, {release, Loopback::kInput2}}, false},
        {"unlisted again asks nothing", kUnlisted, kUnlisted, {}, false},
        {"acquire again", Loopback::kInput1, Loopback::kOutput2,
         {{acquire, Loopback::kOutput2}, {acquire, Loopback::kInput1}}, true},
    };
    const uint8_t note[] = {0x90, 0x3C, 0x64};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        m_host.clearLogs();
        select(proxy, s.input, s.output);
        EXPECT_EQ(portUses(), s.asked);
        // An unlisted identifier is still what the proxy reports.
        EXPECT_EQ(proxy->portIdentity(0), s.input);
        EXPECT_EQ(proxy->portIdentity(1), s.output);
        EXPECT_EQ(proxy->write(3, note), s.sends ? 1 : 0);
    }
    // The host's own bookkeeping ends with the last pair acquired, output first.
    QVector<QUuid> inUse;
    for (const CMPHost::PortUse& use : m_host.host().portsInUse())
        inUse.append(use.port);
    EXPECT_EQ(inUse, (QVector<QUuid>{Loopback::kOutput2, Loopback::kInput1}));

    m_host.clearLogs();
    // Releasing the proxy gives both ports back, output first, and the release calls carry a null
    // suffix although index 1 acquires with one.
    releaseProxy(proxy);
    EXPECT_EQ(portUses(), (QVector<Use>{{release, Loopback::kOutput2}, {release, Loopback::kInput1}}));
    for (const FakeHost::PortUseCall& call : m_host.portUses())
        EXPECT_TRUE(call.suffix.isNull());
    EXPECT_TRUE(m_host.host().portsInUse().isEmpty());
}

TEST_F(InputOutputTest, InputOutput_RefusedAcquireLeavesThePortUnconnected)
{
    // The host answers failure to every acquire until the flag is cleared.
    m_host.refuseAcquire = true;
    TInputOutput* proxy = makeSelected(0, Loopback::kInput1, Loopback::kOutput1);
    // The host's refusal is its bookkeeping; the port is still selected for sending.
    const uint8_t note[] = {0x90, 0x3C, 0x64};
    EXPECT_EQ(proxy->write(3, note), 1);

    m_host.refuseAcquire = false;
    // After a refused acquire, selecting the same ports asks the host again, unlike the repeat
    // step of the previous test, where nothing was asked.
    select(proxy, Loopback::kInput1, Loopback::kOutput1);
    const uint32_t acquire = IMPPortUse::kAcquire;
    EXPECT_EQ(portUses(), (QVector<QPair<uint32_t, QUuid>>{{acquire, Loopback::kOutput1},
                                                           {acquire, Loopback::kInput1},
                                                           {acquire, Loopback::kOutput1},
                                                           {acquire, Loopback::kInput1}}));
    // Entry 0 is the refused output acquire and entry 2 the repeated one that succeeded.
    EXPECT_EQ(m_host.portUses().at(0).answer, kFailure);
    EXPECT_EQ(m_host.portUses().at(2).answer, kSuccess);
}

TEST_F(InputOutputTest, InputOutput_WithoutPortUseSelectsLocally)
{
    // With no port-use service the selection lives only in the proxy: the host logs no call, not
    // even at release, yet an unlisted output still stops sending.
    m_host.offerPortUse = false;
    TInputOutput* proxy = makeProxy(1);
    const uint8_t note[] = {0x90, 0x3C, 0x64};
    select(proxy, Loopback::kInput1, Loopback::kOutput1);
    EXPECT_EQ(proxy->write(3, note), 1);
    select(proxy, Loopback::kInput1, kUnlisted);
    EXPECT_EQ(proxy->write(3, note), 0);
    EXPECT_EQ(proxy->portIdentity(1), kUnlisted);
    releaseProxy(proxy);
    EXPECT_TRUE(m_host.portUses().isEmpty());
}

// ==== Sending ===================================================================================

TEST_F(InputOutputTest, InputOutput_WritesEachMessageItSendsAsOneRecord)
{
    TInputOutput* proxy = makeSelected(0, Loopback::kInput1, Loopback::kOutput2);
    // Each case gives the bytes written and the record expected: the kind, the channel from the
    // status byte's low nibble (0x8F gives 15), up to four data bytes after the status, and for
    // system exclusive the bytes after 0xF0 with length set to their count.
    const struct {
        const char* name;
        QByteArray message;
        uint32_t kind;
        uint32_t channel;
        std::array<uint8_t, 4> data;
        QByteArray sysex;
    } cases[] = {
        {"note on", bytesOf({0x90, 0x3C, 0x64}), MPEVENT_NOTE_ON, 0, {0x3C, 0x64, 0, 0}, {}},
        {"note off", bytesOf({0x8F, 0x40, 0x00}), MPEVENT_NOTE_OFF, 15, {0x40, 0, 0, 0}, {}},
        {"polyphonic pressure", bytesOf({0xA2, 0x40, 0x11}), MPEVENT_POLY_PRESSURE, 2, {0x40, 0x11, 0, 0}, {}},
        {"control change of five bytes", bytesOf({0xB3, 0x07, 0x64, 0x01, 0x02}), MPEVENT_CONTROL_CHANGE, 3,
         {0x07, 0x64, 0x01, 0x02}, {}},
        {"program change", bytesOf({0xC5, 0x07}), MPEVENT_PROGRAM_CHANGE, 5, {0x07, 0, 0, 0}, {}},
        {"channel pressure", bytesOf({0xD6, 0x33}), MPEVENT_CHANNEL_PRESSURE, 6, {0x33, 0, 0, 0}, {}},
        {"pitch bend", bytesOf({0xE1, 0x00, 0x40}), MPEVENT_PITCH_BEND, 1, {0x00, 0x40, 0, 0}, {}},
        {"system exclusive", bytesOf({0xF0, 0x7D, 0x01, 0x02, 0xF7}), MPEVENT_SYSEX, 0, {0, 0, 0, 0},
         bytesOf({0x7D, 0x01, 0x02, 0xF7})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_host.clearLogs();
        m_host.loopback().clearSent();
        EXPECT_EQ(proxy->write(int(c.message.size()), c.message.constData()), 1);
        const QVector<FakeHost::SentRecord> records = m_host.sentRecords();
        ASSERT_EQ(records.size(), 1);
        const tagMPEVENT& event = records.at(0).event;
        EXPECT_EQ(event.kind, c.kind);
        // The port of the record is the selected output's number, 2 for output 2.
        EXPECT_EQ(event.port, 2u);
        EXPECT_EQ(event.channel, c.channel);
        EXPECT_EQ(event.count, 1u);
        EXPECT_EQ(event.length, uint32_t(c.sysex.size()));
        EXPECT_EQ(records.at(0).sysex, c.sysex);
        EXPECT_EQ(std::vector<uint8_t>(event.data, event.data + 4), std::vector<uint8_t>(c.data.begin(), c.data.end()));
        // Every reserved field of the record is expected to be zero.
        EXPECT_EQ(event.reserved1 | event.reserved2 | event.reserved3, 0u);
        EXPECT_EQ(event.reserved4[0] | event.reserved4[1] | event.reserved4[2], 0u);

        // Delivers the queued records through the loopback so the bytes the host actually sent can
        // be checked.
        m_host.flush();
        const QVector<Loopback::Sent> sent = m_host.loopback().sent();
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent.at(0).port, 2u);
        // The host sends a channel message's own number of data bytes.
        EXPECT_EQ(sent.at(0).message, c.message.left(c.kind == MPEVENT_CONTROL_CHANGE ? 3 : c.message.size()));
    }
}

TEST_F(InputOutputTest, InputOutput_DropsWhatItDoesNotSendAndAnswers1)
{
    TInputOutput* proxy = makeSelected(0, Loopback::kInput1, Loopback::kOutput1);
    // Messages the proxy turns into no record: a channel message of six bytes, data under running
    // status with no status byte, a real-time byte, a system common message and no bytes at all.
    // Each answers 1, unlike the 0 of a send that failed.
    const struct {
        const char* name;
        QByteArray message;
    } cases[] = {
        {"a channel message of six bytes", bytesOf({0x90, 0x3C, 0x64, 0x00, 0x00, 0x00})},
        {"running status", bytesOf({0x3C, 0x64})},
        {"a real-time byte", bytesOf({0xF8})},
        {"system common", bytesOf({0xF2, 0x00, 0x10})},
        {"no bytes", QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(proxy->write(int(c.message.size()), c.message.constData()), 1);
    }
    // An empty message is never read, whatever its pointer.
    EXPECT_EQ(proxy->write(0, nullptr), 1);
    EXPECT_TRUE(m_host.sentRecords().isEmpty());
}

TEST_F(InputOutputTest, InputOutput_WriteAnswers0WhenNothingWasSent)
{
    const uint8_t note[] = {0x90, 0x3C, 0x64};
    // A selection made before connection is kept, but with no memory API the write sends nothing.
    TInputOutput* unconnected = makeProxy(0, false);
    select(unconnected, Loopback::kInput1, Loopback::kOutput1);
    EXPECT_EQ(unconnected->write(3, note), 0) << "before the memory API is connected";

    // makeProxy swaps the null output for the host's, so this proxy has an output and only lacks a
    // selection.
    TInputOutput* noOutput = makeProxy(1, true, nullptr);
    EXPECT_EQ(noOutput->write(3, note), 0) << "no output port selected";

    // Built directly so that its asynchronous output really stays null.
    auto* proxy = new TInputOutput(m_component, nullptr, 1);
    m_proxies.push_back(proxy);
    proxy->connect(m_factory.api);
    select(proxy, Loopback::kInput1, Loopback::kOutput1);
    EXPECT_EQ(proxy->write(3, note), 0) << "no asynchronous output";

    // Once it has selected ports, the host's refusal is the only reason for the 0 that follows,
    // and clearing the flag brings back 1.
    select(noOutput, Loopback::kInput1, Loopback::kOutput1);
    m_host.failSend = true;
    EXPECT_EQ(noOutput->write(3, note), 0) << "the host refused";
    m_host.failSend = false;
    EXPECT_EQ(noOutput->write(3, note), 1);
}

TEST_F(InputOutputTest, InputOutput_WriteToAPortGoneFromTheHostAnswers0AndSendsNothing)
{
    TInputOutput* proxy = makeSelected(0, Loopback::kInput1, Loopback::kOutput1);
    // The port leaves the host's list while still selected; the write answers 0 and flushing shows
    // nothing went out.
    m_host.loopback().removePort(true, Loopback::kOutput1);
    const uint8_t sysex[] = {0xF0, 0x7D, 0x00, 0xF7};
    EXPECT_EQ(proxy->write(4, sysex), 0);
    m_host.flush();
    EXPECT_TRUE(m_host.loopback().sent().isEmpty());
}

// A dump's tally counts its own writes that went nowhere, whatever other threads write meanwhile,
// and tells the lack of an Out port apart from a port that is gone.
TEST_F(InputOutputTest, InputOutput_TallyCountsOnlyTheCountingThreadsWritesThatWentNowhere)
{
    const uint8_t sysex[] = {0xF0, 0x7D, 0x00, 0xF7};
    TInputOutput* proxy = makeSelected(0, Loopback::kInput1, Loopback::kOutput1);
    // While a tally is set through countWrites, this thread's failed writes add to it; passing
    // nullptr ends the counting.
    TMIDIProxyInOut::WriteTally tally;
    proxy->countWrites(&tally);
    EXPECT_EQ(proxy->write(4, sysex), 1);
    // Delivered before the port goes below, so the system has nothing of the tally to refuse.
    m_host.flush();
    // The host takes nothing: this thread's write counts, another thread's does not.
    m_host.failSend = true;
    std::thread([&] { EXPECT_EQ(proxy->write(4, sysex), 0); }).join();
    EXPECT_EQ(proxy->write(4, sysex), 0);
    m_host.failSend = false;
    // The port vanishes: a failure, but not the lack of a port.
    m_host.loopback().removePort(true, Loopback::kOutput1);
    // The second counted failure: failed reaches 2, and noPort stays false because a port was
    // selected.
    EXPECT_EQ(proxy->write(4, sysex), 0);
    proxy->countWrites(nullptr);
    // Fails like the others but after counting stopped, so the tally stays at 2.
    EXPECT_EQ(proxy->write(4, sysex), 0) << "after the counted stretch";
    EXPECT_EQ(tally.failed, 2u);
    EXPECT_FALSE(tally.noPort);
    m_host.flush();
    // takeTally answers the number of failures, 2 here.
    EXPECT_EQ(proxy->takeTally(tally), 2u);

    // A port chosen but not listed is a port that is gone; none chosen is no port.
    const struct {
        const char* name;
        QUuid output;
        bool noPort;
        bool portGone;
    } cases[] = {{"unlisted", kUnlisted, false, true}, {"not assigned", QUuid(), true, false}};
    for (const auto& c : cases) {
        // Index 1 with the other input, so each case's proxy is separate from the first.
        TInputOutput* other = makeSelected(1, Loopback::kInput2, c.output);
        TMIDIProxyInOut::WriteTally counted;
        other->countWrites(&counted);
        EXPECT_EQ(other->write(4, sysex), 0) << c.name;
        other->countWrites(nullptr);
        EXPECT_EQ(counted.failed, 1u) << c.name;
        EXPECT_EQ(counted.noPort, c.noPort) << c.name;
        EXPECT_EQ(counted.portGone, c.portGone) << c.name;
        // Each counted stretch holds exactly one failure.
        EXPECT_EQ(other->takeTally(counted), 1u) << c.name;
        releaseProxy(other);
    }
}

// Whether each port selected is there to use: a bulk request asks before it goes, so that a
// missing port is named at once instead of a time-out blaming the instrument.
TEST_F(InputOutputTest, InputOutput_PortAvailableOnlyForASelectedPortTheHostLists)
{
    const struct {
        const char* name;
        QUuid input;
        QUuid output;
        bool inAvailable;
        bool outAvailable;
    } cases[] = {
        {"both listed", Loopback::kInput1, Loopback::kOutput1, true, true},
        {"none assigned", QUuid(), QUuid(), false, false},
        {"out unlisted", Loopback::kInput1, kUnlisted, true, false},
        {"in unlisted", kUnlisted, Loopback::kOutput1, false, true},
    };
    for (const auto& c : cases) {
        TInputOutput* proxy = makeSelected(0, c.input, c.output);
        EXPECT_EQ(proxy->portAvailable(0), c.inAvailable) << c.name;
        EXPECT_EQ(proxy->portAvailable(1), c.outAvailable) << c.name;
        // Slot 2 is neither input nor output and is never available.
        EXPECT_FALSE(proxy->portAvailable(2)) << c.name;
        releaseProxy(proxy);
    }
}

TEST_F(InputOutputTest, InputOutput_SequenceRisesByOnePerRecordAcrossProxiesAndThreads)
{
    // The two proxies use different outputs, so a record's port tells which thread wrote it: 1 for
    // the first and 2 for the second.
    TInputOutput* proxies[] = {makeSelected(0, Loopback::kInput1, Loopback::kOutput1),
                               makeSelected(1, Loopback::kInput2, Loopback::kOutput2)};
    constexpr int kPerThread = 300;
    std::atomic<int> failures{0};
    {
        std::vector<std::thread> writers;
        for (TInputOutput* proxy : proxies) {
            writers.emplace_back([proxy, &failures] {
                for (int i = 0; i < kPerThread; ++i) {
                    // i & 0x7F keeps the note number within seven bits.
                    const uint8_t note[] = {0x90, uint8_t(i & 0x7F), 0x40};
                    if (proxy->write(3, note) != 1)
                        ++failures;
                }
            });
        }
        for (std::thread& writer : writers)
            writer.join();
    }
    EXPECT_EQ(failures.load(), 0);

    const QVector<FakeHost::SentRecord> records = m_host.sentRecords();
    ASSERT_EQ(records.size(), 2 * kPerThread);
    std::vector<uint64_t> all;
    // Indexed by port number 1 or 2; slot 0 is never used.
    uint64_t last[3] = {0, 0, 0};
    bool seen[3] = {false, false, false};
    for (const FakeHost::SentRecord& record : records) {
        const uint32_t port = record.event.port;
        ASSERT_TRUE(port == 1 || port == 2);
        // Each thread's records rise in the order it wrote them.
        if (seen[port]) {
            EXPECT_GT(record.event.sequence, last[port]);
        }
        seen[port] = true;
        last[port] = record.event.sequence;
        all.push_back(record.event.sequence);
    }
    // Sorted together, the sequences of both threads have no gap and no duplicate: 600 records
    // give 600 consecutive numbers, wherever they start.
    std::sort(all.begin(), all.end());
    for (size_t i = 1; i < all.size(); ++i)
        ASSERT_EQ(all[i], all[i - 1] + 1) << "at " << i;
}

// ==== Receiving =================================================================================

TEST_F(InputOutputTest, InputOutput_ReadHandsTheBytesToItsPortOfTheMemAPI)
{
    struct Reading {
        int port;
        QByteArray bytes;
        bool sysex;
        bool channelMessage;
    };
    QVector<Reading> readings;
    int32_t answer = kSuccess;
    // Logs each hand-off to the memory API and answers whatever `answer` holds, so the test can
    // make it fail.
    m_factory.api.onReadFromPort = [&](int port, const void* data, int length, bool sysex, bool channelMessage) {
        readings.append({port, QByteArray(static_cast<const char*>(data), length), sysex, channelMessage});
        return answer;
    };
    TInputOutput* tone = makeProxy(0);
    TInputOutput* surface = makeProxy(1);
    const uint8_t dump[] = {0xF0, 0x7D, 0x01, 0xF7};
    const uint8_t fader[] = {0xE0, 0x00, 0x40};
    // read answers the byte count when the memory API succeeds, 4 for the dump and 3 for the
    // fader, and 0 when it fails.
    EXPECT_EQ(tone->read(4, dump, true, false), 4);
    EXPECT_EQ(surface->read(3, fader, false, true), 3);
    answer = kFailure;
    EXPECT_EQ(surface->read(3, fader, false, true), 0);
    ASSERT_EQ(readings.size(), 3);
    // The port handed on is the proxy's index: 0 for the tone proxy and 1 for the surface.
    EXPECT_EQ(readings.at(0).port, 0);
    EXPECT_EQ(readings.at(0).bytes, bytesOf(dump, 4));
    EXPECT_TRUE(readings.at(0).sysex);
    EXPECT_FALSE(readings.at(0).channelMessage);
    EXPECT_EQ(readings.at(1).port, 1);
    EXPECT_FALSE(readings.at(1).sysex);
    EXPECT_TRUE(readings.at(1).channelMessage);

    // An unconnected proxy answers 0 and never calls the memory API, so the log stays at three.
    TInputOutput* unconnected = makeProxy(0, false);
    EXPECT_EQ(unconnected->read(4, dump, true, false), 0);
    EXPECT_EQ(readings.size(), 3);
}

TEST_F(InputOutputTest, InputOutput_ReceiveChannelMessagesStartsOff)
{
    TInputOutput* proxy = makeProxy(1);
    EXPECT_FALSE(proxy->receiveChannelMessages());
    proxy->setReceiveChannelMessages(true);
    EXPECT_TRUE(proxy->receiveChannelMessages());
}

// ==== Threads ===================================================================================

// The GUI thread refreshes the lists over and over while host threads select ports, write and
// read the selection and the lists: nothing may touch a freed list and nothing may deadlock.
TEST_F(InputOutputTest, InputOutput_RefreshRacesSelectionWritesAndLookups)
{
    // Both proxies start with nothing selected. Each host thread flips between the two pairs every
    // round, starting from a different pair according to its index, and discards the lookup
    // results: only freedom from crashes and deadlocks is checked.
    TInputOutput* proxies[] = {makeProxy(0), makeProxy(1)};
    std::atomic<bool> stop{false};
    std::atomic<int> writes{0};
    std::vector<std::thread> hosts;
    for (int i = 0; i < 2; ++i) {
        TInputOutput* proxy = proxies[i];
        hosts.emplace_back([proxy, i, &stop, &writes] {
            const QUuid choices[2][2] = {{Loopback::kInput1, Loopback::kOutput1},
                                         {Loopback::kInput2, Loopback::kOutput2}};
            const uint8_t note[] = {0x90, 0x3C, 0x64};
            for (int round = 0; !stop.load(); ++round) {
                const QUuid identifiers[2] = {choices[(round + i) % 2][0], choices[(round + i) % 2][1]};
                proxy->selectPorts(identifiers, i);
                writes += proxy->write(3, note);
                proxy->portIdentity(round % 2);
                proxy->portNumber(0);
                proxy->portName(identifiers[1]);
                proxy->portIdentity(QStringLiteral("1;Loopback 1"), true);
                proxy->numberOfPlugs(false);
                proxy->plugs(true);
            }
        });
    }
    // Six refreshes, each after renaming output 1, so the final name carries 5.
    for (int refresh = 0; refresh < 6; ++refresh) {
        m_host.loopback().renamePort(true, Loopback::kOutput1, QStringLiteral("Loopback %1").arg(refresh));
        for (TInputOutput* proxy : proxies)
            proxy->updatePortInformation();
    }
    stop = true;
    for (std::thread& host : hosts)
        host.join();
    // At least one selection resolved and a write went out while the refreshes ran.
    EXPECT_GT(writes.load(), 0);
    // The last rename is what a lookup sees once the threads have stopped.
    EXPECT_EQ(proxies[0]->plugs(true).value(Loopback::kOutput1), QStringLiteral("1;Loopback 5"));
}
