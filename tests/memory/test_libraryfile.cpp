/*
 * Exercises CLibraryFile against the library-file fixture folder, which builds a voice map and a
 * multi map from definition files. Most tests save from a source Library and load into a target
 * Library that was filled with other voices. They then compare both maps through voicesOf, and the
 * multi map's flags through muteSoloOf. A saved document is the voice image, then the multi image,
 * then a 78-byte mute/solo trailer; a voice library on its own is just its 328-byte image. Files,
 * QDataStream and raw buffers are tested as carriers, along with refused inputs that must leave
 * the maps as they were, import of single voices, voice dumps and foreign files handed to a
 * converter.
 */
#include <CLibraryFile.h>
#include <CPirelFileConverter.h>

#include "MapFixture.h"
#include "LibraryCarrierChecks.h"
#include "TestBytes.h"
#include "VoiceData.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// Sizes the fixture's definitions give.
constexpr int kVoiceFileSize = 328; // voice library: 16 header bytes, 12 name slots, 12 voices
// Multi image: 16 header bytes, a 20-byte system-and-parts block and 4 spare bytes, as the layout
// test checks.
constexpr int kMultiFileSize = 40;
// The 46-character tag followed by one mute and one solo character for each of 16 parts: 46 + 32 =
// 78.
constexpr int kTrailerSize = 78;
// A saved document: 328 + 40 + 78 = 446 bytes.
constexpr int kDocumentSize = kVoiceFileSize + kMultiFileSize + kTrailerSize;
// Where voice data begins in the voice image: 16 header bytes plus twelve 10-byte name slots, 16 +
// 120 = 136; the twelve 16-byte voices then end at 136 + 192 = 328.
constexpr int kVoiceDataOffset = 136;

// Every trailer must begin with exactly this text; ExtractMuteSoloStatus and document loads reject
// a trailer in which any byte of it differs.
const QByteArray kTag("mutesolo:A7C5FEA3-5949-49e4-A822-822B7F0AC2BF|");

// Both maps of the library-file fixture folder; `edit` may rewrite the definition files (CR LF
// text) before the maps are built.
struct Library : MapFixture {
    // Stays false when the fixture cannot be installed or Build() returns anything but 1; every
    // test asserts it before touching the maps.
    bool built = false;

    // The callback receives both definition texts after installation and before Build(), so its
    // replacements decide the layouts the maps are built from; without a callback the files stay
    // as installed.
    explicit Library(const std::function<void(QByteArray& multi, QByteArray& voice)>& edit = {})
    {
        if (!Install(QStringLiteral("memory/libraryfile")))
            return;
        if (edit) {
            QByteArray multiText = readFile(multiFile());
            QByteArray voiceText = readFile(voiceFile());
            edit(multiText, voiceText);
            writeFile(multiFile(), multiText);
            writeFile(voiceFile(), voiceText);
        }
        built = Build() == 1;
    }

    // Resolves a name inside this fixture's folder `dir`.
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
};

// "M"/"S" per part as the map holds them, "." otherwise.
QByteArray muteSoloOf(CPrmCtrl& map)
{
    // Only parts 0 to 3 are read, giving eight characters; part 1 muted and part 2 soloed read as
    // "..M..S..".
    QByteArray state;
    for (int part = 0; part < 4; ++part) {
        state.append(map.IsMuteStatus(part) ? 'M' : '.');
        state.append(map.IsSoloStatus(part) ? 'S' : '.');
    }
    return state;
}

// The source document: voices of seed 1, part 1 muted, part 2 soloed.
void prepareSource(Library& source)
{
    // Seed 1 in both maps makes the source differ from targets filled with another seed, so a
    // match after loading shows the data really travelled.
    fillVoices(source.voice, 1);
    fillVoices(source.multi, 1);
    source.multi.SetMuteStatus(1, true, false);
    source.multi.SetSoloStatus(2, true, false);
}

// Built on the multi map, the save writes the voice image, the multi image and the trailer
// together, as the layout test shows.
bool saveDocument(Library& library, const QString& path)
{
    CLibraryFile file(&library.multi, path);
    return file.LibrarySaveAs();
}

// Loading through the multi map also fills the voice map from the document's first part.
bool loadDocument(Library& library, const QString& path)
{
    CLibraryFile file(&library.multi, path);
    return file.LibraryLoad();
}

// Converts the files of this test program's own foreign format: "FOREIGNV" or "FOREIGND"
// followed by the output bytes themselves (a voice library image, or a whole document image).
// Registered once, for the rest of the process, like every converter.
class PassThroughConverter : public CPirelFileConverter {
public:
    // Returns 1 only when the magic matches and the offered buffer has exactly the expected size;
    // otherwise it returns 0 and leaves `out` untouched.
    int convert(const uint8_t* data, int32_t length, uint8_t* out, int32_t outLength) override
    {
        if (length < 8)
            return 0;
        const QByteArray magic = bytesOf(data, 8);
        // A document fits only the second offer, which has room for both images.
        const bool fits = (magic == "FOREIGNV" && outLength == kVoiceFileSize)
            || (magic == "FOREIGND" && outLength == kVoiceFileSize + kMultiFileSize + 4);
        if (!fits)
            return 0;
        std::memset(out, 0, size_t(outLength));
        // The buffer was zeroed, so shorter input leaves zeros at the end and longer input is cut
        // at outLength; a foreign document of 8 + 446 bytes fills all 372 bytes with the two
        // images and the first 4 trailer bytes.
        std::memcpy(out, data + 8, size_t(std::min(outLength, length - 8)));
        return 1;
    }
    // Gives 100 plus the category, so an import through this converter reports 102 for category 2
    // rather than the image's own 4.
    int voiceCount(int16_t category) override { return 100 + category; }
};

// A function-local static, created on the first call and kept for the rest of the process; tests
// call this before loading a foreign file.
PassThroughConverter& converter()
{
    static PassThroughConverter instance;
    return instance;
}

} // namespace

// ---- Layout and format codes ------------------------------------------------------------------

TEST(LibraryFile, DocumentHoldsVoiceImageThenMultiImageThenTrailer)
{
    Library source;
    ASSERT_TRUE(source.built);
    prepareSource(source);
    const QString path = source.path("song.c6w");
    ASSERT_TRUE(saveDocument(source, path));

    // The saved file is read back as raw bytes so each part can be checked at its offset.
    const QByteArray file = MapFixture::readFile(path);
    ASSERT_EQ(file.size(), kDocumentSize);
    // Voice library: headers, one ten-byte name slot per voice, then the voices end to end.
    EXPECT_EQ(file.mid(0, 16), QByteArray("PVVOICE1VOICEHDR"));
    // Slot 0 holds the first ten bytes of user voice 0 (category 1); the eight user slots come
    // first, so preset voice 0 (category 2) has slot 8 at 16 + 80 = 96.
    EXPECT_EQ(file.mid(16, 10), voiceBytes(source.voice, 1, 0).left(10)); // user voice 0
    EXPECT_EQ(file.mid(16 + 8 * 10, 10), voiceBytes(source.voice, 2, 0).left(10)); // preset voice 0
    // User voice 3 starts at 136 + 3 × 16 = 184; preset voice 1 follows the eight user voices at
    // 136 + 128 + 16 = 280.
    EXPECT_EQ(file.mid(kVoiceDataOffset + 3 * 16, 16), voiceBytes(source.voice, 1, 3));
    EXPECT_EQ(file.mid(kVoiceDataOffset + 128 + 16, 16), voiceBytes(source.voice, 2, 1));
    // Multi: headers, the system block and the four parts, four spare bytes.
    EXPECT_EQ(file.mid(kVoiceFileSize, 16), QByteArray("PVMULTI1MULTIHDR"));
    // The 20 bytes after the multi header match category 0, entry 0 of the multi map.
    EXPECT_EQ(file.mid(kVoiceFileSize + 16, 20), voiceBytes(source.multi, 0, 0));
    EXPECT_EQ(file.mid(kVoiceFileSize + 36, 4), QByteArray(4, '\0'));
    // Trailer: the tag, then mute and solo of parts 0 to 15.
    EXPECT_EQ(file.right(kTrailerSize), kTag + "..M..S.." + QByteArray(24, '.'));

    // Saving again gives the same bytes; saving over a longer file leaves exactly the document.
    MapFixture::writeFile(path, file + QByteArray(500, 'x'));
    // The file was padded to 446 + 500 bytes; the second save must cut it back to the 446 document
    // bytes.
    ASSERT_TRUE(saveDocument(source, path));
    EXPECT_EQ(MapFixture::readFile(path), file);
}

TEST(LibraryFile, FormatCodeFollowsTheLastThreeCharacters)
{
    // Each path maps to the code of its last three characters, in either case and with or without
    // a dot before them; an unknown ending or an empty path gives -1.
    const std::pair<const char*, int> cases[] = {
        {"/a/song.c6w", 2}, {"/a/SONG.C6W", 2}, {"/a/songc6w", 2}, {"x.b7u", 2}, {"x.r2y", 2},
        {"x.q3v", 3},       {"x.J5T", 3},       {"x.k9b", 3},      {"x.z4h", 4}, {"x.d8n", 4},
        {"x.x6g", 0},       {"x.g5z", 1},       {"x.f9k", 5},      {"x.h4p", 5}, {"x.txt", -1},
        {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLibraryFile::GetFormatCode(QLatin1String(c.first)), c.second) << c.first;
}

TEST(LibraryFile, DefinitionWithoutLayoutSavesNothingAndLoadsNothing)
{
    // Renaming the layout section leaves the voice map without a layout, so its file size is 0.
    Library library([](QByteArray&, QByteArray& voice) { voice.replace("[libraryfile_Com]", "[libraryfile_None]"); });
    ASSERT_TRUE(library.built);
    fillVoices(library.voice, 3);
    const QList<QByteArray> before = voicesOf(library.voice);
    const QString path = library.path("lib.c6w");
    // A 328-byte file of 'x' gives the load something to read; it must still be refused and leave
    // the seed-3 voices.
    MapFixture::writeFile(path, QByteArray(kVoiceFileSize, 'x'));

    CLibraryFile file(&library.voice, path);
    EXPECT_EQ(file.GetFileSize(), 0u);
    EXPECT_FALSE(file.LibrarySaveAs());
    EXPECT_FALSE(file.LibraryLoad());
    EXPECT_EQ(voicesOf(library.voice), before);
}

TEST(LibraryFile, ContainerFormatHandsEveryOperationOver)
{
    Library library([](QByteArray&, QByteArray& voice) {
        // A fileFormat line inserted right after fileSize marks the voice map's definition as the
        // HWPN container format.
        voice.replace("fileSize=328\r\n", "fileSize=328\r\nfileFormat=HWPN\r\n");
    });
    ASSERT_TRUE(library.built);
    CLibraryFile file(&library.voice, library.path("lib.c6w"));
    EXPECT_TRUE(file.IsHWPNFormat());
    EXPECT_EQ(file.GetFileSize(), 0u); // a definition without the container sections has no template
    EXPECT_FALSE(file.LibrarySaveAs());
    // Only the voice definition was edited, so the multi map keeps its own format.
    EXPECT_FALSE(CLibraryFile(&library.multi, library.path("doc.c6w")).IsHWPNFormat());
}

// ---- Round trips --------------------------------------------------------------------------------

TEST(LibraryFile, DocumentRoundTripsThroughAllCarriers)
{
    // Each carrier saves a source Library into bytes and loads those bytes into a target;
    // muteSoloTravels tells whether the carrier holds the trailer.
    struct Carrier {
        const char* name;
        bool muteSoloTravels;
        std::function<bool(Library&, QByteArray&)> save;
        std::function<bool(Library&, QByteArray&)> load;
    };
    const Carrier carriers[] = {
        {"file", true,
         [](Library& from, QByteArray& out) {
             const QString path = from.path("doc.c6w");
             const bool saved = saveDocument(from, path);
             out = MapFixture::readFile(path);
             return saved;
         },
         [](Library& to, QByteArray& in) {
             const QString path = to.path("copy.c6w");
             MapFixture::writeFile(path, in);
             return loadDocument(to, path);
         }},
        {"data stream", true,
         [](Library& from, QByteArray& out) {
             // The voice image and then the multi image go into one stream, each after its length;
             // only the multi save adds the trailer, as StreamTrailerFollowsTheMultiImage shows.
             QDataStream stream(&out, QIODevice::WriteOnly);
             stream.setVersion(QDataStream::Qt_6_4);
             stream.setByteOrder(QDataStream::BigEndian);
             CLibraryFile voice(&from.voice, QStringLiteral("saveViaStream"));
             CLibraryFile multi(&from.multi, QStringLiteral("saveViaStream"));
             return voice.LibrarySave(&stream) && multi.LibrarySave(&stream);
         },
         [](Library& to, QByteArray& in) {
             QDataStream stream(in);
             stream.setVersion(QDataStream::Qt_6_4);
             stream.setByteOrder(QDataStream::BigEndian);
             CLibraryFile voice(&to.voice, QStringLiteral("loadViaStream"));
             CLibraryFile multi(&to.multi, QStringLiteral("loadViaStream"));
             // A stream load copies an image into the caller's buffer, sized here by GetFileSize,
             // and the buffer load then applies it to the map.
             std::vector<uint8_t> voiceImage(voice.GetFileSize());
             std::vector<uint8_t> multiImage(multi.GetFileSize());
             // The order must match the save: voice length and image, then multi; atEnd confirms
             // nothing is left after the multi load and its trailer.
             return voice.LibraryLoad(&stream, voiceImage.data()) && voice.LibraryLoad(voiceImage.data())
                 && multi.LibraryLoad(&stream, multiImage.data()) && multi.LibraryLoad(multiImage.data())
                 && multi.IsMuteSoloApplied() && stream.atEnd();
         }},
        {"buffer", false,
         [](Library& from, QByteArray& out) {
             // Three leading bytes show the images may start at any offset: the voice image sits
             // at 3 and the multi image right after it at 3 + 328, with no room for a trailer.
             out = QByteArray(3 + kVoiceFileSize + kMultiFileSize, '\0');
             uint8_t* bytes = reinterpret_cast<uint8_t*>(out.data());
             return CLibraryFile(&from.voice, QString()).LibrarySave(bytes, 3)
                 && CLibraryFile(&from.multi, QString()).LibrarySave(bytes, 3 + kVoiceFileSize);
         },
         [](Library& to, QByteArray& in) {
             uint8_t* bytes = reinterpret_cast<uint8_t*>(in.data());
             return CLibraryFile(&to.voice, QString()).LibraryLoad(bytes, 3)
                 && CLibraryFile(&to.multi, QString()).LibraryLoad(bytes, 3 + kVoiceFileSize);
         }},
    };

    // Each carrier gets a fresh source and target, so one carrier's load cannot feed the next.
    for (const Carrier& carrier : carriers) {
        SCOPED_TRACE(carrier.name);
        Library source;
        Library target;
        ASSERT_TRUE(source.built && target.built);
        prepareSource(source);
        fillVoices(target.voice, 50);
        fillVoices(target.multi, 50);
        // The target's part 0 mute must be cleared by the load, since the expected flags show only
        // the source's part 1 mute and part 2 solo.
        target.multi.SetMuteStatus(0, true, false);

        QByteArray carried;
        ASSERT_TRUE(carrier.save(source, carried));
        ASSERT_TRUE(carrier.load(target, carried));
        EXPECT_EQ(voicesOf(target.voice), voicesOf(source.voice));
        EXPECT_EQ(voicesOf(target.multi), voicesOf(source.multi));
        // The buffer carrier holds no trailer, so the target's flags are not checked for it.
        if (carrier.muteSoloTravels) {
            EXPECT_EQ(muteSoloOf(target.multi), QByteArray("..M..S.."));
        }
    }
}

TEST(LibraryFile, VoiceLibraryRoundTripsThroughAllCarriers)
{
    Library source;
    ASSERT_TRUE(source.built);
    fillVoices(source.voice, 7);

    // File: the voice map has no companion, so the file is its image alone.
    {
        Library target;
        ASSERT_TRUE(target.built);
        const QString path = source.path("voices.c6w");
        ASSERT_TRUE(CLibraryFile(&source.voice, path).LibrarySaveAs());
        // Saved through the voice map, the file is the 328-byte image with no multi part and no
        // trailer.
        EXPECT_EQ(QFileInfo(path).size(), kVoiceFileSize);
        ASSERT_TRUE(CLibraryFile(&target.voice, path).LibraryLoad());
        EXPECT_EQ(voicesOf(target.voice), voicesOf(source.voice));
    }
    // Data stream: one length and the image, no trailer.
    {
        Library target;
        ASSERT_TRUE(target.built);
        QByteArray carried;
        {
            QDataStream out(&carried, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_6_4);
            ASSERT_TRUE(CLibraryFile(&source.voice, QString()).LibrarySave(&out));
        }
        ASSERT_EQ(carried.size(), 4 + kVoiceFileSize);
        EXPECT_EQ(carried.left(4), bytesOf({0x00, 0x00, 0x01, 0x48})); // 328, big-endian
        QDataStream in(carried);
        in.setVersion(QDataStream::Qt_6_4);
        std::vector<uint8_t> image(kVoiceFileSize);
        CLibraryFile file(&target.voice, QString());
        ASSERT_TRUE(file.LibraryLoad(&in, image.data()));
        EXPECT_EQ(bytesOf(image.data(), kVoiceFileSize), carried.mid(4));
        EXPECT_FALSE(file.IsVoiceData()); // the stream load closes its image
        // Applying the caller's image is a separate step; only after it do the target's voices
        // match the source.
        ASSERT_TRUE(file.LibraryLoad(image.data()));
        EXPECT_EQ(voicesOf(target.voice), voicesOf(source.voice));
    }
}

TEST(LibraryFile, StreamTrailerFollowsTheMultiImage)
{
    Library source;
    ASSERT_TRUE(source.built);
    prepareSource(source);
    QByteArray carried;
    {
        QDataStream out(&carried, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        // Whatever order the caller gives the stream, the lengths stay big-endian.
        out.setByteOrder(QDataStream::LittleEndian);
        ASSERT_TRUE(CLibraryFile(&source.multi, QString()).LibrarySave(&out));
    }
    // 4 + 40 + 4 + 78 = 126 bytes: the multi length and image, then the trailer length and
    // trailer.
    ASSERT_EQ(carried.size(), 4 + kMultiFileSize + 4 + kTrailerSize);
    // 0x28 = 40 and 0x4E = 78, high byte first even though the stream was set to little-endian.
    EXPECT_EQ(carried.left(4), bytesOf({0x00, 0x00, 0x00, 0x28}));
    EXPECT_EQ(carried.mid(4 + kMultiFileSize, 4), bytesOf({0x00, 0x00, 0x00, 0x4E}));
    EXPECT_EQ(carried.right(kTrailerSize), kTag + "..M..S.." + QByteArray(24, '.'));
}

// ---- Mute and solo trailer ----------------------------------------------------------------------

TEST(LibraryFile, DocumentWithoutItsTrailerLoadsWithMuteAndSoloOff)
{
    // Each case spoils the trailer of a good document in a different way: cut off, tag altered, or
    // no longer at the file's end. The two images stay intact, so the load succeeds but no flags
    // are applied.
    const std::pair<const char*, std::function<QByteArray(const QByteArray&)>> cases[] = {
        {"trailer missing", [](const QByteArray& doc) { return doc.left(kVoiceFileSize + kMultiFileSize); }},
        {"tag changed", [](const QByteArray& doc) {
             QByteArray bad = doc;
             // Index 9 of the trailer lies inside the 46-byte tag, so the tag no longer matches.
             bad[kVoiceFileSize + kMultiFileSize + 9] = 'B';
             return bad;
         }},
        {"a byte after the trailer", [](const QByteArray& doc) { return doc + "x"; }},
    };
    Library source;
    ASSERT_TRUE(source.built);
    prepareSource(source);
    const QString sourcePath = source.path("doc.c6w");
    ASSERT_TRUE(saveDocument(source, sourcePath));
    const QByteArray document = MapFixture::readFile(sourcePath);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Library target;
        ASSERT_TRUE(target.built);
        // The target starts with part 0 muted and part 3 soloed; a document without a valid
        // trailer clears both rather than keeping them.
        target.multi.SetMuteStatus(0, true, false);
        target.multi.SetSoloStatus(3, true, false);
        const QString path = target.path("doc.c6w");
        MapFixture::writeFile(path, c.second(document));

        CLibraryFile file(&target.multi, path);
        ASSERT_TRUE(file.LibraryLoad());
        EXPECT_TRUE(file.IsLibraryLoad());
        EXPECT_FALSE(file.IsMuteSoloApplied());
        EXPECT_EQ(muteSoloOf(target.multi), QByteArray("........"));
        EXPECT_EQ(voicesOf(target.voice), voicesOf(source.voice));
        EXPECT_EQ(voicesOf(target.multi), voicesOf(source.multi));

        // Opening a document asks for its trailer.
        CLibraryFile open(&target.multi, QString());
        EXPECT_FALSE(open.OpenLibraryFile(path));
    }
}

TEST(LibraryFile, TrailerTextsAreCheckedByTheirTag)
{
    Library library;
    ASSERT_TRUE(library.built);
    CLibraryFile file(&library.multi, QString());
    // The tag plus 32 flags; "M.MS" means part 0 muted, part 1 muted and soloed, and the other 14
    // parts off.
    const QByteArray trailer = kTag + "M.MS" + QByteArray(28, '.');

    // Extraction returns the text only when the length is exactly 78 and the tag begins at the
    // first byte; one byte short, one leading byte or a null pointer gives an empty string.
    EXPECT_EQ(CLibraryFile::ExtractMuteSoloStatus(trailer.constData(), kTrailerSize), QString::fromLatin1(trailer));
    EXPECT_TRUE(CLibraryFile::ExtractMuteSoloStatus(trailer.constData(), kTrailerSize - 1).isEmpty());
    EXPECT_TRUE(CLibraryFile::ExtractMuteSoloStatus(("x" + trailer).constData(), kTrailerSize + 1).isEmpty());
    EXPECT_TRUE(CLibraryFile::ExtractMuteSoloStatus(nullptr, 100).isEmpty());

    // A 77-character text is rejected and leaves IsMuteSoloApplied false.
    EXPECT_FALSE(file.SetMuteSoloStatus(QString::fromLatin1(trailer.left(kTrailerSize - 1))));
    EXPECT_FALSE(file.IsMuteSoloApplied());
    ASSERT_TRUE(file.SetMuteSoloStatus(QString::fromLatin1(trailer)));
    EXPECT_TRUE(file.IsMuteSoloApplied());
    EXPECT_EQ(muteSoloOf(library.multi), QByteArray("M.MS...."));
    EXPECT_EQ(file.GetMuteSoloStatus(), QString::fromLatin1(trailer));
    // Clearing turns every flag of the map off.
    file.ClearMuteSoloStatus();
    EXPECT_EQ(muteSoloOf(library.multi), QByteArray("........"));
    // With no map, GetMuteSoloStatus still yields the tag followed by 32 dots, every part neither
    // muted nor soloed.
    EXPECT_EQ(CLibraryFile(nullptr).GetMuteSoloStatus(), QString::fromLatin1(kTag + QByteArray(32, '.')));
}

// ---- Bad documents ------------------------------------------------------------------------------

TEST(LibraryFile, BrokenDocumentIsRefusedAndLeavesBothMapsAsTheyWere)
{
    Library source;
    ASSERT_TRUE(source.built);
    prepareSource(source);
    const QString sourcePath = source.path("doc.c6w");
    ASSERT_TRUE(saveDocument(source, sourcePath));
    const QByteArray document = MapFixture::readFile(sourcePath);

    // Each case breaks either the voice part or the multi part of a good document.
    const std::pair<const char*, QByteArray> cases[] = {
        {"shorter than the voice part", document.left(kVoiceFileSize - 1)},
        {"empty", QByteArray()},
        {"multi header wrong", QByteArray(document).replace("PVMULTI1", "PVMULTI2")},
        {"multi part cut short", document.left(kVoiceFileSize + kMultiFileSize - 1)},
        {"multi part missing", document.left(kVoiceFileSize)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Library target;
        ASSERT_TRUE(target.built);
        fillVoices(target.voice, 50);
        fillVoices(target.multi, 50);
        // Solo on part 0 reads as ".S......" and must survive every refused load.
        target.multi.SetSoloStatus(0, true, false);
        const QList<QByteArray> voicesBefore = voicesOf(target.voice);
        const QList<QByteArray> multiBefore = voicesOf(target.multi);
        const QString path = target.path("doc.c6w");
        MapFixture::writeFile(path, c.second);

        EXPECT_FALSE(loadDocument(target, path));
        // The voice map's part is not taken from a document whose multi part failed.
        EXPECT_EQ(voicesOf(target.voice), voicesBefore);
        EXPECT_EQ(voicesOf(target.multi), multiBefore);
        EXPECT_EQ(muteSoloOf(target.multi), QByteArray(".S......"));
    }

    Library target;
    ASSERT_TRUE(target.built);
    // A path with no file behind it is refused as well.
    EXPECT_FALSE(loadDocument(target, target.path("missing.c6w")));
}

TEST(LibraryFile, VoiceLibraryHeadersAndShortFiles)
{
    Library source;
    ASSERT_TRUE(source.built);
    fillVoices(source.voice, 9);
    const QString sourcePath = source.path("voices.c6w");
    ASSERT_TRUE(CLibraryFile(&source.voice, sourcePath).LibrarySaveAs());
    const QByteArray library = MapFixture::readFile(sourcePath);

    // An older header is read like the current one.
    {
        Library target;
        ASSERT_TRUE(target.built);
        const QString path = target.path("old.b7u");
        MapFixture::writeFile(path, QByteArray(library).replace("PVVOICE1", "PVVOICE0"));
        ASSERT_TRUE(CLibraryFile(&target.voice, path).LibraryLoad());
        EXPECT_EQ(voicesOf(target.voice), voicesOf(source.voice));
    }
    // A header nobody knows is refused; the voices stay.
    {
        Library target;
        ASSERT_TRUE(target.built);
        fillVoices(target.voice, 50);
        const QList<QByteArray> before = voicesOf(target.voice);
        const QString path = target.path("bad.c6w");
        MapFixture::writeFile(path, QByteArray(library).replace("PVVOICE1", "PVVOICE9"));
        EXPECT_FALSE(CLibraryFile(&target.voice, path).LibraryLoad());
        EXPECT_EQ(voicesOf(target.voice), before);
    }
    // A library cut inside user voice 2 has lost voices: it is refused and the voices stay, both
    // as a library to load and as one to import from. One byte more than its layout still loads.
    {
        Library target;
        ASSERT_TRUE(target.built);
        fillVoices(target.voice, 50);
        const QList<QByteArray> before = voicesOf(target.voice);
        const QString path = target.path("short.c6w");
        // 136 + 32 + 5 = 173 bytes, ending five bytes into user voice 2, whose bytes run from 168
        // to 183.
        MapFixture::writeFile(path, library.left(kVoiceDataOffset + 2 * 16 + 5));
        EXPECT_FALSE(CLibraryFile(&target.voice, path).LibraryLoad());
        EXPECT_FALSE(CLibraryFile(&target.voice, path).OpenLibraryFile2());
        // OpenPluginLibFile reports refusal as 0 rather than false.
        EXPECT_EQ(CLibraryFile(&target.voice, path).OpenPluginLibFile(path), 0);
        EXPECT_EQ(voicesOf(target.voice), before);

        // A 329-byte file: the byte beyond the layout's 328 is ignored.
        MapFixture::writeFile(path, library + "x");
        ASSERT_TRUE(CLibraryFile(&target.voice, path).LibraryLoad());
        EXPECT_EQ(voicesOf(target.voice), voicesOf(source.voice));
    }
}

TEST(LibraryFile, StreamLengthsOtherThanTheImageAreRefusedAndChangeNothing)
{
    Library source;
    ASSERT_TRUE(source.built);
    prepareSource(source);
    QByteArray carried;
    {
        QDataStream out(&carried, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        ASSERT_TRUE(CLibraryFile(&source.multi, QString()).LibrarySave(&out));
    }

    // Each stream carries a length other than 40 before the multi image, or ends early; 0xFFFFFFFF
    // is the length QDataStream writes for a null byte array. Every case must fail before anything
    // reaches the caller's buffer or the map.
    const std::pair<const char*, QByteArray> cases[] = {
        {"length one above the file size", bytesOf({0x00, 0x00, 0x00, 0x29}) + carried.mid(4) + "x"},
        {"null length", bytesOf({0xFF, 0xFF, 0xFF, 0xFF}) + carried.mid(4)},
        {"stream ends inside the image", carried.left(4 + kMultiFileSize - 1)},
        {"stream ends inside the length", carried.left(3)},
        // A shorter image would leave zeros where the map's voices were.
        {"length one below the file size", bytesOf({0x00, 0x00, 0x00, 0x27}) + carried.mid(4, kMultiFileSize - 1)},
        {"only the header", bytesOf({0x00, 0x00, 0x00, 0x08}) + carried.mid(4, 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Library target;
        ASSERT_TRUE(target.built);
        fillVoices(target.multi, 50);
        target.multi.SetMuteStatus(3, true, false);
        const QList<QByteArray> before = voicesOf(target.multi);
        QDataStream in(c.second);
        in.setVersion(QDataStream::Qt_6_4);
        // The buffer is prefilled with 0xAA to show that a refused stream writes none of it.
        std::vector<uint8_t> copy(kMultiFileSize, 0xAA);
        CLibraryFile file(&target.multi, QString());
        EXPECT_FALSE(file.LibraryLoad(&in, copy.data()));
        EXPECT_EQ(copy, std::vector<uint8_t>(kMultiFileSize, 0xAA));
        EXPECT_EQ(voicesOf(target.multi), before);
        EXPECT_EQ(muteSoloOf(target.multi), QByteArray("......M."));
        // After a failed stream load no image is left open.
        EXPECT_FALSE(file.IsVoiceData());
    }
}

// ---- Saving -------------------------------------------------------------------------------------

TEST(LibraryFile, FailedSaveLeavesTheExistingDocument)
{
    // Without a layout for the voice map, the document's first part cannot be built.
    Library library([](QByteArray&, QByteArray& voice) { voice.replace("[libraryfile_Com]", "[libraryfile_None]"); });
    ASSERT_TRUE(library.built);
    fillVoices(library.multi, 4);
    const QString path = library.path("doc.c6w");
    const QByteArray previous("the previous document");
    MapFixture::writeFile(path, previous);

    EXPECT_FALSE(saveDocument(library, path));
    EXPECT_EQ(MapFixture::readFile(path), previous);
    // The folder holds only the old document, so the failed save left no other file behind.
    EXPECT_EQ(QDir(library.path("")).entryList(QDir::Files), QStringList{QStringLiteral("doc.c6w")});

    // A folder that does not exist: nothing is written anywhere.
    Library other;
    ASSERT_TRUE(other.built);
    EXPECT_FALSE(saveDocument(other, other.path("no/such/folder/doc.c6w")));
}

TEST(LibraryFile, DirectorySlotsTakeNoMoreThanTheVoiceHolds)
{
    // Twenty-byte slots over sixteen-byte voices.
    Library library([](QByteArray&, QByteArray& voice) {
        // New layout: 16 header bytes, twelve 20-byte slots ending at 256 where the voices now
        // start, then twelve 16-byte voices: 16 + 240 + 192 = 448.
        voice.replace("fileSize=328", "fileSize=448")
            .replace("directorySize=10", "directorySize=20")
            .replace("1=2,4,80", "1=2,4,160")
            .replace("[library_Voice_Data]\r\nmem_offset=136", "[library_Voice_Data]\r\nmem_offset=256");
    });
    ASSERT_TRUE(library.built);
    fillVoices(library.voice, 2);
    const QString path = library.path("voices.c6w");
    ASSERT_TRUE(CLibraryFile(&library.voice, path).LibrarySaveAs());
    const QByteArray file = MapFixture::readFile(path);
    ASSERT_EQ(file.size(), 448);
    // Each slot holds the voice's 16 bytes padded with four zeros; slot 5 is user voice 5 and slot
    // 9 is preset voice 1, after the eight user slots.
    EXPECT_EQ(file.mid(16 + 20 * 5, 20), voiceBytes(library.voice, 1, 5) + QByteArray(4, '\0'));
    EXPECT_EQ(file.mid(16 + 20 * 9, 20), voiceBytes(library.voice, 2, 1) + QByteArray(4, '\0'));
}

TEST(LibraryFile, CompanionPartGoesThroughAnOpenFile)
{
    Library source;
    Library target;
    ASSERT_TRUE(source.built && target.built);
    fillVoices(source.voice, 12);
    fillVoices(target.voice, 50);
    const QString path = source.path("part.bin");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // WriteFile writes only the voice image, 328 bytes here, to a file the caller opened.
        ASSERT_TRUE(CLibraryFile(&source.voice, path).WriteFile(&file));
    }
    ASSERT_EQ(QFileInfo(path).size(), kVoiceFileSize);

    // One byte short: nothing is copied.
    const QString cut = source.path("cut.bin");
    MapFixture::writeFile(cut, MapFixture::readFile(path).left(kVoiceFileSize - 1));
    const QList<QByteArray> before = voicesOf(target.voice);
    {
        QFile file(cut);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // A 327-byte file cannot fill the image, so ReadFile fails and the target keeps its
        // seed-50 voices.
        EXPECT_FALSE(CLibraryFile(&target.voice, cut).ReadFile(&file));
        EXPECT_EQ(voicesOf(target.voice), before);
    }
    // No header check here: the caller has placed the file at the part.
    QByteArray headless = MapFixture::readFile(path).replace("PVVOICE1", "--------");
    MapFixture::writeFile(cut, headless);
    QFile file(cut);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(CLibraryFile(&target.voice, cut).ReadFile(&file));
    EXPECT_EQ(voicesOf(target.voice), voicesOf(source.voice));
}

// ---- Import -------------------------------------------------------------------------------------

TEST(LibraryFile, ImportListsNamesAndCopiesSingleVoices)
{
    Library source;
    ASSERT_TRUE(source.built);
    fillVoices(source.voice, 5);
    const QString path = source.path("import.c6w");
    ASSERT_TRUE(CLibraryFile(&source.voice, path).LibrarySaveAs());

    Library target;
    ASSERT_TRUE(target.built);
    fillVoices(target.voice, 60);
    const QList<QByteArray> before = voicesOf(target.voice);
    CLibraryFile file(&target.voice, path);
    EXPECT_EQ(file.GetDirectorySize(1), 0); // no image yet
    ASSERT_TRUE(file.OpenLibraryFile2());
    EXPECT_TRUE(file.IsVoiceData());
    EXPECT_EQ(voicesOf(target.voice), before); // opening copies nothing

    // Once open, the directory lists eight user entries in category 1 and four preset entries in
    // category 2, none in category 0; without a converter, GetConvertDirectorySize gives the same
    // count.
    EXPECT_EQ(file.GetDirectorySize(1), 8);
    EXPECT_EQ(file.GetDirectorySize(2), 4);
    EXPECT_EQ(file.GetDirectorySize(0), 0);
    EXPECT_EQ(file.GetConvertDirectorySize(2), 4);
    EXPECT_EQ(file.GetDirectryName(1, 7), QStringLiteral("N5-1-7  ")); // the name field's eight bytes
    EXPECT_EQ(file.GetDirectryName(2, 3), QStringLiteral("N5-2-3  "));
    // Index 4 of category 2 is past its four entries, and category 0 has no names.
    EXPECT_TRUE(file.GetDirectryName(2, 4).isEmpty());
    EXPECT_TRUE(file.GetDirectryName(0, 0).isEmpty());

    // One voice into another place, its blocks packed for a buffer.
    ASSERT_EQ(file.CopyVoiceDataToLibrary(2, 1, 1, 6, false), 1);
    EXPECT_EQ(voiceBytes(target.voice, 1, 6), voiceBytes(source.voice, 2, 1));
    uint8_t packed[16] = {};
    // The return value is the number of bytes written to the buffer, one 16-byte voice.
    EXPECT_EQ(file.CopyVoiceDataToBuff(1, 4, packed), 16);
    EXPECT_EQ(bytesOf(packed, 16), voiceBytes(source.voice, 1, 4));

    // A name already in the category is made unique.
    ASSERT_EQ(file.CopyVoiceDataToLibrary(1, 3, 1, 0, false), 1);
    // The first copy gives slot 0 the name N5-1-3; the second, which asks for a unique name, gives
    // slot 1 a different name that still starts with N5-1.
    ASSERT_EQ(file.CopyVoiceDataToLibrary(1, 3, 1, 1, true), 1);
    EXPECT_EQ(target.voice.GetVceMem()->GetVoiceName(1, 0), QStringLiteral("N5-1-3"));
    EXPECT_NE(target.voice.GetVceMem()->GetVoiceName(1, 1), QStringLiteral("N5-1-3"));
    EXPECT_TRUE(target.voice.GetVceMem()->GetVoiceName(1, 1).startsWith(QStringLiteral("N5-1")));

    // Attached to another map, the copies go into that map's voice memory.
    Library other;
    ASSERT_TRUE(other.built);
    // AttachPrmCtrl returns the map it replaces, so the second call puts the original back.
    EXPECT_EQ(file.AttachPrmCtrl(&other.voice), &target.voice);
    ASSERT_EQ(file.CopyVoiceDataToLibrary(1, 5, 2, 0, false), 1);
    EXPECT_EQ(voiceBytes(other.voice, 2, 0), voiceBytes(source.voice, 1, 5));
    EXPECT_EQ(file.AttachPrmCtrl(&target.voice), &other.voice);

    // Entries that do not exist.
    EXPECT_EQ(file.CopyVoiceDataToLibrary(3, 0, 1, 0, false), 0);
    EXPECT_EQ(file.CopyVoiceDataToLibrary(-1, 0, 1, 0, false), 0);
    EXPECT_EQ(file.CopyVoiceDataToBuff(3, 0, packed), 0);
    int32_t list = 7;
    EXPECT_EQ(file.GetVoiceAddress(3, 0, list), nullptr);
    EXPECT_EQ(list, -1);

    // A name written into a slot reads back.
    const uint8_t name[10] = {'R', 'e', 'n', 'a', 'm', 'e', 'd', '!', 0, 0};
    // The write at (1, 2) is read back by GetDirectryName(2, 2); the null bytes end the name after
    // eight characters.
    file.SetVoiceDirectory(1, 2, name);
    EXPECT_EQ(file.GetDirectryName(2, 2), QStringLiteral("Renamed!"));
    file.SetVoiceDirectory(2, 0, name); // no such entry: nothing happens

    // Closing drops the image, and the directory counts fall back to 0.
    file.CloseLibraryFile();
    EXPECT_FALSE(file.IsVoiceData());
    EXPECT_EQ(file.GetDirectorySize(1), 0);
}

TEST(LibraryFile, OpeningTakesTheFileNameAfterTheLastSeparator)
{
    Library source;
    ASSERT_TRUE(source.built);
    prepareSource(source);
    const QString path = source.path("Song One.c6w");
    ASSERT_TRUE(saveDocument(source, path));

    Library target;
    ASSERT_TRUE(target.built);
    CLibraryFile file(&target.multi, QString());
    // The CLibraryFile was built with an empty path; opening sets both the short name and the full
    // path and fills the voices and the flags.
    ASSERT_TRUE(file.OpenLibraryFile(path));
    EXPECT_EQ(file.GetFileName(), QStringLiteral("Song One.c6w"));
    EXPECT_EQ(file.GetLibFilePathName(), path);
    EXPECT_EQ(voicesOf(target.voice), voicesOf(source.voice));
    EXPECT_EQ(muteSoloOf(target.multi), QByteArray("..M..S.."));
}

TEST(LibraryFile, PluginLibraryNeedsAKnownExtension)
{
    Library source;
    ASSERT_TRUE(source.built);
    prepareSource(source);
    const QString saved = source.path("doc.c6w");
    ASSERT_TRUE(saveDocument(source, saved));
    const QByteArray document = MapFixture::readFile(saved);

    Library target;
    ASSERT_TRUE(target.built);
    const QString unknown = target.path("doc.c6w"); // the map itself names no extension
    const QString extra = target.path("doc.B7U");   // one of the definition's extra extensions
    MapFixture::writeFile(unknown, document);
    MapFixture::writeFile(extra, document);
    CLibraryFile refused(&target.multi, QString());
    // The map's definition names no '.c6w' extension, so OpenPluginLibFile returns 0 and sets no
    // file name.
    EXPECT_EQ(refused.OpenPluginLibFile(unknown), 0);
    EXPECT_TRUE(refused.GetFileName().isEmpty());

    CLibraryFile file(&target.multi, QString());
    // '.B7U' in capitals is still accepted; the title is the name without its extension.
    ASSERT_EQ(file.OpenPluginLibFile(extra), 1);
    EXPECT_EQ(file.GetFileName(), QStringLiteral("doc.B7U"));
    EXPECT_EQ(file.GetFileTitle(), QStringLiteral("doc"));
    EXPECT_EQ(voicesOf(target.voice), voicesOf(source.voice));
    EXPECT_EQ(voicesOf(target.multi), voicesOf(source.multi));
}

// ---- Wait cursor ----------------------------------------------------------------------------------

TEST(LibraryFile, CopyingAllBanksShowsTheWaitCursorOnEveryPath)
{
    Library library;
    ASSERT_TRUE(library.built);
    // The shared helper runs every path through copying all banks and checks the wait cursor on
    // each, using the fixture folder for its files.
    expectWaitCursorOnEveryPath(library, library.dir.path());
}

// ---- Library-voice dump -------------------------------------------------------------------------

TEST(LibraryFile, ImportVoiceIsDumpedFromTheOpenImage)
{
    Library source;
    ASSERT_TRUE(source.built);
    fillVoices(source.voice, 8);
    const QString path = source.path("dump.c6w");
    ASSERT_TRUE(CLibraryFile(&source.voice, path).LibrarySaveAs());

    Library target;
    ASSERT_TRUE(target.built);
    CLibraryFile file(&target.voice, path);
    ASSERT_TRUE(file.OpenLibraryFile2());
    int32_t list = -1;
    // Voice 2 of category 1 is found in list 0 of the open image.
    ASSERT_NE(file.GetVoiceAddress(1, 2, list), nullptr);
    EXPECT_EQ(list, 0);
    // The first block of list 0 carries the three address bytes 0x10 0x00 0x00.
    EXPECT_EQ(file.GetVceDataFileBlk(0, 0).address, bytesOf({0x10, 0x00, 0x00}));

    const QList<QByteArray> sent = dumpLibraryVoice(target, file, 1, 2);
    ASSERT_EQ(sent.size(), 3); // header, the voice's one block, footer
    // In the block message the address starts at byte 6, and the voice's 16 bytes follow at byte
    // 9.
    EXPECT_EQ(sent.at(1).mid(6, 3), bytesOf({0x10, 0x00, 0x00}));
    EXPECT_EQ(sent.at(1).mid(9, 16), voiceBytes(source.voice, 1, 2));
}

TEST(LibraryFile, DumpReadsStopAtTheImageEnd)
{
    // The image ends eight bytes into the last preset voice.
    Library library([](QByteArray&, QByteArray& voice) { voice.replace("fileSize=328", "fileSize=320"); });
    ASSERT_TRUE(library.built);
    fillVoices(library.voice, 8);
    const QString path = library.path("cut.c6w");
    ASSERT_TRUE(CLibraryFile(&library.voice, path).LibrarySaveAs());

    CLibraryFile file(&library.voice, path);
    ASSERT_TRUE(file.OpenLibraryFile2());
    int32_t list = -1;
    // Preset voice 2 ends at 136 + 128 + 48 = 312, inside the 320-byte image; voice 3 would run
    // from 312 to 328, so it and entry 40 give null and list -1.
    EXPECT_NE(file.GetVoiceAddress(2, 2, list), nullptr);
    EXPECT_EQ(file.GetVoiceAddress(2, 3, list), nullptr);
    EXPECT_EQ(list, -1);
    EXPECT_EQ(file.GetVoiceAddress(2, 40, list), nullptr);
    // The bulk dump of the cut voice returns 0 and sends nothing to port 0.
    EXPECT_EQ(library.voice.GetBulk()->BulkOutLibFileVce(&file, 2, 3), 0);
    EXPECT_TRUE(library.voicePort0.written.isEmpty());
    // The copies are bounded the same way.
    uint8_t packed[16] = {};
    EXPECT_EQ(file.CopyVoiceDataToBuff(2, 3, packed), 0);
    EXPECT_EQ(file.CopyVoiceDataToLibrary(2, 3, 2, 3, false), 0);
}

// ---- Foreign files ------------------------------------------------------------------------------

TEST(LibraryFile, ForeignVoiceLibraryGoesThroughTheConverter)
{
    // Creates the converter before the foreign file is loaded.
    converter();
    Library source;
    ASSERT_TRUE(source.built);
    fillVoices(source.voice, 11);
    const QString nativePath = source.path("voices.c6w");
    ASSERT_TRUE(CLibraryFile(&source.voice, nativePath).LibrarySaveAs());

    Library target;
    ASSERT_TRUE(target.built);
    const QString path = target.path("foreign.r2y");
    // The magic followed by a native library makes the converter's output exactly the 328-byte
    // image.
    MapFixture::writeFile(path, "FOREIGNV" + MapFixture::readFile(nativePath));
    CLibraryFile file(&target.voice, path);
    ASSERT_TRUE(file.LibraryLoad());
    EXPECT_TRUE(file.IsConvertModule());
    EXPECT_EQ(file.GetConvertModule(), &converter());
    EXPECT_EQ(voicesOf(target.voice), voicesOf(source.voice));

    // Opened for import, the converter answers the voice counts.
    CLibraryFile import(&target.voice, path);
    ASSERT_TRUE(import.OpenLibraryFile2());
    // The count for category 2 comes from the converter's voiceCount, 100 + 2, while the names
    // still come from the converted image.
    EXPECT_EQ(import.GetConvertDirectorySize(2), 102);
    EXPECT_EQ(import.GetDirectryName(1, 4), QStringLiteral("N11-1-4 "));

    // A file no converter knows is refused and changes nothing.
    fillVoices(target.voice, 60);
    const QList<QByteArray> before = voicesOf(target.voice);
    // With an unknown magic every convert call returns 0.
    MapFixture::writeFile(path, "UNKNOWN!" + MapFixture::readFile(nativePath));
    CLibraryFile refused(&target.voice, path);
    EXPECT_FALSE(refused.LibraryLoad());
    EXPECT_FALSE(refused.IsConvertModule());
    EXPECT_EQ(refused.GetConvertModule(), nullptr);
    EXPECT_EQ(voicesOf(target.voice), before);
    EXPECT_FALSE(CLibraryFile(&target.voice, path).OpenLibraryFile2());
}

TEST(LibraryFile, ConvertersTakeForeignFilesOfAnyLengthOnLoadAndImport)
{
    // Static, so it lasts as long as the process, like the other converter; it is given the offset
    // at which the voices start.
    static SmallForeignConverter smallForeign(kVoiceDataOffset);
    Library library;
    ASSERT_TRUE(library.built);
    expectConverterHandOff(library, library.dir.path(), smallForeign);
}

TEST(LibraryFile, ForeignDocumentFillsBothMapsOnTheSecondOffer)
{
    converter();
    Library source;
    ASSERT_TRUE(source.built);
    prepareSource(source);
    const QString nativePath = source.path("doc.c6w");
    ASSERT_TRUE(saveDocument(source, nativePath));
    const QByteArray document = MapFixture::readFile(nativePath);

    Library target;
    ASSERT_TRUE(target.built);
    fillVoices(target.voice, 50);
    target.multi.SetMuteStatus(0, true, false);
    const QString path = target.path("foreign.r2y");
    // The converter copies the two images; the trailer is taken from the file's last bytes.
    MapFixture::writeFile(path, "FOREIGND" + document);
    CLibraryFile file(&target.multi, path);
    ASSERT_TRUE(file.LibraryLoad());
    EXPECT_EQ(file.GetConvertModule(), &converter());
    // The trailer is applied, so the target's own part 0 mute gives way to the source's flags.
    EXPECT_TRUE(file.IsMuteSoloApplied());
    EXPECT_EQ(voicesOf(target.voice), voicesOf(source.voice));
    EXPECT_EQ(voicesOf(target.multi), voicesOf(source.multi));
    EXPECT_EQ(muteSoloOf(target.multi), QByteArray("..M..S.."));
}
