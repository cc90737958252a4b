/*
 * Runs the built artwork programs as child processes and compares what they write with what the
 * library renders in-process. make_artwork must write one file per table entry, each matching
 * renderArtwork in size, alpha and pixels. It must exit with 1 and a message on stderr when an
 * image or the output folder cannot be written. The gallery must write one contact sheet per entry
 * into a "sheets" folder under the folder it is given. runProgram hands back the exit code and
 * stderr, and loaded brings every image to one pixel format before comparing.
 */
#include "Artwork.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using NS_Artwork::artworkTable;

namespace {

// Result of one run: exitCode stays -1 when the program timed out or did not exit normally, so
// such a run never passes as success (0) or as the expected failure (1).
struct ProgramRun
{
    int exitCode = -1;
    QByteArray errors;
};

ProgramRun runProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the programs make images without a display, so the tests also
    // run on a headless machine.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    ProgramRun run;
    // Waits up to two minutes; on timeout or a crash the default run is returned, with exitCode -1
    // and empty errors.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.errors = process.readAllStandardError();
    return run;
}

// Both sides of each comparison go through ARGB32, so QImage::operator== compares pixels even
// where a file was saved without alpha.
QImage loaded(const QString& path) { return QImage(path).convertToFormat(QImage::Format_ARGB32); }

} // namespace

// ---- make_artwork ------------------------------------------------------------------------------

TEST(MakeArtwork, WritesEveryImageOfTheTable)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("artwork"));
    const ProgramRun run = runProgram(QStringLiteral(VORN_MAKE_ARTWORK), {out});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // Only files are counted, so the count matches the table only when no image is missing and
    // nothing extra was written.
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), artworkTable().size());
    for (const NS_Artwork::ArtworkInfo& info : artworkTable()) {
        SCOPED_TRACE(info.name.toStdString());
        const QString path = QDir(out).filePath(info.name);
        // The file itself carries an alpha channel exactly where the table has one.
        EXPECT_EQ(QImage(path).hasAlphaChannel(), info.alpha);
        const QImage image = loaded(path);
        EXPECT_EQ(image.size(), info.size);
        EXPECT_TRUE(image == NS_Artwork::renderArtwork(info.name).convertToFormat(QImage::Format_ARGB32));
    }
}

TEST(MakeArtwork, FailsWhenAnImageCannotBeWritten)
{
    QTemporaryDir dir;
    // A folder in the place of the first image: the file cannot be written there.
    const QString first = artworkTable().first().name;
    // A directory with the first image's name makes that image's write fail, while the output
    // folder itself already exists.
    ASSERT_TRUE(QDir(dir.path()).mkdir(first));
    ProgramRun run = runProgram(QStringLiteral(VORN_MAKE_ARTWORK), {dir.path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains("cannot write")) << run.errors.toStdString();

    // An output folder that cannot be made: its parent is a file.
    QFile file(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // "plain" is a regular file, so creating "plain/artwork" as a folder must fail before any
    // image is written.
    run = runProgram(QStringLiteral(VORN_MAKE_ARTWORK), {dir.filePath(QStringLiteral("plain/artwork"))});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains("cannot create")) << run.errors.toStdString();
}

// ---- gallery -----------------------------------------------------------------------------------

// The smoke run CI makes: the gallery renders into a temporary folder, never into the tree.
TEST(Gallery, RendersEveryContactSheetIntoTheGivenFolder)
{
    QTemporaryDir dir;
    const ProgramRun run = runProgram(QStringLiteral(VORN_GALLERY_PROGRAM), {dir.path()});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QDir sheets(dir.filePath(QStringLiteral("sheets")));
    // One sheet per table entry, each named after its entry and compared pixel for pixel with
    // contactSheet.
    EXPECT_EQ(sheets.entryList(QDir::Files).size(), artworkTable().size());
    for (const NS_Artwork::ArtworkInfo& info : artworkTable()) {
        SCOPED_TRACE(info.name.toStdString());
        EXPECT_TRUE(loaded(sheets.filePath(info.name)) ==
                    NS_Artwork::contactSheet(info.name).convertToFormat(QImage::Format_ARGB32));
    }
}
