#pragma once

#include <CPrmCtrl.h>

#include "RecordingPortProxy.h"
#include "TempModuleDir.h"

#include <NS_Utilities.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

// Copies every file of the fixture tree `tree` (a folder of tests/fixtures laid out as a module
// folder) into `dir`, keeping its relative path. A non-empty `dataFolder` replaces the first
// folder of every path, so that both definition files can be put under one spelling of the data
// folder. False when the tree has no files.
inline bool installModuleTree(const TempModuleDir& dir, const QString& tree, const QString& dataFolder = QString())
{
    const QDir root(fixturePath(tree));
    QDirIterator files(root.path(), QDir::Files, QDirIterator::Subdirectories);
    bool any = false;
    while (files.hasNext()) {
        QString relative = root.relativeFilePath(files.next());
        if (!dataFolder.isEmpty())
            relative = dataFolder + relative.mid(relative.indexOf(QLatin1Char('/')));
        QFile source(files.filePath());
        if (!source.open(QIODevice::ReadOnly))
            return false;
        dir.write(relative, source.readAll());
        any = true;
    }
    return any;
}

// Both memory maps of a fixture module folder, built the way the memory image builds them: the
// multi map first, the voice map only when the multi map was built, then the links between them.
// Recording proxies sit in the multi map's two port slots and the voice map's port 0. One call
// (Build) does everything; tests that need a broken definition file Install first, rewrite the
// file and then Build.
struct MapFixture {
    TempModuleDir dir;
    // The proxies outlive the maps: a map may still send through its ports while it is destroyed.
    RecordingPortProxy multiPort0;
    RecordingPortProxy multiPort1;
    RecordingPortProxy voicePort0;
    CPrmCtrl multi;
    CPrmCtrl voice;
    int multiResult = -1; // CreatePrmCtrl's answers; -1 not run
    int voiceResult = -1;

    bool Install(const QString& tree = QStringLiteral("prmctrl"), const QString& dataFolder = QString())
    {
        return installModuleTree(dir, tree, dataFolder);
    }

    // Builds both maps from the installed folder; 1 when both were built.
    int Build()
    {
        multiResult = multi.CreatePrmCtrl(0);
        if (multiResult != 1)
            return 0;
        voiceResult = voice.CreatePrmCtrl(1);
        if (voiceResult != 1)
            return 0;
        multi.SetVoicePrmCtrl(&voice);
        voice.SetMultiPrmCtrl(&multi);
        voice.SetPlugInBoardFlag(0);
        multi.SetMIDI(&multiPort0, 0);
        multi.SetMIDI(&multiPort1, 1);
        voice.SetMIDI(&voicePort0, 0);
        return 1;
    }

    // Install and Build in one call.
    int InstallAndBuild(const QString& tree = QStringLiteral("prmctrl"), const QString& dataFolder = QString())
    {
        return Install(tree, dataFolder) ? Build() : 0;
    }

    // The installed definition files, whatever the spelling of their folders.
    QString multiFile() const
    {
        return NS_Utilities::resolveCaseInsensitive(dir.filePath(QStringLiteral("WQEDITOR/PIREL-VORN/MEPIREL-VORN.tpm")));
    }
    QString voiceFile() const
    {
        return NS_Utilities::resolveCaseInsensitive(
            dir.filePath(QStringLiteral("WQEditor/PIREL-VORN/PIREL-VORN(Voice)/PIREL-VORN.tpm")));
    }

    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }
};
