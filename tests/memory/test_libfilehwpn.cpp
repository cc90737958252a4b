/*
 * Tests the chunked library container: maps are saved and loaded through CLibraryFile and
 * CLibFileHWPN, and the file bytes are checked against the voice and multi templates built by
 * HwpnTemplate. The Library fixture installs a map folder, lets a test rewrite the definition
 * texts, writes both templates beside them and builds the maps. Each test then saves a map, reads
 * or damages the file bytes with the offsets below, and loads or imports them again. Refusal tests
 * also check that a failed load leaves every voice as it was.
 */
#include <CLibFileHWPN.h>
#include <CLibraryFile.h>

#include "HwpnTemplate.h"
#include "MapFixture.h"
#include "LibraryCarrierChecks.h"
#include "TestBytes.h"
#include "VoiceData.h"

#include <QDataStream>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using HwpnTemplate::kEntryFill;

// Where the voice template keeps things (HwpnTemplate::voiceLayout).
constexpr int kVoiceImageSize = 1648;
// Size of the multi template's image; a saved document is the voice image followed by this one,
// 1648 + 192 bytes.
constexpr int kMultiImageSize = 192;
// Root entries are 32 bytes each from here: entry e starts at 128 + 32 * e, and entry 0 is the
// edit buffer's voice.
constexpr int kRootEntries = 64 + 64;   // ROOT chunk + both headers
// User name entry v starts at 576 + 32 * v and keeps its 16 name bytes first.
constexpr int kUserNames = 544 + 32;    // UNAM entries
// User voice v's 16 data bytes start at 1120 + 16 * v, so voice 7 ends at 1248.
constexpr int kUserData = 832 + 288;    // UDAT voices
// Data offsets in UDAT entries count from this chunk start: the offset 288 + 16 * v gives user
// voice v's data at 1120 + 16 * v.
constexpr int kUserDataChunk = 832;    // UDAT
// First UDAT entry, after the chunk's 32-byte head; entry v is at 864 + 32 * v, with its
// big-endian data offset at byte 8.
constexpr int kUserDataEntries = kUserDataChunk + 32;
constexpr int kPresetNames = 1248 + 32; // PNAM entries
// Preset voice v's data starts at 1568 + 16 * v; the four presets end at 1632, inside the
// 1648-byte image.
constexpr int kPresetData = 1408 + 160; // PDAT voices
// Offset inside the multi image where the multi's 20 voice bytes go.
constexpr int kMultiData = 96 + 64;     // MDAT's voice

// Both maps of the chunked-container fixture folder, with the templates written into their
// definition folders; `edit` may rewrite the definition files (CR LF text) first.
struct Library : MapFixture {
    // Becomes true only when Install succeeded and Build returned 1; tests assert it first, since
    // an Install failure returns early and writes nothing.
    bool built = false;

    // `edit` receives the multi and voice definition texts before they are written back; the
    // default empty function leaves them unchanged.
    explicit Library(const std::function<void(QByteArray& multi, QByteArray& voice)>& edit = {})
    {
        if (!Install(QStringLiteral("memory/libraryfile_hwpn")))
            return;
        // The definitions are read and written back even with no edit, so every fixture takes the
        // same path.
        QByteArray multiText = readFile(multiFile());
        QByteArray voiceText = readFile(voiceFile());
        if (edit)
            edit(multiText, voiceText);
        writeFile(multiFile(), multiText);
        writeFile(voiceFile(), voiceText);
        // Template names match the definitions' DataFile entries; a test that points DataFile at
        // another name gets a container with no template.
        writeFile(voiceFolder() + "/VoiceTemplate.hwt", voiceTemplate());
        writeFile(QFileInfo(multiFile()).absolutePath() + "/MultiTemplate.hwt", multiTemplate());
        // Build runs only after definitions and templates are in place, so the maps pick up the
        // edited texts.
        built = Build() == 1;
    }

    // Each call writes a fresh template, so expected bytes never share a buffer with a test's
    // edits.
    static QByteArray voiceTemplate() { return HwpnTemplate::write(HwpnTemplate::voiceLayout()); }
    static QByteArray multiTemplate() { return HwpnTemplate::write(HwpnTemplate::multiLayout()); }
    QString voiceFolder() const { return QFileInfo(voiceFile()).absolutePath(); }
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
};

// A fresh CLibraryFile for each call; the result is LibrarySaveAs's.
bool save(CPrmCtrl& map, const QString& path)
{
    CLibraryFile file(&map, path);
    return file.LibrarySaveAs();
}

// Same as save, with the result of LibraryLoad.
bool load(CPrmCtrl& map, const QString& path)
{
    CLibraryFile file(&map, path);
    return file.LibraryLoad();
}

// A name entry's 16 name bytes: the name, spaces up to the name length of 8, then zeros.
QByteArray nameField(const char* name)
{
    // For "N1-1-0" (6 bytes) this appends 2 spaces, then 8 zeros: 16 bytes in all.
    QByteArray field(name);
    field.append(QByteArray(8 - field.size(), ' '));
    return field + QByteArray(8, '\0');
}

// Used to overwrite big-endian 32-bit offsets and lengths in saved or template bytes.
void putBig32(QByteArray& bytes, int at, uint32_t value)
{
    HwpnTemplate::putBig32(bytes, at, value);
}

} // namespace

// ---- Layout -----------------------------------------------------------------------------------

TEST(LibFileHWPN, LayoutComesFromTheDefinitionAndTemplate)
{
    Library library;
    ASSERT_TRUE(library.built);
    CLibraryFile file(&library.voice, library.path("lib.c6w"));
    EXPECT_TRUE(file.IsHWPNFormat());
    // The file size is the template's full size, not a sum of the voices.
    EXPECT_EQ(file.GetFileSize(), uint32_t(kVoiceImageSize));

    // Without its template the container has no image: nothing is saved.
    Library missing([](QByteArray&, QByteArray& voice) { voice.replace("DataFile=VoiceTemplate.hwt", "DataFile=None.hwt"); });
    ASSERT_TRUE(missing.built);
    CLibraryFile none(&missing.voice, missing.path("lib.c6w"));
    // A container whose template file is absent reports size 0, and saving neither succeeds nor
    // creates a file.
    EXPECT_EQ(none.GetFileSize(), 0u);
    EXPECT_FALSE(none.LibrarySaveAs());
    EXPECT_FALSE(QFileInfo::exists(missing.path("lib.c6w")));
}

TEST(LibFileHWPN, VoiceLibraryIsTheTemplateWithNamesRootAndData)
{
    Library library;
    ASSERT_TRUE(library.built);
    // Seed 1 gives the names N1-<category>-<voice> that the expected bytes below are built from.
    fillVoices(library.voice, 1);
    const QString path = library.path("lib.c6w");
    ASSERT_TRUE(save(library.voice, path));

    const QByteArray file = MapFixture::readFile(path);
    QByteArray expected = Library::voiceTemplate();
    ASSERT_EQ(file.size(), expected.size());
    // Root entry 0 is the edit buffer's voice: it is counted in the root chunk, though its
    // category keeps neither names nor data of its own.
    expected[kRootEntries + 4] = 0;
    expected.replace(kRootEntries + 16, 16, nameField(qPrintable(library.voice.GetLibItemName(0, 0, 0, 0))));
    // User voice v: name entry, root entry 1 + v (number at byte 4, name from byte 16), data.
    for (int v = 0; v < 8; ++v) {
        const QByteArray name = nameField(qPrintable(QStringLiteral("N1-1-%1").arg(v)));
        expected.replace(kUserNames + 32 * v, 16, name);
        // For v = 0 this is byte 164: root entry 1 starts at 128 + 32 = 160.
        expected[kRootEntries + 32 * (1 + v) + 4] = char(v);
        expected.replace(kRootEntries + 32 * (1 + v) + 16, 16, name);
        expected.replace(kUserData + 16 * v, 16, voiceBytes(library.voice, 1, v));
    }
    // Preset voices follow the user voices in the root chunk, with numbers of their own.
    for (int v = 0; v < 4; ++v) {
        const QByteArray name = nameField(qPrintable(QStringLiteral("N1-2-%1").arg(v)));
        expected.replace(kPresetNames + 32 * v, 16, name);
        // Presets take root entries 9 to 12, after the edit buffer's entry and the eight user
        // entries, but their numbers restart at 0.
        expected[kRootEntries + 32 * (9 + v) + 4] = char(v);
        expected.replace(kRootEntries + 32 * (9 + v) + 16, 16, name);
        expected.replace(kPresetData + 16 * v, 16, voiceBytes(library.voice, 2, v));
    }
    EXPECT_EQ(file, expected);

    // Saving again gives the same bytes, even over a longer file.
    MapFixture::writeFile(path, file + QByteArray(300, 'x'));
    ASSERT_TRUE(save(library.voice, path));
    EXPECT_EQ(MapFixture::readFile(path), file);
}

TEST(LibFileHWPN, NamesLongerThanSixteenAreCutToTheNameBytes)
{
    // A name length of 20 would run into the template's bytes after the name.
    Library library([](QByteArray&, QByteArray& voice) {
        // The name length is raised from 8 to 20 both in the name address and in item 0's
        // definition, so both writers see the longer length.
        voice.replace("voice_name_adrs=0,100000,8,0", "voice_name_adrs=0,100000,20,0");
        voice.replace("0=1,3,0,100000,100000,8,0,Name", "0=1,3,0,100000,100000,20,0,Name");
    });
    ASSERT_TRUE(library.built);
    // An 18-character name, longer than the 16 name bytes.
    library.voice.GetVceMem()->SetVoiceName(1, 0, QStringLiteral("ABCDEFGHIJKLMNOPQR"));
    const QString path = library.path("lib.c6w");
    ASSERT_TRUE(save(library.voice, path));

    const QByteArray file = MapFixture::readFile(path);
    const QByteArray name = library.voice.GetLibItemName(0, 1, 0, 0).toLatin1();
    ASSERT_GE(name.size(), 16);
    // Only 16 bytes land in the name entry; the next 16 keep the template's fill.
    EXPECT_EQ(file.mid(kUserNames, 16), name.left(16));
    EXPECT_EQ(file.mid(kUserNames + 16, 16), QByteArray(16, char(kEntryFill)));
    // Root entry 1 starts at 160, so its name bytes are 176 to 191.
    EXPECT_EQ(file.mid(kRootEntries + 32 + 16, 16), name.left(16)); // after the edit buffer's entry
    // Byte 192 is root entry 2's first byte, still the fill, so the long name did not spill into
    // it.
    EXPECT_EQ(file.mid(kRootEntries + 64, 1), QByteArray(1, char(kEntryFill))); // next root entry
}

// ---- Round trips ------------------------------------------------------------------------------

TEST(LibFileHWPN, VoiceLibraryRoundTrips)
{
    Library source;
    ASSERT_TRUE(source.built);
    fillVoices(source.voice, 1);
    const QString path = source.path("lib.c6w");
    ASSERT_TRUE(save(source.voice, path));

    Library target;
    ASSERT_TRUE(target.built);
    fillVoices(target.voice, 9);
    // The target starts from seed 9 so that the load has something visible to change.
    ASSERT_NE(voicesOf(target.voice), voicesOf(source.voice));
    EXPECT_TRUE(load(target.voice, path));
    EXPECT_EQ(voicesOf(target.voice), voicesOf(source.voice));
    // Names travel too: preset voice 3 gets seed 1's name.
    EXPECT_EQ(target.voice.GetVceMem()->GetVoiceName(2, 3), QStringLiteral("N1-2-3"));
}

TEST(LibFileHWPN, DocumentHoldsCompanionFirstAndNoTrailerAndRoundTrips)
{
    Library source;
    ASSERT_TRUE(source.built);
    fillVoices(source.voice, 1);
    fillVoices(source.multi, 1);
    // Part 1 is muted before saving, to check below that no mute state comes back.
    source.multi.SetMuteStatus(1, true, false);
    const QString path = source.path("song.c6w");
    ASSERT_TRUE(save(source.multi, path));

    const QByteArray file = MapFixture::readFile(path);
    // The companion voice image comes first, then the multi image, with nothing after them.
    ASSERT_EQ(file.size(), kVoiceImageSize + kMultiImageSize);
    const QByteArray voiceImage = file.left(kVoiceImageSize);
    EXPECT_EQ(voiceImage.left(64), Library::voiceTemplate().left(64));
    // User voice 5 is at 1120 + 80 = 1200 in the companion image.
    EXPECT_EQ(voiceImage.mid(kUserData + 16 * 5, 16), voiceBytes(source.voice, 1, 5));
    const QByteArray multiImage = file.mid(kVoiceImageSize);
    EXPECT_EQ(multiImage.left(32), Library::multiTemplate().left(32));
    EXPECT_EQ(multiImage.mid(kMultiData, 20), voiceBytes(source.multi, 0, 0));
    // The multi keeps no name: its name bytes are zeros.
    EXPECT_EQ(multiImage.mid(64, 16), QByteArray(16, '\0'));

    Library target;
    ASSERT_TRUE(target.built);
    fillVoices(target.voice, 7);
    fillVoices(target.multi, 7);
    // Loading the multi map also restores the voice map from the companion image.
    EXPECT_TRUE(load(target.multi, path));
    EXPECT_EQ(voicesOf(target.voice), voicesOf(source.voice));
    EXPECT_EQ(voicesOf(target.multi), voicesOf(source.multi));
    EXPECT_FALSE(target.multi.IsMuteStatus(1)); // no trailer travels
}

TEST(LibFileHWPN, FixedLayoutDocumentCarriesTheContainerAsCompanion)
{
    // The multi in the fixed layout, the voice map in the container.
    Library source([](QByteArray& multi, QByteArray&) {
        // Without the format line the multi uses the fixed layout: an 8-byte header at 0, an
        // 8-byte voice header at 8, an empty directory and 20 voice bytes at 16.
        multi.replace("fileFormat=HWPN\r\n", "");
        multi.append("[libraryfile_Header]\r\nmem_offset=0\r\nmem_size=8\r\nheader=PVMULTI1\r\n\r\n"
                     "[libraryfile_VoiceHeader]\r\nmem_offset=8\r\nmem_size=8\r\nheader=MULTIHDR\r\n\r\n"
                     "[libraryfile_Directory]\r\nmem_offset=16\r\nmem_size=0\r\ndirectorySize=0\r\nsize=0\r\n\r\n"
                     "[library_Voice_Data]\r\nmem_offset=16\r\nmem_size=20\r\nsize=1\r\n0=1,0,0,20,0\r\n");
    });
    ASSERT_TRUE(source.built);
    fillVoices(source.voice, 2);
    fillVoices(source.multi, 2);
    const QString path = source.path("song.c6w");
    ASSERT_TRUE(save(source.multi, path));
    const QByteArray file = MapFixture::readFile(path);
    ASSERT_EQ(file.size(), kVoiceImageSize + 40 + 78);
    // The companion voice image keeps the same layout as a standalone voice library.
    EXPECT_EQ(file.mid(kUserData, 16), voiceBytes(source.voice, 1, 0));

    // Seed 5 overwrites both maps, so the load below is what restores them.
    fillVoices(source.voice, 5);
    fillVoices(source.multi, 5);
    EXPECT_TRUE(load(source.multi, path));
    EXPECT_EQ(voiceBytes(source.voice, 1, 0), file.mid(kUserData, 16));
    // The multi voice sits at its mem_offset 16, counted from the end of the companion image.
    EXPECT_EQ(voiceBytes(source.multi, 0, 0), file.mid(kVoiceImageSize + 16, 20));
}

TEST(LibFileHWPN, StreamAndBufferFormsRoundTrip)
{
    Library source;
    ASSERT_TRUE(source.built);
    fillVoices(source.voice, 3);
    QByteArray streamed;
    {
        QDataStream out(&streamed, QIODevice::WriteOnly);
        CLibraryFile file(&source.voice, QStringLiteral("stream"));
        // The stream form writes a 4-byte big-endian length and then the image.
        ASSERT_TRUE(file.LibrarySave(&out));
    }
    ASSERT_EQ(streamed.size(), 4 + kVoiceImageSize);
    EXPECT_EQ(streamed.left(4), bytesOf({0x00, 0x00, 0x06, 0x70})); // 1648, big-endian

    Library target;
    ASSERT_TRUE(target.built);
    std::vector<uint8_t> copy(kVoiceImageSize);
    {
        QDataStream in(streamed);
        CLibraryFile file(&target.voice, QStringLiteral("stream"));
        // The stream load is given a buffer, and the buffer form then loads again from that
        // buffer.
        EXPECT_TRUE(file.LibraryLoad(&in, copy.data()));
        EXPECT_TRUE(file.LibraryLoad(copy.data()));
    }
    EXPECT_EQ(voicesOf(target.voice), voicesOf(source.voice));

    // A stored length other than the image size is refused.
    QByteArray shorter = streamed;
    // The stored length is set to 1647, one less than the image size.
    putBig32(shorter, 0, kVoiceImageSize - 1);
    QDataStream in(shorter);
    CLibraryFile file(&target.voice, QStringLiteral("stream"));
    EXPECT_FALSE(file.LibraryLoad(&in, nullptr));

    // The buffer form writes the image at the offset.
    std::vector<uint8_t> buffer(8 + kVoiceImageSize);
    // The buffer form writes the image from byte 8; it must equal the streamed bytes after their
    // 4-byte length.
    ASSERT_TRUE(file.LibrarySave(buffer.data(), 8));
    EXPECT_EQ(bytesOf(buffer.data() + 8, kVoiceImageSize), streamed.mid(4));
    // Seed 11 overwrites the voices so the buffer load at offset 8 is observable.
    fillVoices(target.voice, 11);
    EXPECT_TRUE(file.LibraryLoad(buffer.data(), 8));
    EXPECT_EQ(voicesOf(target.voice), voicesOf(source.voice));
}

// ---- Refused and damaged files ----------------------------------------------------------------

TEST(LibFileHWPN, ForeignOrDamagedLibraryIsRefusedAndChangesNoVoice)
{
    Library source;
    ASSERT_TRUE(source.built);
    fillVoices(source.voice, 1);
    const QString good = source.path("good.c6w");
    ASSERT_TRUE(save(source.voice, good));
    const QByteArray bytes = MapFixture::readFile(good);

    struct Case {
        const char* what;
        std::function<void(QByteArray&)> edit;
    };
    // Catalogue slots are 8 bytes from byte 16: a 4-byte id, then a 4-byte offset; byte 25 is in
    // UNAM's id, 31 is the last byte of its offset, 63 is in the last slot.
    const Case cases[] = {
        {"header byte changed", [](QByteArray& b) { b[3] = 'X'; }},
        {"header terminator changed", [](QByteArray& b) { b[15] = 'X'; }},
        {"catalogue id changed", [](QByteArray& b) { b[16 + 8 + 1] = 'X'; }},
        {"catalogue offset changed", [](QByteArray& b) { b[16 + 8 + 7] = char(b[16 + 8 + 7] + 1); }},
        {"last catalogue byte changed", [](QByteArray& b) { b[63] = 1; }},
        {"empty file", [](QByteArray& b) { b.clear(); }},
        // Cut inside the user voices' data: every voice past the cut would be zeros.
        {"cut short", [](QByteArray& b) { b = b.left(kUserData + 16); }},
        {"one byte short", [](QByteArray& b) { b.chop(1); }},
        {"foreign bytes", [](QByteArray& b) { b = QByteArray(kVoiceImageSize, 'f'); }},
    };
    for (const Case& c : cases) {
        QByteArray bad = bytes;
        c.edit(bad);
        const QString path = source.path("bad.c6w");
        MapFixture::writeFile(path, bad);
        // The voices are refilled before each case so `before` is known and any partial copy would
        // show.
        fillVoices(source.voice, 4);
        const QList<QByteArray> before = voicesOf(source.voice);
        EXPECT_FALSE(load(source.voice, path)) << c.what;
        EXPECT_EQ(voicesOf(source.voice), before) << c.what;
        // Import also refuses the file: it does not open and reports no voice data.
        CLibraryFile import(&source.voice, path);
        EXPECT_FALSE(import.OpenLibraryFile2()) << c.what;
        EXPECT_FALSE(import.IsVoiceData()) << c.what;
    }
    EXPECT_FALSE(load(source.voice, source.path("missing.c6w")));
}

TEST(LibFileHWPN, DamagedDocumentLeavesBothMapsAsTheyWere)
{
    Library source;
    ASSERT_TRUE(source.built);
    fillVoices(source.voice, 1);
    fillVoices(source.multi, 1);
    const QString good = source.path("good.c6w");
    ASSERT_TRUE(save(source.multi, good));
    const QByteArray bytes = MapFixture::readFile(good);

    struct Case {
        const char* what;
        QByteArray file;
        // Whether IsLibraryLoad is expected to report true after the failed load.
        bool shortFile;
    };
    QByteArray foreignMulti = bytes;
    // Byte 2 of the multi image, inside its header.
    foreignMulti[kVoiceImageSize + 2] = 'X';
    // Only the two files that keep a whole voice image but lack part of the multi image expect
    // IsLibraryLoad to be true.
    const Case cases[] = {
        {"multi header changed", foreignMulti, false},
        {"multi part cut short", bytes.left(kVoiceImageSize + kMultiImageSize - 1), true},
        {"only the voice part", bytes.left(kVoiceImageSize), true},
        {"shorter than the voice part", bytes.left(kVoiceImageSize - 1), false},
    };
    for (const Case& c : cases) {
        const QString path = source.path("bad.c6w");
        MapFixture::writeFile(path, c.file);
        fillVoices(source.voice, 6);
        fillVoices(source.multi, 6);
        const QList<QByteArray> voicesBefore = voicesOf(source.voice);
        const QList<QByteArray> multiBefore = voicesOf(source.multi);
        CLibraryFile file(&source.multi, path);
        EXPECT_FALSE(file.LibraryLoad()) << c.what;
        EXPECT_EQ(file.IsLibraryLoad(), c.shortFile) << c.what;
        EXPECT_EQ(voicesOf(source.voice), voicesBefore) << c.what;
        EXPECT_EQ(voicesOf(source.multi), multiBefore) << c.what;
    }
}

TEST(LibFileHWPN, OffsetsOutsideTheFileAreSkipped)
{
    Library source;
    ASSERT_TRUE(source.built);
    fillVoices(source.voice, 1);
    const QString path = source.path("lib.c6w");
    ASSERT_TRUE(save(source.voice, path));
    QByteArray bytes = MapFixture::readFile(path);
    // User voice 2's data offset points past the file, voice 3's runs over its end.
    putBig32(bytes, kUserDataEntries + 32 * 2 + 8, 0x7FFFFFF0);
    // 1648 − 832 − 8 = 808, so voice 3's data would start at 832 + 808 = 1640 and its 16 bytes end
    // 8 past the image.
    putBig32(bytes, kUserDataEntries + 32 * 3 + 8, kVoiceImageSize - kUserDataChunk - 8);
    MapFixture::writeFile(path, bytes);

    fillVoices(source.voice, 8);
    const QByteArray voice2 = voiceBytes(source.voice, 1, 2);
    const QByteArray voice3 = voiceBytes(source.voice, 1, 3);
    // The load still succeeds: voices with bad offsets keep their seed-8 bytes while voice 4 is
    // read from the file.
    EXPECT_TRUE(load(source.voice, path));
    EXPECT_EQ(voiceBytes(source.voice, 1, 2), voice2);
    EXPECT_EQ(voiceBytes(source.voice, 1, 3), voice3);
    EXPECT_EQ(voiceBytes(source.voice, 1, 4), bytes.mid(kUserData + 16 * 4, 16));

    CLibraryFile import(&source.voice, path);
    ASSERT_TRUE(import.OpenLibraryFile2());
    int32_t pair = 0;
    // An offset outside the file gives no address and a pair of -1; copying that voice returns 0
    // bytes.
    EXPECT_EQ(import.GetVoiceAddress(1, 2, pair), nullptr);
    EXPECT_EQ(pair, -1);
    uint8_t out[16] = {};
    EXPECT_EQ(import.CopyVoiceDataToBuff(1, 3, out), 0);
}

TEST(LibFileHWPN, CatalogueAndEntriesOutsideTheTemplateAreSkipped)
{
    // The preset voices' first entry lies past the end of the template; a catalogue entry for the
    // root chunk points past it too.
    Library library([](QByteArray&, QByteArray& voice) { voice.replace("2=1,0\r\n", "2=1,30000\r\n"); });
    ASSERT_TRUE(library.built);
    QByteArray tpl = Library::voiceTemplate();
    // The root chunk's catalogue offset, bytes 20 to 23, is set far past the template.
    putBig32(tpl, 16 + 4, 0x00FFFFFF);
    MapFixture::writeFile(library.voiceFolder() + "/VoiceTemplate.hwt", tpl);
    fillVoices(library.voice, 1);
    const QString path = library.path("lib.c6w");
    ASSERT_TRUE(save(library.voice, path));
    const QByteArray file = MapFixture::readFile(path);
    // The five preset name entries (160 bytes) keep the template's bytes.
    EXPECT_EQ(file.mid(kPresetNames, 160), tpl.mid(kPresetNames, 160));
    EXPECT_EQ(file.mid(64, 480), tpl.mid(64, 480)); // the root chunk is not followed
    EXPECT_EQ(file.mid(kUserData, 16), voiceBytes(library.voice, 1, 0));

    fillVoices(library.voice, 3);
    const QByteArray preset = voiceBytes(library.voice, 2, 0);
    EXPECT_TRUE(load(library.voice, path));
    // On load, preset voice 0 keeps its seed-3 bytes while user voice 0 is still read from the
    // file.
    EXPECT_EQ(voiceBytes(library.voice, 2, 0), preset);
    EXPECT_EQ(voiceBytes(library.voice, 1, 0), file.mid(kUserData, 16));
}

TEST(LibFileHWPN, CatalogueEntriesAreLookedForOnlyAtTheirSlots)
{
    Library library;
    ASSERT_TRUE(library.built);
    // UNAM's catalogue entry moved off its slot, one byte after the empty last slot starts: no
    // name chunk is found.
    QByteArray tpl = Library::voiceTemplate();
    // UNAM's catalogue slot is bytes 24 to 31; it is cleared and a copy placed from byte 57, which
    // is not on an 8-byte slot boundary.
    const QByteArray slot = tpl.mid(24, 8);
    tpl.replace(24, 8, QByteArray(8, '\0'));
    tpl.replace(57, 8, slot);
    MapFixture::writeFile(library.voiceFolder() + "/VoiceTemplate.hwt", tpl);
    fillVoices(library.voice, 1);

    CLibFileHWPN file(&library.voice, library.path("lib.c6w"));
    ASSERT_TRUE(file.LibrarySave(library.path("lib.c6w")));
    ASSERT_TRUE(file.OpenLibraryFile2());
    // The misplaced copy is not found, while UDAT's slot still gives 864.
    EXPECT_EQ(file.GetChunkAddress(QStringLiteral("UNAM")), -1);
    EXPECT_EQ(file.GetChunkAddress(QStringLiteral("UDAT")), kUserDataChunk + 32);
    EXPECT_EQ(file.GetDirectryName(1, 0), QString());
    // With no name chunk found, the save leaves the 256 bytes of name entries as the template had
    // them.
    EXPECT_EQ(MapFixture::readFile(library.path("lib.c6w")).mid(kUserNames, 256), tpl.mid(kUserNames, 256));
}

// ---- Foreign files ------------------------------------------------------------------------------

TEST(LibFileHWPN, ConvertersTakeForeignFilesOfAnyLengthOnLoadAndImport)
{
    // Static, as registered converters stay for the rest of the process.
    static SmallForeignConverter smallForeign(kUserData);
    Library library;
    ASSERT_TRUE(library.built);
    expectConverterHandOff(library, library.dir.path(), smallForeign);
}

// ---- Import -----------------------------------------------------------------------------------

TEST(LibFileHWPN, ImportListsNamesAndCopiesSingleVoices)
{
    Library source;
    ASSERT_TRUE(source.built);
    fillVoices(source.voice, 1);
    const QString path = source.path("lib.c6w");
    ASSERT_TRUE(save(source.voice, path));

    Library target;
    ASSERT_TRUE(target.built);
    fillVoices(target.voice, 5);
    const QList<QByteArray> before = voicesOf(target.voice);
    CLibraryFile file(&target.voice, path);
    ASSERT_TRUE(file.OpenLibraryFile2());
    // Opening the file for import copies nothing into the map.
    EXPECT_EQ(voicesOf(target.voice), before); // opening copies nothing
    EXPECT_EQ(file.GetDirectorySize(1), 8);
    // Directory 0 counts the edit buffer's voice, yet it has no name and no address.
    EXPECT_EQ(file.GetDirectorySize(0), 1); // the edit buffer's voice counts, though it keeps no data
    int32_t editPair = 0;
    EXPECT_EQ(file.GetDirectryName(0, 0), QString());
    EXPECT_EQ(file.GetVoiceAddress(0, 0, editPair), nullptr);
    // The name keeps its space padding up to 8 characters; the zero bytes are dropped.
    EXPECT_EQ(file.GetDirectryName(2, 1), QStringLiteral("N1-2-1  "));
    int32_t pair = -1;
    const uint8_t* voice = file.GetVoiceAddress(2, 1, pair);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(pair, 1);
    EXPECT_EQ(bytesOf(voice, 16), voiceBytes(source.voice, 2, 1));
    uint8_t out[16] = {};
    // The copy returns the number of bytes written, 16.
    EXPECT_EQ(file.CopyVoiceDataToBuff(1, 6, out), 16);
    EXPECT_EQ(bytesOf(out, 16), voiceBytes(source.voice, 1, 6));
    // Copies preset voice 1 from the file into user voice 0 of the target map.
    EXPECT_EQ(file.CopyVoiceDataToLibrary(2, 1, 1, 0, false), 1);
    EXPECT_EQ(voiceBytes(target.voice, 1, 0), voiceBytes(source.voice, 2, 1));
}

// ---- Wait cursor ----------------------------------------------------------------------------------

TEST(LibFileHWPN, CopyingAllBanksShowsTheWaitCursorOnEveryPath)
{
    Library library;
    ASSERT_TRUE(library.built);
    expectWaitCursorOnEveryPath(library, library.dir.path());
}

// ---- Library-voice dump -------------------------------------------------------------------------

TEST(LibFileHWPN, ImportVoiceIsDumpedFromTheOpenImage)
{
    Library source;
    ASSERT_TRUE(source.built);
    fillVoices(source.voice, 8);
    const QString path = source.path("dump.c6w");
    ASSERT_TRUE(save(source.voice, path));

    Library target;
    ASSERT_TRUE(target.built);
    CLibraryFile file(&target.voice, path);
    ASSERT_TRUE(file.OpenLibraryFile2());
    const QList<QByteArray> sent = dumpLibraryVoice(target, file, 1, 7);
    // Three messages are sent: a header, the voice's one block, and a footer.
    ASSERT_EQ(sent.size(), 3); // header, the voice's one block, footer
    EXPECT_EQ(sent.at(1).mid(6, 3), bytesOf({0x10, 0x00, 0x00}));
    // The voice's 16 bytes follow the block's first 9 bytes.
    EXPECT_EQ(sent.at(1).mid(9, 16), voiceBytes(source.voice, 1, 7));
}

TEST(LibFileHWPN, VoiceThatADumpWouldReadPastTheImageIsMissing)
{
    // The bank list's block starts four bytes into the voice: a dump reads 4 + 16 bytes from the
    // voice's data offset, while the container keeps only the 16 line bytes there.
    Library library([](QByteArray&, QByteArray& voice) {
        // Voice data now starts four bytes into each voice, so a dump reads 20 bytes from the data
        // offset.
        voice.replace("[Voice]\r\nsize=1\r\n0=0,100000", "[Voice]\r\nsize=1\r\n0=0,100004");
    });
    ASSERT_TRUE(library.built);
    fillVoices(library.voice, 1);
    const QString path = library.path("lib.c6w");
    ASSERT_TRUE(save(library.voice, path));
    QByteArray bytes = MapFixture::readFile(path);
    // User voice 7's 16 bytes end where the image ends; voice 6's dump ends 4 bytes before it.
    putBig32(bytes, kUserDataEntries + 32 * 7 + 8, kVoiceImageSize - kUserDataChunk - 16);
    // 792 puts voice 6 at 1624; its dump reads 1624 to 1643, 4 bytes before the image's end.
    putBig32(bytes, kUserDataEntries + 32 * 6 + 8, kVoiceImageSize - kUserDataChunk - 24);
    MapFixture::writeFile(path, bytes);

    CLibraryFile file(&library.voice, path);
    ASSERT_TRUE(file.OpenLibraryFile2());
    int32_t pair = 0;
    EXPECT_EQ(file.GetVoiceAddress(1, 7, pair), nullptr);
    EXPECT_EQ(pair, -1);
    // The dump of the missing voice returns 0 and sends nothing to the port.
    EXPECT_EQ(library.voice.GetBulk()->BulkOutLibFileVce(&file, 1, 7), 0);
    EXPECT_TRUE(library.voicePort0.written.isEmpty());

    ASSERT_NE(file.GetVoiceAddress(1, 6, pair), nullptr);
    const QList<QByteArray> sent = dumpLibraryVoice(library, file, 1, 6);
    ASSERT_EQ(sent.size(), 3);
    // The dumped 16 bytes start 4 bytes into voice 6's data, at 1628.
    EXPECT_EQ(sent.at(1).mid(9, 16), bytes.mid(kVoiceImageSize - 20, 16));
}

// ---- Duplicate file ---------------------------------------------------------------------------

TEST(LibFileHWPN, DuplicateFileIsWrittenBesideTheSavedFile)
{
    Library library([](QByteArray&, QByteArray& voice) { voice.replace("DuplicateFile=\r\n", "DuplicateFile=Info.x9z\r\n"); });
    ASSERT_TRUE(library.built);
    MapFixture::writeFile(library.voiceFolder() + "/Info.x9z", "duplicate bytes");
    ASSERT_TRUE(save(library.voice, library.path("my.song.c6w")));
    // The duplicate is named from the saved file's name up to its first dot, plus the duplicate's
    // own suffix.
    EXPECT_EQ(MapFixture::readFile(library.path("my.x9z")), QByteArray("duplicate bytes"));
    EXPECT_EQ(MapFixture::readFile(library.path("my.song.c6w")).size(), kVoiceImageSize);

    // A duplicate that would take the saved file's own name is not written over it.
    Library same([](QByteArray&, QByteArray& voice) { voice.replace("DuplicateFile=\r\n", "DuplicateFile=Info.c6w\r\n"); });
    ASSERT_TRUE(same.built);
    MapFixture::writeFile(same.voiceFolder() + "/Info.c6w", "duplicate bytes");
    ASSERT_TRUE(save(same.voice, same.path("lib.c6w")));
    // The saved file keeps the image size, so the duplicate did not replace it.
    EXPECT_EQ(MapFixture::readFile(same.path("lib.c6w")).size(), kVoiceImageSize);
}
