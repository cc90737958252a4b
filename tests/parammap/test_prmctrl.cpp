/*
 * Tests the parameter map class CPrmCtrl with gtest. MapFixture installs definition files into a
 * temporary folder and builds a multi map (kind 0) and a voice map (kind 1) that are linked to
 * each other. Each map has ports whose `written` list records every message a map sends. The small
 * helpers below wrap GetData, SetData and GetValToStr, so each test reads as an address and some
 * bytes. The tests cover building, conversion between the stored (MIDI) form and the data form,
 * display text, special-parameter rules, voice-list columns, dirty flags and indexes, the edit
 * buffer and preset voices.
 */
#include <CPrmCtrl.h>

#include "EditorBlkModel.h"
#include "MapFixture.h"
#include "TestBytes.h"

#include <NS_Utilities.h>

#include <QApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Addresses of the fixture's parameters.
const uint8_t kMasterTune[3] = {0x00, 0x00, 0x01};
const uint8_t kReverbType[3] = {0x00, 0x00, 0x03};
const uint8_t kPart0Program[3] = {0x37, 0x00, 0x02};
const uint8_t kPart0Arp[3] = {0x37, 0x00, 0x1E};
// The middle byte picks the part: 37 00 xx is a parameter of part 0 and 37 01 xx is the same
// parameter of part 1.
const uint8_t kPart1Arp[3] = {0x37, 0x01, 0x1E};
const uint8_t kPart0ArpKey[3] = {0x37, 0x00, 0x20};
const uint8_t kPart1ArpKey[3] = {0x37, 0x01, 0x20};
const uint8_t kPart0BankMsb[3] = {0x37, 0x00, 0x00};
// In the voice parameters, the last address byte matches the offset in the 16-byte voice image
// that markVoice writes: pan 10 00 09 is offset 9 and reverb 10 00 0E is offset 14.
const uint8_t kVoicePan[3] = {0x10, 0x00, 0x09};
const uint8_t kVoiceDetune[3] = {0x10, 0x00, 0x0C};
const uint8_t kVoiceReverb[3] = {0x10, 0x00, 0x0E};
const uint8_t kVoiceSpare[3] = {0x10, 0x00, 0x0F};
// No parameter of either map sits at this address. Tests use it to check that conversions fail and
// that the text buffer is left alone.
const uint8_t kNowhere[3] = {0x55, 0x00, 0x00};

// Voice-memory categories of the voice map.
constexpr int16_t kCateUser = 1;

// The value a map holds at an address, as bytes.
QByteArray valueAt(CPrmCtrl& map, const uint8_t* address)
{
    // GetData hands back a pointer into the map's storage and a size. valueAt copies these into a
    // QByteArray so the result stays comparable after later writes change the map.
    uint8_t* data = nullptr;
    uint8_t size = 0;
    // A failed read gives an empty array. A read is not always passive: under a resend request,
    // reading a program sends a message (tested below).
    if (!map.GetData(0, address, data, size))
        return QByteArray();
    return bytesOf(data, size);
}

// Writes stored bytes without sending or linking.
int store(CPrmCtrl& map, const uint8_t* address, std::initializer_list<uint8_t> bytes)
{
    // `linked` is an out flag that the helpers ignore. LINK_OFF and MIDI_OFF keep the write off
    // the ports, so store never adds to any `written` list.
    bool linked = false;
    return map.SetData(0, address, std::data(bytes), linked, LINK_OFF, MIDI_OFF, false, 0);
}

QString textOf(const CPrmCtrl& map, const uint8_t* address, std::initializer_list<uint8_t> value)
{
    // The buffer is seeded with "untouched" so a test can tell when GetValToStr wrote nothing, for
    // example at an address with no parameter. This call passes no size, so the buffer is the full
    // kValTextSize.
    char text[CPrmCtrl::kValTextSize];
    std::strcpy(text, "untouched");
    map.GetValToStr(0, address, std::data(value), text);
    return QString::fromLatin1(text);
}

} // namespace

// ---- Building ---------------------------------------------------------------------------------

TEST(PrmCtrl, MultiMapBuildsFromUpperCaseFolder)
{
    MapFixture fixture;
    ASSERT_TRUE(fixture.Install());
    CPrmCtrl& map = fixture.multi;

    // CreatePrmCtrl returns 1 when every table of the definition file was read. The kind argument
    // selects which map is built.
    ASSERT_EQ(map.CreatePrmCtrl(0), 1);
    EXPECT_EQ(map.GetKind(), 0);
    // The multi map's file is found under the upper-case folder, and its file name carries the
    // "ME" prefix.
    EXPECT_EQ(map.GetFilePath(), fixture.dir.path() + "/WQEDITOR/PIREL-VORN/MEPIREL-VORN.tpm");
    EXPECT_EQ(map.GetLibHdrNum(0), 1);
    EXPECT_EQ(map.GetBlkCount(), 2);
    EXPECT_EQ(map.GetStrTblNum(), 2);
    EXPECT_EQ(map.GetAsgnStyle()->GetAsgnInfoList().size(), 1);
    EXPECT_EQ(map.GetCopyPrmInfo()->GetTriggerNum(), 2);
    EXPECT_EQ(map.GetSpecialPrmInfo()->GetSpecialPrmNum(), 1);
    // The board flag stays 1 even though no board file is present. The next check shows the board
    // table is simply left empty.
    EXPECT_EQ(map.GetPlugInBoardFlag(), 1);
    // Without a "PlugIn" folder the board table stays empty and the build goes on.
    EXPECT_EQ(map.GetPlugInBoardBlk()->GetPlugInBoardNum(), 0);
}

TEST(PrmCtrl, VoiceMapBuildsFromMixedCaseFolderWithoutBoardsOrStyles)
{
    MapFixture fixture;
    ASSERT_TRUE(fixture.Install());
    // The same board in both definition folders: only the multi map reads it.
    for (const char* folder : {"WQEDITOR/PIREL-VORN/PlugIn/", "WQEditor/PIREL-VORN/PIREL-VORN(Voice)/PlugIn/"}) {
        fixture.dir.copyFixture("parammap/boards/PlugIn/Organ.tpm", QLatin1String(folder) + "Organ.tpm");
        fixture.dir.copyFixture("parammap/boards/PlugIn/KXB.txt", QLatin1String(folder) + "KXB.txt");
    }
    // Build creates both maps. Only the multi map reads the boards, so its count is 1 while the
    // voice map's stays 0.
    ASSERT_EQ(fixture.Build(), 1);
    EXPECT_EQ(fixture.multi.GetPlugInBoardBlk()->GetPlugInBoardNum(), 1);
    CPrmCtrl& map = fixture.voice;

    EXPECT_EQ(map.GetKind(), 1);
    // The voice map's file is found under the mixed-case folder, inside the "(Voice)" subfolder.
    EXPECT_EQ(map.GetFilePath(), fixture.dir.path() + "/WQEditor/PIREL-VORN/PIREL-VORN(Voice)/PIREL-VORN.tpm");
    EXPECT_EQ(map.GetPlugInBoardFlag(), 0);
    EXPECT_EQ(map.GetBlkCount(), 1);
    EXPECT_EQ(map.GetLibCateNum(), 3);
    EXPECT_EQ(map.GetLibHdrNum(0), 8);
    EXPECT_EQ(map.GetCopyBlkInfo()->GetCopyBlkInfoNum(), 1);
    EXPECT_EQ(map.GetPlugInBoardBlk()->GetPlugInBoardNum(), 0);
    EXPECT_EQ(map.GetStrTblNum(), 0);
    EXPECT_TRUE(map.GetAsgnStyle()->GetAsgnInfoList().isEmpty());
}

TEST(PrmCtrl, BothMapsBuildUnderAnySpellingOfTheDataFolder)
{
    // Each pass installs the data folder under a different spelling. Both maps must still find
    // their files, and the voice map must still load its 3 categories.
    for (const char* folder : {"WQEditor", "WQEDITOR", "wqeditor"}) {
        SCOPED_TRACE(folder);
        MapFixture fixture;
        ASSERT_TRUE(fixture.Install(QStringLiteral("prmctrl"), QLatin1String(folder)));
        EXPECT_EQ(fixture.Build(), 1);
        EXPECT_EQ(fixture.multiResult, 1);
        EXPECT_EQ(fixture.voiceResult, 1);
        EXPECT_EQ(fixture.voice.GetLibCateNum(), 3);
    }
}

TEST(PrmCtrl, BuildWithoutDefinitionFileFails)
{
    // Install is never called, so no definition file exists. Both kinds fail with 0, and no
    // library headers are read.
    MapFixture fixture;
    EXPECT_EQ(fixture.multi.CreatePrmCtrl(0), 0);
    EXPECT_EQ(fixture.voice.CreatePrmCtrl(1), 0);
    EXPECT_EQ(fixture.multi.GetLibHdrNum(0), 0);
}

TEST(PrmCtrl, BuildStopsAtTheFirstTableThatFails)
{
    using Check = std::function<bool(CPrmCtrl&)>;
    // Each case deletes one section from one map's definition file. It then checks that the table
    // read just before that section was loaded, and that the table read just after it was not.
    struct Case {
        int kind;
        const char* section;
        Check builtBefore; // the table before the broken one was read
        Check unreadAfter; // the table after it was not
    };
    const Check nothing = [](CPrmCtrl&) { return true; };
    const Check headers = [](CPrmCtrl& m) { return m.GetLibHdrNum(0) > 0; };
    const Check formats = [](CPrmCtrl& m) { return m.GetMidiFormat()->GetMidiTypeSize() == 1; };
    const Check noFormats = [](CPrmCtrl& m) { return m.GetMidiFormat()->GetMidiTypeSize() == 0; };
    const Check blocks = [](CPrmCtrl& m) { return m.GetBlkCount() > 0; };
    const Check noBlocks = [](CPrmCtrl& m) { return m.GetBlkCount() == 0; };
    const Check banks = [](CPrmCtrl& m) { return m.GetBlkAdrs()->GetBlkAdrsSize(0) == 1; };
    const Check categories = [](CPrmCtrl& m) { return m.GetLibCateNum() == 3; };
    const Check noCategories = [](CPrmCtrl& m) { return m.GetLibCateNum() == 0; };
    const Check noBulk = [](CPrmCtrl& m) { return m.GetBulkOutEditBuffItemInfo(0).blkSize == 0; };
    const Check dispStyles = [](CPrmCtrl& m) { return m.GetStrTblNum() == 2; };
    const Check noDispStyles = [](CPrmCtrl& m) { return m.GetStrTblNum() == 0; };
    const Check noAsgnStyles = [](CPrmCtrl& m) { return m.GetAsgnStyle()->GetAsgnInfoList().isEmpty(); };
    // The cases follow build order. For example, a multi map missing "midi_format" still has
    // library headers but 0 blocks. A voice map missing "voice_memory_category" has its bank
    // addresses but a bulk-out item whose blkSize is 0.
    const Case cases[] = {
        {0, "LibHdrTplList", nothing, noFormats},
        {0, "midi_format", headers, noBlocks},
        {0, "block_list", formats, noDispStyles},
        {0, "bank_block_adrs_list", blocks, noDispStyles},
        {0, "voice_memory_category", blocks, noDispStyles},
        {0, "bulk_out_list", blocks, noDispStyles},
        {0, "DispStyleList", blocks, noAsgnStyles},
        {0, "AssignStyleList", dispStyles, nothing},
        {1, "LibHdrTplList", nothing, noFormats},
        {1, "midi_format", headers, noBlocks},
        {1, "block_list", formats, noCategories},
        {1, "bank_block_adrs_list", blocks, noCategories},
        {1, "voice_memory_category", banks, noBulk},
        {1, "bulk_out_current_list", categories, nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + (c.kind ? " (voice map)" : " (multi map)"));
        MapFixture fixture;
        ASSERT_TRUE(fixture.Install());
        const QString file = c.kind ? fixture.voiceFile() : fixture.multiFile();
        // withoutSection strips only the named section, so every other table of the file stays
        // intact.
        MapFixture::writeFile(file, withoutSection(MapFixture::readFile(file), c.section));
        CPrmCtrl& map = c.kind ? fixture.voice : fixture.multi;

        // Any failing section makes the build return 0. The checks after this one confirm that the
        // build stopped there and did not skip ahead.
        EXPECT_EQ(map.CreatePrmCtrl(c.kind), 0);
        EXPECT_TRUE(c.builtBefore(map));
        EXPECT_TRUE(c.unreadAfter(map));
        // Nor were the copy tables or the preset voices, which come last.
        EXPECT_EQ(map.GetCopyBlkInfo()->GetCopyBlkInfoNum(), 0);
        EXPECT_EQ(map.GetCopyPrmInfo()->GetTriggerNum(), 0);
        EXPECT_EQ(map.GetSpecialPrmInfo()->GetSpecialPrmNum(), 0);
        EXPECT_EQ(map.GetPresetVoiceFlag(), 0);
    }
}

TEST(PrmCtrl, InitClearsOneBuildsSettingsButKeepsTablesAndLinks)
{
    MapFixture fixture;
    ASSERT_EQ(fixture.InstallAndBuild(), 1);
    CPrmCtrl& map = fixture.voice;
    map.SetDeviceNo(3);
    map.SetMidiCh(5);
    map.SetHostNotifyFlag(1);
    // StorePresetVoice sets the preset flag to 1, as a later test shows. This makes it visible
    // that Init clears the flag.
    map.StorePresetVoice();

    // Init resets the settings of one build: kind, path, device, channel, notify flag, preset flag
    // and remote state. It leaves the block table, the link to the multi map and port 0 in place.
    map.Init();
    EXPECT_EQ(map.GetKind(), 0);
    EXPECT_TRUE(map.GetFilePath().isEmpty());
    EXPECT_EQ(map.GetDeviceNo(), 0);
    EXPECT_EQ(map.GetMidiCh(), 0);
    EXPECT_EQ(map.GetHostNotifyFlag(), 0);
    EXPECT_EQ(map.GetPresetVoiceFlag(), 0);
    EXPECT_EQ(map.GetRemoteCtrlState(), 0);
    EXPECT_EQ(map.GetBlkCount(), 1);
    EXPECT_EQ(map.GetMultiPrmCtrl(), &fixture.multi);
    EXPECT_EQ(map.MIDI(0), &fixture.voicePort0);
}

TEST(PrmCtrl, RebuiltMultiMapKeepsOneModelItsLinksAndPorts)
{
    MapFixture fixture;
    ASSERT_EQ(fixture.InstallAndBuild(), 1);
    // Building the multi map a second time must not double its blocks: the count stays 2. It must
    // also keep its voice link and its port.
    ASSERT_EQ(fixture.multi.CreatePrmCtrl(0), 1);

    EXPECT_EQ(fixture.multi.GetBlkCount(), 2);
    EXPECT_EQ(fixture.multi.GetVoicePrmCtrl(), &fixture.voice);
    EXPECT_EQ(fixture.multi.MIDI(0), &fixture.multiPort0);
    // Writes and table-style text still work after the rebuild, including the voice map's text,
    // which goes through the multi map.
    EXPECT_EQ(store(fixture.multi, kPart0Program, {0x05}), 1);
    EXPECT_EQ(valueAt(fixture.multi, kPart0Program), bytesOf({0x05}));
    EXPECT_EQ(textOf(fixture.voice, kVoiceReverb, {0x01}), "Room");
}

TEST(PrmCtrl, NewMapLinksToItselfWithBoardsOnAndNoPorts)
{
    // A map built by the default constructor is its own multi map, so table-style lookups go
    // through its own tables. It has no voice map and no ports.
    CPrmCtrl map;
    EXPECT_EQ(map.GetMultiPrmCtrl(), &map);
    EXPECT_EQ(map.GetVoicePrmCtrl(), nullptr);
    EXPECT_EQ(map.GetPlugInBoardFlag(), 1);
    EXPECT_EQ(map.MIDI(0), nullptr);
    EXPECT_EQ(map.MIDI(1), nullptr);
}

// ---- Parameters of the multi map --------------------------------------------------------------

TEST(PrmCtrl, TableStyledParameterWritesItsMessageAndText)
{
    MapFixture fixture;
    ASSERT_EQ(fixture.InstallAndBuild(), 1);
    CPrmCtrl& map = fixture.multi;

    // Data 2 ("Plate") is stored as 20.
    const uint8_t data[1] = {0x02};
    uint8_t midi[1] = {0};
    // The table style maps data index 2 to the stored value 0x20, and this is the form that
    // SetData takes.
    ASSERT_EQ(map.DataToMidi(0, kReverbType, data, midi), 1);
    EXPECT_EQ(midi[0], 0x20);

    bool linked = false;
    // With LINK_ON and MIDI_ON, the write sends exactly one message to port 0.
    ASSERT_EQ(map.SetData(0, kReverbType, midi, linked, LINK_ON, MIDI_ON, false, 0), 1);
    ASSERT_EQ(fixture.multiPort0.written.size(), 1);
    // The message is a SysEx frame, from 0xF0 to 0xF7.
    EXPECT_EQ(fixture.multiPort0.written.at(0),
              bytesOf({0xF0, 0x7D, 0x10, 0x00, /* address */ 0x00, 0x00, 0x03, /* value */ 0x20, 0xF7}));
    EXPECT_EQ(textOf(map, kReverbType, {0x02}), "Plate");

    // The map stores the MIDI form 0x20, not the data index 2. MidiToData turns it back into 2.
    EXPECT_EQ(valueAt(map, kReverbType), bytesOf({0x20}));
    uint8_t back[1] = {0xEE};
    ASSERT_EQ(map.MidiToData(0, kReverbType, midi, back), 1);
    EXPECT_EQ(back[0], 0x02);

    // A table style's limits in data form are the style's own range.
    PRMINFO info;
    // GetPrmInfo gives the limits in stored form. The two calls below map them onto the table's
    // data range of 0 to 2.
    ASSERT_EQ(map.GetPrmInfo(0, kReverbType, info), 1);
    uint8_t limit[1] = {0xEE};
    ASSERT_EQ(map.MidiToDataMax(0, kReverbType, info.maximum, limit), 1);
    EXPECT_EQ(limit[0], 0x02);
    ASSERT_EQ(map.MidiToDataMin(0, kReverbType, info.minimum, limit), 1);
    EXPECT_EQ(limit[0], 0x00);
}

TEST(PrmCtrl, BuiltInStyledParameterRoundTripsThroughItsMessage)
{
    MapFixture fixture;
    ASSERT_EQ(fixture.InstallAndBuild(), 1);
    CPrmCtrl& map = fixture.multi;

    // Style 3: ten bits, three in the first byte and seven in the second.
    const uint8_t data[2] = {0x05, 0x25};
    uint8_t midi[2] = {0, 0};
    // DataToMidi packs the two data bytes into the style's two stored bytes. The message is
    // checked only for containing them, not byte by byte.
    ASSERT_EQ(map.DataToMidi(0, kMasterTune, data, midi), 1);
    bool linked = false;
    ASSERT_EQ(map.SetData(0, kMasterTune, midi, linked, LINK_ON, MIDI_ON, false, 0), 1);
    ASSERT_EQ(fixture.multiPort0.written.size(), 1);
    EXPECT_TRUE(fixture.multiPort0.written.at(0).contains(bytesOf(midi, 2)));

    const QByteArray stored = valueAt(map, kMasterTune);
    ASSERT_EQ(stored.size(), 2);
    uint8_t back[2] = {0, 0};
    // The map's own stored bytes, converted back, must equal the original data. This proves the
    // packing round-trips.
    ASSERT_EQ(map.MidiToData(0, kMasterTune, reinterpret_cast<const uint8_t*>(stored.constData()), back), 1);
    EXPECT_EQ(bytesOf(back, 2), bytesOf(data, 2));
}

TEST(PrmCtrl, AddressWithoutParameterConvertsAndShowsNothing)
{
    MapFixture fixture;
    ASSERT_EQ(fixture.InstallAndBuild(), 1);
    const uint8_t in[1] = {0x01};
    uint8_t out[1] = {0xEE};
    // Both conversions return 0 at an unknown address, and `out` keeps its 0xEE seed.
    EXPECT_EQ(fixture.multi.MidiToData(0, kNowhere, in, out), 0);
    EXPECT_EQ(fixture.multi.DataToMidi(0, kNowhere, in, out), 0);
    EXPECT_EQ(out[0], 0xEE);
    // On both maps, no text is written for an unknown address.
    EXPECT_EQ(textOf(fixture.multi, kNowhere, {0x01}), "untouched");
    EXPECT_EQ(textOf(fixture.voice, kNowhere, {0x01}), "untouched");
}

TEST(PrmCtrl, DisplayTextIsCutToTheCallersBuffer)
{
    MapFixture fixture;
    ASSERT_EQ(fixture.InstallAndBuild(), 1);
    const uint8_t value[1] = {0x02};
    // A 4-byte buffer holds "Pla" plus its terminator. The 'x' fill makes sure QByteArray reads to
    // a NUL that GetValToStr itself wrote.
    char text[4];
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(fixture.multi.GetValToStr(0, kReverbType, value, text, 4), 1);
    EXPECT_EQ(QByteArray(text), QByteArray("Pla"));
}

TEST(PrmCtrl, WriteRunsTheSpecialParameterRules)
{
    MapFixture fixture;
    ASSERT_EQ(fixture.InstallAndBuild(), 1);
    CPrmCtrl& map = fixture.multi;
    // First, parts 0 and 1 get different arpeggio keys (1 and 2), and part 0 gets arpeggio 2.
    ASSERT_EQ(store(map, kPart0ArpKey, {0x01}), 1);
    ASSERT_EQ(store(map, kPart1ArpKey, {0x02}), 1);
    ASSERT_EQ(store(map, kPart0Arp, {0x02}), 1);

    // Part 1 takes the arpeggio with another key: part 0 loses it.
    ASSERT_EQ(store(map, kPart1Arp, {0x02}), 1);
    EXPECT_EQ(valueAt(map, kPart0Arp), bytesOf({0x00}));
    EXPECT_EQ(valueAt(map, kPart1Arp), bytesOf({0x02}));
}

TEST(PrmCtrl, ReadOfAProgramUnderAResendRequestResendsThePart)
{
    MapFixture fixture;
    ASSERT_EQ(fixture.InstallAndBuild(), 1);
    CPrmCtrl& map = fixture.multi;
    ASSERT_EQ(store(map, kPart0BankMsb, {0x3F}), 1);

    // Without the request a read is only a read.
    EXPECT_EQ(valueAt(map, kPart0Program), bytesOf({0x00}));
    EXPECT_TRUE(fixture.multiPort0.written.isEmpty());

    // After the request, the same read also sends part 0's level once, using its default value.
    map.SetTriggerResendRequest(true);
    EXPECT_EQ(valueAt(map, kPart0Program), bytesOf({0x00}));
    ASSERT_EQ(fixture.multiPort0.written.size(), 1);
    // The part's level (37 00 30), default 11, goes out again.
    EXPECT_EQ(fixture.multiPort0.written.at(0), bytesOf({0xF0, 0x7D, 0x10, 0x00, 0x37, 0x00, 0x30, 0x11, 0xF7}));
    // The request is cleared after one resend, so a later read would send nothing again.
    EXPECT_EQ(map.GetTriggerResendRequest(), 0);
}

// ---- The voice map ----------------------------------------------------------------------------

TEST(PrmCtrl, VoiceMapConvertsWithBuiltInStylesOnly)
{
    MapFixture fixture;
    ASSERT_EQ(fixture.InstallAndBuild(), 1);
    CPrmCtrl& map = fixture.voice;

    // Style 100 is a table of the multi map; the voice map has none.
    const uint8_t stored[1] = {0x10};
    uint8_t data[2] = {0xEE, 0xEE};
    // Style 100 fails in both directions on the voice map, and `data` keeps its seed.
    EXPECT_EQ(map.MidiToData(0, kVoiceSpare, stored, data), 0);
    EXPECT_EQ(map.DataToMidi(0, kVoiceSpare, stored, data), 0);
    // The multi map's style table converts style 100 directly, so the style does exist there.
    EXPECT_EQ(fixture.multi.GetAsgnStyle()->MidiToData(100, stored, data, 1), 1);

    const uint8_t detune[2] = {0x03, 0x7F};
    uint8_t midi[2] = {0, 0};
    // Detune uses a built-in style, so the voice map converts it in both directions by itself.
    ASSERT_EQ(map.DataToMidi(0, kVoiceDetune, detune, midi), 1);
    ASSERT_EQ(map.MidiToData(0, kVoiceDetune, midi, data), 1);
    EXPECT_EQ(bytesOf(data, 2), bytesOf(detune, 2));
}

TEST(PrmCtrl, VoiceMapShowsTableStylesThroughTheMultiMap)
{
    MapFixture fixture;
    ASSERT_EQ(fixture.InstallAndBuild(), 1);
    // Reverb's table style is shown through the linked multi map as "Room", while pan's built-in
    // style shows 0x50 as "16".
    EXPECT_EQ(textOf(fixture.voice, kVoiceReverb, {0x01}), "Room");
    EXPECT_EQ(textOf(fixture.voice, kVoicePan, {0x50}), "16");

    // Not linked to the multi map, the voice map has only its built-in styles.
    fixture.voice.SetMultiPrmCtrl(&fixture.voice);
    EXPECT_EQ(textOf(fixture.voice, kVoiceReverb, {0x01}), "untouched");
    EXPECT_EQ(textOf(fixture.voice, kVoicePan, {0x50}), "16");
}

TEST(PrmCtrl, StringTableTextsByKey)
{
    MapFixture fixture;
    ASSERT_EQ(fixture.InstallAndBuild(), 1);
    // Table 1 has two key bytes.
    EXPECT_EQ(fixture.multi.GetStrTblKeyData(1, 3), "Strings");
    EXPECT_EQ(fixture.multi.GetStrTblKeyData(1, 0), "Grand");
    EXPECT_EQ(fixture.multi.GetStrTblKeyData(0, 1), "Room");
    EXPECT_EQ(fixture.multi.GetStrTblKeyData(1, 9), "");
    EXPECT_EQ(fixture.multi.GetStrTblKeyData(2, 0), "");
    EXPECT_EQ(fixture.multi.GetStrTblKeyData(-1, 0), "");
    // The voice map builds no tables.
    EXPECT_EQ(fixture.voice.GetStrTblKeyData(0, 1), "");
    EXPECT_EQ(fixture.voice.GetStrTblKeyData(1, 3), "");
}

// ---- Voice-list columns -----------------------------------------------------------------------

namespace {

// Gives stored voice `voice` of the user bank the name "Pad", pan 50, a memory size of 7, reverb
// 2 ("Plate") and the letter Z in its last byte.
void markVoice(CPrmCtrl& voiceMap, int16_t voice)
{
    int size = 0;
    // GetVoiceMem returns a pointer to the stored bytes of one voice of a category, and writes
    // their count to `size`.
    uint8_t* bytes = voiceMap.GetVoiceMem(kCateUser, voice, &size);
    // These ASSERTs abort only markVoice, not the calling test. The caller's later checks then
    // fail on the unmarked voice.
    ASSERT_NE(bytes, nullptr);
    ASSERT_EQ(size, 16);
    // Bytes 0 to 7 are the space-padded name. Pan 0x50 is at offset 9, the two-byte memory size 00
    // 07 at 10 and 11, reverb 2 at 14, and 'Z' at 15, the last byte.
    const uint8_t image[16] = {'P', 'a', 'd', ' ', ' ', ' ', ' ', ' ', 0x64, 0x50, 0x00, 0x07, 0x00, 0x00, 0x02, 'Z'};
    std::memcpy(bytes, image, sizeof image);
}

} // namespace

TEST(PrmCtrl, LibraryItemNamesPerColumn)
{
    MapFixture fixture;
    ASSERT_EQ(fixture.InstallAndBuild(), 1);
    markVoice(fixture.voice, 2);

    struct Case {
        int column;
        const char* text;
    };
    const Case cases[] = {
        {0, "Pad"},   // the name, trailing spaces cut
        {1, "16"},    // pan through its built-in display style
        {2, "2"},     // memory size 7, numbered from 5
        {3, "3"},     // voice 2 through the column's style 22
        {4, "Plate"}, // a table style, through the multi map
        {5, ""},      // a table style of the voice map's own: none
        {6, "Z"},     // a name running past the voice stops at its end
        {7, "Pad"},   // a one-byte address is read as 10 00 00
        {8, ""},      // no such column
        {-1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        // The first argument is 0 in every case, the category is the user bank, and the voice is
        // 2, the one markVoice wrote.
        EXPECT_EQ(fixture.voice.GetLibItemName(0, kCateUser, c.column, 2), QString::fromLatin1(c.text));
    }
    // Called with a first argument of 1, the name column gives no text for this voice.
    EXPECT_EQ(fixture.voice.GetLibItemName(1, kCateUser, 0, 2), "");
    // A voice that does not exist has no texts.
    EXPECT_EQ(fixture.voice.GetLibItemName(0, kCateUser, 0, 99), "");
    EXPECT_EQ(fixture.voice.GetLibItemName(0, kCateUser, 1, 99), "");
}

TEST(PrmCtrl, LibraryItemDataPerColumn)
{
    MapFixture fixture;
    ASSERT_EQ(fixture.InstallAndBuild(), 1);
    markVoice(fixture.voice, 2);
    CPrmCtrl& map = fixture.voice;

    uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    // GetLibItemData copies the column's raw stored bytes, not its text. Pan is 0x50, the memory
    // size is two bytes (00 07), and reverb is 0x02 rather than "Plate".
    EXPECT_EQ(map.GetLibItemData(0, kCateUser, 1, 2, out), 1);
    EXPECT_EQ(out[0], 0x50);
    EXPECT_EQ(map.GetLibItemData(0, kCateUser, 2, 2, out), 1);
    EXPECT_EQ(bytesOf(out, 2), bytesOf({0x00, 0x07}));
    EXPECT_EQ(map.GetLibItemData(0, kCateUser, 3, 2, out), 1);
    EXPECT_EQ(out[0], 0x02);

    std::memset(out, 0xEE, sizeof out);
    // These calls fail and must leave `out` untouched: a name column, columns 8 and -1, voice 99,
    // and a null output pointer.
    EXPECT_EQ(map.GetLibItemData(0, kCateUser, 0, 2, out), 0); // a name column
    EXPECT_EQ(map.GetLibItemData(0, kCateUser, 8, 2, out), 0);
    EXPECT_EQ(map.GetLibItemData(0, kCateUser, -1, 2, out), 0);
    EXPECT_EQ(map.GetLibItemData(0, kCateUser, 1, 99, out), 0);
    EXPECT_EQ(map.GetLibItemData(0, kCateUser, 1, 2, nullptr), 0);
    EXPECT_EQ(bytesOf(out, 4), bytesOf({0xEE, 0xEE, 0xEE, 0xEE}));
}

// ---- Blocks, dirty flags and indexes ----------------------------------------------------------

TEST(PrmCtrl, BlockAccessorsRefuseBlocksOutOfRange)
{
    MapFixture fixture;
    ASSERT_EQ(fixture.InstallAndBuild(), 1);
    CPrmCtrl& map = fixture.multi;
    const int count = map.GetBlkCount();

    uint8_t blockFlag = 0xEE;
    // paramFlags starts at a non-null sentinel address so the test can check that failing calls
    // leave it unchanged.
    uint8_t* paramFlags = reinterpret_cast<uint8_t*>(&blockFlag);
    // The indexes are -1, one past the last block, and far past it.
    for (int n : {-1, count, 1000}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(map.GetBlkParamCount(n), 0);
        EXPECT_EQ(map.GetBlkDirtyFlag(n), 0);
        EXPECT_EQ(map.GetParamDirtyFlag(n, 0), 0);
        EXPECT_EQ(map.GetBlkAndParamDirtyFlag(n, blockFlag, paramFlags), 0);
        EXPECT_EQ(blockFlag, 0xEE);
        EXPECT_EQ(paramFlags, &blockFlag);
    }

    // Block 0 is 8 bytes: its flags end there.
    map.GetBlkAndParamDirtyFlag(0, blockFlag, paramFlags);
    EXPECT_EQ(blockFlag, 0);
    EXPECT_NE(paramFlags, nullptr);
    EXPECT_EQ(map.GetParamDirtyFlag(0, 7), 0);
    EXPECT_EQ(map.GetParamDirtyFlag(0, 8), 0);
    // Index 8 lies just past block 0's 8 bytes, and -1 lies before them; both read as 0.
    EXPECT_EQ(map.GetParamDirtyFlag(0, -1), 0);
    // The part-0 program address belongs to block 1, the second block.
    EXPECT_EQ(map.GetBlkNumber(kPart0Program), 1);
}

TEST(PrmCtrl, BlockParameterCountNumbersEveryParameterOfTheBlock)
{
    MapFixture fixture;
    ASSERT_EQ(fixture.InstallAndBuild(), 1);
    CPrmCtrl& map = fixture.multi;

    // Each block's count reaches its last parameter and no further; the flags stay clear.
    struct Case {
        int block;
        int count;
        int32_t imageSize;
        uint32_t last; // address of the last parameter
    };
    // Block 0 has 4 parameters in an 8-byte image. Block 1 has 6 parameters in a 128-byte image,
    // and its last parameter is the part level at 37 00 30.
    const Case cases[] = {
        {0, 4, 8, 0x000004},
        {1, 6, 128, 0x370030},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        ASSERT_EQ(map.GetBlkParamCount(c.block), c.count);
        uint8_t blockFlag = 0xEE;
        uint8_t* paramFlags = nullptr;
        // GetBlkAndParamDirtyFlag returns the block's parameter count as well as filling in its
        // flags.
        ASSERT_EQ(map.GetBlkAndParamDirtyFlag(c.block, blockFlag, paramFlags), c.count);
        EXPECT_EQ(blockFlag, 0);
        ASSERT_NE(paramFlags, nullptr);
        // The parameter-flag array covers the whole image, and it is all zero after a fresh build.
        EXPECT_EQ(bytesOf(paramFlags, c.imageSize), QByteArray(c.imageSize, '\0'));

        QList<QByteArray> seen;
        for (int n = 0; n < c.count; ++n) {
            uint8_t address[3] = {};
            // Each index 0 to count-1 must give a different address that GetPrmInfo recognizes.
            ASSERT_EQ(map.GetParamAddress(c.block, n, address), 1) << n;
            PRMINFO info;
            EXPECT_EQ(map.GetPrmInfo(0, address, info), 1) << n;
            EXPECT_FALSE(seen.contains(bytesOf(address, 3))) << n;
            seen.append(bytesOf(address, 3));
        }
        // The 24-bit case value is split into three bytes; for example, 0x370030 becomes 37 00 30.
        const uint8_t last[3] = {uint8_t(c.last >> 16), uint8_t(c.last >> 8), uint8_t(c.last)};
        EXPECT_EQ(seen.last(), bytesOf(last, 3));
    }
}

TEST(PrmCtrl, IndexedRecordsOutOfRangeAreEmpty)
{
    MapFixture fixture;
    ASSERT_EQ(fixture.InstallAndBuild(), 1);
    CPrmCtrl& map = fixture.voice;
    // Index 8 is one past the voice map's 8 headers and well past its 3 categories. Each getter
    // returns an empty record for any index that is out of range.
    for (int n : {-1, 8, 300}) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(map.GetLibCateInfoAll(n).name.isEmpty());
        EXPECT_EQ(map.GetLibCateInfoAll(n).voiceNum, 0);
        EXPECT_EQ(map.GetLibCateInfo(n).voiceNum, 0);
        EXPECT_EQ(map.GetLibHdrData(0, n).caption, "");
        EXPECT_EQ(map.GetLibHdrData(n, 0).count, 0);
        EXPECT_EQ(map.GetMidiFrmtInfo(n).length, 0);
        EXPECT_EQ(map.GetAdrCateInfo(n).format[0], 0);
    }
    // Valid indexes still return real records: category 1 is "User" and header 0 is "Name".
    EXPECT_EQ(map.GetLibCateInfoAll(1).name, "User");
    EXPECT_EQ(map.GetLibHdrData(0, 0).caption, "Name");
}

// ---- Edit buffer and preset voices ------------------------------------------------------------

TEST(PrmCtrl, EditBufferVoiceIsUnknownBeforeAnyTransfer)
{
    MapFixture fixture;
    ASSERT_EQ(fixture.InstallAndBuild(), 1);
    int16_t bank = 7;
    int16_t category = 7;
    int16_t voice = 7;
    // Before any transfer the result is -1, and all three outputs are zeroed rather than left at
    // 7.
    EXPECT_EQ(fixture.voice.GetEditBufferInfo(bank, category, voice), -1);
    EXPECT_EQ(bank, 0);
    EXPECT_EQ(category, 0);
    EXPECT_EQ(voice, 0);
}

TEST(PrmCtrl, EditBufferBankNamesTheFirstCategoryOfItsTemplate)
{
    MapFixture fixture;
    ASSERT_EQ(fixture.InstallAndBuild(), 1);
    // Sending the edit buffer through current-voice item 1 records template 1, no category.
    ASSERT_EQ(fixture.voice.GetBulk()->BulkOutEditBufVce(1, 0, 0, -1), 1);
    int16_t bank = 7;
    int16_t category = 7;
    int16_t voice = 7;
    // The bank comes from the template that was recorded, and the category is that template's
    // first category (the user bank), even though the transfer passed no category.
    EXPECT_EQ(fixture.voice.GetEditBufferInfo(bank, category, voice), 1);
    EXPECT_EQ(bank, 1);
    EXPECT_EQ(category, kCateUser);
    EXPECT_EQ(voice, 0);
}

TEST(PrmCtrl, StoredPresetVoicesAreLoadedByTheNextVoiceMap)
{
    MapFixture fixture;
    ASSERT_EQ(fixture.InstallAndBuild(), 1);
    EXPECT_EQ(fixture.voice.GetPresetVoiceFlag(), 0);
    markVoice(fixture.voice, 3);

    // Storing sets the preset flag and writes a presets file under the upper-case folder.
    // resolveCaseInsensitive finds that file whatever the actual spelling on disk.
    fixture.voice.StorePresetVoice();
    EXPECT_EQ(fixture.voice.GetPresetVoiceFlag(), 1);
    const QString file = NS_Utilities::resolveCaseInsensitive(fixture.dir.filePath("WQEDITOR/PIREL-VORN/PIREL-VORNPRESETS"));
    EXPECT_TRUE(QFileInfo::exists(file));

    // A separate map built as a voice map picks up the stored file: its preset flag is 1 and voice
    // 3 shows the name "Pad" written by markVoice.
    CPrmCtrl next;
    ASSERT_EQ(next.CreatePrmCtrl(1), 1);
    EXPECT_EQ(next.GetPresetVoiceFlag(), 1);
    EXPECT_EQ(next.GetLibItemName(0, kCateUser, 0, 3), "Pad");
    EXPECT_EQ(next.LoadPresetVoice(), 1);
}

// ---- Control surface --------------------------------------------------------------------------

TEST(PrmCtrl, BuildShowsNoWarningBox)
{
    // argc and argv must outlive the QApplication. argv also needs a writable name and a
    // terminating null.
    int argc = 1;
    char name[] = "test_prmctrl";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    MapFixture fixture;
    ASSERT_EQ(fixture.InstallAndBuild(), 1);
    // Processing events gives any queued window a chance to appear before the check that no
    // top-level widget exists.
    QApplication::processEvents();
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

