/*
 * Tests how the user-interface server saves the workspace's editor windows as a layout stream and
 * reopens them later. A layout is a QDataStream run of records of four variants (key, geometry,
 * private data, state), ended by a record of four invalid variants; the helpers write such streams
 * by hand and read the server's output the same way. Loading keeps the records in the server and
 * opens nothing; the saved-UI trigger reopens them, and a first trigger with nothing kept opens
 * the default editors. Later groups cover cut and damaged streams, which keep only the whole
 * records before the damage, and saves and triggers from host threads while the GUI thread changes
 * windows.
 */
#include "FakeHost.h"
#include "WorkspaceFixture.h"

#include <CUserInterfaceServer.h>
#include <EditorIPrefsQuery.h>
#include <IPrefsQuery.h>
#include <ResultCodes.h>
#include <TBoundedVariantReader.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QDockWidget>
#include <QTimer>

#include <atomic>
#include <ostream>

using namespace ResultCodes;

// What the server keeps of a loaded layout.
class UserInterfaceServerProbe {
public:
    // Copies the kept records while holding the server's layout lock, so the read does not overlap
    // another thread that holds it.
    static QVariantList savedRecords(CUserInterfaceServer* server)
    {
        const QMutexLocker lock(&server->m_layoutLock);
        return server->m_savedRecords;
    }
    static int instanceOf(CUserInterfaceServer* server, QObject* editor)
    {
        const auto known = server->m_instances.find(editor);
        return known == server->m_instances.end() ? 0 : known->second;
    }
};

namespace {

// Every stream here uses one version and byte order, so bytes built by hand match what the server
// writes and reads.
constexpr QDataStream::Version kVersion = QDataStream::Qt_6_4;

void prepare(QDataStream& stream)
{
    stream.setVersion(kVersion);
    stream.setByteOrder(QDataStream::BigEndian);
}

// Defaults to the class of the kWindows add-on, which every test starts.
QString keyOf(int instance, const QUuid& classId = classOf(kWindows))
{
    return CUserInterfaceServer::editorWindowKey(instance, classId);
}

// One window record as a layout stream holds it.
struct Record {
    QVariant key;
    QVariant geometry;
    QVariant privateData;
    QVariant state;
};

// Written in the order the server's records use: key, geometry, private data, state.
void write(QDataStream& stream, const Record& record)
{
    stream << record.key << record.geometry << record.privateData << record.state;
}

// With endMarker false the stream just stops after the last record, as a cut or damaged layout
// would.
QByteArray layoutOf(const QList<Record>& records, bool endMarker = true)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    prepare(stream);
    for (const Record& record : records)
        write(stream, record);
    if (endMarker)
        write(stream, Record{});
    return bytes;
}

Record windowRecord(int instance, const QRect& geometry)
{
    // A plain window: no private data and a state of 0, stored as a uint.
    return Record{keyOf(instance), geometry, QVariant(), uint(0)};
}

// The records of a layout the server wrote, read as Qt reads them; `whole` tells whether the end
// marker came, with nothing after it.
QList<Record> recordsOf(const QByteArray& bytes, bool* whole = nullptr)
{
    QDataStream stream(bytes);
    prepare(stream);
    QList<Record> records;
    for (;;) {
        Record record;
        stream >> record.key >> record.geometry >> record.privateData >> record.state;
        if (stream.status() != QDataStream::Ok || !record.key.isValid()) {
            if (whole)
                *whole = stream.status() == QDataStream::Ok && stream.atEnd() && !record.geometry.isValid();
            return records;
        }
        records.append(record);
    }
}

QStringList keysOf(const QList<Record>& records)
{
    QStringList keys;
    for (const Record& record : records)
        keys << record.key.toString();
    return keys;
}

// The windows of the workspace that show, by title and sorted.
QStringList shownTitles(QMdiArea* workspace)
{
    QStringList titles;
    for (const QMdiSubWindow* frame : workspace->subWindowList()) {
        // A window counts only when neither its frame nor its widget is hidden; sorting makes the
        // comparison independent of stacking order.
        if (frame->widget() && !frame->isHidden() && !frame->widget()->isHidden())
            titles << frame->widget()->windowTitle();
    }
    titles.sort();
    return titles;
}

class LayoutTest : public WorkspaceFixtureTest {
protected:
    QByteArray save()
    {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        prepare(stream);
        EXPECT_EQ(server()->CS_saveViaStream(stream), kSuccess);
        return bytes;
    }
    void load(const QByteArray& bytes)
    {
        QDataStream stream(bytes);
        prepare(stream);
        EXPECT_EQ(server()->CS_loadViaStream(stream), kSuccess);
    }
    // Lets the refresh of the kept records run.
    static void settle() { QCoreApplication::processEvents(); }
    void closeAll()
    {
        // A null editor asks the server to close every editor; flushDeletes follows before the
        // caller goes on.
        server()->CS_closeEditor(nullptr);
        flushDeletes();
    }
    // The first request opens the default editors; tests of saved layouts take it out of the way.
    void consumeDefaults()
    {
        // Also clears the add-on log, so later checks see only what the test itself opens.
        server()->UI_triggerSavedUILoading(false);
        closeAll();
        AddOnLog::clear();
    }
    // UI events the memory API reports, in order, once watchEvents has been called.
    QList<unsigned> m_memAPIEvents;
    void watchEvents()
    {
        m_factory.api.onUiEvent = [this](unsigned event) { m_memAPIEvents << event; };
    }
};

} // namespace

// ---- Saving ------------------------------------------------------------------------------------------

TEST_F(LayoutTest, Save_NoVisibleWindowWritesTheEndMarkerAlone)
{
    start({kWindows});
    // With no window showing, a save is the end marker alone, byte for byte.
    const QByteArray marker = layoutOf({});
    EXPECT_EQ(save(), marker);

    // A window closed into hiding, and a dialog put into the workspace by hand, are not saved.
    QWidget* hiding = open(kHiding);
    server()->CS_closeEditor(hiding);
    QWidget* dialog = open(kDialog);
    ASSERT_NE(dialog, nullptr);
    workspace()->addSubWindow(dialog)->show();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(save(), marker);
}

TEST_F(LayoutTest, Save_RecordsKeyGeometryPrivateDataAndStateInStackingOrder)
{
    start({kWindows});
    const QRect single(10, 20, 250, 150);
    const QRect keeper(40, 30, 220, 120);
    QWidget* first = open(kSingle, &single);
    QWidget* kept = open(kKeeper, &keeper);
    kept->setProperty("note", QStringLiteral("hello"));
    QWidget* tool = open(kTool);
    // Raised last, the single window is on top.
    frameOf(first)->raise();

    bool whole = false;
    QList<Record> records = recordsOf(save(), &whole);
    EXPECT_TRUE(whole);
    // Records run from bottom to top: keeper, tool, then the single window raised last. They are
    // compared as joined text so a failure prints the keys.
    ASSERT_EQ(keysOf(records).join(' ').toStdString(),
              QStringList({keyOf(kKeeper), keyOf(kTool), keyOf(kSingle)}).join(' ').toStdString());
    EXPECT_EQ(records[0].geometry.toRect(), keeper);
    // The keeper's note property comes back as an entry of its private-data map.
    EXPECT_EQ(records[0].privateData.toMap().value(QStringLiteral("note")), QVariant(QStringLiteral("hello")));
    // State is a uint of window-state flags; a normal window carries neither minimized nor
    // maximized.
    EXPECT_EQ(records[0].state.typeId(), QMetaType::UInt);
    EXPECT_FALSE(records[0].state.toUInt() & uint(Qt::WindowMinimized | Qt::WindowMaximized));
    // Editors that keep nothing save an invalid value.
    EXPECT_FALSE(records[1].privateData.isValid());
    EXPECT_EQ(records[2].geometry.toRect(), single);

    // A minimized window still counts, with its state.
    frameOf(tool)->showMinimized();
    records = recordsOf(save());
    const auto minimized = std::find_if(records.begin(), records.end(),
                                        [](const Record& record) { return record.key == keyOf(kTool); });
    ASSERT_NE(minimized, records.end());
    EXPECT_TRUE(minimized->state.toUInt() & uint(Qt::WindowMinimized));
}

TEST_F(LayoutTest, WriteRecord_DockFrameGivesItsOwnWidth)
{
    start({kWindows});
    QWidget* editor = open(kMulti);
    ASSERT_NE(editor, nullptr);
    QDockWidget dock;
    // Reparenting to null takes the editor out of the workspace so the dock can hold it.
    ASSERT_EQ(server()->CS_reparent(editor, nullptr, QPoint(), false), kSuccess);
    dock.setWidget(editor);
    dock.move(15, 25);
    dock.resize(420, 300);
    const QSize editorSize = editor->size();
    // The editor's width differs from the dock's, so a saved width of 420 can only come from the
    // dock.
    ASSERT_NE(editorSize.width(), 420);

    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    prepare(stream);
    server()->writeEditorWindowRecord(editor, kMulti, descriptor(kWindows)->addOn, stream);
    write(stream, Record{});
    const QList<Record> records = recordsOf(bytes);
    ASSERT_EQ(records.size(), 1);
    // Position and width come from the dock (15,25 and 420) while the height stays the editor's.
    EXPECT_EQ(records[0].geometry.toRect(), QRect(QPoint(15, 25), QSize(420, editorSize.height())));

    // Nothing is written without an add-on or an instance number.
    QByteArray none;
    QDataStream empty(&none, QIODevice::WriteOnly);
    server()->writeEditorWindowRecord(editor, kMulti, nullptr, empty);
    server()->writeEditorWindowRecord(editor, 0, descriptor(kWindows)->addOn, empty);
    EXPECT_TRUE(none.isEmpty());
    delete dock.widget();
}

// ---- Reopening ---------------------------------------------------------------------------------------

// The layout's two ways into and out of the project: the client services and the preferences.
class LayoutRoundTripTest : public LayoutTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LayoutRoundTripTest, RoundTrip_ReopensWhereTheyWereWithTheirDataThenEventTwo)
{
    // false saves and loads through the client services, true through the preferences.
    const bool throughPreferences = GetParam();
    start({kWindows});
    consumeDefaults();
    const QRect single(10, 20, 250, 150);
    const QRect keeper(60, 50, 220, 120);
    open(kSingle, &single);
    open(kKeeper, &keeper)->setProperty("note", 42);
    open(kTool);

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        prepare(out);
        EXPECT_EQ(throughPreferences ? m_component->prefs()->writeUIPrefsToStream(out) : server()->CS_saveViaStream(out),
                  kSuccess);
    }
    closeAll();
    ASSERT_TRUE(shownTitles(workspace()).isEmpty());
    {
        QDataStream in(bytes);
        prepare(in);
        EXPECT_EQ(throughPreferences ? m_component->prefs()->readUIPrefsFromStream(in) : server()->CS_loadViaStream(in),
                  kSuccess);
        // Loading reads the whole layout, end marker included.
        EXPECT_TRUE(in.atEnd());
    }
    // Loading opens nothing.
    EXPECT_TRUE(shownTitles(workspace()).isEmpty());

    watchEvents();
    // Answers true when saved windows are reopened; the defaults-only trigger in a later test
    // answers false.
    EXPECT_TRUE(server()->UI_triggerSavedUILoading(false));
    EXPECT_EQ(shownTitles(workspace()), (QStringList{"Keeper", "Single", "Tool"}));
    EXPECT_EQ(frameOf(opened(kSingle))->pos(), single.topLeft());
    EXPECT_EQ(opened(kSingle)->size(), single.size());
    EXPECT_EQ(opened(kKeeper)->property("note"), QVariant(42));
    // ppd_load runs once for each reopened window, three here.
    EXPECT_EQ(calls(kWindows, QStringLiteral("ppd_load")).size(), 3);
    // Reopened in the order saved: the last opened is on top again.
    QWidget* front = nullptr;
    server()->CS_activeWindow(&front);
    EXPECT_EQ(front, opened(kTool));
    // One reopened event goes to the memory API and the same event to the add-on.
    EXPECT_EQ(m_memAPIEvents, QList<unsigned>{GP_UI_EDITORS_REOPENED});
    EXPECT_EQ(calls(kWindows, QStringLiteral("GP_uiEvent")), QList<QList<quintptr>>{{GP_UI_EDITORS_REOPENED}});
    // Reopening uses up the kept records.
    EXPECT_TRUE(UserInterfaceServerProbe::savedRecords(server()).isEmpty());
    // Nothing is left locked that another thread would have to wait on.
    EXPECT_TRUE(lockFreeForOtherThreads(api()));
}

INSTANTIATE_TEST_SUITE_P(Ways, LayoutRoundTripTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // The instance name tells which of the two ways a run used.
                             return std::string(info.param ? "Preferences" : "ClientServices");
                         });

TEST_F(LayoutTest, Trigger_FirstOpensTheDefaultsLaterOnesWithoutForceNothing)
{
    start({kWindows});
    watchEvents();
    // The first trigger with nothing loaded answers false and creates the three default instances,
    // of which only the one titled Alone shows.
    EXPECT_FALSE(server()->UI_triggerSavedUILoading(false));
    EXPECT_EQ(createdInstances(), (QList<quintptr>{kSingle, kHiding, kAlone}));
    EXPECT_EQ(shownTitles(workspace()), QStringList{"Alone"});
    EXPECT_EQ(m_memAPIEvents, QList<unsigned>{GP_UI_EDITORS_REOPENED});
    EXPECT_FALSE(m_component->savedWindowsToReopen());

    closeAll();
    AddOnLog::clear();
    m_memAPIEvents.clear();
    // A later unforced trigger creates nothing and reports no event.
    EXPECT_FALSE(server()->UI_triggerSavedUILoading(false));
    EXPECT_TRUE(createdInstances().isEmpty());
    EXPECT_TRUE(m_memAPIEvents.isEmpty());

    // Forced, through the client services, the defaults come again.
    EXPECT_EQ(server()->CS_reopenDefaultEditors(false), kSuccess);
    EXPECT_EQ(createdInstances(), (QList<quintptr>{kSingle, kHiding, kAlone}));
    EXPECT_EQ(m_memAPIEvents, QList<unsigned>{GP_UI_EDITORS_REOPENED});
}

TEST_F(LayoutTest, Snapshot_PageRemovalKeepsTheLayoutForTheNextShow)
{
    start({kWindows});
    consumeDefaults();
    const QRect multi(30, 40, 200, 100);
    open(kMulti, &multi);
    open(kKeeper);

    // The page's removal, then its show.
    server()->destroyHiddenWindows();
    // The snapshot is taken before every window closes; loading the UI state then reopens both
    // windows where they were.
    EXPECT_EQ(server()->UI_saveUIState(), kSuccess);
    server()->doCloseAllWindows();
    flushDeletes();
    ASSERT_TRUE(shownTitles(workspace()).isEmpty());
    EXPECT_EQ(server()->UI_loadUIState(), kSuccess);
    EXPECT_EQ(shownTitles(workspace()), (QStringList{"Keeper", "Multi"}));
    EXPECT_EQ(frameOf(opened(kMulti))->pos(), multi.topLeft());

    // The snapshot is used once: a second show reopens nothing.
    closeAll();
    AddOnLog::clear();
    EXPECT_EQ(server()->CS_reopenDefaultEditors(true), kSuccess);
    EXPECT_TRUE(createdInstances().isEmpty());
}

TEST_F(LayoutTest, Reopening_SavesOnlyTheEndMarkerAndLoadsNothingMeanwhile)
{
    start({kWindows});
    consumeDefaults();
    open(kSingle);
    const QByteArray layout = save();
    closeAll();
    load(layout);

    QByteArray during;
    qint64 readDuring = -1;
    // Queued on a zero timer; the expectations below show it runs while the trigger is reopening,
    // when a save writes only the end marker and a load reads nothing.
    QTimer::singleShot(0, server(), [&] {
        QDataStream out(&during, QIODevice::WriteOnly);
        prepare(out);
        server()->CS_saveViaStream(out);
        QBuffer device;
        device.setData(layoutOf({windowRecord(kMulti, QRect(0, 0, 100, 100))}));
        device.open(QIODevice::ReadOnly);
        QDataStream in(&device);
        prepare(in);
        server()->CS_loadViaStream(in);
        // The device's position shows how much the load consumed: 0 means none of it.
        readDuring = device.pos();
    });
    server()->UI_triggerSavedUILoading(false);
    EXPECT_EQ(during, layoutOf({}));
    EXPECT_EQ(readDuring, 0);
    EXPECT_EQ(shownTitles(workspace()), QStringList{"Single"});
    // Once it is over, saving sees the windows again.
    settle();
    EXPECT_EQ(keysOf(recordsOf(save())), QStringList{keyOf(kSingle)});
}

// A name, the records loaded, the titles expected to show and the instances expected to be
// created.
struct ReopenCase {
    const char* name;
    QList<Record> records;
    QStringList shown;
    QList<quintptr> created;
};

// Prints only the name in test output.
void PrintTo(const ReopenCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReopenCaseTest : public LayoutTest, public ::testing::WithParamInterface<ReopenCase> {};

TEST_P(ReopenCaseTest, Reopen_OpensWhatTheRecordsName)
{
    const ReopenCase& c = GetParam();
    start({kWindows, kMenusA});
    consumeDefaults();
    load(layoutOf(c.records));
    server()->UI_triggerSavedUILoading(false);
    EXPECT_EQ(shownTitles(workspace()), c.shown);
    EXPECT_EQ(createdInstances(), c.created);
    // Each reopened window gets a non-empty size, whatever geometry its record held.
    for (const QMdiSubWindow* frame : workspace()->subWindowList())
        EXPECT_FALSE(frame->widget()->size().isEmpty()) << frame->widget()->windowTitle().toStdString();
}

// A null class opens the defaults. A key without the semicolon, or one naming a class no longer
// loaded, opens nothing. Duplicate keys give one window for a single-instance editor and two for a
// multiple-instance one.
INSTANTIATE_TEST_SUITE_P(Cases, ReopenCaseTest, ::testing::Values(
    ReopenCase{"NullClassOpensTheDefaults",
               {Record{QStringLiteral("0;") + QUuid().toString(), QRect(), QVariant(), uint(0)}},
               {"Alone"}, {kSingle, kHiding, kAlone}},
    ReopenCase{"KeyWithoutSemicolonOpensNothing", {Record{QStringLiteral("1"), QRect(0, 0, 90, 90), QVariant(), uint(0)}},
               {}, {}},
    ReopenCase{"AddOnNoLongerLoadedOpensNothing",
               {Record{keyOf(1, QUuid::createUuidV5(QUuid(), QStringLiteral("gone"))), QRect(0, 0, 90, 90), QVariant(),
                       uint(0)}},
               {}, {}},
    ReopenCase{"DuplicateSingleInstanceKeysGiveOneWindow",
               {windowRecord(kSingle, QRect(0, 0, 200, 90)), windowRecord(kSingle, QRect(9, 9, 210, 95))},
               {"Single"}, {kSingle}},
    ReopenCase{"DuplicateMultipleInstanceKeysGiveTwo",
               {windowRecord(kMulti, QRect(0, 0, 200, 90)), windowRecord(kMulti, QRect(9, 9, 210, 95))},
               {"Multi", "Multi"}, {kMulti, kMulti}}),
    [](const ::testing::TestParamInfo<ReopenCase>& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, Reopen_HeightOneIsReopenedAsHundred)
{
    start({kWindows});
    consumeDefaults();
    load(layoutOf({windowRecord(kSingle, QRect(5, 5, 300, 1))}));
    server()->UI_triggerSavedUILoading(false);
    ASSERT_NE(opened(kSingle), nullptr);
    // A stored height of 1 reopens as 100 while the width of 300 is kept.
    EXPECT_EQ(opened(kSingle)->size(), QSize(300, 100));
}

// ---- Damaged layouts ---------------------------------------------------------------------------------

TEST_F(LayoutTest, Load_CutAtEveryOffsetReopensTheWholeRecordsBeforeTheCut)
{
    start({kWindows});
    consumeDefaults();
    const QList<Record> records = {windowRecord(kSingle, QRect(10, 10, 200, 120)),
                                   Record{keyOf(kKeeper), QRect(40, 40, 210, 110),
                                          QVariantMap{{QStringLiteral("note"), QStringLiteral("n")}}, uint(0)},
                                   windowRecord(kTool, QRect(70, 70, 220, 100))};
    // Without an end marker the third record ends the stream, so the full length still counts as
    // three whole records.
    const QByteArray bytes = layoutOf(records, false);
    // Where each record ends.
    QList<qsizetype> ends;
    // ends[n-1] is the byte length of the first n records, so record n is whole in any cut at
    // least that long.
    for (qsizetype count = 1; count <= records.size(); ++count)
        ends << layoutOf(records.mid(0, count), false).size();
    const QStringList titles{"Single", "Keeper", "Tool"};
    // What the server keeps of the first records, value by value.
    const auto keptOf = [&records](qsizetype count) {
        QVariantList kept;
        for (const Record& record : records.mid(0, count))
            kept << record.key << record.geometry << record.privateData << record.state;
        return kept;
    };
    // Reopening opens real windows, so it runs once for each number of whole records: from a cut
    // inside the record that follows them, or from the whole layout. Every other cut keeps the
    // same records, value for value, so it would reopen the same windows.
    QList<qsizetype> reopenAt;
    for (qsizetype whole = 0; whole < records.size(); ++whole) {
        // Picks the middle of the record after the whole ones: record ends of, say, 40, 100 and
        // 150 give reopening cuts at 20, 70 and 125, then the full length at 150.
        const qsizetype begin = whole == 0 ? 0 : ends.at(whole - 1);
        reopenAt << begin + (ends.at(whole) - begin) / 2;
    }
    reopenAt << bytes.size();

    for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        load(bytes.left(cut));
        // The number of records whose end lies at or before the cut.
        const qsizetype whole = std::count_if(ends.begin(), ends.end(), [cut](qsizetype end) { return end <= cut; });
        // For every cut, the server keeps exactly the whole records, four values each.
        ASSERT_EQ(UserInterfaceServerProbe::savedRecords(server()), keptOf(whole));
        if (cut != reopenAt.at(whole))
            continue;
        server()->UI_triggerSavedUILoading(false);
        QStringList expected = titles.mid(0, whole);
        expected.sort();
        EXPECT_EQ(shownTitles(workspace()), expected);
        for (const QMdiSubWindow* frame : workspace()->subWindowList())
            EXPECT_FALSE(frame->widget()->size().isEmpty());
        closeAll();
    }
}

struct DamageCase {
    const char* name;
    // The bytes that follow one whole record.
    QByteArray tail;
};

void PrintTo(const DamageCase& c, std::ostream* out)
{
    *out << c.name;
}

// Big-endian 32-bit words, as prepare sets the stream.
QByteArray beBytes(std::initializer_list<quint32> words)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    prepare(stream);
    for (quint32 word : words)
        stream << word;
    return bytes;
}

// A variant header: the type, then the null flag.
QByteArray header(int typeId)
{
    // The zero byte marks the value as not null.
    return beBytes({quint32(typeId)}) + QByteArray(1, '\0');
}

// depth lists, each stated to hold one element, nested around a single Int of 7.
QByteArray nestedLists(int depth)
{
    QByteArray bytes;
    for (int level = 0; level < depth; ++level)
        bytes += header(QMetaType::QVariantList) + beBytes({1});
    return bytes + header(QMetaType::Int) + beBytes({7});
}

class LayoutDamageTest : public LayoutTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(LayoutDamageTest, Load_StatedLengthsBeyondTheStreamAreRefusedAndTheRecordsBeforeKept)
{
    const DamageCase& c = GetParam();
    start({kWindows});
    consumeDefaults();
    // One good record and no end marker.
    const QByteArray good = layoutOf({windowRecord(kSingle, QRect(10, 10, 200, 120))}, false);
    // Each damage stands in the key of a second record, then in its private data.
    QByteArray keyAndGeometry;
    {
        QDataStream stream(&keyAndGeometry, QIODevice::WriteOnly);
        prepare(stream);
        stream << QVariant(keyOf(kTool)) << QVariant(QRect(0, 0, 100, 100));
    }
    for (const QByteArray& bytes : {good + c.tail, good + keyAndGeometry + c.tail}) {
        load(bytes);
        // Either way only the good record's four values are kept, so a half-read second record is
        // dropped whole.
        EXPECT_EQ(UserInterfaceServerProbe::savedRecords(server()).size(), 4);
        server()->UI_triggerSavedUILoading(false);
        EXPECT_EQ(shownTitles(workspace()), QStringList{"Single"});
        closeAll();
    }
}

// Lengths stated far beyond the bytes that follow, an odd byte count for UTF-16 text, lists nested
// one level past the reader's bound, a user type given by name, and an unknown type id.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutDamageTest, ::testing::Values(
    DamageCase{"HugeText", header(QMetaType::QString) + beBytes({0x7FFFFFFE})},
    DamageCase{"OddText", header(QMetaType::QString) + beBytes({3}) + QByteArray(3, 'a')},
    DamageCase{"HugeBytes", header(QMetaType::QByteArray) + beBytes({0x7FFFFFF0})},
    DamageCase{"HugeList", header(QMetaType::QVariantList) + beBytes({0x7FFFFFFF})},
    DamageCase{"HugeMap", header(QMetaType::QVariantMap) + beBytes({0x40000000})},
    DamageCase{"HugeTextList", header(QMetaType::QStringList) + beBytes({0x20000000})},
    DamageCase{"TooDeep", nestedLists(TBoundedVariantReader::kMaxDepth + 1)},
    DamageCase{"UserType", beBytes({QMetaType::User}) + QByteArray(1, '\0') + beBytes({4}) + QByteArray("Nope")},
    DamageCase{"UnknownType", header(0x7777)}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, Load_NestedPrivateDataWithinTheBoundReadsBack)
{
    start({kWindows});
    consumeDefaults();
    // Mixed nesting within the bound: a list holding an int, a text and a text list, along with
    // raw bytes and a point.
    const QVariantMap data{{QStringLiteral("list"), QVariantList{1, QStringLiteral("two"), QStringList{"3"}}},
                           {QStringLiteral("bytes"), QByteArray("\x01\x02", 2)},
                           {QStringLiteral("point"), QPoint(3, 4)}};
    load(layoutOf({Record{keyOf(kKeeper), QRect(5, 5, 200, 100), data, uint(0)}}));
    const QVariantList saved = UserInterfaceServerProbe::savedRecords(server());
    ASSERT_EQ(saved.size(), 4);
    // Private data is the third of a record's four values.
    EXPECT_EQ(saved[2], QVariant(data));
}

// ---- Threads -----------------------------------------------------------------------------------------

TEST_F(LayoutTest, Trigger_FromHostThreadsIsPostedOnceAndRunsOnTheGuiThread)
{
    start({kWindows});
    consumeDefaults();
    watchEvents();
    load(layoutOf({windowRecord(kSingle, QRect(10, 10, 200, 100)), windowRecord(kTool, QRect(30, 30, 200, 100))}));
    // Both requests from the host thread answer true at once, though nothing opens on that thread.
    bool answers[2] = {false, false};
    HostThread requests([&] {
        answers[0] = server()->UI_triggerSavedUILoading(false);
        answers[1] = server()->UI_triggerSavedUILoading(false);
    });
    requests.waitStalled();
    EXPECT_TRUE(answers[0]);
    EXPECT_TRUE(answers[1]);
    // Nothing opened on the host's thread.
    EXPECT_TRUE(createdInstances().isEmpty());
    // The event comes only once the posted reopening has run on the GUI thread.
    ASSERT_TRUE(pumpEventsUntil([&] { return !m_memAPIEvents.isEmpty(); }));
    settle();
    EXPECT_EQ(shownTitles(workspace()), (QStringList{"Single", "Tool"}));
    EXPECT_EQ(createdInstances(), (QList<quintptr>{kSingle, kTool}));
    // Two requests, one event: the second request posted nothing more.
    EXPECT_EQ(m_memAPIEvents, QList<unsigned>{GP_UI_EDITORS_REOPENED});

    // The count was reset: a later request from a host thread is posted again.
    closeAll();
    load(layoutOf({windowRecord(kMulti, QRect(10, 10, 200, 100))}));
    HostThread again([&] { server()->UI_triggerSavedUILoading(false); });
    again.waitStalled();
    ASSERT_TRUE(pumpEventsUntil([&] { return m_memAPIEvents.size() == 2; }));
    EXPECT_EQ(shownTitles(workspace()), QStringList{"Multi"});
}

TEST_F(LayoutTest, Save_OnAHostThreadWhileTheGuiThreadChangesWindowsReadsBackWhole)
{
    start({kWindows});
    consumeDefaults();
    std::atomic<bool> stop{false};
    std::atomic<int> saves{0};
    std::atomic<int> broken{0};
    // Saves over and over, counting any save that does not read back as whole records with a text
    // key, a rectangle geometry and a uint state followed by the end marker.
    HostThread saving([&] {
        while (!stop.load()) {
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            prepare(out);
            server()->CS_saveViaStream(out);
            bool whole = false;
            const QList<Record> records = recordsOf(bytes, &whole);
            bool good = whole;
            for (const Record& record : records) {
                good = good && record.key.typeId() == QMetaType::QString
                       && record.geometry.typeId() == QMetaType::QRect && record.state.typeId() == QMetaType::UInt;
            }
            if (!good)
                ++broken;
            ++saves;
        }
    });
    // Twenty-five rounds of opening, setting a property, moving, resizing, activating and closing,
    // settling between steps so the window changes are processed while saves run.
    for (int round = 0; round < 25; ++round) {
        QWidget* single = open(kSingle);
        QWidget* multi = open(kMulti);
        QWidget* keeper = open(kKeeper);
        keeper->setProperty("note", round);
        settle();
        frameOf(multi)->move(round * 3, round * 2);
        frameOf(keeper)->resize(250 + round, 150);
        workspace()->setActiveSubWindow(frameOf(single));
        settle();
        server()->CS_closeEditor(multi);
        settle();
        closeAll();
        settle();
    }
    // At least one save has finished before the saver is told to stop.
    ASSERT_TRUE(pumpEventsUntil([&] { return saves.load() > 0; }));
    stop = true;
    EXPECT_TRUE(saving.waitPumping());
    EXPECT_EQ(broken.load(), 0);
    // The host's save writes what the GUI thread last saw.
    open(kTool);
    settle();
    QByteArray bytes;
    HostThread last([&] {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        prepare(out);
        server()->CS_saveViaStream(out);
    });
    last.waitStalled();
    // Only the tool window, opened last and alone, appears in the save made on the host thread.
    EXPECT_EQ(keysOf(recordsOf(bytes)), QStringList{keyOf(kTool)});
}

