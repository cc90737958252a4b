// The dialogs add-on object: its editor table, what it makes per editor index, its initialisation
// and its reaction to the user-interface events.

#include "DialogsAddOnFixture.h"
#include "FakeMemAPI.h"

#include <CDial.h>
#include <FileIEditorExtensions.h>
#include <PartVoiceDialog.h>
#include <ResultCodes.h>
#include <StoredSettings.h>
#include <Toolbar.h>
#include <TransmitProgressIEditorExtensions.h>
#include <arpselectdialog.h>
#include <waveselectDialog.h>

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeySequence>
#include <QMap>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

using namespace ResultCodes;

namespace {

// The bundle identifier under which the component's module folder is looked up; the override is
// keyed on it.
const QString kComponentBundle = QStringLiteral("org.vornproject.vorn_xpq21_genericeditor");

// What the help viewer was asked to show, as "title|path".
QStringList s_helpShown;
// Stands in for the help viewer: it records the request and reports success, so no viewer opens.
bool recordHelp(const QString& title, const QString& path)
{
    s_helpShown.append(title + QLatin1Char('|') + path);
    return true;
}

// Points the component's module at the product folder, where the manual ships, while it lives.
struct ComponentInProduct {
    // Redirects the module folder for as long as this object lives; the destructor clears the
    // override again with an empty path.
    ComponentInProduct()
    {
        NS_Utilities::setModuleFolderOverride(kComponentBundle, QStringLiteral(VORN_PRODUCT_COMPONENT_DIR));
    }
    ~ComponentInProduct() { NS_Utilities::setModuleFolderOverride(kComponentBundle, QString()); }
};

// Lets the event loop run for `ms` milliseconds by waiting on a timer of that length.
void runEventsFor(int ms)
{
    // QSignalSpy::wait runs the event loop until the timer fires; the 5000 ms margin only guards
    // against a timer that never fires. A failed assertion ends only this helper.
    QTimer timer;
    timer.setSingleShot(true);
    QSignalSpy fired(&timer, &QTimer::timeout);
    timer.start(ms);
    ASSERT_TRUE(fired.wait(ms + 5000));
}

} // namespace

// Records where QDesktopServices was asked to go.
class UrlReceiver : public QObject {
    Q_OBJECT

public:
    // Filled by open, which QDesktopServices calls by that slot name; it must therefore be a slot.
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

// ---- The editor table ----------------------------------------------------------------------------

namespace {

// None expects no accelerator at all, Empty expects an accelerator object that holds no key, and
// Set expects one matching keyText.
enum class Key { None, Empty, Set };

// One expected record per editor index; the fields are compared one by one against the add-on's
// information record.
struct Description {
    int index;
    const char* name;
    const char* menuPath;
    Key key;
    const char* keyText;
    uint16_t menuPosition;
    uint16_t entryPosition;
    int32_t menuId;
    int32_t entryId;
    uint32_t flags;
};

// The flag word most rows carry. Rows that differ give their whole word, and words are always
// compared whole.
constexpr uint32_t kDefaultFlags = 0x90000000;

// A row with no menu entry: no path, no key, both positions at 2100, both ids at -1 and the
// default flags; the name is null unless given.
Description plain(int index, const char* name = nullptr)
{
    return {index, name, nullptr, Key::None, "", 2100, 2100, -1, -1, kDefaultFlags};
}

// Every index from -1 to 51 as the add-on must describe it.
QList<Description> expectedTable()
{
    // Rows listed here override the range defaults built below, because they are inserted last.
    const Description rows[] = {
        {1, "Manual", "&Help[/]&Manual...", Key::Set, "F1", 100, 0, 1050, 1150, kDefaultFlags},
        {2, "About", "&Help[/]&About...", Key::Empty, "", 100, 1, 1050, 1151, 0xD0000000},
        {3, "ReceiveVoice", "&Setup[/]Receive Voice Bulk", Key::Empty, "", 2, 4, 1020, 1111, kDefaultFlags},
        {4, "Receive Multi", "&Setup[/]Receive Multi Bulk", Key::Set, "Ctrl+R", 2, 2, 1020, 1109, kDefaultFlags},
        {5, "Setup", "&Setup[/]Set&up...", Key::Empty, "", 2, 0, 1020, 1107, kDefaultFlags},
        {6, "TransmitVoice", "&Setup[/]Transmit Voice Bulk...", Key::Empty, "", 2, 3, 1020, 1110, kDefaultFlags},
        {7, "Transmit Multi", "&Setup[/]Transmit Multi Bulk", Key::Set, "Ctrl+T", 2, 1, 1020, 1108, kDefaultFlags},
        plain(8, "Voice List"),
        plain(9, "Receive Preset Voices"),
        plain(10, "Arp Select"),
        {11, "Toolbar", nullptr, Key::None, "", 2100, 2100, -1, -1, 0x80000000},
        {12, "New", "&File[/]&New", Key::Set, "Ctrl+N", 1, 1, 1040, 1113, kDefaultFlags},
        {13, "Open", "&File[/]&Open...", Key::Set, "Ctrl+O", 1, 2, 1040, 1114, kDefaultFlags},
        {14, "Import", "&File[/]&Import Voice...", Key::Set, "Ctrl+I", 1, 3, 1040, 1115, kDefaultFlags},
        {15, "Save", "&File[/]&Save", Key::Set, "Ctrl+S", 1, 4, 1040, 1116, kDefaultFlags},
        {16, "Close", nullptr, Key::None, "", 2100, 100, -1, -1, 0xD8000000},
        {33, "SaveAs", "&File[/]Save &As...", Key::Empty, "", 1, 5, 1040, 1117, 0x98000000},
        plain(38, "Wave Select"),
    };
    // Every index from -1 to 51 starts as a nameless plain row, so 53 records are checked in all.
    // QMap::values returns them in key order, -1 first.
    QMap<int, Description> table;
    for (int index = -1; index <= 51; ++index)
        table.insert(index, plain(index));
    for (int index = 17; index <= 32; ++index)
        table.insert(index, {index, "Part Voice", nullptr, Key::Empty, "", 2100, 2100, -1, -1, kDefaultFlags});
    for (int index = 39; index <= 41; ++index)
        table.insert(index, plain(index, "Phrase Select"));
    for (int index = 42; index <= 45; ++index)
        table.insert(index, plain(index, "Wave Select"));
    for (const Description& row : rows)
        table.insert(row.index, row);
    // The ranges overwrite those defaults: 17 to 32 "Part Voice" with an empty key, 39 to 41
    // "Phrase Select" and 42 to 45 "Wave Select".
    return table.values();
}

} // namespace

TEST_F(DialogsAddOnTest, DialogsAddOn_DescribesEveryIndexAsTheTableSays)
{
    int32_t status = -1;
    // The editor count is 50 even though every index from -1 to 51 answers with a record; the
    // count does not bound the indices.
    EXPECT_EQ(addOn->GP_editorCount(&status), 50);
    EXPECT_EQ(status, 0);

    for (const Description& row : expectedTable()) {
        SCOPED_TRACE(row.index);
        status = -1;
        TGP_Information* record = addOn->GP_inforamtion(row.index, &status);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(record->classId, dialogsGuid());
        // These six fields are the same in every record, whatever the index.
        EXPECT_EQ(record->servingAddOn, nullptr);
        EXPECT_EQ(record->subId, 0);
        EXPECT_EQ(record->instance, 0);
        EXPECT_EQ(record->windowControlName[0], '\0');
        EXPECT_EQ(record->windowControlArgument, 0);

        EXPECT_EQ(record->entryName ? *record->entryName : QString(), QString::fromLatin1(row.name));
        // A null name and an empty name both compare as an empty QString above, so whether the
        // pointer is present is checked on its own.
        EXPECT_EQ(record->entryName != nullptr, row.name != nullptr);
        EXPECT_EQ(record->menuPath ? *record->menuPath : QString(), QString::fromLatin1(row.menuPath));
        EXPECT_EQ(record->menuPath != nullptr, row.menuPath != nullptr);
        switch (row.key) {
        case Key::None:
            EXPECT_EQ(record->accelerator, nullptr);
            break;
        case Key::Empty:
            ASSERT_NE(record->accelerator, nullptr);
            EXPECT_TRUE(record->accelerator->isEmpty());
            break;
        case Key::Set:
            ASSERT_NE(record->accelerator, nullptr);
            // A set key must equal the parsed sequence and also print back to the same text, e.g.
            // "Ctrl+R" for index 4.
            EXPECT_EQ(*record->accelerator, QKeySequence(QString::fromLatin1(row.keyText)));
            EXPECT_EQ(record->accelerator->toString(), QString::fromLatin1(row.keyText));
            break;
        }
        EXPECT_EQ(record->menuPosition, row.menuPosition);
        EXPECT_EQ(record->entryPosition, row.entryPosition);
        EXPECT_EQ(record->menuId, row.menuId);
        EXPECT_EQ(record->entryId, row.entryId);
        EXPECT_EQ(record->flagWord(), row.flags);

        // The raw description is the same description.
        TGP_Information* raw = addOn->GP_rawInformation(row.index, &status);
        ASSERT_NE(raw, nullptr);
        EXPECT_EQ(raw->flagWord(), record->flagWord());
        EXPECT_EQ(raw->menuPath ? *raw->menuPath : QString(), record->menuPath ? *record->menuPath : QString());

        // Each record is released separately; releasing null is refused with kFailure.
        EXPECT_EQ(addOn->GP_releaseInformation(raw), 0);
        EXPECT_EQ(addOn->GP_releaseInformation(record), 0);
    }
    EXPECT_EQ(addOn->GP_releaseInformation(nullptr), kFailure);
    EXPECT_EQ(addOn->GP_selectSubId(nullptr, 1), kNotImplemented);
}

TEST_F(DialogsAddOnTest, DialogsAddOn_AnswersItsTwoInterfacesOnly)
{
    // The add-on's own class identifier is not one of its interfaces. out is primed with a
    // non-null value first, so the test sees the refused query clear it to null.
    const CFUUIDBytes other = DialogsAddOn::guid.bytes();
    void* out = &log;
    EXPECT_EQ(addOn->QueryInterface(other, &out), kNoInterface);
    EXPECT_EQ(out, nullptr);
    for (CFUUIDRef id : {IUnknownInterfaceID(), IGenericEditorPluginInterfaceID()}) {
        // Each successful query adds a reference; the Release returning 1 removes it again,
        // leaving the fixture's own reference.
        ASSERT_EQ(addOn->QueryInterface(CFUUIDGetUUIDBytes(id), &out), 0);
        EXPECT_EQ(out, static_cast<void*>(addOn));
        EXPECT_EQ(addOn->Release(), 1u);
    }
    EXPECT_EQ(addOn->GP_terminate(), 0);
}

// ---- What each index makes -----------------------------------------------------------------------

namespace {

// The class GP_create must make for an index; an empty name stands for the indices that make no
// widget.
QString expectedClass(int index)
{
    if (index >= 17 && index <= 32)
        return QStringLiteral("DialogsIEditorExtensions<VoiceList>");
    if (index == 10 || (index >= 39 && index <= 41))
        return QStringLiteral("ListSelectIEditorExtensions");
    if (index == 38 || (index >= 42 && index <= 45))
        return QStringLiteral("WaveListIEditorExtensions");
    switch (index) {
    case 2:
        return QStringLiteral("DialogsIEditorExtensions<AboutDialog>");
    case 3:
        return QStringLiteral("DialogsIEditorExtensions<ReceiveDialog>");
    case 4:
        return QStringLiteral("DialogsIEditorExtensions<ReceivingDialog>");
    case 5:
        return QStringLiteral("DialogsIEditorExtensions<SetupDialog>");
    case 6:
        return QStringLiteral("DialogsIEditorExtensions<TransmitDialog>");
    case 7:
        return QStringLiteral("DialogsIEditorExtensions<TransmittingDialog>");
    case 8:
        return QStringLiteral("DialogsIEditorExtensions<VoiceListCategory>");
    case 9:
        return QStringLiteral("DialogsIEditorExtensions<PresetReceiveDialog>");
    case 11:
        return QStringLiteral("ToolbarIEditorExtensions");
    case 34:
    case 36:
        return QStringLiteral("TransmitProgressIEditorExtensions");
    case 37:
        return QStringLiteral("DialogsIEditorExtensions<StoreDialog>");
    default:
        return QString();
    }
}

} // namespace

TEST_F(DialogsAddOnTest, DialogsAddOn_CreatesTheTablesClassPerIndex)
{
    // The recorder replaces the help viewer and the manual folder is redirected, so that index 1
    // is only recorded; the old viewer is put back at the end.
    const auto previousViewer = NS_Utilities::setHelpViewer(&recordHelp);
    const ComponentInProduct component;
    s_helpShown.clear();

    // Each index is created exactly once, which makes the help and close counts at the end exact.
    for (int index = -1; index <= 51; ++index) {
        SCOPED_TRACE(index);
        int32_t status = -1;
        QWidget* editor = addOn->GP_create(index, &status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(classNameOf(editor), expectedClass(index));
        if (!editor)
            continue;
        EXPECT_EQ(editor->parentWidget(), mainWindow.get());

        status = -1;
        IEditorExtensions* extensions = addOn->GP_extension(editor, &status);
        EXPECT_EQ(status, 0);
        ASSERT_NE(extensions, nullptr);
        // The extension interface must be the created widget itself, reached by cast, and must
        // name this add-on as its module.
        EXPECT_EQ(extensions, dynamic_cast<IEditorExtensions*>(editor));
        IGenericEditorPluginInterface* module = nullptr;
        EXPECT_EQ(extensions->EX_module(&module), 0);
        EXPECT_EQ(module, addOn);

        if (auto* dialog = qobject_cast<QDialog*>(editor)) {
            EXPECT_TRUE(dialog->isModal());
            EXPECT_EQ(dialog->windowType(), Qt::Dialog);
            // Made without a name, a designer form takes its own.
            QString name;
            // Made without a name, each designer form takes its own: index 2 becomes "About box",
            // 8 "VoiceListCategory", and 17 to 32 "VoiceList". Every other dialog stays unnamed.
            if (index == 2)
                name = QStringLiteral("About box");
            else if (index == 8)
                name = QStringLiteral("VoiceListCategory");
            else if (index >= 17 && index <= 32)
                name = QStringLiteral("VoiceList");
            EXPECT_EQ(dialog->objectName(), name);
        }
        if (auto* list = dynamic_cast<VoiceList*>(editor)) {
            // Voice-list indices map onto channels: 17 gives channel 0 and 32 gives channel 15.
            EXPECT_EQ(list->channel(), index - 17);
        }
        if (auto* picker = dynamic_cast<WaveSelectDialog*>(editor)) {
            // Index 38 edits the drum key's wave at element 0, while 42 to 45 edit the normal
            // element's wave at elements 1 to 4.
            EXPECT_EQ(picker->normalElement(), index == 38 ? 0 : index - 41);
            EXPECT_EQ(picker->memAddr(), index == 38 ? QStringLiteral("FEkDrumKey/kDrmKeyWaveNumber")
                                                     : QStringLiteral("FEkNormalElement/kNrmElmWaveNumber"));
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("Wave Select"));
        }
        if (auto* picker = dynamic_cast<ArpSelectDialog*>(editor)) {
            static const char* const kAddresses[] = {"00kNormalAudition/kNrmAudPhraseNumber",
                                                     "00kDrumAudition/kDrmAudPhraseNumber",
                                                     "00kPluginAudition/kPlgAudPhraseNumber"};
            // Index 10 picks the arpeggio type; 39, 40 and 41 take the three audition addresses in
            // order, through kAddresses[index - 39].
            EXPECT_EQ(picker->memAddr(), QString::fromLatin1(index == 10 ? "00kCommon/kCommARPType" : kAddresses[index - 39]));
            EXPECT_TRUE(picker->queryRange());
            EXPECT_EQ(picker->caption(), index == 10 ? QStringLiteral("Arp Select Dialog")
                                                     : QStringLiteral("Audition Phrase List"));
        }
        if (auto* progress = dynamic_cast<TransmitProgressIEditorExtensions*>(editor)) {
            // Index 34 drives the edit-voice monitor action and 36 the voice one.
            EXPECT_EQ(classNameOf(progress->action()),
                      index == 34 ? QStringLiteral("MonitorEditVoiceAction") : QStringLiteral("MonitorVoiceAction"));
        }
    }

    // Index 1 showed the manual, index 16 closed the main window; no other index did either.
    ASSERT_EQ(s_helpShown.size(), 1);
    // The title and the absolute path of Manual.pdf in the product folder, joined by "|".
    EXPECT_EQ(s_helpShown[0], QStringLiteral("PIREL-VORN Tessora|")
                                  + QDir(QStringLiteral(VORN_PRODUCT_COMPONENT_DIR)).absoluteFilePath(QStringLiteral("Manual.pdf")));
    // Closing the main window reaches the client services only as CS_closeParent.
    EXPECT_EQ(log, QStringList{QStringLiteral("CS_closeParent")});
    // The five file commands wait in the main window.
    EXPECT_EQ(mainWindow->findChildren<FileIEditorExtensions*>().size(), 5);
    NS_Utilities::setHelpViewer(previousViewer);
}

TEST_F(DialogsAddOnTest, DialogsAddOn_MakesOneToolbarWhileItLives)
{
    int32_t status = -1;
    // The first toolbar is made inside the main window and joins its toolbars.
    QWidget* toolbar = addOn->GP_create(DialogsAddOn::kToolbarEditor, &status);
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->parentWidget(), mainWindow.get());
    EXPECT_TRUE(mainWindow->findChildren<QToolBar*>().contains(static_cast<QToolBar*>(toolbar)));

    status = -1;
    // While that toolbar lives, another request returns null and still reports status 0.
    EXPECT_EQ(addOn->GP_create(DialogsAddOn::kToolbarEditor, &status), nullptr);
    EXPECT_EQ(status, 0);

    // It follows the document's name, dirty state and compare mode.
    QObject* document = core->qobject();
    // A disconnect returning true proves the connection existed; the three calls cover the file
    // name, the dirty state and compare mode.
    EXPECT_TRUE(QObject::disconnect(document, SIGNAL(currentFileNameChanged(const QString&)), toolbar,
                                    SLOT(SetDisplayString(const QString&))));
    EXPECT_TRUE(QObject::disconnect(document, SIGNAL(onDirty(bool)), toolbar, SLOT(OnDirty(bool))));
    EXPECT_TRUE(QObject::disconnect(document, SIGNAL(enterCompareMode(bool)), toolbar, SLOT(OnEnterCompareMode(bool))));

    // Once the toolbar is deleted the add-on makes a new one, and again only one at a time.
    delete toolbar;
    QWidget* again = addOn->GP_create(DialogsAddOn::kToolbarEditor, &status);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(classNameOf(again), QStringLiteral("ToolbarIEditorExtensions"));
    EXPECT_EQ(addOn->GP_create(DialogsAddOn::kToolbarEditor, &status), nullptr);
}

TEST_F(DialogsAddOnTest, DialogsAddOn_FileCommandsRunFiftyMillisecondsLater)
{
    const struct {
        int index;
        FileIEditorExtensions::SaveType type;
    } cases[] = {
        {12, FileIEditorExtensions::New},         {13, FileIEditorExtensions::Open},
        {14, FileIEditorExtensions::ImportVoice}, {15, FileIEditorExtensions::Save},
        {33, FileIEditorExtensions::SaveAs},
    };
    // Each case waits for its command to be destroyed before the next begins, so findChildren sees
    // exactly one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        QElapsedTimer clock;
        clock.start();
        int32_t status = -1;
        EXPECT_EQ(addOn->GP_create(c.index, &status), nullptr);
        EXPECT_EQ(status, 0);

        const auto commands = mainWindow->findChildren<FileIEditorExtensions*>();
        ASSERT_EQ(commands.size(), 1);
        FileIEditorExtensions* command = commands[0];
        EXPECT_EQ(command->type(), c.type);
        EXPECT_EQ(command->memapi(), api());
        IGenericEditorPluginInterface* module = nullptr;
        EXPECT_EQ(command->EX_module(&module), 0);
        EXPECT_EQ(module, addOn);

        // It runs, and so goes, no sooner than 50 ms after the menu choice.
        QSignalSpy gone(command, &QObject::destroyed);
        // A command destroys itself after running, so its destruction marks the run; it must come
        // at least 50 ms after GP_create.
        ASSERT_TRUE(gone.wait(5000));
        EXPECT_GE(clock.elapsed(), 50);
    }
}

TEST_F(DialogsAddOnTest, DialogsAddOn_FileCommandGoesWithItsMainWindow)
{
    int32_t status = -1;
    EXPECT_EQ(addOn->GP_create(13, &status), nullptr);
    auto* command = mainWindow->findChild<FileIEditorExtensions*>();
    ASSERT_NE(command, nullptr);
    QSignalSpy gone(command, &QObject::destroyed);

    // The workspace is cleared first, then the main window is destroyed; the command, its child,
    // goes at once, as the immediate count of 1 shows.
    api()->MAPI_setWorkspace(nullptr);
    mainWindow.reset();
    EXPECT_EQ(gone.count(), 1);
    // Its timer goes with it: nothing runs on a deleted command.
    runEventsFor(100);
}

// ---- Initialisation ------------------------------------------------------------------------------

namespace {

// A memory API that records its port refresh into the test's log.
class PortLoggingMemAPI : public FakeMemAPI {
public:
    // Writes into the fixture's log, so its entry lands after the client services' entry and their
    // order can be checked.
    explicit PortLoggingMemAPI(QStringList* log)
        : m_log(log)
    {
    }
    int32_t MAPI_setPortsFromPreferences() override
    {
        m_log->append(QStringLiteral("MAPI_setPortsFromPreferences"));
        return kSuccess;
    }

private:
    QStringList* m_log;
};

} // namespace

TEST_F(DialogsAddOnTest, DialogsAddOn_InitialiseRefreshesThePortsOnlyWithBothPointers)
{
    // With both pointers present, the client services update their port information first and the
    // memory API reloads its ports second.
    const QStringList refresh{QStringLiteral("CS_updatePortInformation"), QStringLiteral("MAPI_setPortsFromPreferences")};
    const struct {
        bool withApi;
        bool withServices;
        QStringList calls;
    } cases[] = {
        {true, true, refresh},
        {true, false, {}},
        {false, true, {}},
        {false, false, {}},
    };
    PortLoggingMemAPI ports(&log);
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("api %1 services %2").arg(c.withApi).arg(c.withServices).toStdString());
        // A fresh add-on per case keeps earlier initialisations out. The log is cleared after
        // loading, so only GP_initialize's calls count, and Release must give 0 as the last
        // reference.
        IGenericEditorPluginInterface* fresh = loadAddOn();
        ASSERT_NE(fresh, nullptr);
        log.clear();
        EXPECT_EQ(fresh->GP_initialize(c.withApi ? &ports : nullptr, c.withServices ? &services : nullptr), 0);
        EXPECT_EQ(log, c.calls);
        EXPECT_EQ(fresh->Release(), 0u);
    }
}

TEST_F(DialogsAddOnTest, DialogsAddOn_InitialiseSetsTheDialMovementFromTheStoredSetting)
{
    // Only a stored 1 makes the dials vertical; a missing value, 0 and 2 all leave them
    // horizontal.
    const struct {
        QVariant stored;
        bool vertical;
    } cases[] = {
        {QVariant(), false},
        {1, true},
        {0, false},
        {2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        {
            // The block ends the settings handle before the add-on is loaded and reads the
            // setting.
            const auto settings = StoredSettings::open();
            if (c.stored.isValid())
                settings->setValue(QLatin1String(StoredSettings::kVerticalDials), c.stored);
            else
                settings->remove(QLatin1String(StoredSettings::kVerticalDials));
        }
        // The opposite mode is set first, so an initialise that did nothing would fail the check.
        CDial::setVerticalMode(!c.vertical);
        IGenericEditorPluginInterface* fresh = loadAddOn();
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->GP_initialize(nullptr, nullptr), 0);
        EXPECT_EQ(CDial::verticalMode(), c.vertical);
        fresh->Release();
    }
    // Vertical mode is global, so it is reset for the tests that follow.
    CDial::setVerticalMode(false);
}

// ---- User-interface events -----------------------------------------------------------------------

namespace {

// Counts the events it sees as another object's filter.
class FilterCounter : public QWidget {
public:
    int filtered = 0;

protected:
    // Counts only QEvent::User, and returns false so that the event still reaches the main window.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::User)
            ++filtered;
        return false;
    }
};

} // namespace

TEST_F(DialogsAddOnTest, DialogsAddOn_MenusBuiltOpenTheToolbar)
{
    EXPECT_EQ(addOn->GP_uiEvent(GP_UI_MENUS_BUILT), 0);
    // The menus-built event asks the client services to open editor 11, the toolbar, of this
    // add-on.
    EXPECT_EQ(services.openedEditors, (QList<FakeClientServices::Editor>{{dialogsGuid(), 11}}));
    // Events the add-on does not know change nothing.
    EXPECT_EQ(addOn->GP_uiEvent(3), 0);
    EXPECT_EQ(addOn->GP_uiEvent(1000), 0);
    EXPECT_EQ(services.openedEditors.size(), 1);
}

TEST_F(DialogsAddOnTest, DialogsAddOn_RemovedInterfaceTakesTheToolbarOutOfTheMainWindowsFilters)
{
    FilterCounter toolbar;
    // This widget is registered as the open toolbar and filters the main window's events, just as
    // the real toolbar would.
    services.openEditors.insert({dialogsGuid(), 11}, &toolbar);
    mainWindow->installEventFilter(&toolbar);
    // Sends a User event synchronously and reports whether the filter saw it.
    const auto filteredNow = [&] {
        const int before = toolbar.filtered;
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(mainWindow.get(), &event);
        return toolbar.filtered > before;
    };
    ASSERT_TRUE(filteredNow());

    // Without a memory API there is no main window to look at.
    IGenericEditorPluginInterface* withoutApi = loadAddOn();
    ASSERT_NE(withoutApi, nullptr);
    withoutApi->GP_initialize(nullptr, &services);
    EXPECT_EQ(withoutApi->GP_uiEvent(GP_UI_REMOVED), 0);
    EXPECT_TRUE(filteredNow());
    withoutApi->Release();

    // The fixture's add-on has a memory API, finds the main window and removes the toolbar's
    // filter, without opening any editor.
    EXPECT_EQ(addOn->GP_uiEvent(GP_UI_REMOVED), 0);
    EXPECT_FALSE(filteredNow());
    EXPECT_TRUE(services.openedEditors.isEmpty());
}

TEST_F(DialogsAddOnTest, DialogsAddOn_ReopenedEditorsOpenThePresetReceiveDialogLater)
{
    const QList<FakeClientServices::Editor> once{{dialogsGuid(), 9}};
    QElapsedTimer clock;
    clock.start();
    // Nothing opens during the event itself; editor 9 opens no sooner than 250 ms later.
    EXPECT_EQ(addOn->GP_uiEvent(GP_UI_EDITORS_REOPENED), 0);
    EXPECT_TRUE(services.openedEditors.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !services.openedEditors.isEmpty(); }, 5000));
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_EQ(services.openedEditors, once);

    // Each event opens it once.
    services.openedEditors.clear();
    // Two events in a row give two openings; they are not merged into one.
    addOn->GP_uiEvent(GP_UI_EDITORS_REOPENED);
    addOn->GP_uiEvent(GP_UI_EDITORS_REOPENED);
    EXPECT_TRUE(QTest::qWaitFor([&] { return services.openedEditors.size() >= 2; }, 5000));
    EXPECT_EQ(services.openedEditors, once + once);
}

TEST_F(DialogsAddOnTest, DialogsAddOn_ReleasedBeforeTheReopenTimerOpensNothing)
{
    IGenericEditorPluginInterface* fresh = loadAddOn();
    ASSERT_NE(fresh, nullptr);
    fresh->GP_initialize(nullptr, &services);
    fresh->GP_uiEvent(GP_UI_EDITORS_REOPENED);
    // The add-on is released while its reopen timer is pending, and 400 ms is longer than the 250
    // ms delay seen above, so nothing may open.
    EXPECT_EQ(fresh->Release(), 0u);
    runEventsFor(400);
    EXPECT_TRUE(services.openedEditors.isEmpty());
}

// ---- The manual ----------------------------------------------------------------------------------

TEST_F(DialogsAddOnTest, DialogsAddOn_ManualOpensTheShippedPdfAsALocalFile)
{
    // With no help viewer set, the add-on opens the manual through QDesktopServices. The receiver
    // takes "file" URLs instead of opening them.
    const auto previousViewer = NS_Utilities::setHelpViewer(nullptr);
    const ComponentInProduct component;
    UrlReceiver receiver;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &receiver, "open");

    int32_t status = -1;
    EXPECT_EQ(addOn->GP_create(DialogsAddOn::kHelpEditor, &status), nullptr);
    EXPECT_EQ(status, 0);

    // The handler and the viewer are restored before any assertion, so a failed ASSERT cannot
    // leave the handler pointing at the receiver.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    NS_Utilities::setHelpViewer(previousViewer);

    ASSERT_EQ(receiver.urls.size(), 1);
    const QUrl url = receiver.urls[0];
    ASSERT_TRUE(url.isLocalFile());
    EXPECT_EQ(url.toLocalFile(), QDir(QStringLiteral(VORN_PRODUCT_COMPONENT_DIR)).absoluteFilePath(QStringLiteral("Manual.pdf")));
    QFile manual(url.toLocalFile());
    ASSERT_TRUE(manual.open(QIODevice::ReadOnly));
    const QByteArray pdf = manual.readAll();
    // The file must be a real PDF: its header starts with "%PDF-" and, once surrounding whitespace
    // is trimmed, it ends with "%%EOF".
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
}

#include "test_dialogsaddon.moc"
