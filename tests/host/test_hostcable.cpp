#include "EventLoopRuns.h"
#include "HostWindowStart.h"
#include "KernelPortSequencer.h"
#include "ManualMIDIClock.h"
#include "RecordingUserReporter.h"

#include <CHostOutputWatch.h>
#include <CHostWindow.h>
#include <CLoopbackMIDIBackend.h>
#include <CMPAsyncOutput.h>
#include <CompIMPInitialise.h>
#include <IMIDIPortAccessor.h>
#include <IMemAPI.h>
#include <TMIDIProxyInOut.h>
#include <CMIDIWire.h>
#include <CNoMIDIBackend.h>
#include <CSequencerMIDIBackend.h>
#include <StoredSettings.h>

#include <gtest/gtest.h>

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDial>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QProgressDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <mutex>
#include <string>
#include <vector>

namespace {

const QString kSynth = QStringLiteral("UM-ONE:UM-ONE MIDI 1 24:0");
// Another interface, there instead of the one a project names.
const QString kOther = QStringLiteral("MIDISPORT 2x2:MIDISPORT 2x2 MIDI 1 28:0");
// The port as Setup shows it.
const QString kSynthName = QStringLiteral("UM-ONE:UM-ONE MIDI 1");

// The messages of Transmit Voice Bulk of "Normal User 1", and of Transmit Multi Bulk (24 dump
// messages and the parts' 272 status messages).
constexpr int kVoiceBulkMessages = 3456;
constexpr int kMultiMessages = 296;

// The MIDI system behind the kernel's ports, refusing the messages a test names (a knob's, say)
// whenever they are sent, and taking every other as the kernel's port does.
class RefusingSequencer : public IMIDISequencer {
public:
    struct Refusals {
        std::mutex lock;
        QList<QByteArray> messages;
        bool refuses(const QByteArray& message)
        {
            std::lock_guard<std::mutex> hold(lock);
            return messages.contains(message);
        }
    };

    RefusingSequencer(std::unique_ptr<IMIDISequencer> system, std::shared_ptr<Refusals> refusals)
        : m_system(std::move(system))
        , m_refusals(std::move(refusals))
    {
    }
    QString clientName() const override { return m_system->clientName(); }
    bool list(bool output, QStringList* texts) override { return m_system->list(output, texts); }
    std::unique_ptr<Connection> open(bool output, unsigned index, const QString& text, const QString& ownPort,
                                     InputHandler input) override
    {
        std::unique_ptr<Connection> port = m_system->open(output, index, text, ownPort, std::move(input));
        return port ? std::make_unique<Refusing>(std::move(port), m_refusals) : nullptr;
    }

private:
    class Refusing : public Connection {
    public:
        Refusing(std::unique_ptr<Connection> port, std::shared_ptr<Refusals> refusals)
            : m_port(std::move(port))
            , m_refusals(std::move(refusals))
        {
        }
        bool send(const QByteArray& message) override
        {
            return !m_refusals->refuses(message) && m_port->send(message);
        }

    private:
        std::unique_ptr<Connection> m_port;
        std::shared_ptr<Refusals> m_refusals;
    };

    std::unique_ptr<IMIDISequencer> m_system;
    std::shared_ptr<Refusals> m_refusals;
};

// The MIDI ports a test starts with: the interface as In and Out port; the interface there but
// Setup's MIDI Out "Not Assigned"; the host run with `--midi none`; the loopback on fresh settings,
// which name no port; or a project whose ports the system does not list (it was saved with the
// interface, which has since gone).
enum class Ports { Assigned, OutNotAssigned, NoMidi, FreshLoopback, ProjectPortsGone };

// A reporter that also notes what a transmit dialog behind its box shows.
class BarNotingReporter : public RecordingUserReporter {
public:
    Answer information(QWidget* parent, const QString& caption, const QString& text) override
    {
        auto* dialog = qobject_cast<QDialog*>(parent);
        if (auto* bar = dialog ? dialog->findChild<QProgressBar*>(QStringLiteral("TransmitProgressBar")) : nullptr)
            barBehindBox = bar->value();
        return RecordingUserReporter::information(parent, caption, text);
    }
    // The transmit bar's value behind the last information box that stood over a transmit dialog;
    // -1 when none did.
    int barBehindBox = -1;
};

// The host's window on the product's ALSA backend, over a MIDI system whose ports behave as the
// kernel's do for a DIN interface, on a clock the test moves; the component connected to that
// interface and its editor shown.
class HostCableTest : public ::testing::Test {
protected:
    void start(int interval, Ports ports = Ports::Assigned)
    {
        ASSERT_TRUE(m_settings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        m_state->outputs = {kSynth};
        m_state->inputs = {kSynth};
        if (ports == Ports::NoMidi) {
            m_backend = std::make_shared<CNoMIDIBackend>();
        } else if (ports == Ports::FreshLoopback) {
            m_backend = std::make_shared<CLoopbackMIDIBackend>();
        } else {
            auto kernel = std::make_unique<KernelPortSequencer>(m_state, m_clock);
            m_backend = std::make_shared<CSequencerMIDIBackend>(
                std::make_unique<RefusingSequencer>(std::move(kernel), m_refusals), m_clock);
        }
        const bool cabled = ports != Ports::NoMidi && ports != Ports::FreshLoopback;
        const auto settings = StoredSettings::open();
        if (cabled)
            settings->setValue(QLatin1String(StoredSettings::kInGuid),
                               m_backend->ports(false).value(0).identifier.toString());
        if (ports == Ports::Assigned || ports == Ports::ProjectPortsGone)
            settings->setValue(QLatin1String(StoredSettings::kOutGuid),
                               m_backend->ports(true).value(0).identifier.toString());
        settings->setValue(QLatin1String(StoredSettings::kDumpTransmitInterval), interval);
        settings->sync();

        startHostWindow(m_window, m_backend);
        if (ports == Ports::ProjectPortsGone) {
            // Saved with the interface; opened once the system lists another one instead.
            const QString project = m_settings.filePath(QStringLiteral("cabled.vproj"));
            ASSERT_TRUE(m_window->saveProjectFile(project));
            {
                std::lock_guard<std::mutex> lock(m_state->lock);
                m_state->outputs = {kOther};
                m_state->inputs = {kOther};
            }
            m_backend->rescan();
            // MIDI > Rescan Ports: the editor reads the lists again.
            m_window->rescanPorts();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !toneGeneratorLists(kSynthName); }));
            ASSERT_TRUE(m_window->openProjectFile(project));
            QCoreApplication::sendPostedEvents();
        }
    }
    void TearDown() override
    {
        if (m_window) {
            // Quitting waits for the cable: the clock goes on meanwhile.
            QTimer clockRuns;
            QObject::connect(&clockRuns, &QTimer::timeout, [this] { m_clock->advanceMs(5); });
            clockRuns.start(0);
            m_window->shutdown();
        }
        m_window.reset();
    }

    // Whether the editor's port lists for the tone generator name an output port `name`.
    bool toneGeneratorLists(const QString& name)
    {
        auto* component = dynamic_cast<CompIMPInitialise*>(m_window->component());
        IMemAPI* api = component ? component->memAPI() : nullptr;
        auto* ports = api ? dynamic_cast<IMIDIPortAccessor*>(api->MAPI_ioProxy(0)) : nullptr;
        if (!ports)
            return false;
        for (const QString& listed : ports->plugs(true))
            if (listed.section(QLatin1Char(';'), 1) == name)
                return true;
        return false;
    }
    QAction* editorEntry(const QString& menu, const QString& entry)
    {
        for (const QMenuBar* bar : m_window->pageContainer()->findChildren<QMenuBar*>()) {
            for (QAction* title : bar->actions()) {
                if (QString(title->text()).remove(QLatin1Char('&')) != menu || !title->menu())
                    continue;
                for (QAction* action : title->menu()->actions()) {
                    if (QString(action->text()).remove(QLatin1Char('&')) == entry)
                        return action;
                }
            }
        }
        return nullptr;
    }
    KernelPortSequencer::Port cable()
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        return m_state->ports.value(kSynth);
    }
    // The interface is unplugged: the system lists it no more, and the backend sees that at once.
    void unplug()
    {
        {
            std::lock_guard<std::mutex> lock(m_state->lock);
            m_state->outputs.clear();
        }
        m_backend->rescan();
    }
    // Runs Transmit Voice Bulk of "Normal User 1" (`voiceBulk`) or Transmit Multi Bulk from the
    // Setup menu as a user does, and answers the words its dialog ends with: the voice bulk's
    // status line, the multi's box. The dialog is closed then.
    QString transmit(bool voiceBulk)
    {
        QAction* command = editorEntry(QStringLiteral("Setup"), voiceBulk ? QStringLiteral("Transmit Voice Bulk...")
                                                                          : QStringLiteral("Transmit Multi Bulk"));
        EXPECT_NE(command, nullptr);
        if (!command)
            return {};
        QString end;
        if (voiceBulk) {
            EXPECT_TRUE(runModal([&] { command->trigger(); }, [&](QDialog& dialog) { end = runVoiceBulk(dialog); }));
        } else {
            // The multi's dialog closes by itself, after the box of a failure.
            const qsizetype boxes = m_reporter.boxes.size();
            command->trigger();
            end = m_reporter.boxes.size() > boxes ? m_reporter.boxes.last().text : QStringLiteral("<no box>");
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return end;
    }
    // In the voice bulk's dialog: Start on "Normal User 1", the status line once it no longer
    // says it is sending, then Close.
    static QString runVoiceBulk(QDialog& dialog)
    {
        auto* entries = child<QComboBox>(dialog, "TransmitTypeComboBox");
        auto* start = child<QAbstractButton>(dialog, "StartButton");
        auto* close = child<QAbstractButton>(dialog, "CloseButton");
        auto* status = child<QGroupBox>(dialog, "GroupBox");
        if (!entries || !start || !close || !status)
            return QStringLiteral("<no voice bulk dialog>");
        entries->setCurrentIndex(entries->findText(QStringLiteral("Normal User 1")));
        EXPECT_GE(entries->currentIndex(), 0);
        QTest::mouseClick(start, Qt::LeftButton);
        const bool ended = runUntil([&] { return status->title() != QStringLiteral("Transmitting..."); }, 120000);
        EXPECT_TRUE(ended);
        const QString end = status->title();
        QTest::mouseClick(close, Qt::LeftButton);
        return end;
    }
    template <class T>
    static T* child(QDialog& dialog, const char* name)
    {
        T* found = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Turns the first knob of the shown editors `steps` times with a key, each turn one message.
    void turnAKnob(int steps)
    {
        QDial* knob = nullptr;
        for (QDial* dial : m_window->workspace()->findChildren<QDial*>()) {
            if (dial->isVisible() && dial->isEnabled() && dial->maximum() - dial->minimum() >= 2) {
                knob = dial;
                break;
            }
        }
        ASSERT_NE(knob, nullptr);
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(knob, i % 2 ? Qt::Key_Down : Qt::Key_Up);
        QCoreApplication::sendPostedEvents();
    }

    // Quit, answering No to the changes, with a user who does not wait for the cable: as soon as the
    // waiting window shows, `meanwhile` runs and Don't Wait is pressed. The clock never moves.
    void quitWithoutWaiting(const std::function<void()>& meanwhile = {})
    {
        QTimer press;
        QObject::connect(&press, &QTimer::timeout, [&] {
            auto* drain = m_window->findChild<QProgressDialog*>(QString::fromLatin1(CHostOutputWatch::kDrainName));
            if (drain && drain->isVisible()) {
                if (meanwhile)
                    meanwhile();
                drain->cancel();
            }
        });
        press.start(0);
        m_reporter.answers = {IUserReporter::Answer::No, IUserReporter::Answer::Ok};
        m_window->quit();
        press.stop();
    }

    // Transmit Multi Bulk from the editor's menu; `turn` runs on every turn of the event loop until
    // its dialog has closed. Answers the cable's time when the bar showed the end, -1 if it never did.
    int64_t transmitMulti(const std::function<void()>& turn)
    {
        QAction* transmit = editorEntry(QStringLiteral("Setup"), QStringLiteral("Transmit Multi Bulk"));
        EXPECT_NE(transmit, nullptr);
        if (!transmit)
            return -1;
        int64_t endShown = -1;
        QProgressBar* bar = nullptr;
        QTimer turns;
        QObject::connect(&turns, &QTimer::timeout, [&] {
            turn();
            QWidget* dialog = QApplication::activeModalWidget();
            if (bar || !dialog)
                return;
            bar = dialog->findChild<QProgressBar*>(QStringLiteral("TransmitProgressBar"));
            if (!bar)
                return;
            QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
                if (value >= 100 && endShown < 0)
                    endShown = m_clock->now();
            });
        });
        turns.start(0);
        // Returns once the dialog has closed: the transmit is over.
        transmit->trigger();
        turns.stop();
        return endShown;
    }
    // Every message of the multi transmit reached the instrument whole, the port's buffer never
    // held more than the host's room, and the end was shown no more than that room before the
    // cable carried the last byte.
    void expectWholeAndEndedInTime(int64_t endShown)
    {
        // Whatever the host may still hold goes out.
        m_clock->advanceMs(10000);
        // 24 dump messages and the parts' 272 status messages. (Qt Test's own checks fail nothing
        // under GoogleTest: each wait is asserted.)
        ASSERT_TRUE(QTest::qWaitFor([&] { return cable().arrived.size() == 296; }))
            << cable().arrived.size() << " messages arrived, " << cable().dropped.size() << " dropped";

        const KernelPortSequencer::Port sent = cable();
        EXPECT_TRUE(sent.dropped.isEmpty()) << sent.dropped.size() << " messages dropped";
        EXPECT_TRUE(sent.cut.isEmpty()) << sent.cut.size() << " messages cut";
        EXPECT_LE(sent.fullest, CMIDIWire::kRoom);
        ASSERT_GE(endShown, 0) << "the dialog never showed the end";
        const int64_t stillOnTheWay = sent.arrived.last().at - endShown;
        EXPECT_LE(stillOnTheWay, CMIDIWire::kRoom * 1000000 / KernelPortSequencer::kNominalBytesPerSecond)
            << "the end was shown " << stillOnTheWay / 1000 << " ms before the cable carried the last byte";
    }

    QTemporaryDir m_settings;
    BarNotingReporter m_reporter;
    std::shared_ptr<ManualMIDIClock> m_clock = std::make_shared<ManualMIDIClock>();
    std::shared_ptr<KernelPortSequencer::State> m_state = std::make_shared<KernelPortSequencer::State>();
    std::shared_ptr<RefusingSequencer::Refusals> m_refusals = std::make_shared<RefusingSequencer::Refusals>();
    std::shared_ptr<IMIDIBackend> m_backend;
    std::unique_ptr<CHostWindow> m_window;
};

class HostCableTransmitTest : public HostCableTest, public ::testing::WithParamInterface<int> {};

// A transmit from the Setup menu whose messages could not all go to a port.
struct FailedTransmit {
    const char* name;
    Ports ports;
    // The interface is unplugged part way.
    bool unplugged;
    bool voiceBulk;
};

class HostFailedTransmitTest : public HostCableTest, public ::testing::WithParamInterface<FailedTransmit> {};

} // namespace

// ==== Transmitting over a cable ===================================================================

TEST_P(HostCableTransmitTest, Host_MultiTransmitArrivesWholeAndItsEndWaitsForTheCable)
{
    ASSERT_NO_FATAL_FAILURE(start(GetParam()));
    // While the dialog runs, the cable's clock goes four times as fast as the machine's: the
    // editor's timers still wait in the machine's time, so the cable gets ahead of the editor if
    // anything, never behind.
    QElapsedTimer real;
    real.start();
    const int64_t endShown = transmitMulti([&] {
        const int64_t cableTime = real.nsecsElapsed() / 250;
        if (cableTime > m_clock->now())
            m_clock->advance(cableTime - m_clock->now());
    });
    ASSERT_NO_FATAL_FAILURE(expectWholeAndEndedInTime(endShown));
}

INSTANTIATE_TEST_SUITE_P(Intervals, HostCableTransmitTest, ::testing::Values(0, 15),
                         [](const ::testing::TestParamInfo<int>& info) { return "At" + std::to_string(info.param) + "ms"; });

TEST_F(HostCableTest, Host_MultiTransmitAt0msWaitsForACableThatMovesOnlyWithTheTest)
{
    ASSERT_NO_FATAL_FAILURE(start(0));
    // The cable carries three bytes a turn of the event loop, whatever the machine's speed: the
    // editor's timer at 0 ms hands a message a turn, so only the host's pacing keeps the port's
    // buffer from running over.
    const int64_t endShown = transmitMulti([&] { m_clock->advanceMs(1); });
    ASSERT_NO_FATAL_FAILURE(expectWholeAndEndedInTime(endShown));
}

// ==== Quitting with messages still waiting ========================================================

TEST_F(HostCableTest, Host_QuitWithMessagesWaitingSaysItIsStillSendingAndSendsThemFirst)
{
    ASSERT_NO_FATAL_FAILURE(start(0));
    // The clock stands still: a sweep of the knob runs ahead of the cable's buffer.
    turnAKnob(600);
    ASSERT_GT(cable().arrived.size(), 0);
    ASSERT_LT(cable().arrived.size(), 600);

    QString shown;
    QTimer clockRuns;
    QObject::connect(&clockRuns, &QTimer::timeout, [&] {
        if (auto* drain = m_window->findChild<QProgressDialog*>(QString::fromLatin1(CHostOutputWatch::kDrainName))) {
            if (drain->isVisible() && shown.isEmpty())
                shown = drain->labelText();
        }
        m_clock->advanceMs(1);
    });
    clockRuns.start(0);
    // The knob left unsaved changes: not saved.
    m_reporter.answers = {IUserReporter::Answer::No};
    m_window->quit();
    clockRuns.stop();

    EXPECT_TRUE(shown.startsWith(QStringLiteral("Still sending to the instrument: "))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(" bytes left."))) << shown.toStdString();
    const KernelPortSequencer::Port sent = cable();
    EXPECT_TRUE(sent.dropped.isEmpty());
    EXPECT_TRUE(sent.cut.isEmpty());
    EXPECT_EQ(sent.arrived.size(), 600);
    // The question about the changes, and nothing else.
    ASSERT_EQ(m_reporter.boxes.size(), 1);
    EXPECT_EQ(m_reporter.boxes.at(0).kind, QStringLiteral("warningYesNoCancel"));
}

TEST_F(HostCableTest, Host_QuitThatStopsWaitingNamesWhatWasNotSent)
{
    ASSERT_NO_FATAL_FAILURE(start(0));
    turnAKnob(600);
    // Whatever may still go at this clock has gone before it is counted.
    m_window->asyncOutput()->settle();
    const int arrived = int(cable().arrived.size());

    quitWithoutWaiting();

    // The question about the changes, then what was not sent.
    ASSERT_EQ(m_reporter.boxes.size(), 2);
    const RecordingUserReporter::Box box = m_reporter.boxes.at(1);
    EXPECT_EQ(box.kind, QStringLiteral("warning"));
    EXPECT_EQ(box.caption, QStringLiteral("vorn-host"));
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Not sent to \"UM-ONE:UM-ONE MIDI 1\": %1 messages (")
                                        .arg(600 - arrived)))
        << box.text.toStdString();
    EXPECT_EQ(int(cable().arrived.size()), arrived);
}

// ==== Refused messages ============================================================================

TEST_F(HostCableTest, Host_RefusedMessagesAreToldByPortAndCount)
{
    ASSERT_NO_FATAL_FAILURE(start(0));
    m_clock->advanceMs(5000);
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        m_state->ports[kSynth].refuse = true;
    }
    turnAKnob(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_reporter.boxes.size() == 1; })) << m_reporter.boxes.size() << " boxes";
    const RecordingUserReporter::Box box = m_reporter.boxes.at(0);
    EXPECT_EQ(box.kind, QStringLiteral("postWarning"));
    EXPECT_EQ(box.caption, QStringLiteral("vorn-host"));
    EXPECT_EQ(box.text, QStringLiteral("The MIDI port \"UM-ONE:UM-ONE MIDI 1\" refused 3 messages.\n"
                                       "The instrument did not receive them."));
}

// ==== Transmits whose messages did not all go to a port ==========================================

TEST_P(HostFailedTransmitTest, Host_TransmitEndsFailedAndSaysWhatDidNotGo)
{
    const FailedTransmit failed = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(0, failed.ports));
    // The cable runs 20 ms a turn of the event loop; the interface is unplugged once 20 messages
    // have reached it.
    bool unplugged = false;
    QTimer clockRuns;
    QObject::connect(&clockRuns, &QTimer::timeout, [&] {
        m_clock->advanceMs(20);
        if (failed.unplugged && !unplugged && cable().arrived.size() >= 20) {
            unplug();
            unplugged = true;
        }
    });
    clockRuns.start(0);
    const QString end = transmit(failed.voiceBulk);
    clockRuns.stop();

    // The end waits until the host holds none of the transmit's messages: what reached the cable
    // by then is all that will.
    const int arrived = int(cable().arrived.size());
    if (failed.unplugged) {
        ASSERT_TRUE(unplugged);
        const int all = failed.voiceBulk ? kVoiceBulkMessages : kMultiMessages;
        ASSERT_LT(arrived, all);
        const QString expected = QStringLiteral("Transmit failed: %1 messages not sent").arg(all - arrived);
        EXPECT_EQ(end.toStdString(), expected.toStdString());
        if (!failed.voiceBulk) {
            EXPECT_LT(m_reporter.barBehindBox, 100);
        }
    } else {
        EXPECT_EQ(arrived, 0);
        EXPECT_EQ(end.toStdString(), "Transmit failed: no MIDI Out port set");
        // Nothing reached the system to be refused: no box of the host's, only the multi's own.
        ASSERT_EQ(m_reporter.boxes.size(), failed.voiceBulk ? 0 : 1);
        if (!failed.voiceBulk) {
            EXPECT_EQ(m_reporter.boxes.at(0).kind, QStringLiteral("information"));
            // No dialog showed: the box stood over the host's window.
            EXPECT_EQ(m_reporter.barBehindBox, -1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, HostFailedTransmitTest,
    ::testing::Values(FailedTransmit{"voiceBulkUnplugged", Ports::Assigned, true, true},
                      FailedTransmit{"multiUnplugged", Ports::Assigned, true, false},
                      FailedTransmit{"voiceBulkOutNotAssigned", Ports::OutNotAssigned, false, true},
                      FailedTransmit{"multiOutNotAssigned", Ports::OutNotAssigned, false, false},
                      FailedTransmit{"voiceBulkMidiNone", Ports::NoMidi, false, true},
                      FailedTransmit{"multiMidiNone", Ports::NoMidi, false, false}),
    [](const ::testing::TestParamInfo<FailedTransmit>& info) { return info.param.name; });

// ==== Transfers with no port to go to ============================================================

// A transfer that finds no usable port, chosen from the Setup menu.
enum class Transfer { TransmitVoiceBulk, TransmitMultiBulk, ReceiveMultiBulk, ReceiveVoiceBulk };

struct PortlessTransfer {
    std::string name;
    Ports ports;
    Transfer transfer;
    const char* words;
};

class HostPortlessTransferTest : public HostCableTest, public ::testing::WithParamInterface<PortlessTransfer> {};

// With no port to send to or hear from, a transfer ends as it starts and says why in words,
// wherever its bar got to: at 100 ms a message it would otherwise have stepped through a whole
// bank, minutes, to the same failure, and a receive would have blamed the instrument after 8 s.
TEST_P(HostPortlessTransferTest, Host_ATransferWithNoPortEndsAsItStartsAndSaysWhy)
{
    const PortlessTransfer c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(100, c.ports));
    m_reporter.boxes.clear();
    // A dialog still waiting after this long has not ended as it started: it is shut, and the
    // test fails on what it then finds.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->done(0);
    });
    watchdog.start(20000);

    const bool voiceDialog = c.transfer == Transfer::TransmitVoiceBulk || c.transfer == Transfer::ReceiveVoiceBulk;
    const bool transmit = c.transfer == Transfer::TransmitVoiceBulk || c.transfer == Transfer::TransmitMultiBulk;
    const QString command = c.transfer == Transfer::TransmitVoiceBulk ? QStringLiteral("Transmit Voice Bulk...")
        : c.transfer == Transfer::TransmitMultiBulk                    ? QStringLiteral("Transmit Multi Bulk")
        : c.transfer == Transfer::ReceiveMultiBulk                     ? QStringLiteral("Receive Multi Bulk")
                                                                       : QStringLiteral("Receive Voice Bulk");
    QAction* entry = editorEntry(QStringLiteral("Setup"), command);
    ASSERT_NE(entry, nullptr) << command.toStdString();

    QString said;
    int bar = -1;
    if (voiceDialog) {
        // Start on the first entry; the status line tells the end inside the click.
        ASSERT_TRUE(runModal([&] { entry->trigger(); },
                             [&](QDialog& dialog) {
                                 const char* barName = transmit ? "TransmitProgressBar" : "ReceiveProgressBar";
                                 auto* start = child<QAbstractButton>(dialog, "StartButton");
                                 auto* status = child<QGroupBox>(dialog, "GroupBox");
                                 auto* progress = child<QProgressBar>(dialog, barName);
                                 if (!start || !status || !progress)
                                     return;
                                 QTest::mouseClick(start, Qt::LeftButton);
                                 said = status->title();
                                 bar = progress->value();
                                 EXPECT_TRUE(start->isVisible());
                                 QTest::mouseClick(child<QAbstractButton>(dialog, "CloseButton"), Qt::LeftButton);
                             }));
        EXPECT_TRUE(m_reporter.boxes.isEmpty());
    } else {
        // The multi's dialogs: a box says it, then nothing is left to wait for. (The receive's box
        // comes inside the command; the transmit's as soon as its dialog shows.)
        entry->trigger();
        ASSERT_EQ(m_reporter.boxes.size(), 1);
        EXPECT_EQ(m_reporter.boxes.at(0).kind, QStringLiteral("information"));
        EXPECT_EQ(m_reporter.boxes.at(0).caption, QStringLiteral("PIREL-VORN Editor"));
        said = m_reporter.boxes.at(0).text;
        // No dialog showed to wait in: the box stood over the host's window, with no bar behind it.
        QWidget* over = m_reporter.boxes.at(0).parent;
        EXPECT_TRUE(over && over->window() == m_window.get());
        EXPECT_EQ(m_reporter.barBehindBox, -1);
        bar = 0;
    }
    EXPECT_TRUE(watchdog.isActive()) << "the dialog had to be shut";
    EXPECT_EQ(said.toStdString(), c.words);
    EXPECT_EQ(bar, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    NoPort, HostPortlessTransferTest,
    ::testing::ValuesIn([] {
        const struct {
            const char* name;
            Ports ports;
            const char* transmit;
            const char* receive;
        } rows[] = {
            {"midiNone", Ports::NoMidi, "Transmit failed: no MIDI Out port set",
             "No MIDI In or Out port set"},
            {"freshLoopback", Ports::FreshLoopback, "Transmit failed: no MIDI Out port set",
             "No MIDI In or Out port set"},
            {"projectPortsGone", Ports::ProjectPortsGone, "Transmit failed: MIDI Out port not available",
             "MIDI In and Out ports not available"},
        };
        const struct {
            const char* name;
            Transfer transfer;
        } transfers[] = {{"TransmitVoiceBulk", Transfer::TransmitVoiceBulk},
                         {"TransmitMultiBulk", Transfer::TransmitMultiBulk},
                         {"ReceiveMultiBulk", Transfer::ReceiveMultiBulk},
                         {"ReceiveVoiceBulk", Transfer::ReceiveVoiceBulk}};
        std::vector<PortlessTransfer> cases;
        for (const auto& row : rows) {
            for (const auto& transfer : transfers) {
                const bool out = transfer.transfer == Transfer::TransmitVoiceBulk
                    || transfer.transfer == Transfer::TransmitMultiBulk;
                cases.push_back({std::string(row.name) + "_" + transfer.name, row.ports, transfer.transfer,
                                 out ? row.transmit : row.receive});
            }
        }
        return cases;
    }()),
    [](const ::testing::TestParamInfo<PortlessTransfer>& info) { return info.param.name; });

TEST_F(HostCableTest, Host_AKnobRefusedDuringATransmitIsTheHostsBoxNotTheTransmits)
{
    ASSERT_NO_FATAL_FAILURE(start(0));
    // The knob's two messages, up and down, as they reach the instrument.
    m_clock->advanceMs(5000);
    turnAKnob(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cable().arrived.size() == 2; }, 5000))
        << cable().arrived.size() << " messages arrived";
    const KernelPortSequencer::Port before = cable();
    {
        std::lock_guard<std::mutex> lock(m_refusals->lock);
        m_refusals->messages = {before.arrived.at(0).message, before.arrived.at(1).message};
    }

    // Part way through the transmit, the knob is turned again and the system refuses its messages.
    bool turned = false;
    QTimer clockRuns;
    QObject::connect(&clockRuns, &QTimer::timeout, [&] {
        m_clock->advanceMs(20);
        if (!turned && cable().arrived.size() >= 100) {
            turned = true;
            turnAKnob(2);
        }
    });
    clockRuns.start(0);
    const QString end = transmit(true);
    clockRuns.stop();

    ASSERT_TRUE(turned);
    EXPECT_EQ(end.toStdString(), "Transmit completed successfully");
    EXPECT_EQ(int(cable().arrived.size()), 2 + kVoiceBulkMessages);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_reporter.boxes.size() == 1; }, 5000))
        << m_reporter.boxes.size() << " boxes";
    EXPECT_EQ(m_reporter.boxes.at(0).text.toStdString(), "The MIDI port \"UM-ONE:UM-ONE MIDI 1\" refused 2 messages.\n"
                                                         "The instrument did not receive them.");
}

TEST_F(HostCableTest, Host_RecallUploadOverAPortGonePartWayFailsInWords)
{
    ASSERT_NO_FATAL_FAILURE(start(0));
    bool unplugged = false;
    QTimer clockRuns;
    QObject::connect(&clockRuns, &QTimer::timeout, [&] {
        m_clock->advanceMs(20);
        if (!unplugged && cable().arrived.size() >= 10) {
            unplug();
            unplugged = true;
        }
    });
    clockRuns.start(0);
    // An upload of the multi.
    m_window->startRecall(true, 1);
    ASSERT_TRUE(m_window->recallRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->recallRunning(); }, 60000)) << "the recall never ended";
    clockRuns.stop();

    ASSERT_TRUE(unplugged);
    EXPECT_NE(m_window->lastRecallResult(), 0);
    const int missed = kMultiMessages - int(cable().arrived.size());
    ASSERT_GT(missed, 1);
    ASSERT_EQ(m_reporter.criticals.size(), 1);
    EXPECT_EQ(m_reporter.criticals.at(0).second.toStdString(),
              QStringLiteral("%1 messages did not reach the MIDI port: the instrument did not receive everything.\n\n"
                             "The upload to the instrument did not complete. The editor's memory was left as it was; "
                             "the instrument may hold part of what was sent.")
                  .arg(missed)
                  .toStdString());
}

TEST_F(HostCableTest, Host_QuitBoxNamesAPortThatVanishedMeanwhileAsSetupShowedIt)
{
    ASSERT_NO_FATAL_FAILURE(start(0));
    turnAKnob(600);
    m_window->asyncOutput()->settle();
    const int arrived = int(cable().arrived.size());

    // While the window waits, the interface is unplugged; then the user stops waiting.
    quitWithoutWaiting([this] { unplug(); });

    ASSERT_EQ(m_reporter.boxes.size(), 2);
    const RecordingUserReporter::Box box = m_reporter.boxes.at(1);
    const QString named = QStringLiteral("Not sent to \"%1\": %2 messages (").arg(kSynthName).arg(600 - arrived);
    EXPECT_TRUE(box.text.startsWith(named)) << box.text.toStdString();
}
