#include <CQtUserReporter.h>
#include <QuietUserReporter.h>
#include <UserReporter.h>

#include "RecordingUserReporter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <thread>

namespace {

// A GUI application for one test; every case runs in a process of its own.
class WithApplication : public ::testing::Test {
protected:
    int m_argc = 1;
    char m_name[5] = "test";
    char* m_argv[2] = {m_name, nullptr};
    QApplication app{m_argc, m_argv};
};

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
    std::thread builder([&reporter] { reporter.critical(QStringLiteral("PIREL-VORN Tessora"), QStringLiteral("text")); });
    builder.join(); // returned without any event loop running

    QString seenText;
    QMessageBox::StandardButtons seenButtons;
    bool onGuiThread = false;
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
    while (seenText.isEmpty() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(seenText, QStringLiteral("PIREL-VORN Tessora|text"));
    EXPECT_EQ(seenButtons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_TRUE(onGuiThread);
}

// ---- The wait cursor --------------------------------------------------------------------------

TEST_F(WithApplication, QtReporterShowsTheWaitCursorUntilTheOutermostBusyEnds)
{
    CQtUserReporter reporter;
    reporter.busy();
    EXPECT_TRUE(waitCursorShown());
    reporter.busy();
    reporter.idle();
    EXPECT_TRUE(waitCursorShown());
    reporter.idle();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    reporter.idle(); // unmatched: ignored, the next busy still shows the cursor
    reporter.busy();
    EXPECT_TRUE(waitCursorShown());
    reporter.idle();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(WithApplication, QtReporterChangesTheCursorOnTheGuiThreadForAWorker)
{
    CQtUserReporter reporter;
    std::thread worker([&reporter] { reporter.busy(); });
    worker.join();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr); // nothing touched from the worker
    QTRY_VERIFY(waitCursorShown());

    // A worker's busy still queued when the GUI thread ends it leaves no cursor behind.
    std::thread second([&reporter] { reporter.busy(); });
    second.join();
    reporter.idle();
    reporter.idle();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(UserReporter, BusyScopeRestoresTheCursorOnEveryPathAndTheRecordingReporterKeepsTheCalls)
{
    RecordingUserReporter reporter;
    auto job = [](bool failEarly) {
        UserReporter::BusyScope busy;
        if (failEarly)
            return false;
        UserReporter::BusyScope nested;
        return true;
    };
    EXPECT_FALSE(job(true));
    EXPECT_TRUE(job(false));
    EXPECT_EQ(reporter.cursorCalls,
              QStringList({"busy", "idle", "busy", "busy", "idle", "idle"}));
    EXPECT_TRUE(reporter.cursorBalanced());
}

// ---- Installing -------------------------------------------------------------------------------

TEST(UserReporter, QuietReporterKeepsTheLastTextAndPutsThePreviousReporterBack)
{
    IUserReporter* before = UserReporter::instance();
    {
        QuietUserReporter quiet;
        EXPECT_EQ(UserReporter::instance(), &quiet);
        UserReporter::instance()->critical(QStringLiteral("caption"), QStringLiteral("first"));
        UserReporter::instance()->critical(QStringLiteral("caption"), QStringLiteral("second"));
        EXPECT_EQ(quiet.lastText(), QStringLiteral("second"));
    }
    EXPECT_EQ(UserReporter::instance(), before);
}
