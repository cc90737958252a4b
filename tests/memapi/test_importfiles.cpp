#include "DocumentBoxes.h"
#include "ShippedMemAPI.h"
#include "VoiceData.h"

#include <CLibraryFile.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// The library-file fixture in `folder`, its user voices editable so that they have an initial
// voice (the first user voice as built). False when it could not be written.
QString editableUserVoices(const QTemporaryDir& folder)
{
    const QDir root(fixturePath(QStringLiteral("memory/libraryfile")));
    QDirIterator files(root.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString relative = root.relativeFilePath(files.next());
        QByteArray text = MapFixture::readFile(files.filePath());
        const qsizetype section = text.indexOf("[CateUser]");
        if (section >= 0)
            text.replace(text.indexOf("edit=0", section), 6, "edit=1");
        const QString target = QDir(folder.path()).filePath(relative);
        QDir().mkpath(QFileInfo(target).absolutePath());
        MapFixture::writeFile(target, text);
    }
    return folder.path();
}

// The real object on the library-file fixture, whose voice map has user voices in category 1
// (eight, editable) and category 2 (four), with an import library saved from those voices.
class ImportFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core->ready());
        fillVoices(*core->voice(), 5);
        source = core->dir().filePath(QStringLiteral("source.c6w"));
        ASSERT_TRUE(CLibraryFile(core->voice(), source).LibrarySaveAs());
    }

    // The saved library under another name, whose ending picks the format.
    QString copyAs(const QString& name) const
    {
        const QString target = core->dir().filePath(name);
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(source, target));
        return target;
    }
    QStringList informationTexts() const { return documentInformationTexts(reporter); }

    int m_argc = 1;
    char m_name[5] = "test";
    char* m_argv[2] = {m_name, nullptr};
    QApplication app{m_argc, m_argv};
    QTemporaryDir tree;
    std::unique_ptr<ShippedMemAPI> core = std::make_unique<ShippedMemAPI>(editableUserVoices(tree));
    RecordingUserReporter reporter;
    QString source;
};

struct ImportCase {
    const char* name;
    int code;
    // Category 1 comes back filled with the initial voice (formats that lack those voices).
    bool filled;
};

const ImportCase kImportCases[] = {
    {"import.x6g", 0, true},
    {"import.g5z", 1, true},
    {"import.b7u", 2, false},
    {"import.q3v", 3, false},
};

TEST_F(ImportFileTest, LoadImportFile_FillsWhatTheFormatLacks)
{
    uint32_t size = 0;
    const uint8_t* initial = core->memory()->GetInitVoiceData(1, size);
    ASSERT_NE(nullptr, initial);
    ASSERT_EQ(16u, size);
    const QByteArray initialBytes = bytesOf(initial, int(size));
    for (const ImportCase& c : kImportCases) {
        SCOPED_TRACE(c.name);
        const QString path = copyAs(QLatin1String(c.name));
        ASSERT_EQ(c.code, CLibraryFile::GetFormatCode(path));
        CLibraryFile* library = core->qobject()->loadImportFile(path);
        ASSERT_NE(nullptr, library);
        ASSERT_EQ(8, library->GetDirectorySize(1));
        for (int v = 0; v < 8; ++v) {
            SCOPED_TRACE(v);
            const QString name = library->GetDirectryName(1, int16_t(v));
            uint8_t packed[16] = {};
            ASSERT_EQ(16, library->CopyVoiceDataToBuff(1, int16_t(v), packed));
            if (c.filled) {
                EXPECT_EQ(initialBytes, bytesOf(packed, 16));
                EXPECT_EQ(QString::fromLatin1(initialBytes.left(8)).section(QChar(0), 0, 0), name);
            } else {
                EXPECT_EQ(voiceBytes(*core->voice(), 1, v), bytesOf(packed, 16));
                EXPECT_TRUE(name.startsWith(QStringLiteral("N5-1-%1").arg(v))) << name.toStdString();
            }
        }
        // Category 2 lies outside every filled range of the fixture.
        EXPECT_TRUE(library->GetDirectryName(2, 3).startsWith(QStringLiteral("N5-2-3")));
        core->qobject()->closeImportFile(library);
    }
    EXPECT_TRUE(informationTexts().isEmpty());
    EXPECT_TRUE(reporter.cursorBalanced());
}

TEST_F(ImportFileTest, LoadImportFile_RefusesOtherFormats)
{
    for (const char* name : {"import.z4h", "import.d8n", "import.f9k", "import.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(nullptr, core->qobject()->loadImportFile(copyAs(QLatin1String(name))));
    }
    EXPECT_EQ(nullptr, core->qobject()->loadImportFile(core->dir().filePath(QStringLiteral("missing.q3v"))));
    EXPECT_EQ(QStringList(5, QStringLiteral("Error opening file")), informationTexts());
    EXPECT_TRUE(reporter.cursorBalanced());
    // The box of a file that would not open comes after the wait cursor is gone.
    EXPECT_EQ((QStringList{QStringLiteral("busy"), QStringLiteral("idle")}), reporter.cursorCalls);
    core->qobject()->closeImportFile(nullptr);
}

// A voice of the import library into the main voices, and the library's names.
TEST_F(ImportFileTest, CopyToMainVoices_TakesTheLibraryVoice)
{
    CLibraryFile* library = core->qobject()->loadImportFile(copyAs(QStringLiteral("import.q3v")));
    ASSERT_NE(nullptr, library);
    const QByteArray imported = voiceBytes(*core->voice(), 2, 1);
    fillVoices(*core->voice(), 9);
    ASSERT_NE(imported, voiceBytes(*core->voice(), 1, 6));

    EXPECT_EQ(1, core->qobject()->copyToMainVoices(library, 2, 1, 1, 6, true));
    EXPECT_EQ(imported, voiceBytes(*core->voice(), 1, 6));
    EXPECT_EQ(0, core->qobject()->copyToMainVoices(library, 2, 4, 1, 6, true));
    EXPECT_EQ(0, core->qobject()->copyToMainVoices(nullptr, 2, 1, 1, 6, true));

    EXPECT_TRUE(core->qobject()->importVoiceName(library, 2, 3).startsWith(QStringLiteral("N5-2-3")));
    EXPECT_EQ(QString(), core->qobject()->importVoiceName(library, 2, 4));
    EXPECT_EQ(QString(), core->qobject()->importVoiceName(library, 2, -1));
    core->qobject()->closeImportFile(library);
}

} // namespace
