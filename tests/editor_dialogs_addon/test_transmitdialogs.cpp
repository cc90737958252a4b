// The bulk transmit dialogs and the compare-mode sends on the real memory-API object, heard by the
// simulated instrument on its own thread.

#include "FakeMemAPI.h"
#include "InstrumentDialogFixture.h"
#include "PortlessPort.h"
#include "RecordingPortProxy.h"
#include "RecordingUserReporter.h"
#include "ReferenceImage.h"

#include <BulkReports.h>
#include <DialogsIEditorExtensions.h>
#include <TransmitDialog.h>
#include <TransmitProgressIEditorExtensions.h>
#include <TransmittingDialog.h>

#include <algorithm>

#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

#include <thread>
#include <utility>

namespace {

const QString kIdle = QStringLiteral("Transmit");
const QString kSending = QStringLiteral("Transmitting...");
const QString kCompleted = QStringLiteral("Transmit completed successfully");

using VoiceEditor = DialogsIEditorExtensions<TransmitDialog>;
using MultiEditor = DialogsIEditorExtensions<TransmittingDialog>;

QString title(QObject* dialog)
{
    return child<QGroupBox>(dialog, "GroupBox")->title();
}

int progress(QObject* dialog)
{
    return child<QProgressBar>(dialog, "TransmitProgressBar")->value();
}

QPushButton* button(QObject* dialog, const char* name)
{
    return child<QPushButton>(dialog, name);
}

// The port to the instrument, also keeping what it hands over, at once and in order: the
// instrument takes its messages on its own thread.
class KeepingPort : public InstrumentPortProxy {
public:
    using InstrumentPortProxy::InstrumentPortProxy;
    int write(int length, const void* data) override
    {
        written.append(QByteArray(static_cast<const char*>(data), length));
        return InstrumentPortProxy::write(length, data);
    }
    QList<QByteArray> written;
};

// The transmit dialogs made by the add-on, sending through a keeping port with no pause between
// messages unless a test sets one.
class TransmitTest : public InstrumentDialogTest {
protected:
    void SetUp() override
    {
        InstrumentDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        // The old port gives the instrument's answers back before the keeping one takes them.
        attach(nullptr, &prefs);
        port.reset();
        keeping = new KeepingPort(*instrument, api());
        port.reset(keeping);
        attach(keeping, &prefs);
        prefs.values[IPrefsQuery::kDumpTransmitInterval] = 0;
        QObject::connect(bulkTimer(), &QTimer::timeout, bulkTimer(),
                         [this] { ticks.append(int(keeping->written.size())); });
    }

    void TearDown() override
    {
        // No dump of one test may reach the next.
        if (core)
            runUntil([this] { return !bulkTimer()->isActive(); }, 60000);
        InstrumentDialogTest::TearDown();
    }

    void attach(TMIDIProxyInOut* proxy, IPrefsQuery* preferences)
    {
        api()->MAPI_associate(proxy, preferences, 0, &services);
    }

    VoiceEditor* voiceDialog(bool withApi = true) { return create<VoiceEditor>(6, withApi); }
    MultiEditor* multiDialog(bool withApi = true) { return create<MultiEditor>(7, withApi); }
    TransmitProgressIEditorExtensions* compareDialog(int index) { return create<TransmitProgressIEditorExtensions>(index); }

    QTimer* bulkTimer() const { return core->qobject()->bulkTimerObject(); }
    IPirelVoiceData* voices() const { return core->qobject(); }

    // What the engine sends for `start`, run to its end at once on a port of its own.
    QList<QByteArray> engineDump(const std::function<void(CSynthMemory&)>& start)
    {
        RecordingPortProxy recorder;
        attach(&recorder, &prefs);
        api()->MAPI_lock(true);
        start(*core->memory());
        while (core->memory()->continueBulkSend()) {
        }
        api()->MAPI_lock(false);
        attach(keeping, &prefs);
        return recorder.written;
    }

    // Forgets what the port took and the ticks so far.
    void startRecording()
    {
        keeping->written.clear();
        ticks.clear();
    }

    KeepingPort* keeping = nullptr;
    // How many messages the port had taken after each tick of the bulk timer.
    QList<int> ticks;
};

// What a dialog's progress bar showed each time it was painted, and when the dialog was hidden,
// in milliseconds from the watch's start.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QDialog* dialog)
        : m_dialog(dialog)
        , m_bar(child<QProgressBar>(dialog, "TransmitProgressBar"))
    {
        m_bar->installEventFilter(this);
        m_dialog->installEventFilter(this);
        m_clock.start();
    }
    // When the bar was first painted at `value`; -1 when never.
    qint64 firstPaintAt(int value) const
    {
        for (const auto& [shown, at] : painted) {
            if (shown == value)
                return at;
        }
        return -1;
    }

    QList<QPair<int, qint64>> painted;
    qint64 hiddenAt = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_bar && event->type() == QEvent::Paint)
            painted.append({m_bar->value(), m_clock.elapsed()});
        else if (watched == m_dialog && event->type() == QEvent::Hide && hiddenAt < 0)
            hiddenAt = m_clock.elapsed();
        return false;
    }

private:
    QDialog* m_dialog;
    QProgressBar* m_bar;
    QElapsedTimer m_clock;
};

// Every tick sends at most one message, the first leaving at the start.
::testing::AssertionResult pacedOnePerTick(const QList<int>& counts, int total)
{
    int previous = 1;
    for (int count : counts) {
        if (count - previous > 1)
            return ::testing::AssertionFailure() << count - previous << " messages in one tick";
        previous = count;
    }
    if (previous != total)
        return ::testing::AssertionFailure() << previous << " of " << total << " sent by the ticks";
    return ::testing::AssertionSuccess();
}

// ==== TransmitDialog ===============================================================================

TEST_F(TransmitTest, TransmitDialog_FormHasItsNamesTextsTabOrderAndMinimumSize)
{
    VoiceEditor* dialog = voiceDialog();
    ASSERT_NE(dialog, nullptr);
    QStringList items;
    QStringList tabOrder;
    QSize size;
    bool fixed = false;
    ASSERT_TRUE(runModal(dialog, dialog, [&] {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Transmit"));
        EXPECT_EQ(child<QLabel>(dialog, "TransmitTypeLabel")->text(), QStringLiteral("TransmitType"));
        EXPECT_EQ(title(dialog), kIdle);
        EXPECT_EQ(child<QGroupBox>(dialog, "GroupBox")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        auto* list = child<QComboBox>(dialog, "TransmitTypeComboBox");
        EXPECT_FALSE(list->isEditable());
        EXPECT_EQ(list->maxCount(), 20);
        EXPECT_EQ(list->maxVisibleItems(), 20);
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        EXPECT_EQ(list->currentIndex(), 0);
        EXPECT_TRUE(child<QProgressBar>(dialog, "TransmitProgressBar")->isTextVisible());
        EXPECT_EQ(progress(dialog), 0);
        EXPECT_EQ(button(dialog, "StartButton")->text(), QStringLiteral("Start"));
        EXPECT_EQ(button(dialog, "StopButton")->text(), QStringLiteral("Stop"));
        EXPECT_EQ(button(dialog, "CloseButton")->text(), QStringLiteral("Close"));
        EXPECT_TRUE(button(dialog, "StartButton")->isVisible());
        EXPECT_FALSE(button(dialog, "StopButton")->isVisible());
        // Stop and Start share one place, so the chain is walked with Stop shown.
        button(dialog, "StopButton")->show();
        QWidget* w = list;
        for (int i = 0; i < 4; ++i, w = w->nextInFocusChain()) {
            while (w->focusPolicy() == Qt::NoFocus)
                w = w->nextInFocusChain();
            tabOrder << w->objectName();
        }
        button(dialog, "StopButton")->hide();
        size = dialog->size();
        fixed = dialog->minimumSize() == dialog->maximumSize();
    }));
    EXPECT_EQ(items, (QStringList{"Normal User 1", "Normal User 2", "Normal User 1 + 2 + Drum User"}));
    EXPECT_EQ(tabOrder, (QStringList{"TransmitTypeComboBox", "StopButton", "StartButton", "CloseButton"}));
    EXPECT_TRUE(fixed);
    EXPECT_GE(size.width(), 313);
    EXPECT_GE(size.height(), 214);
}

// The list as the memory API names its entries: up to the first empty name, never more than 20.
TEST_F(TransmitTest, TransmitDialog_ListStopsAtTheFirstEmptyNameAndHoldsAtMostTwenty)
{
    const struct {
        const char* label;
        int names;
        int offered;
    } cases[] = {{"first name empty", 0, 0}, {"three", 3, 3}, {"twenty", 20, 20}, {"endless", -1, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FakeMemAPI double_;
        double_.displayText = [&](int kind, int value, int) {
            return kind == 4 && (c.names < 0 || value < c.names) ? QStringLiteral("Entry %1").arg(value) : QString();
        };
        auto* dialog = voiceDialog(false);
        ASSERT_NE(dialog, nullptr);
        dialog->EX_postInitialize(&double_);
        int count = -1;
        QString last;
        ASSERT_TRUE(runModal(dialog, dialog, [&] {
            auto* list = child<QComboBox>(dialog, "TransmitTypeComboBox");
            count = list->count();
            last = list->itemText(count - 1);
        }));
        EXPECT_EQ(count, c.offered);
        if (c.offered > 0) {
            EXPECT_EQ(last, QStringLiteral("Entry %1").arg(c.offered - 1));
        }
    }
}

// One entry of the transmit list and the banks it carries.
struct Entry {
    int index;
    QList<int16_t> carried;
};

TEST_F(TransmitTest, TransmitDialog_EachEntrySendsItsBanksPacedAndTheInstrumentTakesThem)
{
    const Entry entries[] = {{1, {kUser2}}, {2, {kUser1, kUser2}}};
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.index);
        const QList<QByteArray> expected =
            engineDump([&](CSynthMemory& memory) { memory.sendUserVoiceBulk(entry.index, nullptr); });
        ASSERT_FALSE(expected.isEmpty());
        startRecording();
        instrument->setRecording(true);
        RecordingUserReporter reporter;

        VoiceEditor* dialog = voiceDialog();
        ASSERT_NE(dialog, nullptr);
        QStringList cursorAtStart;
        QObject::connect(dialog, &TransmitDialog::startBulkTransfer, dialog,
                         [&] { cursorAtStart = reporter.cursorCalls; });
        QStringList titles;
        ASSERT_TRUE(runModal(dialog, dialog, [&] {
            child<QComboBox>(dialog, "TransmitTypeComboBox")->setCurrentIndex(entry.index);
            QTest::mouseClick(button(dialog, "StartButton"), Qt::LeftButton);
            titles << title(dialog);
            EXPECT_EQ(reporter.cursorCalls, (QStringList{"busy", "idle"}));
            EXPECT_LE(keeping->written.size(), 1);
            EXPECT_FALSE(button(dialog, "CloseButton")->isEnabled());
            EXPECT_FALSE(child<QComboBox>(dialog, "TransmitTypeComboBox")->isEnabled());
            EXPECT_TRUE(button(dialog, "StopButton")->isVisible());
            EXPECT_FALSE(button(dialog, "StartButton")->isVisible());
            ASSERT_TRUE(runUntil([&] { return title(dialog) != kSending; }));
            titles << title(dialog);
            EXPECT_EQ(progress(dialog), 100);
            EXPECT_TRUE(button(dialog, "CloseButton")->isEnabled());
            EXPECT_TRUE(child<QComboBox>(dialog, "TransmitTypeComboBox")->isEnabled());
            EXPECT_TRUE(button(dialog, "StartButton")->isVisible());
            EXPECT_FALSE(button(dialog, "StopButton")->isVisible());
            QTest::mouseClick(button(dialog, "CloseButton"), Qt::LeftButton);
        }));
        ASSERT_TRUE(instrument->waitIdle(60000));
        EXPECT_EQ(cursorAtStart, QStringList{"busy"});
        EXPECT_EQ(titles, (QStringList{kSending, kCompleted}));
        EXPECT_TRUE(keeping->written == expected) << keeping->written.size() << " of " << expected.size();
        EXPECT_TRUE(pacedOnePerTick(ticks, int(expected.size())));
        EXPECT_TRUE(instrument->received() == expected);
        for (int16_t category : entry.carried) {
            for (int16_t v = 0; v < kUserVoices; ++v)
                ASSERT_EQ(instrument->voice(category, v), editorVoice(category, v)) << category << ' ' << v;
        }
    }
}

TEST_F(TransmitTest, TransmitDialog_MessagesTheSystemRefusedEndItAsFailedWithTheirCount)
{
    // The host's MIDI system refuses the fourth and fifth message it is handed; the port tells the
    // dump of them on its tally.
    class RefusingPort : public KeepingPort {
    public:
        using KeepingPort::KeepingPort;
        int write(int length, const void* data) override
        {
            const int result = KeepingPort::write(length, data);
            if (m_tally && (written.size() == 4 || written.size() == 5))
                ++m_refused;
            return result;
        }
        void countWrites(WriteTally* tally) override { m_tally = tally; }
        unsigned takeTally(WriteTally& tally) override { return tally.failed + std::exchange(m_refused, 0u); }

    private:
        WriteTally* m_tally = nullptr;
        unsigned m_refused = 0;
    };
    attach(nullptr, &prefs);
    auto* refusing = new RefusingPort(*instrument, api());
    port.reset(refusing);
    keeping = refusing;
    attach(refusing, &prefs);

    VoiceEditor* dialog = voiceDialog();
    ASSERT_NE(dialog, nullptr);
    QStringList titles;
    ASSERT_TRUE(runModal(dialog, dialog, [&] {
        child<QComboBox>(dialog, "TransmitTypeComboBox")->setCurrentIndex(1);
        QTest::mouseClick(button(dialog, "StartButton"), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return title(dialog) != kSending; }));
        titles << title(dialog);
        EXPECT_TRUE(button(dialog, "CloseButton")->isEnabled());
        // A second start counts only its own refusals: none more are added.
        QTest::mouseClick(button(dialog, "StartButton"), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return title(dialog) != kSending; }));
        titles << title(dialog);
        QTest::mouseClick(button(dialog, "CloseButton"), Qt::LeftButton);
    }));
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Transmit failed: 2 messages not sent"), kCompleted}));
}

TEST_F(TransmitTest, TransmitDialog_ProgressMovesTheBarAndEachHundredCompletes)
{
    TransmitDialog dialog(nullptr, nullptr, true, Qt::Dialog);
    dialog.StartTransfer();
    for (int percent : {10, 55, 99}) {
        dialog.setProgress(percent);
        EXPECT_EQ(progress(&dialog), percent);
        EXPECT_EQ(title(&dialog), kSending);
        EXPECT_FALSE(button(&dialog, "CloseButton")->isEnabled());
    }
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        dialog.setProgress(100);
        EXPECT_EQ(progress(&dialog), 100);
        EXPECT_EQ(title(&dialog), kCompleted);
        EXPECT_TRUE(button(&dialog, "CloseButton")->isEnabled());
        EXPECT_TRUE(child<QComboBox>(&dialog, "TransmitTypeComboBox")->isEnabled());
        EXPECT_FALSE(button(&dialog, "StartButton")->isHidden());
        EXPECT_TRUE(button(&dialog, "StopButton")->isHidden());
    }
}

TEST_F(TransmitTest, TransmitDialog_StopEndsTheSendingWithTheBarAtZero)
{
    prefs.values[IPrefsQuery::kDumpTransmitInterval] = 1;
    VoiceEditor* dialog = voiceDialog();
    ASSERT_NE(dialog, nullptr);
    int atStop = -1;
    ASSERT_TRUE(runModal(dialog, dialog, [&] {
        QTest::mouseClick(button(dialog, "StartButton"), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return keeping->written.size() >= 3; }));
        QTest::mouseClick(button(dialog, "StopButton"), Qt::LeftButton);
        atStop = int(keeping->written.size());
        EXPECT_EQ(title(dialog), kIdle);
        EXPECT_EQ(progress(dialog), 0);
        EXPECT_TRUE(button(dialog, "StartButton")->isVisible());
        EXPECT_FALSE(button(dialog, "StopButton")->isVisible());
        EXPECT_TRUE(button(dialog, "CloseButton")->isEnabled());
        ASSERT_TRUE(runUntil([&] { return !bulkTimer()->isActive(); }));
        EXPECT_EQ(progress(dialog), 0);
    }));
    EXPECT_EQ(keeping->written.size(), atStop);
    EXPECT_LT(atStop, 50);
}

TEST_F(TransmitTest, TransmitDialog_CloseBoxAndEscapeAreRefusedWhileSending)
{
    VoiceEditor* dialog = voiceDialog();
    ASSERT_NE(dialog, nullptr);
    bool closedAfterwards = false;
    ASSERT_TRUE(runModal(dialog, dialog, [&] {
        QTest::mouseClick(button(dialog, "StartButton"), Qt::LeftButton);
        QTest::keyClick(dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialog->close());
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_TRUE(runUntil([&] { return title(dialog) == kCompleted; }));
        QTest::keyClick(dialog, Qt::Key_Escape);
        closedAfterwards = !dialog->isVisible();
    }));
    EXPECT_TRUE(closedAfterwards);
}

TEST_F(TransmitTest, TransmitDialog_DeletedWhileSendingStopsTheDump)
{
    prefs.values[IPrefsQuery::kDumpTransmitInterval] = 1;
    VoiceEditor* dialog = voiceDialog();
    ASSERT_NE(dialog, nullptr);
    int atDeletion = -1;
    ASSERT_TRUE(runModal(dialog, dialog, [&] {
        QTest::mouseClick(button(dialog, "StartButton"), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return keeping->written.size() >= 3; }));
        atDeletion = int(keeping->written.size());
        delete dialog;
    }));
    ASSERT_TRUE(runUntil([&] { return !bulkTimer()->isActive(); }));
    EXPECT_EQ(keeping->written.size(), atDeletion);
}

// Nothing hears the dump, and nothing tells the dialog so: it runs to its end as ever.
TEST_F(TransmitTest, TransmitDialog_WithoutAPortTheDumpStillCompletes)
{
    instrument->setRecording(true);
    attach(nullptr, &prefs);
    VoiceEditor* dialog = voiceDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(runModal(dialog, dialog, [&] {
        QTest::mouseClick(button(dialog, "StartButton"), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return title(dialog) == kCompleted; }));
        EXPECT_EQ(progress(dialog), 100);
    }));
    ASSERT_TRUE(instrument->waitIdle(60000));
    EXPECT_TRUE(keeping->written.isEmpty());
    EXPECT_TRUE(instrument->received().isEmpty());
}

// ==== Without a port ==============================================================================

struct PortlessEnd {
    const char* name;
    PortlessPort::Out out;
    // Messages that reach the port before it is gone.
    int reachable;
    // The words the transmit ends with.
    const char* words;
};

// A reporter that also notes, while its box is up, what the transmit dialog behind it shows.
class BoxOverDialog : public RecordingUserReporter {
public:
    Answer information(QWidget* parent, const QString& caption, const QString& text) override
    {
        auto* dialog = qobject_cast<QDialog*>(parent);
        if (auto* bar = dialog ? dialog->findChild<QProgressBar*>(QStringLiteral("TransmitProgressBar")) : nullptr) {
            barValue = bar->value();
            barText = bar->text();
            dialogVisible = parent->isVisible();
        }
        return RecordingUserReporter::information(parent, caption, text);
    }
    int barValue = -1;
    QString barText;
    bool dialogVisible = false;
};

class TransmitWithoutAPortTest : public TransmitTest, public ::testing::WithParamInterface<PortlessEnd> {
protected:
    void SetUp() override
    {
        TransmitTest::SetUp();
        if (HasFatalFailure())
            return;
        const PortlessEnd& c = GetParam();
        portless = std::make_unique<PortlessPort>(c.out, c.reachable);
        attach(portless.get(), &prefs);
        // A pause that the old way of stepping through a dump without a port would have waited
        // out message by message.
        prefs.values[IPrefsQuery::kDumpTransmitInterval] = 100;
    }
    void TearDown() override
    {
        attach(keeping, &prefs);
        TransmitTest::TearDown();
    }

    std::unique_ptr<PortlessPort> portless;
};

// The parts' mute and solo, sent after the multi's dump as part of it.
constexpr int kPartStatusMessages = 272;

TEST_P(TransmitWithoutAPortTest, TransmitDialog_EndsAtTheFirstMessageWithoutAPortSayingWhy)
{
    const PortlessEnd& c = GetParam();
    VoiceEditor* dialog = voiceDialog();
    ASSERT_NE(dialog, nullptr);
    QString end;
    int bar = -1;
    ASSERT_TRUE(runModal(dialog, dialog, [&] {
        ASSERT_EQ(child<QComboBox>(dialog, "TransmitTypeComboBox")->currentText(), QStringLiteral("Normal User 1"));
        QTest::mouseClick(button(dialog, "StartButton"), Qt::LeftButton);
        if (c.reachable == 0) {
            // Over inside the click: not one tick of the pacing timer was waited for.
            EXPECT_NE(title(dialog), kSending);
        }
        ASSERT_TRUE(runUntil([&] { return title(dialog) != kSending; }));
        end = title(dialog);
        bar = progress(dialog);
        EXPECT_TRUE(button(dialog, "CloseButton")->isEnabled());
        EXPECT_TRUE(button(dialog, "StartButton")->isVisible());
        EXPECT_FALSE(button(dialog, "StopButton")->isVisible());
        QTest::mouseClick(button(dialog, "CloseButton"), Qt::LeftButton);
    }));
    EXPECT_EQ(end.toStdString(), c.words);
    EXPECT_EQ(int(portless->written.size()), c.reachable);
    // The message that found no port was the last one tried.
    EXPECT_EQ(portless->nowhere, 1);
    // The bar shows how far the sending got: nothing, or a little of the bank; never 100.
    if (c.reachable == 0) {
        EXPECT_EQ(bar, 0);
    } else {
        EXPECT_LT(bar, 100);
    }
}

TEST_P(TransmitWithoutAPortTest, TransmittingDialog_FailedEndIsABoxOverTheBarWhereItGotThenTheDialogGoes)
{
    const PortlessEnd& c = GetParam();
    BoxOverDialog reporter;
    MultiEditor* dialog = multiDialog();
    ASSERT_NE(dialog, nullptr);
    bool wentByItself = c.reachable == 0;
    ASSERT_TRUE(runModal(dialog, dialog, [&] { wentByItself = runUntil([&] { return !dialog->isVisible(); }, 10000); }));
    EXPECT_TRUE(wentByItself);
    ASSERT_EQ(reporter.boxes.size(), 1);
    EXPECT_EQ(reporter.boxes.first().kind, QStringLiteral("information"));
    EXPECT_EQ(reporter.boxes.first().caption, QStringLiteral("PIREL-VORN Editor"));
    const QString multiWords = c.reachable == 0
        ? QString::fromLatin1(c.words)
        : QStringLiteral("Transmit failed: %1 messages not sent").arg(296 - c.reachable);
    EXPECT_EQ(reporter.boxes.first().text.toStdString(), multiWords.toStdString());
    if (c.reachable == 0) {
        // Found no port at its first message: no dialog showed to wait in, and the box stood over
        // the window the transmit was started from.
        EXPECT_NE(reporter.boxes.first().parent, static_cast<QWidget*>(dialog));
        EXPECT_FALSE(reporter.dialogVisible);
    } else {
        // Behind the box the dialog says the same, its bar where the sending got to.
        EXPECT_TRUE(reporter.dialogVisible);
        EXPECT_EQ(reporter.barText.toStdString(), multiWords.toStdString());
        EXPECT_LT(reporter.barValue, 100);
    }
    // Tried: the message that found no port, then the parts' status that ends every multi send.
    EXPECT_EQ(int(portless->written.size()), c.reachable);
    EXPECT_EQ(portless->nowhere, 1 + kPartStatusMessages);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, TransmitWithoutAPortTest,
    ::testing::Values(PortlessEnd{"noPortSet", PortlessPort::Out::NotSet, 0, "Transmit failed: no MIDI Out port set"},
                      PortlessEnd{"portNotAvailable", PortlessPort::Out::NotAvailable, 0,
                                  "Transmit failed: MIDI Out port not available"},
                      PortlessEnd{"portGonePartWay", PortlessPort::Out::NotAvailable, 10,
                                  "Transmit failed: 3446 messages not sent"}),
    [](const ::testing::TestParamInfo<PortlessEnd>& info) { return std::string(info.param.name); });

// ==== TransmittingDialog ===========================================================================

TEST_F(TransmitTest, TransmittingDialog_SendsTheMultiAndClosesItselfAtTheEnd)
{
    const QList<QByteArray> expected = engineDump([](CSynthMemory& memory) { memory.sendMultiBulk(nullptr); });
    ASSERT_FALSE(expected.isEmpty());
    startRecording();
    MultiEditor* dialog = multiDialog();
    ASSERT_NE(dialog, nullptr);
    QString caption;
    QSize size;
    bool fixed = false;
    bool refused = false;
    ASSERT_TRUE(runModal(dialog, dialog, [&] {
        caption = dialog->windowTitle();
        size = dialog->size();
        fixed = dialog->minimumSize() == dialog->maximumSize();
        EXPECT_NE(child<QProgressBar>(dialog, "TransmitProgressBar"), nullptr);
        refused = !dialog->close() && dialog->isVisible();
        ASSERT_TRUE(runUntil([&] { return !dialog->isVisible(); }));
        EXPECT_EQ(progress(dialog), 100);
    }));
    ASSERT_TRUE(instrument->waitIdle(60000));
    EXPECT_EQ(caption, QStringLiteral("Transmitting bulk data....."));
    EXPECT_TRUE(fixed);
    EXPECT_GE(size.width(), 340);
    EXPECT_GE(size.height(), 77);
    EXPECT_TRUE(refused);
    // The multi's last tick also sends the parts' mute and solo, so only the bytes are compared.
    EXPECT_TRUE(keeping->written == expected) << keeping->written.size() << " of " << expected.size();
    api()->MAPI_lock(true);
    EXPECT_EQ(ImageValues::multiImage(*core->memory()), instrument->multiImage());
    api()->MAPI_lock(false);
}

TEST_F(TransmitTest, TransmittingDialog_EscapeEndsTheRunWhileTheDumpGoesOn)
{
    const QList<QByteArray> expected = engineDump([](CSynthMemory& memory) { memory.sendMultiBulk(nullptr); });
    keeping->written.clear();
    MultiEditor* dialog = multiDialog();
    ASSERT_NE(dialog, nullptr);
    int atEscape = -1;
    ASSERT_TRUE(runModal(dialog, dialog, [&] {
        QTest::keyClick(dialog, Qt::Key_Escape);
        atEscape = int(keeping->written.size());
        EXPECT_FALSE(dialog->isVisible());
    }));
    ASSERT_TRUE(runUntil([&] { return !bulkTimer()->isActive(); }));
    EXPECT_LT(atEscape, expected.size());
    EXPECT_TRUE(keeping->written == expected) << keeping->written.size() << " of " << expected.size();
}

TEST_F(TransmitTest, TransmittingDialog_ProgressBelowHundredOnlyMovesTheBar)
{
    TransmittingDialog dialog(nullptr, nullptr, true, Qt::Dialog);
    dialog.show();
    dialog.setProgress(40);
    EXPECT_EQ(progress(&dialog), 40);
    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());
    // The end is shown before the dialog goes by itself.
    dialog.setProgress(100);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(runUntil([&] { return !dialog.isVisible(); }, 10000));
    EXPECT_EQ(progress(&dialog), 100);
}

// A fresh installation stores no pause between the messages of a dump: the multi is sent before
// its window would ever be drawn. The dialog still shows the end, and keeps it a moment.
TEST_F(TransmitTest, TransmittingDialog_AQuickDumpShowsItsEndAMomentBeforeItCloses)
{
    ASSERT_EQ(prefs.values.value(IPrefsQuery::kDumpTransmitInterval), 0);
    MultiEditor* dialog = multiDialog();
    ASSERT_NE(dialog, nullptr);
    PaintWatch watch(dialog);
    ASSERT_TRUE(runModal(dialog, dialog, [&] { EXPECT_TRUE(runUntil([&] { return !dialog->isVisible(); }, 10000)); }));
    ASSERT_TRUE(instrument->waitIdle(60000));

    QStringList trace;
    for (const auto& [value, at] : watch.painted)
        trace << QStringLiteral("%1 at %2 ms").arg(value).arg(at);
    const std::string told = trace.join(QStringLiteral(", ")).toStdString() + ", hidden at "
        + std::to_string(watch.hiddenAt) + " ms";
    const qint64 endShown = watch.firstPaintAt(100);
    ASSERT_GE(endShown, 0) << told;
    ASSERT_GE(watch.hiddenAt, 0) << told;
    // Measured in whole milliseconds on both sides.
    EXPECT_GE(watch.hiddenAt - endShown, kBulkEndShownMs - 1) << told;
    api()->MAPI_lock(true);
    EXPECT_EQ(ImageValues::multiImage(*core->memory()), instrument->multiImage());
    api()->MAPI_lock(false);
}

// ==== Compare-mode sends ===========================================================================

class CompareTest : public TransmitTest {
protected:
    // Runs the compare dialog of `index` until it has closed itself; false when it stays.
    bool runToItsEnd(int index)
    {
        TransmitProgressIEditorExtensions* dialog = compareDialog(index);
        if (!dialog)
            return false;
        QPointer<QDialog> guard(dialog);
        bool closedItself = false;
        const bool gone = runModal(dialog, dialog, [&] {
            closedItself = runUntil([&] { return guard.isNull() || !guard->isVisible(); });
        });
        return gone && closedItself;
    }
};

TEST_F(CompareTest, CompareSends_OnSendsTheStoredVoiceOffTheEditBuffer)
{
    ASSERT_TRUE(voices()->loadToEditBuffer(kUser1, 5, false));
    // The stored voice renamed after the load: the two sends differ.
    ASSERT_TRUE(voices()->setVoiceName(kUser1, 5, QStringLiteral("Stored")));
    const QList<QByteArray> stored =
        engineDump([](CSynthMemory& memory) { memory.BulkDumpVoice(kUser1, 5, nullptr); });
    const QList<QByteArray> edited =
        engineDump([](CSynthMemory& memory) { memory.BulkDumpEditBuffer(nullptr, kUser1); });
    ASSERT_FALSE(stored.isEmpty());
    ASSERT_TRUE(stored != edited);

    const struct {
        const char* label;
        int index;
        const QList<QByteArray>& sent;
    } switches[] = {{"compare on", 36, stored}, {"compare off", 34, edited}};
    for (const auto& s : switches) {
        SCOPED_TRACE(s.label);
        keeping->written.clear();
        EXPECT_TRUE(runToItsEnd(s.index));
        ASSERT_TRUE(runUntil([&] { return !bulkTimer()->isActive(); }));
        EXPECT_TRUE(keeping->written == s.sent) << keeping->written.size() << " of " << s.sent.size();
    }
}

// A fresh image: the edit buffer came from no bank, so compare off sends nothing; no progress
// will come, so the run ends at once instead of waiting for a 100 that never comes.
TEST_F(CompareTest, CompareSends_OffWithTheOriginUnknownSendsNothingAndEndsAtOnce)
{
    short bank = 0;
    short voice = 0;
    bool unknown = false;
    voices()->getEditBufferVoice(bank, voice, unknown);
    ASSERT_TRUE(unknown);
    TransmitProgressIEditorExtensions* dialog = compareDialog(34);
    ASSERT_NE(dialog, nullptr);
    QPointer<QDialog> guard(dialog);
    bool shown = false;
    QTimer::singleShot(0, dialog, [&] {
        shown = guard && guard->isVisible();
        // Only a failing run gets here while it still shows; Escape ends it.
        if (shown)
            QTest::keyClick(guard, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog->EX_execute(), 0);
    ASSERT_TRUE(waitFor([&] { return guard.isNull(); }, 5000));
    EXPECT_FALSE(shown);
    EXPECT_FALSE(bulkTimer()->isActive());
    EXPECT_TRUE(keeping->written.isEmpty());
}

// ==== Without a memory API or preferences ==========================================================

TEST_F(TransmitTest, BulkTransmit_WithoutAMemoryApiNothingShowsAndEachGoes)
{
    for (int index : {6, 7, 34, 36}) {
        SCOPED_TRACE(index);
        int32_t status = -1;
        QWidget* editor = addOn->GP_create(index, &status);
        ASSERT_NE(editor, nullptr);
        QPointer<QWidget> guard(editor);
        bool shown = false;
        QTimer::singleShot(0, [&] { shown = guard && guard->isVisible(); });
        dynamic_cast<IEditorExtensions*>(editor)->EX_execute();
        ASSERT_TRUE(runUntil([&] { return guard.isNull(); }, 5000));
        EXPECT_FALSE(shown);
    }
    EXPECT_TRUE(keeping->written.isEmpty());
}

// Without preferences the memory API paces its dumps at 30 ms; the user bank is only begun.
TEST_F(TransmitTest, BulkTransmit_WithoutPreferencesBothDialogsRunAtThirtyMilliseconds)
{
    attach(keeping, nullptr);
    VoiceEditor* voice = voiceDialog();
    ASSERT_NE(voice, nullptr);
    int interval = -1;
    ASSERT_TRUE(runModal(voice, voice, [&] {
        child<QComboBox>(voice, "TransmitTypeComboBox")->setCurrentIndex(1);
        QTest::mouseClick(button(voice, "StartButton"), Qt::LeftButton);
        interval = bulkTimer()->interval();
        ASSERT_TRUE(runUntil([&] { return ticks.size() >= 3; }));
        EXPECT_EQ(title(voice), kSending);
        QTest::mouseClick(button(voice, "StopButton"), Qt::LeftButton);
        button(voice, "CloseButton")->click();
    }));
    EXPECT_EQ(interval, 30);
    EXPECT_TRUE(pacedOnePerTick(ticks, int(keeping->written.size())));

    startRecording();
    MultiEditor* multi = multiDialog();
    ASSERT_NE(multi, nullptr);
    interval = -1;
    ASSERT_TRUE(runModal(multi, multi, [&] {
        interval = bulkTimer()->interval();
        ASSERT_TRUE(runUntil([&] { return !multi->isVisible(); }));
    }));
    EXPECT_EQ(interval, 30);
}

// ==== Reports from another thread ==================================================================

TEST_F(TransmitTest, BulkTransmit_WorkerReportsReachTheDialogsOnTheGuiThread)
{
    TransmitDialog voice(nullptr, nullptr, true, Qt::Dialog);
    TransmittingDialog multi(nullptr, nullptr, true, Qt::Dialog);
    voice.StartTransfer();
    multi.show();
    std::thread([&] {
        for (int percent = 1; percent <= 100; ++percent) {
            voice.setProgress(percent);
            multi.setProgress(percent);
        }
    }).join();
    // Nothing acts on the worker.
    EXPECT_EQ(title(&voice), kSending);
    EXPECT_TRUE(multi.isVisible());
    ASSERT_TRUE(runUntil([&] { return title(&voice) == kCompleted && !multi.isVisible(); }, 10000));
    EXPECT_EQ(progress(&voice), 100);
    EXPECT_EQ(progress(&multi), 100);

    // A bridge reaches only its own class.
    voice.StartTransfer();
    TransmittingDialog_setProgress_bridge(&voice, 100);
    EXPECT_EQ(title(&voice), kSending);
}

TEST_F(TransmitTest, BulkTransmit_ReportsForADeletedDialogReachNothing)
{
    auto* voice = new TransmitDialog(nullptr, nullptr, true, Qt::Dialog);
    auto* multi = new TransmittingDialog(nullptr, nullptr, true, Qt::Dialog);
    std::thread([&] {
        voice->setProgress(100);
        multi->setProgress(100);
    }).join();
    delete voice;
    delete multi;
    ASSERT_TRUE(runMarshalledCalls());
}

// ==== Pictures =====================================================================================

TEST_F(TransmitTest, BulkTransmit_MatchTheirReferencePictures)
{
    VoiceEditor* voice = voiceDialog();
    ASSERT_NE(voice, nullptr);
    ASSERT_TRUE(runModal(voice, voice, [&] { EXPECT_TRUE(matchesReference(*voice, "screens", "transmit")); }));

    // The multi held at 40 %: its first message leaves, the next would only after a long pause.
    prefs.values[IPrefsQuery::kDumpTransmitInterval] = 600000;
    MultiEditor* multi = multiDialog();
    ASSERT_NE(multi, nullptr);
    ASSERT_TRUE(runModal(multi, multi, [&] {
        multi->setProgress(40);
        EXPECT_TRUE(matchesReference(*multi, "screens", "transmitting"));
    }));
    voices()->stopBulkRequest();
    bulkTimer()->stop();
}

// The longest words a failed transmit ends with fit both dialogs, beside a bar where the sending
// stopped: a whole user bank not sent, no MIDI Out port, and one that is not there.
TEST_F(TransmitTest, BulkTransmit_FailedEndsMatchTheirReferencePictures)
{
    // The multi's box is only noted.
    RecordingUserReporter reporter;
    const struct {
        int missed;
        // Where the bar was when the port was found gone.
        int got;
        const char* name;
    } ends[] = {{3456, 40, "transmit-failed-count"}, {-1, 0, "transmit-failed-noport"},
                {-2, 0, "transmit-failed-notavailable"}};
    for (const auto& [missed, got, name] : ends) {
        TransmitDialog voice(nullptr, nullptr, true, Qt::Dialog);
        voice.StartTransfer();
        voice.setProgress(got);
        voice.setSendError(missed);
        voice.setProgress(100);
        EXPECT_TRUE(matchesReference(voice, "screens", QString::fromLatin1(name)));

        TransmittingDialog multi(nullptr, nullptr, true, Qt::Dialog);
        multi.setProgress(got);
        multi.setSendError(missed);
        multi.setProgress(100);
        const QString multiName =
            QString::fromLatin1(name).replace(QStringLiteral("transmit-"), QStringLiteral("transmitting-"));
        EXPECT_TRUE(matchesReference(multi, "screens", multiName));
    }
}

} // namespace
