#include "HostWindowStart.h"
#include "KernelPortSequencer.h"
#include "ManualMIDIClock.h"
#include "RecordingUserReporter.h"

#include <CHostOutputWatch.h>
#include <CHostWindow.h>
#include <CMIDIWire.h>
#include <CSequencerMIDIBackend.h>
#include <StoredSettings.h>

#include <gtest/gtest.h>

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QDial>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QProgressDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

const QString kSynth = QStringLiteral("UM-ONE:UM-ONE MIDI 1 24:0");

// The host's window on the product's ALSA backend, over a MIDI system whose ports behave as the
// kernel's do for a DIN interface, on a clock the test moves; the component connected to that
// interface and its editor shown.
class HostCableTest : public ::testing::Test {
protected:
    void start(int interval)
    {
        ASSERT_TRUE(m_settings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        m_state->outputs = {kSynth};
        m_state->inputs = {kSynth};
        m_backend = std::make_shared<CSequencerMIDIBackend>(std::make_unique<KernelPortSequencer>(m_state, m_clock),
                                                            m_clock);
        const auto settings = StoredSettings::open();
        settings->setValue(QLatin1String(StoredSettings::kInGuid), m_backend->ports(false).value(0).identifier.toString());
        settings->setValue(QLatin1String(StoredSettings::kOutGuid), m_backend->ports(true).value(0).identifier.toString());
        settings->setValue(QLatin1String(StoredSettings::kDumpTransmitInterval), interval);
        settings->sync();

        startHostWindow(m_window, m_backend);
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
    RecordingUserReporter m_reporter;
    std::shared_ptr<ManualMIDIClock> m_clock = std::make_shared<ManualMIDIClock>();
    std::shared_ptr<KernelPortSequencer::State> m_state = std::make_shared<KernelPortSequencer::State>();
    std::shared_ptr<CSequencerMIDIBackend> m_backend;
    std::unique_ptr<CHostWindow> m_window;
};

class HostCableTransmitTest : public HostCableTest, public ::testing::WithParamInterface<int> {};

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
    const int arrived = int(cable().arrived.size());

    // The user does not wait: the clock never moves.
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        auto* drain = m_window->findChild<QProgressDialog*>(QString::fromLatin1(CHostOutputWatch::kDrainName));
        if (drain && drain->isVisible())
            drain->cancel();
    });
    press.start(0);
    m_reporter.answers = {IUserReporter::Answer::No, IUserReporter::Answer::Ok};
    m_window->quit();
    press.stop();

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
