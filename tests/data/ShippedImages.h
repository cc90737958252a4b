#pragma once

#include <CPrmCtrl.h>
#include <CSynthMemory.h>
#include <ImageValues.h>

#include "MapFixture.h"
#include "RecordingUserReporter.h"
#include "TestBytes.h"

#include <gtest/gtest.h>

#include <memory>

// The shipped data tree in a module folder of its own, and memory images built on it; port 0 of
// both maps records.
struct ShippedImages {
    TempModuleDir dir;
    RecordingUserReporter reporter;
    RecordingPortProxy multiPort;
    RecordingPortProxy voicePort;
    bool installed = installModuleTree(dir, QStringLiteral(VORN_DATA_DIR));

    std::unique_ptr<CSynthMemory> make()
    {
        auto memory = std::make_unique<CSynthMemory>(nullptr);
        if (memory->GetMultiPrmCtrl())
            memory->GetMultiPrmCtrl()->SetMIDI(&multiPort, 0);
        if (memory->GetVoicePrmCtrl())
            memory->GetVoicePrmCtrl()->SetMIDI(&voicePort, 0);
        return memory;
    }
};
