// The File menu's commands on the real memory-API object: the prompts they show, the overwrite
// question, and the documents they really write and read back.

#include "DialogsAddOnFixture.h"

#include <FileIEditorExtensions.h>
#include <IPirelVoiceData.h>
#include <ResultCodes.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

using namespace ResultCodes;

namespace {

// The pair of values that volume() and setVolume() pass to the memory API to address one
// parameter.
constexpr short kPart = 0x37;
constexpr short kPartVolume = 13;

using Answer = IUserReporter::Answer;
using Box = RecordingUserReporter::Box;

// Client services that open the add-on's editors as the host component does: the save command
// the document's save question asks for really runs.
class OpeningClientServices : public FakeClientServices {
public:
    IGenericEditorPluginInterface* addOn = nullptr;
    // The base class records the request first, then the editor is really created through the
    // add-on with the requested instance.
    int32_t CS_openEditor(const QUuid& classId, int instance, QWidget** out, const QRect* rect, bool show) override
    {
        FakeClientServices::CS_openEditor(classId, instance, out, rect, show);
        int32_t status = 0;
        // The creation status is ignored, and without an add-on no editor is created, so the
        // out-pointer receives null.
        QWidget* editor = addOn ? addOn->GP_create(instance, &status) : nullptr;
        if (out)
            *out = editor;
        // Returns 0 whether or not creation produced a widget.
        return 0;
    }
};

// A command that shows how many receivers each of its signals has, for the test to look at
// while one is emitted.
class ProbedCommand : public FileIEditorExtensions {
public:
    using FileIEditorExtensions::FileIEditorExtensions;
    // Exposes QObject's protected receivers(), which takes the signal in SIGNAL() form, with the
    // leading "2".
    int receiversOf(const char* signal) const { return receivers(signal); }
};

class FileCommandTest : public DialogsAddOnTest {
protected:
    // The base fixture's setup runs first, and any fatal failure there stops the rest of this
    // setup.
    void SetUp() override
    {
        DialogsAddOnTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(folder.isValid());
        // Over the core's own reporter, which came later.
        m_coreReporter = UserReporter::install(&reporter);
        m_previousFolder = QDir::currentPath();
        // The temporary folder becomes the current folder, so prompts that start in the current
        // path and relative saves both land inside it.
        QDir::setCurrent(folder.path());
        opening.addOn = addOn;
        // Associating the opening services makes the editors that the document requests really run
        // through this add-on.
        api()->MAPI_associate(nullptr, nullptr, -1, &opening);
    }
    void TearDown() override
    {
        // The previous folder is restored before the temporary folder member is destroyed, so the
        // process is never left inside a removed directory.
        QDir::setCurrent(m_previousFolder);
        if (m_coreReporter)
            UserReporter::install(m_coreReporter);
        DialogsAddOnTest::TearDown();
    }

    IPirelVoiceData* doc() const { return core->qobject(); }
    QString path(const QString& name) const { return QDir(folder.path()).absoluteFilePath(name); }
    int volume() const { return api()->MAPI_getIndParam(kPart, kPartVolume, 1, false, nullptr); }
    void setVolume(int value)
    {
        ASSERT_EQ(kSuccess, api()->MAPI_setIndParam(kPart, kPartVolume, 1, value, 0, IMemAPI::kPostNotify));
    }

    // Runs one command as the menu does, at once, and lets it go.
    void run(FileIEditorExtensions::SaveType type)
    {
        // QPointer turns null when the command deletes itself, which is how run() checks that the
        // command lets itself go.
        QPointer<FileIEditorExtensions> command = new FileIEditorExtensions(type, addOn, mainWindow.get());
        command->EX_postInitialize(api());
        EXPECT_EQ(command->EX_execute(), 0);
        settle();
        EXPECT_TRUE(command.isNull());
    }
    // Runs the deferred deletions and the commands the document asked for (50 ms later).
    void settle()
    {
        // Deferred deletions are delivered directly here instead of waiting for the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Commands the document asked for become children of the main window; the loop waits for
        // each one in turn, and a command that spawns another keeps the loop going.
        while (!mainWindow->findChildren<FileIEditorExtensions*>().isEmpty()) {
            QSignalSpy gone(mainWindow->findChildren<FileIEditorExtensions*>().first(), &QObject::destroyed);
            // On a timeout, ASSERT leaves settle() at once, with the fatal failure recorded.
            ASSERT_TRUE(gone.wait(5000));
        }
    }

    // Keeps the recorded order, so first() is the earliest box of that kind.
    QList<Box> boxesOf(const QString& kind) const
    {
        QList<Box> found;
        for (const Box& box : reporter.boxes)
            if (box.kind == kind)
                found << box;
        return found;
    }
    QStringList informationTexts() const
    {
        QStringList texts;
        for (const Box& box : boxesOf(QStringLiteral("information")))
            texts << box.text;
        return texts;
    }
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A part volume different from the present one.
    int otherVolume() const { return volume() == 5 ? 6 : 5; }

    // A fresh temporary folder for each test, removed along with the fixture.
    QTemporaryDir folder;
    OpeningClientServices opening;
    RecordingUserReporter reporter;

private:
    QString m_previousFolder;
    IUserReporter* m_coreReporter = nullptr;
};

} // namespace

// ---- Round trip ------------------------------------------------------------------------------------

TEST_F(FileCommandTest, FileCommands_SavedDocumentOpensBackThroughTheMenuCommands)
{
    const int saved = otherVolume();
    setVolume(saved);
    reporter.fileNames = {path(QStringLiteral("song"))};
    // A bare name typed at the save prompt gets the .c6w extension appended.
    run(FileIEditorExtensions::SaveAs);
    ASSERT_TRUE(QFile::exists(path(QStringLiteral("song.c6w"))));
    EXPECT_TRUE(doc()->getCurrentFileName().endsWith(QLatin1String("song.c6w")));

    // Changing the volume after the save makes the document dirty, which is what brings up the
    // save question before Open.
    setVolume(saved == 5 ? 6 : 5);
    // The document's own save question, answered No, then the open prompt's name.
    reporter.answers = {Answer::No};
    reporter.fileNames = {path(QStringLiteral("song.c6w"))};
    run(FileIEditorExtensions::Open);
    EXPECT_EQ(volume(), saved);
    EXPECT_TRUE(doc()->getCurrentFileName().endsWith(QLatin1String("song.c6w")));
    // Exactly one save question appears, and the No answer means no error or information box
    // follows.
    EXPECT_EQ(boxesOf(QStringLiteral("warningYesNoCancel")).size(), 1);
    EXPECT_TRUE(informationTexts().isEmpty());

    // New starts afresh with no prompt of its own.
    const int prompts = int(reporter.boxes.size());
    run(FileIEditorExtensions::New);
    EXPECT_EQ(reporter.boxes.size(), prompts);
    EXPECT_TRUE(doc()->getCurrentFileName().isEmpty());
}

TEST_F(FileCommandTest, FileCommands_ConnectToTheDocumentOnlyWhileEmitting)
{
    struct Case {
        const char* name;
        FileIEditorExtensions::SaveType type;
        const char* signal;
    } cases[] = {
        {"new", FileIEditorExtensions::New, "2fileNew()"},
        {"open", FileIEditorExtensions::Open, "2fileOpen(QString,bool)"},
        {"import", FileIEditorExtensions::ImportVoice, "2fileOpen(QString,bool)"},
        {"save as", FileIEditorExtensions::SaveAs, "2fileSave(QString)"},
    };
    // The import case needs an existing .r2y file; its contents only have to exist, not to load.
    writeFile(QStringLiteral("kit.r2y"), QByteArray("no layout of ours"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.fileNames = {path(c.type == FileIEditorExtensions::ImportVoice ? QStringLiteral("kit.r2y")
                                                                                 : QStringLiteral("a.c6w"))};
        // A No answer is queued in case the document asks to save before the command proceeds.
        reporter.answers = {Answer::No};
        auto* command = new ProbedCommand(c.type, addOn, mainWindow.get());
        command->EX_postInitialize(api());
        int during = -1;
        const auto look = [&] { during = command->receiversOf(c.signal); };
        if (c.type == FileIEditorExtensions::New)
            QObject::connect(command, &FileIEditorExtensions::fileNew, command, look);
        else if (c.type == FileIEditorExtensions::SaveAs)
            QObject::connect(command, &FileIEditorExtensions::fileSave, command, look);
        else
            QObject::connect(command, &FileIEditorExtensions::fileOpen, command, look);
        // Before execution the only receiver is the probing lambda.
        EXPECT_EQ(command->receiversOf(c.signal), 1);
        command->EX_execute();
        // The document's slot beside the look, only while it was emitted.
        EXPECT_EQ(during, 2);
        // Once the command has emitted, the document's connection is removed again, leaving the
        // lambda alone.
        EXPECT_EQ(command->receiversOf(c.signal), 1);
        settle();
    }
}

// ---- Prompts ---------------------------------------------------------------------------------------

TEST_F(FileCommandTest, FileCommands_PromptsCarryTheirNamesCaptionsAndFilters)
{
    // With a current name set, Save As starts its prompt at that file, while Open and Import start
    // in the current folder.
    doc()->setCurrentFileName(path(QStringLiteral("current.c6w")));
    const QString documentFolder = QDir::currentPath();
    struct Case {
        FileIEditorExtensions::SaveType type;
        const char* kind;
        const char* objectName;
        const char* caption;
        QString start;
        const char* filter;
    } cases[] = {
        {FileIEditorExtensions::Open, "openFile", "Open Tessora File", "Choose a File to Open", documentFolder,
         "PIREL-VORN Tessora files (*.b7u *.c6w)"},
        {FileIEditorExtensions::ImportVoice, "openFile", "Open Orvane File", "Choose a File to Open", documentFolder,
         "PIREL-VORN Orvane files (*.r2y)"},
        {FileIEditorExtensions::SaveAs, "saveFile", "Save Tessora Information", "Choose a filename to save under",
         path(QStringLiteral("current.c6w")), "PIREL-VORN Tessora files (*.c6w)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objectName);
        // No file names are queued, so each prompt is cancelled and its box must be the only one
        // recorded.
        reporter.boxes.clear();
        run(c.type);
        ASSERT_EQ(reporter.boxes.size(), 1);
        const Box& box = reporter.boxes.first();
        EXPECT_EQ(box.kind, QLatin1String(c.kind));
        EXPECT_EQ(box.text, QLatin1String(c.objectName));
        EXPECT_EQ(box.caption, QLatin1String(c.caption));
        // The details hold the start location followed by the file filter.
        EXPECT_EQ(box.details, (QStringList{c.start, QLatin1String(c.filter)}));
        EXPECT_EQ(box.parent, nullptr);
    }
    // Without a document name the save prompt starts in the current folder.
    doc()->setCurrentFileName(QString());
    reporter.boxes.clear();
    run(FileIEditorExtensions::SaveAs);
    ASSERT_EQ(reporter.boxes.size(), 1);
    EXPECT_EQ(reporter.boxes.first().details.first(), QDir::currentPath());
}

TEST_F(FileCommandTest, FileCommands_CancelledPromptDoesNothing)
{
    const int initial = volume();
    QSignalSpy names(core->qobject(), SIGNAL(currentFileNameChanged(QString)));
    // Save is included because, with no current file name, Save prompts just as Save As does.
    for (auto type : {FileIEditorExtensions::Open, FileIEditorExtensions::ImportVoice, FileIEditorExtensions::Save,
                      FileIEditorExtensions::SaveAs}) {
        SCOPED_TRACE(int(type));
        reporter.boxes.clear();
        run(type);
        EXPECT_EQ(reporter.boxes.size(), 1);
    }
    EXPECT_EQ(volume(), initial);
    // No file-name change is signalled, no volume changes, and no file appears in the folder.
    EXPECT_EQ(names.count(), 0);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(FileCommandTest, FileCommands_ImportSendsTheImportFlag)
{
    QList<bool> flags;
    auto* command = new FileIEditorExtensions(FileIEditorExtensions::ImportVoice, addOn, mainWindow.get());
    command->EX_postInitialize(api());
    QObject::connect(command, &FileIEditorExtensions::fileOpen, command,
                     [&](const QString&, bool import) { flags << import; });
    writeFile(QStringLiteral("kit.r2y"), QByteArray("no layout of ours"));
    reporter.fileNames = {path(QStringLiteral("kit.r2y"))};
    command->EX_execute();
    settle();
    EXPECT_EQ(flags, QList<bool>{true});
}

// ---- Saving ----------------------------------------------------------------------------------------

TEST_F(FileCommandTest, FileCommands_SaveWithANameWritesAtOnceWithoutAsking)
{
    const QString name = path(QStringLiteral("kept.c6w"));
    doc()->setCurrentFileName(name);
    // The three-byte placeholder lets the size check below prove that the file was rewritten.
    writeFile(QStringLiteral("kept.c6w"), QByteArray("old"));
    const int saved = otherVolume();
    setVolume(saved);
    run(FileIEditorExtensions::Save);
    EXPECT_TRUE(reporter.boxes.isEmpty());
    EXPECT_GT(QFileInfo(name).size(), 3);
    // A successful save clears the document's dirty state.
    EXPECT_FALSE(doc()->isDocDirty());
}

TEST_F(FileCommandTest, FileCommands_SaveAsNamesAndExtensions)
{
    struct Case {
        const char* typed;
        const char* written; // null: nothing is written
        bool named;          // the document takes the name (not an import file's)
    } cases[] = {
        {"song", "song.c6w", true},
        {"song.txt", "song.txt", true},
        {"song.r2y", "song.r2y", false},
        {"song.c6w", "song.c6w", true},
        {".c6w", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Removing the folder also removes the current directory, so the folder is recreated and
        // re-entered, and each case starts with no existing file and therefore no overwrite
        // question.
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        QDir::setCurrent(folder.path());
        doc()->setCurrentFileName(QString());
        reporter.boxes.clear();
        reporter.fileNames = {path(QLatin1String(c.typed))};
        run(FileIEditorExtensions::SaveAs);
        EXPECT_TRUE(boxesOf(QStringLiteral("question")).isEmpty());
        if (!c.written) {
            EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
            EXPECT_TRUE(doc()->getCurrentFileName().isEmpty());
            continue;
        }
        EXPECT_TRUE(QFile::exists(path(QLatin1String(c.written))));
        EXPECT_EQ(doc()->getCurrentFileName(), c.named ? path(QLatin1String(c.written)) : QString());
    }
}

TEST_F(FileCommandTest, FileCommands_SaveWithoutANameIsSaveAs)
{
    reporter.fileNames = {path(QStringLiteral("song.txt"))};
    run(FileIEditorExtensions::Save);
    // The first Save, with no name, shows exactly one save prompt and then adopts the typed name.
    EXPECT_EQ(boxesOf(QStringLiteral("saveFile")).size(), 1);
    EXPECT_EQ(doc()->getCurrentFileName(), path(QStringLiteral("song.txt")));

    // Named now: a later Save writes it unasked.
    QFile::remove(path(QStringLiteral("song.txt")));
    // The file is replaced by a three-byte one, so a size above 3 shows that the second Save
    // really wrote.
    writeFile(QStringLiteral("song.txt"), QByteArray("old"));
    reporter.boxes.clear();
    run(FileIEditorExtensions::Save);
    EXPECT_TRUE(reporter.boxes.isEmpty());
    EXPECT_GT(QFileInfo(path(QStringLiteral("song.txt"))).size(), 3);
}

TEST_F(FileCommandTest, FileCommands_OverwriteQuestionForTheFinalName)
{
    struct Case {
        const char* name;
        // The overwrite question is asked for "song.c6w", the name after the extension is added,
        // not for "song" as typed.
        int answer; // 0 "&Yes", 1 "&No"; -1 Return or Escape (the box's default and escape button)
        bool overwritten;
    } cases[] = {
        {"Yes", 0, true},
        {"No", 1, false},
        {"Return or Escape", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(QStringLiteral("song.c6w"), QByteArray("old"));
        doc()->setCurrentFileName(QString());
        reporter.boxes.clear();
        reporter.fileNames = {path(QStringLiteral("song"))};
        reporter.questionAnswers.clear();
        // With no queued answer the reporter takes the box's default, which is No (button 1).
        if (c.answer >= 0)
            reporter.questionAnswers = {c.answer};
        run(FileIEditorExtensions::SaveAs);

        const QList<Box> questions = boxesOf(QStringLiteral("question"));
        ASSERT_EQ(questions.size(), 1);
        const Box& question = questions.first();
        EXPECT_EQ(question.caption, QStringLiteral("PIREL-VORN Editor"));
        EXPECT_EQ(question.text, QStringLiteral("Overwrite \n'%1'?").arg(path(QStringLiteral("song.c6w"))));
        EXPECT_EQ(question.details, (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No")}));
        EXPECT_EQ(question.defaultButton, 1);
        EXPECT_EQ(question.escapeButton, 1);
        EXPECT_EQ(question.parent, mainWindow.get());

        EXPECT_EQ(QFileInfo(path(QStringLiteral("song.c6w"))).size() > 3, c.overwritten);
        // The document takes the name only when the file was really overwritten.
        EXPECT_EQ(doc()->getCurrentFileName().isEmpty(), !c.overwritten);
        EXPECT_TRUE(informationTexts().isEmpty());
    }
}

// The document's save question answered Yes runs the Save command; when that save is given up,
// the New or Open that asked is given up with it, and a later save runs nothing unasked.
TEST_F(FileCommandTest, FileCommands_GivenUpSaveDropsTheWaitingNewOrOpen)
{
    const QString other = path(QStringLiteral("other.c6w"));
    // other.c6w is written first, so that saving under it raises the overwrite question in the
    // third case.
    core->qobject()->fileSave(other);
    doc()->setCurrentFileName(QString());
    struct Case {
        const char* name;
        FileIEditorExtensions::SaveType asking;
        QStringList names;     // the open prompt's name, then the save prompt's
        QList<int> overwrite;  // the overwrite question's answers
    } cases[] = {
        {"new, save prompt cancelled", FileIEditorExtensions::New, {QString()}, {}},
        {"open, save prompt cancelled", FileIEditorExtensions::Open, {other, QString()}, {}},
        {"new, overwrite declined", FileIEditorExtensions::New, {other}, {1}},
        {"open, empty base name", FileIEditorExtensions::Open, {other, path(QStringLiteral(".c6w"))}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc()->setCurrentFileName(QString());
        // A changed volume makes the document dirty, so New or Open raises the save question,
        // which is answered Yes.
        setVolume(otherVolume());
        reporter.boxes.clear();
        reporter.answers = {Answer::Yes};
        reporter.fileNames = c.names;
        reporter.questionAnswers = c.overwrite;
        run(c.asking);
        ASSERT_EQ(boxesOf(QStringLiteral("warningYesNoCancel")).size(), 1);
        ASSERT_EQ(boxesOf(QStringLiteral("saveFile")).size(), 1);
        EXPECT_TRUE(doc()->getCurrentFileName().isEmpty());

        // The spy is created after the given-up run, so it only counts newDoc signals that the
        // later Save As might set off.
        QSignalSpy newDocs(core->qobject(), SIGNAL(newDoc()));
        const int kept = volume();
        const QString later = path(QStringLiteral("later.c6w"));
        QFile::remove(later);
        reporter.fileNames = {later};
        run(FileIEditorExtensions::SaveAs);
        EXPECT_EQ(doc()->getCurrentFileName(), later);
        EXPECT_EQ(volume(), kept);
        // The kept volume and the absence of newDoc together show that the dropped New or Open did
        // not run after this save.
        EXPECT_EQ(newDocs.count(), 0);
    }
}

// ---- Bad files -------------------------------------------------------------------------------------

TEST_F(FileCommandTest, FileCommands_BadFilesKeepTheImageAndTheName)
{
    const int kept = otherVolume();
    setVolume(kept);
    const QString saved = path(QStringLiteral("kept.c6w"));
    // The saved file also becomes the document's name, which the bad opens must leave in place.
    core->qobject()->fileSave(saved);
    QFile whole(saved);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    // More than 16 bytes guarantees that the half copy is cut short yet still holds some data.
    ASSERT_GT(bytes.size(), 16);
    writeFile(QStringLiteral("cut.c6w"), bytes.left(bytes.size() / 2));
    writeFile(QStringLiteral("foreign.r2y"), QByteArray(64, '\x5a'));

    struct Case {
        const char* name;
        FileIEditorExtensions::SaveType type;
    } cases[] = {
        {"cut.c6w", FileIEditorExtensions::Open},
        {"foreign.r2y", FileIEditorExtensions::ImportVoice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.boxes.clear();
        reporter.fileNames = {path(QLatin1String(c.name))};
        run(c.type);
        EXPECT_EQ(informationTexts(), QStringList{QStringLiteral("Error opening file")});
        EXPECT_EQ(volume(), kept);
        // After each failed open, one information box reports the error while the volume and the
        // current name stay as they were.
        EXPECT_EQ(doc()->getCurrentFileName(), saved);
    }
}

// ---- Life ------------------------------------------------------------------------------------------

TEST_F(FileCommandTest, FileCommands_WithoutMemoryApiEndSilently)
{
    reporter.fileNames = {path(QStringLiteral("song"))};
    // EX_postInitialize is never called, so the command has no memory API.
    QPointer<FileIEditorExtensions> command =
        new FileIEditorExtensions(FileIEditorExtensions::SaveAs, addOn, mainWindow.get());
    EXPECT_EQ(command->EX_execute(), 0);
    // Delivering deferred deletions alone is enough to dispose of the command, and no prompt is
    // shown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(command.isNull());
    EXPECT_TRUE(reporter.boxes.isEmpty());
}

TEST_F(FileCommandTest, FileCommands_CommandOfADestroyedWindowNeverRuns)
{
    reporter.fileNames = {path(QStringLiteral("song"))};
    int32_t status = -1;
    // Creating instance 33 returns no widget but leaves a file command waiting under the main
    // window.
    EXPECT_EQ(addOn->GP_create(33, &status), nullptr);
    ASSERT_NE(mainWindow->findChild<FileIEditorExtensions*>(), nullptr);
    api()->MAPI_setWorkspace(nullptr);
    // Destroying the main window also destroys its child command before the command's own delay
    // runs out.
    mainWindow.reset();

    // A later timer fires after the command's would have.
    QTimer later;
    later.setSingleShot(true);
    QSignalSpy fired(&later, &QTimer::timeout);
    later.start(80);
    ASSERT_TRUE(fired.wait(5000));
    // Although a file name was queued, no box was shown and no song.c6w was written, so the
    // command never ran.
    EXPECT_TRUE(reporter.boxes.isEmpty());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("song.c6w"))));
}
