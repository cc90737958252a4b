#include "HostProgram.h"

#include "CHostLogReporter.h"
#include "CHostWindow.h"
#include "HostLook.h"
#include "HostMidiBackends.h"
#include "HostOptions.h"
#include "WindowPicture.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

void printTo(FILE* stream, const QString& text)
{
    std::fputs(qPrintable(text), stream);
    if (!text.endsWith(QLatin1Char('\n')))
        std::fputc('\n', stream);
    std::fflush(stream);
}

// The product's component, found from where the program itself lies (the top of the product).
QString defaultModule()
{
    const QDir programFolder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
    return programFolder.filePath(QStringLiteral("component/" VORN_COMPONENT_FILE_NAME));
}

// Writes the window into the file and tells what ran; false when the image was not written.
bool takeScreenshot(CHostWindow& window, const HostOptions& options, bool componentReady)
{
    QSize size;
    const bool written = writeWindowPicture(window, options.screenshot, &size);
    const QStringList addOns = window.loadedAddOns();
    const QStringList editors = window.editorWindows();
    printTo(stdout, QStringLiteral("vorn-host: component %1 (%2); add-ons loaded: %3%4; MIDI %5: %6; "
                                   "editor windows open: %7%8; project: %9; screenshot %10 (%11 x %12)%13")
                        .arg(window.modulePath(), componentReady ? QStringLiteral("connected") : QStringLiteral("not connected"))
                        .arg(addOns.size())
                        .arg(addOns.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(addOns.join(QStringLiteral(", "))))
                        .arg(options.midi, window.portSummary())
                        .arg(editors.size())
                        .arg(editors.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(editors.join(QStringLiteral(", "))))
                        .arg(options.project.isEmpty() ? QStringLiteral("none") : options.project,
                             QFileInfo(options.screenshot).absoluteFilePath())
                        .arg(size.width())
                        .arg(size.height())
                        .arg(written ? QString() : QStringLiteral(" NOT WRITTEN")));
    return written;
}

// Runs what takes back the opening of a backend, unless the run came to use the backend.
class UnlessUsed {
public:
    explicit UnlessUsed(std::function<void()> abandon)
        : m_abandon(std::move(abandon))
    {
    }
    ~UnlessUsed()
    {
        if (m_abandon)
            m_abandon();
    }
    UnlessUsed(const UnlessUsed&) = delete;
    UnlessUsed& operator=(const UnlessUsed&) = delete;

    void used() { m_abandon = nullptr; }

private:
    std::function<void()> m_abandon;
};

} // namespace

void prepareHostProcess()
{
    // The kernel's default for SIGXFSZ ends the process: a project with unsaved changes would be
    // lost with it. Ignored, the write fails with EFBIG and the save reports it like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
}

int runHostProgram(int argc, char** argv)
{
    prepareHostProcess();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString program = QStringLiteral("vorn-host");

    HostOptions options;
    options.module = defaultModule();
    options.midi = HostMidiBackends::defaultName();
    QString error;
    switch (options.parse(arguments, &error)) {
    case HostOptions::Parse::Help:
        printTo(stdout, HostOptions::usage(program));
        return 0;
    case HostOptions::Parse::BadInput:
        printTo(stderr, QStringLiteral("%1: %2").arg(program, error));
        printTo(stderr, HostOptions::usage(program));
        return 2;
    case HostOptions::Parse::Run:
        break;
    }
    HostLook::beforeApplication();
    QApplication application(argc, argv);
    QApplication::setApplicationName(program);
    // Unattended, no box is shown, also none that the instrument's build asks for.
    const bool unattended = !options.screenshot.isEmpty();
    std::unique_ptr<CHostLogReporter> logReporter;
    if (unattended)
        logReporter = std::make_unique<CHostLogReporter>();
    // The simulated instrument builds its memory image on its own thread while the look, the window
    // and the editor are made; what the editor sends it meanwhile waits for the image.
    const HostMidiBackends::Opening midi = HostMidiBackends::open(options.midi, &error);
    if (!midi.backend) {
        printTo(stderr, QStringLiteral("%1: %2").arg(program, error));
        return 1;
    }
    HostLook::apply();
    // A run that ends before it used the backend leaves the stored settings as it found them, once
    // the window and the component are gone.
    UnlessUsed abandonBackend(midi.abandon);

    int exitCode = 0;
    {
        CHostWindow window(midi.backend);
        if (!window.loadComponent(options.module, &error)) {
            printTo(stderr, QStringLiteral("%1: %2").arg(program, error));
            return 1;
        }
        bool succeeded = window.connectComponent(&error);
        if (!succeeded)
            printTo(stderr, QStringLiteral("%1: %2").arg(program, error));
        if (succeeded && !options.project.isEmpty())
            succeeded = window.openProjectFile(options.project);
        window.openEditor();
        // Nothing is shown with a backend that cannot be had.
        if (!midi.ready(&error)) {
            printTo(stderr, QStringLiteral("%1: %2").arg(program, error));
            return 1;
        }
        abandonBackend.used();
        window.show();
        QObject::connect(&window, &CHostWindow::quitting, &application, &QCoreApplication::quit,
                         Qt::QueuedConnection);

        if (unattended) {
            const bool connected = window.isConnected();
            // Once the page is shown and what that posted has run.
            QTimer::singleShot(0, &window, [&] {
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
                if (!takeScreenshot(window, options, connected))
                    succeeded = false;
                window.shutdown();
                application.quit();
            });
            application.exec();
            exitCode = succeeded ? 0 : 1;
        } else {
            exitCode = application.exec();
        }
        window.shutdown();
    }
    return exitCode;
}
