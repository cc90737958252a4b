// The main window's toolbar as the dialogs add-on makes it, on the real memory-API object over the
// shipped data: its buttons, what they open, the document-name label and the compare-mode buttons.

#include "DialogsAddOnFixture.h"
#include "FakeMemAPI.h"
#include "FakePrefsQuery.h"
#include "MemoryStream.h"
#include "ReferenceImage.h"

#include <EditorGuids.h>
#include <FileIEditorExtensions.h>
#include <IPirelVoiceData.h>
#include <QMimeSourceFactory.h>
#include <ResultCodes.h>
#include <Toolbar.h>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMetaMethod>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <thread>

using namespace ResultCodes;

namespace {

// Part and parameter numbers for the indexed-parameter calls. The tests use them only to make a
// change that marks the document dirty.
constexpr short kPart = 0x37;
constexpr short kPartVolume = 13;

using Editor = FakeClientServices::Editor;

// An entry for the dialogs add-on's editor at index, in the form the services record opened
// editors.
Editor dialogs(int index)
{
    return {dialogsGuid(), index};
}

// Builds the toolbar the add-on makes for the main window, bound to the core's real memory API
// with the client services associated.
class ToolbarTest : public DialogsAddOnTest {
protected:
    void SetUp() override
    {
        DialogsAddOnTest::SetUp();
        // An ASSERT in the base SetUp returns only from that function, so a fatal failure there
        // must stop this one too.
        if (HasFatalFailure())
            return;
        // All saved files go into this temporary folder.
        ASSERT_TRUE(folder.isValid());
        // Over the core's own reporter, which came later; the document reaches the host through
        // the services, as in compare mode.
        m_coreReporter = UserReporter::install(&reporter);
        api()->MAPI_associate(nullptr, nullptr, -1, &services);
        int32_t status = -1;
        // The cast is null if the add-on returns some other widget for the toolbar index.
        toolbar = dynamic_cast<ToolbarIEditorExtensions*>(addOn->GP_create(DialogsAddOn::kToolbarEditor, &status));
        ASSERT_NE(toolbar, nullptr);
        // As the host does once the toolbar exists.
        ASSERT_EQ(toolbar->EX_postInitialize(api()), kSuccess);
        // Cleared after setup so each test counts only the editors its own actions open.
        services.openedEditors.clear();
    }
    void TearDown() override
    {
        // Restored only if one was replaced, keeping the core's reporter for the base TearDown.
        if (m_coreReporter)
            UserReporter::install(m_coreReporter);
        DialogsAddOnTest::TearDown();
    }

    IPirelVoiceData* doc() const { return core->qobject(); }
    QString path(const QString& name) const { return QDir(folder.path()).absoluteFilePath(name); }
    QString label() const
    {
        auto* shown = toolbar->findChild<QLabel*>(QStringLiteral("DocumentNameLabel"));
        // A missing label reads as "<no label>", so comparisons fail instead of dereferencing
        // null.
        return shown ? shown->text() : QStringLiteral("<no label>");
    }
    QToolButton* button(const char* name) const { return toolbar->findChild<QToolButton*>(QLatin1String(name)); }
    void changeAParameter()
    {
        // Reads the current value and writes 6 if it was 5, otherwise 5. The write is therefore
        // always a real change, for example 5 to 6 or 64 to 5. The ASSERT leaves only this helper.
        const int volume = api()->MAPI_getIndParam(kPart, kPartVolume, 1, false, nullptr);
        ASSERT_EQ(kSuccess, api()->MAPI_setIndParam(kPart, kPartVolume, 1, volume == 5 ? 6 : 5, 0,
                                                    IMemAPI::kPostNotify));
    }
    // One file command as the menu runs it, the file prompt answering `fileName`.
    void runCommand(FileIEditorExtensions::SaveType type, const QString& fileName)
    {
        // The next file prompt answers with this name.
        reporter.fileNames = {fileName};
        // The command deletes itself after executing. The QPointer lets the test check that once
        // posted deletes are processed.
        QPointer<FileIEditorExtensions> command = new FileIEditorExtensions(type, addOn, mainWindow.get());
        command->EX_postInitialize(api());
        command->EX_execute();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(command.isNull());
    }

    QTemporaryDir folder;
    RecordingUserReporter reporter;
    ToolbarIEditorExtensions* toolbar = nullptr;

private:
    IUserReporter* m_coreReporter = nullptr;
};

} // namespace

// ---- The editor it is to the host ------------------------------------------------------------------

TEST_F(ToolbarTest, Toolbar_AnswersAsAnEditorOfTheAddOn)
{
    // The host's calls for load, save and execute all succeed on the toolbar.
    EXPECT_EQ(toolbar->ppd_save(nullptr), kSuccess);
    EXPECT_EQ(toolbar->ppd_load(nullptr), kSuccess);
    EXPECT_EQ(toolbar->EX_execute(), kSuccess);
    EXPECT_EQ(toolbar->memapi(), api());

    // A null out-pointer is refused with this error code.
    EXPECT_EQ(toolbar->EX_module(nullptr), int32_t(0x80000008));
    IGenericEditorPluginInterface* module = nullptr;
    EXPECT_EQ(toolbar->EX_module(&module), kSuccess);
    EXPECT_EQ(module, addOn);
    // A toolbar made without an add-on gives the same error and clears the out-pointer, even
    // though it held the add-on before.
    ToolbarIEditorExtensions orphan(nullptr, nullptr, nullptr);
    module = addOn;
    EXPECT_EQ(orphan.EX_module(&module), int32_t(0x80000008));
    EXPECT_EQ(module, nullptr);

    // The toolbar and its base names return the object's own address. The interface name returns
    // the IEditorExtensions subobject, which may sit at another address.
    void* self = toolbar;
    EXPECT_EQ(toolbar->qt_cast("ToolbarIEditorExtensions"), self);
    EXPECT_EQ(toolbar->qt_cast("IEditorExtensions"), static_cast<void*>(static_cast<IEditorExtensions*>(toolbar)));
    for (const char* base : {"CXPQToolbar", "CPirelToolbar", "QToolBar"})
        EXPECT_EQ(toolbar->qt_cast(base), self) << base;
    EXPECT_EQ(toolbar->qt_cast("CJWDToolbar"), nullptr);

    // The slots the add-on and the buttons connect to by name.
    QStringList slotList;
    const QMetaObject* meta = toolbar->metaObject();
    // Starting at methodOffset lists only this class's own signals and slots, in declaration
    // order. The list must match exactly, with no extra methods.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        slotList << QString::fromLatin1(meta->method(i).methodSignature());
    EXPECT_EQ(slotList, (QStringList{"launchSetup()", "launchSave()", "launchOpen()", "launchTransmit()",
                                  "launchReceive()", "launchMixer()", "launchStore()", "OnShowEditWindow()",
                                  "OnMonitor()", "OnImport()", "OnStore()", "OnCompare()", "OnShowLibraryWindow()",
                                  "OnEnterCompareMode(bool)", "OnDirty(bool)"}));
    EXPECT_STREQ(meta->superClass()->className(), "CXPQToolbar");
    EXPECT_STREQ(meta->superClass()->superClass()->className(), "CPirelToolbar");
    // SetDisplayString is found on the grandparent, so a connection by name to it resolves.
    EXPECT_GE(meta->superClass()->superClass()->indexOfSlot("SetDisplayString(QString)"), 0);
}

// ---- Its face --------------------------------------------------------------------------------------

TEST_F(ToolbarTest, Toolbar_ShowsItsButtonsInOrderAtTheirImageSizes)
{
    mainWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow.get()));
    EXPECT_EQ(toolbar->objectName(), QStringLiteral("CPirelToolbar"));
    EXPECT_FALSE(toolbar->isMovable());
    EXPECT_EQ(mainWindow->toolBarArea(toolbar), Qt::TopToolBarArea);
    EXPECT_GE(toolbar->width(), 300);
    EXPECT_GE(toolbar->height(), 34);

    QStringList order;
    for (QAction* action : toolbar->actions()) {
        QWidget* widget = toolbar->widgetForAction(action);
        // Separators read "-", widgets by object name, and an action without a widget reads "?".
        order << (action->isSeparator() ? QStringLiteral("-") : widget ? widget->objectName() : QStringLiteral("?"));
    }
    EXPECT_EQ(order, (QStringList{"OpenButton", "SaveButton", "-", "SetupButton", "-", "TransmitButton",
                                  "ReceiveButton", "-", "MixerButton", "DocumentNameLabel"}));

    const struct {
        const char* name;
        const char* tooltip;
        const char* image;
        QSize size;
    } buttons[] = {
        {"OpenButton", "Open...", "pirel_ToolbarOpen.png", {16, 16}},
        {"SaveButton", "Save...", "pirel_ToolbarSave.png", {15, 16}},
        {"SetupButton", "Setup...", "pirel_ToolbarSetup.png", {16, 16}},
        {"TransmitButton", "Transmit Multi Bulk", "pirel_ToolbarTransmitMulti.png", {16, 16}},
        {"ReceiveButton", "Receive Multi Bulk", "pirel_ToolbarReceiveMulti.png", {16, 16}},
        {"MixerButton", "Show Part Mixer", "pirel_ToolbarMixerIcon.png", {16, 16}},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        QToolButton* shown = button(b.name);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->toolTip(), QLatin1String(b.tooltip));
        EXPECT_EQ(shown->iconSize(), b.size);
        const QImage expected = fromMimeSource(QLatin1String(b.image)).toImage();
        ASSERT_FALSE(expected.isNull());
        // The icon is rendered at the button's icon size and converted to the image's format, so
        // only a pixel difference fails.
        EXPECT_EQ(shown->icon().pixmap(b.size).toImage().convertToFormat(expected.format()), expected);
    }
}

TEST_F(ToolbarTest, Toolbar_MatchesItsReferencePicture)
{
    // Made dirty first, so the picture shows the "Untitled*" label.
    changeAParameter();
    ASSERT_EQ(label(), QStringLiteral("Untitled*"));
    // A fixed size and place so the picture comes out the same on each run.
    mainWindow->resize(460, 120);
    // Away from where the pointer rests, so no button shows itself raised under it.
    mainWindow->move(200, 200);
    mainWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow.get()));
    ASSERT_FALSE(button("OpenButton")->underMouse());
    EXPECT_TRUE(matchesReference(*mainWindow, QStringLiteral("screens"), QStringLiteral("toolbar")));
}

// ---- What it opens ---------------------------------------------------------------------------------

TEST_F(ToolbarTest, Toolbar_ButtonsAndSlotsOpenTheirEditorsThroughTheHost)
{
    mainWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow.get()));
    for (const char* name : {"OpenButton", "SaveButton", "SetupButton", "TransmitButton", "ReceiveButton",
                             "MixerButton"}) {
        ASSERT_NE(button(name), nullptr) << name;
        // In click order, the six buttons open dialogs 13, 15, 5, 7 and 4, then the part mixer.
        QTest::mouseClick(button(name), Qt::LeftButton);
    }
    // launchStore and OnStore both open dialog 37. The library slots open library editors 1, 2 and
    // 8, in the order called.
    toolbar->launchStore();
    toolbar->OnStore();
    toolbar->OnShowLibraryWindow();
    toolbar->OnImport();
    toolbar->OnShowEditWindow();
    const QUuid library = VoiceLibraryModule::guid.toQUuid();
    EXPECT_EQ(services.openedEditors,
              (QList<Editor>{dialogs(13), dialogs(15), dialogs(5), dialogs(7), dialogs(4),
                             {EditorGuids::partMixer.toQUuid(), 1}, dialogs(37), dialogs(37), {library, 1},
                             {library, 2}, {library, 8}}));

    // Without client services there is nobody to ask.
    QMainWindow window;
    // Made with no client services.
    ToolbarIEditorExtensions alone(addOn, nullptr, &window);
    for (QToolButton* each : alone.findChildren<QToolButton*>())
        each->click();
    // Invoked by name, as these are the slot names others connect to.
    for (const char* slot : {"launchStore", "OnStore", "OnShowLibraryWindow", "OnImport", "OnShowEditWindow"})
        QMetaObject::invokeMethod(&alone, slot);
    // Still the eleven from above: with no services, clicking and slots open nothing.
    EXPECT_EQ(services.openedEditors.size(), 11);
}

TEST_F(ToolbarTest, Toolbar_MonitorAndCompareToggleTheDocumentsModes)
{
    const bool monitor = doc()->monitorMode();
    // Each call flips monitor mode, so two calls return it to where it started.
    toolbar->OnMonitor();
    EXPECT_EQ(doc()->monitorMode(), !monitor);
    toolbar->OnMonitor();
    EXPECT_EQ(doc()->monitorMode(), monitor);

    ASSERT_FALSE(doc()->compareMode());
    toolbar->OnCompare();
    EXPECT_TRUE(doc()->compareMode());
    toolbar->OnCompare();
    EXPECT_FALSE(doc()->compareMode());

    // Without a memory API, or one without the voice data, the modes stay.
    FakeMemAPI plain;
    // Rebinding to null or to a fake with no voice data makes both slots do nothing, so the modes
    // stay as they were.
    for (IMemAPI* other : {static_cast<IMemAPI*>(nullptr), static_cast<IMemAPI*>(&plain)}) {
        toolbar->EX_postInitialize(other);
        toolbar->OnMonitor();
        toolbar->OnCompare();
        EXPECT_EQ(doc()->monitorMode(), monitor);
        EXPECT_FALSE(doc()->compareMode());
    }
}

// ---- The document's name ---------------------------------------------------------------------------

TEST_F(ToolbarTest, Toolbar_LabelFollowsTheDocumentsNameAndUnsavedChanges)
{
    EXPECT_EQ(label(), QStringLiteral("Untitled"));
    changeAParameter();
    EXPECT_EQ(label(), QStringLiteral("Untitled*"));

    // SaveAs with "song" saves to "song.c6w" in the folder. The label shows that full path with no
    // star.
    runCommand(FileIEditorExtensions::SaveAs, path(QStringLiteral("song")));
    EXPECT_EQ(label(), path(QStringLiteral("song.c6w")));
    changeAParameter();
    EXPECT_EQ(label(), path(QStringLiteral("song.c6w")) + QLatin1Char('*'));
    runCommand(FileIEditorExtensions::SaveAs, path(QStringLiteral("other")));
    EXPECT_EQ(label(), path(QStringLiteral("other.c6w")));

    // Opening the saved file shows its path, clean.
    runCommand(FileIEditorExtensions::Open, path(QStringLiteral("song.c6w")));
    EXPECT_EQ(label(), path(QStringLiteral("song.c6w")));
    // The three file prompts and nothing else.
    EXPECT_EQ(reporter.boxes.size(), 3);

    // Compare mode changes nothing on this toolbar.
    const QImage before = toolbar->grab().toImage();
    doc()->setCompareMode(true);
    EXPECT_EQ(toolbar->grab().toImage(), before);
    doc()->setCompareMode(false);

    // Without a memory API the label keeps what it shows.
    toolbar->EX_postInitialize(nullptr);
    toolbar->OnDirty(true);
    toolbar->SetDisplayString(QStringLiteral("other text"));
    EXPECT_EQ(label(), path(QStringLiteral("song.c6w")));
}

// The host saves its project on a thread of its own: the save takes the document's mark away, and
// the label follows on the GUI thread, as it follows every other change of the mark.
TEST_F(ToolbarTest, Toolbar_LabelLosesItsMarkWhenTheHostSavesTheProjectOnAnotherThread)
{
    FakePrefsQuery prefs;
    // Prefs are associated for the save; the last line unhooks them before the local prefs object
    // dies.
    api()->MAPI_associate(nullptr, &prefs, 0, nullptr);
    changeAParameter();
    ASSERT_EQ(label(), QStringLiteral("Untitled*"));

    MemoryStream project;
    int32_t result = -1;
    // The save runs on its own thread and is joined, so it has finished before the checks.
    std::thread([&] { result = api()->MAPI_saveIStream(&project); }).join();
    ASSERT_EQ(result, kSuccess);
    ASSERT_FALSE(core->qobject()->DSL_documentDirty());
    // Nothing touched the toolbar on the host's thread.
    EXPECT_EQ(label(), QStringLiteral("Untitled*"));
    // qWaitFor processes events until the label drops its star, or until it times out.
    EXPECT_TRUE(QTest::qWaitFor([this] { return label() == QStringLiteral("Untitled"); })) << label().toStdString();
    EXPECT_FALSE(doc()->isDocDirty());

    // The next change marks it again.
    changeAParameter();
    EXPECT_EQ(label(), QStringLiteral("Untitled*"));
    api()->MAPI_associate(nullptr, nullptr, 0, nullptr);
}

TEST_F(ToolbarTest, Toolbar_CompareModeSetsTheFirstCompareAndStoreButtonsFound)
{
    // Made in this order: a nested Compare button comes before a later direct one, and a push
    // button named like the Store button is not a tool button.
    auto* group = new QWidget(toolbar);
    auto* nestedCompare = new QToolButton(group);
    nestedCompare->setObjectName(QStringLiteral("CompareButton"));
    nestedCompare->setCheckable(true);
    auto* laterCompare = new QToolButton(toolbar);
    laterCompare->setObjectName(QStringLiteral("CompareButton"));
    laterCompare->setCheckable(true);
    auto* pushStore = new QPushButton(toolbar);
    pushStore->setObjectName(QStringLiteral("StoreButton"));
    auto* store = new QToolButton(toolbar);
    store->setObjectName(QStringLiteral("StoreButton"));

    // Turned on, off and on again, so both directions and re-entry are checked.
    for (bool on : {true, false, true}) {
        SCOPED_TRACE(on);
        toolbar->OnEnterCompareMode(on);
        EXPECT_EQ(nestedCompare->isChecked(), on);
        // Store is disabled while in compare mode and enabled again on leaving it. The push button
        // of the same name is never touched.
        EXPECT_EQ(store->isEnabled(), !on);
        EXPECT_FALSE(laterCompare->isChecked());
        EXPECT_TRUE(pushStore->isEnabled());
    }
    // Through the memory API's signal, as the add-on connected it.
    doc()->setCompareMode(false);
    // The loop left compare mode on, so switching it off through the document shows the signal
    // reaching the toolbar.
    EXPECT_FALSE(nestedCompare->isChecked());
    doc()->setCompareMode(true);
    EXPECT_TRUE(nestedCompare->isChecked());
    EXPECT_FALSE(store->isEnabled());
    doc()->setCompareMode(false);
    EXPECT_FALSE(nestedCompare->isChecked());
    EXPECT_TRUE(store->isEnabled());
}
