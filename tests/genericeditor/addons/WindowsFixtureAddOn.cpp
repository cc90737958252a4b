// The fixture add-ons of the workspace and editor-window tests: one source, its editor table chosen
// at build time. FIXTURE_SET_WINDOWS offers one editor per flag (and a fixed-size one, a command, a
// dialog, one without menu entry and one whose creation yields nothing), all of one class;
// FIXTURE_SET_MENUS_A and FIXTURE_SET_MENUS_B give entries whose paths and positions exercise the
// menu order, each description with a class of its own; FIXTURE_SET_NONE has no editors. Every call
// is logged in the shared add-on log.

#include "FixtureAddOnBase.h"

#include <IEditorExtensions.h>
#include <IMemAPI.h>
#include <ResultCodes.h>

#include <QKeySequence>
#include <QLabel>
#include <QUuid>
#include <QVariant>
#include <QWidget>

#include <iterator>
#include <thread>

using namespace ResultCodes;

namespace {

// One row per editor; describe copies the row at position index - 1 into the information it
// returns, so row order fixes each editor's index.
struct EditorEntry {
    const char* name;
    // Null: no menu entry.
    const char* path;
    uint16_t menuPosition;
    uint16_t entryPosition;
    uint16_t flags;
    // Greater than 0: GP_create matches this instance number instead of the row's index.
    int instance;
    int subId;
    int menuId;
    int entryId;
    // Copied into the information's fixed buffer, cut to its size.
    const char* windowControl;
    int windowControlArgument;
    const char* accelerator;
    // Greater than 0: the window has this fixed width and height 100.
    int fixedWidth;
    // GP_create answers null.
    bool createsNothing;
    // The window keeps private data in the saved layout.
    bool keepsData;
};

// Combined with the other flag bits in the tables below.
constexpr uint16_t kSingle = 0x8000;

#if defined(FIXTURE_SET_WINDOWS)
// All editors share one class made from the library's file name alone, as classOf computes it with
// no index.
constexpr bool kClassPerEntry = false;
// Rows follow WindowsEditor in the workspace fixture, Single at index 1 to Keeper at index 13.
// Numbered has instance 40 and sub-id 7, so creating it takes instance 40, not 10.
const EditorEntry kEditors[] = {
    {"Single", "&Windows[/]Single", 4, 1, kSingle | 0x0200, 0, 0, -1, -1, "", 0, nullptr, 0, false, false},
    {"Multi", "&Windows[/]Multi", 4, 2, 0, 0, 0, -1, -1, "", 0, nullptr, 0, false, false},
    {"Tool", "&Windows[/]Tool", 4, 3, kSingle | 0x0100, 0, 0, -1, -1, "", 0, nullptr, 0, false, false},
    {"Hiding", "&Windows[/]Hiding", 4, 4, kSingle | 0x0080 | 0x0200, 0, 0, -1, -1, "", 0, nullptr, 0, false, false},
    {"Fixed", "&Windows[/]Fixed", 4, 5, kSingle, 0, 0, -1, -1, "", 0, nullptr, 200, false, false},
    {"Command", "&Tools[/]Command", 5, 1, 0x1000, 0, 0, -1, -1, "", 0, nullptr, 0, false, false},
    {"Dialog", "&Tools[/]Dialog", 5, 2, 0x1000 | 0x0400, 0, 0, -1, -1, "", 0, nullptr, 0, false, false},
    {"Unlocked", "&Windows[/]Unlocked", 4, 6, kSingle | 0x0800, 0, 0, -1, -1, "", 0, nullptr, 0, false, false},
    {"Exclusive", "&Windows[/]Exclusive", 4, 7, kSingle | 0x0040, 0, 0, -1, -1, "", 0, nullptr, 0, false, false},
    {"Numbered", nullptr, 2100, 2100, kSingle, 40, 7, -1, -1, "", 0, nullptr, 0, false, false},
    {"Nothing", "&Windows[/]Nothing", 4, 8, kSingle, 0, 0, -1, -1, "", 0, nullptr, 0, true, false},
    {"Alone", nullptr, 2100, 2100, kSingle | 0x0200 | 0x0040, 0, 0, -1, -1, "", 0, nullptr, 0, false, false},
    {"Keeper", nullptr, 2100, 2100, kSingle, 0, 0, -1, -1, "", 0, nullptr, 0, false, true},
};
#elif defined(FIXTURE_SET_MENUS_A)
constexpr bool kClassPerEntry = true;
// Part 2 and Part 10 share menu and entry positions, so only their names can order them. Trimmed's
// path starts with a separator and doubles one; Lonely's starts with one; Control has no path but
// a window control.
const EditorEntry kEditors[] = {
    {"Part 2", "&Edit[/]Part 2", 10, 5, kSingle, 0, 0, -1, -1, "", 0, nullptr, 0, false, false},
    {"Part 10", "&Edit[/]Part 10", 10, 5, kSingle, 0, 0, -1, -1, "", 0, nullptr, 0, false, false},
    {"Deep", "&Edit[/]Sub[/]Deep", 10, 6, kSingle, 0, 0, 33, -1, "", 0, nullptr, 0, false, false},
    {"Single", "Single", 2100, 2100, kSingle, 0, 0, -1, -1, "", 0, nullptr, 0, false, false},
    {"Trimmed", "[/]&Edit[/][/]Trimmed", 10, 7, kSingle | 0x4000, 0, 0, -1, -1, "", 0, nullptr, 0, false, false},
    {"Control", nullptr, 2100, 2100, kSingle, 0, 0, -1, -1, "WCTRLNAME1", 5, nullptr, 0, false, false},
    {"Lonely", "[/]Lonely", 2100, 2100, kSingle, 0, 0, -1, -1, "", 0, nullptr, 0, false, false},
};
#elif defined(FIXTURE_SET_MENUS_B)
constexpr bool kClassPerEntry = true;
// Part 1 carries menu and entry ids and an accelerator, Zoom an accelerator, and Last an unusually
// large menu position.
const EditorEntry kEditors[] = {
    {"Part 1", "&Edit[/]Part 1", 10, 2, kSingle, 0, 0, 20, 501, "", 0, "Ctrl+1", 0, false, false},
    {"Zoom", "&View[/]Zoom", 2, 2100, kSingle | 0x4000, 0, 0, -1, -1, "", 0, "Ctrl+Z", 0, false, false},
    {"Last", "&Edit[/]Last", 0x9000, 0, kSingle, 0, 0, -1, -1, "", 0, nullptr, 0, false, false},
};
#else
constexpr bool kClassPerEntry = false;
// Under FIXTURE_SET_NONE, kDescribed is 0, so entryFor and describe never read this table.
const EditorEntry* const kEditors = nullptr;
#endif

#if defined(FIXTURE_SET_NONE)
constexpr int kDescribed = 0;
#else
// The row count: 13 for the windows set, 7 for set A, 3 for set B.
constexpr int kDescribed = int(std::size(kEditors));
#endif
#if defined(FIXTURE_SET_MENUS_B)
// One editor more than it describes: the last index has no description.
constexpr int kEditorCount = kDescribed + 1;
#else
// Set B reports 4 editors, but describe answers index 4 with kFailure and null.
constexpr int kEditorCount = kDescribed;
#endif

// Looked up once, on the first call, through dladdr on code in this library; it is empty if that
// lookup fails.
const QString& loadedFrom()
{
    static const QString name = fixtureLibraryFile();
    return name;
}

// An editor window as the add-ons make them: destroyed when closed, with labels whose fonts were
// set on their own and one that inherits its font. One that keeps data saves its dynamic property
// "note" with its title, and takes the note back.
class FixtureWindow : public FixtureEditorBase {
public:
    FixtureWindow(IGenericEditorPluginInterface* owner, const EditorEntry& entry)
        : FixtureEditorBase(owner)
        , m_keepsData(entry.keepsData)
    {
        // Closing the window deletes the widget.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QString::fromLatin1(entry.name));
        // For example, Fixed gets a fixed 200 by 100; every other row starts at 300 by 200 and can
        // be resized.
        if (entry.fixedWidth > 0)
            setFixedSize(entry.fixedWidth, 100);
        else
            resize(300, 200);
        // The object names let tests find each label; "plain" gets no font, so it takes whatever
        // font it inherits.
        auto* nine = new QLabel(QStringLiteral("nine"), this);
        nine->setObjectName(QStringLiteral("nine"));
        nine->setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        auto* twelve = new QLabel(QStringLiteral("twelve"), this);
        twelve->setObjectName(QStringLiteral("twelve"));
        twelve->setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        auto* plain = new QLabel(QStringLiteral("plain"), this);
        plain->setObjectName(QStringLiteral("plain"));
    }

    int32_t EX_postInitialize(IMemAPI* api) override
    {
        // Logged with the owning add-on as the object, so the entry sorts with that add-on's other
        // calls.
        AddOnLog::record(loadedFrom(), m_pOwner, QStringLiteral("EX_postInitialize"), {number(api), number(this)});
        return kSuccess;
    }
    int32_t EX_execute() override
    {
        AddOnLog::record(loadedFrom(), m_pOwner, QStringLiteral("EX_execute"), {number(this)});
        return kSuccess;
    }
    // Only a keeper fills the map; the others leave data untouched and still succeed.
    int32_t ppd_save(QVariant* data) override
    {
        if (m_keepsData && data)
            *data = QVariantMap{{QStringLiteral("title"), windowTitle()}, {QStringLiteral("note"), property("note")}};
        return kSuccess;
    }
    int32_t ppd_load(const QVariant* data) override
    {
        // Each load is logged, even for windows that keep nothing.
        AddOnLog::record(loadedFrom(), m_pOwner, QStringLiteral("ppd_load"), {number(this)});
        if (m_keepsData && data)
            setProperty("note", data->toMap().value(QStringLiteral("note")));
        return kSuccess;
    }

private:
    const bool m_keepsData;
};

class WindowsFixtureAddOn : public LoggingFixtureAddOn {
public:
    WindowsFixtureAddOn() = default;

    // Unlike the other calls, the count is not logged.
    int GP_editorCount(int32_t* status) override
    {
        clearStatus(status);
        return kEditorCount;
    }
    TGP_Information* GP_inforamtion(int index, int32_t* status) override
    {
        // Both description calls log their own name and then share describe, so the log shows
        // which one the host used.
        log(QStringLiteral("GP_inforamtion"), {quintptr(index)});
        return describe(index, status);
    }
    TGP_Information* GP_rawInformation(int index, int32_t* status) override
    {
        log(QStringLiteral("GP_rawInformation"), {quintptr(index)});
        return describe(index, status);
    }
    int32_t GP_releaseInformation(TGP_Information* information) override
    {
        // The logged address lets a test pair each release with the description it frees.
        log(QStringLiteral("GP_releaseInformation"), {number(information)});
        return CGenericEditorAddOn::GP_releaseInformation(information);
    }
    QWidget* GP_create(int instance, int32_t* status) override
    {
        clearStatus(status);
        // The second argument records whether the memory API's lock was held while the editor was
        // made.
        log(QStringLiteral("GP_create"), {quintptr(instance), quintptr(lockHeldElsewhere() ? 1 : 0)});
        const EditorEntry* entry = entryFor(instance);
        // An instance with no row and the Nothing row both give null.
        if (!entry || entry->createsNothing)
            return nullptr;
        return new FixtureWindow(this, *entry);
    }
    IEditorExtensions* GP_extension(QWidget* editor, int32_t* status) override
    {
        clearStatus(status);
        return dynamic_cast<IEditorExtensions*>(editor);
    }
    int32_t GP_selectSubId(QWidget* editor, int subId) override
    {
        log(QStringLiteral("GP_selectSubId"), {number(editor), quintptr(subId)});
        return kSuccess;
    }

private:
    static QUuid classFor(int index)
    {
        const QString name = kClassPerEntry ? QStringLiteral("%1/%2").arg(loadedFrom()).arg(index) : loadedFrom();
        return QUuid::createUuidV5(QUuid(), name);
    }
    // The entry whose editor has that instance number.
    static const EditorEntry* entryFor(int instance)
    {
        for (int index = 1; index <= kDescribed; ++index) {
            const EditorEntry& entry = kEditors[index - 1];
            if ((entry.instance > 0 ? entry.instance : index) == instance)
                return &entry;
        }
        return nullptr;
    }
    TGP_Information* describe(int index, int32_t* status)
    {
        clearStatus(status);
        // The range check uses kDescribed, not kEditorCount, so set B's extra index fails here.
        if (index < 1 || index > kDescribed) {
            if (status)
                *status = kFailure;
            return nullptr;
        }
        const EditorEntry& entry = kEditors[index - 1];
        TGP_Information* information = newInformation();
        information->classId = classFor(index);
        information->entryName = new QString(QString::fromLatin1(entry.name));
        // Rows without a path or accelerator leave those fields as newInformation made them.
        if (entry.path)
            information->menuPath = new QString(QString::fromLatin1(entry.path));
        if (entry.accelerator)
            information->accelerator = new QKeySequence(QString::fromLatin1(entry.accelerator));
        information->menuPosition = entry.menuPosition;
        information->entryPosition = entry.entryPosition;
        information->flags = entry.flags;
        information->instance = entry.instance;
        information->subId = entry.subId;
        information->menuId = entry.menuId;
        information->entryId = entry.entryId;
        // qstrncpy stops at the buffer's size and terminates the copy.
        qstrncpy(information->windowControlName, entry.windowControl, sizeof information->windowControlName);
        information->windowControlArgument = entry.windowControlArgument;
        return information;
    }
    // Whether the memory API's lock is held while the editor is made: another thread cannot take it.
    bool lockHeldElsewhere() const
    {
        // Before GP_initialize gives an API, there is nothing to probe.
        if (!m_pAPI)
            return false;
        bool held = false;
        // The probe runs on its own thread and is joined at once. If it gets the lock, it gives it
        // straight back, so the check leaves the lock as it found it.
        std::thread probe([this, &held] {
            held = m_pAPI->MAPI_tryLock() != kSuccess;
            if (!held)
                m_pAPI->MAPI_lock(false);
        });
        probe.join();
        return held;
    }
    const QString& libraryName() const override { return loadedFrom(); }
};

} // namespace

// Every build of this source exports the entry and logs the new add-on's address.
extern "C" IGenericEditorPluginInterface* pirel_vorn_xpq_factory()
{
    auto* addOn = new WindowsFixtureAddOn;
    AddOnLog::record(loadedFrom(), nullptr, QStringLiteral("factory"), {number(addOn)});
    return addOn;
}
