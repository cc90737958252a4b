/*
 * Drives the document side of the shipped memory-API object through its file commands and dirty
 * flags. Each test changes one parameter through MAPI_setIndParam and then calls fileNew, fileOpen
 * or fileSave. It checks the save prompts and information boxes the scripted reporter recorded,
 * the editors the fake client services were asked to open, the signals emitted and the value read
 * back. A Yes answer does not save at once: it opens the dialogs' save command, and the pending
 * new or open runs only when a later fileSave succeeds. Further tests cover how names are stored
 * and move the current folder, and which thread emits the dirty signal.
 */
#include "DocumentBoxes.h"
#include "FakeClientServices.h"
#include "ShippedMemAPITest.h"

#include <CLibraryFile.h>
#include <EditorModules.h>
#include <IPirelVoiceData.h>
#include <ResultCodes.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

using namespace ResultCodes;

namespace {

// Element and parameter indices of the one value these tests edit; volume() and setVolume() pass
// them to the per-channel parameter calls.
constexpr short kPart = 0x37;
constexpr short kPartVolume = 13;

using Answer = IUserReporter::Answer;

// The document side of the real object on the shipped data, with client services that record
// the editors opened and a reporter that answers the save prompt from a script.
class DocumentTest : public ShippedMemAPITest {
protected:
    void SetUp() override
    {
        ShippedMemAPITest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // Associates the fake services with the object, so editor requests such as the save
        // command that a Yes answer opens land in services.openedEditors.
        core->api()->MAPI_associate(nullptr, nullptr, -1, &services);
        // setCurrentFileName moves the process's current folder, as the table of names shows, so
        // the folder is kept here and restored in TearDown to keep later tests independent.
        m_previousFolder = QDir::currentPath();
    }
    void TearDown() override { QDir::setCurrent(m_previousFolder); }

    PirelIMemAPIQObject* doc() const { return core->qobject(); }
    QString path(const QString& name) const { return folder.filePath(name); }
    int volume(int channel = 1) const
    {
        // Reads the value with no status pointer; channel defaults to 1.
        return core->api()->MAPI_getIndParam(kPart, kPartVolume, short(channel), false, nullptr);
    }
    void setVolume(int value, int channel = 1)
    {
        // The write is asserted because each later check compares against the value written here.
        ASSERT_EQ(kSuccess, core->api()->MAPI_setIndParam(kPart, kPartVolume, short(channel), value, 0,
                                                          IMemAPI::kPostNotify));
    }
    // The save prompts shown so far.
    int prompts() const
    {
        // Only boxes of kind warningYesNoCancel count; the information boxes shown for failed
        // opens or saves are read through informationTexts().
        int count = 0;
        for (const RecordingUserReporter::Box& box : reporter.boxes)
            count += box.kind == QLatin1String("warningYesNoCancel") ? 1 : 0;
        return count;
    }
    // The information boxes shown so far, as their texts.
    QStringList informationTexts() const { return documentInformationTexts(reporter); }
    QList<FakeClientServices::Editor> saveCommands(int count) const
    {
        // count copies of the editor entry recorded when the document opens its save command: the
        // dialogs module at index 15.
        return QList<FakeClientServices::Editor>(count, {DialogsModule::guid, 15});
    }

    // Removed with its contents when the fixture is destroyed; every file a test writes lives
    // here.
    QTemporaryDir folder;
    FakeClientServices services;
    // Answers each box from its answers list in order and records every box and cursor call.
    RecordingUserReporter reporter;

private:
    QString m_previousFolder;
};

// ---- The save prompt -------------------------------------------------------------------------------

TEST_F(DocumentTest, FileNew_CleanDocumentAsksNothingAndStartsAnew)
{
    // A name is set first so the test can see fileNew clear it; no prompt follows, so setting a
    // name does not dirty the document.
    doc()->setCurrentFileName(path(QStringLiteral("old.c6w")));
    QSignalSpy newDocs(doc(), SIGNAL(newDoc()));
    QSignalSpy names(doc(), SIGNAL(currentFileNameChanged(QString)));
    doc()->fileNew();
    EXPECT_EQ(0, prompts());
    EXPECT_EQ(1, newDocs.count());
    ASSERT_EQ(1, names.count());
    // The new document has no name, and the one name signal carries the empty string.
    EXPECT_EQ(QString(), names.first().first().toString());
    EXPECT_EQ(QString(), doc()->getCurrentFileName());
    EXPECT_TRUE(services.openedEditors.isEmpty());
    // Cursor calls were made, and cursorBalanced() reports them balanced.
    EXPECT_TRUE(reporter.cursorBalanced());
    EXPECT_FALSE(reporter.cursorCalls.isEmpty());
}

TEST_F(DocumentTest, FileNew_DirtyAskedNoResetsAndCancelKeepsEverything)
{
    const int initial = volume();
    // Picks a value that differs from the initial one: 5 becomes 6 and anything else becomes 5, so
    // the write always changes the value.
    setVolume(initial == 5 ? 6 : 5);
    doc()->setCurrentFileName(path(QStringLiteral("kept.c6w")));
    QSignalSpy newDocs(doc(), SIGNAL(newDoc()));

    // Cancel abandons the new document: no newDoc signal, and the edit, the dirty flag and the
    // name all stay.
    reporter.answers = {Answer::Cancel};
    doc()->fileNew();
    ASSERT_EQ(1, prompts());
    const RecordingUserReporter::Box prompt = reporter.boxes.first();
    EXPECT_EQ(QStringLiteral("Save Tessora Information"), prompt.caption);
    EXPECT_EQ(QStringLiteral("Save the modified Multi-Part data?"), prompt.text);
    EXPECT_EQ(nullptr, prompt.parent);
    EXPECT_EQ(0, newDocs.count());
    EXPECT_TRUE(doc()->isDocDirty());
    EXPECT_NE(initial, volume());
    EXPECT_EQ(path(QStringLiteral("kept.c6w")), doc()->getCurrentFileName());

    // No discards the edit: the memory is reset, so the volume reads its initial value again and
    // the name is cleared.
    reporter.answers = {Answer::No};
    doc()->fileNew();
    EXPECT_EQ(2, prompts());
    EXPECT_EQ(1, newDocs.count());
    EXPECT_FALSE(doc()->isDocDirty());
    EXPECT_EQ(initial, volume());
    EXPECT_EQ(QString(), doc()->getCurrentFileName());
    // Neither Cancel nor No opens the save command.
    EXPECT_TRUE(services.openedEditors.isEmpty());
    EXPECT_TRUE(reporter.cursorBalanced());
}

// Yes hands the document to the dialogs' save command; the new document follows its save.
TEST_F(DocumentTest, FileNew_YesSavesThroughTheSaveCommandThenStartsAnew)
{
    const int initial = volume();
    setVolume(initial == 5 ? 6 : 5);
    QSignalSpy newDocs(doc(), SIGNAL(newDoc()));
    QSignalSpy saves(doc(), SIGNAL(voiceLibrarySaved()));

    // Yes does not start the new document yet; it stays dirty until the save command's fileSave
    // runs.
    reporter.answers = {Answer::Yes};
    doc()->fileNew();
    EXPECT_EQ(saveCommands(1), services.openedEditors);
    EXPECT_EQ(0, newDocs.count());
    EXPECT_TRUE(doc()->isDocDirty());

    const QString saved = path(QStringLiteral("before-new.c6w"));
    // This save stands for the user finishing the save dialog; after writing the file it runs the
    // pending new document, which resets the value and clears the name just given.
    doc()->fileSave(saved);
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_EQ(1, saves.count());
    EXPECT_EQ(1, newDocs.count());
    EXPECT_EQ(initial, volume());
    EXPECT_EQ(QString(), doc()->getCurrentFileName());
    // The pending new document does not ask again after the save.
    EXPECT_EQ(1, prompts());
    EXPECT_TRUE(reporter.cursorBalanced());
}

TEST_F(DocumentTest, FileOpen_DirtyAskedYesOpensAfterTheSave)
{
    const int initial = volume();
    const int other = initial == 5 ? 6 : 5;
    const QString first = path(QStringLiteral("first.c6w"));
    // Stores the initial value in the file that will be reopened.
    doc()->fileSave(first);

    setVolume(other);
    reporter.answers = {Answer::Yes};
    // Yes defers the open: the save command opens and the edited value stays until the save.
    doc()->fileOpen(first, false);
    EXPECT_EQ(saveCommands(1), services.openedEditors);
    EXPECT_EQ(other, volume());

    const QString second = path(QStringLiteral("second.c6w"));
    // Saving the edited document as second.c6w runs the pending open of first.c6w, so the initial
    // value comes back and first.c6w becomes the name.
    doc()->fileSave(second);
    EXPECT_TRUE(QFile::exists(second));
    EXPECT_EQ(initial, volume());
    EXPECT_EQ(first, doc()->getCurrentFileName());
    EXPECT_FALSE(doc()->isDocDirty());
    // Neither the save nor the deferred open showed an error box.
    EXPECT_TRUE(informationTexts().isEmpty());
    EXPECT_TRUE(reporter.cursorBalanced());
}

TEST_F(DocumentTest, FileOpen_DirtyAskedNoOpensAndCancelChangesNothing)
{
    const int initial = volume();
    const int other = initial == 5 ? 6 : 5;
    const QString saved = path(QStringLiteral("doc.c6w"));
    doc()->fileSave(saved);
    setVolume(other);

    reporter.answers = {Answer::Cancel};
    // Cancel skips the open, leaving the edit and the dirty flag.
    doc()->fileOpen(saved, false);
    EXPECT_EQ(other, volume());
    EXPECT_TRUE(doc()->isDocDirty());

    reporter.answers = {Answer::No};
    // No opens at once without saving, so the file's initial value replaces the edit.
    doc()->fileOpen(saved, true);
    EXPECT_EQ(initial, volume());
    // Asked to mark the opened document dirty.
    EXPECT_TRUE(doc()->isDocDirty());
    EXPECT_EQ(2, prompts());
    // Neither answer opened the save command.
    EXPECT_TRUE(services.openedEditors.isEmpty());
}

// Edits, then a voice load (which cleans the edit buffer): the edits are still unsaved.
TEST_F(DocumentTest, FileNew_AsksAfterEditsFollowedByAVoiceLoad)
{
    setVolume(volume() == 5 ? 6 : 5);
    // isDocDirty now reports false, yet fileNew below still asks, so the prompt does not rest on
    // that flag alone.
    doc()->dirty(false);
    EXPECT_FALSE(doc()->isDocDirty());
    reporter.answers = {Answer::Cancel};
    doc()->fileNew();
    EXPECT_EQ(1, prompts());

    reporter.answers = {Answer::Cancel};
    // fileOpen prompts in the same situation.
    doc()->fileOpen(path(QStringLiteral("other.c6w")), false);
    EXPECT_EQ(2, prompts());
}

// ---- Failures --------------------------------------------------------------------------------------

TEST_F(DocumentTest, FileOpen_FailureShowsItsBoxAndKeepsTheState)
{
    const int initial = volume();
    const QString saved = path(QStringLiteral("kept.c6w"));
    // A good save sets the name and clean state that the failed opens must keep.
    doc()->fileSave(saved);
    QSignalSpy names(doc(), SIGNAL(currentFileNameChanged(QString)));

    QFile broken(path(QStringLiteral("broken.c6w")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a document");
    broken.close();
    // A missing file and a file whose bytes are not a document fail the same way.
    for (const QString& name : {path(QStringLiteral("missing.c6w")), broken.fileName()}) {
        SCOPED_TRACE(name.toStdString());
        doc()->fileOpen(name, false);
    }
    // Each failure shows one information box with the same text, and the value and name stay, with
    // no name signal.
    EXPECT_EQ((QStringList{QStringLiteral("Error opening file"), QStringLiteral("Error opening file")}),
              informationTexts());
    EXPECT_EQ(initial, volume());
    EXPECT_EQ(saved, doc()->getCurrentFileName());
    EXPECT_EQ(0, names.count());
    EXPECT_TRUE(reporter.cursorBalanced());
}

// A failed save keeps the document dirty, so the new document it was asked for asks again.
TEST_F(DocumentTest, FileSave_FailureShowsItsBoxAndThePendingNewAsksAgain)
{
    const int other = volume() == 5 ? 6 : 5;
    setVolume(other);
    QSignalSpy newDocs(doc(), SIGNAL(newDoc()));
    QSignalSpy saves(doc(), SIGNAL(voiceLibrarySaved()));

    // Answers in order: Yes to the first prompt, Ok to the error box, Cancel to the prompt asked
    // again after the failure.
    reporter.answers = {Answer::Yes, Answer::Ok, Answer::Cancel};
    doc()->fileNew();
    // The folder does not exist, so the save fails.
    doc()->fileSave(path(QStringLiteral("no/such/folder/doc.c6w")));
    EXPECT_EQ(QStringList{QStringLiteral("Error saving file")}, informationTexts());
    // Two prompts: the first, and the one asked again because the failed save left the document
    // dirty; Cancel then drops the new document.
    EXPECT_EQ(2, prompts());
    EXPECT_EQ(0, saves.count());
    EXPECT_EQ(0, newDocs.count());
    EXPECT_TRUE(doc()->isDocDirty());
    EXPECT_EQ(other, volume());
    EXPECT_EQ(QString(), doc()->getCurrentFileName());
    EXPECT_TRUE(reporter.cursorBalanced());

    // The action ran once: a later save runs nothing more.
    doc()->fileSave(path(QStringLiteral("doc.c6w")));
    EXPECT_EQ(0, newDocs.count());
    EXPECT_EQ(2, prompts());
}

// ---- Round trip ------------------------------------------------------------------------------------

TEST_F(DocumentTest, FileSaveAndOpen_ValueComesBackAndObserversRefresh)
{
    const int initial = volume();
    const int other = initial == 5 ? 6 : 5;
    const QString saved = path(QStringLiteral("song.c6w"));
    QSignalSpy names(doc(), SIGNAL(currentFileNameChanged(QString)));
    // The first save sets the name, giving the first of two name signals.
    doc()->fileSave(saved);
    ASSERT_TRUE(QFile::exists(saved));
    EXPECT_EQ(saved, doc()->getCurrentFileName());

    setVolume(other);
    reporter.answers = {Answer::No};
    // The observer watches the same parameter and channel, and its earlier calls are cleared, so
    // only calls caused by the open are seen.
    RecordingProxyWidget observer;
    observe(observer, kPart, kPartVolume, 1);
    observer.clearCalls();
    doc()->fileOpen(saved, false);
    EXPECT_EQ(initial, volume());
    EXPECT_FALSE(observer.calls().isEmpty());
    EXPECT_EQ(saved, doc()->getCurrentFileName());
    // Reopening under the same name still emits the name signal a second time.
    ASSERT_EQ(2, names.count());
    EXPECT_EQ(saved, names.last().first().toString());
    EXPECT_FALSE(doc()->isDocDirty());
    EXPECT_TRUE(reporter.cursorBalanced());
}

// Save As "song.txt", then Save: the document stays "song.txt" and never lands on "song.c6w".
TEST_F(DocumentTest, FileSave_KeepsTheNameTheUserConfirmed)
{
    // A file with the c6w extension sits beside the chosen name and must come through both saves
    // unchanged.
    const QString neighbour = path(QStringLiteral("song.c6w"));
    QFile existing(neighbour);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("someone else's");
    existing.close();

    const QString chosen = path(QStringLiteral("song.txt"));
    // The .txt extension is kept as given.
    doc()->fileSave(chosen);
    EXPECT_EQ(chosen, doc()->getCurrentFileName());
    setVolume(volume() == 5 ? 6 : 5);
    // Saving again under the current name writes song.txt, not song.c6w.
    doc()->fileSave(doc()->getCurrentFileName());

    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray("someone else's"), existing.readAll());
    EXPECT_EQ(chosen, doc()->getCurrentFileName());
    EXPECT_FALSE(doc()->isDocDirty());
}

// ---- File names ------------------------------------------------------------------------------------

struct NameCase {
    // Names the case in the SCOPED_TRACE output.
    const char* what;
    const char* given;   // relative to the temporary folder, or empty
    const char* stored;  // relative to the temporary folder; null: the previous name stays
    const char* folder;  // the current folder afterwards, relative to the temporary folder
};

// A name ending in .r2y, in any case, is not stored and emits no signal, yet the current folder
// still moves to its folder; .r2y inside a folder name or before the last extension does not
// count. Relative names resolve against the current folder and .. is cleaned away.
const NameCase kNameCases[] = {
    {"relative", "song.c6w", "song.c6w", ""},
    {"no extension", "song", "song", ""},
    {"several dots", "song.bak.c6w", "song.bak.c6w", ""},
    {"another extension", "song.txt", "song.txt", ""},
    {"import suffix", "sub/kit.r2y", nullptr, "sub"},
    {"import suffix in capitals", "sub/KIT.R2Y", nullptr, "sub"},
    {"import suffix inside the path", "kits.r2y/song.c6w", "kits.r2y/song.c6w", "kits.r2y"},
    {"import suffix before the extension", "a.r2y.c6w", "a.r2y.c6w", ""},
    {"folder up", "sub/../song.c6w", "song.c6w", ""},
};

TEST_F(DocumentTest, SetCurrentFileName_TableOfNames)
{
    // The folders some cases name must exist, since the current folder moves into them.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("sub")));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("kits.r2y")));
    // The current folder is compared through canonical paths, which resolve symbolic links on both
    // sides.
    const QString canonical = QDir(folder.path()).canonicalPath();
    const QString previous = path(QStringLiteral("previous.c6w"));
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same name and current folder, since the previous case may have
        // moved the folder.
        doc()->setCurrentFileName(previous);
        ASSERT_TRUE(QDir::setCurrent(folder.path()));
        const QString base = QDir::currentPath();
        QSignalSpy names(doc(), SIGNAL(currentFileNameChanged(QString)));
        doc()->setCurrentFileName(QString::fromLatin1(c.given));
        // Expected name: the cleaned absolute path, e.g. sub/../song.c6w gives the temporary
        // folder plus /song.c6w; a null stored value expects the previous name.
        const QString expected = c.stored ? QDir::cleanPath(base + QLatin1Char('/') + QLatin1String(c.stored)) : previous;
        EXPECT_EQ(expected, doc()->getCurrentFileName());
        EXPECT_EQ(c.stored ? 1 : 0, names.count());
        // Afterwards the current folder is the folder of the given name.
        EXPECT_EQ(QDir::cleanPath(canonical + QLatin1Char('/') + QLatin1String(c.folder)),
                  QDir(QDir::currentPath()).canonicalPath());
    }

    QSignalSpy names(doc(), SIGNAL(currentFileNameChanged(QString)));
    // An empty name clears the stored name and emits one signal carrying the empty string.
    doc()->setCurrentFileName(QString());
    EXPECT_EQ(QString(), doc()->getCurrentFileName());
    ASSERT_EQ(1, names.count());
    EXPECT_EQ(QString(), names.first().first().toString());
}

// ---- Dirty flags -----------------------------------------------------------------------------------

TEST_F(DocumentTest, DirtyFlags_OneSignalPerChangeOnTheGuiThreadOnly)
{
    QSignalSpy dirty(doc(), SIGNAL(onDirty(bool)));
    // The voice-library flag alone emits no onDirty.
    doc()->setVoiceLibraryDirty(true);
    EXPECT_TRUE(doc()->isVoiceLibraryDirty());
    EXPECT_EQ(0, dirty.count());

    // Together these two calls emit a single onDirty(true).
    doc()->setEditBufferDirty(true);
    doc()->setDocDirty(true);
    ASSERT_EQ(1, dirty.count());
    EXPECT_TRUE(dirty.first().first().toBool());
    EXPECT_TRUE(doc()->isDocDirty());

    // Clearing the document flag emits again and clears the edit-buffer flag too.
    doc()->setDocDirty(false);
    EXPECT_EQ(2, dirty.count());
    EXPECT_FALSE(doc()->isEditBufferDirty());

    // Set on another thread: the signal follows on the GUI thread.
    std::unique_ptr<QThread> thread(QThread::create([this] { doc()->dirty(true); }));
    thread->start();
    ASSERT_TRUE(thread->wait(QDeadlineTimer(60000)));
    // The flag is set at once by the worker, but the signal waits for the GUI thread's event loop.
    EXPECT_EQ(2, dirty.count());
    EXPECT_TRUE(doc()->isEditBufferDirty());
    // Delivering the posted events emits it, carrying true.
    QCoreApplication::processEvents();
    ASSERT_EQ(3, dirty.count());
    EXPECT_TRUE(dirty.last().first().toBool());
}

TEST_F(DocumentTest, DirtyFlags_ParameterWriteSetsBothFlags)
{
    // A fresh document is clean.
    EXPECT_FALSE(doc()->DSL_documentDirty());
    // One parameter write sets both the DSL flag and the document flag.
    setVolume(volume() == 5 ? 6 : 5);
    EXPECT_TRUE(doc()->DSL_documentDirty());
    EXPECT_TRUE(doc()->isDocDirty());
    reporter.answers = {Answer::No};
    // Answering No resets the document and clears the flag.
    doc()->fileNew();
    EXPECT_FALSE(doc()->isDocDirty());
}

TEST_F(DocumentTest, VoiceData_ReachedByCastAndModuleIdentifiersAsPublished)
{
    // The voice-data interface is reached by dynamic_cast on the object MAPI_qself returns.
    auto* data = dynamic_cast<IPirelVoiceData*>(core->api()->MAPI_qself());
    ASSERT_NE(nullptr, data);
    // Each module identifier must equal its fixed value exactly.
    EXPECT_EQ(QUuid(QStringLiteral("{1ACA2154-5EFA-4154-8CF4-10A8B1B8720F}")), DialogsModule::guid);
    EXPECT_EQ(QUuid(QStringLiteral("{C982C1C9-DF7D-456E-9147-E7B66A941757}")), VoiceLibraryModule::guid);
    EXPECT_EQ(QUuid(QStringLiteral("{E3D3AD7B-79EA-49DC-8D0F-5EA17650C19C}")), DrumKeyModule::guid);
    EXPECT_EQ(QUuid(QStringLiteral("{2FF2DEBB-C7AD-4FFB-BADC-C349EC4078A9}")), NormalElementModule::guid);
    EXPECT_EQ(QUuid(QStringLiteral("{CD38DC80-836E-4644-93C8-61FC10C5F9C0}")), DetailDialogsModule::guid);
    EXPECT_EQ(QUuid(QStringLiteral("{6E9FAE4D-0CEE-41E7-9DAE-EB76550B2AA6}")), LFOModule::guid);
    // Without a workspace there is no top-level widget.
    EXPECT_EQ(nullptr, doc()->topLevelWidget());
}

// ---- The client services the later tests rely on ---------------------------------------------------

TEST_F(DocumentTest, FakeClientServices_HandsBackTheGivenWidgetAndFindsItUntilClosed)
{
    QWidget library;
    QWidget* out = &library;
    // With no widget registered, opening fails and out is set to null, though it held a widget.
    EXPECT_NE(kSuccess, services.CS_openEditor(VoiceLibraryModule::guid, 3, &out, nullptr, true));
    EXPECT_EQ(nullptr, out);
    EXPECT_NE(kSuccess, services.CS_isEditorOpened(VoiceLibraryModule::guid, 3, &out));

    // Registering a widget under module and index makes both calls succeed and hand it back.
    services.editorWidgets.insert({VoiceLibraryModule::guid, 3}, &library);
    EXPECT_EQ(kSuccess, services.CS_openEditor(VoiceLibraryModule::guid, 3, &out, nullptr, true));
    EXPECT_EQ(&library, out);
    out = nullptr;
    EXPECT_EQ(kSuccess, services.CS_isEditorOpened(VoiceLibraryModule::guid, 3, &out));
    EXPECT_EQ(&library, out);
    // Another index of the same module is not found, and out is nulled again.
    EXPECT_NE(kSuccess, services.CS_isEditorOpened(VoiceLibraryModule::guid, 4, &out));
    EXPECT_EQ(nullptr, out);
    // openedEditors records every open request, the failed one included.
    EXPECT_EQ((QList<FakeClientServices::Editor>(2, {VoiceLibraryModule::guid, 3})), services.openedEditors);

    // Closing removes the widget, so it is no longer found.
    services.CS_closeEditor(&library);
    EXPECT_NE(kSuccess, services.CS_isEditorOpened(VoiceLibraryModule::guid, 3, &out));
}

} // namespace
