/*
 * Tests the MIDI input path from raw bytes to the host's event filter. CSysExAssembler frames each
 * port's bytes into whole messages, CMPEventQueue::recordOf turns a message into a host event
 * record, and the queue hands records out by mask. CMPHost's connection point holds notification
 * sinks. CMPMidiInput ties these together: loopback traffic is framed, queued and given to an
 * attached filter on a thread other than the test's. hex, sysexOf and feedAll build the input that
 * every test feeds in.
 */
#include "TestBytes.h"

#include <CLoopbackMIDIBackend.h>
#include <CMPEventQueue.h>
#include <CMPHost.h>
#include <CMPMidiInput.h>
#include <CSysExAssembler.h>
#include <HostIdentifiers.h>
#include <ResultCodes.h>

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QUuid>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

using namespace ResultCodes;

namespace {

using Loopback = CLoopbackMIDIBackend;
using Messages = QVector<QByteArray>;

// Every message literal in these tests goes through here, so "903c40" gives the three bytes 0x90
// 0x3C 0x40.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// A system-exclusive message of `dataBytes` data bytes, 0x00 to 0x7F repeating.
QByteArray sysexOf(int dataBytes)
{
    // Two extra bytes hold F0 and F7, so sysexOf(3) is F0 00 01 02 F7. Masking with 0x7F keeps
    // every data byte below 0x80, so none can read as a status byte.
    QByteArray message(dataBytes + 2, '\0');
    message[0] = char(0xF0);
    for (int i = 0; i < dataBytes; ++i)
        message[i + 1] = char(i & 0x7F);
    message[dataBytes + 1] = char(0xF7);
    return message;
}

// Pieces go in order on one port, and whatever each feed completes is appended, so messages come
// out in the order they were finished.
Messages feedAll(CSysExAssembler& assembler, uint32_t port, const QVector<QByteArray>& pieces)
{
    Messages whole;
    for (const QByteArray& piece : pieces)
        whole += assembler.feed(port, piece);
    return whole;
}

// ==== The assembler ===============================================================================

struct AssemblerCase {
    // This is also the generated test name, so it must stay letters and digits only.
    const char* name;
    QVector<QByteArray> pieces;
    Messages expected;
};

// gtest uses this to print a parameter in failure output, so a failing case shows its name instead
// of its byte vectors.
void PrintTo(const AssemblerCase& assemblerCase, std::ostream* out)
{
    *out << assemblerCase.name;
}

class AssemblerTable : public ::testing::TestWithParam<AssemblerCase> {};

TEST_P(AssemblerTable, Assembler_FramesWholeMessagesOnly)
{
    // A fresh assembler on port 1 for each case, so no open message carries over from one case to
    // the next.
    CSysExAssembler assembler;
    EXPECT_EQ(feedAll(assembler, 1, GetParam().pieces), GetParam().expected);
}

// As an example, InterruptedByF0 drops the open F0 01 02 once a new F0 arrives, and only F0 03 04
// F7 comes out. NoRunningStatus shows that 3E 40 after a note on is not framed as a second note.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssemblerTable,
    ::testing::Values(
        AssemblerCase{"Whole", {hex("f0417f0102f7")}, {hex("f0417f0102f7")}},
        AssemblerCase{"SeveralInOnePiece",
                      {hex("f00102f7903c40f00304f7c005")},
                      {hex("f00102f7"), hex("903c40"), hex("f00304f7"), hex("c005")}},
        AssemblerCase{"InterruptedByF0", {hex("f00102"), hex("f00304f7")}, {hex("f00304f7")}},
        // The channel status passes; the rest of the broken message is stray and its F7 too.
        AssemblerCase{"InterruptedByChannelStatus", {hex("f00102903c40"), hex("0506f7")}, {hex("903c40")}},
        AssemblerCase{"RealTimeInsideIsLeftOut", {hex("f001f802fe"), hex("03fff7")}, {hex("f0010203f7")}},
        AssemblerCase{"RealTimeAloneMakesNothing", {hex("f8fafcfe")}, {}},
        AssemblerCase{"StrayPiecesAreDropped", {hex("0102f7"), hex("f00a"), hex("0bf7")}, {hex("f00a0bf7")}},
        AssemblerCase{"SystemCommonKeepsItsDataOutOfTheNext", {hex("f20102f35ef6903c40")}, {hex("903c40")}},
        AssemblerCase{"ChannelMessageInPieces", {hex("e0"), hex("00"), hex("40")}, {hex("e00040")}},
        AssemblerCase{"NoRunningStatus", {hex("903c40"), hex("3e40")}, {hex("903c40")}}),
    [](const ::testing::TestParamInfo<AssemblerCase>& info) { return std::string(info.param.name); });

// Every pair of cut points gives three pieces. For this 11-byte message that is 10+9+...+1 = 55
// splits, and each must come out as the same single message.
TEST(Assembler, OneMessageSplitAtEveryPositionComesOutWhole)
{
    const QByteArray message = hex("f07d1000010203040506f7");
    for (int cut = 1; cut < message.size(); ++cut) {
        // Letting second reach size allows the third piece to be empty.
        for (int second = cut + 1; second <= message.size(); ++second) {
            CSysExAssembler assembler;
            const Messages whole =
                feedAll(assembler, 3, {message.left(cut), message.mid(cut, second - cut), message.mid(second)});
            EXPECT_EQ(whole, Messages{message}) << "cut at " << cut << " and " << second;
        }
    }
}

TEST(Assembler, OverLongMessageIsDroppedWithItsLaterPieces)
{
    // kMaxMessage counts F0 and F7, because sysexOf adds two bytes: longest is kMaxMessage bytes,
    // and tooLong is one more.
    CSysExAssembler assembler;
    // The longest message passes; one byte more drops it, and the next message is whole again.
    const QByteArray longest = sysexOf(CSysExAssembler::kMaxMessage - 2);
    EXPECT_EQ(assembler.feed(1, longest), Messages{longest});

    const QByteArray tooLong = sysexOf(CSysExAssembler::kMaxMessage - 1);
    Messages whole;
    // Feeding in 256 KiB pieces checks that the drop outlasts piece boundaries until the message's
    // F7, while the message after it is framed normally.
    for (int at = 0; at < tooLong.size(); at += 256 * 1024)
        whole += assembler.feed(1, tooLong.mid(at, 256 * 1024));
    whole += assembler.feed(1, hex("f00102f7"));
    EXPECT_EQ(whole, Messages{hex("f00102f7")});
}

TEST(Assembler, PortsAreFramedApart)
{
    CSysExAssembler assembler;
    // Port 2's whole message must not disturb port 1's open one, which completes on the third
    // feed.
    EXPECT_TRUE(assembler.feed(1, hex("f00102")).isEmpty());
    EXPECT_EQ(assembler.feed(2, hex("f00a0bf7")), Messages{hex("f00a0bf7")});
    EXPECT_EQ(assembler.feed(1, hex("03f7")), Messages{hex("f0010203f7")});
    // A forgotten port's open message is gone: its rest is stray.
    EXPECT_TRUE(assembler.feed(1, hex("f00102")).isEmpty());
    // forget throws away port 1's open F0 01 02, so the following 03 F7 is stray and gives
    // nothing.
    assembler.forget(1);
    EXPECT_TRUE(assembler.feed(1, hex("03f7")).isEmpty());
}

// ==== Records and the event queue ==================================================================

TEST(EventQueue, RecordsCarryTheHostLayout)
{
    // For system exclusive, length counts the bytes after F0 with F7 included, here 4. The test
    // frees sysexData with std::free.
    tagMPEVENT record;
    ASSERT_TRUE(CMPEventQueue::recordOf(7, hex("f07d0102f7"), &record));
    EXPECT_EQ(record.kind, uint32_t(MPEVENT_SYSEX));
    EXPECT_EQ(record.port, 7u);
    EXPECT_EQ(record.channel, 0u);
    // The bytes after F0, F7 included, in a block of their own.
    EXPECT_EQ(record.length, 4u);
    EXPECT_EQ(bytesOf(record.sysexData, 4), hex("7d0102f7"));
    std::free(record.sysexData);

    // The channel comes from the low nibble of the status and the data bytes from data[0] and
    // data[1], with the rest zero; for example 8F 3C 00 gives a note off on channel 15.
    const struct {
        const char* message;
        uint32_t kind;
        uint32_t channel;
        std::array<uint8_t, 4> data;
    } channelCases[] = {
        {"8f3c00", MPEVENT_NOTE_OFF, 15, {0x3C, 0x00, 0, 0}}, {"903c40", MPEVENT_NOTE_ON, 0, {0x3C, 0x40, 0, 0}},
        {"a1107f", MPEVENT_POLY_PRESSURE, 1, {0x10, 0x7F, 0, 0}},
        {"b20740", MPEVENT_CONTROL_CHANGE, 2, {0x07, 0x40, 0, 0}},
        {"c305", MPEVENT_PROGRAM_CHANGE, 3, {0x05, 0, 0, 0}}, {"d464", MPEVENT_CHANNEL_PRESSURE, 4, {0x64, 0, 0, 0}},
        {"e50040", MPEVENT_PITCH_BEND, 5, {0x00, 0x40, 0, 0}},
    };
    for (const auto& c : channelCases) {
        ASSERT_TRUE(CMPEventQueue::recordOf(2, hex(c.message), &record)) << c.message;
        EXPECT_EQ(record.kind, c.kind) << c.message;
        EXPECT_EQ(record.channel, c.channel) << c.message;
        // Channel records carry no separate block: length 0 and a null pointer.
        EXPECT_EQ(record.length, 0u) << c.message;
        EXPECT_EQ(record.sysexData, nullptr) << c.message;
        EXPECT_EQ(bytesOf(record.data, 4), bytesOf(c.data.data(), 4)) << c.message;
    }
    // System common, real time and an unterminated message make no record.
    for (const char* none : {"f20102", "f8", "f00102", "", "3c40"})
        EXPECT_FALSE(CMPEventQueue::recordOf(2, hex(none), &record)) << none;
}

TEST(EventQueue, HandsOutRecordsOfTheMaskAndFreesTheRest)
{
    std::vector<tagMPEVENT> seen;
    // The queue is reference counted and ends with Release, so it is made on the heap. Its
    // callback runs once for each delivered record, which is two here.
    auto* queue = new CMPEventQueue([&seen](const tagMPEVENT& event) { seen.push_back(event); });
    for (const char* message : {"f00102f7", "903c40", "f00304f7", "c005"}) {
        tagMPEVENT record;
        ASSERT_TRUE(CMPEventQueue::recordOf(1, hex(message), &record));
        queue->append(record);
    }
    bool delivered = false;
    bool more = false;
    tagMPEVENT event;
    // Channel messages only: the system-exclusive records are passed over and freed by the queue.
    ASSERT_EQ(queue->MPFirstEvent(&delivered, &event, &more, 0x0FFF), kSuccess);
    EXPECT_TRUE(delivered);
    EXPECT_EQ(event.kind, uint32_t(MPEVENT_NOTE_ON));
    EXPECT_TRUE(more);
    ASSERT_EQ(queue->MPNextEvent(&delivered, &event, &more, 0x0FFF), kSuccess);
    EXPECT_EQ(event.kind, uint32_t(MPEVENT_PROGRAM_CHANGE));
    EXPECT_FALSE(more);
    // An exhausted queue still answers success, with delivered false; running out is not an error.
    ASSERT_EQ(queue->MPNextEvent(&delivered, &event, &more, 0x0FFF), kSuccess);
    EXPECT_FALSE(delivered);
    EXPECT_EQ(seen.size(), 2u);
    // A null delivered pointer is rejected.
    EXPECT_EQ(queue->MPNextEvent(nullptr, &event, &more, 0x0FFF), kInvalidArgument);
    queue->Release();

    // Records never fetched are freed with the queue (LeakSanitizer watches).
    queue = new CMPEventQueue;
    tagMPEVENT record;
    // This system-exclusive record is never fetched, so Release must free its block.
    ASSERT_TRUE(CMPEventQueue::recordOf(1, sysexOf(100), &record));
    queue->append(record);
    queue->Release();
}

// ==== The connection point =========================================================================

// A sink that counts its references and the messages it was told.
class CountingSink : public IMPNotificationSink {
public:
    // Only the sink interface is answered, and only while offerSink is set. Success adds a
    // reference as a COM-style query does; a refusal nulls *out.
    int32_t QueryInterface(CFUUIDBytes interfaceId, void** out) override
    {
        const CFUUIDBytes sink = CFUUIDGetUUIDBytes(IMPNotificationSinkInterfaceID());
        if (!offerSink || std::memcmp(interfaceId.bytes, sink.bytes, sizeof sink.bytes) != 0) {
            *out = nullptr;
            return kNoInterface;
        }
        AddRef();
        *out = static_cast<IMPNotificationSink*>(this);
        return kSuccess;
    }
    // These only count and never delete, because the sinks live on the stack; references starts at
    // 1 for that owner.
    uint32_t AddRef() override { return uint32_t(++references); }
    uint32_t Release() override { return uint32_t(--references); }
    // The message id is stored as a QUuid; the lock keeps told consistent with reads through
    // messages().
    int32_t MPNotify(const tagMPMSG& message) override
    {
        QMutexLocker lock(&m_lock);
        told.append(QUuid::fromRfc4122(QByteArrayView(message.messageId.bytes, 16)));
        return 1;
    }
    QVector<QUuid> messages() const
    {
        QMutexLocker lock(&m_lock);
        return told;
    }

    std::atomic<int> references{1};
    // Setting this false makes Advise refuse the sink.
    bool offerSink = true;

private:
    mutable QMutex m_lock;
    QVector<QUuid> told;
};

// This is the expected id in the form that CountingSink records.
QUuid portsChanged()
{
    return QUuid::fromRfc4122(QByteArrayView(CFUUIDGetUUIDBytes(MPPortsChangedMessageID()).bytes, 16));
}

// Asks the host for its container and the sink connection point, and checks that the port-list
// interface has none. It returns the point with a reference the caller must Release. It uses
// EXPECT because gtest's ASSERT needs a void function.
IConnectionPoint* sinkPoint(CMPHost& host)
{
    void* asked = nullptr;
    EXPECT_EQ(host.QueryInterface(CFUUIDGetUUIDBytes(IConnectionPointContainerInterfaceID()), &asked), kSuccess);
    auto* container = static_cast<IConnectionPointContainer*>(asked);
    IConnectionPoint* point = nullptr;
    EXPECT_EQ(container->FindConnectionPoint(CFUUIDGetUUIDBytes(IMPNotificationSinkInterfaceID()), &point),
              kSuccess);
    IConnectionPoint* other = nullptr;
    EXPECT_EQ(container->FindConnectionPoint(CFUUIDGetUUIDBytes(IMPPortListInterfaceID()), &other), kNoInterface);
    EXPECT_EQ(other, nullptr);
    container->Release();
    return point;
}

TEST(ConnectionPoint, AdvisedSinksAreHeldToldAndGivenBack)
{
    auto* host = new CMPHost(std::make_shared<Loopback>());
    IConnectionPoint* point = sinkPoint(*host);
    CountingSink first;
    CountingSink second;
    CountingSink noSink;
    noSink.offerSink = false;

    // Cookies must be nonzero and distinct.
    uint32_t cookies[2] = {0, 0};
    ASSERT_EQ(point->Advise(&first, &cookies[0]), kSuccess);
    ASSERT_EQ(point->Advise(&second, &cookies[1]), kSuccess);
    EXPECT_NE(cookies[0], 0u);
    EXPECT_NE(cookies[0], cookies[1]);
    // Advise took one reference through the sink's QueryInterface.
    EXPECT_EQ(first.references, 2);
    uint32_t refused = 99;
    // A refused sink gets kNoInterface and a zeroed cookie.
    EXPECT_EQ(point->Advise(&noSink, &refused), kNoInterface);
    EXPECT_EQ(refused, 0u);
    EXPECT_EQ(point->Advise(nullptr, &refused), kInvalidArgument);

    tagMPMSG message;
    message.messageId = CFUUIDGetUUIDBytes(MPPortsChangedMessageID());
    // notify answers how many sinks were told: 2 here, and 1 after the first is unadvised.
    EXPECT_EQ(host->notify(message), 2);
    EXPECT_EQ(first.messages(), QVector<QUuid>{portsChanged()});

    EXPECT_EQ(point->Unadvise(cookies[0]), kSuccess);
    EXPECT_EQ(first.references, 1);
    // A cookie that was already unadvised fails.
    EXPECT_EQ(point->Unadvise(cookies[0]), kFailure);
    EXPECT_EQ(host->notify(message), 1);
    EXPECT_EQ(first.messages().size(), 1);
    EXPECT_EQ(second.messages().size(), 2);

    point->Release();
    // A host that goes with a sink still advised gives it back.
    host->Release();
    EXPECT_EQ(second.references, 1);
}

// ==== The MIDI thread ==============================================================================

// An event filter that keeps what it is handed, with the thread it ran on.
class RecordingFilter : public IMPEventFilter {
public:
    // Any interface id is answered with this filter plus a reference.
    int32_t QueryInterface(CFUUIDBytes, void** out) override
    {
        AddRef();
        *out = static_cast<IMPEventFilter*>(this);
        return kSuccess;
    }
    uint32_t AddRef() override { return uint32_t(++references); }
    uint32_t Release() override { return uint32_t(--references); }
    // Logs the status and the thread for each call, then drains the queue with a mask these tests
    // expect to pass both channel and system-exclusive records. Each record is rebuilt as bytes.
    int32_t MPOnEvents(IMPEventQueue* queue, const tagMPQSTATUS& status) override
    {
        QMutexLocker lock(&m_lock);
        statuses.append(status.status);
        threads.append(std::this_thread::get_id());
        bool delivered = false;
        bool more = true;
        tagMPEVENT event;
        for (int32_t fetched = queue->MPFirstEvent(&delivered, &event, &more, 0x3F0FFF);
             fetched == kSuccess && delivered; fetched = queue->MPNextEvent(&delivered, &event, &more, 0x3F0FFF)) {
            // This finds the nibble n from 8 to 14 whose value 32 << (n - 8) equals kind, so kind
            // 32 gives 0x8 and 64 gives 0x9; if none matches, it stops at 0xF.
            int nibble = 0x8;
            while (nibble < 0xF && (32u << (nibble - 0x8)) != event.kind)
                ++nibble;
            // System exclusive gets back the F0 that the record leaves out. Channel records always
            // rebuild two data bytes.
            QByteArray bytes = event.kind == MPEVENT_SYSEX
                                   ? QByteArray(1, char(0xF0)) + bytesOf(event.sysexData, int(event.length))
                                   : QByteArray(1, char((nibble << 4) | event.channel)) + bytesOf(event.data, 2);
            records.append({event.port, bytes});
            // The filter owns each handed-out block; for channel records sysexData is null, and
            // std::free(nullptr) does nothing.
            std::free(event.sysexData);
        }
        return kSuccess;
    }
    int32_t MPGetSupportedTimeFormats(_MPTIME_FORMAT*, _MPTIME_FORMAT*, uint32_t*) override { return kSuccess; }
    int32_t MPSetTimeFormat(_MPTIME_FORMAT) override { return kSuccess; }

    struct Record {
        uint32_t port;
        QByteArray bytes;
        bool operator==(const Record& other) const { return port == other.port && bytes == other.bytes; }
        friend void PrintTo(const Record& record, std::ostream* out)
        {
            *out << "{port " << record.port << ", " << record.bytes.toHex().constData() << "}";
        }
    };
    QVector<Record> received() const
    {
        QMutexLocker lock(&m_lock);
        return records;
    }

    std::atomic<int> references{1};
    // One entry is added per MPOnEvents call, under the lock.
    QVector<uint32_t> statuses;
    QVector<std::thread::id> threads;

private:
    mutable QMutex m_lock;
    QVector<Record> records;
};

class MidiInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_input = std::make_unique<CMPMidiInput>(m_loopback, m_host);
        m_input->setLog([this](const QString& line) {
            QMutexLocker lock(&m_logLock);
            m_log.append(line);
        });
        // attach holds a reference on the filter; TearDown expects it back at 1 once the input is
        // gone.
        ASSERT_TRUE(m_input->attach(&m_filter));
    }
    void TearDown() override
    {
        // The input is destroyed first, so delivery and its filter reference end before the count
        // is checked and the host is released.
        m_input.reset();
        EXPECT_EQ(m_filter.references, 1);
        m_host->Release();
    }
    // numberOf maps a port's uuid to the number records carry: false selects inputs, true selects
    // outputs.
    uint32_t input(const QUuid& port) const { return m_loopback->numberOf(false, port); }
    uint32_t output(const QUuid& port) const { return m_loopback->numberOf(true, port); }

    // Members initialise in declaration order, so m_loopback exists before m_host is made with it.
    std::shared_ptr<Loopback> m_loopback = std::make_shared<Loopback>();
    CMPHost* m_host = new CMPHost(m_loopback);
    RecordingFilter m_filter;
    std::unique_ptr<CMPMidiInput> m_input;
    QMutex m_logLock;
    QStringList m_log;
};

TEST_F(MidiInputTest, WhatIsSentComesBackOnThePairedInputLaterOnTheMidiThread)
{
    // What an output sends comes back on its paired input: kOutput2 to kInput2, and kOutput1 to
    // kInput1.
    ASSERT_TRUE(m_loopback->send(output(Loopback::kOutput2), hex("f07d01f7")));
    ASSERT_TRUE(m_loopback->send(output(Loopback::kOutput1), hex("923c40")));
    // flush is called before results are read, so the deliveries expected here have already run.
    m_input->flush();
    const QVector<RecordingFilter::Record> expected{{input(Loopback::kInput2), hex("f07d01f7")},
                                                    {input(Loopback::kInput1), hex("923c40")}};
    EXPECT_EQ(m_filter.received(), expected);
    // One MPOnEvents call per message.
    EXPECT_EQ(m_filter.statuses, (QVector<uint32_t>{0x40, 0x40}));
    for (std::thread::id thread : m_filter.threads)
        EXPECT_NE(thread, std::this_thread::get_id());
}

TEST_F(MidiInputTest, InjectedPiecesArriveAsOneRecord)
{
    // A 1002-byte dump goes in as four pieces (three of 256 bytes and one of 234) and must arrive
    // as one record in one delivery.
    const QByteArray dump = sysexOf(1000);
    for (int at = 0; at < dump.size(); at += 256)
        ASSERT_TRUE(m_loopback->inject(Loopback::kInput1, dump.mid(at, 256)));
    // Real-time and system common bytes make no record and no delivery.
    ASSERT_TRUE(m_loopback->inject(Loopback::kInput1, hex("f8f20102")));
    m_input->flush();
    EXPECT_EQ(m_filter.received(), (QVector<RecordingFilter::Record>{{input(Loopback::kInput1), dump}}));
    EXPECT_EQ(m_filter.statuses.size(), 1);
    // Injecting into an unknown port fails.
    EXPECT_FALSE(m_loopback->inject(QUuid::createUuid(), hex("903c40")));
}

TEST_F(MidiInputTest, VanishedPortsAreLoggedTheirInputStopsAndSinksAreTold)
{
    CountingSink sink;
    IConnectionPoint* point = sinkPoint(*m_host);
    uint32_t cookie = 0;
    ASSERT_EQ(point->Advise(&sink, &cookie), kSuccess);

    // The number is taken before removal, because the log line that names it comes after the port
    // is gone.
    const uint32_t removed = input(Loopback::kInput2);
    // An open message of the port that goes is forgotten with it.
    ASSERT_TRUE(m_loopback->inject(Loopback::kInput2, hex("f00102")));
    ASSERT_TRUE(m_loopback->removePort(false, Loopback::kInput2));
    ASSERT_TRUE(m_loopback->renamePort(true, Loopback::kOutput1, QStringLiteral("Renamed")));
    // The removed port refuses injection, so its open F0 01 02 is never completed.
    EXPECT_FALSE(m_loopback->inject(Loopback::kInput2, hex("03f7")));
    // What the output paired with the vanished input sends goes nowhere.
    ASSERT_TRUE(m_loopback->send(output(Loopback::kOutput2), hex("f00304f7")));
    // The rescan adds the third ports-changed report; the log has only the vanished-port line.
    m_input->portsChanged();
    m_input->flush();

    EXPECT_TRUE(m_filter.received().isEmpty());
    {
        QMutexLocker lock(&m_logLock);
        EXPECT_EQ(m_log, QStringList{QStringLiteral("MIDI input port %1 \"Loopback 2\" %2 vanished")
                                         .arg(removed)
                                         .arg(Loopback::kInput2.toString())});
    }
    // One message per report: the removal, the rename and the rescan.
    EXPECT_EQ(sink.messages(), (QVector<QUuid>{portsChanged(), portsChanged(), portsChanged()}));
    EXPECT_EQ(point->Unadvise(cookie), kSuccess);
    point->Release();
}

TEST_F(MidiInputTest, AttachWaitsForTheDeliveryInProgress)
{
    // attach(nullptr) detaches the filter and returns only after any delivery in progress; its
    // reference is back to 1 afterward.
    ASSERT_TRUE(m_loopback->inject(Loopback::kInput1, hex("903c40")));
    // Once attach has returned with null, no delivery runs or follows.
    ASSERT_TRUE(m_input->attach(nullptr));
    EXPECT_EQ(m_filter.references, 1);
    const int before = m_filter.received().size();
    ASSERT_TRUE(m_loopback->inject(Loopback::kInput1, hex("903c40")));
    m_input->flush();
    EXPECT_EQ(m_filter.received().size(), before);
}

} // namespace
