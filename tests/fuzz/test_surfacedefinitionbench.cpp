#include "SurfaceDefinitionBench.h"

#include <CIniFileJobCache.h>
#include <CRemoteCtrlMng.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

QByteArray seed(const char* name)
{
    QFile file(QDir(QStringLiteral(VORN_FUZZ_CORPUS_DIR "/fuzz_surfacedef")).filePath(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// ---- surface-definition target ------------------------------------------------------------------

// A long run gives one process millions of definitions, each read once: whatever an input leaves
// in the process adds up until it runs out of memory. The inputs here are the seeds, each with a
// display time of its own so that the manager shows it read that input and no earlier one, and
// every third one cut short at a different point (a set-up that fails part of the way).
TEST(SurfaceDefinitionBench, CacheHoldsNoMoreAfterHundredsOfInputs)
{
    const QByteArray seeds[] = {seed("master"), seed("mixer"), seed("part01"), seed("part09")};
    for (const QByteArray& text : seeds)
        ASSERT_TRUE(text.contains("\r\n[DisplayTime]\r\nTime=1000\r\n"));

    FuzzSupport::SurfaceDefinitionBench bench;
    // What the shipped maps, the shipped surface and the surface folder's "parts.ini" leave
    // there once the first input was read; the inputs after it must add nothing.
    int settled = -1;

    constexpr int kInputs = 300;
    for (int i = 0; i < kInputs; ++i) {
        const int time = 1000 + i;
        QByteArray input = seeds[i % 4];
        input.replace("Time=1000\r\n", "Time=" + QByteArray::number(time) + "\r\n");
        const bool whole = i % 3 != 2;
        if (!whole)
            input.truncate(input.size() * (i % 7 + 1) / 8);
        bench.run(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));

        if (i == 0)
            settled = CIniFileJobCache::CachedFileCount();
        ASSERT_EQ(CIniFileJobCache::CachedFileCount(), settled) << "after input " << i;
        if (whole) {
            ASSERT_EQ(bench.manager()->DisplayTime(), time) << "input " << i;
            ASSERT_FALSE(bench.manager()->KeyTable().empty()) << "input " << i;
        }
    }
}
