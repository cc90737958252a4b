// On a machine with an ALSA sequencer: the backend against a test client of the sequencer.
// Containers and CI have none; there every case is skipped with the reason.
#include "RecordingMIDIListener.h"
#include "TestBytes.h"

#include <CSequencerMIDIBackend.h>

#include <RtMidi.h>

#include <alsa/asoundlib.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// A client of the sequencer with one port of each kind that other clients connect to: what it
// sends on its output reaches whoever subscribed, what arrives on its input is kept. Port names
// carry the process id, so test processes running side by side never see each other's ports.
class TestClient {
public:
    TestClient()
        : m_tag(QString::number(QCoreApplication::applicationPid()))
    {
        m_out = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, "vorn-test");
        m_in = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, "vorn-test");
        m_in->ignoreTypes(false, true, true);
        m_in->setCallback(&TestClient::onInput, this);
        m_out->openVirtualPort(outputName().toStdString());
        m_in->openVirtualPort(inputName().toStdString());
    }
    ~TestClient()
    {
        m_in.reset();
        m_out.reset();
    }

    // The port the host reads from (its input) and the one it writes to (its output).
    QString outputName() const { return QStringLiteral("Test Out ") + m_tag; }
    QString inputName() const { return QStringLiteral("Test In ") + m_tag; }
    // As the host lists them: client name, colon, port name.
    QString listedOutput() const { return QStringLiteral("vorn-test:") + outputName(); }
    QString listedInput() const { return QStringLiteral("vorn-test:") + inputName(); }

    void send(const QByteArray& message)
    {
        m_out->sendMessage(reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()));
    }
    void closeOutput() { m_out.reset(); }
    std::unique_ptr<RtMidiOut> openAnotherOutput(const QString& name)
    {
        auto out = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, "vorn-test");
        out->openVirtualPort((name + QLatin1Char(' ') + m_tag).toStdString());
        return out;
    }

    bool waitReceived(int count)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return int(m_received.size()) >= count; });
    }
    QVector<QByteArray> received()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_received;
    }

private:
    static void onInput(double, std::vector<unsigned char>* message, void* userData)
    {
        auto* self = static_cast<TestClient*>(userData);
        std::lock_guard<std::mutex> lock(self->m_lock);
        self->m_received.append(QByteArray(reinterpret_cast<const char*>(message->data()), qsizetype(message->size())));
        self->m_changed.notify_all();
    }

    QString m_tag;
    std::mutex m_lock;
    std::condition_variable m_changed;
    QVector<QByteArray> m_received;
    std::unique_ptr<RtMidiOut> m_out;
    std::unique_ptr<RtMidiIn> m_in;
};

// A port of a client that never reads: what is sent to it fills the sequencer's pool for that
// client, and a sender that does not block is then refused.
class DeafPort {
public:
    DeafPort()
    {
        if (snd_seq_open(&m_seq, "default", SND_SEQ_OPEN_INPUT, 0) < 0) {
            m_seq = nullptr;
            return;
        }
        snd_seq_set_client_name(m_seq, "vorn-test-deaf");
        m_port = snd_seq_create_simple_port(m_seq, "deaf", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                            SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    }
    ~DeafPort()
    {
        if (m_seq)
            snd_seq_close(m_seq);
    }
    bool isOpen() const { return m_seq && m_port >= 0; }

private:
    snd_seq_t* m_seq = nullptr;
    int m_port = -1;
};

struct AlsaBackend : ::testing::Test {
    std::unique_ptr<TestClient> client;
    std::shared_ptr<IMIDIBackend> backend;
    RecordingMIDIListener listener;

    void SetUp() override
    {
        QString message;
        backend = CSequencerMIDIBackend::openAlsa(&message);
        if (!backend)
            GTEST_SKIP() << "no ALSA sequencer here: " << qPrintable(message);
        client = std::make_unique<TestClient>();
        backend->rescan();
        backend->setInputListener(&listener);
    }
    void TearDown() override
    {
        if (backend)
            backend->setInputListener(nullptr);
    }
    IMIDIBackend::Port port(bool output, const QString& name) const
    {
        for (const IMIDIBackend::Port& listed : backend->ports(output)) {
            if (listed.name == name)
                return listed;
        }
        return {};
    }
};

} // namespace

TEST_F(AlsaBackend, TestClientPortsAppearAndOurOwnNever)
{
    const IMIDIBackend::Port in = port(false, client->listedOutput());
    const IMIDIBackend::Port out = port(true, client->listedInput());
    EXPECT_NE(in.number, 0u);
    EXPECT_NE(out.number, 0u);
    ASSERT_TRUE(backend->acquire(false, in.identifier, QStringLiteral("- Remote")));
    backend->rescan();
    for (bool output : {false, true}) {
        for (const IMIDIBackend::Port& listed : backend->ports(output))
            EXPECT_FALSE(listed.name.startsWith(QLatin1String("vorn-host:"))) << qPrintable(listed.name);
    }
    // Opening a port shifted nothing.
    EXPECT_EQ(port(false, client->listedOutput()).identifier, in.identifier);
    backend->release(false, in.identifier);
}

TEST_F(AlsaBackend, AcquireSubscribesAndReleaseUnsubscribes)
{
    const IMIDIBackend::Port in = port(false, client->listedOutput());
    ASSERT_TRUE(backend->acquire(false, in.identifier, QString()));
    client->send(bytesOf({0x90, 0x3C, 0x64}));
    ASSERT_TRUE(listener.waitInput(1));
    EXPECT_EQ(listener.input().at(0), RecordingMIDIListener::Input(in.number, bytesOf({0x90, 0x3C, 0x64})));

    // Sent while released: never arrives, so the next piece after acquiring again is the later one.
    backend->release(false, in.identifier);
    client->send(bytesOf({0x90, 0x3D, 0x64}));
    ASSERT_TRUE(backend->acquire(false, in.identifier, QString()));
    client->send(bytesOf({0x90, 0x3E, 0x64}));
    ASSERT_TRUE(listener.waitInput(2));
    EXPECT_EQ(listener.input().at(1).second, bytesOf({0x90, 0x3E, 0x64}));
    backend->release(false, in.identifier);

    const IMIDIBackend::Port out = port(true, client->listedInput());
    EXPECT_FALSE(backend->send(out.number, bytesOf({0xC0, 0x05})));
    ASSERT_TRUE(backend->acquire(true, out.identifier, QString()));
    EXPECT_TRUE(backend->send(out.number, bytesOf({0xC0, 0x05})));
    ASSERT_TRUE(client->waitReceived(1));
    EXPECT_EQ(client->received().at(0), bytesOf({0xC0, 0x05}));
    backend->release(true, out.identifier);
}

TEST_F(AlsaBackend, SystemExclusiveOf4KiBArrivesWholeAsOnePiece)
{
    const IMIDIBackend::Port in = port(false, client->listedOutput());
    ASSERT_TRUE(backend->acquire(false, in.identifier, QString()));
    QByteArray sysex(4096, '\0');
    sysex[0] = char(0xF0);
    for (int i = 1; i < sysex.size() - 1; ++i)
        sysex[i] = char(i & 0x7F);
    sysex[sysex.size() - 1] = char(0xF7);
    client->send(sysex);
    ASSERT_TRUE(listener.waitInput(1));
    ASSERT_EQ(listener.input().size(), 1);
    EXPECT_EQ(listener.input().at(0).second, sysex);
    backend->release(false, in.identifier);
}

TEST_F(AlsaBackend, PortsComingAndGoingAreReported)
{
    const auto another = client->openAnotherOutput(QStringLiteral("Late"));
    ASSERT_TRUE(listener.waitPortsChanged(1));
    bool listed = false;
    for (const IMIDIBackend::Port& p : backend->ports(false))
        listed = listed || p.name.startsWith(QLatin1String("vorn-test:Late "));
    EXPECT_TRUE(listed);

    // The port in use goes: reported, closed, nothing sent to it, nothing crashes.
    const IMIDIBackend::Port in = port(false, client->listedOutput());
    ASSERT_TRUE(backend->acquire(false, in.identifier, QString()));
    client->closeOutput();
    ASSERT_TRUE(listener.waitPortsChanged(2));
    EXPECT_EQ(port(false, client->listedOutput()).number, 0u);
    backend->release(false, in.identifier);
}

// RtMidi calls a message the sequencer refused a warning; the backend answers it as a failed send.
TEST_F(AlsaBackend, AMessageTheSequencerRefusesIsAFailedSend)
{
    DeafPort deaf;
    ASSERT_TRUE(deaf.isOpen());
    backend->rescan();
    const IMIDIBackend::Port out = port(true, QStringLiteral("vorn-test-deaf:deaf"));
    ASSERT_NE(out.number, 0u);
    ASSERT_TRUE(backend->acquire(true, out.identifier, QString()));
    QByteArray message(1024, char(0x10));
    message[0] = char(0xF0);
    message[message.size() - 1] = char(0xF7);
    int accepted = 0;
    bool refused = false;
    for (int i = 0; i < 20000 && !refused; ++i) {
        if (backend->send(out.number, message))
            ++accepted;
        else
            refused = true;
    }
    EXPECT_TRUE(refused) << accepted << " messages of 1 KiB taken by a port that reads nothing";
    backend->release(true, out.identifier);
}
