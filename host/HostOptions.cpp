/*
 * Fills a HostOptions from argv with QCommandLineParser and then checks what came out. Help is
 * answered before any other check. Fields whose option is absent keep what the caller set
 * beforehand, so the caller's defaults pass through the same checks as given values. usage()
 * builds its backend list from the same table the checks use.
 */
#include "HostOptions.h"

#include "HostMidiBackends.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {

const QCommandLineOption kModule(QStringLiteral("module"), QStringLiteral("The component module to load."),
                                 QStringLiteral("file"));
const QCommandLineOption kProject(QStringLiteral("project"), QStringLiteral("A project to open."),
                                  QStringLiteral("file"));
const QCommandLineOption kMidi(QStringLiteral("midi"), QStringLiteral("The MIDI backend."), QStringLiteral("name"));
const QCommandLineOption kScreenshot(QStringLiteral("screenshot"),
                                     QStringLiteral("Write a screenshot of the window once the editor shows, then quit."),
                                     QStringLiteral("file.png"));
const QCommandLineOption kHelp(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                               QStringLiteral("Show this text."));

} // namespace

HostOptions::Parse HostOptions::parse(const QStringList& arguments, QString* error)
{
    QCommandLineParser parser;
    // Lets "-module file" mean the same as "--module file".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({kModule, kProject, kMidi, kScreenshot, kHelp});
    const auto bad = [error](const QString& text) {
        if (error)
            *error = text;
        return Parse::BadInput;
    };
    // Unknown options and options missing their value fail here with Qt's own text.
    if (!parser.parse(arguments))
        return bad(parser.errorText());
    // Checked before the positional and file checks, so -h prints the usage even alongside a stray
    // argument or a missing module.
    if (parser.isSet(kHelp))
        return Parse::Help;
    if (!parser.positionalArguments().isEmpty())
        return bad(QStringLiteral("Unexpected argument \"%1\".").arg(parser.positionalArguments().first()));

    // A repeated option counts with its last value, so that a caller may override one it passes on.
    const auto last = [&parser](const QCommandLineOption& option, QString* value) {
        if (parser.isSet(option))
            *value = parser.values(option).constLast();
    };
    // Absent options leave the field as it was, for example the default module and the default
    // backend.
    last(kModule, &module);
    last(kProject, &project);
    last(kMidi, &midi);
    last(kScreenshot, &screenshot);

    // Checked whether or not --module was given, so a default module that is missing is bad input
    // too.
    if (!QFileInfo(module).isFile())
        return bad(QStringLiteral("No component module \"%1\".").arg(module));
    // Only a project that was asked for must exist; an empty project means none.
    if (parser.isSet(kProject) && !QFileInfo(project).isFile())
        return bad(QStringLiteral("No project file \"%1\".").arg(project));
    // Any table name passes here, even one this build cannot open; opening the backend reports
    // that later.
    if (!HostMidiBackends::names().contains(midi))
        return bad(QStringLiteral("Unknown MIDI backend \"%1\".").arg(midi));
    // An empty screenshot value would mean a run for a person, so "--screenshot ''" is refused.
    if (parser.isSet(kScreenshot) && screenshot.isEmpty())
        return bad(QStringLiteral("No screenshot file named."));
    return Parse::Run;
}

QString HostOptions::usage(const QString& program)
{
    return QStringLiteral("Usage: %1 [--module <file>] [--project <file>] [--midi %2] [--screenshot <file.png>]\n"
                          "  --module <file>          the component module (default: the product's component)\n"
                          "  --project <file>         a project to open\n"
                          "  --midi <name>            the MIDI backend (default: %3)\n"
                          "  --screenshot <file.png>  show the editor, write the window into the file, quit\n")
        .arg(program, HostMidiBackends::names().join(QLatin1Char('|')), HostMidiBackends::defaultName());
}
