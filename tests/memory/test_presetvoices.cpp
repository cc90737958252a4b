/*
 * Tests the preset-voice file that CVceMem writes with StorePresetVoiceData and reads with
 * LoadPresetVoiceData. Each test loads the voice_memory.tpm fixture into a VceMemModel, gives
 * every preset voice distinct bytes and a name, stores the file and reads it into a second model.
 * Per category the file holds a 4-byte big-endian index, a 4-byte voice size and one count byte.
 * Then, for each voice, it holds a 4-byte byte count and the voice bytes. Further tests spoil
 * single bytes or cut the file short, add trailing bytes, and write through a path spelled in
 * another letter case.
 */
#include "VceMemModel.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The preset categories of the fixture: 1 (8 voices of 22 bytes), 2 (4 of 12), 3 (200 of 20).
constexpr int kCategory2 = 9 + 8 * (4 + 22);          // where category 2's record starts
// Offset of voice 2's byte-count field in category 2. Category 2 starts at 9 + 8 × 26 = 217, so
// this field is at 217 + 9 + 2 × 16 = 258.
constexpr int kCategory2Voice2 = kCategory2 + 9 + 2 * (4 + 12);
// 217 + 9 + 64 + 9 + 200 × 24 = 5099 bytes for the whole file.
constexpr int kFileSize = kCategory2 + 9 + 4 * (4 + 12) + 9 + 200 * (4 + 20);

// A voice that GetVoiceMem does not return comes back empty, so two absent voices compare equal.
QByteArray voiceBytes(CVceMem& vce, int16_t category, int16_t voice)
{
    int size = 0;
    const uint8_t* bytes = vce.GetVoiceMem(category, voice, &size);
    return bytes ? bytesOf(bytes, size) : QByteArray();
}

// Gives every preset voice contents of its own.
void fillVoices(CVceMem& vce)
{
    // The fixture has three preset categories, numbered 1 to 3.
    for (int16_t c = 1; c <= 3; ++c) {
        for (int16_t v = 0; v < vce.GetVoiceMemCategoryInfo(c).voiceNum; ++v) {
            int size = 0;
            uint8_t* voice = vce.GetVoiceMem(c, v, &size);
            // The loop starts at byte 8, so the first eight bytes change only through SetVoiceName
            // below. For category 2, voice 3, byte 8 gets 100 + 3 + 8 = 111. The uint8_t wraps for
            // large values: category 3, voice 199, byte 19 gives 368 − 256 = 112.
            for (int i = 8; i < size; ++i)
                voice[i] = uint8_t(c * 50 + v + i);
            vce.SetVoiceName(c, v, QStringLiteral("P%1-%2").arg(c).arg(v));
        }
    }
}

// A file that cannot be opened gives an empty array, which the size assertions then reject.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// ---- writing and reading the preset-voice file ----------------------------------------------

TEST(PresetVoices, FileRoundTripsIntoASecondMap)
{
    VceMemModel source;
    ASSERT_EQ(source.Load(memoryFixture("voice_memory.tpm")), 1);
    fillVoices(source.vce());
    const QString path = source.dir.filePath(QStringLiteral("presets"));
    ASSERT_TRUE(source.vce().StorePresetVoiceData(path));

    const QByteArray file = readFile(path);
    // A size other than 5099 means the layout of some record differs.
    ASSERT_EQ(file.size(), kFileSize);
    // The category 1 header is index 1, voice size 22 (0x16) and count 8, followed by voice 0's
    // byte count, which repeats the voice size.
    EXPECT_EQ(file.left(13), bytesOf({0x00, 0x00, 0x00, 0x01, // category index
                                      0x00, 0x00, 0x00, 0x16, // voice size 22
                                      0x08,                   // voice count
                                      0x00, 0x00, 0x00, 0x16})); // byte count of voice 0
    EXPECT_EQ(file.mid(13, 22), voiceBytes(source.vce(), 1, 0));
    // 200 voices stand in the one count byte as 0xC8.
    const int category3 = kCategory2 + 9 + 4 * (4 + 12);
    // The category 3 record starts at offset 290. Its voice size is 20 (0x14).
    EXPECT_EQ(file.mid(category3, 9), bytesOf({0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x14, 0xC8}));

    VceMemModel target;
    ASSERT_EQ(target.Load(memoryFixture("voice_memory.tpm")), 1);
    ASSERT_TRUE(target.vce().LoadPresetVoiceData(path));
    // Every voice in every category must match, which shows that no record was shifted while
    // reading.
    for (int16_t c = 1; c <= 3; ++c) {
        for (int16_t v = 0; v < target.vce().GetVoiceMemCategoryInfo(c).voiceNum; ++v)
            ASSERT_EQ(voiceBytes(target.vce(), c, v), voiceBytes(source.vce(), c, v)) << c << "/" << v;
    }
    // Names travel with the voice bytes, down to the last voice of the largest category.
    EXPECT_EQ(target.vce().GetVoiceName(3, 199), QStringLiteral("P3-199"));
}

TEST(PresetVoices, FailurePartWayKeepsWhatWasRead)
{
    VceMemModel source;
    ASSERT_EQ(source.Load(memoryFixture("voice_memory.tpm")), 1);
    fillVoices(source.vce());
    const QString path = source.dir.filePath(QStringLiteral("presets"));
    ASSERT_TRUE(source.vce().StorePresetVoiceData(path));
    const QByteArray good = readFile(path);

    struct Case {
        const char* what;
        std::function<void(QByteArray&)> spoil;
        int voicesOfCategory2; // read completely before the failure
    };
    // Each spoiler changes one field of category 2 or cuts the file. For example, the cut inside a
    // voice truncates at 258 + 4 + 5 = 267, five bytes into voice 2's body. The cut inside a
    // header stops six bytes into category 2's header.
    const Case cases[] = {
        {"wrong index", [](QByteArray& f) { f[kCategory2 + 3] = 0x03; }, 0},
        {"wrong voice size", [](QByteArray& f) { f[kCategory2 + 7] = 0x0D; }, 0},
        {"wrong voice count", [](QByteArray& f) { f[kCategory2 + 8] = 0x05; }, 0},
        {"wrong byte count", [](QByteArray& f) { f[kCategory2Voice2 + 3] = 0x0D; }, 2},
        {"huge byte count", [](QByteArray& f) { f[kCategory2Voice2] = char(0xFF); }, 2},
        {"cut inside a voice", [](QByteArray& f) { f.truncate(kCategory2Voice2 + 4 + 5); }, 2},
        {"cut inside a header", [](QByteArray& f) { f.truncate(kCategory2 + 6); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray spoilt = good;
        c.spoil(spoilt);
        VceMemModel target;
        ASSERT_EQ(target.Load(memoryFixture("voice_memory.tpm")), 1);
        // The bytes of category 2 voice 0 are captured before the load, as the reference for the
        // voices the load must not change.
        const QByteArray untouched = voiceBytes(target.vce(), 2, 0);
        const QString spoiltPath = target.dir.write(QStringLiteral("presets"), spoilt);

        EXPECT_FALSE(target.vce().LoadPresetVoiceData(spoiltPath));
        // Category 1 lies wholly before every spoilt spot, so all eight of its voices must already
        // hold the file's contents.
        for (int16_t v = 0; v < 8; ++v)
            EXPECT_EQ(voiceBytes(target.vce(), 1, v), voiceBytes(source.vce(), 1, v)) << v;
        for (int16_t v = 0; v < 4; ++v) {
            // Voices before the failure keep what was read, and later ones keep their old bytes.
            // With a wrong byte count on voice 2, voices 0 and 1 match the source, while voices 2
            // and 3 equal the captured bytes.
            const QByteArray expected = v < c.voicesOfCategory2 ? voiceBytes(source.vce(), 2, v) : untouched;
            EXPECT_EQ(voiceBytes(target.vce(), 2, v), expected) << v;
        }
        // After fillVoices these two voices differ (byte 8 is 158 against 159), so equality shows
        // that category 3 was not overwritten.
        EXPECT_EQ(voiceBytes(target.vce(), 3, 0), voiceBytes(target.vce(), 3, 1)); // never reached
    }
}

TEST(PresetVoices, BytesAfterTheLastCategoryAreIgnored)
{
    VceMemModel source;
    ASSERT_EQ(source.Load(memoryFixture("voice_memory.tpm")), 1);
    fillVoices(source.vce());
    const QString path = source.dir.filePath(QStringLiteral("presets"));
    ASSERT_TRUE(source.vce().StorePresetVoiceData(path));

    VceMemModel target;
    ASSERT_EQ(target.Load(memoryFixture("voice_memory.tpm")), 1);
    // Arbitrary text is appended after the last category record.
    const QString longer = target.dir.write(QStringLiteral("presets"), readFile(path) + "trailing bytes");
    EXPECT_TRUE(target.vce().LoadPresetVoiceData(longer));
    EXPECT_EQ(voiceBytes(target.vce(), 3, 199), voiceBytes(source.vce(), 3, 199));

    // A path with no file behind it makes the load return false.
    EXPECT_FALSE(target.vce().LoadPresetVoiceData(target.dir.filePath(QStringLiteral("missing"))));
}

TEST(PresetVoices, PathIsFoundInEitherSpellingOfTheFolder)
{
    VceMemModel source;
    ASSERT_EQ(source.Load(memoryFixture("voice_memory.tpm")), 1);
    fillVoices(source.vce());
    // The folder is created with "WQEditor" spelling, while the path below uses "WQEDITOR".
    ASSERT_TRUE(QDir(source.dir.path()).mkpath(QStringLiteral("WQEditor/PIREL-VORN")));
    const QString asBuilt = source.dir.filePath(QStringLiteral("WQEDITOR/PIREL-VORN/PIREL-VORNPRESETS"));

    ASSERT_TRUE(source.vce().StorePresetVoiceData(asBuilt));
    // The file must land inside the existing folder spelled "WQEditor".
    EXPECT_TRUE(QFile::exists(source.dir.filePath(QStringLiteral("WQEditor/PIREL-VORN/PIREL-VORNPRESETS"))));
    // Writing again replaces the file found, not a second spelling of it.
    ASSERT_TRUE(source.vce().StorePresetVoiceData(asBuilt));
    // After two stores only the one top-level folder exists, so no second spelling was created.
    EXPECT_EQ(QDir(source.dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"WQEditor"});

    VceMemModel target;
    ASSERT_EQ(target.Load(memoryFixture("voice_memory.tpm")), 1);
    ASSERT_TRUE(target.vce().LoadPresetVoiceData(asBuilt));
    EXPECT_EQ(voiceBytes(target.vce(), 2, 3), voiceBytes(source.vce(), 2, 3));
}
