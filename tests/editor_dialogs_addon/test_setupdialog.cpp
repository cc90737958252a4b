// The Setup dialog on the real memory-API object: what it shows from the preferences, the stored
// settings and the port lists, and what OK and Cancel leave in both stores, the ports and the dials.

#include "DialogsAddOnFixture.h"
#include "FakePrefsQuery.h"
#include "ReferenceImage.h"

#include <CDial.h>
#include <DialogsIEditorExtensions.h>
#include <ResultCodes.h>
#include <SetupDialog.h>
#include <SetupPortList.h>
#include <StoredSettings.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMetaMethod>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

using namespace ResultCodes;

namespace {

// Part and parameter numbers passed to the memory API's indexed parameter calls in the OK test,
// where a volume change must produce an outgoing message.
constexpr short kPart = 0x37;
constexpr short kPartVolume = 13;

// Fixed identifiers for the ports the proxies list: tone generator in and out, control surface in
// and out, two of each. kGone is never listed, so it models a remembered port whose interface is
// absent.
const QUuid kToneIn = QUuid::fromString(QStringLiteral("{10000000-0000-0000-0000-000000000001}"));
const QUuid kToneIn2 = QUuid::fromString(QStringLiteral("{10000000-0000-0000-0000-000000000002}"));
const QUuid kToneOut = QUuid::fromString(QStringLiteral("{20000000-0000-0000-0000-000000000001}"));
const QUuid kToneOut2 = QUuid::fromString(QStringLiteral("{20000000-0000-0000-0000-000000000002}"));
const QUuid kRemoteIn = QUuid::fromString(QStringLiteral("{30000000-0000-0000-0000-000000000001}"));
const QUuid kRemoteIn2 = QUuid::fromString(QStringLiteral("{30000000-0000-0000-0000-000000000002}"));
const QUuid kRemoteOut = QUuid::fromString(QStringLiteral("{40000000-0000-0000-0000-000000000001}"));
const QUuid kRemoteOut2 = QUuid::fromString(QStringLiteral("{40000000-0000-0000-0000-000000000002}"));
const QUuid kGone = QUuid::fromString(QStringLiteral("{50000000-0000-0000-0000-000000000001}"));

using SetupEditor = DialogsIEditorExtensions<SetupDialog>;

// Preferences that keep the order of the keys written.
class OrderedPrefs : public FakePrefsQuery {
public:
    // Each key passed to setProperty, in call order, including keys whose write the base class may
    // reject.
    QList<int> writes;
    // Runs before each write.
    std::function<void()> beforeWrite;
    // Runs `beforeWrite` first, then records the key, then forwards, so a hook sees the state as
    // it was before this write.
    int32_t setProperty(int key, const QVariant& value) override
    {
        if (beforeWrite)
            beforeWrite();
        writes << key;
        return FakePrefsQuery::setProperty(key, value);
    }
};

// Copies a combo box's item texts in index order for whole-list comparisons.
QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// The dialog over the real object, with fake preferences, two recording port proxies and the
// stored settings in the test's folder.
class SetupDialogTest : public DialogsAddOnTest {
protected:
    // Leaves at once when the base fixture failed fatally, since `core` and `api()` may be
    // unusable then. The dial mode is a static on CDial shared by all tests, so it is reset here
    // and in TearDown.
    void SetUp() override
    {
        DialogsAddOnTest::SetUp();
        if (HasFatalFailure())
            return;
        CDial::setVerticalMode(false);
        associate(&prefs);
    }
    void TearDown() override
    {
        CDial::setVerticalMode(false);
        // Detaches both proxy slots, remote first, before the base tears the core down, so the
        // memory API holds no pointers to this fixture's proxies or preferences.
        if (core) {
            api()->MAPI_associate(nullptr, nullptr, 1, nullptr);
            api()->MAPI_associate(nullptr, nullptr, 0, nullptr);
        }
        DialogsAddOnTest::TearDown();
    }

    // Slot 0 takes the tone generator proxy together with the services; slot 1 takes the remote
    // proxy, or nullptr when `withRemote` is false, with no services. Both slots share the same
    // preferences.
    void associate(IPrefsQuery* preferences, bool withRemote = true)
    {
        api()->MAPI_associate(&tone, preferences, 0, &services);
        api()->MAPI_associate(withRemote ? &remote : nullptr, preferences, 1, nullptr);
    }

    // Two ports per direction on each proxy.
    void listPorts()
    {
        // Tone generator names carry the direction marker, which the boxes strip; surface names
        // carry none. Stores keep the full names, markers included.
        tone.addPort(false, kToneIn, QStringLiteral("Synth In 1<[Inp]>"));
        tone.addPort(false, kToneIn2, QStringLiteral("Synth In 2<[Inp]>"));
        tone.addPort(true, kToneOut, QStringLiteral("Synth Out 1<[Out]>"));
        tone.addPort(true, kToneOut2, QStringLiteral("Synth Out 2<[Out]>"));
        remote.addPort(false, kRemoteIn, QStringLiteral("Surface In 1"));
        remote.addPort(false, kRemoteIn2, QStringLiteral("Surface In 2"));
        remote.addPort(true, kRemoteOut, QStringLiteral("Surface Out 1"));
        remote.addPort(true, kRemoteOut2, QStringLiteral("Surface Out 2"));
    }

    // Opens the Setup editor as the menu does and hands the shown dialog to `act` from the event
    // loop; answers whether it was shown. The dialog is gone afterwards.
    bool runSetup(const std::function<void(QDialog*)>& act)
    {
        int32_t status = -1;
        // The status value is not checked; a widget of the wrong type fails the EXPECT below
        // instead.
        QWidget* widget = addOn->GP_create(DialogsAddOn::kSetupEditor, &status);
        auto* editor = dynamic_cast<SetupEditor*>(widget);
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return false;
        // Watches the editor so the test can verify it deletes itself once the dialog closes.
        QPointer<QWidget> guard(editor);
        editor->EX_postInitialize(api());
        bool shown = false;
        // The zero-delay timer fires only after EX_execute enters its modal loop, when the dialog
        // is the active modal widget. If no modal dialog appears, `act` never runs and `shown`
        // stays false, which is how the "not shown" test detects a refusal.
        QTimer::singleShot(0, editor, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = true;
            act(dialog);
        });
        editor->EX_execute();
        // Flushes pending deleteLater calls so the guard can observe the editor's deletion before
        // returning.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull());
        return shown;
    }

    // Reports the missing name as a failure but still returns nullptr, so callers that dereference
    // it end the test.
    static QComboBox* box(QDialog* dialog, const char* name)
    {
        auto* found = dialog->findChild<QComboBox*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void ok(QDialog* dialog) { QTest::mouseClick(dialog->findChild<QPushButton*>("OKButton"), Qt::LeftButton); }
    static void cancel(QDialog* dialog)
    {
        QTest::mouseClick(dialog->findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
    }

    // Each call reopens the stored settings, so a read sees what the dialog wrote through its own
    // instance.
    QVariant stored(const char* key) const { return StoredSettings::open()->value(QLatin1String(key)); }
    void store(const char* key, const QVariant& value) { StoredSettings::open()->setValue(QLatin1String(key), value); }

    // The fixture's preferences record write order; the two recording proxies model tone generator
    // (slot 0) and control surface (slot 1).
    OrderedPrefs prefs;
    RecordingPortProxy tone;
    RecordingPortProxy remote;
};

} // namespace

// ---- The form -------------------------------------------------------------------------------------

TEST_F(SetupDialogTest, SetupDialog_FormHasItsLayoutTextsAndTabOrder)
{
    // Builds the dialog directly, with no preferences, no settings object and no proxies, so this
    // test checks only the form's fixed layout, texts and slots and not the values it loads.
    SetupDialog dialog(nullptr, nullptr, true, {});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Setup"));
    EXPECT_GE(dialog.width(), 397);
    EXPECT_GE(dialog.height(), 255);
    ASSERT_NE(dialog.layout(), nullptr);
    EXPECT_EQ(dialog.layout()->objectName(), QStringLiteral("SetupDialogLayout"));
    EXPECT_EQ(dialog.layout()->contentsMargins(), QMargins(11, 11, 11, 11));
    EXPECT_EQ(dialog.layout()->spacing(), 6);
    // Each named sub-layout must exist somewhere under the dialog, whatever its nesting.
    for (const char* name : {"layout28", "layout27", "layout9", "layout5", "layout6", "layout22"})
        EXPECT_NE(dialog.findChild<QLayout*>(QLatin1String(name)), nullptr) << name;
    auto* grid = dialog.findChild<QGridLayout*>(QStringLiteral("layout9"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->contentsMargins(), QMargins());
    ASSERT_NE(dialog.findChild<QGroupBox*>(QStringLiteral("GroupBox")), nullptr);
    EXPECT_TRUE(dialog.findChild<QGroupBox*>(QStringLiteral("GroupBox"))->title().isEmpty());

    const struct {
        const char* label;
        const char* text;
        const char* box;
    } rows[] = {
        {"MIDIInRemotePortLabel", "MIDI In Remote Port :", "MIDIInRemoteComboBox"},
        {"MIDIOutRemoteLabel", "MIDI Out Remote Port :", "MIDIOutRemoteComboBox"},
        {"MIDIInLabel", "MIDI In Port :", "MIDIInComboBox"},
        {"MIDIOutLabel", "MIDI Out Port :", "MIDIOutComboBox"},
        {"DeviceNoLabel", "Device No. :", "DeviceNoComboBox"},
        {"DumpIntervalLabel", "Bulk Interval :", "DumpIntervalComboBox"},
        {"DialMovementLabel", "Dial Mouse Control:", "DialMovementComboBox"},
    };
    // Each label sits at column 0 on the grid row equal to its index in `rows` and spans two
    // columns, so the table order is also the on-screen order.
    for (int row = 0; row < 7; ++row) {
        SCOPED_TRACE(rows[row].label);
        auto* label = dialog.findChild<QLabel*>(QLatin1String(rows[row].label));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QLatin1String(rows[row].text));
        EXPECT_EQ(label->alignment(), Qt::AlignRight | Qt::AlignVCenter);
        int r = -1, column = -1, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(label), &r, &column, &rowSpan, &columnSpan);
        EXPECT_EQ(r, row);
        EXPECT_EQ(column, 0);
        EXPECT_EQ(columnSpan, 2);
        auto* combo = dialog.findChild<QComboBox*>(QLatin1String(rows[row].box));
        ASSERT_NE(combo, nullptr);
        EXPECT_FALSE(combo->isEditable());
    }

    // The device box offers sixteen entries whose text is the index plus one, so index 5 reads "6"
    // and index 15 reads "16".
    EXPECT_EQ(itemsOf(dialog.findChild<QComboBox*>(QStringLiteral("DeviceNoComboBox"))).size(), 16);
    EXPECT_EQ(itemsOf(dialog.findChild<QComboBox*>(QStringLiteral("DeviceNoComboBox"))).last(), QStringLiteral("16"));
    EXPECT_EQ(itemsOf(dialog.findChild<QComboBox*>(QStringLiteral("DumpIntervalComboBox"))),
              (QStringList{"15 ms", "20 ms", "30 ms", "50 ms", "100 ms"}));
    EXPECT_EQ(itemsOf(dialog.findChild<QComboBox*>(QStringLiteral("DialMovementComboBox"))),
              (QStringList{"Rotate", "Up/Down or Left/Right"}));
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("OKButton"))->text(), QStringLiteral("OK"));
    // The slots a caller may reach by name.
    const QMetaObject* meta = dialog.metaObject();
    const struct {
        const char* signature;
        QMetaMethod::Access access;
    } formSlots[] = {
        {"execute()", QMetaMethod::Public},
        {"SetupMidiComboBox(IPrefsQuery*,QSettings&,TMIDIProxyInOut*,bool,int,int,QString,QString,QComboBox*)",
         QMetaMethod::Public},
        {"languageChange()", QMetaMethod::Protected},
    };
    for (const auto& slot : formSlots) {
        const int index = meta->indexOfSlot(slot.signature);
        ASSERT_GE(index, 0) << slot.signature;
        EXPECT_EQ(meta->method(index).access(), slot.access) << slot.signature;
    }
    // The class adds exactly the three slots above to its base's methods; any new signal, slot or
    // invokable method changes this count.
    EXPECT_EQ(meta->methodCount() - meta->methodOffset(), 3);
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("CancelButton"))->text(), QStringLiteral("Cancel"));

    // Tab order: the seven boxes top to bottom, then OK and Cancel.
    const char* order[] = {"MIDIInRemoteComboBox", "MIDIOutRemoteComboBox", "MIDIInComboBox", "MIDIOutComboBox",
                           "DeviceNoComboBox",     "DumpIntervalComboBox",  "DialMovementComboBox", "OKButton",
                           "CancelButton"};
    QStringList expected;
    for (const char* name : order)
        expected << QLatin1String(name);
    QStringList chain;
    // Walks the whole focus chain once around, keeping only the nine named widgets so that labels,
    // group boxes or focus proxies in between do not disturb the order check.
    for (QWidget* w = dialog.nextInFocusChain(); w && w != &dialog; w = w->nextInFocusChain())
        if (expected.contains(w->objectName()))
            chain << w->objectName();
    EXPECT_EQ(chain, expected);
}

// ---- What it shows ---------------------------------------------------------------------------------

TEST_F(SetupDialogTest, SetupDialog_FreshUserShowsTheFirstEntries)
{
    QStringList shown;
    ASSERT_TRUE(runSetup([&](QDialog* dialog) {
        for (const char* name : {"DeviceNoComboBox", "DumpIntervalComboBox", "DialMovementComboBox",
                                 "MIDIInRemoteComboBox", "MIDIOutRemoteComboBox", "MIDIInComboBox", "MIDIOutComboBox"})
            shown << box(dialog, name)->currentText();
        EXPECT_TRUE(dialog->isModal());
        cancel(dialog);
    }));
    // With empty stores and no ports, every box falls back to its first entry.
    EXPECT_EQ(shown, (QStringList{"1", "15 ms", "Rotate", "Not Assigned", "Not Assigned", "Not Assigned",
                                  "Not Assigned"}));
}

TEST_F(SetupDialogTest, SetupDialog_IntegerChoicesFromPreferencesAndStoredSettings)
{
    // Each case clears both stores and sets only its valid fields. Example traces: device 0 in the
    // preferences falls back to ConsoleID 5, which is index 5 and reads "6"; device 3 overrides
    // ConsoleID 5 and reads "4"; interval 50 in the preferences overrides 20 in the stored
    // settings; VerticalDials 1 picks the second dial entry.
    const struct Case {
        const char* name;
        QVariant device;     // preference 0
        QVariant consoleID;  // "ConsoleID"
        QVariant interval;   // preference 516
        QVariant dumpStored; // "DumpTransmitInterval"
        QVariant vertical;   // "VerticalDials"
        const char* shownDevice;
        const char* shownInterval;
        const char* shownDial;
    } cases[] = {
        {"device from the stored setting when the preference is 0", 0, 5, {}, {}, {}, "6", "15 ms", "Rotate"},
        {"the preference over the stored setting", 3, 5, 50, 20, 1, "4", "50 ms", "Up/Down or Left/Right"},
        {"interval from the stored setting when the preference is 0", {}, {}, 0, 100, 0, "1", "100 ms", "Rotate"},
        {"interval not in the table", {}, {}, 25, {}, {}, "1", "15 ms", "Rotate"},
        {"indexes outside the boxes select the first entry", 20, {}, {}, {}, 7, "1", "15 ms", "Rotate"},
        {"a negative index selects the first entry", -3, {}, {}, {}, -1, "1", "15 ms", "Rotate"},
    };
    // Both stores are reset per case, so no value carries over from one case into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoredSettings::open()->clear();
        prefs.values.clear();
        if (c.device.isValid())
            prefs.values[IPrefsQuery::kDeviceNumber] = c.device;
        if (c.interval.isValid())
            prefs.values[IPrefsQuery::kDumpTransmitInterval] = c.interval;
        if (c.consoleID.isValid())
            store(StoredSettings::kConsoleID, c.consoleID);
        if (c.dumpStored.isValid())
            store(StoredSettings::kDumpTransmitInterval, c.dumpStored);
        if (c.vertical.isValid())
            store(StoredSettings::kVerticalDials, c.vertical);
        QStringList shown;
        ASSERT_TRUE(runSetup([&](QDialog* dialog) {
            for (const char* name : {"DeviceNoComboBox", "DumpIntervalComboBox", "DialMovementComboBox"})
                shown << box(dialog, name)->currentText();
            cancel(dialog);
        }));
        EXPECT_EQ(shown, (QStringList{c.shownDevice, c.shownInterval, c.shownDial}));
    }
}

TEST_F(SetupDialogTest, SetupDialog_IntervalNotInTheTableStoresFifteen)
{
    // 25 ms matches no entry of the interval table, so the box shows 15 ms. Pressing OK without
    // changes then writes 15 into both stores, replacing the 25.
    prefs.values[IPrefsQuery::kDumpTransmitInterval] = 25;
    ASSERT_TRUE(runSetup([](QDialog* dialog) { ok(dialog); }));
    EXPECT_EQ(prefs.getProperty(IPrefsQuery::kDumpTransmitInterval).toInt(), 15);
    EXPECT_EQ(stored(StoredSettings::kDumpTransmitInterval).toInt(), 15);
}

TEST_F(SetupDialogTest, SetupDialog_PortBoxesListThePortsAndSelectThePortInUse)
{
    listPorts();
    // In use by the proxy; remembered in the preferences; remembered in the stored settings only,
    // and no longer listed; not in use at all.
    tone.selectPorts(std::array<QUuid, 2>{kToneIn2, QUuid()}.data(), 0);
    prefs.values[IPrefsQuery::kOutputPort] = kToneOut.toString();
    // kGone is listed by neither proxy, so the remote boxes must append an "N/A - " entry for it:
    // once with the remembered name from the preferences, once with no name at all.
    prefs.values[IPrefsQuery::kRemoteInputPort] = kGone.toString();
    prefs.values[IPrefsQuery::kRemoteInputPortName] = QStringLiteral("Old Surface");
    store(StoredSettings::kOutRGuid, kGone.toString());

    QMap<QString, QStringList> items;
    QMap<QString, QString> current;
    ASSERT_TRUE(runSetup([&](QDialog* dialog) {
        for (const char* name : {"MIDIInComboBox", "MIDIOutComboBox", "MIDIInRemoteComboBox", "MIDIOutRemoteComboBox"}) {
            items[QLatin1String(name)] = itemsOf(box(dialog, name));
            current[QLatin1String(name)] = box(dialog, name)->currentText();
        }
        cancel(dialog);
    }));
    // Index 0 is always "Not Assigned"; listed ports follow in list order with their direction
    // marker removed.
    EXPECT_EQ(items["MIDIInComboBox"], (QStringList{"Not Assigned", "Synth In 1", "Synth In 2"}));
    EXPECT_EQ(current["MIDIInComboBox"], QStringLiteral("Synth In 2"));
    EXPECT_EQ(items["MIDIOutComboBox"], (QStringList{"Not Assigned", "Synth Out 1", "Synth Out 2"}));
    EXPECT_EQ(current["MIDIOutComboBox"], QStringLiteral("Synth Out 1"));
    EXPECT_EQ(items["MIDIInRemoteComboBox"],
              (QStringList{"Not Assigned", "Surface In 1", "Surface In 2", "N/A - Old Surface"}));
    EXPECT_EQ(current["MIDIInRemoteComboBox"], QStringLiteral("N/A - Old Surface"));
    // Without a remembered name, the identifier stands for it.
    EXPECT_EQ(current["MIDIOutRemoteComboBox"], QStringLiteral("N/A - ") + kGone.toString());
}

namespace {

// A port list as the transport library hands it over, built by hand: names may repeat an
// identifier or hold only the direction marker, which no host list offers.
TMIDIPortList handMadeList(const QList<QPair<QUuid, QString>>& ports)
{
    // Allocates the record array and each name with calloc so unset bytes are zero; each name gets
    // one extra char16_t, which stays zero and terminates the string. Ownership of both passes
    // into the returned list.
    TMIDIPortList list{uint32_t(ports.size()),
                       static_cast<TMIDIPortRecord*>(std::calloc(size_t(ports.size()), sizeof(TMIDIPortRecord)))};
    for (int i = 0; i < ports.size(); ++i) {
        // Identifiers are copied as the 16 bytes of their RFC 4122 form.
        const QByteArray id = ports[i].first.toRfc4122();
        std::memcpy(list.ports[i].identifier, id.constData(), 16);
        const QString& name = ports[i].second;
        auto* text = static_cast<char16_t*>(std::calloc(size_t(name.size()) + 1, sizeof(char16_t)));
        std::memcpy(text, name.utf16(), size_t(name.size()) * sizeof(char16_t));
        list.ports[i].name = text;
    }
    return list;
}

} // namespace

// Calls the static fillPortBox directly, without the fixture or a memory API, so names that no
// RecordingPortProxy produces can be tested.
TEST(SetupPortBox, SetupDialog_PortListEdgeCases)
{
    // Traces: "<[Inp]>" alone at position 1 ends the list after "A", so C at kToneOut is not
    // listed and appears as "N/A - C" at index 2. For an output box only "<[Out]>" is stripped,
    // leaving "A<[Inp]>". Two "kToneIn" entries list both names and select index 1, the first. A
    // null in-use identifier selects "Not Assigned" and ignores the remembered name.
    const struct Case {
        const char* name;
        bool output;
        QList<QPair<QUuid, QString>> ports;
        QUuid inUse;
        QString remembered;
        QStringList items;
        int current;
    } cases[] = {
        {"a marker-only name ends the list",
         false,
         {{kToneIn, "A<[Inp]>"}, {kToneIn2, "<[Inp]>"}, {kToneOut, "C<[Inp]>"}},
         kToneOut,
         "C",
         {"Not Assigned", "A", "N/A - C"},
         2},
        {"only the direction's own marker goes",
         true,
         {{kToneOut, "A<[Inp]><[Out]>"}},
         kToneOut,
         {},
         {"Not Assigned", "A<[Inp]>"},
         1},
        {"duplicate identifiers select the first", false, {{kToneIn, "A"}, {kToneIn, "B"}}, kToneIn, {}, {"Not Assigned", "A", "B"}, 1},
        {"nothing in use", false, {{kToneIn, "A"}}, QUuid(), "ignored", {"Not Assigned", "A"}, 0},
        {"no ports, a port in use", true, {}, kGone, "Gone", {"Not Assigned", "N/A - Gone"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QComboBox box;
        // The list takes ownership of the hand-made arrays for the case's lifetime.
        const SetupPortList list(handMadeList(c.ports));
        SetupDialog::fillPortBox(&box, list, c.output, c.inUse, c.remembered);
        EXPECT_EQ(itemsOf(&box), c.items);
        EXPECT_EQ(box.currentIndex(), c.current);
    }
}

// ---- What OK and Cancel leave -----------------------------------------------------------------------

TEST_F(SetupDialogTest, SetupDialog_OkStoresEverythingAndReassociates)
{
    listPorts();
    // Clears the selections and writes made while listing ports, so the counts below cover only
    // the dialog's run.
    tone.selections.clear();
    prefs.writes.clear();
    ASSERT_FALSE(core->qobject()->DSL_documentDirty());
    // A project save on the host's thread takes the memory API's lock: every preference OK writes
    // is written under it, and before the document is marked.
    int unlockedWrites = 0;
    int writesAfterTheMark = 0;
    bool storing = false;
    // Checks only writes made after OK is pressed, once `storing` is set, not those made while the
    // dialog opens.
    prefs.beforeWrite = [&] {
        if (!storing)
            return;
        if (core->qobject()->DSL_documentDirty())
            ++writesAfterTheMark;
        // Probes the lock from another thread, as the host's save would; a zero from MAPI_tryLock
        // there means OK was writing without holding the lock, and the lock just taken is released
        // at once. Joining before returning keeps the by-reference captures valid.
        std::thread([&] {
            if (api()->MAPI_tryLock() == 0) {
                ++unlockedWrites;
                api()->MAPI_lock(false);
            }
        }).join();
    };
    ASSERT_TRUE(runSetup([&](QDialog* dialog) {
        // Device index 5 means device number 5; interval index 3 is 50 ms; dial index 1 is the
        // vertical mode. Port indexes count "Not Assigned" at 0, so MIDIIn 2 is Synth In 2 and
        // MIDIOutRemote 2 is Surface Out 2.
        box(dialog, "DeviceNoComboBox")->setCurrentIndex(5);
        box(dialog, "DumpIntervalComboBox")->setCurrentIndex(3);
        box(dialog, "DialMovementComboBox")->setCurrentIndex(1);
        box(dialog, "MIDIInComboBox")->setCurrentIndex(2);
        box(dialog, "MIDIOutComboBox")->setCurrentIndex(1);
        box(dialog, "MIDIInRemoteComboBox")->setCurrentIndex(1);
        box(dialog, "MIDIOutRemoteComboBox")->setCurrentIndex(2);
        storing = true;
        ok(dialog);
    }));
    // Drops the hook so later writes, including those from the second run, are not probed.
    prefs.beforeWrite = nullptr;

    EXPECT_TRUE(core->qobject()->DSL_documentDirty());
    EXPECT_EQ(unlockedWrites, 0);
    EXPECT_EQ(writesAfterTheMark, 0);
    // Interval, device, then each port's identifier and name, the tone generator's first; the
    // re-association then writes the memory API's own preference 518.
    EXPECT_EQ(prefs.writes, (QList<int>{516, 0, 8, 11, 9, 12, 512, 514, 513, 515, 518}));
    EXPECT_TRUE(CDial::verticalMode());
    EXPECT_EQ(stored(StoredSettings::kVerticalDials).toInt(), 1);
    EXPECT_EQ(prefs.getProperty(IPrefsQuery::kDumpTransmitInterval).toInt(), 50);
    EXPECT_EQ(stored(StoredSettings::kDumpTransmitInterval).toInt(), 50);
    EXPECT_EQ(prefs.getProperty(IPrefsQuery::kDeviceNumber).toInt(), 5);
    EXPECT_EQ(stored(StoredSettings::kConsoleID).toInt(), 5);

    // Each port must land in both stores with its full listed name, direction marker included,
    // although the box showed it without.
    const struct {
        int idKey;
        int nameKey;
        const char* idSetting;
        const char* nameSetting;
        QUuid id;
        const char* name;
    } ports[] = {
        {IPrefsQuery::kInputPort, IPrefsQuery::kInputPortName, StoredSettings::kInGuid, StoredSettings::kInPort,
         kToneIn2, "Synth In 2<[Inp]>"},
        {IPrefsQuery::kOutputPort, IPrefsQuery::kOutputPortName, StoredSettings::kOutGuid, StoredSettings::kOutPort,
         kToneOut, "Synth Out 1<[Out]>"},
        {IPrefsQuery::kRemoteInputPort, IPrefsQuery::kRemoteInputPortName, StoredSettings::kInRGuid,
         StoredSettings::kInRPort, kRemoteIn, "Surface In 1"},
        {IPrefsQuery::kRemoteOutputPort, IPrefsQuery::kRemoteOutputPortName, StoredSettings::kOutRGuid,
         StoredSettings::kOutRPort, kRemoteOut2, "Surface Out 2"},
    };
    for (const auto& port : ports) {
        SCOPED_TRACE(port.name);
        EXPECT_EQ(prefs.getProperty(port.idKey).toString(), port.id.toString());
        EXPECT_EQ(prefs.getProperty(port.nameKey).toString(), QLatin1String(port.name));
        EXPECT_EQ(stored(port.idSetting).toString(), port.id.toString());
        EXPECT_EQ(stored(port.nameSetting).toString(), QLatin1String(port.name));
    }
    // The reselection before the dialog showed, then the choice.
    ASSERT_EQ(tone.selections.size(), 2);
    EXPECT_EQ(tone.selections.last().input, kToneIn2);
    EXPECT_EQ(tone.selections.last().output, kToneOut);
    EXPECT_EQ(tone.selections.last().index, 0);
    ASSERT_FALSE(remote.selections.isEmpty());
    EXPECT_EQ(remote.selections.last().input, kRemoteIn);
    EXPECT_EQ(remote.selections.last().output, kRemoteOut2);
    EXPECT_EQ(remote.selections.last().index, 1);

    // Re-associated: the device number reaches every message, on the tone generator's port.
    EXPECT_EQ(api()->MAPI_ioProxy(0), &tone);
    EXPECT_EQ(api()->MAPI_ioProxy(1), &remote);
    tone.written.clear();
    // Writes 5 unless the volume is already 5, then 6, so the value always changes and a message
    // is sent.
    const int volume = api()->MAPI_getIndParam(kPart, kPartVolume, 1, false, nullptr);
    ASSERT_EQ(api()->MAPI_setIndParam(kPart, kPartVolume, 1, volume == 5 ? 6 : 5, 0, IMemAPI::kPostNotify), kSuccess);
    // The message reaches the proxy asynchronously, so the test waits for it instead of checking
    // at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tone.written.isEmpty(); }));
    ASSERT_GE(tone.written.first().size(), 3);
    // The third byte must equal the value expected once device number 5, chosen above, is in
    // effect.
    EXPECT_EQ(uint8_t(tone.written.first().at(2)), 0x15);

    // And back to the knob that follows the pointer's angle.
    ASSERT_TRUE(runSetup([&](QDialog* dialog) {
        // Reopening must show the vertical choice OK stored, before switching it back.
        EXPECT_EQ(box(dialog, "DialMovementComboBox")->currentIndex(), 1);
        box(dialog, "DialMovementComboBox")->setCurrentIndex(0);
        ok(dialog);
    }));
    EXPECT_FALSE(CDial::verticalMode());
    EXPECT_EQ(stored(StoredSettings::kVerticalDials).toInt(), 0);
}

// ---- The port OK stores is the one the box shows -----------------------------------------------------

namespace {

// One port box, the proxy behind it and the keys of its port in both stores.
struct PortBoxKeys {
    // `remote` picks the proxy, `output` the direction, and `marker` is that direction's suffix,
    // used to build a name that holds only the marker.
    const char* box;
    bool remote;
    bool output;
    int idKey;
    int nameKey;
    const char* idSetting;
    const char* nameSetting;
    const char* marker;
};

// One entry per port box; the tests below loop over all four so each rule holds for both proxies
// and both directions.
const PortBoxKeys kPortBoxKeys[] = {
    {"MIDIInComboBox", false, false, IPrefsQuery::kInputPort, IPrefsQuery::kInputPortName, StoredSettings::kInGuid,
     StoredSettings::kInPort, "<[Inp]>"},
    {"MIDIOutComboBox", false, true, IPrefsQuery::kOutputPort, IPrefsQuery::kOutputPortName, StoredSettings::kOutGuid,
     StoredSettings::kOutPort, "<[Out]>"},
    {"MIDIInRemoteComboBox", true, false, IPrefsQuery::kRemoteInputPort, IPrefsQuery::kRemoteInputPortName,
     StoredSettings::kInRGuid, StoredSettings::kInRPort, "<[Inp]>"},
    {"MIDIOutRemoteComboBox", true, true, IPrefsQuery::kRemoteOutputPort, IPrefsQuery::kRemoteOutputPortName,
     StoredSettings::kOutRGuid, StoredSettings::kOutRPort, "<[Out]>"},
};

// Identifiers that the port lists keep in this order.
const QUuid kFirst = QUuid::fromString(QStringLiteral("{60000000-0000-0000-0000-000000000001}"));
const QUuid kSecond = QUuid::fromString(QStringLiteral("{60000000-0000-0000-0000-000000000002}"));
const QUuid kThird = QUuid::fromString(QStringLiteral("{60000000-0000-0000-0000-000000000003}"));

} // namespace

class SetupPortChoiceTest : public SetupDialogTest {
protected:
    // Nothing listed, nothing selected, nothing remembered.
    void forgetPorts()
    {
        // Clears both stores and, for each proxy, its input list (0) and output list (1). A null
        // pair is selected at the proxy's own slot, and that selection is then erased from its
        // record.
        StoredSettings::open()->clear();
        prefs.values.clear();
        for (RecordingPortProxy* proxy : {&tone, &remote}) {
            proxy->plugList[0].clear();
            proxy->plugList[1].clear();
            proxy->selectPorts(std::array<QUuid, 2>{}.data(), proxy == &tone ? 0 : 1);
            proxy->selections.clear();
        }
    }
    RecordingPortProxy& proxyOf(const PortBoxKeys& keys) { return keys.remote ? remote : tone; }
    // The identifier the box's proxy was last handed for the box's direction.
    QUuid lastSelected(const PortBoxKeys& keys)
    {
        // Returns the all-ones identifier when nothing was selected. It matches no expected value,
        // including the null identifier the "Not Assigned" case expects.
        const RecordingPortProxy& proxy = proxyOf(keys);
        if (proxy.selections.isEmpty())
            return QUuid::fromString(QStringLiteral("{ffffffff-ffff-ffff-ffff-ffffffffffff}"));
        return keys.output ? proxy.selections.last().output : proxy.selections.last().input;
    }
    // The port both stores keep for the box: identifier and name.
    void expectStored(const PortBoxKeys& keys, const QUuid& id, const QString& name)
    {
        // Compares as std::string so gtest prints readable text on a mismatch.
        EXPECT_EQ(prefs.getProperty(keys.idKey).toString().toStdString(), id.toString().toStdString());
        EXPECT_EQ(prefs.getProperty(keys.nameKey).toString().toStdString(), name.toStdString());
        EXPECT_EQ(stored(keys.idSetting).toString().toStdString(), id.toString().toStdString());
        EXPECT_EQ(stored(keys.nameSetting).toString().toStdString(), name.toStdString());
        EXPECT_EQ(lastSelected(keys).toString().toStdString(), id.toString().toStdString());
    }
    static void pressKey(QWidget* widget, Qt::Key key)
    {
        // Focuses the widget first so the key reaches the box the way a user's key press would.
        widget->setFocus();
        QTest::keyClick(widget, key);
    }
};

// The port lists change while the dialog is open (the backend lists its ports again on its own):
// OK stores the port the user picked by its name, wherever the list now has it.
TEST_F(SetupPortChoiceTest, SetupDialog_OkStoresThePickedPortWhenTheListChangesWhileOpen)
{
    // kFirst sorts before kSecond, so adding it moves B from index 2 to 3, and removing kSecond
    // moves B to 1. A store by index would then pick the wrong port; OK must find B by its name.
    const struct Case {
        const char* name;
        std::function<void(RecordingPortProxy&, bool)> change;
    } cases[] = {
        {"a port arrives before the picked one",
         [](RecordingPortProxy& proxy, bool output) { proxy.addPort(output, kFirst, QStringLiteral("Late")); }},
        {"the port before the picked one leaves",
         [](RecordingPortProxy& proxy, bool output) { proxy.plugList[output ? 1 : 0].remove(kSecond); }},
    };
    for (const PortBoxKeys& keys : kPortBoxKeys) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(keys.box) + ": " + c.name);
            forgetPorts();
            RecordingPortProxy& proxy = proxyOf(keys);
            proxy.addPort(keys.output, kSecond, QStringLiteral("A"));
            proxy.addPort(keys.output, kThird, QStringLiteral("B"));
            QString picked;
            ASSERT_TRUE(runSetup([&](QDialog* dialog) {
                QComboBox* ports = box(dialog, keys.box);
                ASSERT_EQ(itemsOf(ports), (QStringList{"Not Assigned", "A", "B"}));
                // End selects the last entry, B, through the keyboard rather than setCurrentIndex.
                pressKey(ports, Qt::Key_End);
                picked = ports->currentText();
                c.change(proxy, keys.output);
                ok(dialog);
            }));
            EXPECT_EQ(picked, QStringLiteral("B"));
            expectStored(keys, kThird, QStringLiteral("B"));
        }
    }
}

// A name that is only its direction marker ends the list; the remembered port's "N/A - " entry
// then sits where the hidden port would have been listed.
TEST_F(SetupPortChoiceTest, SetupDialog_OkNeverStoresAPortTheListHid)
{
    for (const PortBoxKeys& keys : kPortBoxKeys) {
        SCOPED_TRACE(keys.box);
        forgetPorts();
        RecordingPortProxy& proxy = proxyOf(keys);
        // The marker-only name at kSecond hides both itself and C at kThird, so only A is listed
        // before the N/A entry for kGone at index 2.
        proxy.addPort(keys.output, kFirst, QStringLiteral("A"));
        proxy.addPort(keys.output, kSecond, QLatin1String(keys.marker));
        proxy.addPort(keys.output, kThird, QStringLiteral("C"));
        prefs.values[keys.idKey] = kGone.toString();
        prefs.values[keys.nameKey] = QStringLiteral("Old Port");
        QStringList items;
        ASSERT_TRUE(runSetup([&](QDialog* dialog) {
            items = itemsOf(box(dialog, keys.box));
            EXPECT_EQ(box(dialog, keys.box)->currentIndex(), 2);
            // OK without changes must keep the remembered kGone with its name, never kThird, which
            // sits past the list's end.
            ok(dialog);
        }));
        EXPECT_EQ(items, (QStringList{"Not Assigned", "A", "N/A - Old Port"}));
        expectStored(keys, kGone, QStringLiteral("Old Port"));
    }
}

// The interface is unplugged while the user changes something else: the remembered port stays in
// both stores and with the proxy. Only "Not Assigned" lets it go.
TEST_F(SetupPortChoiceTest, SetupDialog_OkKeepsAnUnpluggedPortUnlessNotAssignedIsChosen)
{
    const struct Case {
        const char* name;
        bool notAssigned;
        // How the remembered port is known: in use by the proxy with its name in the preferences,
        // or only in the stored settings.
        bool inUse;
    } cases[] = {
        {"left on its N/A entry, in use", false, true},
        {"left on its N/A entry, stored only", false, false},
        {"Not Assigned chosen", true, true},
    };
    for (const PortBoxKeys& keys : kPortBoxKeys) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(keys.box) + ": " + c.name);
            forgetPorts();
            RecordingPortProxy& proxy = proxyOf(keys);
            // Only an unrelated port is listed, so the remembered kGone can show only as its N/A
            // entry.
            proxy.addPort(keys.output, kFirst, QStringLiteral("Other"));
            if (c.inUse) {
                // Only this box's direction is filled; the other direction is null.
                std::array<QUuid, 2> pair{};
                pair[keys.output ? 1 : 0] = kGone;
                proxy.selectPorts(pair.data(), keys.remote ? 1 : 0);
                prefs.values[keys.nameKey] = QStringLiteral("Interface");
            } else {
                store(keys.idSetting, kGone.toString());
                store(keys.nameSetting, QStringLiteral("Interface"));
            }
            QString shown;
            ASSERT_TRUE(runSetup([&](QDialog* dialog) {
                shown = box(dialog, keys.box)->currentText();
                // Down moves the interval from 15 ms to 20 ms, giving OK a real change to store
                // while the port box is left alone.
                pressKey(box(dialog, "DumpIntervalComboBox"), Qt::Key_Down);
                // Home moves the port box to index 0, "Not Assigned".
                if (c.notAssigned)
                    pressKey(box(dialog, keys.box), Qt::Key_Home);
                ok(dialog);
            }));
            EXPECT_EQ(shown, QStringLiteral("N/A - Interface"));
            EXPECT_EQ(prefs.getProperty(IPrefsQuery::kDumpTransmitInterval).toInt(), 20);
            if (c.notAssigned) {
                // Choosing "Not Assigned" stores a null identifier and an empty name. The name
                // preference ends up unset, not empty.
                expectStored(keys, QUuid(), QString());
                EXPECT_FALSE(prefs.getProperty(keys.nameKey).isValid());
            } else {
                expectStored(keys, kGone, QStringLiteral("Interface"));
            }
        }
    }
}

// As a user meets it: the ports chosen once, the interface unplugged, Setup opened for the bulk
// interval alone, the interface plugged back in and the host taking its lists up again.
TEST_F(SetupPortChoiceTest, SetupDialog_UnpluggedInterfaceIsUsedAgainOnceBack)
{
    listPorts();
    ASSERT_TRUE(runSetup([&](QDialog* dialog) {
        // Down moves each box from "Not Assigned" to its first port: Synth In 1 and Synth Out 1.
        pressKey(box(dialog, "MIDIInComboBox"), Qt::Key_Down);
        pressKey(box(dialog, "MIDIOutComboBox"), Qt::Key_Down);
        ok(dialog);
    }));
    ASSERT_EQ(tone.portIdentity(0), kToneIn);
    ASSERT_EQ(tone.portIdentity(1), kToneOut);

    // Hands the proxy its current identities again, as the host does when it takes its lists up
    // anew.
    const auto reselect = [this] {
        const QUuid pair[2] = {tone.portIdentity(0), tone.portIdentity(1)};
        tone.selectPorts(pair, 0);
    };
    // Empties both tone lists, which is how the interface being unplugged appears to the dialog.
    tone.plugList[0].clear();
    tone.plugList[1].clear();
    reselect();
    ASSERT_TRUE(runSetup([&](QDialog* dialog) {
        // The remembered name is the stored full name, so the N/A entry keeps the direction
        // marker.
        EXPECT_EQ(box(dialog, "MIDIInComboBox")->currentText(), QStringLiteral("N/A - Synth In 1<[Inp]>"));
        // End sets the interval to 100 ms; the port boxes are left on their N/A entries.
        pressKey(box(dialog, "DumpIntervalComboBox"), Qt::Key_End);
        ok(dialog);
    }));
    EXPECT_EQ(prefs.getProperty(IPrefsQuery::kDumpTransmitInterval).toInt(), 100);

    // Relisting the same identifiers and reselecting brings the ports back. The dialog must show
    // them by their listed names again, with markers stripped, and the stores must still hold the
    // original identifiers and the full output name.
    listPorts();
    reselect();
    EXPECT_EQ(tone.portIdentity(0), kToneIn);
    EXPECT_EQ(tone.portIdentity(1), kToneOut);
    QStringList shown;
    ASSERT_TRUE(runSetup([&](QDialog* dialog) {
        shown << box(dialog, "MIDIInComboBox")->currentText() << box(dialog, "MIDIOutComboBox")->currentText();
        cancel(dialog);
    }));
    EXPECT_EQ(shown, (QStringList{"Synth In 1", "Synth Out 1"}));
    EXPECT_EQ(stored(StoredSettings::kInGuid).toString(), kToneIn.toString());
    EXPECT_EQ(stored(StoredSettings::kOutGuid).toString(), kToneOut.toString());
    EXPECT_EQ(stored(StoredSettings::kOutPort).toString(), QStringLiteral("Synth Out 1<[Out]>"));
}

TEST_F(SetupDialogTest, SetupDialog_CancelStoresNothingAfterTheRefreshAndReselection)
{
    listPorts();
    // Puts both tone ports in use, then clears the record so only the dialog's own reselection
    // remains to be counted.
    tone.selectPorts(std::array<QUuid, 2>{kToneIn, kToneOut}.data(), 0);
    tone.selections.clear();
    const QMap<int, QVariant> before = prefs.values;
    ASSERT_TRUE(runSetup([&](QDialog* dialog) {
        box(dialog, "DeviceNoComboBox")->setCurrentIndex(9);
        box(dialog, "DumpIntervalComboBox")->setCurrentIndex(4);
        box(dialog, "DialMovementComboBox")->setCurrentIndex(1);
        box(dialog, "MIDIInComboBox")->setCurrentIndex(0);
        box(dialog, "MIDIOutRemoteComboBox")->setCurrentIndex(1);
        cancel(dialog);
    }));
    // The port refresh and reselection done before showing write nothing to the stored settings,
    // and Cancel adds nothing.
    EXPECT_TRUE(StoredSettings::open()->allKeys().isEmpty());
    EXPECT_EQ(prefs.values, before);
    EXPECT_FALSE(CDial::verticalMode());
    EXPECT_FALSE(core->qobject()->DSL_documentDirty());
    // `log` is the fixture's call record; it shows the port information was refreshed before the
    // dialog appeared.
    EXPECT_TRUE(log.contains(QStringLiteral("CS_updatePortInformation")));
    ASSERT_EQ(tone.selections.size(), 1);
    EXPECT_EQ(tone.selections.first().input, kToneIn);
    EXPECT_EQ(tone.selections.first().output, kToneOut);
    EXPECT_EQ(tone.selections.first().index, 0);
    ASSERT_EQ(remote.selections.size(), 1);
    EXPECT_EQ(remote.selections.first().index, 1);
}

TEST_F(SetupDialogTest, SetupDialog_NotShownWithoutPreferencesOrAProxy)
{
    const struct {
        const char* name;
        bool withPrefs;
        bool withRemote;
    } cases[] = {{"no preferences", false, true}, {"no control-surface proxy", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Either gap makes the editor decline to show the dialog, so `act` never runs and OK is
        // never pressed. The assertions confirm nothing was written and the document stays clean.
        associate(c.withPrefs ? &prefs : nullptr, c.withRemote);
        const QMap<int, QVariant> before = prefs.values;
        log.clear();
        EXPECT_FALSE(runSetup([](QDialog* dialog) { ok(dialog); }));
        EXPECT_TRUE(StoredSettings::open()->allKeys().isEmpty());
        EXPECT_EQ(prefs.values, before);
        EXPECT_FALSE(core->qobject()->DSL_documentDirty());
    }
}

TEST_F(SetupDialogTest, SetupDialog_DestroyedWhileOpenStoresNothing)
{
    listPorts();
    const QMap<int, QVariant> before = prefs.values;
    // The host shutting down takes the dialog with it while the user still looks at it.
    ASSERT_TRUE(runSetup([](QDialog* dialog) {
        dialog->findChild<QComboBox*>(QStringLiteral("DeviceNoComboBox"))->setCurrentIndex(4);
        // Deleting the dialog ends its modal loop without OK or Cancel; the device change made
        // just before must not reach either store.
        delete dialog;
    }));
    EXPECT_TRUE(StoredSettings::open()->allKeys().isEmpty());
    EXPECT_EQ(prefs.values, before);
    EXPECT_FALSE(core->qobject()->DSL_documentDirty());
}

// ---- The picture -----------------------------------------------------------------------------------

TEST_F(SetupDialogTest, SetupDialog_MatchesItsReferencePicture)
{
    listPorts();
    // Fills every kind of entry for the picture: listed ports in use, preference values for device
    // and interval, and an N/A entry on the remote output box.
    tone.selectPorts(std::array<QUuid, 2>{kToneIn, kToneOut2}.data(), 0);
    prefs.values[IPrefsQuery::kDeviceNumber] = 2;
    prefs.values[IPrefsQuery::kDumpTransmitInterval] = 30;
    prefs.values[IPrefsQuery::kRemoteOutputPort] = kGone.toString();
    prefs.values[IPrefsQuery::kRemoteOutputPortName] = QStringLiteral("Old Surface Out");
    remote.selectPorts(std::array<QUuid, 2>{kRemoteIn2, QUuid()}.data(), 1);
    ASSERT_TRUE(runSetup([](QDialog* dialog) {
        EXPECT_GE(dialog->width(), 397);
        EXPECT_GE(dialog->height(), 255);
        // Equal minimum and maximum sizes mean the dialog cannot be resized, which keeps the
        // picture stable.
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
        // Compares the rendered dialog with the stored "setup" image in the "screens" set.
        EXPECT_TRUE(matchesReference(*dialog, QStringLiteral("screens"), QStringLiteral("setup")));
        cancel(dialog);
    }));
}
