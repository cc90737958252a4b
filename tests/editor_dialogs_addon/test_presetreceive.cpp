// The preset receive dialog on the real memory-API object, answered by the simulated instrument on
// its own thread.

#include "InstrumentDialogFixture.h"
#include "ReferenceImage.h"

#include <DialogsIEditorExtensions.h>
#include <presetreceivedialog.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

#include <thread>

namespace {

// Status text after a time-out. The code table at the end of the codes test shows that it survives
// an error code that has no text of its own.
const QString kTimeoutText = QStringLiteral("Bulk Data Timeout Error!");
// The explanation label's full text, compared exactly, including the space before the second line
// break.
const QString kExplanation = QStringLiteral(
    "Preset Voice data must be loaded.\nIn order to load Preset Voice data appropriate ports must be selected. \n"
    "Press the \"Setup\" button and select the ports, then press the \"Start\" button.");

using PresetEditor = DialogsIEditorExtensions<PresetReceiveDialog>;

// Finds the red status label by object name. This label and the progress bar alternate: when one
// is visible the other is hidden.
QLabel* statusLine(QObject* dialog)
{
    return child<QLabel>(dialog, "Status");
}

QProgressBar* bar(QObject* dialog)
{
    return child<QProgressBar>(dialog, "ReceiveProgressBar");
}

// Looks up a push button by object name. The names used are CloseButton, SetupButton, StartButton
// and StopButton.
QPushButton* button(QObject* dialog, const char* name)
{
    return child<QPushButton>(dialog, name);
}

// Start, Close and Setup usable, Stop hidden.
::testing::AssertionResult idle(QObject* dialog)
{
    // A receive disables Close and Setup, so both being enabled is the first sign of the idle
    // state.
    if (!button(dialog, "CloseButton")->isEnabled() || !button(dialog, "SetupButton")->isEnabled())
        return ::testing::AssertionFailure() << "Close or Setup disabled";
    // Start and Stop share one place. isHidden reads each button's own hide flag, so the check
    // does not depend on whether the dialog itself is on screen.
    if (button(dialog, "StartButton")->isHidden() || !button(dialog, "StopButton")->isHidden())
        return ::testing::AssertionFailure() << "Stop shown in Start's place";
    return ::testing::AssertionSuccess();
}

// The dialog as the add-on makes it, on the shipped data.
class PresetReceiveTest : public InstrumentDialogTest {
protected:
    // Builds the dialog through the fixture as editor index 9. With withApi false it is made
    // without the memory API, which keeps it from showing.
    PresetEditor* presetDialog(bool withApi = true) { return create<PresetEditor>(9, withApi); }

    // Runs the dialog; true when it was shown.
    bool runsShown(PresetEditor* dialog)
    {
        // Stays false unless the callback runs while the dialog is visible.
        bool shown = false;
        const bool gone = runModal(dialog, dialog, [&] { shown = dialog->isVisible(); });
        // True only when runModal reports that the dialog has gone and it had been on screen at
        // some point.
        return gone && shown;
    }
};

// The editor's data without the preset file: the preset voice data is missing.
class MissingPresetsTest : public PresetReceiveTest {
protected:
    // The order matters. The data must be copied and the preset file deleted before the base SetUp
    // loads the editor data from dataFolder().
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        ASSERT_TRUE(copyTree(QStringLiteral(VORN_DATA_DIR), m_data.path()));
        ASSERT_TRUE(QFile::remove(QDir(m_data.path()).filePath(kPresetFile)));
        // The base fixture now sees a data folder without the preset file, so the preset-present
        // preference starts at 0.
        PresetReceiveTest::SetUp();
    }
    // Points the fixture at the temporary copy instead of the shipped data folder.
    QString dataFolder() const override { return m_data.path(); }

    // The preset file is looked up in the core's own folder, where a successful receive writes it.
    QString presetFile() const { return core->dir().filePath(kPresetFile); }

private:
    // A QTemporaryDir removes its folder when destroyed, so each test starts from a fresh copy.
    QTemporaryDir m_data;
};

TEST_F(PresetReceiveTest, PresetReceiveDialog_NotShownWhenThePresetFileGaveTheVoices)
{
    // Recording keeps every message the instrument gets. An empty received() list then proves that
    // no request went out.
    instrument->setRecording(true);
    // The shipped data includes the preset file, so the preference reads 1 and the dialog has
    // nothing to ask for.
    ASSERT_EQ(prefs.getProperty(IPrefsQuery::kPresetVoicesPresent).toInt(), 1);
    PresetEditor* dialog = presetDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(runsShown(dialog));
    EXPECT_TRUE(instrument->received().isEmpty());
}

TEST_F(MissingPresetsTest, PresetReceiveDialog_FormHasItsNamesTextsAndMinimumSize)
{
    // Reading 0 here is the precondition for the dialog to show at all.
    ASSERT_EQ(prefs.getProperty(IPrefsQuery::kPresetVoicesPresent).toInt(), 0);
    PresetEditor* dialog = presetDialog();
    ASSERT_NE(dialog, nullptr);
    QSize size;
    bool fixed = false;
    // Visibility and geometry only mean something while the dialog is on screen, so every check
    // runs inside the modal run. Size and the fixed flag are carried out of it.
    ASSERT_TRUE(runModal(dialog, dialog, [&] {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Receive Preset Voices"));
        EXPECT_EQ(dialog->cursor().shape(), Qt::ArrowCursor);
        auto* label = child<QLabel>(dialog, "textLabel1");
        EXPECT_EQ(label->text(), kExplanation);
        EXPECT_TRUE(label->wordWrap());
        EXPECT_TRUE(label->alignment() & Qt::AlignTop);
        EXPECT_EQ(button(dialog, "CloseButton")->text(), QStringLiteral("&Close"));
        EXPECT_EQ(button(dialog, "CloseButton")->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        EXPECT_EQ(button(dialog, "SetupButton")->text(), QStringLiteral("&Setup"));
        EXPECT_EQ(button(dialog, "StartButton")->text(), QStringLiteral("Start"));
        EXPECT_EQ(button(dialog, "StopButton")->text(), QStringLiteral("Stop"));
        // Before any status is set, the status label still holds its form's placeholder text.
        EXPECT_EQ(statusLine(dialog)->text(), QStringLiteral("textLabel1"));
        EXPECT_TRUE(statusLine(dialog)->alignment() & Qt::AlignHCenter);
        EXPECT_EQ(statusLine(dialog)->palette().color(QPalette::WindowText), QColor(Qt::red));
        EXPECT_FALSE(statusLine(dialog)->isVisible());
        EXPECT_TRUE(bar(dialog)->isVisible());
        EXPECT_TRUE(idle(dialog));
        // Close and Setup stand to the right of the explanation, Start below the bar.
        const QRect text = label->geometry();
        EXPECT_GE(button(dialog, "CloseButton")->geometry().left(), text.right());
        EXPECT_LT(button(dialog, "CloseButton")->geometry().top(), button(dialog, "SetupButton")->geometry().top());
        EXPECT_GT(bar(dialog)->geometry().top(), text.bottom());
        EXPECT_GT(button(dialog, "StartButton")->geometry().top(), bar(dialog)->geometry().bottom());
        size = dialog->size();
        fixed = dialog->minimumSize() == dialog->maximumSize();
    }));
    EXPECT_TRUE(fixed);
    // Only lower bounds are checked, because the fixed size may grow with the platform's font.
    EXPECT_GE(size.width(), 303);
    EXPECT_GE(size.height(), 237);
}

TEST_F(MissingPresetsTest, PresetReceiveDialog_StartReceivesThePresetsAndRecordsThem)
{
    // Precondition: there is no preset file yet, so its appearance later shows that the receive
    // wrote it.
    ASSERT_FALSE(QFile::exists(presetFile()));
    PresetEditor* dialog = presetDialog();
    ASSERT_NE(dialog, nullptr);
    bool receiving = false;
    ASSERT_TRUE(runModal(dialog, dialog, [&] {
        QTest::mouseClick(button(dialog, "StartButton"), Qt::LeftButton);
        // Sampled right after the click: the receive state is set inside the click handler, before
        // the event loop turns again.
        receiving = !button(dialog, "CloseButton")->isEnabled() && !button(dialog, "SetupButton")->isEnabled()
                    && button(dialog, "StopButton")->isVisible() && !button(dialog, "StartButton")->isVisible();
        // An ASSERT inside the runModal callback only leaves the callback. The later EXPECTs are
        // then skipped, but the test still ends through runModal's result.
        ASSERT_TRUE(waitFor([&] { return bar(dialog)->value() == 100; }));
        EXPECT_TRUE(idle(dialog));
        EXPECT_FALSE(statusLine(dialog)->isVisible());
        // The dialog stays open at the end.
        EXPECT_TRUE(dialog->isVisible());
        // The dialog stays open at 100, so the test closes it itself.
        QTest::mouseClick(button(dialog, "CloseButton"), Qt::LeftButton);
    }));
    // The instrument thread must be done before its results are checked.
    ASSERT_TRUE(instrument->waitIdle(60000));
    EXPECT_TRUE(receiving);
    // The preference may be updated after the dialog closes, so it is polled rather than read
    // once.
    EXPECT_TRUE(waitFor([&] { return prefs.getProperty(IPrefsQuery::kPresetVoicesPresent).toInt() == 1; }));
    // Every preset voice, counting from 0, must now equal the simulated instrument's copy.
    EXPECT_TRUE(holdsInstrumentVoices(kPresetBank, 0, kPresetVoices));
    EXPECT_TRUE(QFile::exists(presetFile()));
}

// The shortened waits: 400 ms after the start and after each step.
TEST_F(MissingPresetsTest, PresetReceiveDialog_SilenceStopsTheRequestAndShowsTheTimeOut)
{
    // The first value is the wait after Start and the second is the wait after each step. With a
    // silent instrument no step ever comes, so the time-out shows about 400 ms after Start, well
    // inside the 10000 ms allowed.
    BulkTimeouts::setForTests(400, 400);
    instrument->setSilent(true);
    PresetEditor* dialog = presetDialog();
    ASSERT_NE(dialog, nullptr);
    // A time-out must emit stopBulkTransfer exactly once.
    QSignalSpy stops(dialog, &PresetReceiveDialog::stopBulkTransfer);
    ASSERT_TRUE(runModal(dialog, dialog, [&] {
        QTest::mouseClick(button(dialog, "StartButton"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return statusLine(dialog)->isVisible(); }, 10000));
        EXPECT_EQ(statusLine(dialog)->text(), kTimeoutText);
        EXPECT_FALSE(bar(dialog)->isVisible());
        EXPECT_TRUE(idle(dialog));
        EXPECT_EQ(stops.count(), 1);
        // The reference picture is taken in the time-out state, with the status line shown and the
        // bar hidden.
        EXPECT_TRUE(matchesReference(*dialog, "screens", "preset-receive"));
        // A new start shows the bar again.
        QTest::mouseClick(button(dialog, "StartButton"), Qt::LeftButton);
        EXPECT_TRUE(bar(dialog)->isVisible());
        EXPECT_FALSE(statusLine(dialog)->isVisible());
        // Stop ends this second receive, so no wait is left running when the modal run ends.
        QTest::mouseClick(button(dialog, "StopButton"), Qt::LeftButton);
    }));
}

// Without the memory API, so that only the test reports.
TEST(PresetReceiveTimeouts, PresetReceiveDialog_EachStepRestartsTheWaitAndStopEndsIt)
{
    BulkTimeouts::setForTests(400, 400);
    // Built with null pointers, so there is no memory API and no worker: only this test calls
    // setProgress. Showing the dialog makes the visibility checks meaningful.
    PresetReceiveDialog dialog(nullptr, nullptr, true, Qt::Dialog);
    dialog.show();
    // The wait is the direct-child QTimer. The comment further down relies on it being the only
    // timer.
    QTimer* wait = dialog.findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(wait, nullptr);
    dialog.StartTransfer();
    EXPECT_TRUE(wait->isActive());
    // Half the wait passes with the event loop still; a wait started afresh has nearly its whole
    // 400 ms before it, however long the report took.
    for (int percent = 10; percent <= 50; percent += 10) {
        // Events are not processed here, so the timer cannot fire while the test waits for it to
        // pass its midpoint. The wait gives up after 5000 ms.
        ASSERT_TRUE(passTimeWithoutEvents([&] { return wait->remainingTime() <= 200; }, 5000));
        ASSERT_FALSE(statusLine(&dialog)->isVisible()) << percent;
        QElapsedTimer report;
        report.start();
        dialog.setProgress(percent);
        // Example: if the wait restarted at 400 ms and the report took 30 ms, then about 370 + 30
        // = 400, which is more than 300. If it had not restarted, the sum would be at most about
        // 200 plus the report's time.
        EXPECT_GT(wait->remainingTime() + report.elapsed(), 300) << percent;
    }
    // After the step at 50 no further report comes, so the 400 ms wait runs out while the bar
    // keeps its last value.
    ASSERT_TRUE(waitFor([&] { return statusLine(&dialog)->isVisible(); }, 5000));
    EXPECT_EQ(statusLine(&dialog)->text(), kTimeoutText);
    EXPECT_EQ(bar(&dialog)->value(), 50);

    // Stop leaves nothing to time out; 100 ends the timing too.
    dialog.StartTransfer();
    dialog.stopTransfer();
    EXPECT_FALSE(wait->isActive());
    EXPECT_TRUE(idle(&dialog));
    // The wait is the dialog's only timer: stopped, it leaves nothing that could time out later.
    QCoreApplication::processEvents();
    EXPECT_FALSE(statusLine(&dialog)->isVisible());
    // A step the worker reported just before Stop, delivered after it, starts no wait either.
    dialog.setProgress(30);
    EXPECT_FALSE(wait->isActive());
    QCoreApplication::processEvents();
    EXPECT_FALSE(statusLine(&dialog)->isVisible());
    EXPECT_TRUE(idle(&dialog));
    dialog.StartTransfer();
    // A step of 100 completes the receive, so the wait stops instead of restarting.
    dialog.setProgress(100);
    EXPECT_FALSE(wait->isActive());
    EXPECT_TRUE(idle(&dialog));
    EXPECT_FALSE(statusLine(&dialog)->isVisible());
    // The waits are set back with (0, 0) before the test ends, as the receive-dialog time-out test
    // also does.
    BulkTimeouts::setForTests(0, 0);
}

TEST(PresetReceiveCodes, PresetReceiveDialog_EachCodeGivesItsTextOrKeepsTheLine)
{
    // Each case gives an error code, the text the status line should show, and how many stop
    // signals it should cause.
    const struct {
        int code;
        const char* status; // null: the line is not shown
        int stops;
    } cases[] = {
        {0, nullptr, 0},
        {1, "Bulk Data Checksum Error!", 1},
        {2, "Bulk Data Byte Count Error!", 1},
        {3, "Bulk Data Number Error!", 1},
        {4, "textLabel1", 1},
        {-1, "textLabel1", 1},
    };
    // Example: code 4 has no text of its own, so the line shows with its placeholder text and stop
    // is still emitted once. Code 0 stops nothing and leaves the bar showing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // A fresh dialog for each case, so no earlier status text carries over.
        PresetReceiveDialog dialog(nullptr, nullptr, true, Qt::Dialog);
        dialog.show();
        QSignalSpy stops(&dialog, &PresetReceiveDialog::stopBulkTransfer);
        dialog.StartTransfer();
        dialog.getBulkRcvError(c.code);
        EXPECT_EQ(stops.count(), c.stops);
        EXPECT_EQ(statusLine(&dialog)->isVisible(), c.status != nullptr);
        // The bar's visibility is always the reverse of the status line's.
        EXPECT_EQ(bar(&dialog)->isVisible(), c.status == nullptr);
        if (c.status) {
            EXPECT_EQ(statusLine(&dialog)->text(), QString::fromLatin1(c.status));
            EXPECT_TRUE(idle(&dialog));
        }
    }

    // A code without a text keeps the line's previous text.
    PresetReceiveDialog dialog(nullptr, nullptr, true, Qt::Dialog);
    dialog.StartTransfer();
    // timeout() puts the time-out text on the line first, so the following unknown code 7 has a
    // known text to keep.
    dialog.timeout();
    dialog.StartTransfer();
    dialog.getBulkRcvError(7);
    EXPECT_EQ(statusLine(&dialog)->text(), kTimeoutText);
}

TEST_F(MissingPresetsTest, PresetReceiveDialog_SetupOpensTheSetupEditor)
{
    PresetEditor* dialog = presetDialog();
    ASSERT_NE(dialog, nullptr);
    // Clicking Setup ends the modal run, so runModal reports the dialog gone.
    ASSERT_TRUE(runModal(dialog, dialog, [&] { QTest::mouseClick(button(dialog, "SetupButton"), Qt::LeftButton); }));
    // Exactly one editor was opened: index 5 of the dialogs add-on.
    EXPECT_EQ(services.openedEditors, (QList<FakeClientServices::Editor>{{dialogsGuid(), 5}}));
}

// The close box and Escape work in every state; during a receive they stop the request first, as
// Stop does, so nothing goes on receiving for a dialog that has gone.
TEST_F(MissingPresetsTest, PresetReceiveDialog_ClosingDuringAReceiveStopsTheRequest)
{
    const struct Case {
        const char* name;
        bool escape;
        bool receiving;
    } cases[] = {
        {"close box while receiving", false, true},
        {"Escape while receiving", true, true},
        {"close box while idle", false, false},
        {"Escape while idle", true, false},
    };
    // A snapshot taken once before the loop. No round may change these voices beyond the first.
    const QList<QByteArray> before = editorVoices(kPresetBank, kPresetVoices);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each round before the dialog exists: the instrument sends two messages and then
        // waits until resume().
        instrument->pauseAfter(2);
        PresetEditor* dialog = presetDialog();
        ASSERT_NE(dialog, nullptr);
        QSignalSpy stops(dialog, &PresetReceiveDialog::stopBulkTransfer);
        bool closed = false;
        ASSERT_TRUE(runModal(dialog, dialog, [&] {
            if (c.receiving) {
                QTest::mouseClick(button(dialog, "StartButton"), Qt::LeftButton);
                // Waiting for the pause makes sure the receive is really under way when the dialog
                // is closed.
                ASSERT_TRUE(instrument->waitPaused(60000));
            }
            if (c.escape)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                dialog->close();
            closed = !dialog->isVisible();
        }));
        EXPECT_TRUE(closed);
        // Closing only stops a request when one is running. Idle closes emit nothing.
        EXPECT_EQ(stops.count(), c.receiving ? 1 : 0);
        // The instrument goes on only after the dialog has gone. Its late messages are then
        // delivered by runMarshalledCalls and processEvents, so that they can be checked for
        // having no effect.
        instrument->resume();
        ASSERT_TRUE(instrument->waitIdle(60000));
        ASSERT_TRUE(runMarshalledCalls());
        QCoreApplication::processEvents();
        // Nothing was recorded: the preference stays 0 and no preset file was written.
        EXPECT_EQ(prefs.getProperty(IPrefsQuery::kPresetVoicesPresent).toInt(), 0);
        EXPECT_FALSE(QFile::exists(presetFile()));
        // The two messages in hand before the pause reach the first voice at most.
        EXPECT_TRUE(editorVoices(kPresetBank, kPresetVoices).mid(1) == before.mid(1));
    }
}

TEST_F(MissingPresetsTest, PresetReceiveDialog_NotShownWithoutMemoryApiOrPreferences)
{
    instrument->setRecording(true);
    PresetEditor* withoutApi = presetDialog(false);
    ASSERT_NE(withoutApi, nullptr);
    EXPECT_FALSE(runsShown(withoutApi));

    // Rebinds the memory API to the same port with null preferences, the second way the dialog
    // refuses to show.
    api()->MAPI_associate(port.get(), nullptr, 0, nullptr);
    PresetEditor* withoutPreferences = presetDialog();
    ASSERT_NE(withoutPreferences, nullptr);
    EXPECT_FALSE(runsShown(withoutPreferences));
    // Neither refused dialog sent a single request.
    EXPECT_TRUE(instrument->received().isEmpty());
}

TEST(PresetReceiveReports, PresetReceiveDialog_WorkerReportsArriveAndADeletedDialogGetsNone)
{
    PresetReceiveDialog dialog(nullptr, nullptr, true, Qt::Dialog);
    dialog.show();
    dialog.StartTransfer();
    // The worker sends all 100 steps and an error code, and is joined before the GUI thread turns
    // its event loop.
    std::thread([&] {
        for (int percent = 1; percent <= 100; ++percent)
            dialog.setProgress(percent);
        dialog.getBulkRcvError(2);
    }).join();
    // Nothing shows right after the join. This proves the reports are queued for the GUI thread,
    // not applied on the worker.
    EXPECT_FALSE(statusLine(&dialog)->isVisible());
    ASSERT_TRUE(waitFor([&] { return statusLine(&dialog)->isVisible(); }, 10000));
    // Delivered in order: the bar reaches 100 and the error that came after it shows last.
    EXPECT_EQ(bar(&dialog)->value(), 100);
    EXPECT_EQ(statusLine(&dialog)->text(), QStringLiteral("Bulk Data Byte Count Error!"));

    // Never shown and deleted before its queued reports are delivered. runMarshalledCalls must
    // then succeed without them reaching the deleted dialog.
    auto* gone = new PresetReceiveDialog(nullptr, nullptr, true, Qt::Dialog);
    std::thread([&] {
        gone->setProgress(40);
        gone->getBulkRcvError(1);
    }).join();
    delete gone;
    ASSERT_TRUE(runMarshalledCalls());
}

} // namespace
