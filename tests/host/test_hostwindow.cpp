#include "EventLoopRuns.h"
#include "HostWindowStart.h"
#include "OnceShown.h"
#include "RecordingUserReporter.h"
#include "ReferenceImage.h"

#include <CHostWindow.h>
#include <CIODeviceStream.h>
#include <HostIdentifiers.h>
#include <CQtUserReporter.h>
#include <CLibraryFile.h>
#include <CPrmCtrl.h>
#include <CSynthMemory.h>
#include <CompIMPInitialise.h>
#include <CLoopbackMIDIBackend.h>
#include <HostMidiBackends.h>
#include <ImageValues.h>
#include <CDial.h>
#include <CFader.h>
#include <OwnMemory.h>
#include <InstrumentMIDIBackend.h>
#include <HostOptions.h>
#include <NS_Utilities.h>
#include <OleInterfaces.h>
#include <PirelIMemAPI.h>
#include <ResultCodes.h>
#include <SimulatedInstrument.h>
#include <StoredSettings.h>
#include <WindowPicture.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QBuffer>
#include <QDial>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QApplication>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QLabel>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QSet>
#include <QProgressDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>

#include <sys/resource.h>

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

TEST(HostMidiBackends, TheTableMakesEachBackendOrSaysWhyNot)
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
    // The instrument names its ports in the stored settings, which are the test's own here.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    const std::shared_ptr<IMIDIBackend> instrument = HostMidiBackends::make(QStringLiteral("instrument"), &error);
    ASSERT_NE(std::dynamic_pointer_cast<InstrumentMIDIBackend>(instrument), nullptr) << error.toStdString();
    EXPECT_EQ(StoredSettings::open()->value(QLatin1String(StoredSettings::kOutGuid)).toString(),
              InstrumentMIDIBackend::kOutput.toString());
    error.clear();
    // Without a sequencer (containers, CI) or without RtMidi in the build: null and the reason.
    if (!HostMidiBackends::make(QStringLiteral("alsa"), &error)) {
        EXPECT_TRUE(error == QStringLiteral("no ALSA sequencer") || error.startsWith(QStringLiteral("This build lacks")))
            << error.toStdString();
    }
    error.clear();
    EXPECT_EQ(HostMidiBackends::make(QStringLiteral("bogus"), &error), nullptr);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Unknown MIDI backend"))) << error.toStdString();
}

// Opened, the instrument is a backend at once and its ports are named in the stored settings, so
// that an editor connecting before its image is built finds them; it is ready once the image is.
TEST(HostMidiBackends, AnOpenedInstrumentIsNamedAtOnceAndReadyOnceItsImageIsBuilt)
{
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QString error;
    // Held, the image is built only once something waits for it: an open that waited would find
    // it built.
    SimulatedInstrument::holdBuilds(true);
    const HostMidiBackends::Opening opening = HostMidiBackends::open(QStringLiteral("instrument"), &error);
    SimulatedInstrument::holdBuilds(false);
    const auto instrument = std::dynamic_pointer_cast<InstrumentMIDIBackend>(opening.backend);
    ASSERT_NE(instrument, nullptr);
    EXPECT_FALSE(instrument->instrument().isBuilt());
    EXPECT_EQ(StoredSettings::open()->value(QLatin1String(StoredSettings::kOutGuid)).toString(),
              InstrumentMIDIBackend::kOutput.toString());
    EXPECT_EQ(StoredSettings::open()->value(QLatin1String(StoredSettings::kInGuid)).toString(),
              InstrumentMIDIBackend::kInput.toString());
    ASSERT_TRUE(opening.ready);
    EXPECT_TRUE(opening.ready(&error)) << error.toStdString();
    EXPECT_TRUE(instrument->instrument().isBuilt());

    const HostMidiBackends::Opening unknown = HostMidiBackends::open(QStringLiteral("bogus"), &error);
    EXPECT_EQ(unknown.backend, nullptr);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Unknown MIDI backend"))) << error.toStdString();
}

// ---- The look ------------------------------------------------------------------------------------

// The host's style draws toolbars in tiles: every toolbar looks exactly as Fusion draws it, in each
// area of a main window, whatever its length, and when only part of it is painted again.
TEST(HostStyle, ToolbarsLookAsFusionDrawsThem)
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_NE(fusion, nullptr);
    const struct {
        Qt::ToolBarArea area;
        QSize window;
    } cases[] = {
        {Qt::TopToolBarArea, QSize(996, 300)},   {Qt::TopToolBarArea, QSize(130, 300)},
        {Qt::BottomToolBarArea, QSize(700, 200)}, {Qt::LeftToolBarArea, QSize(300, 735)},
        {Qt::RightToolBarArea, QSize(300, 500)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "area " << int(c.area) << ", " << c.window.width() << " x "
                                        << c.window.height());
        // Two bars in the area, so that Fusion draws both a bar between others and the last one.
        QMainWindow host;
        QMainWindow plain;
        QToolBar* drawn[2][2] = {};
        for (QMainWindow* window : {&host, &plain}) {
            window->resize(c.window);
            window->setCentralWidget(new QWidget);
            for (int i = 0; i < 2; ++i) {
                QToolBar* bar = new QToolBar;
                bar->addAction(QStringLiteral("Open"));
                bar->addSeparator();
                bar->addAction(QStringLiteral("Save"));
                window->addToolBar(c.area, bar);
                drawn[window == &plain][i] = bar;
                if (window == &plain)
                    bar->setStyle(fusion.get());
            }
        }
        for (int i = 0; i < 2; ++i) {
            QToolBar* ours = drawn[0][i];
            QToolBar* theirs = drawn[1][i];
            ASSERT_EQ(ours->size(), theirs->size());
            EXPECT_EQ(ours->grab().toImage(), theirs->grab().toImage());
            // A part that starts inside a tile.
            const QRect part(ours->width() / 3 + 5, 1, ours->width() / 2, ours->height() - 2);
            EXPECT_EQ(ours->grab(part).toImage(), theirs->grab(part).toImage());
        }
    }
}

// A workspace window's close button shows a cross, however small the host's title bars are: on the
// active window's bar, the light marks at the bar's right end (the close button's) span a square of
// at least five pixels and reach all four corners of it, where Fusion alone left a dot.
TEST(HostStyle, WorkspaceWindowsCloseButtonShowsACross)
{
    QMdiArea workspace;
    workspace.resize(420, 200);
    auto* editor = new QWidget;
    editor->setFixedSize(220, 80);
    // As the workspace frames an editor of a fixed size.
    QMdiSubWindow* frame = workspace.addSubWindow(editor, Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                              | Qt::WindowSystemMenuHint
                                                              | Qt::WindowMinimizeButtonHint
                                                              | Qt::WindowCloseButtonHint);
    frame->setWindowTitle(QStringLiteral("Part Mixer"));
    workspace.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&workspace));
    workspace.setActiveSubWindow(frame);
    ASSERT_EQ(workspace.activeSubWindow(), frame);

    const QImage picture = frame->grab().toImage();
    const int bar = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame);
    ASSERT_GT(bar, 8);
    const auto light = [&](int x, int y) {
        const QRgb p = picture.pixel(x, y);
        return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200;
    };
    // The band of the bar the buttons' marks lie in, clear of its rounded corners.
    const int top = bar / 4;
    const int bottom = bar - bar / 4;
    int right = -1;
    for (int y = top; y < bottom; ++y) {
        for (int x = picture.width() - 4; x > right; --x) {
            if (light(x, y))
                right = x;
        }
    }
    ASSERT_GE(right, 0) << "no light mark on the title bar";
    // The close button's mark: the light pixels within a button's width of the rightmost.
    QRect mark;
    for (int y = top; y < bottom; ++y) {
        for (int x = right - 9; x <= right; ++x) {
            if (light(x, y))
                mark |= QRect(x, y, 1, 1);
        }
    }
    EXPECT_GE(mark.width(), 5);
    EXPECT_GE(mark.height(), 5);
    const auto lightNear = [&](const QPoint& corner) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (mark.contains(corner + QPoint(dx, dy)) && light(corner.x() + dx, corner.y() + dy))
                    return true;
            }
        }
        return false;
    };
    for (const QPoint& corner : {mark.topLeft(), mark.topRight(), mark.bottomLeft(), mark.bottomRight()})
        EXPECT_TRUE(lightNear(corner)) << corner.x() << "," << corner.y();
    EXPECT_TRUE(lightNear(mark.center()));
}

// ---- The window's picture -------------------------------------------------------------------------

// The picture written of a window is what the window shows at that moment: what grab() paints
// anew. A shown window's picture is taken from what it painted, so a paint asked for and not yet
// run must be run first, and a window that is not shown must be painted for it.
TEST(WindowPicture, IsWhatTheWindowShowsOnceThePaintsAskedForHaveRun)
{
    enum class Then { Nothing, ChangeText, Hide };
    const struct {
        const char* name;
        bool shown;
        Then then;
    } cases[] = {
        {"shown", true, Then::Nothing},
        {"shown, its text changed since it was painted", true, Then::ChangeText},
        {"never shown", false, Then::ChangeText},
        {"shown, then hidden and its text changed", true, Then::Hide},
    };
    QTemporaryDir folder;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        QMainWindow window;
        auto* label = new QLabel(QStringLiteral("before"), &window);
        QFont font = label->font();
        font.setPointSize(40);
        label->setFont(font);
        window.setCentralWidget(label);
        window.resize(320, 120);
        QImage before;
        if (test.shown) {
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            before = window.grab().toImage();
        }
        if (test.then == Then::Hide)
            window.hide();
        if (test.then != Then::Nothing)
            label->setText(QStringLiteral("after"));
        const QString file = folder.filePath(QStringLiteral("%1.png").arg(&test - cases));
        QSize size;
        ASSERT_TRUE(writeWindowPicture(window, file, &size));
        const QImage expected = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage written = QImage(file).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(size, expected.size());
        EXPECT_EQ(written.size(), expected.size());
        EXPECT_TRUE(written == expected);
        if (test.shown && test.then != Then::Nothing) {
            EXPECT_FALSE(written == before.convertToFormat(QImage::Format_RGB32)) << "the change shows nothing";
        }
    }
}

// ---- The window with the real component on the shipped data --------------------------------------

// Calls `painted` each time the widget is painted.
class PaintRecorder : public QObject {
public:
    PaintRecorder(QWidget* widget, std::function<void()> painted)
        : m_painted(std::move(painted))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted();
        return false;
    }

private:
    std::function<void()> m_painted;
};

// Runs the GUI thread until the window has asked the component for the project's unsaved mark
// once more: the title then shows what the component answers now, not what it answered before.
bool titleAskedAgain(CHostWindow& window)
{
    auto* mark = window.findChild<QTimer*>(QStringLiteral("projectMark"));
    if (!mark)
        return false;
    QSignalSpy asked(mark, &QTimer::timeout);
    return asked.wait(10000);
}

// The host's window over a loopback backend with the product's component connected and its editor
// shown, the stored settings in a folder of the test's own with the tone generator on the first
// loopback pair.
class HostWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useOwnSettings();
        const auto settings = StoredSettings::open();
        settings->setValue(QLatin1String(StoredSettings::kInGuid), CLoopbackMIDIBackend::kInput1.toString());
        settings->setValue(QLatin1String(StoredSettings::kOutGuid), CLoopbackMIDIBackend::kOutput1.toString());
        settings->sync();

        m_backend = std::make_shared<CLoopbackMIDIBackend>();
        startWindow(m_backend);
    }
    void useOwnSettings()
    {
        ASSERT_TRUE(m_settings.isValid());
        ASSERT_TRUE(m_files.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    }
    // The window over the backend, the component connected and its editor shown.
    template <class Window = CHostWindow>
    void startWindow(std::shared_ptr<IMIDIBackend> backend)
    {
        std::unique_ptr<Window> window;
        startHostWindow(window, std::move(backend));
        m_window = std::move(window);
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

    // Chooses the entry of the host's own menus, as a person does with the mouse.
    void chooseHostMenu(const QString& menu, const QString& entry)
    {
        chooseMenuEntry({m_window->menuBar()}, menu, entry);
    }
    // Chooses the entry of the editor's own menus (those in the page).
    void chooseEditorMenu(const QString& menu, const QString& entry)
    {
        chooseMenuEntry(m_window->pageContainer()->findChildren<QMenuBar*>(), menu, entry);
    }
    void chooseMenuEntry(const QList<QMenuBar*>& bars, const QString& menu, const QString& entry)
    {
        QAction* found = nullptr;
        for (const QMenuBar* bar : bars) {
            for (QAction* title : bar->actions()) {
                if (title->text() != menu || !title->menu())
                    continue;
                for (QAction* action : title->menu()->actions()) {
                    if (action->text() == entry)
                        found = action;
                }
            }
        }
        ASSERT_NE(found, nullptr) << entry.toStdString();
        found->trigger();
        QCoreApplication::sendPostedEvents();
    }
    // The project the component writes now, as bytes.
    QByteArray projectNow(const QString& name)
    {
        const QString file = m_files.filePath(name);
        if (!m_window->saveProjectFile(file))
            return {};
        QFile saved(file);
        return saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray();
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

// Project > Save Project takes the unsaved mark off the document's name in the editor's toolbar,
// as it takes it off the project: quitting then asks nothing.
TEST_F(HostWindowTest, Host_SaveProjectTakesTheMarkOffTheToolbarsDocumentName)
{
    auto* name = m_window->findChild<QLabel*>(QStringLiteral("DocumentNameLabel"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Untitled"));
    changeAParameter();
    EXPECT_EQ(name->text(), QStringLiteral("Untitled*"));

    const QString project = m_files.filePath(QStringLiteral("marked.vproj"));
    m_reporter.fileNames = {project};
    chooseHostMenu(QStringLiteral("&Project"), QStringLiteral("&Save Project"));
    ASSERT_TRUE(QFile::exists(project));
    EXPECT_TRUE(QTest::qWaitFor([name] { return name->text() == QStringLiteral("Untitled"); })) << name->text().toStdString();

    m_reporter.boxes.clear();
    EXPECT_TRUE(quitByTimer());
    EXPECT_TRUE(m_reporter.boxes.isEmpty());
}

QByteArray bigEndian(uint32_t value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

// A project of the older layout: a header with the device number in byte 1, four port records
// (tone generator output, its input, surface output, its input) and the image flag.
QByteArray olderLayout(uint8_t device, const QUuid& toneOut, const QUuid& toneIn, uint32_t flag)
{
    QByteArray bytes(240, '\0');
    bytes[1] = char(device);
    const QUuid surface = QUuid::fromString(QStringLiteral("{11111111-1111-1111-1111-111111111111}"));
    for (const QUuid& id : {toneOut, toneIn, surface, surface})
        bytes += bigEndian(0) + id.toRfc4122();
    return bytes + bigEndian(flag);
}

QByteArray contentsOf(const QString& file)
{
    QFile device(file);
    return device.open(QIODevice::ReadOnly) ? device.readAll() : QByteArray("(none)");
}

bool writeFile(const QString& file, const QByteArray& bytes)
{
    QFile device(file);
    return device.open(QIODevice::WriteOnly) && device.write(bytes) == bytes.size();
}

// Everything a refused project must leave as it was: the host's project, the editor's state as a
// project save writes it, the ports in use and the stored settings file.
struct HostProjectState {
    QString projectFile;
    QByteArray editor;
    QString ports;
    QByteArray settings;
};

void expectSameState(const HostProjectState& now, const HostProjectState& expected)
{
    EXPECT_EQ(now.projectFile.toStdString(), expected.projectFile.toStdString());
    EXPECT_TRUE(now.editor == expected.editor) << "the editor's state changed";
    EXPECT_EQ(now.ports.toStdString(), expected.ports.toStdString());
    EXPECT_EQ(now.settings.toStdString(), expected.settings.toStdString());
}

class HostProjectTest : public HostWindowTest {
protected:
    HostProjectState stateNow()
    {
        HostProjectState state;
        state.projectFile = m_window->projectFile();
        if (IPersistStream* persist = persistOf(m_window->component())) {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            auto* stream = new CIODeviceStream(&buffer);
            EXPECT_EQ(persist->Save(stream, false), kSuccess);
            stream->Release();
            persist->Release();
            state.editor = buffer.data();
        }
        state.ports = m_window->portSummary();
        state.settings = contentsOf(StoredSettings::open()->fileName());
        return state;
    }
    // Both memory images of the editor as the older project layout holds them after its flag.
    QByteArray rawImages()
    {
        auto* component = dynamic_cast<CompIMPInitialise*>(m_window->component());
        auto* api = component ? dynamic_cast<PirelIMemAPI*>(component->memAPI()) : nullptr;
        if (!api)
            return {};
        CSynthMemory* memory = api->synthMemory();
        api->MAPI_lock(true);
        memory->GetMultiPrmCtrl()->CopyFromEditBuff(0, 0);
        CLibraryFile voiceFile(memory->GetVoicePrmCtrl(), QStringLiteral("raw"));
        CLibraryFile multiFile(memory->GetMultiPrmCtrl(), QStringLiteral("raw"));
        QByteArray raw(qsizetype(voiceFile.GetFileSize() + multiFile.GetFileSize()), '\0');
        const bool saved = voiceFile.LibrarySave(reinterpret_cast<uint8_t*>(raw.data()), 0)
            && multiFile.LibrarySave(reinterpret_cast<uint8_t*>(raw.data()), voiceFile.GetFileSize());
        api->MAPI_lock(false);
        return saved ? raw : QByteArray();
    }
    static IPersistStream* persistOf(IMPInitialise* component)
    {
        void* out = nullptr;
        if (!component
            || component->QueryInterface(CFUUIDGetUUIDBytes(IPersistStreamInterfaceID()), &out) != kSuccess)
            return nullptr;
        return static_cast<IPersistStream*>(out);
    }
};

// Project > Open Project refuses every file that is not a whole project of this editor, in words,
// and changes nothing: not the editor, not its ports, not the stored settings, not the host's
// project, so that Project > Save Project afterwards leaves the refused file alone.
TEST_F(HostProjectTest, Host_OpenProjectRefusesWhatIsNotAProjectAndChangesNothing)
{
    // Projects with the tone generator on the second loopback pair and device number 3: what a
    // project that is taken in part would show.
    const QByteArray images = rawImages();
    ASSERT_FALSE(images.isEmpty());
    const QByteArray olderHeader = olderLayout(3, CLoopbackMIDIBackend::kOutput2, CLoopbackMIDIBackend::kInput2, 0);
    const QByteArray olderWithImagesHeader =
        olderLayout(3, CLoopbackMIDIBackend::kOutput2, CLoopbackMIDIBackend::kInput2, 1);
    const QString good = m_files.filePath(QStringLiteral("good.vproj"));
    ASSERT_TRUE(m_window->saveProjectFile(good));
    const HostProjectState atStart = stateNow();
    QByteArray otherProject;
    // Whole files of the older layout load: their device number and ports are taken.
    for (const QByteArray& whole : {olderHeader, olderWithImagesHeader + images}) {
        SCOPED_TRACE(whole.size());
        const QString older = m_files.filePath(QStringLiteral("older.vproj"));
        ASSERT_TRUE(writeFile(older, whole));
        m_reporter.fileNames = {older};
        chooseHostMenu(QStringLiteral("&Project"), QStringLiteral("&Open Project..."));
        ASSERT_TRUE(m_reporter.criticals.isEmpty()) << m_reporter.criticals.value(0).second.toStdString();
        EXPECT_EQ(m_window->projectFile(), older);
        const HostProjectState loaded = stateNow();
        EXPECT_NE(loaded.editor, atStart.editor);
        EXPECT_EQ(loaded.ports, atStart.ports);
        const QString other = m_files.filePath(QStringLiteral("other.vproj"));
        ASSERT_TRUE(m_window->saveProjectFile(other));
        otherProject = contentsOf(other);
        ASSERT_TRUE(m_window->openProjectFile(good));
        expectSameState(stateNow(), atStart);
    }

    QByteArray note;
    while (note.size() < 405)
        note += "Tuesday: rehearsal at eight, bring the new patches and the long cable.\n";
    note.truncate(405);
    // A set list of the older layout's length, its flag word of text.
    QByteArray setList;
    while (setList.size() < 324)
        setList += "Set 1: Intro, Gig Set, Night Drive, Encore\n";
    setList.truncate(324);
    ASSERT_NE(setList.mid(320, 4), bigEndian(0));
    ASSERT_NE(setList.mid(320, 4), bigEndian(1));
    QByteArray device200 = olderHeader;
    device200[1] = char(200);
    QByteArray device200WithImages = olderWithImagesHeader + images;
    device200WithImages[1] = char(200);
    ASSERT_LT(images.size(), 400 * 1024);
    QByteArray noise(200 * 1024, '\0');
    QRandomGenerator random(20261216);
    for (char& byte : noise)
        byte = char(random.bounded(256));
    ASSERT_NE(noise.mid(320, 4), bigEndian(1));
    const QString manual = QFileInfo(QStringLiteral(VORN_COMPONENT_MODULE)).dir().absoluteFilePath(QStringLiteral("Manual.pdf"));
    // A document of the editor, saved from its File menu.
    const QString document = m_files.filePath(QStringLiteral("multi.c6w"));
    m_reporter.fileNames = {document};
    chooseEditorMenu(QStringLiteral("&File"), QStringLiteral("Save &As..."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(document).size() > 0; }));
    // The project of the second pair, its stated length fitting a body cut inside the images.
    const QByteArray cutBody = otherProject.mid(12, (otherProject.size() - 12) / 2);
    const QByteArray cutProject = otherProject.left(8) + bigEndian(uint32_t(cutBody.size())) + cutBody;

    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"text.vproj", QByteArray("not a project at all")},
        {"empty.vproj", QByteArray()},
        {"note.txt", note},
        {"noise.bin", noise},
        {"Manual.pdf", contentsOf(manual)},
        {"multi.c6w", contentsOf(document)},
        {"flag-without-images.vproj",
         olderLayout(66, CLoopbackMIDIBackend::kOutput2, CLoopbackMIDIBackend::kInput2, 1)},
        {"cut.vproj", cutProject},
        {"set-list.txt", setList},
        {"device-200.vproj", device200},
        {"device-200-with-images.vproj", device200WithImages},
        {"flag-2.vproj", olderLayout(3, CLoopbackMIDIBackend::kOutput2, CLoopbackMIDIBackend::kInput2, 2)},
        {"images-and-400KB.vproj", olderWithImagesHeader + QByteArray(400 * 1024, '\x11')},
        {"images-and-more.vproj", olderWithImagesHeader + images + QByteArray(1, '\0')},
        {"images-cut.vproj", olderWithImagesHeader + images.chopped(1)},
    };
    m_reporter.criticals.clear();
    const HostProjectState before = stateNow();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const QString file = m_files.filePath(QString::fromLatin1(test.name));
        if (!QFile::exists(file)) {
            ASSERT_TRUE(writeFile(file, test.bytes));
        }
        m_reporter.criticals.clear();
        m_reporter.fileNames = {file};
        chooseHostMenu(QStringLiteral("&Project"), QStringLiteral("&Open Project..."));
        ASSERT_EQ(m_reporter.criticals.size(), 1);
        EXPECT_EQ(m_reporter.criticals.first().first, QStringLiteral("Open Project"));
        EXPECT_EQ(m_reporter.criticals.first().second.toStdString(),
                  QStringLiteral("The project \"%1\" could not be opened: it is not a project of this editor, or it "
                                 "is damaged or incomplete.\n\nNothing was changed.")
                      .arg(file)
                      .toStdString());
        expectSameState(stateNow(), before);

        chooseHostMenu(QStringLiteral("&Project"), QStringLiteral("&Save Project"));
        EXPECT_EQ(contentsOf(file), test.bytes);
        EXPECT_EQ(contentsOf(good), before.editor);
    }

    // A file that cannot be read at all says why.
    const QString missing = m_files.filePath(QStringLiteral("gone.vproj"));
    m_reporter.criticals.clear();
    EXPECT_FALSE(m_window->openProjectFile(missing));
    ASSERT_EQ(m_reporter.criticals.size(), 1);
    EXPECT_EQ(m_reporter.criticals.first().second.toStdString(),
              QStringLiteral("The project \"%1\" could not be opened: No such file or directory.\n\nNothing was changed.")
                  .arg(missing)
                  .toStdString());
    expectSameState(stateNow(), before);
}

// Project > Save Project As through the real file dialog: a name typed without the extension gets
// it, and a project that exists under the final name is replaced only once the user said Yes.
TEST_F(HostProjectTest, Host_SaveProjectAsAsksBeforeItReplacesAProject)
{
    CQtUserReporter real;
    IUserReporter* const recording = UserReporter::install(&real);
    const QByteArray kept("an older song, not to be lost");
    const struct {
        const char* typed;
        const char* existing; // null: no file of the final name beforehand
        const char* answer;   // the button chosen in the question, null when none may come
        const char* saved;    // the final name
    } cases[] = {
        {"song", "song.vproj", "No", "song.vproj"},
        {"song.vproj", "song.vproj", "No", "song.vproj"},
        {"song", "song.vproj", "Yes", "song.vproj"},
        {"song.vproj", "song.vproj", "Yes", "song.vproj"},
        {"take two.", "take two.vproj", "No", "take two.vproj"},
        {"take two.", "take two.vproj", "Yes", "take two.vproj"},
        {"new", nullptr, nullptr, "new.vproj"},
        {"backup.bak", nullptr, nullptr, "backup.bak"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.typed) + " " + (test.answer ? test.answer : "-"));
        const QString saved = m_files.filePath(QString::fromLatin1(test.saved));
        QFile::remove(saved);
        if (test.existing) {
            ASSERT_TRUE(writeFile(saved, kept));
        }
        const QString projectBefore = m_window->projectFile();

        QString question;
        bool typed = false;
        bool answered = false;
        OnceShown user([&] {
            if (QMessageBox* box = visibleBox()) {
                question = box->text();
                answered = true;
                QAbstractButton* chosen = nullptr;
                for (QAbstractButton* button : box->buttons()) {
                    if (button->text().remove(QLatin1Char('&')) == QLatin1String(test.answer ? test.answer : "No"))
                        chosen = button;
                }
                // Any other box is closed, so that it fails the test instead of hanging it.
                if (chosen)
                    QMetaObject::invokeMethod(chosen, "click", Qt::QueuedConnection);
                else
                    QMetaObject::invokeMethod(box, "reject", Qt::QueuedConnection);
                return false;
            }
            QFileDialog* dialog = visibleFileDialog();
            if (!dialog)
                return false;
            if (typed) {
                // No returns to the prompt, which the user then cancels.
                if (answered)
                    QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
                return false;
            }
            typed = true;
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name)
                return false;
            // The name typed is in the dialog's focus, as the prompt opens it: the file the
            // prompt preselected gives way to what the user types.
            dialog->setDirectory(m_files.path());
            QApplication::setActiveWindow(dialog);
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, QString::fromLatin1(test.typed));
            // Queued, so that this timer can still see the question the key opens.
            QMetaObject::invokeMethod(
                name, [name] { QTest::keyClick(name, Qt::Key_Return); }, Qt::QueuedConnection);
            return false;
        });
        // The prompt and the question run inside the menu choice: both are gone once it returns.
        chooseHostMenu(QStringLiteral("&Project"), QStringLiteral("Save Project &As..."));
        ASSERT_EQ(visibleFileDialog(), nullptr);
        ASSERT_EQ(visibleBox(), nullptr);

        if (test.answer) {
            EXPECT_EQ(question.toStdString(),
                      QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QString::fromLatin1(test.saved)).toStdString());
        } else {
            EXPECT_TRUE(question.isEmpty()) << question.toStdString();
        }
        const bool replaced = !test.answer || QLatin1String(test.answer) == QLatin1String("Yes");
        if (replaced) {
            EXPECT_TRUE(contentsOf(saved).startsWith("XPQS2000"));
            EXPECT_EQ(m_window->projectFile().toStdString(), saved.toStdString());
        } else {
            EXPECT_EQ(contentsOf(saved), kept);
            EXPECT_EQ(m_window->projectFile(), projectBefore);
        }
    }
    EXPECT_FALSE(QFile::exists(m_files.filePath(QStringLiteral("song"))));
    EXPECT_FALSE(QFile::exists(m_files.filePath(QStringLiteral("take two."))));
    UserReporter::install(recording);
    EXPECT_TRUE(m_reporter.criticals.isEmpty());
}

// Project > Open Project with unsaved changes asks as quitting asks: Yes saves them into the
// project first, No lets them go, Cancel changes nothing and asks for no file.
TEST_F(HostProjectTest, Host_OpenProjectWithUnsavedChangesAsksFirst)
{
    const QString first = m_files.filePath(QStringLiteral("first.vproj"));
    ASSERT_TRUE(m_window->saveProjectFile(first));
    const QByteArray firstProject = contentsOf(first);
    changeAParameter();
    const QString second = m_files.filePath(QStringLiteral("second.vproj"));
    ASSERT_TRUE(m_window->saveProjectFile(second));
    const QByteArray secondProject = contentsOf(second);
    ASSERT_NE(firstProject, secondProject);

    const struct {
        const char* name;
        IUserReporter::Answer answer;
        bool opened;
        bool saved;
    } cases[] = {
        {"Cancel", IUserReporter::Answer::Cancel, false, false},
        {"No", IUserReporter::Answer::No, true, false},
        {"Yes", IUserReporter::Answer::Yes, true, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(writeFile(second, secondProject));
        ASSERT_TRUE(m_window->openProjectFile(second));
        changeAParameter();
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->windowTitle().startsWith(QStringLiteral("second.vproj*")); }));
        m_reporter.boxes.clear();
        m_reporter.answers = {test.answer};
        m_reporter.fileNames = {first};
        chooseHostMenu(QStringLiteral("&Project"), QStringLiteral("&Open Project..."));

        ASSERT_FALSE(m_reporter.boxes.isEmpty());
        EXPECT_EQ(m_reporter.boxes[0].kind, QStringLiteral("warningYesNoCancel"));
        EXPECT_EQ(m_reporter.boxes[0].caption, QStringLiteral("Open Project"));
        EXPECT_EQ(m_reporter.boxes[0].text.toStdString(),
                  "The project has unsaved changes. Save them before opening another project?");
        EXPECT_EQ(m_reporter.boxes[0].parent, m_window.get());
        // Only once the question was answered is a file asked for.
        EXPECT_EQ(m_reporter.boxes.size(), test.opened ? 2 : 1);
        EXPECT_EQ(m_reporter.fileNames.isEmpty(), test.opened);
        EXPECT_TRUE(m_reporter.criticals.isEmpty());
        EXPECT_EQ(contentsOf(second) != secondProject, test.saved);
        if (test.opened) {
            EXPECT_EQ(m_window->projectFile(), first);
            EXPECT_EQ(m_window->windowTitle().toStdString(), "first.vproj \u2014 vorn-host");
            EXPECT_TRUE(stateNow().editor == firstProject) << "the editor does not hold the project opened";
        } else {
            EXPECT_EQ(m_window->projectFile(), second);
            EXPECT_EQ(m_window->windowTitle().toStdString(), "second.vproj* \u2014 vorn-host");
            const QByteArray editor = stateNow().editor;
            EXPECT_TRUE(editor != secondProject && editor != firstProject) << "the change was lost";
        }
    }
}

// The editor's document: the memory API's object on the GUI thread, which names the document file.
QObject* editorDocumentOf(IMPInitialise* component)
{
    auto* connected = dynamic_cast<CompIMPInitialise*>(component);
    IMemAPI* api = connected ? connected->memAPI() : nullptr;
    return api ? api->MAPI_qself() : nullptr;
}

// A project replaces the whole memory image: the document the editor opened before is no longer
// what it shows. File > Save then asks for a name and never writes the project into that document.
TEST_F(HostProjectTest, Host_OpenProjectLeavesNoDocumentNameBehind)
{
    auto* name = m_window->findChild<QLabel*>(QStringLiteral("DocumentNameLabel"));
    ASSERT_NE(name, nullptr);
    const QString project = m_files.filePath(QStringLiteral("song.vproj"));
    ASSERT_TRUE(m_window->saveProjectFile(project));
    // A document of the editor changed after the project was saved.
    changeAParameter();
    const QString document = m_files.filePath(QStringLiteral("gig2.c6w"));
    m_reporter.fileNames = {document};
    chooseEditorMenu(QStringLiteral("&File"), QStringLiteral("Save &As..."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(document).size() > 0; }));
    const QByteArray documentBytes = contentsOf(document);
    // The label already names the document after the Save As: the Open is seen by its prompt and
    // by the document it opens, each of which comes only from the Open, some time after the menu.
    QObject* editorDocument = editorDocumentOf(m_window->component());
    ASSERT_NE(editorDocument, nullptr);
    QSignalSpy opened(editorDocument, SIGNAL(currentFileNameChanged(const QString&)));
    m_reporter.boxes.clear();
    m_reporter.fileNames = {document};
    chooseEditorMenu(QStringLiteral("&File"), QStringLiteral("&Open..."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); })) << "the document did not open";
    ASSERT_EQ(m_reporter.boxes.size(), 1);
    EXPECT_EQ(m_reporter.boxes[0].kind, QStringLiteral("openFile"));
    EXPECT_TRUE(m_reporter.fileNames.isEmpty());
    EXPECT_EQ(QFileInfo(opened.at(0).at(0).toString()), QFileInfo(document));
    EXPECT_TRUE(name->text().endsWith(QStringLiteral("gig2.c6w"))) << name->text().toStdString();

    // The project's changes were never saved into it: the question comes, and No lets them go.
    m_reporter.boxes.clear();
    m_reporter.answers = {IUserReporter::Answer::No};
    m_reporter.fileNames = {project};
    chooseHostMenu(QStringLiteral("&Project"), QStringLiteral("&Open Project..."));
    ASSERT_TRUE(m_reporter.criticals.isEmpty()) << m_reporter.criticals.value(0).second.toStdString();
    ASSERT_EQ(m_window->projectFile(), project);
    EXPECT_TRUE(QTest::qWaitFor([&] { return name->text() == QStringLiteral("Untitled"); })) << name->text().toStdString();

    // File > Save asks for a name; cancelled, it writes nothing anywhere.
    m_reporter.boxes.clear();
    chooseEditorMenu(QStringLiteral("&File"), QStringLiteral("&Save"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_reporter.boxes.isEmpty(); })) << "no name was asked for";
    ASSERT_EQ(m_reporter.boxes.size(), 1);
    EXPECT_EQ(m_reporter.boxes[0].kind, QStringLiteral("saveFile"));
    EXPECT_EQ(contentsOf(document), documentBytes);
    EXPECT_EQ(name->text(), QStringLiteral("Untitled"));
    EXPECT_TRUE(m_reporter.criticals.isEmpty());
}

// The host's title names the project's file, "Untitled" before the first save, and marks it with
// "*" while the project has the unsaved changes that quitting asks about.
TEST_F(HostWindowTest, Host_TitleNamesTheProjectAndMarksItsUnsavedChanges)
{
    const auto titled = [this](const char* title) {
        return QTest::qWaitFor([&] { return m_window->windowTitle() == QString::fromUtf8(title); });
    };
    EXPECT_EQ(m_window->windowTitle().toStdString(), "Untitled \u2014 vorn-host");
    EXPECT_EQ(m_window->windowHandle()->title(), m_window->windowTitle());
    changeAParameter();
    EXPECT_TRUE(titled("Untitled* \u2014 vorn-host")) << m_window->windowTitle().toStdString();

    m_reporter.fileNames = {m_files.filePath(QStringLiteral("song.vproj"))};
    chooseHostMenu(QStringLiteral("&Project"), QStringLiteral("&Save Project"));
    EXPECT_EQ(m_window->windowTitle().toStdString(), "song.vproj \u2014 vorn-host");
    changeAParameter();
    EXPECT_TRUE(titled("song.vproj* \u2014 vorn-host")) << m_window->windowTitle().toStdString();
    EXPECT_EQ(m_window->windowHandle()->title(), m_window->windowTitle());

    // Quitting asks about the marked changes; Cancel keeps them and the mark.
    m_reporter.boxes.clear();
    m_reporter.answers = {IUserReporter::Answer::Cancel};
    EXPECT_FALSE(quitByTimer());
    ASSERT_EQ(m_reporter.boxes.size(), 1);
    EXPECT_EQ(m_reporter.boxes[0].kind, QStringLiteral("warningYesNoCancel"));
    EXPECT_EQ(m_window->windowTitle().toStdString(), "song.vproj* \u2014 vorn-host");

    chooseHostMenu(QStringLiteral("&Project"), QStringLiteral("&Save Project"));
    EXPECT_EQ(m_window->windowTitle().toStdString(), "song.vproj \u2014 vorn-host");
    m_reporter.boxes.clear();
    EXPECT_TRUE(quitByTimer());
    EXPECT_TRUE(m_reporter.boxes.isEmpty());
}

// Holds the process's largest file size at `bytes` for the scope. What a write past it does is the
// host process's own start-up to settle (the test main starts this process as the program starts
// its own), so the signal is left as that start-up set it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_previous); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool set() const { return m_set; }

private:
    rlimit m_previous{};
    bool m_set = false;
};

// A save that fails says in words what failed and whether the project already in the file was
// kept; that file keeps every byte, and the changes stay marked as unsaved.
TEST_F(HostProjectTest, Host_FailedSaveIsToldInWordsAndKeepsTheEarlierProject)
{
    const QString project = m_files.filePath(QStringLiteral("good.vproj"));
    ASSERT_TRUE(m_window->saveProjectFile(project));
    const QByteArray earlier = contentsOf(project);
    changeAParameter();
    {
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.set());
        chooseHostMenu(QStringLiteral("&Project"), QStringLiteral("&Save Project"));
    }
    ASSERT_EQ(m_reporter.criticals.size(), 1);
    EXPECT_EQ(m_reporter.criticals[0].first, QStringLiteral("Save Project"));
    EXPECT_EQ(m_reporter.criticals[0].second.toStdString(),
              QStringLiteral("The project \"%1\" was not saved: the disk is full or the file cannot be written (File "
                             "too large).\n\nThe project already in that file was kept unchanged.")
                  .arg(project)
                  .toStdString());
    EXPECT_EQ(contentsOf(project), earlier);
    // The title had its mark before the save: what counts is what it shows once asked again.
    ASSERT_TRUE(titleAskedAgain(*m_window));
    EXPECT_TRUE(m_window->windowTitle().startsWith(QStringLiteral("good.vproj*"))) << m_window->windowTitle().toStdString();

    // A folder that is not there.
    const QString nowhere = m_files.filePath(QStringLiteral("gone/song.vproj"));
    m_reporter.criticals.clear();
    m_reporter.fileNames = {nowhere};
    chooseHostMenu(QStringLiteral("&Project"), QStringLiteral("Save Project &As..."));
    ASSERT_EQ(m_reporter.criticals.size(), 1);
    EXPECT_EQ(m_reporter.criticals[0].second.toStdString(),
              QStringLiteral("The project \"%1\" was not saved: the file cannot be created there (No such file or "
                             "directory).\n\nNo file was written.")
                  .arg(nowhere)
                  .toStdString());
    EXPECT_EQ(m_window->projectFile(), project);
    for (const auto& box : m_reporter.criticals)
        EXPECT_FALSE(box.second.contains(QStringLiteral("error"), Qt::CaseInsensitive)) << box.second.toStdString();
}

TEST_F(HostWindowTest, Host_OpenProjectReopensTheWindowsOpenAtTheSave)
{
    const QStringList atStart = m_window->editorWindows();
    ASSERT_FALSE(atStart.contains(QStringLiteral("Common Detail ")));
    chooseEditorMenu(QStringLiteral("&Windows"), QStringLiteral("Common Detail"));
    const QStringList atSave = m_window->editorWindows();
    ASSERT_TRUE(atSave.contains(QStringLiteral("Common Detail "))) << atSave.join(QLatin1Char(',')).toStdString();
    const QString project = m_files.filePath(QStringLiteral("windows.vproj"));
    ASSERT_TRUE(m_window->saveProjectFile(project));

    // The window is closed as a person closes it, then the project is opened from the menu.
    QMdiSubWindow* frame = nullptr;
    for (QMdiSubWindow* sub : m_window->workspace()->subWindowList()) {
        if (sub->widget() && sub->widget()->windowTitle() == QStringLiteral("Common Detail "))
            frame = sub;
    }
    ASSERT_NE(frame, nullptr);
    frame->close();
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(m_window->editorWindows(), atStart);

    m_reporter.fileNames = {project};
    chooseHostMenu(QStringLiteral("&Project"), QStringLiteral("&Open Project..."));
    EXPECT_EQ(m_window->projectFile(), project);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_window->editorWindows() == atSave; }, 10000))
        << m_window->editorWindows().join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(m_reporter.criticals.isEmpty());

    // A hidden editor is not shown by the load; it reopens the windows when it is shown again.
    frame = nullptr;
    for (QMdiSubWindow* sub : m_window->workspace()->subWindowList()) {
        if (sub->widget() && sub->widget()->windowTitle() == QStringLiteral("Common Detail "))
            frame = sub;
    }
    ASSERT_NE(frame, nullptr);
    frame->close();
    QCoreApplication::sendPostedEvents();
    chooseHostMenu(QStringLiteral("&Editor"), QStringLiteral("&Hide Editor"));
    m_reporter.fileNames = {project};
    chooseHostMenu(QStringLiteral("&Project"), QStringLiteral("&Open Project..."));
    EXPECT_FALSE(m_window->workspace()->isVisible());
    chooseHostMenu(QStringLiteral("&Editor"), QStringLiteral("&Open Editor"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_window->editorWindows() == atSave; }, 10000))
        << m_window->editorWindows().join(QLatin1Char(',')).toStdString();
}

TEST_F(HostWindowTest, Host_HelpMenuShowsTheManualsShortcutInItsColumn)
{
    QMenuBar* bar = nullptr;
    QAction* help = nullptr;
    for (QMenuBar* found : m_window->pageContainer()->findChildren<QMenuBar*>()) {
        for (QAction* title : found->actions()) {
            if (title->text() == QStringLiteral("&Help")) {
                bar = found;
                help = title;
            }
        }
    }
    ASSERT_NE(help, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(help).center());
    QMenu* menu = help->menu();
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    EXPECT_TRUE(matchesReference(*menu, QStringLiteral("screens"), QStringLiteral("host-help-menu")));
    QTest::keyClick(menu, Qt::Key_Escape);
}

namespace {

bool noViewer(const QString&, const QString&)
{
    return false;
}

} // namespace

TEST_F(HostWindowTest, Host_HelpManualWithoutAViewerTellsWhereTheManualIs)
{
    const NS_Utilities::HelpViewer previous = NS_Utilities::setHelpViewer(&noViewer);
    chooseEditorMenu(QStringLiteral("&Help"), QStringLiteral("&Manual..."));
    NS_Utilities::setHelpViewer(previous);

    const QString manual = QFileInfo(QStringLiteral(VORN_COMPONENT_MODULE)).dir().absoluteFilePath(QStringLiteral("Manual.pdf"));
    ASSERT_TRUE(QFileInfo::exists(manual));
    ASSERT_EQ(m_reporter.boxes.size(), 1);
    EXPECT_EQ(m_reporter.boxes[0].kind, QStringLiteral("warning"));
    EXPECT_EQ(m_reporter.boxes[0].caption, QStringLiteral("PIREL-VORN Tessora"));
    EXPECT_EQ(m_reporter.boxes[0].text.toStdString(),
              QStringLiteral("No viewer could be started for the help document.\n\nYou find it here:\n%1")
                  .arg(manual)
                  .toStdString());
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

// A host whose disk refuses the last step of a save: the project is written whole, but the file
// is never put in place (a full or failing disk at the end of the write).
class UnreplaceableProjectWindow : public CHostWindow {
public:
    using CHostWindow::CHostWindow;

protected:
    bool replaceProjectFile(QSaveFile& device) override
    {
        device.cancelWriting();
        return false;
    }
};

TEST_F(HostWindowTest, Host_ASaveThatIsNotPutInPlaceLeavesTheChangesUnsaved)
{
    m_window->shutdown();
    m_window.reset();
    startWindow<UnreplaceableProjectWindow>(m_backend);
    changeAParameter();
    const QString project = m_files.filePath(QStringLiteral("never.vproj"));

    // Saving before quitting fails: the host says so and stays.
    m_reporter.answers = {IUserReporter::Answer::Yes};
    m_reporter.fileNames = {project};
    EXPECT_FALSE(quitByTimer());
    EXPECT_TRUE(m_window->running());
    ASSERT_EQ(m_reporter.criticals.size(), 1);
    EXPECT_EQ(m_reporter.criticals.first().first, QStringLiteral("Save Project"));
    EXPECT_EQ(m_reporter.criticals.first().second.toStdString(),
              QStringLiteral("The project \"%1\" was not saved: the disk is full or the file cannot be written "
                             "(Writing canceled by application).\n\nNo file was written.")
                  .arg(project)
                  .toStdString());
    EXPECT_FALSE(QFile::exists(project));

    // The changes still count as unsaved: the next quit asks again.
    m_reporter.boxes.clear();
    m_reporter.answers = {IUserReporter::Answer::No};
    EXPECT_TRUE(quitByTimer());
    ASSERT_EQ(m_reporter.boxes.size(), 1);
    EXPECT_EQ(m_reporter.boxes.first().kind, QStringLiteral("warningYesNoCancel"));
}

TEST_F(HostWindowTest, Host_AProjectOpenedAfterASaveThatWasNotPutInPlaceHasNoUnsavedChanges)
{
    const QString saved = m_files.filePath(QStringLiteral("saved.vproj"));
    ASSERT_TRUE(m_window->saveProjectFile(saved));
    m_window->shutdown();
    m_window.reset();
    startWindow<UnreplaceableProjectWindow>(m_backend);
    changeAParameter();
    EXPECT_FALSE(m_window->saveProjectFile(m_files.filePath(QStringLiteral("never.vproj"))));

    // The project opened in its place replaces the unsaved one: quitting asks nothing.
    ASSERT_TRUE(m_window->openProjectFile(saved));
    m_reporter.boxes.clear();
    EXPECT_TRUE(quitByTimer());
    EXPECT_TRUE(m_reporter.boxes.isEmpty());
}

// ---- The window with the simulated instrument ---------------------------------------------------

// The host as the demo runs it: the simulated instrument as its MIDI system, and stored settings
// that name no port until the instrument names its own there.
class HostInstrumentTest : public HostWindowTest {
protected:
    static constexpr int16_t kUser1 = 1;
    static constexpr int16_t kUser2 = 2;
    static constexpr int kVoicesPerBank = 128;

    void SetUp() override
    {
        useOwnSettings();
        QString error;
        m_instrument = std::dynamic_pointer_cast<InstrumentMIDIBackend>(
            HostMidiBackends::make(QStringLiteral("instrument"), &error));
        ASSERT_NE(m_instrument, nullptr) << error.toStdString();
        startWindow(m_instrument);
        auto* component = dynamic_cast<CompIMPInitialise*>(m_window->component());
        ASSERT_NE(component, nullptr);
        m_api = dynamic_cast<PirelIMemAPI*>(component->memAPI());
        ASSERT_NE(m_api, nullptr);
    }

    SimulatedInstrument& instrument() { return m_instrument->instrument(); }
    CSynthMemory& editor() { return *m_api->synthMemory(); }

    // A recall through the window's recall action, until its dialog has gone and the instrument has
    // nothing left to say.
    void recall(bool upload)
    {
        // The completion is not what is waited for here: it goes at once instead of after a moment.
        m_window->setCompletionShownFor(0);
        m_window->startRecall(upload, 0);
        ASSERT_TRUE(m_window->recallRunning());
        // The dialog goes when the recall has ended; waiting for that runs the event loop without
        // pauses, so the upload's ticks follow each other at once.
        QSignalSpy ended(m_window->recallDialog(), &QObject::destroyed);
        ASSERT_TRUE(ended.wait(180000));
        ASSERT_FALSE(m_window->recallRunning());
        EXPECT_EQ(m_window->lastRecallResult(), kSuccess);
        ASSERT_TRUE(instrument().waitIdle(60000));
        QCoreApplication::sendPostedEvents();
    }
    QByteArray editorMulti()
    {
        m_api->MAPI_lock(true);
        const QByteArray image = ImageValues::multiImage(editor());
        m_api->MAPI_lock(false);
        return image;
    }
    // The user banks' voices that differ between the editor and the instrument.
    int differingVoices()
    {
        int differing = 0;
        m_api->MAPI_lock(true);
        for (int16_t category : {kUser1, kUser2}) {
            for (int16_t v = 0; v < kVoicesPerBank; ++v) {
                if (instrument().voice(category, v) != ImageValues::voiceOf(editor().GetVoicePrmCtrl(), category, v))
                    ++differing;
            }
        }
        m_api->MAPI_lock(false);
        return differing;
    }

    std::shared_ptr<InstrumentMIDIBackend> m_instrument;
    PirelIMemAPI* m_api = nullptr;
};

TEST_F(HostInstrumentTest, Host_DownloadFindsTheInstrumentThroughTheStoredSettings)
{
    const auto settings = StoredSettings::open();
    EXPECT_EQ(settings->value(QLatin1String(StoredSettings::kInGuid)).toString(), InstrumentMIDIBackend::kInput.toString());
    EXPECT_EQ(settings->value(QLatin1String(StoredSettings::kOutGuid)).toString(),
              InstrumentMIDIBackend::kOutput.toString());
    ASSERT_TRUE(instrument().changeMulti());
    instrument().markVoices(kUser1, 41);
    instrument().markVoices(kUser2, 42);
    ASSERT_NE(editorMulti(), instrument().multiImage());
    ASSERT_GT(differingVoices(), 0);

    recall(false);
    EXPECT_EQ(editorMulti(), instrument().multiImage());
    EXPECT_EQ(differingVoices(), 0);
    EXPECT_TRUE(m_reporter.criticals.isEmpty());
}

TEST_F(HostInstrumentTest, Host_DownloadOfAllNamesTheBanksAsTheyArriveAndShowsItsEndUntilClosed)
{
    instrument().markVoices(kUser1, 43);
    // Every value the dialog shows, with the text it shows beside it.
    QList<QPair<int, QString>> shown;
    m_window->startRecall(false, 0);
    QProgressDialog* dialog = m_window->recallDialog();
    ASSERT_NE(dialog, nullptr);
    auto* bar = dialog->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    QObject::connect(bar, &QProgressBar::valueChanged, dialog,
                     [&shown, dialog](int value) { shown.append({value, dialog->labelText()}); });
    // A new text may come with a value already shown: what the label paints counts too, once the
    // bar shows a value.
    auto* label = dialog->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    PaintRecorder painted(label, [&shown, bar, label] {
        if (bar->value() >= bar->minimum())
            shown.append({bar->value(), label->text()});
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->recallRunning(); }, 180000));
    EXPECT_EQ(m_window->lastRecallResult(), kSuccess);
    ASSERT_TRUE(instrument().waitIdle(60000));

    QStringList trace;
    for (const auto& [value, text] : shown)
        trace << QStringLiteral("%1 %2").arg(value).arg(text);
    const std::string told = trace.join(QStringLiteral(" | ")).toStdString();
    // The multi is half of it, the banks the other half: whatever the dialog shows beyond the
    // half names the banks, and the value never goes back.
    const QString banks = QStringLiteral("Downloading Normal User 1 + 2 + Drum User");
    int previous = 0;
    for (const auto& [value, text] : shown) {
        EXPECT_GE(value, previous) << told;
        previous = value;
        if (value > 50 && value < 100) {
            EXPECT_EQ(text, banks) << told;
        }
    }
    // The banks are named while they arrive, before the end, whatever values their reports bring.
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                            [&banks](const QPair<int, QString>& seen) { return seen.first < 100 && seen.second == banks; }))
        << told;
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last().first, 100);

    // The end stays on screen, to be read, until the user closes it.
    ASSERT_EQ(m_window->recallDialog(), dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Completed download of All"));
    EXPECT_EQ(dialog->value(), 100);
    QPushButton* close = dialog->findChild<QPushButton*>();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), QStringLiteral("Close"));
    QSignalSpy gone(dialog, &QObject::destroyed);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(gone.count() == 1 || gone.wait(5000));
    EXPECT_EQ(m_window->recallDialog(), nullptr);
    EXPECT_TRUE(m_reporter.criticals.isEmpty());
}

TEST_F(HostInstrumentTest, Host_RecallCompletionGoesByItselfAfterAMomentAndGivesWayToTheNextRecall)
{
    m_window->setCompletionShownFor(200);
    m_window->startRecall(false, 1);
    QPointer<QProgressDialog> first = m_window->recallDialog();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->recallRunning(); }, 60000));
    ASSERT_EQ(m_window->lastRecallResult(), kSuccess);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->labelText(), QStringLiteral("Completed download of Multi"));
    QSignalSpy gone(first.data(), &QObject::destroyed);
    ASSERT_TRUE(gone.wait(10000));
    EXPECT_EQ(m_window->recallDialog(), nullptr);

    // A recall started while the completion before it shows replaces it.
    m_window->setCompletionShownFor(60000);
    m_window->startRecall(false, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->recallRunning(); }, 60000));
    QPointer<QProgressDialog> second = m_window->recallDialog();
    ASSERT_NE(second, nullptr);
    m_window->startRecall(false, 1);
    EXPECT_TRUE(second.isNull());
    ASSERT_NE(m_window->recallDialog(), nullptr);
    EXPECT_TRUE(m_window->recallRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->recallRunning(); }, 60000));
    EXPECT_EQ(m_window->lastRecallResult(), kSuccess);
    ASSERT_TRUE(instrument().waitIdle(60000));
    EXPECT_TRUE(m_reporter.criticals.isEmpty());
}

TEST_F(HostInstrumentTest, Host_UploadLeavesTheInstrumentEqualToTheEditor)
{
    // The editor's own changes to its multi go out at once as parameter changes: the instrument's
    // multi is changed on its side instead, which the upload must undo.
    ASSERT_TRUE(instrument().changeMulti());
    m_api->MAPI_lock(true);
    ImageValues::markVoices(editor(), kUser1, 51);
    ImageValues::markVoices(editor(), kUser2, 52);
    m_api->MAPI_lock(false);
    ASSERT_NE(instrument().multiImage(), editorMulti());
    ASSERT_GT(differingVoices(), 0);

    recall(true);
    EXPECT_EQ(instrument().multiImage(), editorMulti());
    EXPECT_EQ(differingVoices(), 0);
    EXPECT_TRUE(m_reporter.criticals.isEmpty());
}

// ---- The unsaved mark after a recall ----------------------------------------------------------------

struct HostRecallEndCase {
    const char* name;
    bool upload;
    // What the recall menu's entry names.
    const char* feature;
    // Cancelled part way at a slow pace, or let run to its end.
    bool cancelled;
    int32_t result;
    // Before the recall a knob was turned (the project has unsaved changes), or the project was
    // just saved (it has none).
    bool changedBefore;
    // The project has unsaved changes afterwards.
    bool marked;
    // The last text the recall's dialog showed.
    const char* lastShown;
    // The failure box's text; none when null.
    const char* box;
};

void PrintTo(const HostRecallEndCase& test, std::ostream* out)
{
    *out << test.name;
}

class HostRecallEndTest : public HostInstrumentTest, public ::testing::WithParamInterface<HostRecallEndCase> {
protected:
    // MIDI > Recall Upload or Recall Download > `feature`, as a person picks it: the submenu lists
    // the component's features once it opens.
    void chooseRecall(bool upload, const QString& feature)
    {
        const QString title = upload ? QStringLiteral("Recall &Upload") : QStringLiteral("Recall &Download");
        QMenu* recall = nullptr;
        for (QMenu* menu : m_window->menuBar()->findChildren<QMenu*>()) {
            if (menu->title() == title)
                recall = menu;
        }
        ASSERT_NE(recall, nullptr);
        recall->popup(m_window->mapToGlobal(QPoint(10, 10)));
        QAction* pick = nullptr;
        for (QAction* action : recall->actions()) {
            if (action->text() == feature)
                pick = action;
        }
        ASSERT_NE(pick, nullptr) << feature.toStdString();
        QTest::mouseClick(recall, Qt::LeftButton, Qt::NoModifier, recall->actionGeometry(pick).center());
    }
    bool titled(const QString& title)
    {
        return QTest::qWaitFor([&] { return m_window->windowTitle() == title; });
    }
};

// The "*" and Quit's question guard the project file, and no recall writes that file: an upload,
// whole, cut short or with nothing to send, leaves the mark as it was; a download that brought
// data puts it there, one that brought nothing leaves the project as saved. A recall that sent or
// received nothing says so in words and never shows a completion.
TEST_P(HostRecallEndTest, Host_RecallLeavesTheUnsavedMarkUnlessItBroughtData)
{
    const HostRecallEndCase& c = GetParam();
    // A slow pace: a cancel comes part way.
    if (c.cancelled)
        StoredSettings::open()->setValue(QLatin1String(StoredSettings::kDumpTransmitInterval), 100);
    QString name = QStringLiteral("Untitled");
    if (c.changedBefore) {
        changeAParameter();
    } else {
        name = QStringLiteral("song.vproj");
        m_reporter.fileNames = {m_files.filePath(name)};
        chooseHostMenu(QStringLiteral("&Project"), QStringLiteral("&Save Project"));
    }
    const QString unmarked = name + QStringLiteral(" \u2014 vorn-host");
    const QString marked = name + QStringLiteral("* \u2014 vorn-host");
    ASSERT_TRUE(titled(c.changedBefore ? marked : unmarked)) << m_window->windowTitle().toStdString();
    // The completion stays on screen until it is closed.
    m_window->setCompletionShownFor(600000);

    ASSERT_NO_FATAL_FAILURE(chooseRecall(c.upload, QString::fromLatin1(c.feature)));
    ASSERT_TRUE(m_window->recallRunning());
    QPointer<QProgressDialog> dialog = m_window->recallDialog();
    ASSERT_NE(dialog, nullptr);
    // Every text the dialog shows with a value, the last one even when the dialog goes with it.
    QStringList shown;
    auto* bar = dialog->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    QObject::connect(bar, &QProgressBar::valueChanged, dialog, [&shown, dialog] { shown.append(dialog->labelText()); });
    if (c.cancelled) {
        ASSERT_TRUE(runUntil([&] { return dialog->value() > 0; }));
        ASSERT_LT(dialog->value(), 50) << "the upload was not part way";
        QPushButton* cancel = dialog->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        ASSERT_EQ(cancel->text(), QStringLiteral("Cancel"));
        QTest::mouseClick(cancel, Qt::LeftButton);
    }
    // Turns the event loop without pauses, so the upload's ticks follow each other at once.
    ASSERT_TRUE(runUntil([&] { return !m_window->recallRunning(); }, 180000));
    EXPECT_EQ(m_window->lastRecallResult(), c.result);
    ASSERT_TRUE(instrument().waitIdle(60000));

    if (c.result == kSuccess) {
        // The completion is on screen; the user closes it.
        ASSERT_FALSE(dialog.isNull());
        EXPECT_EQ(dialog->labelText().toStdString(), c.lastShown);
        QPushButton* close = dialog->findChild<QPushButton*>();
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->text(), QStringLiteral("Close"));
        QSignalSpy gone(dialog.data(), &QObject::destroyed);
        QTest::mouseClick(close, Qt::LeftButton);
        ASSERT_TRUE(gone.count() == 1 || gone.wait(10000));
    } else {
        EXPECT_TRUE(dialog.isNull());
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.last().toStdString(), c.lastShown);
        for (const QString& text : shown)
            EXPECT_FALSE(text.startsWith(QLatin1String("Completed"))) << text.toStdString();
    }
    EXPECT_EQ(m_window->recallDialog(), nullptr);
    if (c.box) {
        ASSERT_EQ(m_reporter.criticals.size(), 1);
        EXPECT_EQ(m_reporter.criticals.first().first, QStringLiteral("Recall"));
        EXPECT_EQ(m_reporter.criticals.first().second.toStdString(), c.box);
    } else {
        EXPECT_TRUE(m_reporter.criticals.isEmpty());
    }

    ASSERT_TRUE(titleAskedAgain(*m_window));
    EXPECT_EQ(m_window->windowTitle().toStdString(), (c.marked ? marked : unmarked).toStdString());

    // Quit asks about marked changes only; Cancel keeps them and the window.
    m_reporter.boxes.clear();
    m_reporter.answers = {IUserReporter::Answer::Cancel};
    EXPECT_EQ(quitByTimer(), !c.marked);
    ASSERT_EQ(m_reporter.boxes.size(), c.marked ? 1 : 0);
    if (c.marked) {
        EXPECT_EQ(m_reporter.boxes[0].kind, QStringLiteral("warningYesNoCancel"));
        EXPECT_EQ(m_reporter.boxes[0].caption, QStringLiteral("Quit"));
        EXPECT_TRUE(m_window->running());
        EXPECT_EQ(m_window->windowTitle().toStdString(), marked.toStdString());
    }
}

const char* const kNothingSentBox = "Nothing was sent to the instrument: this editor has no Drum User.\n\n"
                                    "The instrument and the editor's memory were left as they were.";
const char* const kNothingReceivedBox = "Nothing was received from the instrument: this editor has no Drum User.\n\n"
                                        "The instrument and the editor's memory were left as they were.";

INSTANTIATE_TEST_SUITE_P(
    Ends, HostRecallEndTest,
    ::testing::Values(
        HostRecallEndCase{"UploadAllCancelledPartWay", true, "All", true, kAborted, true, true, "Uploading Multi",
                          nullptr},
        HostRecallEndCase{"UploadAll", true, "All", false, kSuccess, true, true, "Completed upload of All", nullptr},
        HostRecallEndCase{"UploadMulti", true, "Multi", false, kSuccess, true, true, "Completed upload of Multi",
                          nullptr},
        HostRecallEndCase{"UploadNormalUser1", true, "Normal User 1", false, kSuccess, true, true,
                          "Completed upload of Normal User 1", nullptr},
        HostRecallEndCase{"UploadDrumUser", true, "Drum User", false, kInvalidArgument, true, true,
                          "Nothing was sent to the instrument: this editor has no Drum User.", kNothingSentBox},
        HostRecallEndCase{"DownloadMultiAfterASave", false, "Multi", false, kSuccess, false, true,
                          "Completed download of Multi", nullptr},
        HostRecallEndCase{"DownloadDrumUserAfterASave", false, "Drum User", false, kInvalidArgument, false, false,
                          "Nothing was received from the instrument: this editor has no Drum User.",
                          kNothingReceivedBox}),
    [](const ::testing::TestParamInfo<HostRecallEndCase>& info) { return std::string(info.param.name); });

// An instrument that does not answer (set to another device number, its cable out): after the
// receive's time-out the host says in words what failed and what stays, and the editor's memory
// is as it was.
TEST_F(HostInstrumentTest, Host_DownloadThatTimesOutIsToldInWordsAndLeavesTheMemoryAsItWas)
{
    const QByteArray before = editorMulti();
    instrument().setSilent(true);
    m_window->startRecall(false, 1);
    ASSERT_TRUE(m_window->recallRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->recallRunning(); }, 60000));
    EXPECT_EQ(m_window->lastRecallResult(), kFailure);
    EXPECT_EQ(m_window->recallDialog(), nullptr);
    ASSERT_EQ(m_reporter.criticals.size(), 1);
    EXPECT_EQ(m_reporter.criticals.first().first, QStringLiteral("Recall"));
    EXPECT_EQ(m_reporter.criticals.first().second.toStdString(),
              "Receiving timed out!\n\nThe download from the instrument did not complete. What had arrived before "
              "stays in the editor; the rest of the editor's memory was left as it was.");
    EXPECT_EQ(editorMulti(), before);
    // A download that had begun counts as one that brought data, whatever arrived: the document is
    // marked, as after every download.
    auto* component = dynamic_cast<CompIMPInitialise*>(m_window->component());
    ASSERT_NE(component, nullptr);
    EXPECT_TRUE(component->documentDirty());
}

// ---- What a receive shows ------------------------------------------------------------------------

// The voices the instrument's own multi plays, part by part, as the strips name them.
const char* const kInstrumentVoices[16] = {
    "Grand Pno", "Finger Bs", "Strings 1", "Brass Sect", "E.Piano 1", "Nylon Gtr", "Alto Sax", "Warm Pad",
    "Drawbar Or", "Vibraphone", "Flute", "Trumpet", "Violin", "Saw Lead", nullptr, nullptr,
};
// The last two parts play the first voice of user bank 1 and the second of user bank 2.
constexpr int kUserPart1 = 14;
constexpr int kUserPart2 = 15;

class HostReceiveTest : public HostInstrumentTest {
protected:
    // The strip widgets named `name`, part 1 first (the voice names sit in the window itself, the
    // other widgets in their strips; both run from left to right).
    template <class T>
    QList<T*> stripWidgets(const char* name)
    {
        QList<T*> found;
        for (T* widget : m_window->workspace()->findChildren<T*>(QString::fromLatin1(name))) {
            if (widget->window() && widget->isVisible())
                found.append(widget);
        }
        QWidget* area = m_window->workspace();
        std::sort(found.begin(), found.end(),
                  [area](T* a, T* b) { return a->mapTo(area, QPoint()).x() < b->mapTo(area, QPoint()).x(); });
        return found;
    }
    QStringList texts(const char* name)
    {
        QStringList shown;
        for (QLabel* label : stripWidgets<QLabel>(name))
            shown.append(label->text());
        return shown;
    }
    QString masterText(const char* name)
    {
        const QList<QPushButton*> buttons = stripWidgets<QPushButton>(name);
        return buttons.size() == 1 ? buttons.first()->text() : QString();
    }

    // Picks a feature in the MIDI menu's "Recall Download", as a person does, and waits for the
    // recall's dialog to go (its completion at once, as in recall()).
    void downloadFromMenu(const QString& feature)
    {
        QMenu* download = nullptr;
        for (QMenu* menu : m_window->menuBar()->findChildren<QMenu*>()) {
            if (menu->title() == QStringLiteral("Recall &Download"))
                download = menu;
        }
        ASSERT_NE(download, nullptr);
        download->popup(m_window->mapToGlobal(QPoint(10, 10)));
        QAction* pick = nullptr;
        for (QAction* action : download->actions()) {
            if (action->text() == feature)
                pick = action;
        }
        ASSERT_NE(pick, nullptr) << feature.toStdString();
        m_window->setCompletionShownFor(0);
        QTest::mouseClick(download, Qt::LeftButton, Qt::NoModifier, download->actionGeometry(pick).center());
        ASSERT_TRUE(m_window->recallRunning());
        QSignalSpy ended(m_window->recallDialog(), &QObject::destroyed);
        ASSERT_TRUE(ended.wait(180000));
        EXPECT_EQ(m_window->lastRecallResult(), kSuccess);
        ASSERT_TRUE(instrument().waitIdle(60000));
        QCoreApplication::sendPostedEvents();
    }
};

TEST_F(HostReceiveTest, Host_InstrumentStartsFromAMemoryOfItsOwn)
{
    // Every user voice has a name of its own, in both banks.
    QSet<QString> names;
    for (int16_t category : {kUser1, kUser2}) {
        for (int16_t v = 0; v < kVoicesPerBank; ++v) {
            const QString name = instrument().voiceName(category, v).trimmed();
            EXPECT_NE(name, QStringLiteral("Init Voice")) << category << ' ' << v;
            names.insert(name);
        }
    }
    EXPECT_EQ(names.size(), 2 * kVoicesPerBank);
    EXPECT_EQ(instrument().voiceName(kUser1, 0).trimmed(), QStringLiteral("Warm Pad"));
    EXPECT_EQ(instrument().voiceName(kUser2, 1).trimmed(), QStringLiteral("Cold Lead"));

    // A multi of its own: name, volumes, pans, effect types; the editor's is the new one.
    QString multiName;
    for (unsigned i = 0; i < 10; ++i)
        multiName.append(QChar(instrument().parameter(0x36, 0, i)));
    EXPECT_EQ(multiName.trimmed(), OwnMemory::multiName());
    EXPECT_NE(instrument().multiImage(), editorMulti());
    m_api->MAPI_lock(true);
    for (unsigned part = 0; part < 16; ++part) {
        for (unsigned parameter : {0x0Du, 0x0Eu}) {
            if (part > 0 || parameter == 0x0E) {
                EXPECT_NE(instrument().parameter(0x37, part, parameter), editor().GetIndParam(0x37, part, parameter))
                    << part << ' ' << parameter;
            }
        }
    }
    for (unsigned effect : {0x01u, 0x02u}) {
        EXPECT_NE(instrument().parameter(0x36, effect, 0), editor().GetIndParam(0x36, effect, 0)) << effect;
    }
    m_api->MAPI_lock(false);
}

TEST_F(HostReceiveTest, Host_ReceivesShowTheInstrumentsNamesAndValuesInTheStrips)
{
    // A new editor: every strip plays the GM bank's first voice.
    ASSERT_EQ(texts("ChVoiceName").size(), 16);
    EXPECT_EQ(texts("ChVoiceName"), QStringList(QVector<QString>(16, QStringLiteral("Grand Pno")).toList()));
    EXPECT_EQ(texts("ChBankName"), QStringList(QVector<QString>(16, QStringLiteral("Ap")).toList()));
    EXPECT_EQ(masterText("ReverbType"), QStringLiteral("Hall 1"));

    downloadFromMenu(QStringLiteral("Multi"));
    QStringList expected;
    for (const char* name : kInstrumentVoices)
        expected.append(name ? QString::fromLatin1(name) : QStringLiteral("Init Voice"));
    // The user voices are still the editor's own until their banks come in.
    EXPECT_TRUE(QTest::qWaitFor([&] { return texts("ChVoiceName") == expected; }))
        << texts("ChVoiceName").join(QLatin1Char('|')).toStdString();
    const QList<CFader*> faders = stripWidgets<CFader>("ChannelFader");
    const QList<CDial*> pans = stripWidgets<CDial>("ChPan");
    ASSERT_EQ(faders.size(), 16);
    ASSERT_EQ(pans.size(), 16);
    for (unsigned part = 0; part < 16; ++part) {
        SCOPED_TRACE(part);
        EXPECT_EQ(faders.at(int(part))->value(), instrument().parameter(0x37, part, 0x0D));
        EXPECT_EQ(pans.at(int(part))->value(), instrument().parameter(0x37, part, 0x0E));
    }
    EXPECT_EQ(masterText("ReverbType"), QStringLiteral("Plate"));
    EXPECT_EQ(masterText("ChorusType"), QStringLiteral("Flanger"));

    // Everything: the user banks name the last two parts' voices.
    downloadFromMenu(QStringLiteral("All"));
    expected[kUserPart1] = QStringLiteral("Warm Pad");
    expected[kUserPart2] = QStringLiteral("Cold Lead");
    EXPECT_TRUE(QTest::qWaitFor([&] { return texts("ChVoiceName") == expected; }))
        << texts("ChVoiceName").join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(texts("ChBankName").mid(kUserPart1), (QStringList{QStringLiteral("Pd"), QStringLiteral("Ld")}));
    EXPECT_TRUE(m_reporter.criticals.isEmpty());
}

} // namespace
