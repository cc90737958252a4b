// Plays the control surface against the real core: reads one command per line from standard
// input and prints, after each, what the core sent to the surface and the surface as text.
//
//   surface_sim [module-folder] < commands
//
//   press 27 | release 27 | fader 3 515 | turn 0 -4 | raw 90 4F 7F | wait 1500 | show | quit
//   image 37 02 0D C8 | refresh 15
//
// The commands are those of SurfaceCommands. Boxes the core shows go into the log. Without a module folder the usual one is used
// (VORN_MODULE_DIR or the folder of the console library).

#include "RecordingPortProxy.h"
#include "SurfaceCommands.h"
#include "SurfaceSimulator.h"

#include <CPrmCtrl.h>
#include <CSynthMemory.h>
#include <NS_Utilities.h>
#include <PirelIMemAPI.h>
#include <QuietUserReporter.h>

#include <QApplication>
#include <QTextStream>

#include <cstdio>

namespace {

// Shows nothing: every box also goes into the surface's log, every question is cancelled.
class LogReporter : public QuietUserReporter {
public:
    explicit LogReporter(SurfaceSimulator& surface)
        : m_surface(surface)
    {
    }

    void critical(const QString& caption, const QString& text) override
    {
        m_surface.addWarning(caption, text);
        QuietUserReporter::critical(caption, text);
    }
    void postWarning(const QString& caption, const QString& text, const QString& button) override
    {
        m_surface.addWarning(caption, text);
        QuietUserReporter::postWarning(caption, text, button);
    }
    Answer warning(QWidget* parent, const QString& caption, const QString& text) override
    {
        m_surface.addWarning(caption, text);
        return QuietUserReporter::warning(parent, caption, text);
    }
    Answer information(QWidget* parent, const QString& caption, const QString& text) override
    {
        m_surface.addWarning(caption, text);
        return QuietUserReporter::information(parent, caption, text);
    }
    Answer warningYesNoCancel(QWidget* parent, const QString& caption, const QString& text) override
    {
        m_surface.addWarning(caption, text);
        return QuietUserReporter::warningYesNoCancel(parent, caption, text);
    }
    int question(QWidget* parent, const QString& caption, const QString& text, const QString& button0,
                 const QString& button1, int defaultButton, int escapeButton) override
    {
        m_surface.addWarning(caption, text);
        return QuietUserReporter::question(parent, caption, text, button0, button1, defaultButton, escapeButton);
    }

private:
    SurfaceSimulator& m_surface;
};

void print(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1)
        NS_Utilities::setModuleFolderOverride(QString::fromLocal8Bit(argv[1]));

    SurfaceSimulator surface;
    LogReporter reporter(surface);
    RecordingPortProxy toneGenerator;

    IUnknown* factory = MemAPI_Factory();
    void* object = nullptr;
    factory->QueryInterface(CFUUIDGetUUIDBytes(IMemAPIInterfaceID()), &object);
    factory->Release();
    auto* api = static_cast<PirelIMemAPI*>(static_cast<IMemAPI*>(object));
    CPrmCtrl* multi = api && api->synthMemory() ? api->synthMemory()->GetMultiPrmCtrl() : nullptr;
    if (!multi) {
        print(surface.log().join(QLatin1Char('\n')) + QStringLiteral("\nsurface_sim: the memory image was not built\n"));
        if (api)
            api->Release();
        return 1;
    }

    surface.watch(multi->GetRemoteCtrlMng());
    surface.connectMemAPI(api);
    api->MAPI_associate(&toneGenerator, nullptr, 0, nullptr);
    api->MAPI_associate(&surface, nullptr, 1, nullptr);
    const QStringList setUp = surface.log();
    print((setUp.isEmpty() ? QString() : setUp.join(QLatin1Char('\n')) + QLatin1Char('\n')) + surface.text());

    QTextStream input(stdin);
    QString line;
    while (input.readLineInto(&line)) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        const int before = int(surface.log().size());
        const qsizetype sentBefore = surface.sent().size();
        QString complaint;
        const SurfaceCommands::Result result = SurfaceCommands::run(surface, multi, line, &complaint);
        if (result == SurfaceCommands::Result::Unknown)
            print(QStringLiteral("? ") + line + QStringLiteral(" (") + complaint + QStringLiteral(")\n"));
        const bool more = result != SurfaceCommands::Result::Quit;
        QStringList lines;
        for (const QByteArray& message : surface.sent().mid(sentBefore))
            lines.append(QStringLiteral("sent ") + QString::fromLatin1(message.toHex(' ').toUpper()));
        lines += surface.logFrom(before);
        print(QStringLiteral("> ") + line + QLatin1Char('\n')
              + (lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n')) + surface.text());
        if (!more)
            break;
    }

    api->MAPI_associate(nullptr, nullptr, 1, nullptr);
    api->MAPI_associate(nullptr, nullptr, 0, nullptr);
    api->Release();
    return 0;
}
