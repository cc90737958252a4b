#pragma once

#include <CPrmCtrl.h>
#include <CRemoteCtrlMng.h>
#include <CSynthMemory.h>

#include "DefinitionVariant.h"
#include "MapFixture.h"
#include "RecordingPortProxy.h"
#include "RecordingUserReporter.h"
#include "SurfaceSimulator.h"
#include "TempModuleDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTimerEvent>

#include <functional>
#include <memory>

// A memory image on a module folder of its own with the test's surface files, the tone
// generator's port recording, the surface simulator on the surface port and the recording
// reporter. A test whose surface received anything it could not take fails.
class SurfaceFixture : public ::testing::Test {
protected:
    // Installs `tree` (a fixture tree or an absolute folder laid out as a module folder) and the
    // surface files (name -> bytes, written into the multi map's data folder), then builds.
    bool build(const QString& tree, const QList<QPair<QString, QByteArray>>& surfaceFiles = {})
    {
        if (!installModuleTree(dir, tree))
            return false;
        const QString multiFile = NS_Utilities::resolveCaseInsensitive(
            dir.filePath(QStringLiteral("WQEDITOR/PIREL-VORN/MEPIREL-VORN.tpm")));
        const QString folder = QDir(dir.path()).relativeFilePath(QFileInfo(multiFile).path());
        for (const auto& file : surfaceFiles)
            dir.write(folder + QLatin1Char('/') + file.first, file.second);
        memory = std::make_unique<CSynthMemory>(nullptr);
        if (!multi() || !memory->GetVoicePrmCtrl())
            return false;
        multi()->SetMIDI(&port0, 0);
        memory->GetVoicePrmCtrl()->SetMIDI(&port0, 0);
        multi()->SetMIDI(&surface, 1);
        surface.connectMemory(memory.get());
        surface.watch(manager());
        return true;
    }

    // The definition fixture without its key-on jumps, which the reader refuses: the manager stays
    // inert. True when it was built and the refusal was shown.
    bool buildWithFailedDefinition()
    {
        if (!build(QStringLiteral("prmctrl"),
                   {{QStringLiteral("ZK9.tpr"),
                     DefinitionVariant::fixture(QStringLiteral("remote/ZK9.tpr")).dropSection("KeyOnJump").bytes()}}))
            return false;
        initSetAgain();
        return !reporter.boxes.isEmpty();
    }

    void TearDown() override
    {
        EXPECT_TRUE(surface.errors().isEmpty()) << surface.errors().join(QLatin1Char('\n')).toStdString();
    }

    CPrmCtrl* multi() const { return memory ? memory->GetMultiPrmCtrl() : nullptr; }
    CRemoteCtrlMng* manager() const { return multi() ? multi()->GetRemoteCtrlMng() : nullptr; }

    // The manager set up afresh, as a settings reset does.
    void initSetAgain()
    {
        manager()->InitSet(multi(), 1, dir.filePath(QStringLiteral("WQEDITOR/PIREL-VORN")));
    }

    // One tick of the manager's timer, by hand.
    static void tick(CRemoteCtrlMng* target, int timerId)
    {
        QTimerEvent event(timerId);
        QCoreApplication::sendEvent(target, &event);
    }

    // Runs the GUI thread's events until `done` holds (bounded).
    static bool runUntil(const std::function<bool()>& done)
    {
        QDeadlineTimer deadline(10000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        return done();
    }

    TempModuleDir dir;
    RecordingUserReporter reporter;
    RecordingPortProxy port0;
    SurfaceSimulator surface;
    // Goes before the ports it writes to.
    std::unique_ptr<CSynthMemory> memory;
};
