#pragma once

#include "MemAPIFixture.h"

#include "FakePrefsQuery.h"
#include "MapFixture.h"
#include "RecordingPortProxy.h"

#include <CPrmCtrl.h>
#include <CSynthMemory.h>
#include <StoredSettings.h>

#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>

// Port identifiers of the tone generator's and the control surface's ports.
inline const QUuid kToneIn = QUuid::fromString(QStringLiteral("{11111111-0000-4000-8000-000000000001}"));
inline const QUuid kToneOut = QUuid::fromString(QStringLiteral("{11111111-0000-4000-8000-000000000002}"));
inline const QUuid kRemoteIn = QUuid::fromString(QStringLiteral("{22222222-0000-4000-8000-000000000001}"));
inline const QUuid kRemoteOut = QUuid::fromString(QStringLiteral("{22222222-0000-4000-8000-000000000002}"));

// A memory-API object on the small maps of the library-file fixture, as the host meets it: a
// preference store, a tone-generator and a control-surface proxy to associate, and stored settings
// in a folder of the test's own, never the user's.
class HostMemAPITest : public MemAPITest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settingsDir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        ASSERT_TRUE(installModuleTree(dir, QStringLiteral("memory/libraryfile")));
        api = makeApi();
        ASSERT_NE(multi(), nullptr);
        ASSERT_NE(voice(), nullptr);
    }
    void TearDown() override
    {
        for (PirelIMemAPI* object : {api, other})
            if (object)
                object->Release();
    }

    static PirelIMemAPI* makeApi() { return pirel(createMemAPI()); }

    CSynthMemory* memory(PirelIMemAPI* object = nullptr) const { return (object ? object : api)->synthMemory(); }
    CPrmCtrl* multi(PirelIMemAPI* object = nullptr) const { return memory(object)->GetMultiPrmCtrl(); }
    CPrmCtrl* voice(PirelIMemAPI* object = nullptr) const { return memory(object)->GetVoicePrmCtrl(); }

    static void store(const char* key, const QVariant& value)
    {
        auto settings = StoredSettings::open();
        settings->setValue(QLatin1String(key), value);
        settings->sync();
    }

    QTemporaryDir settingsDir;
    FakePrefsQuery prefs;
    RecordingPortProxy tone;
    RecordingPortProxy remote;
    PirelIMemAPI* api = nullptr;
    // A second object, for round trips.
    PirelIMemAPI* other = nullptr;
};
