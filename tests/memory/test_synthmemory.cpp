/*
 * Tests CSynthMemory, which builds a multi map and a voice map (both CPrmCtrl) from a module
 * folder and links them. SynthModel installs a fixture tree into a temporary folder, and make()
 * creates a CSynthMemory and attaches recording ports to port 0 of each map, so every message
 * written can be inspected. Many tests call make() twice on one model, so one instance's output
 * (clipboard data, bulk dump, file or stream) becomes the input of the other. The tests cover
 * building and resetting, failure reports, parameter conversion, names and banks, clipboard pastes
 * and moves, bulk transfer, and the file, QDataStream and host-stream formats.
 */
#include <CLibraryFile.h>
#include <CPrmCtrl.h>
#include <CSynthMemory.h>
#include <ResultCodes.h>

#include "MapFixture.h"
#include "MemoryImageMessages.h"
#include "MemoryStream.h"
#include "ProgressReceiver.h"
#include "RecordingUserReporter.h"
#include "TestBytes.h"

#include <QBuffer>
#include <QDataStream>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using namespace MemoryImageMessages;
// This is the relative path where a replacement voice definition fixture is copied over the tree's
// own voice definition.
const QString kVoiceTpm = QStringLiteral("WQEditor/PIREL-VORN/PIREL-VORN(Voice)/PIREL-VORN.tpm");

// A module folder from a fixture tree (optionally with another voice definition and the bank
// table) and the memory images built on it; port 0 of both maps records.
struct SynthModel {
    TempModuleDir dir;
    // It collects the critical messages that CSynthMemory reports while building its maps.
    RecordingUserReporter reporter;
    // The multi map's port 0, which records every message it is sent.
    RecordingPortProxy multiPort;
    RecordingPortProxy voicePort;

    explicit SynthModel(const QString& tree = QStringLiteral("prmctrl"), const QString& voiceFixture = QString(),
                        bool banks = false)
    {
        // The fixture tree must be in place before make(), since the maps are built from the
        // folder at construction.
        installModuleTree(dir, tree);
        if (!voiceFixture.isEmpty())
            dir.copyFixture(voiceFixture, kVoiceTpm);
        // The bank table is only needed by the name and bank tests.
        if (banks)
            dir.copyFixture(QStringLiteral("memory/voicebanks/parts.ini"), QStringLiteral("WQEDITOR/PIREL-VORN/parts.ini"));
    }

    // Each call builds a fresh instance from the same folder. Either map may be null after a
    // failed build, so the ports are attached only to the maps that exist.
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

QByteArray voiceOf(CSynthMemory& memory, int16_t category, int16_t voice)
{
    int size = 0;
    // A voice that GetVoiceMem does not return gives an empty array, so absent voices still
    // compare equal.
    const uint8_t* bytes = memory.GetVoicePrmCtrl()->GetVoiceMem(category, voice, &size);
    return bytes ? bytesOf(bytes, size) : QByteArray();
}

// Gives every voice of the category bytes it can be told by: byte i of voice v is 0x10 (v+1) + i
// plus `salt`, kept below 0x80.
void markVoices(CSynthMemory& memory, int16_t category, int salt = 0)
{
    CPrmCtrl* map = memory.GetVoicePrmCtrl();
    for (int v = 0; v < map->GetLibCateInfo(category).voiceNum; ++v) {
        int size = 0;
        uint8_t* bytes = map->GetVoiceMem(category, int16_t(v), &size);
        // The `bytes` check skips voices without memory. For example, v = 2, i = 3, salt 0 gives
        // 0x33, while v = 7, i = 15 gives 0x8F, masked to 0x0F.
        for (int i = 0; bytes && i < size; ++i)
            bytes[i] = uint8_t((0x10 * (v + 1) + i + salt) & 0x7F);
    }
}

} // namespace

// ---- Building the maps ---------------------------------------------------------------------------

TEST(SynthMemory, BuildsBothMapsFromTheModuleFolderAndLinksThem)
{
    SynthModel model;
    auto memory = model.make();
    ASSERT_NE(memory->GetMultiPrmCtrl(), nullptr);
    ASSERT_NE(memory->GetVoicePrmCtrl(), nullptr);
    // Kind 0 is the multi map and kind 1 the voice map.
    EXPECT_EQ(memory->GetMultiPrmCtrl()->GetKind(), 0);
    EXPECT_EQ(memory->GetVoicePrmCtrl()->GetKind(), 1);
    // The maps point at each other in both directions.
    EXPECT_EQ(memory->GetMultiPrmCtrl()->GetVoicePrmCtrl(), memory->GetVoicePrmCtrl());
    EXPECT_EQ(memory->GetVoicePrmCtrl()->GetMultiPrmCtrl(), memory->GetMultiPrmCtrl());
    EXPECT_EQ(memory->GetVoicePrmCtrl()->GetPlugInBoardFlag(), 0);
    // The remote control manager and the memory share one voice bank object.
    EXPECT_EQ(memory->GetMultiPrmCtrl()->GetRemoteCtrlMng()->VoiceBanks(), memory->GetVoiceBanks());
    EXPECT_TRUE(model.reporter.criticals.isEmpty());
}

TEST(SynthMemory, ResetRebuildsOnlyTheMultiMap)
{
    SynthModel model;
    auto memory = model.make();
    CPrmCtrl* multi = memory->GetMultiPrmCtrl();
    CPrmCtrl* voice = memory->GetVoicePrmCtrl();
    // MasterVolume is moved away from its default so the reset can be seen restoring it.
    ASSERT_EQ(memory->SetIndParamAndDirty(0, 0, 0, 0x20, 0), 1); // MasterVolume, default 0x64
    markVoices(*memory, 1);
    const QByteArray voice3 = voiceOf(*memory, 1, 3);

    // The reset keeps both map objects, restores the multi defaults and leaves the voice bytes,
    // the link and the attached port as they were.
    EXPECT_EQ(memory->InitDefaultSettings(), 1);
    EXPECT_EQ(memory->GetMultiPrmCtrl(), multi);
    EXPECT_EQ(memory->GetVoicePrmCtrl(), voice);
    EXPECT_EQ(memory->GetIndParam(0, 0, 0), 0x64);
    EXPECT_EQ(voiceOf(*memory, 1, 3), voice3);
    EXPECT_EQ(multi->GetVoicePrmCtrl(), voice);
    EXPECT_EQ(multi->MIDI(0), &model.multiPort);
    EXPECT_TRUE(model.reporter.criticals.isEmpty());
}

TEST(SynthMemory, FailedBuildsReportTheirBoxOnceAndStop)
{
    {
        // The tree has no definition files, so the multi build fails and the voice map is never
        // created.
        SynthModel model(QStringLiteral("memory/voicebanks")); // no definition files at all
        auto memory = model.make();
        ASSERT_NE(memory->GetMultiPrmCtrl(), nullptr); // stays allocated
        EXPECT_EQ(memory->GetVoicePrmCtrl(), nullptr);
        // Only one critical message is shown, with the common caption.
        ASSERT_EQ(model.reporter.criticals.size(), 1);
        EXPECT_EQ(model.reporter.criticals.at(0).first, kCaption);
        EXPECT_EQ(model.reporter.criticals.at(0).second, kMultiFailed);
        EXPECT_EQ(memory->GetVoicePrmCtrl(), nullptr);
    }
    {
        SynthModel model;
        // The file is looked up with case-insensitive resolution so the tree's actual spelling of
        // the voice definition is removed, leaving the voice build to fail.
        QFile::remove(NS_Utilities::resolveCaseInsensitive(model.dir.filePath(kVoiceTpm)));
        auto memory = model.make();
        ASSERT_NE(memory->GetMultiPrmCtrl(), nullptr);
        ASSERT_EQ(model.reporter.criticals.size(), 1);
        EXPECT_EQ(model.reporter.criticals.at(0).second, kVoiceFailed);
        // The voice map that failed stays allocated, unbuilt and unlinked.
        CPrmCtrl* voice = memory->GetVoicePrmCtrl();
        // A failed voice map is not linked into the multi map.
        EXPECT_EQ(memory->GetMultiPrmCtrl()->GetVoicePrmCtrl(), nullptr);

        // A reset rebuilds the multi map; voice operations keep failing and nothing is shown.
        EXPECT_EQ(memory->InitDefaultSettings(), 1);
        EXPECT_EQ(memory->GetVoicePrmCtrl(), voice);
        EXPECT_EQ(memory->GetMultiPrmCtrl()->GetVoicePrmCtrl(), nullptr);
        EXPECT_EQ(model.reporter.criticals.size(), 1);
        QString text;
        // Each voice operation returns 0 or false instead of using the unbuilt map.
        EXPECT_EQ(memory->GetVoiceNameInBank(1, 0, text), 0);
        EXPECT_EQ(memory->CopyVoiceToEditBuffer(1, 0), 0);
        QByteArray data;
        EXPECT_EQ(memory->GetDataForClipboard(1, 0, 0, data), 0);
        // A three-byte message is passed in only to show that parsing has no effect.
        memory->parseBulkResponse("\xF0\x7D\xF7", 3, false);
        EXPECT_FALSE(memory->continueBulkSend());
    }
}

// ---- Parameters ----------------------------------------------------------------------------------

TEST(SynthMemory, ParameterWriteConvertsToTheStoredFormAndReadConvertsBack)
{
    SynthModel model;
    auto memory = model.make();
    // ReverbType keeps data 0, 1, 2 as 00, 10, 20.
    ASSERT_EQ(memory->SetIndParamAndDirty(0, 0, 3, 2, 1), 1);
    uint8_t* stored = nullptr;
    uint8_t size = 0;
    const uint8_t address[3] = {0, 0, 3};
    // GetData returns the raw stored bytes of the parameter at that address.
    ASSERT_EQ(memory->GetMultiPrmCtrl()->GetData(0, address, stored, size), 1);
    EXPECT_EQ(bytesOf(stored, size), bytesOf({0x20}));
    EXPECT_EQ(memory->GetIndParam(0, 0, 3), 2);
    // The write was also sent out on the multi port.
    EXPECT_FALSE(model.multiPort.written.isEmpty());

    // A two-byte parameter: big-endian.
    ASSERT_EQ(memory->SetIndParamAndDirty(0, 0, 1, 0x0305, 0), 1);
    EXPECT_EQ(memory->GetIndParam(0, 0, 1), 0x0305);
    // A part parameter, and addresses that name nothing.
    ASSERT_EQ(memory->SetIndParamAndDirty(0x37, 1, 0x30, 0x22, 0), 1);
    EXPECT_EQ(memory->GetIndParam(0x37, 1, 0x30), 0x22);
    EXPECT_EQ(memory->SetIndParamAndDirty(0x55, 0, 0, 1, 0), 0);
    EXPECT_EQ(memory->GetIndParam(0x55, 0, 0), 0);
}

TEST(SynthMemory, VirtualElementsNeverTouchTheImages)
{
    // This tree enables solo and mute modes, which are held outside the memory images.
    SynthModel model(QStringLiteral("memory/libraryfile")); // solo and mute modes on
    auto memory = model.make();
    EXPECT_EQ(memory->SetIndParamAndDirty(1, 1, 0, 1, 0), 1);
    EXPECT_EQ(memory->GetIndParam(1, 1, 0), 1);
    // Setting this element's value turns on mute status for part 1 in the multi map.
    EXPECT_EQ(memory->GetMultiPrmCtrl()->IsMuteStatus(1), 1);
    EXPECT_EQ(memory->SetIndParamAndDirty(1, 0, 1, 1, 0), 1);
    EXPECT_EQ(memory->GetIndParam(1, 0, 1), 1);
    EXPECT_EQ(memory->SetIndParamAndDirty(1, 0, 3, 1, 0), 1); // nothing happens
    EXPECT_EQ(memory->GetIndParam(1, 0, 3), 0);
    // SetIndParamDirty is accepted for element 2 as well.
    EXPECT_EQ(memory->SetIndParamDirty(2, 0, 5, 1), 1);

    // These are element 2's limits, with a maximum of 1.
    EXPECT_EQ(memory->GetIndParamMin(2, 0, 0), 0);
    EXPECT_EQ(memory->GetIndParamMax(2, 0, 0), 1);
    // These elements report -1 for dirty, since they are not part of the images.
    EXPECT_EQ(memory->GetParamDirtyFlag(1u, 0), -1);
    EXPECT_EQ(memory->GetParamDirtyFlag(2u, 3), -1);
}

TEST(SynthMemory, LimitsNamesAndWidgetStates)
{
    SynthModel model;
    auto memory = model.make();
    EXPECT_EQ(memory->GetIndParamMin(0, 0, 0), 0);
    EXPECT_EQ(memory->GetIndParamMax(0, 0, 0), 0x7F);
    // An address that names nothing reports 0 for its maximum.
    EXPECT_EQ(memory->GetIndParamMax(0x55, 0, 0), 0);

    QString text = QStringLiteral("untouched");
    EXPECT_EQ(memory->GetParameterNameString(0x37, 1, 2, text), 1);
    EXPECT_EQ(text, QStringLiteral("Program"));
    text = QStringLiteral("untouched");
    EXPECT_EQ(memory->GetParameterNameString(0x55, 0, 0, text), 0);
    EXPECT_EQ(text, QStringLiteral("untouched"));

    // A display string is produced for value 0x40 of MasterVolume.
    EXPECT_EQ(memory->GetDisplayString(0, 0, 0, text, 0x40), 1);
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(memory->GetDisplayString(0x55, 0, 0, text, 0), 0);

    bool shown = false;
    bool locked = true;
    // Shown and locked are output arguments, preset to values the call must overwrite.
    EXPECT_EQ(memory->GetWidgetWindowState(0x37, 0, 2, shown, locked), 1);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(locked);
    locked = true;
    EXPECT_EQ(memory->GetWidgetWindowState(2, 0, 11, shown, locked), 1);
    EXPECT_FALSE(locked);
    EXPECT_EQ(memory->GetWidgetWindowState(0x55, 0, 0, shown, locked), 0);

    // There are two elements. The parameter count of element 1 equals the multi map's block count
    // for block 1.
    EXPECT_EQ(memory->GetNumElements(), 2);
    EXPECT_EQ(memory->GetNumParams(1), memory->GetMultiPrmCtrl()->GetBlkParamCount(1));
}

// ---- Names and banks -----------------------------------------------------------------------------

TEST(SynthMemory, VoiceAndBankNamesFollowThePartsBank)
{
    SynthModel model(QStringLiteral("memory/libraryfile"), QString(), true);
    auto memory = model.make();
    // Part 0's first two parameters are set to 63 and 0, the pair then used in GetVoiceName(63, 0,
    // 7).
    ASSERT_EQ(memory->SetIndParamAndDirty(0x37, 0, 0, 63, 0), 1);
    ASSERT_EQ(memory->SetIndParamAndDirty(0x37, 0, 1, 0, 0), 1);

    QString expected;
    ASSERT_EQ(memory->GetVoiceBanks()->GetVoiceName(63, 0, 7, expected), 1);
    QString text;
    EXPECT_EQ(memory->GetVoiceNameString(0, 7, text), 1);
    EXPECT_EQ(text, expected);
    // Naming the bank explicitly must give the same name as taking it from part 9's settings.
    EXPECT_EQ(memory->GetVoiceNameString(9, 7, 63, 0, text), 1);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(memory->GetVoiceNameInBank(1, 7, text), 1);
    EXPECT_EQ(text, expected);
    // Category 1 has eight voices, so voice 8 has no name.
    EXPECT_EQ(memory->GetVoiceNameInBank(1, 8, text), 0);
    EXPECT_EQ(memory->GetBankNameString(0, text), 1);
    EXPECT_EQ(text, QStringLiteral("USER"));
    int id = -1;
    EXPECT_EQ(memory->GetBankTableID(0, id), 1);
    EXPECT_EQ(id, 1);

    int kind = -1, msb = -1, lsb = -1, table = -1;
    EXPECT_EQ(memory->GetDisplayBankInfo(1, text, kind, msb, lsb, table), 1);
    EXPECT_EQ(text, QStringLiteral("GM Piano")); // kind 0 shows its second name
    EXPECT_EQ(memory->GetDisplayBankInfo(0, text, kind, msb, lsb, table), 1);
    EXPECT_EQ(text, QStringLiteral("USER"));

    EXPECT_EQ(memory->GetBankName(1, text), 1);
    EXPECT_EQ(text, QStringLiteral("User"));
    // An unknown bank still returns 1 but leaves a null string, while its type is -1.
    EXPECT_EQ(memory->GetBankName(99, text), 1);
    EXPECT_TRUE(text.isNull());
    EXPECT_EQ(memory->GetBankType(1), 0);
    EXPECT_EQ(memory->GetBankType(99), -1);
    EXPECT_EQ(memory->GetBankType(-1), -1);
    EXPECT_EQ(memory->IsBankEditable(-1), 0);
    // This call returns 0 and sets the text to an empty, non-null string.
    EXPECT_EQ(memory->GetVoiceBulkSendName(0, text), 0);
    EXPECT_EQ(text, QString(""));
}

// ---- Clipboard voices and moves ------------------------------------------------------------------

TEST(SynthMemory, ClipboardVoicesRoundTripIntoAnotherImage)
{
    SynthModel model(QStringLiteral("memory/libraryfile"));
    auto source = model.make();
    auto target = model.make();
    markVoices(*source, 1);

    QByteArray data;
    // Voices 2 to 4 of category 1 give three voices of 16 bytes after a 4-byte header of marker
    // 'u', category, first voice and last voice.
    ASSERT_EQ(source->GetDataForClipboard(1, 2, 4, data), 1);
    ASSERT_EQ(data.size(), 3 * 16 + 4);
    EXPECT_EQ(data.left(4), bytesOf({'u', 0x01, 0x02, 0x04}));

    // Pasting at position 0 overwrites voices 0 to 2 with the source's voices 2 to 4.
    ASSERT_EQ(target->SetDataFromClipboard(1, 0, data), 1);
    for (int16_t v = 0; v < 3; ++v)
        EXPECT_EQ(voiceOf(*target, 1, v), voiceOf(*source, 1, int16_t(v + 2))) << v;

    // Pasting at 6 of an 8-voice category: two voices fit, the third is dropped. The category
    // keeps its names unique, so only the bytes after the name are compared.
    ASSERT_EQ(target->SetDataFromClipboard(1, 6, data), 1);
    EXPECT_EQ(voiceOf(*target, 1, 6).mid(8), voiceOf(*source, 1, 2).mid(8));
    EXPECT_EQ(voiceOf(*target, 1, 7).mid(8), voiceOf(*source, 1, 3).mid(8));
}

TEST(SynthMemory, ClipboardVoiceNumbersAbove127Paste)
{
    SynthModel model(QStringLiteral("memory/libraryfile"));
    auto memory = model.make();
    // Voices 100 to 200 of a larger bank: the numbers are bytes, not signed values.
    QByteArray data = bytesOf({'u', 0x01, 100, 200});
    // The data is built so that voice v's bytes all equal v & 0x7F, which shows which source voice
    // landed where.
    for (int v = 100; v <= 200; ++v)
        data += QByteArray(16, char(v & 0x7F));
    // Only the eight voices that fit are kept: target voice 0 gets source voice 100 and voice 7
    // gets source voice 107.
    ASSERT_EQ(memory->SetDataFromClipboard(1, 0, data), 1);
    EXPECT_EQ(voiceOf(*memory, 1, 0), QByteArray(16, char(100)));
    EXPECT_EQ(voiceOf(*memory, 1, 7), QByteArray(16, char(107)));
}

TEST(SynthMemory, BadClipboardDataAndRangesAreRefused)
{
    SynthModel model(QStringLiteral("memory/libraryfile"));
    auto memory = model.make();
    markVoices(*memory, 1);
    const QByteArray before = voiceOf(*memory, 1, 0);
    QByteArray good;
    // The copy holds one voice (0 to 0), so its header ends in first 0 and last 0.
    ASSERT_EQ(memory->GetDataForClipboard(1, 0, 0, good), 1);

    struct Case {
        const char* what;
        int16_t category;
        int16_t position;
        QByteArray data;
    };
    QByteArray wrongMarker = good;
    wrongMarker[0] = 'v';
    QByteArray reversed = good;
    // The first voice becomes 1 while the last stays 0, which puts first after last.
    reversed[2] = 1;
    const Case cases[] = {{"three bytes", 1, 0, good.left(3)},
                          {"marker", 1, 0, wrongMarker},
                          {"length", 1, 0, good + 'x'},
                          {"last before first", 1, 0, reversed},
                          {"category past the count", 99, 0, good},
                          {"negative category", -1, 0, good},
                          {"negative position", 1, -1, good}};
    for (const Case& c : cases)
        EXPECT_EQ(memory->SetDataFromClipboard(c.category, c.position, c.data), 0) << c.what;
    // None of the refused pastes changed voice 0.
    EXPECT_EQ(voiceOf(*memory, 1, 0), before);

    QByteArray data;
    // These are refused: first after last, a negative first voice, a last voice past the eight
    // voices, and a bad category.
    EXPECT_EQ(memory->GetDataForClipboard(1, 3, 2, data), 0);
    EXPECT_EQ(memory->GetDataForClipboard(1, -1, 2, data), 0);
    EXPECT_EQ(memory->GetDataForClipboard(1, 0, 8, data), 0);
    EXPECT_EQ(memory->GetDataForClipboard(99, 0, 0, data), 0);
    EXPECT_EQ(memory->GetDataForClipboard(-1, 0, 0, data), 0);
}

TEST(SynthMemory, MovesStayInsideTheCategory)
{
    SynthModel model(QStringLiteral("memory/libraryfile"));
    auto memory = model.make();
    struct Case {
        int16_t category, first, last, target;
        int result;
    };
    // A move must keep both the moved range and its destination inside the eight voices. For
    // example, {1, 2, 7, 4} moves six voices to 4, which would end at 9 and so fails.
    const Case cases[] = {{1, 0, 1, 4, 1},  {1, 6, 7, 0, 1},   {1, 0, 8, 0, 0},   {1, 2, 7, 4, 0},
                          {1, -1, 1, 0, 0}, {1, 3, 2, 0, 0},   {1, 0, 1, -1, 0},  {1, 0, 0, 9, 0},
                          {99, 0, 0, 0, 0}, {-1, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(memory->MoveVoicesInBank(c.category, c.first, c.last, c.target), c.result)
            << c.category << ' ' << c.first << ' ' << c.last << ' ' << c.target;
    }
    markVoices(*memory, 1);
    const QByteArray v0 = voiceOf(*memory, 1, 0);
    // Moving voice 0 to 3 changes voice 0, so the move shifts voices rather than copying voice 0
    // alone.
    ASSERT_EQ(memory->MoveVoicesInBank(1, 0, 0, 3), 1);
    EXPECT_NE(voiceOf(*memory, 1, 0), v0);
}

// ---- Bulk transfer -------------------------------------------------------------------------------

TEST(SynthMemory, DumpSentByOneImageIsReceivedByAnother)
{
    SynthModel model(QStringLiteral("prmctrl"), QStringLiteral("memory/synth_voice_bulk.tpm"));
    auto sender = model.make();
    ASSERT_NE(sender->GetVoicePrmCtrl(), nullptr);
    markVoices(*sender, 1);
    ProgressReceiver receiver;

    // Sending starts with sendUserVoiceBulk and is driven by calling continueBulkSend until it
    // returns false.
    sender->sendUserVoiceBulk(0, &receiver);
    while (sender->continueBulkSend()) {
    }
    const QList<QByteArray> dump = model.voicePort.written;
    // Four voices of five messages each make 20 messages.
    ASSERT_EQ(dump.size(), 4 * 5); // header, three blocks, footer per voice
    ASSERT_FALSE(receiver.sendProgress.isEmpty());
    EXPECT_EQ(receiver.sendProgress.last().first, 100);

    // A second transfer reports each value once, not once per earlier call.
    const auto firstRun = receiver.sendProgress;
    receiver.sendProgress.clear();
    model.voicePort.written.clear();
    sender->sendUserVoiceBulk(0, &receiver);
    while (sender->continueBulkSend()) {
    }
    EXPECT_EQ(receiver.sendProgress, firstRun);

    RecordingPortProxy requests;
    // The target's voice port is replaced so its requests are counted apart from the sender's
    // dump.
    auto target = model.make();
    target->GetVoicePrmCtrl()->SetMIDI(&requests, 0);
    target->requestUserVoiceBulk(1, &receiver);
    // The second request call shows that a repeated request is sent again, not queued twice.
    target->requestUserVoiceBulk(1, &receiver);
    for (const QByteArray& message : dump)
        target->parseBulkResponse(message.constData(), int(message.size()), false);
    for (int16_t v = 0; v < 4; ++v)
        EXPECT_EQ(voiceOf(*target, 1, v), voiceOf(*sender, 1, v)) << v;
    EXPECT_EQ(requests.written.size(), 5); // the first request twice, then one per voice
    ASSERT_FALSE(receiver.rcvProgress.isEmpty());
    EXPECT_EQ(receiver.rcvProgress.last(), 100);
    // Receiving reports 100 exactly once and no errors.
    EXPECT_EQ(receiver.rcvProgress.count(100), 1);
    EXPECT_TRUE(receiver.rcvErrors.isEmpty());
}

TEST(SynthMemory, ResponsesWithoutTheirStatusByteAreCompletedForBothMaps)
{
    SynthModel model(QStringLiteral("prmctrl"), QStringLiteral("memory/synth_voice_bulk.tpm"));
    auto sender = model.make();
    markVoices(*sender, 1, 3);
    sender->sendUserVoiceBulk(0, nullptr);
    while (sender->continueBulkSend()) {
    }
    const QList<QByteArray> dump = model.voicePort.written;

    auto target = model.make();
    ProgressReceiver receiver;
    target->requestUserVoiceBulk(1, &receiver);
    for (const QByteArray& message : dump)
        target->parseBulkResponse(message.constData() + 1, int(message.size()) - 1, true);
    for (int16_t v = 0; v < 4; ++v)
        EXPECT_EQ(voiceOf(*target, 1, v), voiceOf(*sender, 1, v)) << v;
}

TEST(SynthMemory, StopDisconnectsAndAChecksumErrorReachesTheReceiverOnce)
{
    SynthModel model(QStringLiteral("prmctrl"), QStringLiteral("memory/synth_voice_bulk.tpm"));
    auto sender = model.make();
    sender->sendUserVoiceBulk(0, nullptr);
    while (sender->continueBulkSend()) {
    }
    QList<QByteArray> dump = model.voicePort.written;
    // Spoil the checksum of voice 0's first block.
    dump[1][dump[1].size() - 2] = char((dump[1].at(dump[1].size() - 2) + 1) & 0x7F);

    auto target = model.make();
    ProgressReceiver receiver;
    target->requestUserVoiceBulk(1, &receiver);
    target->requestUserVoiceBulk(1, &receiver);
    for (const QByteArray& message : dump)
        target->parseBulkResponse(message.constData(), int(message.size()), false);
    // Continuing the request after the bad block makes the receiver see error 1 once.
    target->GetVoicePrmCtrl()->GetBulk()->ContinueRequest();
    EXPECT_EQ(receiver.rcvErrors, QList<int>{1});

    // After the stop the receiver is disconnected, so a new BulkReq and replayed messages bring it
    // no progress.
    target->stopBulkRequest();
    receiver.rcvProgress.clear();
    target->GetVoicePrmCtrl()->GetBulk()->BulkReq(1);
    for (const QByteArray& message : model.voicePort.written)
        target->parseBulkResponse(message.constData(), int(message.size()), false);
    EXPECT_TRUE(receiver.rcvProgress.isEmpty());
}

// ---- Files and streams ---------------------------------------------------------------------------

TEST(SynthMemory, SavedFileLoadsBackIntoAnotherImage)
{
    SynthModel model(QStringLiteral("memory/libraryfile"));
    auto source = model.make();
    markVoices(*source, 1);
    ASSERT_EQ(source->SetIndParamAndDirty(0x37, 2, 3, 0x11, 0), 1);
    // This element's value marks part 2 as muted, and the save must keep it.
    ASSERT_EQ(source->SetIndParamAndDirty(1, 2, 0, 1, 0), 1); // part 2 muted
    const QString path = model.dir.filePath(QStringLiteral("song.c6w"));
    ASSERT_TRUE(source->saveFile(path));

    auto target = model.make();
    ASSERT_TRUE(target->loadFile(path));
    for (int16_t v = 0; v < 8; ++v)
        EXPECT_EQ(voiceOf(*target, 1, v), voiceOf(*source, 1, v)) << v;
    EXPECT_EQ(target->GetIndParam(0x37, 2, 3), 0x11);
    EXPECT_EQ(target->GetIndParam(1, 2, 0), 1);

    // A file that cannot be loaded changes nothing and is reported as such.
    auto other = model.make();
    EXPECT_FALSE(other->loadFile(model.dir.filePath(QStringLiteral("missing.c6w"))));
    // A 7-byte file is too short to load, and the failed load must leave the voices unchanged.
    const QString broken = model.dir.write(QStringLiteral("broken.c6w"), QByteArray(7, 'x'));
    const QByteArray before = voiceOf(*other, 1, 0);
    EXPECT_FALSE(other->loadFile(broken));
    EXPECT_EQ(voiceOf(*other, 1, 0), before);
}

TEST(SynthMemory, HostStreamImagesRoundTrip)
{
    SynthModel model(QStringLiteral("memory/libraryfile"));
    auto source = model.make();
    markVoices(*source, 1, 5);
    ASSERT_EQ(source->SetIndParamAndDirty(0x37, 1, 3, 0x21, 0), 1);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        // The format and byte order are set the same way on both sides of the round trip.
        stream.setVersion(QDataStream::Qt_6_4);
        stream.setByteOrder(QDataStream::BigEndian);
        ASSERT_TRUE(source->saveViaStream(stream));
    }
    // Voice image (length 328), multi image (length 40), the trailer.
    ASSERT_GE(bytes.size(), 4 + 328 + 4 + 40);
    // Each image is preceded by a 4-byte big-endian length: 0x148 = 328 for the voice image and
    // 0x28 = 40 for the multi image.
    EXPECT_EQ(bytes.left(4), bytesOf({0x00, 0x00, 0x01, 0x48}));
    EXPECT_EQ(bytes.mid(4 + 328, 4), bytesOf({0x00, 0x00, 0x00, 0x28}));

    auto target = model.make();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    stream.setVersion(QDataStream::Qt_6_4);
    stream.setByteOrder(QDataStream::BigEndian);
    ASSERT_TRUE(target->loadViaStream(stream));
    for (int16_t v = 0; v < 8; ++v)
        EXPECT_EQ(voiceOf(*target, 1, v), voiceOf(*source, 1, v)) << v;
    EXPECT_EQ(target->GetIndParam(0x37, 1, 3), 0x21);

    // A stream that ends inside the multi image: the voice image before it is not taken either.
    auto partial = model.make();
    const QByteArray untouched = voiceOf(*partial, 1, 2);
    ASSERT_NE(untouched, voiceOf(*source, 1, 2));
    // The stream is cut 10 bytes into the multi image, after a complete voice image.
    QByteArray cut = bytes.left(4 + 328 + 10);
    QBuffer cutBuffer(&cut);
    cutBuffer.open(QIODevice::ReadOnly);
    QDataStream cutStream(&cutBuffer);
    EXPECT_FALSE(partial->loadViaStream(cutStream));
    EXPECT_EQ(voiceOf(*partial, 1, 2), untouched);

    // A voice image stored shorter than the layout would put zeros in place of the voices past
    // its end: it is refused and no voice changes.
    auto shorter = model.make();
    markVoices(*shorter, 1, 9);
    const QByteArray before = voiceOf(*shorter, 1, 7);
    // A length of 0xC8 = 200 is followed by the first 200 voice-image bytes, then the multi length
    // and everything after it.
    QByteArray cutImage = bytesOf({0x00, 0x00, 0x00, 0xC8}) + bytes.mid(4, 200) + bytes.mid(4 + 328);
    QBuffer shortBuffer(&cutImage);
    shortBuffer.open(QIODevice::ReadOnly);
    QDataStream shortStream(&shortBuffer);
    EXPECT_FALSE(shorter->loadViaStream(shortStream));
    EXPECT_EQ(voiceOf(*shorter, 1, 7), before);
}

TEST(SynthMemory, OlderProjectLayoutReadsBothRawImages)
{
    SynthModel model(QStringLiteral("memory/libraryfile"));
    auto source = model.make();
    markVoices(*source, 1, 7);
    ASSERT_EQ(source->SetIndParamAndDirty(0x37, 3, 3, 0x33, 0), 1);
    source->GetMultiPrmCtrl()->CopyFromEditBuff(0, 0);
    CLibraryFile voiceFile(source->GetVoicePrmCtrl(), QStringLiteral("raw"));
    CLibraryFile multiFile(source->GetMultiPrmCtrl(), QStringLiteral("raw"));
    // The older layout is the raw voice image followed directly by the raw multi image, each saved
    // by CLibraryFile at its own offset.
    QByteArray raw(int(voiceFile.GetFileSize() + multiFile.GetFileSize()), '\0');
    ASSERT_TRUE(voiceFile.LibrarySave(reinterpret_cast<uint8_t*>(raw.data()), 0));
    ASSERT_TRUE(multiFile.LibrarySave(reinterpret_cast<uint8_t*>(raw.data()), voiceFile.GetFileSize()));

    auto target = model.make();
    // Solo is set here, and the load must reset it to 0.
    ASSERT_EQ(target->SetIndParamAndDirty(1, 0, 1, 1, 0), 1); // solo, reset by the load
    MemoryStream stream(raw);
    ASSERT_TRUE(target->loadIStream(&stream));
    // The load consumes the whole stream.
    EXPECT_EQ(stream.position(), raw.size());
    for (int16_t v = 0; v < 8; ++v)
        EXPECT_EQ(voiceOf(*target, 1, v), voiceOf(*source, 1, v)) << v;
    EXPECT_EQ(target->GetIndParam(0x37, 3, 3), 0x33);
    EXPECT_EQ(target->GetIndParam(1, 0, 1), 0);

    auto shortOne = model.make();
    // A stream one byte short of both images fails, and so does a null stream.
    MemoryStream cut(raw.left(raw.size() - 1));
    EXPECT_FALSE(shortOne->loadIStream(&cut));
    EXPECT_FALSE(shortOne->loadIStream(nullptr));

    // A host stream that answers success with fewer bytes than asked gives no image: no voice
    // changes.
    struct ShortCountStream : MemoryStream {
        using MemoryStream::MemoryStream;
        // The base class fills `read` with the true count, but success is returned even when fewer
        // bytes were read than asked.
        int32_t Read(void* buffer, uint32_t count, uint32_t* read) override
        {
            MemoryStream::Read(buffer, count, read);
            return ResultCodes::kSuccess;
        }
    };
    auto lying = model.make();
    markVoices(*lying, 1, 9);
    const QByteArray before = voiceOf(*lying, 1, 7);
    // Only 200 bytes are given, so the stream ends before user voice 7.
    ShortCountStream shortCount(raw.left(200)); // ends before user voice 7
    EXPECT_FALSE(lying->loadIStream(&shortCount));
    EXPECT_EQ(voiceOf(*lying, 1, 7), before);
}
