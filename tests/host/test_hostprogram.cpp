/*
 * Runs the vorn-host programs as child processes and checks what they leave behind: exit code,
 * standard output and error, screenshots, project files and stored settings. runProgram is the
 * single place that starts a child; it points HOME and XDG_CONFIG_HOME at a temporary folder,
 * gives each sanitizer its own exit code and can lower the child's file-size limit. Each test
 * builds arguments, runs the child once or twice and then compares the HostRun it gets back.
 * expectScreenshot ties the screenshot line in the output to the image file the program wrote.
 */
#include <CSequencerMIDIBackend.h>
#include <InstrumentMIDIBackend.h>
#include <StoredSettings.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QUuid>
#include <QVector>
#include <QTemporaryDir>

#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// What one run of the program left behind.
struct HostRun {
    int exitCode = -1;
    // True when the child ended other than by a normal exit, such as by a signal or by the kill
    // after the timeout; exitCode then does not come from the program.
    bool crashed = false;
    QString out;
    QString err;
};

// `program` as the demo runs vorn-host without a display, its stored settings in a folder of their
// own. A sanitizer's findings exit with a code of their own, so that they never pass for the
// program's. With a file-size limit the child starts as a shell's `ulimit -f` leaves it: the limit
// set and SIGXFSZ at its default, whatever this process holds.
HostRun runProgram(const QString& program, const QStringList& arguments, const QString& home,
                   const QString& moduleFolder = QString(), rlim_t fileSizeLimit = RLIM_INFINITY)
{
    QProcess process;
    if (fileSizeLimit != RLIM_INFINITY) {
        // The modifier runs in the child after fork and before exec, so only the child gets the
        // limit. With SIGXFSZ at its default, a program that does not handle it is killed on
        // writing past the limit, and the test then sees a crash.
        process.setChildProcessModifier([fileSizeLimit] {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit limit{};
            // The current limits are read first so that only the soft limit changes and the hard
            // limit stays. If the soft limit cannot be set, the child exits with 90 before the
            // program starts.
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = fileSizeLimit;
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(90);
        });
    }
    // Starts from this process's environment, so search and library paths still reach the child.
    // HOME and XDG_CONFIG_HOME both point at `home`, so every settings file lands in the test's
    // folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
    // An inherited module folder is dropped, so only an explicit non-empty moduleFolder reaches
    // the child.
    environment.remove(QStringLiteral("VORN_MODULE_DIR"));
    if (!moduleFolder.isEmpty())
        environment.insert(QStringLiteral("VORN_MODULE_DIR"), moduleFolder);
    // Each sanitizer gets its own exit code, and undefined behaviour halts at its first finding,
    // so a finding never shows up as the program's exit code of 0, 1 or 2.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=1:exitcode=86"));
    environment.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("exitcode=87"));
    environment.insert(QStringLiteral("UBSAN_OPTIONS"), QStringLiteral("halt_on_error=1:exitcode=88"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    HostRun run;
    // Waits up to three minutes. On timeout the child is killed and awaited again, so the result
    // reads as crashed and not as a hang.
    if (!process.waitForFinished(180000)) {
        process.kill();
        process.waitForFinished();
    }
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    // Output is read only after the child has ended; QProcess holds both channels until then.
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// The program as the demo runs it.
HostRun runHost(const QStringList& arguments, const QString& home, const QString& moduleFolder = QString())
{
    // VORN_HOST_PROGRAM is a path string defined at build time. The child gets no moduleFolder
    // unless the caller gives one.
    return runProgram(QStringLiteral(VORN_HOST_PROGRAM), arguments, home, moduleFolder);
}

// True when every pixel equals the top-left one. It is used to reject a screenshot that drew
// nothing.
bool ofOneColour(const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != first)
                return false;
        }
    }
    return true;
}

// Each test gets its own temporary folder, used both as the child's HOME and for the files it
// writes; the folder is removed with the fixture.
class HostProgramTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }
    QString file(const char* name) const { return m_folder.filePath(QString::fromLatin1(name)); }

    // Checks the line of what ran and the image, and answers the window's size the line gave.
    void expectScreenshot(const HostRun& run, const QString& image)
    {
        // MultilineOption lets ^ and $ match any single line of the whole output. For example,
        // "vorn-host: component X screenshot /t/a.png (1000 x 720)" captures "/t/a.png", then 1000
        // and 720.
        const QRegularExpression line(QStringLiteral("^vorn-host: component .* screenshot (.*) \\((\\d+) x (\\d+)\\)$"),
                                      QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = line.match(run.out);
        ASSERT_TRUE(match.hasMatch()) << run.out.toStdString();
        EXPECT_EQ(match.captured(1), image);
        const QSize window(match.captured(2).toInt(), match.captured(3).toInt());
        // The image is loaded from the file the child wrote, and its size must match the size the
        // line reported.
        const QImage shot(image);
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(shot.size(), window);
        // At least the page the editor asks for.
        EXPECT_GE(shot.width(), 996);
        EXPECT_GE(shot.height(), 716);
        EXPECT_FALSE(ofOneColour(shot));
    }

    QTemporaryDir m_folder;
};

TEST_F(HostProgramTest, Program_ScreenshotRunEndsWithZeroAndTellsWhatRan)
{
    const QString image = file("host.png");
    // The backend is given twice, first "none" and then "loopback"; the checks below expect the
    // loopback report, so the later choice is the one that runs.
    const HostRun run = runHost({"--midi", "none", "--midi", "loopback", "--screenshot", image}, m_folder.path());
    ASSERT_FALSE(run.crashed) << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    expectScreenshot(run, image);
    EXPECT_TRUE(run.out.contains(QStringLiteral("(connected)"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("MIDI loopback: 2 in, 2 out"))) << run.out.toStdString();
    // The line for zero open editor windows must be absent.
    EXPECT_FALSE(run.out.contains(QStringLiteral("editor windows open: 0"))) << run.out.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("Sanitizer"))) << run.err.toStdString();
}

TEST_F(HostProgramTest, Program_DamagedProjectIsReportedOnStandardErrorAndShutsDownCleanly)
{
    const QString project = file("damaged.vproj");
    QFile damaged(project);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The explicit size writes exactly 21 bytes of the literal, whatever it holds after that.
    damaged.write(QByteArray("XPQS2000\xff\xff\xff\xff cut short", 21));
    damaged.close();
    const QString image = file("damaged.png");
    const HostRun run = runHost({"--project", project, "--screenshot", image}, m_folder.path());
    ASSERT_FALSE(run.crashed) << run.err.toStdString();
    // Exit code 1 marks the failed open, even though the program runs on and still takes the
    // screenshot.
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Open Project: The project \"%1\" could not be opened: it is not a project").arg(project)))
        << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("Sanitizer"))) << run.err.toStdString();
    // The editor went on as it was, so the run still shows it.
    expectScreenshot(run, image);
}

// One row of the table: the arguments, the expected exit code and a text that must appear on
// standard error.
struct BadRun {
    const char* name;
    QStringList arguments;
    int exitCode;
    const char* message;
};

TEST_F(HostProgramTest, Program_BadInputStartsNothing)
{
    // Usage errors, including files that do not exist, end with 2. A library that exists but lacks
    // the factory entry ends with 1.
    const BadRun cases[] = {
        {"unknown option", {"--fast"}, 2, "Usage: vorn-host"},
        {"stray argument", {"song.vproj"}, 2, "Usage: vorn-host"},
        {"missing module", {"--module", "/nonexistent/component.so"}, 2, "Usage: vorn-host"},
        {"missing project", {"--project", "/nonexistent/song.vproj"}, 2, "Usage: vorn-host"},
        {"unknown backend", {"--midi", "coreaudio"}, 2, "Usage: vorn-host"},
        {"library without the factory", {"--module", VORN_NO_FACTORY_MODULE, "--screenshot", "never.png"}, 1,
         "has no factory entry \"MyFactoryFunction\""},
    };
    for (const BadRun& test : cases) {
        const HostRun run = runHost(test.arguments, m_folder.path());
        EXPECT_FALSE(run.crashed) << test.name;
        EXPECT_EQ(run.exitCode, test.exitCode) << test.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(test.message))) << test.name << ": " << run.err.toStdString();
        // Empty standard output shows that nothing started, not even the line telling what ran.
        EXPECT_TRUE(run.out.isEmpty()) << test.name;
    }
    // The relative "never.png" would land in the test's working directory, which the child
    // inherits; it must not have been written.
    EXPECT_FALSE(QFile::exists(QStringLiteral("never.png")));
}

TEST_F(HostProgramTest, Program_HelpPrintsTheUsage)
{
    const HostRun run = runHost({"--help"}, m_folder.path());
    EXPECT_EQ(run.exitCode, 0);
    // Help goes to standard output with exit code 0, unlike the usage errors, which go to standard
    // error.
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Usage: vorn-host [--module <file>]"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("--midi none|loopback|instrument|alsa"))) << run.out.toStdString();
}

// ---- A file-size limit -------------------------------------------------------------------------

// Save Project in a program started under a shell's `ulimit -f` below the project's size: the save
// fails in a box that says why, the program goes on, and the file keeps the project it held.
TEST_F(HostProgramTest, Program_SaveProjectPastTheFileSizeLimitIsAFailedSaveTheProgramSurvives)
{
    // An older-layout project (device 0, no image), which the first save, without a limit, turns
    // into a whole one.
    const QString project = file("song.vproj");
    {
        QFile older(project);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        // The file closes at the end of the scope, so all 324 bytes are on disk before the child
        // reads them.
        older.write(QByteArray(324, '\0'));
    }
    const QStringList arguments{"--module", VORN_COMPONENT_MODULE, "--midi", "loopback", "--project", project};
    const QString window = QStringLiteral("window: song.vproj \u2014 vorn-host");
    // VORN_HOST_SAVE_RUN is a program path of its own, separate from VORN_HOST_PROGRAM; both runs
    // below use it with the same arguments.
    const HostRun first = runProgram(QStringLiteral(VORN_HOST_SAVE_RUN), arguments, m_folder.path());
    ASSERT_FALSE(first.crashed) << first.err.toStdString();
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    // The unlimited run must show no box at all, so the single box in the second run comes only
    // from the limit.
    ASSERT_FALSE(first.out.contains(QStringLiteral("box: "))) << first.out.toStdString();
    ASSERT_TRUE(first.out.contains(window)) << first.out.toStdString();
    QFile saved(project);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray earlier = saved.readAll();
    saved.close();
    ASSERT_TRUE(earlier.startsWith("XPQS")) << earlier.size();

    // Half the saved size, so rewriting the same project must cross the limit: a 4000-byte file
    // gives a limit of 2000 bytes.
    const rlim_t limit = rlim_t(earlier.size() / 2);
    const HostRun run = runProgram(QStringLiteral(VORN_HOST_SAVE_RUN), arguments, m_folder.path(), QString(), limit);
    ASSERT_FALSE(run.crashed) << "exit " << run.exitCode << "; " << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The doubled backslashes expect a literal backslash-n in the printed box text, so the whole
    // box sits on one line that ends in a real newline.
    const QString box = QStringLiteral("box: Save Project: The project \"%1\" was not saved: the disk is full or the "
                                       "file cannot be written (File too large).\\n\\nThe project already in that "
                                       "file was kept unchanged.\n")
                            .arg(project);
    EXPECT_EQ(run.out.count(QStringLiteral("box: ")), 1) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(box)) << run.out.toStdString();
    // Told before the window is looked at, and the window is still there.
    EXPECT_GT(run.out.indexOf(window), run.out.indexOf(box)) << run.out.toStdString();
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The limited save must leave the earlier bytes in place, byte for byte.
    EXPECT_EQ(saved.readAll(), earlier);
    EXPECT_FALSE(run.err.contains(QStringLiteral("Sanitizer"))) << run.err.toStdString();
}

// ---- The simulated instrument and ALSA ---------------------------------------------------------

// The demo's run: the instrument names its ports in stored settings that name none, and leaves
// settings that already name ports as they were.
TEST_F(HostProgramTest, Program_InstrumentRunNamesItsPortsOnlyInSettingsThatNameNone)
{
    // A fresh random id, so a stored value can be told apart from any port name the instrument
    // writes.
    const QString named = QUuid::createUuid().toString();
    const struct {
        const char* name;
        QString storedIn;
        QString in;
        QString out;
    } cases[] = {
        {"fresh settings", QString(), InstrumentMIDIBackend::kInput.toString(), InstrumentMIDIBackend::kOutput.toString()},
        {"ports already named", named, named, QString()},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        QTemporaryDir home;
        // This path lies under the same HOME the child gets through XDG_CONFIG_HOME, so both sides
        // open the same file.
        const QString settingsFile = home.filePath(QStringLiteral("pirel-vorn-editor/VORN_XPQ Pirel Editor.conf"));
        if (!test.storedIn.isEmpty())
            QSettings(settingsFile, QSettings::IniFormat).setValue(QLatin1String(StoredSettings::kInGuid), test.storedIn);
        const QString image = home.filePath(QStringLiteral("host.png"));
        const HostRun run = runHost({"--midi", "instrument", "--screenshot", image}, home.path());
        ASSERT_FALSE(run.crashed) << run.err.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        expectScreenshot(run, image);
        EXPECT_TRUE(run.out.contains(QStringLiteral("MIDI instrument: 1 in, 1 out"))) << run.out.toStdString();
        // The file is read only after the child has ended, so it holds what the run left.
        const QSettings settings(settingsFile, QSettings::IniFormat);
        EXPECT_EQ(settings.value(QLatin1String(StoredSettings::kInGuid)).toString(), test.in);
        EXPECT_EQ(settings.value(QLatin1String(StoredSettings::kOutGuid)).toString(), test.out);
        EXPECT_FALSE(run.err.contains(QStringLiteral("Sanitizer"))) << run.err.toStdString();
    }
}

// A run that ends without a usable instrument (a module without the factory, an instrument without
// data) leaves the stored settings as it found them: no file where there was none, else its bytes.
TEST_F(HostProgramTest, Program_FailedInstrumentRunLeavesTheStoredSettingsAsItFoundThem)
{
    QTemporaryDir empty;
    // The settings are compared byte for byte afterwards, so any rewrite fails the test, even one
    // with equal values.
    const QByteArray own("; kept by hand\n[General]\nVerticalDials=1\n");
    const struct {
        const char* name;
        QStringList arguments;
        QString moduleFolder;
        bool settingsExist;
    } cases[] = {
        {"module without the factory, fresh settings",
         {"--midi", "instrument", "--module", VORN_NO_FACTORY_MODULE, "--screenshot", "never.png"}, QString(), false},
        {"module without the factory, own settings",
         {"--midi", "instrument", "--module", VORN_NO_FACTORY_MODULE, "--screenshot", "never.png"}, QString(), true},
        {"instrument without data, own settings", {"--midi", "instrument", "--screenshot", "never.png"}, empty.path(),
         true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        QTemporaryDir home;
        const QString folder = home.filePath(QStringLiteral("pirel-vorn-editor"));
        const QString settingsFile = folder + QStringLiteral("/VORN_XPQ Pirel Editor.conf");
        if (test.settingsExist) {
            ASSERT_TRUE(QDir().mkpath(folder));
            QFile file(settingsFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(own);
        }
        const HostRun run = runHost(test.arguments, home.path(), test.moduleFolder);
        ASSERT_FALSE(run.crashed) << run.err.toStdString();
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        if (test.settingsExist) {
            QFile file(settingsFile);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll().toStdString(), own.toStdString());
        } else {
            // Not even the settings folder may have been created.
            EXPECT_FALSE(QFileInfo::exists(folder));
        }
    }
}

TEST_F(HostProgramTest, Program_BackendThatCannotBeHadStartsNothing)
{
    QTemporaryDir empty;
    const QString image = file("never.png");
    struct Case {
        const char* name;
        QStringList arguments;
        QString moduleFolder;
        QString message;
    };
    // A QVector, because the ALSA case is added only on machines where it applies.
    QVector<Case> cases = {
        {"instrument without data", {"--midi", "instrument", "--screenshot", image}, empty.path(),
         QStringLiteral("vorn-host: the simulated instrument found no readable data in ") + empty.path()},
    };
    QString alsa;
    // ALSA is probed in this process first. Only when no sequencer opens is the case added,
    // expecting the same error text after the program's prefix; where ALSA works, the child would
    // start, so no case is added.
    if (!CSequencerMIDIBackend::openAlsa(&alsa))
        cases.append({"alsa without a sequencer", {"--midi", "alsa", "--screenshot", image}, QString(),
                      QStringLiteral("vorn-host: ") + alsa});
    for (const Case& test : cases) {
        const HostRun run = runHost(test.arguments, m_folder.path(), test.moduleFolder);
        EXPECT_FALSE(run.crashed) << test.name;
        EXPECT_EQ(run.exitCode, 1) << test.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(test.message)) << test.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << test.name;
        // A backend that cannot be had must stop the run before any screenshot is written.
        EXPECT_FALSE(QFile::exists(image)) << test.name;
    }
}

} // namespace
