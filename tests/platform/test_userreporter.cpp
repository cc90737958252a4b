/*
 * Exercises the user reporter layer: the Qt reporter that shows message boxes, file dialogs and
 * the wait cursor, plus the recording and quiet reporters that stand in for it. Tests call the Qt
 * reporter from a worker thread and then pump the GUI event loop, checking that boxes appear only
 * on the GUI thread and that modal kinds called off that thread answer at once without showing
 * anything. Boxes that do appear are found and answered by an OnceShown handler, whose callback
 * returns true once it has dealt with a box and false to keep watching. Constructing a recording
 * or quiet reporter makes it the one UserReporter::instance() returns, and the quiet one puts the
 * previous reporter back when its scope ends.
 */
#include <CQtUserReporter.h>
#include <QuietUserReporter.h>
#include <UserReporter.h>

#include "OnceShown.h"
#include "RecordingUserReporter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <thread>
#include <vector>

namespace {

// A GUI application for one test; every case runs in a process of its own.
class WithApplication : public ::testing::Test {
protected:
    // QApplication keeps a reference to argc and uses argv for its lifetime, so these members are
    // declared before app; members are built in declaration order, and moving app above them would
    // hand it uninitialised storage.
    int m_argc = 1;
    // A writable buffer because argv entries are char*, not const; five bytes hold the four
    // letters and the terminator.
    char m_name[5] = "test";
    // A null-terminated argument vector with one entry, matching m_argc of 1.
    char* m_argv[2] = {m_name, nullptr};
    QApplication app{m_argc, m_argv};
};

// True only when an override cursor is set and the topmost one on the stack is the wait cursor; a
// null overrideCursor means no override at all.
bool waitCursorShown()
{
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

} // namespace

// ---- Boxes ----------------------------------------------------------------------------------------

TEST_F(WithApplication, QtReporterShowsTheBoxOnTheGuiThreadWithoutBlockingTheCaller)
{
    CQtUserReporter reporter;
    // critical is called from a plain std::thread with no Qt event loop; the join below only
    // returns if the call posts the box to the GUI thread instead of waiting for it.
    std::thread builder([&reporter] { reporter.critical(QStringLiteral("PIREL-VORN Tessora"), QStringLiteral("text")); });
    builder.join(); // returned without any event loop running

    QString seenText;
    QMessageBox::StandardButtons seenButtons;
    bool onGuiThread = false;
    // Fires every 10 ms while processEvents runs below, so the box is inspected and closed from
    // inside the GUI thread's event handling, and the handler records which thread that was.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                seenText = box->windowTitle() + '|' + box->text();
                seenButtons = box->standardButtons();
                onGuiThread = QThread::currentThread() == app.thread();
                box->done(QMessageBox::Ok);
            }
        }
    });
    closer.start(10);
    QElapsedTimer clock;
    clock.start();
    // Pumps events in slices of up to 50 ms until the timer has seen the box, giving up after 5
    // seconds so a box that never appears fails the expectations instead of hanging.
    while (seenText.isEmpty() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(seenText, QStringLiteral("PIREL-VORN Tessora|text"));
    // A critical box carries the Ok button alone.
    EXPECT_EQ(seenButtons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_TRUE(onGuiThread);
}

TEST_F(WithApplication, QtReporterPostsAWarningFromAWorkerWithItsOwnButton)
{
    CQtUserReporter reporter;
    std::thread worker([&reporter] {
        // The third argument becomes the text of the box's only button.
        reporter.postWarning(QStringLiteral("RemoteCtrl-MakeList"), QStringLiteral("ERROR"), QStringLiteral("OK"));
    });
    worker.join(); // returned at once
    // Nothing is shown before the GUI thread processes events: the worker only queued the box.
    EXPECT_EQ(visibleBox(), nullptr);

    QString seen;
    bool onGuiThread = false;
    OnceShown closer([&] {
        QMessageBox* box = visibleBox();
        if (!box)
            return false;
        const QList<QAbstractButton*> buttons = box->buttons();
        // Packs title, text, button count, the first button's text and the icon into one string so
        // a single comparison checks them all.
        seen = box->windowTitle() + '|' + box->text() + '|' + QString::number(buttons.size()) + '|'
            + (buttons.isEmpty() ? QString() : buttons.first()->text()) + '|'
            + QString::number(int(box->icon()));
        onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        // Clicking the single button closes the box; returning true ends the watcher.
        buttons.first()->click();
        return true;
    });
    QElapsedTimer clock;
    clock.start();
    while (seen.isEmpty() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(seen, QStringLiteral("RemoteCtrl-MakeList|ERROR|1|OK|") + QString::number(int(QMessageBox::Warning)));
    EXPECT_TRUE(onGuiThread);
}

TEST_F(WithApplication, QtReporterModalKindsFromAWorkerAnswerCancelledAtOnce)
{
    CQtUserReporter reporter;
    using Answer = IUserReporter::Answer;
    std::vector<int> answers;
    QStringList names;
    std::thread worker([&] {
        // Each modal kind called off the GUI thread returns at once: warning, information and
        // warningYesNoCancel give Cancel, question gives 1, the index passed as both default and
        // escape button, and both file prompts give an empty name.
        answers.push_back(int(reporter.warning(nullptr, QStringLiteral("c"), QStringLiteral("t"))));
        answers.push_back(int(reporter.information(nullptr, QStringLiteral("c"), QStringLiteral("t"))));
        answers.push_back(int(reporter.warningYesNoCancel(nullptr, QStringLiteral("c"), QStringLiteral("t"))));
        answers.push_back(reporter.question(nullptr, QStringLiteral("c"), QStringLiteral("t"), QStringLiteral("&Yes"),
                                            QStringLiteral("&No"), 1, 1));
        names << reporter.openFileName(nullptr, QStringLiteral("c"), QStringLiteral("n"), QString(), QString());
        names << reporter.saveFileName(nullptr, QStringLiteral("c"), QStringLiteral("n"), QString(), QString(),
                                       QStringLiteral("vproj"));
    });
    worker.join(); // no event loop ran: nothing could have answered a box
    EXPECT_EQ(answers, (std::vector<int>{int(Answer::Cancel), int(Answer::Cancel), int(Answer::Cancel), 1}));
    EXPECT_EQ(names, QStringList({QString(), QString()}));
    // Lets any queued event run, to show nothing was posted behind the scenes either.
    QCoreApplication::processEvents();
    EXPECT_EQ(visibleBox(), nullptr);
    EXPECT_EQ(visibleFileDialog(), nullptr);
}

TEST_F(WithApplication, QtReporterQuestionShowsTheCallersButtonsAndAnswersTheOneChosen)
{
    CQtUserReporter reporter;
    QWidget parent;
    QString seen;
    OnceShown chooser([&] {
        QMessageBox* box = visibleBox();
        if (!box)
            return false;
        // With default and escape index 1, both the default and escape buttons are the second
        // text, "&No"; the box is also parented to the caller's widget.
        seen = box->windowTitle() + '|' + box->text() + '|' + box->defaultButton()->text() + '|'
            + box->escapeButton()->text() + '|' + (box->parentWidget() == &parent ? "parent" : "none");
        // Clicks the button whose text is "&Yes", the first one, so question returns its index 0.
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == QLatin1String("&Yes"))
                button->click();
        }
        return true;
    });
    // Runs modally on this thread; the OnceShown handler answers the box from inside that modal
    // loop.
    const int answer = reporter.question(&parent, QStringLiteral("PIREL-VORN Editor"), QStringLiteral("Overwrite \n'x'?"),
                                         QStringLiteral("&Yes"), QStringLiteral("&No"), 1, 1);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(seen, QStringLiteral("PIREL-VORN Editor|Overwrite \n'x'?|&No|&No|parent"));
}

TEST_F(WithApplication, QtReporterYesNoCancelAnswersCancelOnEscape)
{
    CQtUserReporter reporter;
    QStringList buttons;
    OnceShown escaper([&] {
        QMessageBox* box = visibleBox();
        if (!box)
            return false;
        // Records every button's standard role; the list is sorted before comparing because button
        // order in a box can differ by platform style.
        for (QAbstractButton* button : box->buttons())
            buttons << QString::number(int(box->standardButton(button)));
        // Escape on a box with a Cancel button triggers Cancel, which warningYesNoCancel reports
        // as Answer::Cancel.
        QTest::keyClick(box, Qt::Key_Escape);
        return true;
    });
    EXPECT_EQ(reporter.warningYesNoCancel(nullptr, QStringLiteral("Save Tessora Information"),
                                          QStringLiteral("Save the modified Multi-Part data?")),
              IUserReporter::Answer::Cancel);
    buttons.sort();
    QStringList expected{QString::number(int(QMessageBox::Yes)), QString::number(int(QMessageBox::No)),
                         QString::number(int(QMessageBox::Cancel))};
    expected.sort();
    EXPECT_EQ(buttons, expected);
}

TEST_F(WithApplication, QtReporterSavePromptNeverAsksAboutOverwriting)
{
    CQtUserReporter reporter;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // An existing file is chosen so that an overwrite confirmation, if the prompt asked one, would
    // appear.
    const QString existing = folder.filePath(QStringLiteral("multi.c6w"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QString name;
    bool sawOverwriteBox = false;
    bool accepted = false;
    // Keeps watching after the accept, so that an overwrite box fails the test instead of hanging it.
    OnceShown typer([&] {
        if (QMessageBox* box = visibleBox()) {
            sawOverwriteBox = true;
            // Answers any box that does appear so the modal dialog can still finish and the
            // expectation below reports the failure.
            box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes)->click() : box->reject();
            return true;
        }
        QFileDialog* dialog = visibleFileDialog();
        if (accepted || !dialog)
            return false;
        // The prompt's third argument becomes the dialog's object name and its second the window
        // title.
        name = dialog->objectName() + '|' + dialog->windowTitle();
        dialog->selectFile(existing);
        // As the dialog's Save button does; queued, so that this timer can still see a box that
        // the accept might open (a timer never fires inside its own handler).
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        accepted = true;
        return false;
    });
    const QString chosen = reporter.saveFileName(nullptr, QStringLiteral("Choose a filename to save under"),
                                                 QStringLiteral("Save Tessora Information"), folder.path(),
                                                 QStringLiteral("PIREL-VORN Tessora files (*.c6w)"), QString());
    // The dialog hands back the chosen path unchanged and asked nothing on the way.
    EXPECT_EQ(chosen, existing);
    EXPECT_FALSE(sawOverwriteBox);
    EXPECT_EQ(name, QStringLiteral("Save Tessora Information|Choose a filename to save under"));

    // Rejecting the open dialog must yield an empty name, the cancelled answer of a file prompt.
    OnceShown canceller([] {
        QFileDialog* dialog = visibleFileDialog();
        if (!dialog)
            return false;
        dialog->reject();
        return true;
    });
    EXPECT_TRUE(reporter.openFileName(nullptr, QStringLiteral("Choose a File to Open"),
                                      QStringLiteral("Open Tessora File"), folder.path(), QString())
                    .isEmpty());
}

// ---- Recording and quiet reporters ------------------------------------------------------------

TEST(UserReporter, RecordingReporterKeepsEachKindAndAnswersFromItsScript)
{
    using Answer = IUserReporter::Answer;
    RecordingUserReporter reporter;
    QWidget* parent = reinterpret_cast<QWidget*>(0x10); // only compared, never used
    // Scripted answers are consumed in order by the box kinds that return Answer: information
    // takes Ok, warningYesNoCancel takes No, and warning then finds the script empty.
    reporter.answers = {Answer::Ok, Answer::No};
    // Only the first question is scripted; the second falls back to its escape button index.
    reporter.questionAnswers = {0};
    // saveFileName consumes this name, so the later openFileName finds none and returns empty.
    reporter.fileNames = {QStringLiteral("/tmp/a.c6w")};

    // Constructing the recording reporter made it the installed instance, so calls through the
    // interface land in reporter.boxes.
    IUserReporter* r = UserReporter::instance();
    // postWarning is recorded but returns nothing, so it takes no scripted answer.
    r->postWarning(QStringLiteral("ZK9"), QStringLiteral("Not support"), QStringLiteral("OK"));
    EXPECT_EQ(r->information(parent, QStringLiteral("PIREL-VORN Editor"), QStringLiteral("Error opening file")),
              Answer::Ok);
    EXPECT_EQ(r->warningYesNoCancel(nullptr, QStringLiteral("Save Tessora Information"),
                                    QStringLiteral("Save the modified Multi-Part data?")),
              Answer::No);
    EXPECT_EQ(r->warning(nullptr, QStringLiteral("PIREL-VORN Editor"), QStringLiteral("Use the ASCII characters only")),
              Answer::Cancel); // the script is used up: cancelled
    EXPECT_EQ(r->question(parent, QStringLiteral("PIREL-VORN Editor"), QStringLiteral("Overwrite?"),
                          QStringLiteral("&Yes"), QStringLiteral("&No"), 1, 1),
              0);
    EXPECT_EQ(r->question(parent, QStringLiteral("PIREL-VORN Editor"), QStringLiteral("Overwrite?"),
                          QStringLiteral("&Yes"), QStringLiteral("&No"), 1, 1),
              1); // the escape button
    EXPECT_EQ(r->saveFileName(nullptr, QStringLiteral("Choose a filename to save under"),
                              QStringLiteral("Save Tessora Information"), QStringLiteral("/tmp"),
                              QStringLiteral("PIREL-VORN Tessora files (*.c6w)"), QString()),
              QStringLiteral("/tmp/a.c6w"));
    EXPECT_TRUE(r->openFileName(nullptr, QStringLiteral("Choose a File to Open"), QStringLiteral("Open Tessora File"),
                                QStringLiteral("/tmp"), QStringLiteral("*.c6w"))
                    .isEmpty());

    // Eight entries, one per call, including the unscripted question at index 5 and both file
    // prompts: a call is recorded whether or not a script entry was left for it.
    ASSERT_EQ(reporter.boxes.size(), 8);
    const auto& boxes = reporter.boxes;
    EXPECT_EQ(boxes[0].kind, QStringLiteral("postWarning"));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("ZK9"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Not support"));
    // A posted warning keeps its button text in details.
    EXPECT_EQ(boxes[0].details, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(boxes[1].kind, QStringLiteral("information"));
    EXPECT_EQ(boxes[1].parent, parent);
    EXPECT_EQ(boxes[2].kind, QStringLiteral("warningYesNoCancel"));
    EXPECT_EQ(boxes[2].text, QStringLiteral("Save the modified Multi-Part data?"));
    EXPECT_EQ(boxes[3].kind, QStringLiteral("warning"));
    EXPECT_EQ(boxes[4].kind, QStringLiteral("question"));
    EXPECT_EQ(boxes[4].details, QStringList({QStringLiteral("&Yes"), QStringLiteral("&No")}));
    EXPECT_EQ(boxes[4].defaultButton, 1);
    EXPECT_EQ(boxes[4].escapeButton, 1);
    EXPECT_EQ(boxes[6].kind, QStringLiteral("saveFile"));
    EXPECT_EQ(boxes[6].text, QStringLiteral("Save Tessora Information"));
    // A save prompt records its title as text and its folder and filter as details.
    EXPECT_EQ(boxes[6].details,
              QStringList({QStringLiteral("/tmp"), QStringLiteral("PIREL-VORN Tessora files (*.c6w)")}));
    EXPECT_EQ(boxes[7].kind, QStringLiteral("openFile"));
}

TEST(UserReporter, QuietReporterAnswersEveryQuestionAsCancelled)
{
    using Answer = IUserReporter::Answer;
    QuietUserReporter quiet;
    EXPECT_EQ(quiet.warning(nullptr, QString(), QStringLiteral("w")), Answer::Cancel);
    EXPECT_EQ(quiet.information(nullptr, QString(), QStringLiteral("i")), Answer::Cancel);
    EXPECT_EQ(quiet.warningYesNoCancel(nullptr, QString(), QStringLiteral("y")), Answer::Cancel);
    // question answers its escape index, the last argument, 1, rather than the default index 0.
    EXPECT_EQ(quiet.question(nullptr, QString(), QStringLiteral("q"), QStringLiteral("a"), QStringLiteral("b"), 0, 1), 1);
    EXPECT_TRUE(quiet.openFileName(nullptr, QString(), QString(), QString(), QString()).isEmpty());
    EXPECT_TRUE(quiet.saveFileName(nullptr, QString(), QString(), QString(), QString(), QString()).isEmpty());
    quiet.postWarning(QString(), QStringLiteral("posted"), QStringLiteral("OK"));
    // lastText keeps the posted message even though no box is shown.
    EXPECT_EQ(quiet.lastText(), QStringLiteral("posted"));
}

// ---- The wait cursor --------------------------------------------------------------------------

TEST_F(WithApplication, QtReporterShowsTheWaitCursorUntilTheOutermostBusyEnds)
{
    CQtUserReporter reporter;
    // busy and idle nest: the cursor stays while any busy is unmatched, here through the inner
    // pair.
    reporter.busy();
    EXPECT_TRUE(waitCursorShown());
    reporter.busy();
    reporter.idle();
    EXPECT_TRUE(waitCursorShown());
    reporter.idle();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // An idle with no busy outstanding is dropped rather than driving the count below zero;
    // otherwise the following busy would only bring it back to zero and show nothing.
    reporter.idle(); // unmatched: ignored, the next busy still shows the cursor
    reporter.busy();
    EXPECT_TRUE(waitCursorShown());
    reporter.idle();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(WithApplication, QtReporterChangesTheCursorOnTheGuiThreadForAWorker)
{
    CQtUserReporter reporter;
    // busy from a worker is queued to the GUI thread, so the cursor only changes once qWaitFor
    // pumps events.
    std::thread worker([&reporter] { reporter.busy(); });
    worker.join();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr); // nothing touched from the worker
    ASSERT_TRUE(QTest::qWaitFor([&] { return waitCursorShown(); }));

    // A worker's busy still queued when the GUI thread ends it leaves no cursor behind.
    std::thread second([&reporter] { reporter.busy(); });
    second.join();
    // The two idles match the first busy and the still-queued second one; when processEvents then
    // delivers that queued busy, it must not set a cursor that no later idle would remove.
    reporter.idle();
    reporter.idle();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(UserReporter, BusyScopeRestoresTheCursorOnEveryPathAndTheRecordingReporterKeepsTheCalls)
{
    RecordingUserReporter reporter;
    auto job = [](bool failEarly) {
        // BusyScope calls busy on construction and idle on destruction, so the early return still
        // restores the cursor.
        UserReporter::BusyScope busy;
        if (failEarly)
            return false;
        UserReporter::BusyScope nested;
        return true;
    };
    EXPECT_FALSE(job(true));
    EXPECT_TRUE(job(false));
    // First job: busy, idle. Second job: outer busy, nested busy, then the destructors in reverse
    // order give idle, idle.
    EXPECT_EQ(reporter.cursorCalls,
              QStringList({"busy", "idle", "busy", "busy", "idle", "idle"}));
    // cursorBalanced confirms every busy was matched by an idle.
    EXPECT_TRUE(reporter.cursorBalanced());
}

// ---- Installing -------------------------------------------------------------------------------

TEST(UserReporter, QuietReporterKeepsTheLastTextAndPutsThePreviousReporterBack)
{
    IUserReporter* before = UserReporter::instance();
    {
        QuietUserReporter quiet;
        // Constructing the quiet reporter installed it for its lifetime.
        EXPECT_EQ(UserReporter::instance(), &quiet);
        UserReporter::instance()->critical(QStringLiteral("caption"), QStringLiteral("first"));
        UserReporter::instance()->critical(QStringLiteral("caption"), QStringLiteral("second"));
        // lastText holds only the most recent message.
        EXPECT_EQ(quiet.lastText(), QStringLiteral("second"));
    }
    // Leaving the scope destroys the quiet reporter, which puts back the reporter installed
    // before.
    EXPECT_EQ(UserReporter::instance(), before);
}
