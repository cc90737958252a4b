/*
 * Tests port identity and the sequencer backend against FakeSequencer, a sequencer whose listings,
 * open refusals and input the test sets. CMIDIPortIdentities turns listed sequencer texts into
 * names, name-based identifiers and small numbers. CSequencerMIDIBackend builds its port lists
 * from these, opens one connection per acquired port with use counting, passes input to the
 * listener under the port's number and closes a port that vanishes. Later tests drive the same
 * backend through CMPHost's port-use calls and CMPAsyncOutput's event encoding; the last checks
 * how openAlsa fails with no sequencer present.
 */
#include "RecordingMIDIListener.h"
#include "TestBytes.h"

#include <CMIDIPortIdentities.h>
#include <CMPAsyncOutput.h>
#include <CMPHost.h>
#include <CSequencerMIDIBackend.h>
#include <HostIdentifiers.h>
#include <IMIDISequencer.h>
#include <ResultCodes.h>

#include <QStringList>

#include <gtest/gtest.h>

#include <link.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>

using namespace ResultCodes;

namespace {

using Listed = CMIDIPortIdentities::Listed;

// Copies the UUID's RFC 4122 bytes, in big-endian order, into the CFUUIDBytes form that
// CMPHost::MPUsePort takes for port and client-class identifiers.
CFUUIDBytes cfBytesOf(const QUuid& uuid)
{
    CFUUIDBytes bytes{};
    std::memcpy(bytes.bytes, uuid.toRfc4122().constData(), sizeof(bytes.bytes));
    return bytes;
}

// Keeps only the names, so a whole identify() result can be compared in a single expectation.
QStringList namesOf(const QVector<Listed>& listed)
{
    QStringList names;
    for (const Listed& l : listed)
        names.append(l.port.name);
    return names;
}

// A sequencer in the test's hands: it lists what the test sets, opens what the test allows, records
// what each connection sends and lets the test deliver input on an opened input.
class FakeSequencer : public IMIDISequencer {
public:
    // Shared by the fake, every connection it opens and the fixture; each access takes lock, as
    // setListing and openConnections do from the test's side.
    struct State {
        std::mutex lock;
        // Indexed by direction, [0] inputs and [1] outputs, matching the output ? 1 : 0 used
        // throughout.
        QStringList listing[2];
        // While set, every open fails whatever the listing holds.
        bool refuseOpen = false;
        // Every open: direction, listed text, our end's name.
        struct Open {
            bool output;
            QString text;
            QString ownPort;
        };
        QVector<Open> opens;
        // Counts live connections, rising in FakeConnection's constructor and falling in its
        // destructor; tests expect 0 once the backend has closed everything.
        int openConnections = 0;
        QVector<QPair<QString, QByteArray>> sent; // listed text, message
        QHash<QString, InputHandler> inputs;      // listed text -> handler of its open input
    };

    explicit FakeSequencer(std::shared_ptr<State> state)
        : m_state(std::move(state))
    {
    }

    // Listed entries of this client, such as vorn-host:PIREL-VORN 129:0, are the backend's own
    // ports and are left out of its lists.
    QString clientName() const override { return QStringLiteral("vorn-host"); }
    // Always succeeds, handing back a copy of the current listing for that direction.
    bool list(bool output, QStringList* texts) override
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        *texts = m_state->listing[output ? 1 : 0];
        return true;
    }
    std::unique_ptr<Connection> open(bool output, unsigned index, const QString& text, const QString& ownPort,
                                     InputHandler input) override
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        const QStringList& listing = m_state->listing[output ? 1 : 0];
        // Opens only if index still points at exactly this text, so a backend holding a stale
        // position cannot open whichever port has moved into it.
        if (m_state->refuseOpen || int(index) >= listing.size() || listing.at(int(index)) != text)
            return nullptr;
        m_state->opens.append({output, text, ownPort});
        // Only inputs keep their handler, so the test can later deliver bytes as the sequencer
        // would.
        if (!output)
            m_state->inputs.insert(text, std::move(input));
        return std::make_unique<FakeConnection>(m_state, text, output);
    }

private:
    class FakeConnection : public Connection {
    public:
        FakeConnection(std::shared_ptr<State> state, const QString& text, bool output)
            : m_state(std::move(state))
            , m_text(text)
            , m_output(output)
        {
            // No lock here: the only caller, open(), already holds it while constructing the
            // connection.
            ++m_state->openConnections;
        }
        ~FakeConnection() override
        {
            // The backend destroys connections outside open(), so the destructor takes the lock
            // itself.
            std::lock_guard<std::mutex> lock(m_state->lock);
            --m_state->openConnections;
            if (!m_output)
                m_state->inputs.remove(m_text);
        }
        bool send(const QByteArray& message) override
        {
            std::lock_guard<std::mutex> lock(m_state->lock);
            m_state->sent.append({m_text, message});
            // Every send is recorded and reported as delivered; this fake never refuses one.
            return true;
        }

    private:
        std::shared_ptr<State> m_state;
        QString m_text;
        bool m_output;
    };

    std::shared_ptr<State> m_state;
};

// Two interfaces of one kind and a keyboard, as RtMidi lists them on the ALSA sequencer.
const QString kSynthA = QStringLiteral("UM-ONE:UM-ONE MIDI 1 24:0");
// kSynthB has the same name as kSynthA with client 28 instead of 24, making the two twins; kKeys
// has colons inside its own name, which must survive stripping.
const QString kSynthB = QStringLiteral("UM-ONE:UM-ONE MIDI 1 28:0");
const QString kKeys = QStringLiteral("Keystation 2:3:Keystation 2:3 MIDI 1 32:0");

// Every test starts with inputs kSynthA, kSynthB, kKeys and outputs kSynthA, kSynthB; the test
// changes what the sequencer lists or allows only through state.
struct SequencerBackend : ::testing::Test {
    std::shared_ptr<FakeSequencer::State> state = std::make_shared<FakeSequencer::State>();
    std::shared_ptr<CSequencerMIDIBackend> backend;
    RecordingMIDIListener listener;

    void SetUp() override
    {
        state->listing[0] = {kSynthA, kSynthB, kKeys};
        state->listing[1] = {kSynthA, kSynthB};
        backend = std::make_shared<CSequencerMIDIBackend>(std::make_unique<FakeSequencer>(state));
        backend->setInputListener(&listener);
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, listener before backend, so the backend is
        // unhooked first and keeps no pointer to a listener that is gone.
        if (backend)
            backend->setInputListener(nullptr);
    }
    void setListing(bool output, const QStringList& listing)
    {
        std::lock_guard<std::mutex> lock(state->lock);
        state->listing[output ? 1 : 0] = listing;
    }
    int openConnections()
    {
        std::lock_guard<std::mutex> lock(state->lock);
        return state->openConnections;
    }
    QUuid identifierOf(bool output, const QString& name) const
    {
        for (const IMIDIBackend::Port& port : backend->ports(output)) {
            if (port.name == name)
                return port.identifier;
        }
        return QUuid();
    }
};

// Whether a library whose file name contains `name` is mapped into this process.
bool isLoaded(const char* name)
{
    struct Search {
        const char* name;
        bool found;
    } search{name, false};
    // dl_iterate_phdr calls the lambda for each loaded object; returning 0 lets it visit all of
    // them, and any name containing the text sets found.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (info->dlpi_name && std::strstr(info->dlpi_name, s->name))
                s->found = true;
            return 0;
        },
        &search);
    return search.found;
}

} // namespace

// ==== Identifiers and numbers ===================================================================

TEST(PortIdentities, NamesLoseOnlyTheTrailingClientAndPortNumbers)
{
    // Only a trailing " client:port" pair is stripped: "Box 12:7 130:12" loses " 130:12" but keeps
    // "12:7", and "Glued:Port24:0" has no space before its numbers so it stays whole.
    const struct {
        const char* listed;
        const char* name;
    } cases[] = {
        {"UM-ONE:UM-ONE MIDI 1 24:0", "UM-ONE:UM-ONE MIDI 1"},
        {"Keystation 2:3:Keystation 2:3 MIDI 1 32:1", "Keystation 2:3:Keystation 2:3 MIDI 1"},
        {"Box 12:7 130:12", "Box 12:7"},
        {"No numbers at all", "No numbers at all"},
        {"Glued:Port24:0", "Glued:Port24:0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMIDIPortIdentities::portName(QString::fromLatin1(c.listed)), QString::fromLatin1(c.name))
            << c.listed;
}

TEST(PortIdentities, SameNameAndPlaceKeepTheIdentifierWhateverTheClientNumbers)
{
    // Two separate instances with the same client name stand for two runs; the synth's client
    // number differs, 24 against 20, yet the identifiers must match.
    CMIDIPortIdentities thisRun(QStringLiteral("vorn-host"));
    CMIDIPortIdentities nextRun(QStringLiteral("vorn-host"));
    const QVector<Listed> first = thisRun.identify(false, {kSynthA, kKeys});
    const QVector<Listed> second = nextRun.identify(
        false, {QStringLiteral("UM-ONE:UM-ONE MIDI 1 20:0"), QStringLiteral("Keystation 2:3:Keystation 2:3 MIDI 1 40:0")});
    ASSERT_EQ(first.size(), 2);
    ASSERT_EQ(second.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(first.at(i).port.identifier, second.at(i).port.identifier);
        EXPECT_EQ(first.at(i).port.name, second.at(i).port.name);
        EXPECT_FALSE(first.at(i).port.identifier.isNull());
    }
    // A SHA-1 (version 5) UUID is name-based, so equal inputs give equal identifiers without any
    // stored state.
    EXPECT_EQ(first.at(0).port.identifier.version(), QUuid::Sha1);
    // The direction is part of the identifier.
    EXPECT_NE(thisRun.identify(true, {kSynthA}).at(0).port.identifier, first.at(0).port.identifier);
}

TEST(PortIdentities, TwinsDifferAndAShiftedListingKeepsIdentifiersAndNumbers)
{
    CMIDIPortIdentities identities(QStringLiteral("vorn-host"));
    const QVector<Listed> before = identities.identify(false, {kSynthA, kSynthB});
    ASSERT_EQ(before.size(), 2);
    EXPECT_EQ(before.at(0).port.name, before.at(1).port.name);
    // Twins share a name but not an identifier; since inserting other ports before and between
    // them changes nothing, their order among same-named ports is what tells them apart.
    EXPECT_NE(before.at(0).port.identifier, before.at(1).port.identifier);
    // Numbers are handed out in order of first appearance, starting at 1.
    EXPECT_EQ(before.at(0).port.number, 1u);
    EXPECT_EQ(before.at(1).port.number, 2u);

    // A keyboard on a lower client number comes first now, and our own port sits between the
    // twins: neither moves them.
    const QVector<Listed> after = identities.identify(
        false, {QStringLiteral("Keys:Keys MIDI 1 16:0"), kSynthA, QStringLiteral("vorn-host:PIREL-VORN 129:0"), kSynthB});
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(namesOf(after), QStringList({QStringLiteral("Keys:Keys MIDI 1"), before.at(0).port.name,
                                           before.at(1).port.name}));
    EXPECT_EQ(after.at(1).port.identifier, before.at(0).port.identifier);
    EXPECT_EQ(after.at(2).port.identifier, before.at(1).port.identifier);
    EXPECT_EQ(after.at(1).port.number, 1u);
    EXPECT_EQ(after.at(2).port.number, 2u);
    // Keys is new here and gets 3, though it is listed first: earlier numbers stay with their
    // ports.
    EXPECT_EQ(after.at(0).port.number, 3u);
    // Positions are the listing's own, our port counted.
    EXPECT_EQ(after.at(2).index, 3u);

    // A port that goes and comes back gets its number again; a renamed one is a new port.
    identities.identify(false, {});
    // kSynthA gets 1 back after vanishing in the empty listing; UM-TWO has a new name, so it takes
    // the next unused number, 4.
    const QVector<Listed> back = identities.identify(false, {kSynthA, QStringLiteral("UM-TWO:UM-TWO MIDI 1 28:0")});
    EXPECT_EQ(back.at(0).port.number, 1u);
    EXPECT_EQ(back.at(1).port.number, 4u);
}

// ==== The backend over a sequencer ================================================================

TEST_F(SequencerBackend, ListsBothDirectionsWithoutItsOwnPorts)
{
    // The remote end between the twins belongs to vorn-host and is dropped, leaving two outputs
    // with the same name.
    setListing(true, {kSynthA, QStringLiteral("vorn-host:PIREL-VORN - Remote 130:0"), kSynthB});
    backend->rescan();
    const QVector<IMIDIBackend::Port> outputs = backend->ports(true);
    ASSERT_EQ(outputs.size(), 2);
    EXPECT_EQ(outputs.at(0).name, QStringLiteral("UM-ONE:UM-ONE MIDI 1"));
    EXPECT_EQ(outputs.at(1).name, QStringLiteral("UM-ONE:UM-ONE MIDI 1"));
    EXPECT_EQ(backend->ports(false).size(), 3);
    EXPECT_EQ(backend->ports(false).at(2).name, QStringLiteral("Keystation 2:3:Keystation 2:3 MIDI 1"));
    // A rescan reports nothing: whoever asked for it reads the lists next.
    EXPECT_EQ(listener.portsChangedCount(), 0);
}

TEST_F(SequencerBackend, AcquisitionsAreCountedAndTheFirstSuffixNamesOurEnd)
{
    // The second twin checks that acquiring opens kSynthB, the text at that port's own place, not
    // the first port of the same name.
    const QUuid out = backend->ports(true).at(1).identifier;
    const uint32_t number = backend->ports(true).at(1).number;
    EXPECT_FALSE(backend->send(number, bytesOf({0x90, 0x3C, 0x64}))) << "sent before the port was acquired";

    // Two acquisitions open a single connection; the first one's suffix names our end PIREL-VORN -
    // Remote, and the second's empty suffix changes nothing.
    ASSERT_TRUE(backend->acquire(true, out, QStringLiteral("- Remote")));
    ASSERT_TRUE(backend->acquire(true, out, QString()));
    EXPECT_EQ(backend->useCount(true, out), 2);
    ASSERT_EQ(state->opens.size(), 1);
    EXPECT_TRUE(state->opens.at(0).output);
    EXPECT_EQ(state->opens.at(0).text, kSynthB);
    EXPECT_EQ(state->opens.at(0).ownPort, QStringLiteral("PIREL-VORN - Remote"));

    EXPECT_TRUE(backend->send(number, bytesOf({0x90, 0x3C, 0x64})));
    // The connection stays until the use count reaches zero; then it closes and sends fail again,
    // so only the one send while open was recorded.
    backend->release(true, out);
    EXPECT_TRUE(backend->isOpen(true, out));
    backend->release(true, out);
    EXPECT_FALSE(backend->isOpen(true, out));
    EXPECT_EQ(openConnections(), 0);
    EXPECT_FALSE(backend->send(number, bytesOf({0x90, 0x3C, 0x00})));
    ASSERT_EQ(state->sent.size(), 1);
    EXPECT_EQ(state->sent.at(0).first, kSynthB);

    // Without a suffix our end is plainly "PIREL-VORN".
    const QUuid in = backend->ports(false).at(0).identifier;
    ASSERT_TRUE(backend->acquire(false, in, QString()));
    EXPECT_EQ(state->opens.last().ownPort, QStringLiteral("PIREL-VORN"));
    EXPECT_FALSE(state->opens.last().output);
}

TEST_F(SequencerBackend, RefusedOrUnlistedPortsAreNotAcquired)
{
    const QUuid out = backend->ports(true).at(0).identifier;
    // A fresh random UUID matches no port, and an output's identifier is not found among inputs.
    EXPECT_FALSE(backend->acquire(true, QUuid::createUuid(), QString()));
    EXPECT_FALSE(backend->acquire(false, out, QString())) << "an output is no input";
    {
        std::lock_guard<std::mutex> lock(state->lock);
        state->refuseOpen = true;
    }
    // A refused open leaves the use count at 0; a failed acquisition is not counted.
    EXPECT_FALSE(backend->acquire(true, out, QString()));
    EXPECT_EQ(backend->useCount(true, out), 0);
    // The listing moved under the backend: the port at the old place is not opened by mistake.
    {
        std::lock_guard<std::mutex> lock(state->lock);
        state->refuseOpen = false;
        state->listing[1] = {kSynthB};
    }
    // out named kSynthA, which is no longer listed, and kSynthB now sits at index 0;
    // openConnections shows no connection was made.
    EXPECT_FALSE(backend->acquire(true, out, QString()));
    EXPECT_EQ(openConnections(), 0);
}

TEST_F(SequencerBackend, InputGoesToTheHostQueueUnderItsPortNumber)
{
    const IMIDIBackend::Port keys = backend->ports(false).at(2);
    ASSERT_TRUE(backend->acquire(false, keys.identifier, QString()));
    IMIDISequencer::InputHandler deliver;
    {
        std::lock_guard<std::mutex> lock(state->lock);
        deliver = state->inputs.value(kKeys);
    }
    ASSERT_TRUE(deliver);
    // Calling the handler captured at open() delivers these bytes as the sequencer would; the
    // listener records them under keys.number.
    deliver(bytesOf({0xF0, 0x7D, 0x01, 0xF7}));
    const auto input = listener.input();
    ASSERT_EQ(input.size(), 1);
    EXPECT_EQ(input.at(0).first, keys.number);
    EXPECT_EQ(input.at(0).second, bytesOf({0xF0, 0x7D, 0x01, 0xF7}));
    // Releasing the only use destroys the connection, whose destructor removes the handler.
    backend->release(false, keys.identifier);
    std::lock_guard<std::mutex> lock(state->lock);
    EXPECT_FALSE(state->inputs.contains(kKeys)) << "the input stayed open after its last release";
}

TEST_F(SequencerBackend, PortsComingAndGoingAreReportedAndAVanishedPortClosedAtOnce)
{
    const IMIDIBackend::Port twin = backend->ports(true).at(1);
    ASSERT_TRUE(backend->acquire(true, twin.identifier, QString()));

    // A new port: reported by the backend's own look, no rescan asked.
    setListing(false, {kSynthA, kSynthB, kKeys, QStringLiteral("Pads:Pads MIDI 1 36:0")});
    // No rescan is called: the first ports-changed report comes from the backend noticing the new
    // listing itself.
    ASSERT_TRUE(listener.waitPortsChanged(1));
    EXPECT_EQ(backend->ports(false).size(), 4);

    // The acquired twin goes: closed at once, sends fail, the count waits for the release.
    setListing(true, {kSynthA});
    ASSERT_TRUE(listener.waitPortsChanged(2));
    EXPECT_EQ(backend->ports(true).size(), 1);
    EXPECT_FALSE(backend->isOpen(true, twin.identifier));
    // The use count outlives the close, so the holder's later release still balances it down to 0.
    EXPECT_EQ(backend->useCount(true, twin.identifier), 1);
    EXPECT_FALSE(backend->send(twin.number, bytesOf({0x90, 0x3C, 0x64})));
    EXPECT_EQ(openConnections(), 0);
    backend->release(true, twin.identifier);
    EXPECT_EQ(backend->useCount(true, twin.identifier), 0);
}

// ==== Through the host ============================================================================

TEST_F(SequencerBackend, HostPortUseOpensOncePerPortAndARefusedOpenAnswersNegative)
{
    CMPHost* host = new CMPHost(backend);
    const QUuid a = backend->ports(true).at(0).identifier;
    const QUuid b = backend->ports(true).at(1).identifier;
    int clientObject = 0;
    auto* client = reinterpret_cast<IUnknown*>(&clientObject);
    // The suffix "- Remote" as zero-terminated UTF-16, the form MPUsePort takes.
    const uint16_t remote[] = {'-', ' ', 'R', 'e', 'm', 'o', 't', 'e', 0};
    const CFUUIDBytes clientClass = cfBytesOf(QUuid());

    // Two acquires by one client count two uses but open once, and only the first carries the
    // suffix.
    EXPECT_EQ(host->MPUsePort(IMPPortUse::kAcquire, cfBytesOf(a), remote, clientClass, client, -1), kSuccess);
    EXPECT_EQ(host->MPUsePort(IMPPortUse::kAcquire, cfBytesOf(a), nullptr, clientClass, client, 0), kSuccess);
    EXPECT_EQ(backend->useCount(true, a), 2);
    EXPECT_EQ(state->opens.size(), 1);
    EXPECT_EQ(state->opens.at(0).ownPort, QStringLiteral("PIREL-VORN - Remote"));

    // A change moves one use; a refused change leaves the client with the port it had.
    EXPECT_EQ(host->MPUsePort(IMPPortUse::kChange, cfBytesOf(b), nullptr, clientClass, client, 0), kSuccess);
    // kChange moved exactly one use from a to b; the other stays on a until the release below
    // closes it.
    EXPECT_EQ(backend->useCount(true, a), 1);
    EXPECT_EQ(backend->useCount(true, b), 1);
    EXPECT_EQ(host->MPUsePort(IMPPortUse::kRelease, cfBytesOf(a), nullptr, clientClass, client, -1), kSuccess);
    EXPECT_FALSE(backend->isOpen(true, a));
    {
        std::lock_guard<std::mutex> lock(state->lock);
        state->refuseOpen = true;
    }
    // With opens refused, changing back to a returns a negative result, and b keeps its use and
    // stays the only port listed in use.
    EXPECT_LT(host->MPUsePort(IMPPortUse::kChange, cfBytesOf(a), nullptr, clientClass, client, 0), 0);
    EXPECT_EQ(backend->useCount(true, b), 1);
    ASSERT_EQ(host->portsInUse().size(), 1);
    EXPECT_EQ(host->portsInUse().at(0).port, b);

    EXPECT_EQ(host->MPUsePort(IMPPortUse::kRelease, cfBytesOf(b), nullptr, clientClass, client, 0), kSuccess);
    EXPECT_EQ(backend->useCount(true, b), 0);
    host->Release();
}

TEST_F(SequencerBackend, RecordsLeaveAsTheirExactBytesWithF0PutBack)
{
    const IMIDIBackend::Port out = backend->ports(true).at(0);
    ASSERT_TRUE(backend->acquire(true, out.identifier, QString()));
    CMPAsyncOutput* output = new CMPAsyncOutput(backend);
    auto channelEvent = [&](uint32_t kind, uint32_t channel, std::initializer_list<uint8_t> data) {
        tagMPEVENT event;
        event.port = out.number;
        event.kind = kind;
        event.channel = channel;
        std::copy(data.begin(), data.end(), event.data);
        return event;
    };
    // sysexData starts after F0 and includes the closing F7; the output puts F0 back in front,
    // giving the eight bytes expected below.
    uint8_t sysex[] = {0x7D, 0x10, 0x5C, 0x00, 0x01, 0x37, 0xF7};
    tagMPEVENT sysexEvent;
    sysexEvent.port = out.number;
    sysexEvent.kind = MPEVENT_SYSEX;
    sysexEvent.sysexData = sysex;
    sysexEvent.length = sizeof(sysex);
    // The status byte is the kind plus the channel, so note off on channel 15 gives 0x8F; surplus
    // data bytes are cut to the message's length, so control change loses 0x55 and program change
    // loses 0x66.
    const struct {
        tagMPEVENT event;
        QByteArray message;
    } cases[] = {
        {channelEvent(MPEVENT_NOTE_OFF, 15, {0x40, 0x00}), bytesOf({0x8F, 0x40, 0x00})},
        {channelEvent(MPEVENT_NOTE_ON, 0, {0x3C, 0x64}), bytesOf({0x90, 0x3C, 0x64})},
        {channelEvent(MPEVENT_POLY_PRESSURE, 1, {0x3C, 0x10}), bytesOf({0xA1, 0x3C, 0x10})},
        {channelEvent(MPEVENT_CONTROL_CHANGE, 2, {0x07, 0x64, 0x55}), bytesOf({0xB2, 0x07, 0x64})},
        {channelEvent(MPEVENT_PROGRAM_CHANGE, 3, {0x05, 0x66}), bytesOf({0xC3, 0x05})},
        {channelEvent(MPEVENT_CHANNEL_PRESSURE, 4, {0x20, 0x30}), bytesOf({0xD4, 0x20})},
        {channelEvent(MPEVENT_PITCH_BEND, 5, {0x00, 0x40}), bytesOf({0xE5, 0x00, 0x40})},
        // F0 | 7D 10 5C 00 01 37 | F7
        {sysexEvent, bytesOf({0xF0, 0x7D, 0x10, 0x5C, 0x00, 0x01, 0x37, 0xF7})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(output->MPSendEvents(&c.event, 1), kSuccess);
    // flush is called before state->sent is read, so that all eight messages have reached the
    // backend and their order can be checked.
    output->flush();
    output->Release();
    ASSERT_EQ(state->sent.size(), int(std::size(cases)));
    for (int i = 0; i < state->sent.size(); ++i) {
        EXPECT_EQ(state->sent.at(i).first, kSynthA);
        EXPECT_EQ(state->sent.at(i).second, cases[i].message);
    }
}

TEST(AlsaBackend, WithoutTheLibraryOrASequencerSaysWhyAndGivesNoBackend)
{
    // RtMidi comes with the backend, not with the host's library.
    EXPECT_FALSE(isLoaded("librtmidi"));
    QString message;
    // Returns no backend and fills message with the reason when ALSA cannot be used; a machine
    // with a sequencer skips the test.
    const std::shared_ptr<IMIDIBackend> backend = CSequencerMIDIBackend::openAlsa(&message);
    if (backend)
        GTEST_SKIP() << "this machine has an ALSA sequencer";
#ifdef VORN_HAVE_RTMIDI
    EXPECT_EQ(message, QStringLiteral("no ALSA sequencer"));
    // RtMidi is mapped only once openAlsa has tried it, confirming the library loads on demand.
    EXPECT_TRUE(isLoaded("librtmidi"));
#else
    // Built without RtMidi, the reason names the missing library.
    EXPECT_TRUE(message.contains(QLatin1String("RtMidi"))) << qPrintable(message);
#endif
}
