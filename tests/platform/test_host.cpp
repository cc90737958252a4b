/*
 * Tests the loopback MIDI backend, the host object's port list, port use and interface queries,
 * the asynchronous output that turns events into MIDI bytes, and both against a backend with no
 * MIDI at all. The host and the output each take a shared backend that the test also keeps, so a
 * test can script the backend's port list beforehand and read back the loopback's record of sends
 * afterwards. Sends leave the output on their own thread. The tests therefore read that record
 * only after `flush()` or the last `Release()`, and `GatedLoopback` holds delivery back when a
 * message must still be queued.
 */
#include "TestBytes.h"

#include <CLoopbackMIDIBackend.h>
#include <CMPAsyncOutput.h>
#include <CMPHost.h>
#include <CNoMIDIBackend.h>
#include <HostIdentifiers.h>
#include <ResultCodes.h>

#include <QSet>
#include <QUuid>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

using namespace ResultCodes;

namespace {

using Loopback = CLoopbackMIDIBackend;

// A fixed identifier that none of the loopback's starting ports carries, used as a client class,
// as a port the host never lists, and as the identifier of an added port.
const QUuid kElsewhere = QUuid::fromString(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));

// Copies the 16 RFC 4122 bytes of the uuid into the host's byte form. `uuidOf` reads them back the
// same way, so a round trip yields the same uuid.
CFUUIDBytes cfBytesOf(const QUuid& uuid)
{
    CFUUIDBytes bytes{};
    std::memcpy(bytes.bytes, uuid.toRfc4122().constData(), sizeof(bytes.bytes));
    return bytes;
}

QUuid uuidOf(const CFUUIDBytes& bytes)
{
    return QUuid::fromRfc4122(QByteArrayView(bytes.bytes, sizeof(bytes.bytes)));
}

// The host objects are counted: each test gives its reference back through this.
template <class Object>
struct Counted {
    // Holds the one reference that `new` gave. The destructor drops it, so every test ends with
    // the object released.
    Object* object;
    ~Counted() { object->Release(); }
    Object* operator->() const { return object; }
};

// Sets only as many data bytes as are listed and leaves the rest of the event as it is. Extra
// bytes test that the output sends only what the kind needs.
tagMPEVENT channelEvent(uint32_t port, uint32_t kind, uint32_t channel, std::initializer_list<uint8_t> data)
{
    tagMPEVENT event;
    event.port = port;
    event.kind = kind;
    event.channel = channel;
    std::copy(data.begin(), data.end(), event.data);
    return event;
}

// The bytes carry no leading 0xF0; the output test below expects the output to put one in front.
tagMPEVENT sysexEvent(uint32_t port, uint8_t* bytes, uint32_t length)
{
    tagMPEVENT event;
    event.port = port;
    event.kind = MPEVENT_SYSEX;
    event.sysexData = bytes;
    event.length = length;
    return event;
}

// A loopback whose sends wait until the test opens the gate, so a test knows a message is still
// queued in the output when it acts.
class GatedLoopback : public Loopback {
public:
    // Every send blocks until `open()` has run; after that the flag stays set and sends pass
    // straight through. The predicate also lets a send that starts after `open()` go on without
    // waiting.
    bool send(uint32_t number, const QByteArray& message) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_open; });
        return Loopback::send(number, message);
    }
    void open()
    {
        {
            // The flag is set under the mutex so a sender between checking the predicate and
            // waiting cannot miss it.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

} // namespace

// ==== Loopback backend ==========================================================================

TEST(Loopback, StartsWithTwoNumberedPortsPerDirectionUnderFixedIdentifiers)
{
    Loopback loopback;
    // Row 0 holds the inputs, listed by `ports(false)`, and row 1 the outputs.
    const QUuid expected[2][2] = {{Loopback::kInput1, Loopback::kInput2}, {Loopback::kOutput1, Loopback::kOutput2}};
    for (int direction = 0; direction < 2; ++direction) {
        const QVector<IMIDIBackend::Port> ports = loopback.ports(direction == 1);
        ASSERT_EQ(ports.size(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(ports.at(i).number, uint32_t(i + 1));
            EXPECT_EQ(ports.at(i).identifier, expected[direction][i]);
            EXPECT_EQ(ports.at(i).name, QStringLiteral("Loopback %1").arg(i + 1));
        }
    }
    // Identifiers are unique across both directions, so a port use names one port.
    const QSet<QUuid> all{Loopback::kInput1, Loopback::kInput2, Loopback::kOutput1, Loopback::kOutput2};
    // The set drops duplicates, so a size of 4 proves the four identifiers differ.
    EXPECT_EQ(all.size(), 4);
}

TEST(Loopback, ScriptedListsKeepNumbersAndNeverGiveARemovedNumberAgain)
{
    Loopback loopback;
    // The starting outputs hold 1 and 2, so the new one gets 3. A duplicate identifier and a null
    // uuid are both refused with 0.
    EXPECT_EQ(loopback.addPort(true, kElsewhere, QStringLiteral("Third")), 3u);
    EXPECT_EQ(loopback.addPort(true, kElsewhere, QStringLiteral("Again")), 0u);
    EXPECT_EQ(loopback.addPort(true, QUuid(), QStringLiteral("Null")), 0u);
    EXPECT_TRUE(loopback.renamePort(true, Loopback::kOutput2, QStringLiteral("Renamed")));
    EXPECT_TRUE(loopback.removePort(true, Loopback::kOutput1));
    EXPECT_FALSE(loopback.removePort(true, Loopback::kOutput1));
    EXPECT_FALSE(loopback.renamePort(false, Loopback::kOutput2, QStringLiteral("Wrong direction")));
    // The removed identifier may come back, but under the next fresh number, 4, never its old 1.
    EXPECT_EQ(loopback.addPort(true, Loopback::kOutput1, QStringLiteral("Back")), 4u);

    // Listed in number order: 2 (renamed), 3, 4. The inputs are untouched.
    const QVector<IMIDIBackend::Port> ports = loopback.ports(true);
    ASSERT_EQ(ports.size(), 3);
    EXPECT_EQ(ports.at(0).number, 2u);
    EXPECT_EQ(ports.at(0).name, QStringLiteral("Renamed"));
    EXPECT_EQ(ports.at(1).number, 3u);
    EXPECT_EQ(ports.at(2).number, 4u);
    EXPECT_EQ(loopback.ports(false).size(), 2);

    // Port 1 no longer exists, so this send fails and is not recorded; only the send to 4 appears.
    EXPECT_FALSE(loopback.send(1, bytesOf({0x90, 0x3C, 0x64}))); // removed
    EXPECT_TRUE(loopback.send(4, bytesOf({0x90, 0x3C, 0x64})));
    ASSERT_EQ(loopback.sent().size(), 1);
    EXPECT_EQ(loopback.sent().at(0).port, 4u);
}

// ==== Port list, port use and client information ================================================

TEST(HostPorts, AnswersItsThreeInterfacesWithAReferenceAndNothingElse)
{
    Counted<CMPHost> host{new CMPHost(std::make_shared<Loopback>())};
    const struct {
        CFUUIDRef id;
        void* expected;
    } cases[] = {
        {IMPPortListInterfaceID(), static_cast<IMPPortList*>(host.object)},
        {IMPPortUseInterfaceID(), static_cast<IMPPortUse*>(host.object)},
        {IMPClientInfoInterfaceID(), static_cast<IMPClientInfo*>(host.object)},
        {IMPInitialiseInterfaceID(), nullptr},
    };
    for (const auto& c : cases) {
        // `out` starts as its own address, so the test sees a refused query overwrite it with
        // null.
        void* out = &out;
        const int32_t answer = host->QueryInterface(CFUUIDGetUUIDBytes(c.id), &out);
        EXPECT_EQ(answer, c.expected ? kSuccess : kNoInterface);
        EXPECT_EQ(out, c.expected);
        if (c.expected) {
            // Each successful query adds a reference; giving it back leaves only `Counted`'s,
            // hence 1.
            EXPECT_EQ(host->Release(), 1u);
        }
    }
    // A null result pointer is answered with `kNoInterface`.
    EXPECT_EQ(host->QueryInterface(CFUUIDGetUUIDBytes(IMPPortListInterfaceID()), nullptr), kNoInterface);
}

TEST(HostPorts, ListFillsMallocBlocksByFieldThatTheReceiverFrees)
{
    auto loopback = std::make_shared<Loopback>();
    loopback->renamePort(true, Loopback::kOutput2, QStringLiteral("Sortie \u00e9 \u266b"));
    Counted<CMPHost> host{new CMPHost(loopback)};

    // Starts with count 77 so the test sees the host overwrite both fields.
    tagMPPORTLIST list{77, nullptr};
    ASSERT_EQ(host->MPGetPorts(true, &list), kSuccess);
    ASSERT_EQ(list.count, 2u);
    ASSERT_NE(list.ports, nullptr);
    EXPECT_EQ(list.ports[0].number, 1u);
    EXPECT_EQ(uuidOf(list.ports[0].identifier), Loopback::kOutput1);
    // Each name is a NUL-terminated UTF-16 block. The renamed port has non-ASCII characters to
    // check encoding beyond ASCII.
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<char16_t*>(list.ports[0].name)), QStringLiteral("Loopback 1"));
    EXPECT_EQ(list.ports[1].number, 2u);
    EXPECT_EQ(uuidOf(list.ports[1].identifier), Loopback::kOutput2);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<char16_t*>(list.ports[1].name)),
              QStringLiteral("Sortie \u00e9 \u266b"));
    // What the receiver does; the sanitizer tells a block that did not come from malloc.
    for (uint32_t i = 0; i < list.count; ++i)
        std::free(list.ports[i].name);
    std::free(list.ports);

    // A null list is refused with `kInvalidArgument`.
    EXPECT_EQ(host->MPGetPorts(false, nullptr), kInvalidArgument);
}

TEST(HostPorts, UseKeepsOnePortPerClientIndexAndDirection)
{
    Counted<CMPHost> host{new CMPHost(std::make_shared<Loopback>())};
    int clientA = 0;
    int clientB = 0;
    // The addresses of two distinct ints identify clients a and b.
    auto* a = reinterpret_cast<IUnknown*>(&clientA);
    auto* b = reinterpret_cast<IUnknown*>(&clientB);
    const CFUUIDBytes clientClass = cfBytesOf(kElsewhere);
    // A NUL-terminated UTF-16 suffix, read back below as "- R".
    const uint16_t remote[] = {'-', ' ', 'R', 0};
    const struct {
        const char* step;
        uint32_t operation;
        QUuid port;
        IUnknown* client;
        int32_t index;
        int32_t answer;
        // The ports in use afterwards, in order.
        QVector<QUuid> inUse;
    } steps[] = {
        {"acquire an output", IMPPortUse::kAcquire, Loopback::kOutput1, a, 0, kSuccess, {Loopback::kOutput1}},
        {"acquire an input", IMPPortUse::kAcquire, Loopback::kInput1, a, 0, kSuccess,
         {Loopback::kOutput1, Loopback::kInput1}},
        {"another index is another client", IMPPortUse::kAcquire, Loopback::kOutput1, a, -1, kSuccess,
         {Loopback::kOutput1, Loopback::kInput1, Loopback::kOutput1}},
        {"change the output", IMPPortUse::kChange, Loopback::kOutput2, a, 0, kSuccess,
         {Loopback::kOutput2, Loopback::kInput1, Loopback::kOutput1}},
        {"change for a client without ports", IMPPortUse::kChange, Loopback::kOutput2, b, 0, kFailure,
         {Loopback::kOutput2, Loopback::kInput1, Loopback::kOutput1}},
        {"acquire an unlisted port", IMPPortUse::kAcquire, kElsewhere, b, 0, kFailure,
         {Loopback::kOutput2, Loopback::kInput1, Loopback::kOutput1}},
        {"release a port not in use", IMPPortUse::kRelease, Loopback::kOutput1, a, 0, kFailure,
         {Loopback::kOutput2, Loopback::kInput1, Loopback::kOutput1}},
        {"release", IMPPortUse::kRelease, Loopback::kOutput2, a, 0, kSuccess, {Loopback::kInput1, Loopback::kOutput1}},
        {"an operation the host does not know", 2, Loopback::kInput1, a, 0, kInvalidArgument,
         {Loopback::kInput1, Loopback::kOutput1}},
    };
    // Each step checks the answer and then the ordered uses. A change replaces (a, 0)'s output in
    // place, keeping its position; index -1 counts as another client; a failed or unknown
    // operation leaves the list as it was.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        EXPECT_EQ(host->MPUsePort(s.operation, cfBytesOf(s.port), remote, clientClass, s.client, s.index), s.answer);
        QVector<QUuid> inUse;
        for (const CMPHost::PortUse& use : host->portsInUse())
            inUse.append(use.port);
        EXPECT_EQ(inUse, s.inUse);
    }
    // After the release, the first use is the input that client a acquired at index 0 in the
    // second step.
    const CMPHost::PortUse first = host->portsInUse().at(0);
    EXPECT_FALSE(first.output);
    EXPECT_EQ(first.suffix, QStringLiteral("- R"));
    EXPECT_EQ(first.clientClass, kElsewhere);
    EXPECT_EQ(first.client, a);
    EXPECT_EQ(first.clientIndex, 0);
}

// ==== Asynchronous output =======================================================================

TEST(HostOutput, SendsEachKindAsItsMidiMessage)
{
    auto loopback = std::make_shared<Loopback>();
    Counted<CMPAsyncOutput> output{new CMPAsyncOutput(loopback)};
    const struct {
        tagMPEVENT event;
        QByteArray message;
    } cases[] = {
        {channelEvent(1, MPEVENT_NOTE_OFF, 15, {0x40, 0x00}), bytesOf({0x8F, 0x40, 0x00})},
        {channelEvent(1, MPEVENT_NOTE_ON, 0, {0x3C, 0x64}), bytesOf({0x90, 0x3C, 0x64})},
        {channelEvent(2, MPEVENT_POLY_PRESSURE, 1, {0x3C, 0x10}), bytesOf({0xA1, 0x3C, 0x10})},
        {channelEvent(2, MPEVENT_CONTROL_CHANGE, 2, {0x07, 0x64, 0x55}), bytesOf({0xB2, 0x07, 0x64})},
        {channelEvent(1, MPEVENT_PROGRAM_CHANGE, 3, {0x05, 0x66}), bytesOf({0xC3, 0x05})},
        {channelEvent(1, MPEVENT_CHANNEL_PRESSURE, 4, {0x20}), bytesOf({0xD4, 0x20})},
        {channelEvent(1, MPEVENT_PITCH_BEND, 5, {0x00, 0x40}), bytesOf({0xE5, 0x00, 0x40})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(output->MPSendEvents(&c.event, 1), kSuccess);
    // The loop below reads the loopback's record only after this call, expecting every queued
    // event to be there.
    output->flush();
    const QVector<Loopback::Sent> sent = loopback->sent();
    ASSERT_EQ(sent.size(), int(std::size(cases)));
    for (int i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent.at(i).port, cases[i].event.port);
        EXPECT_EQ(sent.at(i).message, cases[i].message);
    }
}

TEST(HostOutput, CopiesSystemExclusiveBytesBeforeItReturns)
{
    auto loopback = std::make_shared<GatedLoopback>();
    Counted<CMPAsyncOutput> output{new CMPAsyncOutput(loopback)};
    // The first message holds the delivery, so the second is surely still queued below.
    const tagMPEVENT first = channelEvent(1, MPEVENT_NOTE_ON, 0, {0x3C, 0x64});
    ASSERT_EQ(output->MPSendEvents(&first, 1), kSuccess);
    uint8_t buffer[] = {0x7D, 0x10, 0x20, 0xF7};
    const tagMPEVENT sysex = sysexEvent(2, buffer, sizeof(buffer));
    ASSERT_EQ(output->MPSendEvents(&sysex, 1), kSuccess);
    // The caller's buffer is overwritten after `MPSendEvents` returned. The expected message still
    // holds the original bytes, so the check passes only if the output copied them.
    std::memset(buffer, 0xEE, sizeof(buffer));
    // Only now does the held note-on go through, followed by the system exclusive.
    loopback->open();
    output->flush();

    const QVector<Loopback::Sent> sent = loopback->sent();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(1).port, 2u);
    EXPECT_EQ(sent.at(1).message, bytesOf({0xF0, 0x7D, 0x10, 0x20, 0xF7}));
}

TEST(HostOutput, RefusesWhatItCannotSendAndSendsNothingOfTheBatch)
{
    auto loopback = std::make_shared<Loopback>();
    // With output 2 removed, port 2 is the case of a port that vanished.
    loopback->removePort(true, Loopback::kOutput2);
    Counted<CMPAsyncOutput> output{new CMPAsyncOutput(loopback)};
    uint8_t bytes[] = {0x01, 0xF7};
    const tagMPEVENT good = channelEvent(1, MPEVENT_NOTE_ON, 0, {0x3C, 0x64});
    const struct {
        const char* name;
        tagMPEVENT bad;
    } cases[] = {
        {"a port that vanished", channelEvent(2, MPEVENT_NOTE_ON, 0, {0x3C, 0x64})},
        {"a port never listed", channelEvent(9, MPEVENT_NOTE_ON, 0, {0x3C, 0x64})},
        {"no port", channelEvent(0, MPEVENT_NOTE_ON, 0, {0x3C, 0x64})},
        {"an unknown kind", channelEvent(1, 48, 0, {0x3C, 0x64})},
        {"channel 16", channelEvent(1, MPEVENT_NOTE_ON, 16, {0x3C, 0x64})},
        {"system exclusive without bytes", sysexEvent(1, nullptr, 2)},
        {"system exclusive of no length", sysexEvent(1, bytes, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each batch puts a good event first. The empty record at the end shows that the whole
        // batch is rejected, not only the bad event.
        const tagMPEVENT batch[] = {good, c.bad};
        EXPECT_EQ(output->MPSendEvents(batch, 2), kFailure);
    }
    // A null array with count 1 is invalid; with count 0 it is an empty batch and succeeds.
    EXPECT_EQ(output->MPSendEvents(nullptr, 1), kInvalidArgument);
    EXPECT_EQ(output->MPSendEvents(nullptr, 0), kSuccess);
    output->flush();
    EXPECT_TRUE(loopback->sent().isEmpty());
}

TEST(HostOutput, LastReleaseDeliversWhatIsQueuedInOrder)
{
    auto loopback = std::make_shared<Loopback>();
    // A raw pointer rather than `Counted`, because the test itself makes the last `Release()` and
    // checks that it returns 0.
    auto* output = new CMPAsyncOutput(loopback);
    for (uint8_t note = 0; note < 50; ++note) {
        const tagMPEVENT event = channelEvent(1, MPEVENT_NOTE_ON, 0, {note, 0x40});
        ASSERT_EQ(output->MPSendEvents(&event, 1), kSuccess);
    }
    // Once the last release returns, all 50 notes are in the record in the order they were queued.
    EXPECT_EQ(output->Release(), 0u);
    const QVector<Loopback::Sent> sent = loopback->sent();
    ASSERT_EQ(sent.size(), 50);
    for (int note = 0; note < 50; ++note)
        EXPECT_EQ(sent.at(note).message, bytesOf({0x90, uint8_t(note), 0x40}));
}

TEST(HostWithoutMidi, ListsNoPortsAndRefusesEverySend)
{
    // One backend without MIDI serves both the host and the output.
    auto none = std::make_shared<CNoMIDIBackend>();
    Counted<CMPHost> host{new CMPHost(none)};
    Counted<CMPAsyncOutput> output{new CMPAsyncOutput(none)};
    for (bool direction : {false, true}) {
        // Starts at 5 and null; the host must set a count of 0 and leave no block to free.
        tagMPPORTLIST list{5, nullptr};
        EXPECT_EQ(host->MPGetPorts(direction, &list), kSuccess);
        EXPECT_EQ(list.count, 0u);
        EXPECT_EQ(list.ports, nullptr);
    }
    const tagMPEVENT event = channelEvent(1, MPEVENT_NOTE_ON, 0, {0x3C, 0x64});
    EXPECT_EQ(output->MPSendEvents(&event, 1), kFailure);
    // With no ports listed, acquiring fails even for an identifier the loopback would know; the
    // suffix and client are null here.
    EXPECT_EQ(host->MPUsePort(IMPPortUse::kAcquire, cfBytesOf(Loopback::kOutput1), nullptr, cfBytesOf(kElsewhere),
                              nullptr, 0),
              kFailure);
}
