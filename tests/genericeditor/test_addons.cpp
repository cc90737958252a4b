/*
 * Checks how the generic editor component finds, starts, notifies and ends its add-ons, and how
 * the add-on base class behaves. The AddOnTest fixture builds a product folder that holds valid
 * add-ons, libraries that are not add-ons, and valid add-ons in places the scan must not look. The
 * fixture libraries record their loads, factory calls, entry calls, releases and unloads in
 * AddOnLog, and the tests assert on that log, so the log is cleared before each case. The last
 * tests drive CGenericEditorAddOn directly through a small subclass and check the flag-word and
 * instance arithmetic of TGP_Information.
 */
#include "AddOnLog.h"
#include "ComponentFixture.h"

#include <CGenericEditorAddOn.h>
#include <CUserInterfaceServer.h>
#include <HostIdentifiers.h>
#include <IGenericEditorPluginInterface.h>
#include <ResultCodes.h>
#include <TAddOnDescriptor.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QKeySequence>
#include <QLibrary>

using namespace ResultCodes;

namespace {

// Fixture library names. The scan test expects kA, kB and kC to be the only add-ons kept, in that
// order.
const QString kA = QStringLiteral("libFixtureEditorsA.dylib");
const QString kB = QStringLiteral("libFixtureEditorsB.dylib");
// A copy of A under a suffix in mixed case.
const QString kC = QStringLiteral("libFixtureEditorsC.DyLib");
// The scan loads both of these and then rejects them. Only kNullEntry reaches the factory call,
// and both end up unloaded.
const QString kNoEntry = QStringLiteral("libFixtureNoEntry.dylib");
const QString kNullEntry = QStringLiteral("libFixtureNullEntry.dylib");
// The scan test expects this library never to be loaded, even though it lies in the add-on folder.
const QString kSharedObject = QStringLiteral("libFixtureSharedObject.so");

// VORN_FIXTURE_ADDONS_DIR is joined to the slash as adjacent string literals at compile time, so
// the build must define it as a quoted path.
QString builtFixture(const QString& name)
{
    return QStringLiteral(VORN_FIXTURE_ADDONS_DIR "/") + name;
}

// A product folder (component/ and addons/ below a temporary folder) holding the fixture add-ons
// in the add-on folder, beside files that are no add-on, and valid add-ons where the component
// must not look: beside the component and in the folder above it.
class AddOnTest : public ComponentTest {
protected:
    // AddOnLog is static and shared by all tests. It is cleared before any fixture is copied, so
    // only this test's loads and calls are seen.
    void SetUp() override
    {
        ComponentTest::SetUp();
        AddOnLog::clear();
        // Copied in an order other than the listing's.
        for (const QString& fixture : {kNullEntry, kB, kSharedObject, kC, kA, kNoEntry})
            install(fixture, QStringLiteral("addons/") + fixture);
        // These two files are not libraries; one has an add-on-like name and the other a different
        // suffix. The scan test expects neither of them in the loaded log.
        m_product.write(QStringLiteral("addons/x.dylib.bak"), "not a library\n");
        m_product.write(QStringLiteral("addons/garbage.dylib"), "not a library either\n");
        // Valid copies of A, one beside the component and one in the product folder above it. The
        // scan test's loaded list holds only the five libraries of the add-on folder, so these two
        // must never be loaded.
        install(kA, QStringLiteral("component/libBeside.dylib"));
        install(kA, QStringLiteral("libAbove.dylib"));
    }

    // Copies a built fixture to a path relative to the product folder, creating parent folders
    // first. QFile::copy does not overwrite an existing file, so each target must be new.
    // ASSERT_TRUE in a void helper returns only from the helper: a failed copy is reported with
    // its relative path, but SetUp keeps going.
    void install(const QString& fixture, const QString& relative)
    {
        const QString target = m_product.filePath(relative);
        QDir().mkpath(QFileInfo(target).path());
        ASSERT_TRUE(QFile::copy(builtFixture(fixture), target)) << qPrintable(relative);
    }

    // The add-on object the entry of `library` made, as the library logged it.
    static const void* objectOf(const QString& library)
    {
        for (const AddOnLog::Entry& entry : AddOnLog::entries()) {
            if (entry.library == library && entry.call == QLatin1String("factory") && !entry.arguments.isEmpty())
                return reinterpret_cast<const void*>(entry.arguments.first());
        }
        return nullptr;
    }

    QString addOnFolder() const { return m_product.filePath(QStringLiteral("addons")); }
};

} // namespace

// ---- The scan -------------------------------------------------------------------------------------

TEST(AddOns, Library_QLibraryLoadsAnElfLibraryByItsFullDylibPath)
{
    // Loads A directly, without the component, to show that QLibrary loads and resolves the
    // fixture by its full path. The object from the entry starts with one reference, so one
    // Release returns 0.
    AddOnLog::clear();
    QLibrary library(builtFixture(kA));
    ASSERT_TRUE(library.load()) << qPrintable(library.errorString());
    const auto entry = reinterpret_cast<GP_FactoryFunction>(library.resolve(kGP_FactoryEntry));
    ASSERT_NE(entry, nullptr);
    IGenericEditorPluginInterface* addOn = entry();
    ASSERT_NE(addOn, nullptr);
    EXPECT_EQ(addOn->Release(), 0u);
    EXPECT_TRUE(library.unload());
    // Unloading the only handle makes the library log its unload under kA, and nothing else
    // unloads.
    EXPECT_EQ(AddOnLog::librariesWith(QStringLiteral("unloaded")), QStringList{kA});
}

// makeComponent runs the scan. Of the six libraries copied into the add-on folder in SetUp's
// order, only A, B and C are kept, and they come back as A, B, C.
TEST_F(AddOnTest, Scan_KeepsTheAddOnsOfTheAddOnFolderInListingOrderAndUnloadsTheRest)
{
    CompIMPInitialise* component = makeComponent();
    ASSERT_NE(component, nullptr);

    const QList<TAddOnDescriptor*>& descriptors = component->addOns()->descriptors();
    ASSERT_EQ(descriptors.size(), 3);
    const QStringList expected{kA, kB, kC};
    for (int i = 0; i < descriptors.size(); ++i) {
        const TAddOnDescriptor* descriptor = descriptors.at(i);
        SCOPED_TRACE(qPrintable(expected.at(i)));
        EXPECT_EQ(QFileInfo(descriptor->library->fileName()).fileName(), expected.at(i));
        EXPECT_TRUE(descriptor->library->isLoaded());
        // The scan leaves each descriptor's classId null and records the add-on folder as its
        // folder.
        EXPECT_TRUE(descriptor->classId.isNull());
        EXPECT_EQ(descriptor->folder.absolutePath(), addOnFolder());
        // The descriptor holds the same object that the library's factory logged, so the scan kept
        // what the factory made rather than asking again.
        EXPECT_EQ(descriptor->addOn, objectOf(expected.at(i)));
    }

    // Neither the text files, the ".so", nor the add-ons outside the add-on folder were loaded;
    // the libraries without an add-on were loaded and unloaded again.
    EXPECT_EQ(AddOnLog::librariesWith(QStringLiteral("loaded")), (QStringList{kA, kB, kC, kNoEntry, kNullEntry}));
    // kNoEntry never reaches the factory call, while kNullEntry does. Both rejected libraries are
    // unloaded; the three kept ones stay loaded.
    EXPECT_EQ(AddOnLog::librariesWith(QStringLiteral("factory")), (QStringList{kA, kB, kC, kNullEntry}));
    EXPECT_EQ(AddOnLog::librariesWith(QStringLiteral("unloaded")), (QStringList{kNoEntry, kNullEntry}));
    // Scanning does not initialise. No GP_initialize is called, and the add-on list is not marked
    // initialised until initializeAddOnModules runs.
    EXPECT_TRUE(AddOnLog::librariesWith(QStringLiteral("GP_initialize")).isEmpty());
    EXPECT_FALSE(component->addOns()->initialised());

    releaseAndWait(component);
}

// With the add-on folder removed, the scan yields a component with no descriptors and loads no
// library at all.
TEST_F(AddOnTest, Scan_FindsNothingWithoutAnAddOnFolder)
{
    QDir(addOnFolder()).removeRecursively();
    CompIMPInitialise* component = makeComponent();
    ASSERT_NE(component, nullptr);
    EXPECT_TRUE(component->addOns()->descriptors().isEmpty());
    EXPECT_TRUE(AddOnLog::librariesWith(QStringLiteral("loaded")).isEmpty());
    releaseAndWait(component);
}

// ---- Initialisation -------------------------------------------------------------------------------

TEST_F(AddOnTest, Initialize_ReachesEveryAddOnOnceInListOrderWithTheMemoryAPI)
{
    CompIMPInitialise* component = makeComponent();
    ASSERT_NE(component, nullptr);
    // The memory API must be obtained first. The component then holds the fixture factory's API
    // object.
    ASSERT_EQ(component->obtainMemAPI(), kSuccess);
    ASSERT_EQ(component->memAPI(), &m_factory.api);
    // Captured before initialisation so it can be compared with the second argument each add-on
    // receives.
    IClientServices* services = component->ui();

    // Each kept add-on receives GP_initialize once, in descriptor order A, B, C. Its two pointer
    // arguments are the memory API and the client services.
    component->initializeAddOnModules(component->ui());
    EXPECT_TRUE(component->addOns()->initialised());
    EXPECT_EQ(AddOnLog::librariesWith(QStringLiteral("GP_initialize")), (QStringList{kA, kB, kC}));
    for (const AddOnLog::Entry& entry : AddOnLog::entries()) {
        if (entry.call == QLatin1String("GP_initialize")) {
            EXPECT_EQ(entry.arguments, (QList<quintptr>{quintptr(component->memAPI()), quintptr(services)}));
        }
    }

    // A later connection finds the memory API there and initialises nothing again.
    EXPECT_EQ(component->obtainMemAPI(), kSuccess);
    component->initializeAddOnModules(component->ui());
    // Still three calls: the second initializeAddOnModules finds the add-ons initialised and calls
    // none of them again.
    EXPECT_EQ(AddOnLog::librariesWith(QStringLiteral("GP_initialize")).size(), 3);
    // The factory's query counter stays at 1 across both obtainMemAPI calls.
    EXPECT_EQ(m_factory.queries.load(), 1);

    releaseAndWait(component);
}

// Initialising before the memory API exists still marks the add-ons as initialised. The call after
// obtainMemAPI therefore skips them, and GP_initialize is never called.
TEST_F(AddOnTest, Initialize_WithoutMemoryAPIMarksTheAddOnsAndNeverInitialisesThem)
{
    CompIMPInitialise* component = makeComponent();
    ASSERT_NE(component, nullptr);

    component->initializeAddOnModules(component->ui());
    EXPECT_TRUE(component->addOns()->initialised());
    ASSERT_EQ(component->obtainMemAPI(), kSuccess);
    component->initializeAddOnModules(component->ui());
    EXPECT_TRUE(AddOnLog::librariesWith(QStringLiteral("GP_initialize")).isEmpty());

    releaseAndWait(component);
}

// ---- User-interface events -----------------------------------------------------------------------

TEST_F(AddOnTest, UIEvent_ReachesTheAddOnsInListOrderThenTheMemoryAPI)
{
    CompIMPInitialise* component = makeComponent();
    ASSERT_NE(component, nullptr);
    // Before the memory API exists only the add-ons hear it.
    component->doNotifyAboutUIEvent(1);
    EXPECT_EQ(AddOnLog::librariesWith(QStringLiteral("GP_uiEvent")), (QStringList{kA, kB, kC}));

    AddOnLog::clear();
    // The fixture's API logs under the name "memory API", so its place in the log shows that it
    // hears the event after every add-on.
    m_factory.api.onUiEvent = [](unsigned event) {
        AddOnLog::record(QStringLiteral("memory API"), nullptr, QStringLiteral("GP_uiEvent"), {quintptr(event)});
    };
    ASSERT_EQ(component->obtainMemAPI(), kSuccess);
    component->doNotifyAboutUIEvent(0);
    EXPECT_EQ(AddOnLog::librariesWith(QStringLiteral("GP_uiEvent")), (QStringList{kA, kB, kC, "memory API"}));
    for (const AddOnLog::Entry& entry : AddOnLog::entries()) {
        if (entry.call == QLatin1String("GP_uiEvent")) {
            // Every recipient got the single argument 0, the value passed to doNotifyAboutUIEvent.
            EXPECT_EQ(entry.arguments, QList<quintptr>{0});
        }
    }
    // The hook is cleared before the release, so nothing after this test logs through it.
    m_factory.api.onUiEvent = nullptr;
    releaseAndWait(component);
}

// ---- The final release ----------------------------------------------------------------------------

TEST_F(AddOnTest, Release_GivesEachAddOnOneReleaseBeforeItsLibraryUnloads)
{
    CompIMPInitialise* component = makeComponent();
    ASSERT_NE(component, nullptr);
    ASSERT_EQ(component->obtainMemAPI(), kSuccess);
    component->initializeAddOnModules(component->ui());
    // The release comes after initialisation. Each add-on must then see exactly one Release, and
    // its destroyed entry must come before its library's unloaded entry. GP_terminate is never
    // called.
    releaseAndWait(component);

    for (const QString& library : {kA, kB, kC}) {
        SCOPED_TRACE(qPrintable(library));
        const void* addOn = objectOf(library);
        ASSERT_NE(addOn, nullptr);
        EXPECT_EQ(AddOnLog::count(addOn, QStringLiteral("Release")), 1);
        // find gives a position in the log, with -1 meaning absent, so comparing the two positions
        // checks the order.
        const int released = AddOnLog::find(library, QStringLiteral("destroyed"), addOn);
        const int unloaded = AddOnLog::find(library, QStringLiteral("unloaded"));
        EXPECT_NE(released, -1);
        EXPECT_NE(unloaded, -1);
        EXPECT_LT(released, unloaded);
    }
    EXPECT_TRUE(AddOnLog::librariesWith(QStringLiteral("GP_terminate")).isEmpty());
}

// ---- The add-on base ------------------------------------------------------------------------------

namespace {

// An add-on on the base that keeps its defaults; it describes every index with a name, a key and a
// menu path, and tells when it ends.
class BaseAddOn : public CGenericEditorAddOn {
public:
    // The caller's flag is set by the destructor, so a test can see when the last Release deleted
    // the object. The flag must outlive the add-on.
    explicit BaseAddOn(bool* destroyed)
        : m_destroyed(destroyed)
    {
    }

    // The index of the latest information request, so a test can see which index GP_rawInformation
    // passed on.
    int lastIndex = 0;

    int32_t GP_initialize(IMemAPI*, IClientServices*) override { return kSuccess; }
    int32_t GP_terminate() override { return kSuccess; }
    int32_t GP_uiEvent(unsigned) override { return kSuccess; }
    int GP_editorCount(int32_t* status) override
    {
        // Each override clears the status. The raw-information test starts the status at -1 and
        // reads kSuccess afterwards.
        clearStatus(status);
        return 1;
    }
    TGP_Information* GP_inforamtion(int index, int32_t* status) override
    {
        clearStatus(status);
        lastIndex = index;
        // Returns a record with the base's defaults, which the raw-information test checks field
        // by field. The record goes back through GP_releaseInformation.
        return newInformation();
    }
    QWidget* GP_create(int, int32_t* status) override
    {
        clearStatus(status);
        return nullptr;
    }
    IEditorExtensions* GP_extension(QWidget*, int32_t* status) override
    {
        clearStatus(status);
        return nullptr;
    }

protected:
    // Protected, so the object can only end through Release reaching zero, not through delete from
    // outside.
    ~BaseAddOn() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

} // namespace

// QueryInterface answers IUnknown and the plugin interface with the same plugin-interface pointer
// and one added reference. It refuses other interfaces with kNoInterface and a null out value.
TEST(AddOns, Base_AnswersItsTwoIdentifiersAndEndsWithTheLastRelease)
{
    bool destroyed = false;
    auto* addOn = new BaseAddOn(&destroyed);
    const struct {
        const char* name;
        CFUUIDRef id;
        bool answered;
    } cases[] = {
        {"IUnknown", IUnknownInterfaceID(), true},
        {"IGenericEditorPluginInterface", IGenericEditorPluginInterfaceID(), true},
        {"IMPInitialise", IMPInitialiseInterfaceID(), false},
        {"IPersistStream", IPersistStreamInterfaceID(), false},
    };
    for (const auto& c : cases) {
        // The out value starts non-null, so a refusal visibly writes nullptr into it.
        void* out = reinterpret_cast<void*>(0x1);
        const int32_t result = addOn->QueryInterface(CFUUIDGetUUIDBytes(c.id), &out);
        EXPECT_EQ(result, c.answered ? kSuccess : kNoInterface) << c.name;
        EXPECT_EQ(out, c.answered ? static_cast<void*>(static_cast<IGenericEditorPluginInterface*>(addOn)) : nullptr)
            << c.name;
        if (c.answered) {
            // Each answer added one reference to the count of 1 from new, so releasing it brings
            // the count back to 1.
            EXPECT_EQ(addOn->Release(), 1u) << c.name;
        }
    }
    // A null out pointer is refused rather than written through.
    EXPECT_EQ(addOn->QueryInterface(CFUUIDGetUUIDBytes(IUnknownInterfaceID()), nullptr), kNoInterface);

    // AddRef takes the count from 1 to 2. Only the Release that reaches 0 runs the destructor and
    // sets the flag.
    EXPECT_EQ(addOn->AddRef(), 2u);
    EXPECT_EQ(addOn->Release(), 1u);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(addOn->Release(), 0u);
    EXPECT_TRUE(destroyed);
}

TEST(AddOns, Base_NewRecordsCarryTheDefaultsAndTheRawDescriptionIsTheDescription)
{
    bool destroyed = false;
    auto* addOn = new BaseAddOn(&destroyed);
    int32_t status = -1;
    // GP_rawInformation passes the index, 7 here, unchanged to GP_inforamtion and returns that
    // record with a success status.
    TGP_Information* information = addOn->GP_rawInformation(7, &status);
    ASSERT_NE(information, nullptr);
    EXPECT_EQ(addOn->lastIndex, 7);
    EXPECT_EQ(status, kSuccess);

    EXPECT_TRUE(information->classId.isNull());
    EXPECT_EQ(information->servingAddOn, nullptr);
    EXPECT_EQ(information->subId, 0);
    EXPECT_EQ(information->entryName, nullptr);
    EXPECT_EQ(information->accelerator, nullptr);
    EXPECT_EQ(information->menuPath, nullptr);
    // Both positions default to 2100. flags defaults to 0x8000, which flagWord turns into
    // 0x80000000, the flag moved into the upper 16 bits.
    EXPECT_EQ(information->menuPosition, 2100);
    EXPECT_EQ(information->entryPosition, 2100);
    EXPECT_EQ(information->flags, 0x8000);
    EXPECT_EQ(information->flagWord(), 0x80000000u);
    EXPECT_STREQ(information->windowControlName, "");
    EXPECT_EQ(information->windowControlArgument, 0);
    EXPECT_EQ(information->instance, 0);
    EXPECT_EQ(information->menuId, -1);
    EXPECT_EQ(information->entryId, -1);

    // The record owns its objects; releasing it frees them (the sanitizer sees a leak otherwise).
    information->entryName = new QString(QStringLiteral("Part Mixer"));
    information->accelerator = new QKeySequence(QStringLiteral("Ctrl+M"));
    information->menuPath = new QString(QStringLiteral("&Windows[/]Part Mixer"));
    EXPECT_EQ(addOn->GP_releaseInformation(information), kSuccess);
    // A null record is refused with kFailure, and the base leaves GP_selectSubId unimplemented.
    EXPECT_EQ(addOn->GP_releaseInformation(nullptr), kFailure);
    EXPECT_EQ(addOn->GP_selectSubId(nullptr, 3), kNotImplemented);
    // The last reference goes here; this test does not track the destroyed flag.
    addOn->Release();
}

TEST(AddOns, Contract_FlagsHaveTheirWordFormAndInstancesKeepFourteenBitsOfTheIndex)
{
    const struct {
        uint16_t flag;
        uint32_t word;
    } flags[] = {
        {GP_FLAG_SINGLE_INSTANCE, 0x80000000u}, {GP_FLAG_SEPARATOR, 0x40000000u},
        {GP_FLAG_COMMAND, 0x10000000u},         {GP_FLAG_NO_LOCK, 0x08000000u},
        {GP_FLAG_HAND_OVER, 0x04000000u},       {GP_FLAG_OPEN_BY_DEFAULT, 0x02000000u},
        {GP_FLAG_TOOL_WINDOW, 0x01000000u},     {GP_FLAG_HIDE_ON_CLOSE, 0x00800000u},
        {GP_FLAG_CLOSE_OTHERS, 0x00400000u},
    };
    // Every 16-bit flag matches its 32-bit word. For example, GP_FLAG_SINGLE_INSTANCE gives
    // 0x80000000.
    for (const auto& f : flags)
        EXPECT_EQ(GP_flagWord(f.flag), f.word) << f.flag;
    // Equals the word of GP_FLAG_OPEN_BY_DEFAULT in the table above (0x02000000).
    EXPECT_EQ(GP_WORD_OPEN_BY_DEFAULT, 0x2000000u);

    // A zero instance or subId is taken from the low 14 bits of the index: 0x4005 gives 5, and
    // 0x7FFF gives 0x3FFF. A set subId is kept (9 stays 9), as is a positive instance (7 stays 7).
    // A negative instance also falls back to the index, so -1 with 0x8002 gives 2.
    const struct {
        int32_t instance;
        int32_t subId;
        int index;
        int32_t expectedInstance;
        int32_t expectedSubId;
    } cases[] = {
        {0, 0, 1, 1, 1},
        {0, 0, 0x4005, 5, 5},
        {0, 0, 0x7FFF, 0x3FFF, 0x3FFF},
        {0, 9, 0x4005, 5, 9},
        {7, 0, 3, 7, 3},
        {-1, 0, 0x8002, 2, 2},
    };
    for (const auto& c : cases) {
        // Only instance and subId are set. They and the index alone decide the two results here.
        TGP_Information information;
        information.instance = c.instance;
        information.subId = c.subId;
        EXPECT_EQ(information.instanceFor(c.index), c.expectedInstance) << c.index;
        EXPECT_EQ(information.subIdFor(c.index), c.expectedSubId) << c.index;
    }
}
