#pragma once

#include <CBulk.h>
#include <CLibraryFile.h>
#include <CPirelFileConverter.h>
#include <CPrmCtrl.h>

#include "MapFixture.h"
#include "RecordingUserReporter.h"
#include "VoiceData.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

// Checks both library carriers (fixed layout and chunked container) share, run on a fixture of
// either.

// Sends the voice of the open library file through the voice map's library-voice dump and answers
// what reached the voice map's port 0 (nothing when the dump refused the voice).
inline QList<QByteArray> dumpLibraryVoice(MapFixture& maps, CLibraryFile& file, int16_t category, int16_t voice)
{
    maps.voicePort0.written.clear();
    CBulk* bulk = maps.voice.GetBulk();
    if (bulk->BulkOutLibFileVce(&file, category, voice) == 1) {
        while (bulk->ContinueSend()) {
        }
    }
    return maps.voicePort0.written;
}

// Every way the voice map's banks are all copied from a library saved in `folder` (loaded,
// refused as foreign, missing, copied from an open import) shows the wait cursor and restores it.
inline void expectWaitCursorOnEveryPath(MapFixture& maps, const QString& folder)
{
    const QString good = folder + QStringLiteral("/good.c6w");
    ASSERT_TRUE(CLibraryFile(&maps.voice, good).LibrarySaveAs());
    const QString foreign = folder + QStringLiteral("/foreign.c6w");
    MapFixture::writeFile(foreign, QByteArray(64, 'f'));
    struct Case {
        const char* what;
        std::function<bool()> run;
        bool result;
    };
    const Case cases[] = {
        {"library loaded", [&] { return CLibraryFile(&maps.voice, good).LibraryLoad(); }, true},
        {"foreign library refused", [&] { return CLibraryFile(&maps.voice, foreign).LibraryLoad(); }, false},
        {"missing library",
         [&] { return CLibraryFile(&maps.voice, folder + QStringLiteral("/none.c6w")).LibraryLoad(); }, false},
        {"all banks of an open import",
         [&] {
             CLibraryFile file(&maps.voice, good);
             if (!file.OpenLibraryFile2())
                 return false;
             file.CopyAllBankToLibrary();
             return true;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingUserReporter reporter;
        EXPECT_EQ(c.run(), c.result);
        EXPECT_FALSE(reporter.cursorCalls.isEmpty());
        EXPECT_TRUE(reporter.cursorBalanced());
    }
}

// Converts this test program's short foreign files: "SMALLFOR" and 16 bytes of voice data, which
// go into the image where the carrier keeps the first user voice (category 1, voice 0); the rest
// of the image is left as the library file rebuilt it. Registered once, for the rest of the
// process, like every converter.
class SmallForeignConverter : public CPirelFileConverter {
public:
    static constexpr int kFileSize = 24;

    explicit SmallForeignConverter(int32_t userVoiceAt)
        : m_UserVoiceAt(userVoiceAt)
    {
    }

    int convert(const uint8_t* data, int32_t length, uint8_t* out, int32_t outLength) override
    {
        if (length < kFileSize || std::memcmp(data, "SMALLFOR", 8) != 0 || outLength < m_UserVoiceAt + 16)
            return 0;
        std::memcpy(out + m_UserVoiceAt, data + 8, 16);
        return 1;
    }
    int voiceCount(int16_t) override { return 0; }

private:
    int32_t m_UserVoiceAt;
};

// The voice map's library files in `folder`, native, cut and foreign, loaded and opened for import
// with `converter` registered: a file the converter takes loads through it, whatever its length;
// a native library cut short is refused like a file no converter takes, and changes no voice.
inline void expectConverterHandOff(MapFixture& maps, const QString& folder, CPirelFileConverter& converter)
{
    fillVoices(maps.voice, 7);
    const QList<QByteArray> saved = voicesOf(maps.voice);
    const QString goodPath = folder + QStringLiteral("/good.c6w");
    ASSERT_TRUE(CLibraryFile(&maps.voice, goodPath).LibrarySaveAs());
    const QByteArray good = MapFixture::readFile(goodPath);
    ASSERT_GT(good.size(), SmallForeignConverter::kFileSize);
    const QByteArray voice = bytesOf({0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58,
                                      0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60});

    enum class Outcome { Native, Converted, Refused };
    struct Case {
        const char* what;
        QByteArray file;
        Outcome outcome;
    };
    const Case cases[] = {
        {"a whole native library", good, Outcome::Native},
        {"a short foreign file a converter takes", "SMALLFOR" + voice, Outcome::Converted},
        {"a foreign file of the library's size a converter takes",
         ("SMALLFOR" + voice).leftJustified(good.size(), 'f'), Outcome::Converted},
        {"a short foreign file no converter takes", "SMALLFOX" + voice, Outcome::Refused},
        {"a native library cut to the short foreign file's length", good.left(SmallForeignConverter::kFileSize),
         Outcome::Refused},
        {"a native library one byte short", good.left(good.size() - 1), Outcome::Refused},
        {"an empty file", QByteArray(), Outcome::Refused},
    };
    const QString path = folder + QStringLiteral("/library.c6w");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapFixture::writeFile(path, c.file);
        fillVoices(maps.voice, 60);
        const QList<QByteArray> before = voicesOf(maps.voice);
        const bool converted = c.outcome == Outcome::Converted;

        // Opened for import, no voice is copied; a converted file's voices are read from the
        // converter's image.
        {
            CLibraryFile import(&maps.voice, path);
            EXPECT_EQ(import.OpenLibraryFile2(), c.outcome != Outcome::Refused);
            EXPECT_EQ(import.IsVoiceData(), c.outcome != Outcome::Refused);
            EXPECT_EQ(import.IsConvertModule(), converted);
            EXPECT_EQ(import.GetConvertModule(), converted ? &converter : nullptr);
            if (converted) {
                uint8_t first[16] = {};
                EXPECT_EQ(import.CopyVoiceDataToBuff(1, 0, first), 16);
                EXPECT_EQ(bytesOf(first, 16), voice);
            }
        }
        EXPECT_EQ(voicesOf(maps.voice), before);

        // Loaded, a converted file changes the one voice the converter wrote.
        QList<QByteArray> expected = c.outcome == Outcome::Native ? saved : before;
        if (converted)
            expected[maps.voice.GetVceMem()->GetVoiceMemCategoryInfo(0).voiceNum] = voice;
        CLibraryFile load(&maps.voice, path);
        EXPECT_EQ(load.LibraryLoad(), c.outcome != Outcome::Refused);
        EXPECT_EQ(load.IsConvertModule(), converted);
        EXPECT_EQ(load.GetConvertModule(), converted ? &converter : nullptr);
        EXPECT_EQ(voicesOf(maps.voice), expected);
    }
}
