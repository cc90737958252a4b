#include "ComponentFixture.h"
#include "TreeCopy.h"

#include <CAppServer.h>
#include <CPrmCtrl.h>
#include <CRemoteCtrlMng.h>
#include <CSynthMemory.h>
#include <CompIMPInitialise.h>
#include <HostIdentifiers.h>
#include <ImageValues.h>
#include <NS_Utilities.h>
#include <PirelIMemAPI.h>
#include <PirelQObj.h>
#include <ResultCodes.h>
#include <SimulatedInstrument.h>
#include <TInputOutput.h>

#include <gtest/gtest.h>

#include <QMutex>
#include <QMutexLocker>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <functional>
#include <memory>

using namespace ResultCodes;

namespace {

using Loopback = CLoopbackMIDIBackend;

constexpr short kPart = 0x37;
constexpr short kPartVolume = 13;
constexpr int kPiece = 256;

// What the Qt-side object reports of a bulk receive.
struct Reception {
    QMutex lock;
    QList<int> progress;
    QList<int> errors;
    QList<int> readProgress()
    {
        QMutexLocker locker(&lock);
        return progress;
    }
    QList<int> readErrors()
    {
        QMutexLocker locker(&lock);
        return errors;
    }
};

// The component on the real memory API over the shipped data, connected to the fake host: proxy 0
// on the first loopback pair, proxy 1 on the second. What the editor sends goes nowhere by itself
// (the pairs are undone); the tests carry it to the simulated instrument and bring the answers back
// as the host's input, whole or in pieces.
class ShippedConnectionTest : public ComponentTest {
protected:
    void SetUp() override
    {
        ComponentTest::SetUp();
        ASSERT_TRUE(copyTree(QStringLiteral(VORN_DATA_DIR), m_product.path()));
        ASSERT_TRUE(m_instrumentData.isValid());
        ASSERT_TRUE(copyTree(QStringLiteral(VORN_DATA_DIR), m_instrumentData.path()));
        // The real memory API, built from the shipped data in the product tree.
        CompIMPInitialise::setMemAPIFactory(nullptr);
        m_component = makeComponent();
        ASSERT_NE(m_component, nullptr);
        uint32_t flags = 0x40;
        ASSERT_EQ(m_component->MPConnect(m_host.unknown(), m_host.output(), MPINIT_DEFAULT, 0, &flags), kSuccess);
        ASSERT_NE(api(), nullptr);
        ASSERT_NE(api()->synthMemory(), nullptr);
        m_host.loopback().pair(Loopback::kOutput1, QUuid());
        m_host.loopback().pair(Loopback::kOutput2, QUuid());
        const QUuid tone[2] = {Loopback::kInput1, Loopback::kOutput1};
        const QUuid surface[2] = {Loopback::kInput2, Loopback::kOutput2};
        m_component->inputOutput(0)->selectPorts(tone, 0);
        m_component->inputOutput(1)->selectPorts(surface, 1);
        ASSERT_TRUE(m_host.attach(static_cast<IMPInitialise*>(m_component)));

        instrument = std::make_unique<SimulatedInstrument>(m_instrumentData.path());
        ASSERT_TRUE(instrument->isReady());
        QObject::connect(
            q(), &PirelIMemAPIQObject::bulkProgressChanged, &m_context,
            [this](int percent) {
                QMutexLocker locker(&reception.lock);
                reception.progress.append(percent);
            },
            Qt::DirectConnection);
        QObject::connect(
            q(), &PirelIMemAPIQObject::bulkRcvErrorOccurred, &m_context,
            [this](int code) {
                QMutexLocker locker(&reception.lock);
                reception.errors.append(code);
            },
            Qt::DirectConnection);
        m_host.flushAll();
        m_host.clearLogs();
        m_host.loopback().clearSent();
    }
    void TearDown() override
    {
        m_host.attach(nullptr);
        if (instrument) {
            EXPECT_TRUE(instrument->waitIdle(60000));
        }
        if (m_component) {
            m_component->MPDisconnect();
            m_component->Release();
        }
        ComponentTest::TearDown();
    }

    PirelIMemAPI* api() const { return static_cast<PirelIMemAPI*>(m_component->memAPI()); }
    PirelIMemAPIQObject* q() const { return api()->qself(); }
    uint32_t outputPort(const QUuid& port) const { return m_host.loopback().numberOf(true, port); }

    // Carries what the editor sent on the tone generator's output since the last call to the
    // instrument; answers whether anything went.
    bool carryRequests()
    {
        m_host.flush();
        const QVector<Loopback::Sent> sent = m_host.loopback().sent();
        bool any = false;
        for (; m_carried < sent.size(); ++m_carried) {
            if (sent.at(m_carried).port != outputPort(Loopback::kOutput1))
                continue;
            instrument->receive(sent.at(m_carried).message);
            any = true;
        }
        return any;
    }
    // Runs the conversation until `done` holds or a minute has passed.
    bool converse(const std::function<bool()>& done)
    {
        return QTest::qWaitFor(
            [&] {
                carryRequests();
                return done();
            },
            60000);
    }
    // Injects a message on the tone generator's input in pieces of `size` bytes, leaving out the
    // piece `skip` names (-1 none, -2 the last).
    void injectInPieces(const QByteArray& message, int size = kPiece, int skip = -1)
    {
        const int pieces = int((message.size() + size - 1) / size);
        for (int piece = 0; piece < pieces; ++piece) {
            if (piece == skip || (skip == -2 && piece == pieces - 1))
                continue;
            ASSERT_TRUE(m_host.loopback().inject(Loopback::kInput1, message.mid(piece * size, size)));
        }
    }
    // The system-exclusive bytes the component fetched from the tone generator's input.
    QList<QByteArray> fetchedDumpMessages() const
    {
        QList<QByteArray> fetched;
        for (const FakeHost::FetchedRecord& record : m_host.fetchedRecords()) {
            if (record.event.kind == MPEVENT_SYSEX)
                fetched.append(record.sysex);
        }
        return fetched;
    }

    FakeHost m_host;
    QTemporaryDir m_instrumentData;
    CompIMPInitialise* m_component = nullptr;
    QObject m_context;
    Reception reception;
    std::unique_ptr<SimulatedInstrument> instrument;
    int m_carried = 0;
};

} // namespace

// ==== Output ========================================================================================

TEST_F(ShippedConnectionTest, ShippedConnection_ParameterChangeIsOneRecordTheInstrumentTakes)
{
    const int before = api()->MAPI_getIndParam(kPart, kPartVolume, 3, false, nullptr);
    const int value = before == 90 ? 91 : 90;
    api()->MAPI_setIndParam(kPart, kPartVolume, 3, value, 0, IMemAPI::EPostAction(1));
    m_host.flush();

    QVector<FakeHost::SentRecord> tone;
    for (const FakeHost::SentRecord& record : m_host.sentRecords()) {
        if (record.event.port == outputPort(Loopback::kOutput1))
            tone.append(record);
    }
    ASSERT_EQ(tone.size(), 1);
    EXPECT_EQ(tone.at(0).event.kind, uint32_t(MPEVENT_SYSEX));
    EXPECT_EQ(tone.at(0).answer, kSuccess);
    // The exact message: the instrument reads the same parameter and value out of it.
    instrument->receive(QByteArray(1, char(0xF0)) + tone.at(0).sysex);
    ASSERT_TRUE(instrument->waitIdle(60000));
    EXPECT_EQ(instrument->parameter(kPart, 3, kPartVolume), value);
}

// ==== Input =========================================================================================

struct DumpDelivery {
    const char* name;
    // 0: whole messages.
    int pieceSize;
};

void PrintTo(const DumpDelivery& delivery, std::ostream* out)
{
    *out << delivery.name;
}

class ShippedDumpTest : public ShippedConnectionTest, public ::testing::WithParamInterface<DumpDelivery> {};

TEST_P(ShippedDumpTest, ShippedConnection_DumpReachesBulkReception)
{
    ASSERT_TRUE(instrument->changeMulti());
    const int size = GetParam().pieceSize;
    instrument->setSink([this, size](const QByteArray& message) {
        if (size > 0)
            injectInPieces(message, size);
        else
            m_host.loopback().inject(Loopback::kInput1, message);
    });
    q()->requestMultiBulk();
    ASSERT_TRUE(converse([this] { return reception.readProgress().contains(100); }));
    ASSERT_TRUE(instrument->waitIdle(60000));
    m_host.flushInput();

    EXPECT_TRUE(reception.readErrors().isEmpty());
    api()->MAPI_lock(true);
    EXPECT_EQ(ImageValues::multiImage(*api()->synthMemory()), instrument->multiImage());
    api()->MAPI_lock(false);
}

INSTANTIATE_TEST_SUITE_P(Deliveries, ShippedDumpTest,
                         ::testing::Values(DumpDelivery{"Whole", 0}, DumpDelivery{"In256BytePieces", kPiece},
                                           DumpDelivery{"In7BytePieces", 7}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LostPiece {
    const char* name;
    // The piece of the first long answer that is lost: 0 the first, -2 the last, 1 a middle one.
    int lost;
    // Whether the damaged message reaches bulk reception (framed, but short).
    bool reaches;
};

void PrintTo(const LostPiece& lost, std::ostream* out)
{
    *out << lost.name;
}

class ShippedLostPieceTest : public ShippedConnectionTest, public ::testing::WithParamInterface<LostPiece> {
protected:
    static constexpr int kDamagedAtLeast = 48;
    static int third(const QByteArray& message) { return int((message.size() + 2) / 3); }
};

TEST_P(ShippedLostPieceTest, ShippedConnection_DamagedDumpIsStoppedByFramingOrReported)
{
    // The first answer of some length comes in three pieces and loses one; the answers before it
    // arrive whole, those after it not at all (the bulk engine would miss the lost data set in
    // them: that is its own check, not the framing's).
    // A lone F0 follows the damaged one, as the start of a next message would: it drops an
    // unterminated message and never completes itself.
    QByteArray damaged;
    std::atomic<int> whole{0};
    std::atomic<bool> spoiled{false};
    instrument->setSink([&](const QByteArray& message) {
        if (spoiled)
            return;
        if (message.size() >= kDamagedAtLeast) {
            damaged = message;
            injectInPieces(message, third(message), GetParam().lost);
            m_host.loopback().inject(Loopback::kInput1, QByteArray::fromHex("f0"));
            spoiled = true;
            return;
        }
        ++whole;
        m_host.loopback().inject(Loopback::kInput1, message);
    });
    q()->requestMultiBulk();
    ASSERT_TRUE(converse([&] { return spoiled.load(); }));
    ASSERT_TRUE(instrument->waitIdle(60000));
    m_host.flushInput();
    QCoreApplication::processEvents();

    const QList<QByteArray> fetched = fetchedDumpMessages();
    if (GetParam().reaches) {
        // Framed, but without its middle piece.
        const int size = third(damaged);
        const QByteArray shortened = (damaged.left(size) + damaged.mid(2 * size)).mid(1);
        EXPECT_EQ(fetched.size(), whole + 1);
        EXPECT_TRUE(fetched.contains(shortened));
        ASSERT_EQ(reception.readErrors().size(), 1);
        EXPECT_TRUE(reception.readErrors().at(0) == 1 || reception.readErrors().at(0) == 2)
            << reception.readErrors().at(0);
    } else {
        EXPECT_EQ(fetched.size(), whole);
        EXPECT_TRUE(reception.readErrors().isEmpty());
    }
    EXPECT_FALSE(reception.readProgress().contains(100));
    q()->cancelBulkReceive();
}

INSTANTIATE_TEST_SUITE_P(Pieces, ShippedLostPieceTest,
                         ::testing::Values(LostPiece{"FirstPieceLost", 0, false}, LostPiece{"LastPieceLost", -2, false},
                                           LostPiece{"MiddlePieceLost", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShippedConnectionTest, ShippedConnection_SurfaceMessageOnProxyOneReachesTheSurfacePath)
{
    QSignalSpy focus(q(), SIGNAL(remoteControlFocus(int,int,int)));
    ASSERT_TRUE(focus.isValid());
    // A note-on (a key, which touches no parameter) and the motor fader of channel 3, which sets
    // part 3's volume.
    ASSERT_TRUE(m_host.loopback().inject(Loopback::kInput2, QByteArray::fromHex("90207f")));
    ASSERT_TRUE(m_host.loopback().inject(Loopback::kInput2, QByteArray::fromHex("e30040")));
    m_host.flushInput();
    ASSERT_TRUE(focus.wait(10000));
    EXPECT_EQ(focus.at(0), (QList<QVariant>{int(kPart), 3, int(kPartVolume)}));
    EXPECT_EQ(api()->MAPI_getIndParam(kPart, kPartVolume, 3, false, nullptr), 64);
    const QVector<FakeHost::FetchedRecord> fetched = m_host.fetchedRecords();
    ASSERT_EQ(fetched.size(), 2);
    EXPECT_EQ(fetched.at(0).event.kind, uint32_t(MPEVENT_NOTE_ON));
    EXPECT_EQ(fetched.at(1).event.kind, uint32_t(MPEVENT_PITCH_BEND));
}
