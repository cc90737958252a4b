#pragma once

#include <QString>
#include <QStringList>

// What the host program was asked to do on its command line.
struct HostOptions {
    // How the command line came out.
    enum class Parse { Run, Help, BadInput };

    // The component's module file.
    QString module;
    // A project to open once the component is connected; empty for none.
    QString project;
    // The MIDI backend's name (the last --midi given wins).
    QString midi;
    // Where to write the screenshot; empty when the program runs for a person.
    QString screenshot;

    // Reads the arguments (the program's name first, as in argv). A module or project file that
    // does not exist, an unknown option or backend name and stray arguments are bad input, told in
    // `error`. Options not given keep what the caller set (the default module and backend).
    Parse parse(const QStringList& arguments, QString* error);

    // The usage text, one option a line.
    static QString usage(const QString& program);
};
