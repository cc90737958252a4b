// The two bulk receive dialogs on the real memory-API object, answered by the simulated
// instrument on its own thread.

#include "FakeMemAPI.h"
#include "InstrumentDialogFixture.h"
#include "PortlessPort.h"
#include "RecordingUserReporter.h"
#include "ReferenceImage.h"

#include <BulkReceiveErrors.h>
#include <BulkReports.h>
#include <DialogsIEditorExtensions.h>
#include <ImageValues.h>
#include <InstrumentPortProxy.h>
#include <ReceiveDialog.h>
#include <ReceivingDialog.h>
#include <SimulatedInstrument.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace {

// Status text after a report of 100.
const QString kCompleted = QStringLiteral("Receive completed successfully");
const QString kTimeoutText = QStringLiteral("Bulk Data Timeout Error!");

using VoiceEditor = DialogsIEditorExtensions<ReceiveDialog>;
using MultiEditor = DialogsIEditorExtensions<ReceivingDialog>;

// The group box's title serves as the dialog's status line: "Receive", then "Receiving...", then a
// result.
QString status(QObject* dialog)
{
    return child<QGroupBox>(dialog, "GroupBox")->title();
}

// The progress bar's current value, 0 to 100.
int progress(QObject* dialog)
{
    return child<QProgressBar>(dialog, "ReceiveProgressBar")->value();
}

// A dialog made without the memory API has no receive list and cannot start; one entry, the
// presets' (the last), lets it.
void addEntry(ReceiveDialog* dialog)
{
    child<QComboBox>(dialog, "ReceiveTypeComboBox")->addItem(QStringLiteral("Preset"));
}

// The receive dialogs made by the add-on.
class ReceiveDialogTest : public InstrumentDialogTest {
protected:
    // Editor indices 3 and 4 in the add-on. The same indices go to GP_create in the test without a
    // memory API.
    VoiceEditor* voiceDialog(bool withApi = true) { return create<VoiceEditor>(3, withApi); }
    MultiEditor* multiDialog(bool withApi = true) { return create<MultiEditor>(4, withApi); }
};

// ==== ReceiveDialog ================================================================================

TEST_F(ReceiveDialogTest, ReceiveDialog_FormHasItsNamesTextsTabOrderAndMinimumSize)
{
    VoiceEditor* dialog = voiceDialog();
    ASSERT_NE(dialog, nullptr);
    QStringList items;
    QStringList tabOrder;
    QSize fixedSize;
    bool fixed = false;
    ASSERT_TRUE(runModal(dialog, dialog, [&] {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Receive"));
        EXPECT_EQ(child<QLabel>(dialog, "ReceiveTypeLabel")->text(), QStringLiteral("ReceiveType"));
        EXPECT_EQ(status(dialog), QStringLiteral("Receive"));
        EXPECT_EQ(child<QGroupBox>(dialog, "GroupBox")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        auto* list = child<QComboBox>(dialog, "ReceiveTypeComboBox");
        EXPECT_FALSE(list->isEditable());
        // The item texts are copied out so they can be compared after the modal run ends.
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        EXPECT_EQ(list->currentIndex(), 0);
        auto* bar = child<QProgressBar>(dialog, "ReceiveProgressBar");
        EXPECT_TRUE(bar->isTextVisible());
        EXPECT_EQ(bar->value(), 0);
        EXPECT_EQ(child<QPushButton>(dialog, "StartButton")->text(), QStringLiteral("Start"));
        EXPECT_EQ(child<QPushButton>(dialog, "StopButton")->text(), QStringLiteral("Stop"));
        EXPECT_EQ(child<QPushButton>(dialog, "CloseButton")->text(), QStringLiteral("Close"));
        EXPECT_TRUE(child<QPushButton>(dialog, "StartButton")->isVisible());
        EXPECT_FALSE(child<QPushButton>(dialog, "StopButton")->isVisible());
        // Stop and Start share one place, so the chain is walked with Stop shown.
        child<QPushButton>(dialog, "StopButton")->show();
        QWidget* w = list;
        // Takes the first four widgets that can take focus, starting at the list and skipping
        // NoFocus widgets such as labels and the bar. Expected order: list, Stop, Start, Close.
        for (int i = 0; i < 4; ++i, w = w->nextInFocusChain()) {
            while (w->focusPolicy() == Qt::NoFocus)
                w = w->nextInFocusChain();
            tabOrder << w->objectName();
        }
        // Hidden again so the dialog is back in its idle state before it closes.
        child<QPushButton>(dialog, "StopButton")->hide();
        fixedSize = dialog->size();
        fixed = dialog->minimumSize() == dialog->maximumSize();
    }));
    // With the memory API the list has four entries, and the last one is the presets'.
    EXPECT_EQ(items, (QStringList{"Normal User 1", "Normal User 2", "Normal User 1 + 2 + Drum User", "Preset 1"}));
    EXPECT_EQ(tabOrder, (QStringList{"ReceiveTypeComboBox", "StopButton", "StartButton", "CloseButton"}));
    EXPECT_TRUE(fixed);
    EXPECT_GE(fixedSize.width(), 313);
    EXPECT_GE(fixedSize.height(), 212);
}

// One entry of the receive list and what it fetches.
struct Entry {
    // Position of the entry in ReceiveTypeComboBox.
    int index;
    // Banks that must equal the instrument's afterwards.
    QList<int16_t> received;
    // Banks that must be left exactly as they were.
    QList<int16_t> untouched;
};

TEST_F(ReceiveDialogTest, ReceiveDialog_EachEntryReceivesItsBanksEndToEnd)
{
    // Entry 0 is not listed here; the stop test covers it. Entry 2 fetches both user banks, and
    // entry 3 fetches only the preset bank.
    const Entry entries[] = {
        {1, {kUser2}, {kUser1, kPresetBank}},
        {2, {kUser1, kUser2}, {kPresetBank}},
        {3, {kPresetBank}, {kUser1, kUser2}},
    };
    // The preset bank has kPresetVoices voices and each user bank has kUserVoices.
    const auto count = [](int16_t category) { return category == kPresetBank ? kPresetVoices : kUserVoices; };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.index);
        QMap<int16_t, QList<QByteArray>> before;
        for (int16_t category : entry.untouched)
            before[category] = editorVoices(category, count(category));
        // The preset file's bytes before the receive, used to tell whether this entry rewrote it.
        QFile presets(core->dir().filePath(kPresetFile));
        ASSERT_TRUE(presets.open(QIODevice::ReadOnly));
        const QByteArray presetFileBefore = presets.readAll();
        presets.close();

        VoiceEditor* dialog = voiceDialog();
        ASSERT_NE(dialog, nullptr);
        // updateBulk is expected once for each completed receive.
        QSignalSpy updates(dialog, &ReceiveDialog::updateBulk);
        QStringList statuses;
        QList<int> values;
        ASSERT_TRUE(runModal(dialog, dialog, [&] {
            child<QComboBox>(dialog, "ReceiveTypeComboBox")->setCurrentIndex(entry.index);
            QTest::mouseClick(child<QPushButton>(dialog, "StartButton"), Qt::LeftButton);
            statuses << status(dialog);
            EXPECT_FALSE(child<QPushButton>(dialog, "CloseButton")->isEnabled());
            EXPECT_FALSE(child<QComboBox>(dialog, "ReceiveTypeComboBox")->isEnabled());
            EXPECT_TRUE(child<QPushButton>(dialog, "StopButton")->isVisible());
            // Records each distinct bar value while polling, and ends as soon as the status leaves
            // "Receiving...".
            ASSERT_TRUE(waitFor([&] {
                if (values.isEmpty() || values.last() != progress(dialog))
                    values << progress(dialog);
                return status(dialog) != statuses.first();
            }));
            statuses << status(dialog);
            EXPECT_TRUE(child<QPushButton>(dialog, "CloseButton")->isEnabled());
            EXPECT_TRUE(child<QPushButton>(dialog, "StartButton")->isVisible());
            EXPECT_FALSE(child<QPushButton>(dialog, "StopButton")->isVisible());
            QTest::mouseClick(child<QPushButton>(dialog, "CloseButton"), Qt::LeftButton);
        }));
        ASSERT_TRUE(instrument->waitIdle(60000));
        // Exactly two statuses were seen, with no error in between.
        EXPECT_EQ(statuses, (QStringList{"Receiving...", kCompleted}));
        ASSERT_FALSE(values.isEmpty());
        EXPECT_EQ(values.last(), 100);
        EXPECT_EQ(updates.count(), 1);
        for (int16_t category : entry.received)
            EXPECT_TRUE(holdsInstrumentVoices(category, 0, count(category)));
        for (int16_t category : entry.untouched)
            EXPECT_EQ(editorVoices(category, count(category)), before[category]) << category;

        presets.setFileName(core->dir().filePath(kPresetFile));
        ASSERT_TRUE(presets.open(QIODevice::ReadOnly));
        // The file changes exactly when the entry fetches the preset bank, which here means entry
        // 3 only.
        EXPECT_EQ(presets.readAll() != presetFileBefore, entry.received.contains(kPresetBank));
    }
}

// The engine reports progress by the clock, so a paused instrument reports nothing more: the
// report after progress is the Qt side's own signal, as the engine would have sent it.
TEST_F(ReceiveDialogTest, ReceiveDialog_StopPartWayKeepsWhatArrivedAndTheRestAsItWas)
{
    const struct {
        int entry;
        int16_t category;
        bool reported;
    } cases[] = {{0, kUser1, false}, {1, kUser2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const QList<QByteArray> before = editorVoices(c.category, kUserVoices);
        VoiceEditor* dialog = voiceDialog();
        ASSERT_NE(dialog, nullptr);
        QSignalSpy cancels(dialog, &ReceiveDialog::stopBulkTransfer);
        QSignalSpy withdrawals(dialog, &ReceiveDialog::timeoutBulkReceive);
        // A bank travels as 27 messages per voice: ten voices and a little.
        instrument->pauseAfter(27 * 10 + 5);
        ASSERT_TRUE(runModal(dialog, dialog, [&] {
            child<QComboBox>(dialog, "ReceiveTypeComboBox")->setCurrentIndex(c.entry);
            QTest::mouseClick(child<QPushButton>(dialog, "StartButton"), Qt::LeftButton);
            ASSERT_TRUE(instrument->waitPaused(60000));
            if (c.reported) {
                // Stands for the engine's own progress signal, since a paused instrument produces
                // none.
                emit core->qobject()->bulkProgressChanged(7);
                EXPECT_EQ(progress(dialog), 7);
            }
            QTest::mouseClick(child<QPushButton>(dialog, "StopButton"), Qt::LeftButton);
            EXPECT_EQ(status(dialog), QStringLiteral("Receiving..."));
            // Stop resets the bar to 0 but leaves the "Receiving..." title.
            EXPECT_EQ(progress(dialog), 0);
            EXPECT_TRUE(child<QPushButton>(dialog, "CloseButton")->isEnabled());
            EXPECT_TRUE(child<QPushButton>(dialog, "StartButton")->isVisible());
            QTest::mouseClick(child<QPushButton>(dialog, "CloseButton"), Qt::LeftButton);
        }));
        // Example: with a report of 7, Stop cancels through stopBulkTransfer (1, 0). With no
        // report it withdraws through timeoutBulkReceive (0, 1).
        EXPECT_EQ(cancels.count(), c.reported ? 1 : 0);
        EXPECT_EQ(withdrawals.count(), c.reported ? 0 : 1);

        // The answer in hand goes on; no further voice is asked for.
        instrument->resume();
        ASSERT_TRUE(instrument->waitIdle(60000));
        QCoreApplication::processEvents();
        const QList<QByteArray> after = editorVoices(c.category, kUserVoices);
        int arrived = 0;
        // Counts the leading voices that equal the instrument's copy.
        while (arrived < kUserVoices && after.at(arrived) == instrument->voice(c.category, int16_t(arrived)))
            ++arrived;
        EXPECT_GE(arrived, 10);
        // 10 or 11: the answer already in hand may complete the eleventh voice, but nothing after
        // it is asked for.
        EXPECT_LE(arrived, 11);
        // The voice the stop cut may hold part of its dump; every one after it is as it was.
        EXPECT_TRUE(after.mid(arrived + 1) == before.mid(arrived + 1)) << arrived;
    }
}

TEST_F(ReceiveDialogTest, ReceiveDialog_StopBeforeAnyProgressWithdrawsTheRequest)
{
    // Silent, so Stop always comes before any progress.
    instrument->setSilent(true);
    VoiceEditor* dialog = voiceDialog();
    ASSERT_NE(dialog, nullptr);
    QSignalSpy cancels(dialog, &ReceiveDialog::stopBulkTransfer);
    QSignalSpy withdrawals(dialog, &ReceiveDialog::timeoutBulkReceive);
    ASSERT_TRUE(runModal(dialog, dialog, [&] {
        QTest::mouseClick(child<QPushButton>(dialog, "StartButton"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(dialog, "StopButton"), Qt::LeftButton);
        EXPECT_EQ(status(dialog), QStringLiteral("Receiving..."));
    }));
    EXPECT_EQ(cancels.count(), 0);
    EXPECT_EQ(withdrawals.count(), 1);
}

TEST_F(ReceiveDialogTest, ReceiveDialog_ClosingIsRefusedWhileReceivingAndWorksAfterwards)
{
    instrument->setSilent(true);
    VoiceEditor* dialog = voiceDialog();
    ASSERT_NE(dialog, nullptr);
    QSignalSpy updates(dialog, &ReceiveDialog::updateBulk);
    bool closedByEscape = false;
    ASSERT_TRUE(runModal(dialog, dialog, [&] {
        QTest::mouseClick(child<QPushButton>(dialog, "StartButton"), Qt::LeftButton);
        // Escape and close() are both refused while receiving, and close() returns false.
        QTest::keyClick(dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialog->close());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(updates.count(), 0);
        // A report of 100 ends the receive and emits updateBulk once. After that, Escape closes
        // the dialog.
        dialog->setProgress(100);
        QTest::keyClick(dialog, Qt::Key_Escape);
        closedByEscape = !dialog->isVisible();
    }));
    EXPECT_TRUE(closedByEscape);
    EXPECT_EQ(updates.count(), 1);
}

// Start with no entry to choose requests nothing: the button is disabled while the list is empty,
// and a start that comes all the same (by name) leaves the dialog idle. Entries enable it.
TEST_F(ReceiveDialogTest, ReceiveDialog_EmptyCategoryListRequestsNothing)
{
    // With no entry the Start button must be disabled. With two entries, a start asks for entry 0.
    const struct Case {
        const char* name;
        int names;
    } cases[] = {{"no entry", 0}, {"two entries", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMemAPI double_;
        // Gives a name only for kind 3 and values below c.names, so the list gets exactly c.names
        // entries.
        double_.displayText = [&](int kind, int value, int) {
            return kind == 3 && value < c.names ? QStringLiteral("Entry %1").arg(value) : QString();
        };
        VoiceEditor* dialog = voiceDialog(false);
        ASSERT_NE(dialog, nullptr);
        // Made without the memory API and then given the double, so the list comes only from
        // displayText.
        dialog->EX_postInitialize(&double_);
        QSignalSpy voiceRequests(dialog, &ReceiveDialog::startBulkTransfer);
        QSignalSpy presetRequests(dialog, &ReceiveDialog::startPresetTransfer);
        bool enabled = false;
        bool idleAfterStart = false;
        ASSERT_TRUE(runModal(dialog, dialog, [&] {
            QPushButton* start = child<QPushButton>(dialog, "StartButton");
            // Read before the click, because a click on a disabled button does nothing.
            enabled = start->isEnabled();
            QTest::mouseClick(start, Qt::LeftButton);
            if (c.names == 0) {
                // Calling the slot by name gets past the disabled button. The dialog must still
                // stay idle with the "Receive" title.
                ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "StartTransfer"));
                idleAfterStart = start->isVisible() && child<QPushButton>(dialog, "StopButton")->isHidden()
                                 && child<QPushButton>(dialog, "CloseButton")->isEnabled();
                EXPECT_EQ(status(dialog), QStringLiteral("Receive"));
            } else {
                QTest::mouseClick(child<QPushButton>(dialog, "StopButton"), Qt::LeftButton);
            }
            QTest::mouseClick(child<QPushButton>(dialog, "CloseButton"), Qt::LeftButton);
        }));
        EXPECT_EQ(enabled, c.names > 0);
        if (c.names == 0) {
            EXPECT_TRUE(idleAfterStart);
            EXPECT_EQ(voiceRequests.count(), 0);
            EXPECT_EQ(presetRequests.count(), 0);
        } else {
            ASSERT_EQ(voiceRequests.count(), 1);
            // The request carries the chosen entry's index, 0 by default.
            EXPECT_EQ(voiceRequests.first().first().toInt(), 0);
            EXPECT_EQ(presetRequests.count(), 0);
        }
    }
}

// ==== Time-outs ====================================================================================

// The engine may report 0 % as the request goes out (it reports by the clock); then the wait for
// the next report applies from there.
TEST_F(ReceiveDialogTest, ReceiveDialog_SilentInstrumentTimesOutAfterTheRealIntervals)
{
    instrument->setSilent(true);
    VoiceEditor* dialog = voiceDialog();
    ASSERT_NE(dialog, nullptr);
    QSignalSpy withdrawals(dialog, &ReceiveDialog::timeoutBulkReceive);
    QElapsedTimer clock;
    // Time of the last progress report the engine sent, or -1 if it sent none.
    qint64 lastReport = -1;
    QObject::connect(core->qobject(), &PirelIMemAPIQObject::bulkProgressChanged, dialog,
                     [&] { lastReport = clock.elapsed(); });
    qint64 elapsed = -1;
    ASSERT_TRUE(runModal(dialog, dialog, [&] {
        clock.start();
        QTest::mouseClick(child<QPushButton>(dialog, "StartButton"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return status(dialog) == kTimeoutText; }, 20000));
        elapsed = clock.elapsed();
        EXPECT_TRUE(child<QPushButton>(dialog, "CloseButton")->isEnabled());
    }));
    // With no report the test requires at least about 8000 ms from Start. After a report it
    // requires at least about 4000 ms from that report. Both bounds leave 10 ms of slack.
    if (lastReport < 0)
        EXPECT_GE(elapsed, 7990);
    else
        EXPECT_GE(elapsed - lastReport, 3990) << lastReport;
    // The upper bound catches a wait that never ends or that restarts.
    EXPECT_LT(elapsed, 12000);
    EXPECT_EQ(withdrawals.count(), 1);
}

// The shortened intervals: 400 ms for the first report, 200 ms after each report below 100. The
// dialog runs without the memory API, so that only the test reports.
TEST(ReceiveDialogTimeouts, ReceiveDialog_TimesOutOnlyWhenReportsStopAndKeepsTheBar)
{
    BulkTimeouts::setForTests(400, 200);
    ReceiveDialog dialog(nullptr, nullptr, true, Qt::Dialog);
    // Without an entry the dialog could not start.
    addEntry(&dialog);
    QSignalSpy withdrawals(&dialog, &ReceiveDialog::timeoutBulkReceive);
    QElapsedTimer clock;
    clock.start();
    dialog.StartTransfer();
    ASSERT_TRUE(waitFor([&] { return status(&dialog) == kTimeoutText; }, 5000));
    // 5 ms of slack below the 400 ms first wait, for timer rounding.
    EXPECT_GE(clock.elapsed(), 395);
    EXPECT_EQ(withdrawals.count(), 1);
    EXPECT_TRUE(child<QPushButton>(&dialog, "CloseButton")->isEnabled());

    // Each report, made when half the wait has gone, starts the wait afresh; the gap after the
    // last one ends it.
    dialog.StartTransfer();
    // The wait is the direct-child QTimer. The comment further down relies on it being the only
    // timer.
    QTimer* wait = dialog.findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(wait, nullptr);
    // Half the wait passes with the event loop still, so that a slow machine cannot let it end
    // before the report; a wait started afresh has nearly its whole 200 ms before it, however
    // long the report took.
    for (int percent = 10; percent <= 50; percent += 10) {
        ASSERT_TRUE(passTimeWithoutEvents([&] { return wait->remainingTime() <= 100; }, 5000));
        ASSERT_EQ(status(&dialog), QStringLiteral("Receiving...")) << percent;
        QElapsedTimer report;
        report.start();
        dialog.setProgress(percent);
        // Example: restarted at 200 ms after a 20 ms report gives about 180 + 20 = 200, which is
        // more than 150. A wait that was not restarted would give at most about 100 plus the
        // report's time.
        EXPECT_GT(wait->remainingTime() + report.elapsed(), 150) << percent;
    }
    clock.restart();
    ASSERT_TRUE(waitFor([&] { return status(&dialog) == kTimeoutText; }, 5000));
    // The 200 ms wait after the step at 50 ran out, and the bar keeps 50.
    EXPECT_GE(clock.elapsed(), 195);
    EXPECT_EQ(progress(&dialog), 50);

    // A report of 100 ends the timing.
    dialog.StartTransfer();
    dialog.setProgress(100);
    EXPECT_EQ(status(&dialog), kCompleted);
    EXPECT_FALSE(wait->isActive());

    // A step the worker reported just before the user pressed Stop, delivered after it, moves
    // nothing and starts no wait: no time-out follows on the idle dialog.
    dialog.StartTransfer();
    // This step is taken before Stop. The step at 30 stands for one delivered after it.
    dialog.setProgress(20);
    child<QPushButton>(&dialog, "StopButton")->click();
    dialog.setProgress(30);
    EXPECT_FALSE(wait->isActive());
    // Stop reset the bar to 0, and the late step did not move it.
    EXPECT_EQ(progress(&dialog), 0);
    // The wait is the dialog's only timer: stopped, it leaves nothing that could time out later.
    QCoreApplication::processEvents();
    EXPECT_NE(status(&dialog), kTimeoutText);
    // The waits are set back with (0, 0) before the test ends, as the preset time-out test also
    // does.
    BulkTimeouts::setForTests(0, 0);
}

// ==== Errors =======================================================================================

TEST_F(ReceiveDialogTest, ReceiveDialog_SpoiledChecksumShowsItsTextAndCancels)
{
    // The instrument corrupts a checksum, so the engine reports the checksum error code.
    instrument->spoilChecksum(3);
    VoiceEditor* dialog = voiceDialog();
    ASSERT_NE(dialog, nullptr);
    QSignalSpy cancels(dialog, &ReceiveDialog::stopBulkTransfer);
    ASSERT_TRUE(runModal(dialog, dialog, [&] {
        QTest::mouseClick(child<QPushButton>(dialog, "StartButton"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return status(dialog) == QStringLiteral("Bulk Data Checksum Error!"); }));
        EXPECT_TRUE(child<QPushButton>(dialog, "CloseButton")->isEnabled());
        EXPECT_TRUE(child<QComboBox>(dialog, "ReceiveTypeComboBox")->isEnabled());
        EXPECT_TRUE(child<QPushButton>(dialog, "StartButton")->isVisible());
    }));
    // At least one stop, because further reports may still arrive after the first error.
    EXPECT_GE(cancels.count(), 1);
}

TEST(ReceiveDialogCodes, ReceiveDialog_EachCodeGivesItsTextOrNone)
{
    const struct {
        int code;
        const char* status;
        int stops;
    } cases[] = {
        {0, "Receiving...", 0},
        {1, "Bulk Data Checksum Error!", 1},
        {2, "Bulk Data Byte Count Error!", 1},
        {3, "Bulk Data Number Error!", 1},
        {4, "Receiving...", 1},
        {-1, "Receiving...", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ReceiveDialog dialog(nullptr, nullptr, true, Qt::Dialog);
        addEntry(&dialog);
        QSignalSpy stops(&dialog, &ReceiveDialog::stopBulkTransfer);
        dialog.StartTransfer();
        dialog.getBulkRcvError(c.code);
        EXPECT_EQ(status(&dialog), QString::fromLatin1(c.status));
        EXPECT_EQ(stops.count(), c.stops);
        // Any non-zero code ends the receive and frees Close.
        EXPECT_EQ(child<QPushButton>(&dialog, "CloseButton")->isEnabled(), c.code != 0);
    }
}

// ==== Without a port ==============================================================================

// The tone generator's ports as a receive finds them: each set or not, and there or not.
struct ReceivePorts {
    // Case name, used in the test's name.
    const char* name;
    // Whether the In port is chosen and whether it is present.
    bool inSet;
    bool inThere;
    // Whether the Out port is chosen and whether it is present.
    bool outSet;
    bool outThere;
    // Expected text for both the voice dialog's status line and the multi dialog's box.
    const char* words;
};

class ReceiveWithoutAPortTest : public ReceiveDialogTest, public ::testing::WithParamInterface<ReceivePorts> {
protected:
    void SetUp() override
    {
        ReceiveDialogTest::SetUp();
        // If the base SetUp failed fatally, the fixture may be incomplete, so nothing here may
        // touch it.
        if (HasFatalFailure())
            return;
        const ReceivePorts& c = GetParam();
        // Rebinds the memory API to the port double while keeping the real preferences.
        api()->MAPI_associate(&portless, &prefs, 0, nullptr);
        // A chosen port gets a non-null id; a null QUuid stands for no port chosen.
        const QUuid ports[2] = {
            c.inSet ? QUuid::fromString(QStringLiteral("{55555555-0000-4000-8000-000000000001}")) : QUuid(),
            c.outSet ? QUuid::fromString(QStringLiteral("{55555555-0000-4000-8000-000000000002}")) : QUuid()};
        portless.selectPorts(ports, 0);
        // A port counts as present only if it is also chosen.
        portless.available[0] = c.inSet && c.inThere;
        portless.available[1] = c.outSet && c.outThere;
    }
    void TearDown() override
    {
        // Puts the real port back before the base fixture tears down.
        api()->MAPI_associate(port.get(), &prefs, 0, nullptr);
        ReceiveDialogTest::TearDown();
    }

    PortlessPort portless{PortlessPort::Out::NotSet};
};

// A receive that cannot ask, or could never hear the answer, names the missing port at once
// instead of waiting out its time-out and blaming the instrument.
TEST_P(ReceiveWithoutAPortTest, BothReceivesNameTheMissingPortAtOnce)
{
    const ReceivePorts& c = GetParam();
    RecordingUserReporter reporter;

    VoiceEditor* voice = voiceDialog();
    ASSERT_NE(voice, nullptr);
    QString said;
    ASSERT_TRUE(runModal(voice, voice, [&] {
        QTest::mouseClick(child<QPushButton>(voice, "StartButton"), Qt::LeftButton);
        // Said inside the click, before any turn of the event loop.
        said = status(voice);
        EXPECT_TRUE(child<QPushButton>(voice, "StartButton")->isVisible());
        EXPECT_FALSE(child<QPushButton>(voice, "StopButton")->isVisible());
        EXPECT_TRUE(child<QPushButton>(voice, "CloseButton")->isEnabled());
        EXPECT_TRUE(child<QComboBox>(voice, "ReceiveTypeComboBox")->isEnabled());
        // No request went out, so the bar never moved from 0.
        EXPECT_EQ(progress(voice), 0);
    }));
    EXPECT_EQ(said.toStdString(), c.words);

    MultiEditor* multi = multiDialog();
    ASSERT_NE(multi, nullptr);
    bool waited = false;
    // The multi dialog reports through a box and never shows.
    ASSERT_TRUE(runModal(multi, multi, [&] { waited = multi->isVisible(); }));
    // The box said it; nothing was left for the dialog to wait for.
    EXPECT_FALSE(waited);
    // Exactly one box: the voice dialog uses its status line and makes none.
    ASSERT_EQ(reporter.boxes.size(), 1);
    EXPECT_EQ(reporter.boxes.first().kind, QStringLiteral("information"));
    EXPECT_EQ(reporter.boxes.first().caption, QStringLiteral("PIREL-VORN Editor"));
    EXPECT_EQ(reporter.boxes.first().text.toStdString(), c.words);
    // Not a single request was written.
    EXPECT_TRUE(portless.written.isEmpty());
    // Not a single message was written to the port, nor sent with no port at all.
    EXPECT_EQ(portless.nowhere, 0);
}

// The longest words of a missing port fit the voice receive's status line.
TEST_F(ReceiveDialogTest, ReceiveDialog_MissingPortWordsMatchTheirReferencePicture)
{
    using namespace BulkReceivePorts;
    VoiceEditor* voice = voiceDialog();
    ASSERT_NE(voice, nullptr);
    ASSERT_TRUE(runModal(voice, voice, [&] {
        // Two port-flag combinations with the longest texts, each passed as an error code straight
        // after Start.
        for (const auto& [ports, name] : {std::pair{kOutNotAvailable | kInNotSet, "receive-failed-ports-mixed"},
                                          {kOutNotAvailable | kInNotAvailable, "receive-failed-ports-gone"}}) {
            QTest::mouseClick(child<QPushButton>(voice, "StartButton"), Qt::LeftButton);
            voice->getBulkRcvError(ports);
            EXPECT_TRUE(matchesReference(*voice, "screens", QString::fromLatin1(name)));
        }
    }));
}

// Example: inNotThere has the In port chosen but absent and the Out port present, so the expected
// words are "MIDI In port not available".
INSTANTIATE_TEST_SUITE_P(
    Ports, ReceiveWithoutAPortTest,
    ::testing::Values(
        ReceivePorts{"noneSet", false, false, false, false, "No MIDI In or Out port set"},
        ReceivePorts{"outNotSet", true, true, false, false, "No MIDI Out port set"},
        ReceivePorts{"inNotSet", false, false, true, true, "No MIDI In port set"},
        ReceivePorts{"inNotThere", true, false, true, true, "MIDI In port not available"},
        ReceivePorts{"bothNotThere", true, false, true, false, "MIDI In and Out ports not available"},
        ReceivePorts{"outNotThereInNotSet", false, false, true, false,
                     "MIDI Out port not available, In not set"}),
    [](const ::testing::TestParamInfo<ReceivePorts>& info) { return std::string(info.param.name); });

// ==== Reports from another thread ==================================================================

TEST_F(ReceiveDialogTest, ReceiveDialog_WorkerBurstEndsAtTheCompletionWithoutEverWaiting)
{
    // A QPointer so that the dialog can be passed where a raw pointer is taken and deleted
    // explicitly at the end.
    QPointer<ReceiveDialog> dialog = new ReceiveDialog(nullptr, nullptr, true, Qt::Dialog);
    addEntry(dialog);
    dialog->StartTransfer();
    // The GUI thread holds the memory API's mutex, as it may while the MIDI thread reports.
    api()->MAPI_lock(true);
    // The burst must finish while the GUI thread holds the lock, proving setProgress waits neither
    // for the GUI thread nor for the lock.
    auto burst = std::async(std::launch::async, [&] {
        for (int percent = 1; percent <= 100; ++percent)
            dialog->setProgress(percent);
    });
    const bool returned = burst.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // The lock is released before the assertion, so a failure cannot leave it held.
    api()->MAPI_lock(false);
    ASSERT_TRUE(returned);
    ASSERT_TRUE(waitFor([&] { return status(dialog) == kCompleted; }, 10000));
    EXPECT_EQ(progress(dialog), 100);
    // An extra turn of the event loop must not bring any late report that moves the status back.
    QCoreApplication::processEvents();
    EXPECT_EQ(status(dialog), kCompleted);
    delete dialog;
}

// The GUI thread takes deliveries while the bursts run, so a delivery and a report meet at every
// point of their steps; whatever is skipped, each round ends at 100.
TEST(BulkProgressRelay, ReceiveDialog_EveryBurstEndsAtTheLastReportWhileTheGuiKeepsTaking)
{
    ReceiveDialog dialog(nullptr, nullptr, true, Qt::Dialog);
    addEntry(&dialog);
    // 50 rounds give many different interleavings of deliveries and reports.
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        dialog.StartTransfer();
        auto burst = std::async(std::launch::async, [&] {
            for (int percent = 1; percent <= 100; ++percent)
                dialog.setProgress(percent);
        });
        // waitFor keeps processing events while the worker runs, so deliveries and reports
        // overlap.
        ASSERT_TRUE(waitFor([&] { return burst.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        ASSERT_TRUE(waitFor([&] { return status(&dialog) == kCompleted; }, 10000));
        EXPECT_EQ(progress(&dialog), 100);
    }
}

TEST(BulkBridges, BulkDialogs_BridgesReachOnlyTheirOwnDialogClass)
{
    ReceiveDialog voice(nullptr, nullptr, true, Qt::Dialog);
    addEntry(&voice);
    ReceivingDialog multi(nullptr, nullptr, true, Qt::Dialog);
    RecordingUserReporter reporter;
    voice.StartTransfer();
    // The ReceivingDialog bridges given a ReceiveDialog must do nothing: the status stays
    // "Receiving...".
    ReceivingDialog_getBulkRcvError_bridge(&voice, 3);
    ReceivingDialog_setProgress_bridge(&voice, 100);
    EXPECT_EQ(status(&voice), QStringLiteral("Receiving..."));
    ReceiveDialog_getBulkRcvError_bridge(&voice, 3);
    EXPECT_EQ(status(&voice), QStringLiteral("Bulk Data Number Error!"));

    // The reverse: a ReceiveDialog bridge on the multi dialog shows no box.
    ReceiveDialog_getBulkRcvError_bridge(&multi, 1);
    EXPECT_TRUE(reporter.boxes.isEmpty());
    ReceivingDialog_getBulkRcvError_bridge(&multi, 1);
    ASSERT_EQ(reporter.boxes.size(), 1);
    EXPECT_EQ(reporter.boxes.first().text, QStringLiteral("Bulk Data Checksum Error!"));
}

TEST_F(ReceiveDialogTest, BulkDialogs_ReportsForADeletedDialogReachNothing)
{
    auto* voice = new ReceiveDialog(nullptr, nullptr, true, Qt::Dialog);
    auto* multi = new ReceivingDialog(nullptr, nullptr, true, Qt::Dialog);
    RecordingUserReporter reporter;
    // Reports are queued from a worker thread for both dialog classes.
    std::thread([&] {
        voice->setProgress(40);
        voice->getBulkRcvError(1);
        multi->setProgress(100);
        multi->getBulkRcvError(2);
    }).join();
    // Deleted before any delivery. runMarshalledCalls must succeed with no box and nothing
    // reaching the deleted dialogs.
    delete voice;
    delete multi;
    ASSERT_TRUE(runMarshalledCalls());
    EXPECT_TRUE(reporter.boxes.isEmpty());
}

// ==== ReceivingDialog ==============================================================================

TEST_F(ReceiveDialogTest, ReceivingDialog_ReceivesTheMultiAndClosesShortlyAfterTheEnd)
{
    MultiEditor* dialog = multiDialog();
    ASSERT_NE(dialog, nullptr);
    qint64 shownAtHundred = -1;
    QString title;
    bool fixed = false;
    QSize size;
    // The clock starts on the GUI thread the moment the bar shows 100, not when a poll sees it:
    // under load a poll can come late enough to miss most of the time the dialog stays up.
    QElapsedTimer clock;
    QObject::connect(child<QProgressBar>(dialog, "ReceiveProgressBar"), &QProgressBar::valueChanged, dialog,
                     [&clock](int value) {
                         // Only the first 100 starts the clock.
                         if (value == 100 && !clock.isValid())
                             clock.start();
                     });
    ASSERT_TRUE(runModal(dialog, dialog, [&] {
        title = dialog->windowTitle();
        fixed = dialog->minimumSize() == dialog->maximumSize();
        size = dialog->size();
        EXPECT_FALSE(dialog->acceptDrops());
        EXPECT_EQ(child<QGroupBox>(dialog, "groupBox6")->title(), QStringLiteral("Receive"));
        // Closing is refused until the receive has ended.
        QTest::keyClick(dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_TRUE(waitFor([&] { return progress(dialog) == 100; }));
        ASSERT_TRUE(clock.isValid());
        // The dialog closes itself after 100, within 5 s.
        ASSERT_TRUE(waitFor([&] { return !dialog->isVisible(); }, 5000));
        shownAtHundred = clock.elapsed();
    }));
    ASSERT_TRUE(instrument->waitIdle(60000));
    EXPECT_EQ(title, QStringLiteral("Receiving Bulk Data"));
    EXPECT_TRUE(fixed);
    EXPECT_GE(size.width(), 332);
    EXPECT_GE(size.height(), 108);
    // It stays up at least 80 ms after showing 100, and closes in under 2000 ms.
    EXPECT_GE(shownAtHundred, 80);
    EXPECT_LT(shownAtHundred, 2000);
    // The memory is read under the memory API's lock.
    api()->MAPI_lock(true);
    EXPECT_EQ(ImageValues::multiImage(*core->memory()), instrument->multiImage());
    api()->MAPI_lock(false);
}

TEST_F(ReceiveDialogTest, ReceivingDialog_ErrorsAndTimeOutShowTheirBoxStopAndClose)
{
    RecordingUserReporter reporter;
    const struct {
        const char* name;
        std::function<void(SimulatedInstrument&, MultiEditor&)> cause;
        const char* text;
    } cases[] = {
        {"checksum", [](SimulatedInstrument& i, MultiEditor&) { i.spoilChecksum(3); }, "Bulk Data Checksum Error!"},
        {"timeout", [](SimulatedInstrument& i, MultiEditor&) { i.setSilent(true); }, "Bulk Data Timeout Error!"},
        {"byteCount", [](SimulatedInstrument& i, MultiEditor&) { i.setSilent(true); }, "Bulk Data Byte Count Error!"},
        {"otherCode", [](SimulatedInstrument& i, MultiEditor&) { i.setSilent(true); }, nullptr},
    };
    // A 300 ms wait makes the silent cases end quickly.
    BulkTimeouts::setForTests(300, 300);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.boxes.clear();
        // An earlier case may have left the instrument silent.
        instrument->setSilent(false);
        MultiEditor* dialog = multiDialog();
        ASSERT_NE(dialog, nullptr);
        QSignalSpy stops(dialog, &ReceivingDialog::stopBulkTransfer);
        c.cause(*instrument, *dialog);
        const QString name = QString::fromLatin1(c.name);
        ASSERT_TRUE(runModal(dialog, dialog, [&] {
            if (name == QStringLiteral("byteCount"))
                dialog->getBulkRcvError(2);
            else if (name == QStringLiteral("otherCode"))
                dialog->getBulkRcvError(9);
            // Its result is not checked; runModal's result decides.
            waitFor([&] { return !dialog->isVisible(); }, 10000);
        }));
        ASSERT_TRUE(instrument->waitIdle(60000));
        // At least one stop, because a passed-in code and the time-out may both stop the request.
        EXPECT_GE(stops.count(), 1);
        if (!c.text) {
            EXPECT_TRUE(reporter.boxes.isEmpty());
            continue;
        }
        ASSERT_EQ(reporter.boxes.size(), 1);
        EXPECT_EQ(reporter.boxes.first().kind, QStringLiteral("information"));
        EXPECT_EQ(reporter.boxes.first().caption, QStringLiteral("PIREL-VORN Editor"));
        EXPECT_EQ(reporter.boxes.first().text, QString::fromLatin1(c.text));
    }
}

// A reporter whose information box stays open while `whileOpen` runs, as a real box runs its own
// event loop until the user presses OK.
class OpenBoxReporter : public RecordingUserReporter {
public:
    std::function<void()> whileOpen;
    // Records the box first, then runs whileOpen as if inside the box's own loop.
    Answer information(QWidget* parent, const QString& caption, const QString& text) override
    {
        const Answer answer = RecordingUserReporter::information(parent, caption, text);
        if (whileOpen) {
            // Moved out and cleared before running, so a box opened from inside run() does not run
            // it again.
            const std::function<void()> run = std::move(whileOpen);
            whileOpen = nullptr;
            run();
        }
        return answer;
    }
};

// The request is stopped before the time-out box shows: an instrument that goes on while the box
// is open moves nothing, starts no second box and does not end the receive behind it.
TEST_F(ReceiveDialogTest, ReceivingDialog_TimeOutStopsTheRequestBeforeItsBox)
{
    OpenBoxReporter reporter;
    BulkTimeouts::setForTests(300, 300);
    MultiEditor* dialog = multiDialog();
    ASSERT_NE(dialog, nullptr);
    QSignalSpy stops(dialog, &ReceivingDialog::stopBulkTransfer);
    // One message and then silence, so the 300 ms wait runs out with the receive under way.
    instrument->pauseAfter(1);
    int stopsAtTheBox = -1;
    int progressAtTheBox = -1;
    int progressAfterTheResume = -1;
    bool openAfterTheResume = false;
    bool waitingAfterTheResume = true;
    reporter.whileOpen = [&] {
        // Sampled inside the box: the stop must already have been emitted.
        stopsAtTheBox = int(stops.count());
        progressAtTheBox = progress(dialog);
        // The instrument's remaining messages are delivered while the box is still open.
        instrument->resume();
        ASSERT_TRUE(instrument->waitIdle(60000));
        ASSERT_TRUE(runMarshalledCalls());
        QCoreApplication::processEvents();
        progressAfterTheResume = progress(dialog);
        openAfterTheResume = dialog->isVisible();
        // No wait may restart behind the box.
        waitingAfterTheResume = dialog->findChild<QTimer*>()->isActive();
    };
    ASSERT_TRUE(runModal(dialog, dialog, [&] { waitFor([&] { return !dialog->isVisible(); }, 10000); }));
    EXPECT_EQ(stopsAtTheBox, 1);
    EXPECT_EQ(progressAfterTheResume, progressAtTheBox);
    EXPECT_TRUE(openAfterTheResume);
    EXPECT_FALSE(waitingAfterTheResume);
    EXPECT_EQ(stops.count(), 1);
    ASSERT_EQ(reporter.boxes.size(), 1);
    EXPECT_EQ(reporter.boxes.first().kind, QStringLiteral("information"));
    EXPECT_EQ(reporter.boxes.first().caption, QStringLiteral("PIREL-VORN Editor"));
    EXPECT_EQ(reporter.boxes.first().text, kTimeoutText);
    api()->MAPI_lock(true);
    // The multi image must still differ from the instrument's, because the receive never
    // completed.
    EXPECT_NE(ImageValues::multiImage(*core->memory()), instrument->multiImage());
    api()->MAPI_lock(false);
}

// ==== Both =========================================================================================

TEST_F(ReceiveDialogTest, BulkDialogs_WithoutAMemoryApiNeitherShowsAndBothGo)
{
    instrument->setRecording(true);
    for (int index : {3, 4}) {
        SCOPED_TRACE(index);
        int32_t status = -1;
        // Goes straight through GP_create with indices 3 and 4, without the fixture's memory API.
        QWidget* editor = addOn->GP_create(index, &status);
        ASSERT_NE(editor, nullptr);
        auto* extensions = dynamic_cast<IEditorExtensions*>(editor);
        // Turns null once the editor deletes itself.
        QPointer<QWidget> guard(editor);
        bool shown = false;
        // Samples visibility at the first turn of the event loop after EX_execute.
        QTimer::singleShot(0, [&] { shown = guard && guard->isVisible(); });
        extensions->EX_execute();
        EXPECT_FALSE(editor->isVisible());
        ASSERT_TRUE(waitFor([&] { return guard.isNull(); }, 5000));
        EXPECT_FALSE(shown);
        // Neither dialog sent any request.
        EXPECT_TRUE(instrument->received().isEmpty());
    }
}

TEST_F(ReceiveDialogTest, BulkDialogs_MatchTheirReferencePictures)
{
    VoiceEditor* voice = voiceDialog();
    ASSERT_NE(voice, nullptr);
    ASSERT_TRUE(runModal(voice, voice, [&] { EXPECT_TRUE(matchesReference(*voice, "screens", "receive")); }));

    // Silent, so the bar stays at the 40 set by hand while the picture is taken.
    instrument->setSilent(true);
    MultiEditor* multi = multiDialog();
    ASSERT_NE(multi, nullptr);
    ASSERT_TRUE(runModal(multi, multi, [&] {
        multi->setProgress(40);
        EXPECT_TRUE(matchesReference(*multi, "screens", "receiving"));
    }));
}

} // namespace
