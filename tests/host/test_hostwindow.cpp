#include "RecordingUserReporter.h"

#include <CHostWindow.h>
#include <CLoopbackMIDIBackend.h>
#include <HostMidiBackends.h>
#include <HostOptions.h>
#include <OleInterfaces.h>
#include <ResultCodes.h>
#include <StoredSettings.h>

#include <gtest/gtest.h>

#include <QDial>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QMdiArea>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace ResultCodes;

namespace {

// ---- Options and backends ------------------------------------------------------------------------

struct OptionCase {
    const char* name;
    QStringList arguments;
    HostOptions::Parse expected;
};

TEST(HostOptions, BadInputIsRefusedAndTheLastOfARepeatedOptionWins)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString module = folder.filePath(QStringLiteral("component.so"));
    const QString project = folder.filePath(QStringLiteral("song.vproj"));
    for (const QString& file : {module, project}) {
        QFile touch(file);
        ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    }
    const QString missing = folder.filePath(QStringLiteral("missing"));
    const OptionCase cases[] = {
        {"nothing but the defaults", {}, HostOptions::Parse::Run},
        {"every option", {"--project", project, "--midi", "none", "--screenshot", "shot.png"}, HostOptions::Parse::Run},
        {"a backend this build lacks is no bad input", {"--midi", "alsa"}, HostOptions::Parse::Run},
        {"help", {"--help"}, HostOptions::Parse::Help},
        {"unknown option", {"--fast"}, HostOptions::Parse::BadInput},
        {"stray argument", {"song.vproj"}, HostOptions::Parse::BadInput},
        {"option without its value", {"--project"}, HostOptions::Parse::BadInput},
        {"missing module", {"--module", missing}, HostOptions::Parse::BadInput},
        {"module is a folder", {"--module", folder.path()}, HostOptions::Parse::BadInput},
        {"missing project", {"--project", missing}, HostOptions::Parse::BadInput},
        {"unknown backend", {"--midi", "coreaudio"}, HostOptions::Parse::BadInput},
        {"empty screenshot name", {"--screenshot", ""}, HostOptions::Parse::BadInput},
    };
    for (const OptionCase& test : cases) {
        HostOptions options;
        options.module = module;
        options.midi = HostMidiBackends::defaultName();
        QString error;
        EXPECT_EQ(options.parse(QStringList{"vorn-host"} + test.arguments, &error), test.expected) << test.name;
        EXPECT_EQ(error.isEmpty(), test.expected != HostOptions::Parse::BadInput) << test.name;
    }

    HostOptions options;
    options.module = module;
    options.midi = HostMidiBackends::defaultName();
    ASSERT_EQ(options.parse({"vorn-host", "--midi", "none", "--screenshot", "a.png", "--midi", "loopback"}, nullptr),
              HostOptions::Parse::Run);
    EXPECT_EQ(options.midi, QStringLiteral("loopback"));
    EXPECT_EQ(options.screenshot, QStringLiteral("a.png"));
    EXPECT_EQ(options.module, module);
    EXPECT_TRUE(options.project.isEmpty());
}

TEST(HostMidiBackends, TheTableMakesWhatThisBuildHasAndNamesWhatItLacks)
{
    EXPECT_EQ(HostMidiBackends::defaultName(), QStringLiteral("loopback"));
    EXPECT_TRUE(HostMidiBackends::names().contains(HostMidiBackends::defaultName()));
    QString error;
    EXPECT_NE(std::dynamic_pointer_cast<CLoopbackMIDIBackend>(HostMidiBackends::make(QStringLiteral("loopback"), &error)),
              nullptr);
    const std::shared_ptr<IMIDIBackend> none = HostMidiBackends::make(QStringLiteral("none"), &error);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->ports(false).isEmpty());
    EXPECT_TRUE(none->ports(true).isEmpty());
    for (const char* lacking : {"instrument", "alsa"}) {
        error.clear();
        EXPECT_EQ(HostMidiBackends::make(QString::fromLatin1(lacking), &error), nullptr);
        EXPECT_EQ(error, QStringLiteral("This build lacks the MIDI backend \"%1\".").arg(QLatin1String(lacking)));
    }
    error.clear();
    EXPECT_EQ(HostMidiBackends::make(QStringLiteral("bogus"), &error), nullptr);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Unknown MIDI backend"))) << error.toStdString();
}

// ---- The window with the real component on the shipped data --------------------------------------

// The host's window over a loopback backend with the product's component connected and its editor
// shown, the stored settings in a folder of the test's own with the tone generator on the first
// loopback pair.
class HostWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_settings.isValid());
        ASSERT_TRUE(m_files.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        const auto settings = StoredSettings::open();
        settings->setValue(QLatin1String(StoredSettings::kInGuid), CLoopbackMIDIBackend::kInput1.toString());
        settings->setValue(QLatin1String(StoredSettings::kOutGuid), CLoopbackMIDIBackend::kOutput1.toString());
        settings->sync();

        m_backend = std::make_shared<CLoopbackMIDIBackend>();
        m_window = std::make_unique<CHostWindow>(m_backend);
        QString error;
        ASSERT_TRUE(m_window->loadComponent(QStringLiteral(VORN_COMPONENT_MODULE), &error)) << error.toStdString();
        ASSERT_TRUE(m_window->connectComponent(&error)) << error.toStdString();
        m_window->openEditor();
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        QCoreApplication::sendPostedEvents();
    }
    void TearDown() override
    {
        if (m_window)
            m_window->shutdown();
        m_window.reset();
    }

    // Turns a knob of the shown editors one step with a key, as a person would: the project then has
    // unsaved changes.
    void changeAParameter()
    {
        ASSERT_NE(m_window->workspace(), nullptr);
        QDial* knob = nullptr;
        for (QDial* dial : m_window->workspace()->findChildren<QDial*>()) {
            if (dial->isVisible() && dial->isEnabled()) {
                knob = dial;
                break;
            }
        }
        ASSERT_NE(knob, nullptr);
        const int before = knob->value();
        QTest::keyClick(knob, before < knob->maximum() ? Qt::Key_Up : Qt::Key_Down);
        ASSERT_NE(knob->value(), before);
        QCoreApplication::sendPostedEvents();
    }

    // Quits through the Quit path from the event loop, as the window's menu would, and runs the
    // loop until the window wants the program to end or the question kept it.
    bool quitByTimer()
    {
        QEventLoop loop;
        bool quitting = false;
        QObject::connect(m_window.get(), &CHostWindow::quitting, &loop, [&] { quitting = true; });
        QTimer::singleShot(0, m_window.get(), [&] {
            m_window->quit();
            loop.quit();
        });
        loop.exec();
        return quitting;
    }

    QTemporaryDir m_settings;
    QTemporaryDir m_files;
    RecordingUserReporter m_reporter;
    std::shared_ptr<CLoopbackMIDIBackend> m_backend;
    std::unique_ptr<CHostWindow> m_window;
};

TEST_F(HostWindowTest, Host_ShowsTheEditorSavesAndLoadsAProjectRecallsAndQuitsCleanly)
{
    // The page fills the container, the workspace with the editor's menus in it.
    QMdiArea* area = m_window->workspace();
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->isVisible());
    QStringList menus;
    for (const QMenuBar* bar : m_window->pageContainer()->findChildren<QMenuBar*>()) {
        for (const QAction* action : bar->actions())
            menus << action->text();
    }
    EXPECT_TRUE(menus.contains(QStringLiteral("&Windows"))) << menus.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(m_window->editorWindows().isEmpty());
    EXPECT_FALSE(m_window->loadedAddOns().isEmpty());
    tagPROPPAGEINFO info;
    ASSERT_EQ(m_window->page()->GetPageInfo(&info), kSuccess);
    std::free(info.pszTitle);
    std::free(info.pszDocString);
    std::free(info.pszHelpFile);
    EXPECT_EQ(QSize(info.size.cx, info.size.cy), m_window->pageContainer()->size());

    // The host's resizes reach the page.
    m_window->resize(m_window->size() + QSize(40, 30));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(m_window->page()->GetPageInfo(&info), kSuccess);
    std::free(info.pszTitle);
    std::free(info.pszDocString);
    std::free(info.pszHelpFile);
    EXPECT_EQ(QSize(info.size.cx, info.size.cy), m_window->pageContainer()->size());

    // A project saved holds what the component wrote, and loads again.
    const QString project = m_files.filePath(QStringLiteral("song.vproj"));
    ASSERT_TRUE(m_window->saveProjectFile(project));
    QFile saved(project);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("XPQS2000"));
    saved.close();
    const QStringList shown = m_window->editorWindows();
    EXPECT_TRUE(m_window->openProjectFile(project));
    EXPECT_EQ(m_window->projectFile(), project);
    EXPECT_EQ(m_window->editorWindows(), shown);

    // An upload recall of the multi with its dialog: the dumps leave on the tone generator's output.
    m_window->startRecall(true, 1);
    ASSERT_TRUE(m_window->recallRunning());
    EXPECT_TRUE(m_window->recallDialog()->isVisible());
    EXPECT_TRUE(m_window->recallDialog()->windowTitle().contains(QStringLiteral("Upload")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->recallRunning(); }, 120000));
    EXPECT_EQ(m_window->lastRecallResult(), kSuccess);
    EXPECT_GT(m_backend->sent().size(), 2);
    EXPECT_TRUE(m_reporter.criticals.isEmpty());

    EXPECT_TRUE(quitByTimer());
    EXPECT_FALSE(m_window->running());
    EXPECT_EQ(m_window->page(), nullptr);
    EXPECT_EQ(m_window->workspace(), nullptr);
}

TEST_F(HostWindowTest, Host_EditorHidesClosesAndOpensAgainWithItsWindows)
{
    const QStringList shown = m_window->editorWindows();
    ASSERT_FALSE(shown.isEmpty());
    QMdiArea* area = m_window->workspace();
    ASSERT_NE(area, nullptr);

    m_window->hideEditor();
    EXPECT_FALSE(area->isVisible());
    m_window->openEditor();
    EXPECT_TRUE(area->isVisible());
    EXPECT_EQ(m_window->editorWindows(), shown);

    // Closed, the editor keeps its layout; opened again, the same windows come back.
    m_window->closeEditor();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_window->workspace(), nullptr);
    EXPECT_TRUE(m_window->pageContainer()->findChildren<QMdiArea*>().isEmpty()
                || !m_window->pageContainer()->findChild<QMdiArea*>()->isVisible());
    m_window->openEditor();
    QCoreApplication::sendPostedEvents();
    ASSERT_NE(m_window->workspace(), nullptr);
    EXPECT_TRUE(m_window->workspace()->isVisible());
    EXPECT_EQ(m_window->editorWindows(), shown);
}

TEST_F(HostWindowTest, Host_CancelInTheRecallDialogTerminatesTheRecall)
{
    // A slow pace keeps the upload running until Cancel.
    StoredSettings::open()->setValue(QLatin1String(StoredSettings::kDumpTransmitInterval), 200);
    // Cancel once the upload has reported, and at once, before the recall has begun.
    for (const bool atOnce : {false, true}) {
        m_window->startRecall(true, 0);
        QProgressDialog* dialog = m_window->recallDialog();
        ASSERT_NE(dialog, nullptr);
        if (!atOnce) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->labelText().startsWith(QStringLiteral("Uploading ")); }));
        }
        QPushButton* cancel = dialog->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
        QTest::mouseClick(cancel, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->recallRunning(); }, 20000)) << atOnce;
        EXPECT_EQ(m_window->lastRecallResult(), kAborted) << atOnce;
    }
    EXPECT_TRUE(m_reporter.criticals.isEmpty());
}

TEST_F(HostWindowTest, Host_ProjectThatDoesNotLoadIsReportedAndTheEditorStaysAsItWas)
{
    const QString good = m_files.filePath(QStringLiteral("good.vproj"));
    ASSERT_TRUE(m_window->saveProjectFile(good));
    const QString damaged = m_files.filePath(QStringLiteral("damaged.vproj"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("not a project at all"));
    file.close();

    const QStringList shown = m_window->editorWindows();
    EXPECT_FALSE(m_window->openProjectFile(damaged));
    ASSERT_EQ(m_reporter.criticals.size(), 1);
    EXPECT_EQ(m_reporter.criticals.first().first, QStringLiteral("Open Project"));
    EXPECT_TRUE(m_reporter.criticals.first().second.startsWith(QStringLiteral("The project \"%1\" did not load: error -").arg(damaged)))
        << m_reporter.criticals.first().second.toStdString();
    EXPECT_EQ(m_window->editorWindows(), shown);
    // The project the host had stays its project.
    EXPECT_EQ(m_window->projectFile(), good);
    EXPECT_NE(m_window->workspace(), nullptr);
}

TEST_F(HostWindowTest, Host_QuitWithoutChangesAsksNothing)
{
    // Nothing changed: no question.
    EXPECT_TRUE(quitByTimer());
    EXPECT_TRUE(m_reporter.boxes.isEmpty());
}

struct QuitCase {
    const char* name;
    IUserReporter::Answer answer;
    bool nameGiven;
    bool quits;
    bool saved;
};

void PrintTo(const QuitCase& test, std::ostream* out)
{
    *out << test.name;
}

class HostQuitTest : public HostWindowTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(HostQuitTest, Host_QuitWithUnsavedChangesFollowsTheAnswer)
{
    const QuitCase& test = GetParam();
    changeAParameter();
    const QString project = m_files.filePath(QStringLiteral("asked.vproj"));
    m_reporter.answers = {test.answer};
    if (test.nameGiven)
        m_reporter.fileNames = {project};

    EXPECT_EQ(quitByTimer(), test.quits);
    ASSERT_FALSE(m_reporter.boxes.isEmpty());
    EXPECT_EQ(m_reporter.boxes.first().kind, QStringLiteral("warningYesNoCancel"));
    EXPECT_EQ(m_window->running(), !test.quits);
    EXPECT_EQ(QFile::exists(project), test.saved);
}

INSTANTIATE_TEST_SUITE_P(Answers, HostQuitTest,
                         ::testing::Values(QuitCase{"Cancel", IUserReporter::Answer::Cancel, true, false, false},
                                           QuitCase{"No", IUserReporter::Answer::No, true, true, false},
                                           QuitCase{"Yes", IUserReporter::Answer::Yes, true, true, true},
                                           QuitCase{"YesButNoName", IUserReporter::Answer::Yes, false, false, false}),
                         [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

} // namespace
