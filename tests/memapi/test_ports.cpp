/*
 * Checks how the memory API takes over the proxies, preferences and services the host hands it,
 * and how it picks ports and a device number. MAPI_associate stores a proxy by index, 0 for the
 * tone generator and 1 for the control surface, and passes it to the multi and voice maps.
 * MAPI_setPortsFromPreferences then fills preferences that are not set from the stored settings,
 * writes them back and selects ports on each associated proxy. The fixture's api, tone, remote and
 * prefs are shared within a test, and store must write a setting before the call that reads it.
 * The last tests cover a total recall refused for lack of tone-generator ports, and the recall
 * feature set.
 */
#include "HostFixture.h"

#include "FakeClientServices.h"
#include "RecordingProgressHandler.h"

#include <ResultCodes.h>
#include <TotalRecall.h>

#include <cstdlib>

using namespace ResultCodes;

namespace {

// A port identifier that no proxy lists, used to show that a preferred port is selected even when
// the transport does not offer it.
const QUuid kUnlisted = QUuid::fromString(QStringLiteral("{33333333-0000-4000-8000-000000000009}"));

using MemAPIAssociate = HostMemAPITest;
using MemAPIPortsFromPreferences = HostMemAPITest;
using MemAPIRecallEntry = HostMemAPITest;

} // namespace

// ==== Handing over proxies, preferences and services =============================================

TEST_F(MemAPIAssociate, ToneGeneratorProxyBecomesPortZeroAndTakesDeviceAndPresetFlag)
{
    FakeClientServices services;
    // Set before associating, so the call hands the number to both maps.
    prefs.setProperty(IPrefsQuery::kDeviceNumber, 3);
    EXPECT_EQ(api->MAPI_associate(&tone, &prefs, 0, &services), kSuccess);
    EXPECT_EQ(api->MAPI_ioProxy(0), &tone);
    EXPECT_EQ(api->MAPI_prefs(), &prefs);
    EXPECT_EQ(api->MAPI_cs(), &services);
    EXPECT_EQ(multi()->MIDI(0), &tone);
    EXPECT_EQ(voice()->MIDI(0), &tone);
    EXPECT_EQ(multi()->GetDeviceNo(), 3);
    EXPECT_EQ(voice()->GetDeviceNo(), 3);
    // The call also writes the voice map's preset-voice flag into the preferences as an Int.
    const QVariant preset = prefs.getProperty(IPrefsQuery::kPresetVoicesPresent);
    EXPECT_EQ(preset.typeId(), QMetaType::Int);
    EXPECT_EQ(preset.toInt(), voice()->GetPresetVoiceFlag());

    // Null services leave the kept ones; the host's disconnection leaves no pointer behind.
    EXPECT_EQ(api->MAPI_associate(nullptr, nullptr, 0, nullptr), kSuccess);
    EXPECT_EQ(api->MAPI_cs(), &services);
    EXPECT_EQ(api->MAPI_ioProxy(0), nullptr);
    EXPECT_EQ(api->MAPI_prefs(), nullptr);
    EXPECT_EQ(multi()->MIDI(0), nullptr);
}

TEST_F(MemAPIAssociate, ControlSurfaceProxyBecomesPortOneAndReceivesChannelMessages)
{
    // Index 1 takes the control surface and switches on its reception of channel messages.
    EXPECT_EQ(api->MAPI_associate(&remote, &prefs, 1, nullptr), kSuccess);
    EXPECT_EQ(api->MAPI_ioProxy(1), &remote);
    EXPECT_EQ(api->MAPI_prefs(), &prefs);
    EXPECT_TRUE(remote.receiveChannelMessages());
    EXPECT_EQ(multi()->MIDI(1), &remote);
    EXPECT_EQ(voice()->MIDI(1), &remote);
    // An association at index 1 leaves port 0 as it was.
    EXPECT_EQ(api->MAPI_ioProxy(0), nullptr);

    // Again, and then null: each stores what it is given.
    EXPECT_EQ(api->MAPI_associate(&remote, &prefs, 1, nullptr), kSuccess);
    // The null call replaces the stored proxy with null, both in the api and in the multi map.
    EXPECT_EQ(api->MAPI_associate(nullptr, nullptr, 1, nullptr), kSuccess);
    EXPECT_EQ(api->MAPI_ioProxy(1), nullptr);
    EXPECT_EQ(multi()->MIDI(1), nullptr);
}

TEST_F(MemAPIAssociate, OtherIndexIsRefusedButKeepsTheServices)
{
    FakeClientServices services;
    // Only 0 and 1 are accepted. 2, -1 and 512 get kInvalidArgument while the services given are
    // still kept, no proxy or preferences are stored, and asking for the refused index answers
    // nullptr.
    for (int index : {2, -1, 512}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(api->MAPI_associate(&tone, &prefs, index, &services), kInvalidArgument);
        EXPECT_EQ(api->MAPI_cs(), &services);
        EXPECT_EQ(api->MAPI_ioProxy(0), nullptr);
        EXPECT_EQ(api->MAPI_ioProxy(1), nullptr);
        EXPECT_EQ(api->MAPI_ioProxy(index), nullptr);
        EXPECT_EQ(api->MAPI_prefs(), nullptr);
    }
}

// A device number goes into the device byte of every system-exclusive message: one outside 0 to
// 15 is not taken, from the preference or from the stored settings, and the maps keep theirs.
TEST_F(MemAPIAssociate, DeviceNumberOutsideTheRangeIsNotApplied)
{
    for (int device : {16, 127, 255, -1}) {
        SCOPED_TRACE(device);
        // Establishes 6 as the maps' device number before each bad value is tried.
        prefs.setProperty(IPrefsQuery::kDeviceNumber, 6);
        ASSERT_EQ(api->MAPI_associate(&tone, &prefs, 0, nullptr), kSuccess);
        prefs.setProperty(IPrefsQuery::kDeviceNumber, device);
        EXPECT_EQ(api->MAPI_associate(&tone, &prefs, 0, nullptr), kSuccess);
        EXPECT_EQ(multi()->GetDeviceNo(), 6);
        EXPECT_EQ(voice()->GetDeviceNo(), 6);

        // The same bad value in the stored settings, with the preference at 0, must not reach the
        // maps either.
        prefs.setProperty(IPrefsQuery::kDeviceNumber, 0);
        store(StoredSettings::kConsoleID, device);
        EXPECT_EQ(api->MAPI_setPortsFromPreferences(), kSuccess);
        EXPECT_EQ(multi()->GetDeviceNo(), 6);
        EXPECT_EQ(voice()->GetDeviceNo(), 6);
    }
}

TEST_F(MemAPIAssociate, ResetSettingsAssociatesBothProxiesAgain)
{
    ASSERT_EQ(api->MAPI_associate(&tone, &prefs, 0, nullptr), kSuccess);
    ASSERT_EQ(api->MAPI_associate(&remote, &prefs, 1, nullptr), kSuccess);
    prefs.setProperty(IPrefsQuery::kDeviceNumber, 9);
    // Undoes part of the association by hand, so resetSettings has something to restore.
    multi()->SetMIDI(nullptr, 1);
    remote.setReceiveChannelMessages(false);

    // resetSettings associates both kept proxies again, takes the 9 now in the preferences and
    // switches channel messages back on.
    api->resetSettings();
    EXPECT_EQ(multi()->GetDeviceNo(), 9);
    EXPECT_EQ(multi()->MIDI(0), &tone);
    EXPECT_EQ(multi()->MIDI(1), &remote);
    EXPECT_TRUE(remote.receiveChannelMessages());
}

// ==== Ports and device number from the preferences and the stored settings ======================

TEST_F(MemAPIPortsFromPreferences, EmptyPreferencesTakeTheStoredSettingsAndWriteThemBack)
{
    // The first argument is false for the input ports added here and true for the output ports;
    // the names are what later lands in the preferences.
    tone.addPort(false, kToneIn, QStringLiteral("Tone In"));
    tone.addPort(true, kToneOut, QStringLiteral("Tone Out"));
    remote.addPort(false, kRemoteIn, QStringLiteral("Surface In"));
    remote.addPort(true, kRemoteOut, QStringLiteral("Surface Out"));
    store(StoredSettings::kInGuid, kToneIn.toString());
    store(StoredSettings::kOutGuid, kToneOut.toString());
    store(StoredSettings::kInRGuid, kRemoteIn.toString());
    store(StoredSettings::kOutRGuid, kRemoteOut.toString());
    // Console id 11 lies within 0 to 15, so it becomes the device number.
    store(StoredSettings::kConsoleID, 11);
    store(StoredSettings::kDumpTransmitInterval, 50);
    ASSERT_EQ(api->MAPI_associate(&tone, &prefs, 0, nullptr), kSuccess);
    // Nothing is set in prefs, so every value checked below must come from the stored settings.
    ASSERT_EQ(api->MAPI_associate(&remote, &prefs, 1, nullptr), kSuccess);

    EXPECT_EQ(api->MAPI_setPortsFromPreferences(), kSuccess);
    EXPECT_EQ(prefs.values.value(IPrefsQuery::kInputPort), kToneIn.toString());
    EXPECT_EQ(prefs.values.value(IPrefsQuery::kOutputPort), kToneOut.toString());
    EXPECT_EQ(prefs.values.value(IPrefsQuery::kRemoteInputPort), kRemoteIn.toString());
    EXPECT_EQ(prefs.values.value(IPrefsQuery::kRemoteOutputPort), kRemoteOut.toString());
    EXPECT_EQ(prefs.values.value(IPrefsQuery::kDeviceNumber).toInt(), 11);
    EXPECT_EQ(prefs.values.value(IPrefsQuery::kDumpTransmitInterval).toInt(), 50);
    // Names come from the transport's port list of each proxy.
    EXPECT_EQ(prefs.values.value(IPrefsQuery::kInputPortName).toString(), QStringLiteral("Tone In"));
    EXPECT_EQ(prefs.values.value(IPrefsQuery::kOutputPortName).toString(), QStringLiteral("Tone Out"));
    EXPECT_EQ(prefs.values.value(IPrefsQuery::kRemoteInputPortName).toString(), QStringLiteral("Surface In"));
    EXPECT_EQ(prefs.values.value(IPrefsQuery::kRemoteOutputPortName).toString(), QStringLiteral("Surface Out"));

    // One port selection per proxy, carrying that proxy's index, 0 or 1.
    ASSERT_EQ(tone.selections.size(), 1);
    EXPECT_EQ(tone.selections[0].input, kToneIn);
    EXPECT_EQ(tone.selections[0].output, kToneOut);
    EXPECT_EQ(tone.selections[0].index, 0);
    ASSERT_EQ(remote.selections.size(), 1);
    EXPECT_EQ(remote.selections[0].input, kRemoteIn);
    EXPECT_EQ(remote.selections[0].output, kRemoteOut);
    EXPECT_EQ(remote.selections[0].index, 1);
    // With ports selected on both proxies these queries report connected, while a first argument
    // of 2 does not.
    EXPECT_TRUE(api->connected_port(0, 0));
    EXPECT_TRUE(api->connected_port(0, 1));
    EXPECT_TRUE(api->connected_port(1, 1));
    EXPECT_FALSE(api->connected_port(2, 0));
    EXPECT_EQ(multi()->GetDeviceNo(), 11);
    EXPECT_EQ(voice()->GetDeviceNo(), 11);
}

TEST_F(MemAPIPortsFromPreferences, SetPreferencesWinAndUnlistedPortsAreStillSelected)
{
    tone.addPort(false, kToneIn, QStringLiteral("Tone In"));
    // The stored input differs from the preferred one, and the preference must win.
    store(StoredSettings::kInGuid, kRemoteIn.toString());
    store(StoredSettings::kConsoleID, 7);
    store(StoredSettings::kDumpTransmitInterval, 100);
    prefs.setProperty(IPrefsQuery::kInputPort, kToneIn.toString());
    // kUnlisted is in no port list, so no name is found for it, and the name already in the
    // preferences stays.
    prefs.setProperty(IPrefsQuery::kOutputPort, kUnlisted.toString());
    prefs.setProperty(IPrefsQuery::kOutputPortName, QStringLiteral("kept"));
    prefs.setProperty(IPrefsQuery::kDeviceNumber, 3);
    prefs.setProperty(IPrefsQuery::kDumpTransmitInterval, 20);
    ASSERT_EQ(api->MAPI_associate(&tone, &prefs, 0, nullptr), kSuccess);

    EXPECT_EQ(api->MAPI_setPortsFromPreferences(), kSuccess);
    EXPECT_EQ(prefs.getProperty(IPrefsQuery::kInputPort).toString(), kToneIn.toString());
    EXPECT_EQ(prefs.getProperty(IPrefsQuery::kInputPortName).toString(), QStringLiteral("Tone In"));
    EXPECT_EQ(prefs.getProperty(IPrefsQuery::kOutputPortName).toString(), QStringLiteral("kept"));
    EXPECT_EQ(prefs.getProperty(IPrefsQuery::kDeviceNumber).toInt(), 3);
    EXPECT_EQ(prefs.getProperty(IPrefsQuery::kDumpTransmitInterval).toInt(), 20);
    ASSERT_EQ(tone.selections.size(), 1);
    // Unlisted, yet still the selected output.
    EXPECT_EQ(tone.selections[0].output, kUnlisted);
    EXPECT_EQ(multi()->GetDeviceNo(), 3);
    // No control-surface proxy: its identifiers are still restored, nothing is selected.
    EXPECT_TRUE(prefs.values.contains(IPrefsQuery::kRemoteInputPort));
    EXPECT_TRUE(remote.selections.isEmpty());
}

TEST_F(MemAPIPortsFromPreferences, NothingStoredLeavesDeviceZeroAndNullPorts)
{
    // Nothing is stored, so 0 remains the device number.
    prefs.setProperty(IPrefsQuery::kDeviceNumber, 0);
    ASSERT_EQ(api->MAPI_associate(&tone, &prefs, 0, nullptr), kSuccess);
    EXPECT_EQ(api->MAPI_setPortsFromPreferences(), kSuccess);
    EXPECT_EQ(prefs.getProperty(IPrefsQuery::kDeviceNumber).toInt(), 0);
    // An unset port is written back as the string of a null QUuid.
    EXPECT_EQ(prefs.getProperty(IPrefsQuery::kInputPort).toString(), QUuid().toString());
    EXPECT_EQ(multi()->GetDeviceNo(), 0);
    // A selection is still made with a null input port, and port 0 then reports not connected.
    ASSERT_EQ(tone.selections.size(), 1);
    EXPECT_TRUE(tone.selections[0].input.isNull());
    EXPECT_FALSE(api->connected_port(0, 0));
}

TEST_F(MemAPIPortsFromPreferences, WithoutPreferencesAnswersUnexpectedAndChangesNothing)
{
    store(StoredSettings::kInGuid, kToneIn.toString());
    store(StoredSettings::kConsoleID, 4);
    // The tone generator is associated with no preferences to read or write.
    ASSERT_EQ(api->MAPI_associate(&tone, nullptr, 0, nullptr), kSuccess);
    // The call answers kUnexpected, and the stored values are neither selected nor applied.
    EXPECT_EQ(api->MAPI_setPortsFromPreferences(), kUnexpected);
    EXPECT_TRUE(tone.selections.isEmpty());
    EXPECT_EQ(multi()->GetDeviceNo(), 0);
}

// ==== Total recall entry points =================================================================

TEST_F(MemAPIRecallEntry, WithoutToneGeneratorPortsReportsNotSetUp)
{
    // Only the control surface's ports are stored: they do not count for a recall.
    store(StoredSettings::kInRGuid, kRemoteIn.toString());
    store(StoredSettings::kOutRGuid, kRemoteOut.toString());
    // Tried with and without preferences, associating both proxies again on each pass.
    for (bool withPrefs : {true, false}) {
        SCOPED_TRACE(withPrefs);
        ASSERT_EQ(api->MAPI_associate(&tone, withPrefs ? &prefs : nullptr, 0, nullptr), kSuccess);
        ASSERT_EQ(api->MAPI_associate(&remote, withPrefs ? &prefs : nullptr, 1, nullptr), kSuccess);
        // Records the progress reports and errors sent through the handler.
        RecordingProgressHandler handler;
        int32_t status = 0;
        // The return value and the status both carry kFailure.
        EXPECT_EQ(api->MAPI_totalRecall(nullptr, true, 0, &handler, &status), kFailure);
        EXPECT_EQ(status, kFailure);
        // A single progress report, value 0 of 100, carries the message, and nothing goes to the
        // error list.
        ASSERT_EQ(handler.progress.size(), 1);
        EXPECT_EQ(handler.progress[0].reserved, 0);
        EXPECT_EQ(handler.progress[0].value, 0);
        EXPECT_EQ(handler.progress[0].maximum, 100);
        EXPECT_EQ(handler.progress[0].text, QStringLiteral("PIREL-VORN Editor ports are not setup!"));
        EXPECT_TRUE(handler.errors.isEmpty());
        // Without a handler the answer is the same.
        EXPECT_EQ(api->MAPI_totalRecall(nullptr, false, 1, nullptr, nullptr), kFailure);
    }
}

TEST_F(MemAPIRecallEntry, FeatureSetFillsEveryGivenArgument)
{
    // Each output starts with a value the call must overwrite.
    uint32_t first = 0;
    uint16_t* names = nullptr;
    uint32_t third = 7;
    bool flag = true;
    uint32_t preferred = 99;
    EXPECT_EQ(api->MAPI_recallFeatureSet(&first, &names, &third, &flag, &preferred), kSuccess);
    EXPECT_EQ(first, 0xFFFFFFFFu);
    // The names come back as a null-terminated UTF-16 string of ';'-separated choices, which the
    // caller frees with std::free.
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(names)),
              QStringLiteral("All;Multi;Normal User 1;Normal User 2;Drum User"));
    std::free(names);
    EXPECT_EQ(third, 0u);
    EXPECT_FALSE(flag);
    EXPECT_EQ(preferred, 1u);
    // Every argument may be null; the call skips those outputs and still succeeds.
    EXPECT_EQ(api->MAPI_recallFeatureSet(nullptr, nullptr, nullptr, nullptr, nullptr), kSuccess);
}
