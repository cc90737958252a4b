#pragma once

#include <CBulk.h>
#include <CLibraryFile.h>
#include <CPrmCtrl.h>

#include "MapFixture.h"
#include "RecordingUserReporter.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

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
