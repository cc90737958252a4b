/*
 * Tests the preferences store EditorIPrefsQuery: its creation defaults, how set values shadow
 * defaults, its stream form, and the layout and client-info calls that need an owning component.
 * Stores are built from sampleValues by storeWith, written by streamOf and compared through
 * heldBy, which reports only keys that hold a value. The stream tests run over several QDataStream
 * versions and byte orders, cut a stream at every offset, feed damaged maps, and mix writers,
 * readers and streamers on threads. The owner tests contrast a store made with no owner against
 * the one a fixture component provides.
 */
#include "ComponentFixture.h"

#include <CUserInterfaceServer.h>
#include <EditorIPrefsQuery.h>
#include <ResultCodes.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QUuid>
#include <QVariant>

#include <atomic>
#include <thread>
#include <vector>

using namespace ResultCodes;

namespace {

// The text a null QUuid gives; keys 8 and 9 start with it as their default.
const QString kNullIdentifierText = QStringLiteral("{00000000-0000-0000-0000-000000000000}");
const QString kPortText = QStringLiteral("{8a5c0f5e-3d2b-4c1a-9f00-112233445566}");

// Values of every kind the preferences hold, under keys the system uses and some it does not.
QMap<int, QVariant> sampleValues()
{
    // A null QString, an invalid QVariant, bytes with a zero, a 64-bit negative and an unsigned
    // under a negative key, each of which a round trip must bring back equal.
    return {
        {0, 5},
        {8, kPortText},
        {11, QStringLiteral("Port \u00e9 1")},
        {12, QString()},
        {516, 120},
        {518, true},
        {600, QByteArray("\x00\x01\xFF", 3)},
        {601, 2.5},
        {602, -(qlonglong(1) << 40)},
        {603, QVariant()},
        {-4, 7u},
    };
}

EditorIPrefsQuery* storeWith(const QMap<int, QVariant>& values)
{
    // The caller owns the returned store; the tests wrap it in a unique_ptr.
    auto* store = new EditorIPrefsQuery(nullptr);
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        store->setProperty(value.key(), value.value());
    return store;
}

QByteArray streamOf(EditorIPrefsQuery& store, QDataStream::Version version, QDataStream::ByteOrder order)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(version);
    out.setByteOrder(order);
    // A failed write is only recorded, so the caller still gets whatever bytes were written.
    EXPECT_EQ(store.writeToStream(out), kSuccess);
    return bytes;
}

// What a store holds for the keys of `values` and a few keys beyond them.
QMap<int, QVariant> heldBy(const EditorIPrefsQuery& store, const QMap<int, QVariant>& values)
{
    QMap<int, QVariant> held;
    QList<int> keys = values.keys();
    // Keys 1 and 9 carry defaults but no sample value, and 700 is a value set before a read, so
    // heldBy shows both that defaults never count as held and that a read drops values absent from
    // the stream.
    keys << 1 << 9 << 700;
    for (int key : keys) {
        QVariant value;
        // True only for a set value: a default alone, as for key 0 on a new store, answers false.
        if (store.propertyValueAvailable(key, &value))
            held.insert(key, value);
    }
    return held;
}

} // namespace

// ---- Values and defaults --------------------------------------------------------------------------

TEST(Prefs, Defaults_NewStoreAnswersTheCreationDefaults)
{
    EditorIPrefsQuery store(nullptr);
    EXPECT_EQ(store.getProperty(0), QVariant(0));
    EXPECT_EQ(store.getProperty(0).typeId(), QMetaType::Int);
    for (int key : {1, 2, 3, 4, 10})
        EXPECT_EQ(store.getProperty(key), QVariant(1)) << key;
    EXPECT_EQ(store.getProperty(8), QVariant(kNullIdentifierText));
    EXPECT_EQ(store.getProperty(9), QVariant(kNullIdentifierText));
    // Keys 516 and 5 have no creation default, so they answer an invalid QVariant.
    EXPECT_FALSE(store.getProperty(516).isValid());
    EXPECT_FALSE(store.getProperty(5).isValid());
    // Both identifiers stay null while keys 8 and 9 hold only the null-identifier text.
    EXPECT_TRUE(store.getGUID(true).isNull());
    EXPECT_TRUE(store.getGUID(false).isNull());
    EXPECT_FALSE(store.propertyValueAvailable(0, nullptr));
}

TEST(Prefs, Values_ShadowTheirDefaultsWhichStay)
{
    EditorIPrefsQuery store(nullptr);
    EXPECT_EQ(store.setProperty(0, 9), kSuccess);
    EXPECT_EQ(store.setProperty(9, kPortText), kSuccess);
    // The upper-case text is stored as given, yet getGUID(true) still parses it to the same
    // identifier, while getGUID(false) stays null because key 8 is untouched.
    EXPECT_EQ(store.setProperty(9, kPortText.toUpper()), kSuccess);
    EXPECT_EQ(store.getProperty(0), QVariant(9));
    EXPECT_EQ(store.getDefault(0), QVariant(0));
    EXPECT_EQ(store.getGUID(true), QUuid::fromString(kPortText));
    EXPECT_TRUE(store.getGUID(false).isNull());
    QVariant value;
    EXPECT_TRUE(store.propertyValueAvailable(9, &value));
    EXPECT_EQ(value, QVariant(kPortText.toUpper()));
    EXPECT_TRUE(store.propertyValueAvailable(9, nullptr));

    store.setDefault(516, 250);
    EXPECT_EQ(store.getProperty(516), QVariant(250));
    // A default set later answers through getProperty but is still not a held value.
    EXPECT_FALSE(store.propertyValueAvailable(516, nullptr));
    // Defaults are set again only for keys that hold no value.
    store.setDefault(0, 3);
    // Key 0 holds 9, so its default stays the 3 just set; key 1 holds nothing and gets its
    // creation default 1 again.
    store.setDefaults();
    EXPECT_EQ(store.getDefault(0), QVariant(3));
    EXPECT_EQ(store.getDefault(1), QVariant(1));
}

// ---- The stream form ------------------------------------------------------------------------------

namespace {

struct StreamForm {
    QDataStream::Version version;
    QDataStream::ByteOrder order;
};

// Runs each stream test once per StreamForm listed below.
class PrefsStream : public ::testing::TestWithParam<StreamForm> {};

} // namespace

TEST_P(PrefsStream, RoundTrip_ReplacesTheValuesAndKeepsTheDefaults)
{
    std::unique_ptr<EditorIPrefsQuery> written(storeWith(sampleValues()));
    const QByteArray bytes = streamOf(*written, GetParam().version, GetParam().order);

    // Before reading, the store holds 700 and 0 and a default of 99 for 516; afterwards 700 is
    // gone, 0 has the sample's 5, and the default 99 stays.
    std::unique_ptr<EditorIPrefsQuery> read(storeWith({{700, 1}, {0, 2}}));
    read->setDefault(516, 99);
    QDataStream in(bytes);
    in.setVersion(GetParam().version);
    in.setByteOrder(GetParam().order);
    EXPECT_EQ(read->readFromStream(in), kSuccess);
    // The read must consume exactly what was written, no more and no less.
    EXPECT_TRUE(in.atEnd());

    EXPECT_EQ(heldBy(*read, sampleValues()), sampleValues());
    EXPECT_FALSE(read->propertyValueAvailable(700, nullptr));
    EXPECT_EQ(read->getDefault(516), QVariant(99));
    EXPECT_EQ(read->getDefault(9), QVariant(kNullIdentifierText));
}

// The same sample must round trip from the newest version listed down to Qt_3_3, and in both byte
// orders.
INSTANTIATE_TEST_SUITE_P(Prefs, PrefsStream,
                         ::testing::Values(StreamForm{QDataStream::Qt_6_4, QDataStream::BigEndian},
                                           StreamForm{QDataStream::Qt_6_4, QDataStream::LittleEndian},
                                           StreamForm{QDataStream::Qt_5_15, QDataStream::BigEndian},
                                           StreamForm{QDataStream::Qt_4_0, QDataStream::BigEndian},
                                           StreamForm{QDataStream::Qt_3_3, QDataStream::BigEndian}));

TEST(Prefs, Stream_CutAtAnyOffsetChangesNoValue)
{
    std::unique_ptr<EditorIPrefsQuery> written(storeWith(sampleValues()));
    const QByteArray bytes = streamOf(*written, QDataStream::Qt_6_4, QDataStream::BigEndian);
    const QMap<int, QVariant> before{{0, 3}, {8, kPortText}, {512, kPortText}};
    std::unique_ptr<EditorIPrefsQuery> read(storeWith(before));

    // Every proper prefix, from the empty stream up to one byte short, must fail as a whole: the
    // ASSERT stops at the first offset where a partial read changed a held value.
    for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
        QDataStream in(bytes.left(cut));
        in.setVersion(QDataStream::Qt_6_4);
        ASSERT_EQ(read->readFromStream(in), kFailure) << cut;
        ASSERT_EQ(heldBy(*read, before), before) << cut;
    }
}

// Each stream below must fail, leave the QDataStream in an error status, and leave the held values
// as they were.
TEST(Prefs, Stream_DamagedMapIsRefusedBeforeItAllocates)
{
    // Each stream: the count, one key, then a variant (type number, null flag, value).
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"text longer than the stream",
         QByteArray::fromHex("00000001" "00000008" "0000000a" "00" "7ffffffe" "00410042")},
        {"text of an odd length", QByteArray::fromHex("00000001" "00000008" "0000000a" "00" "00000003" "004100")},
        {"bytes longer than the stream", QByteArray::fromHex("00000001" "00000008" "0000000c" "00" "fffffff0" "00")},
        {"list of four billion variants", QByteArray::fromHex("00000001" "00000008" "00000009" "00" "ffffffff")},
        {"map of four billion entries", QByteArray::fromHex("00000001" "00000008" "00000008" "00" "ffffffff")},
        {"named user type", QByteArray::fromHex("00000001" "00000008" "00010000" "00" "00000004" "51506f69")},
        {"four billion entries", QByteArray::fromHex("ffffffff" "00000000" "00000002" "00" "00000001")},
    };
    const QMap<int, QVariant> before{{0, 3}, {8, kPortText}};
    for (const auto& c : cases) {
        std::unique_ptr<EditorIPrefsQuery> store(storeWith(before));
        QDataStream in(c.bytes);
        in.setVersion(QDataStream::Qt_6_4);
        EXPECT_EQ(store->readFromStream(in), kFailure) << c.name;
        EXPECT_NE(in.status(), QDataStream::Ok) << c.name;
        EXPECT_EQ(heldBy(*store, before), before) << c.name;
    }
}

// Writers change keys 1000, 1001, 8 and 9 while a reader and a streamer run against the same
// store.
TEST(Prefs, Stream_ConcurrentSetsGetsAndStreamsStayWhole)
{
    EditorIPrefsQuery store(nullptr);
    constexpr int kRounds = 400;
    std::atomic<bool> failed{false};
    std::vector<std::thread> threads;
    for (int writer = 0; writer < 2; ++writer) {
        threads.emplace_back([&store, writer] {
            for (int n = 0; n < kRounds; ++n) {
                store.setProperty(1000 + writer, n);
                store.setProperty(8 + writer, QStringLiteral("port %1").arg(n));
            }
        });
    }
    threads.emplace_back([&store, &failed] {
        for (int n = 0; n < kRounds; ++n) {
            // Key 0 is never written, so it stays 0; key 9 only ever gets "port n" text, which is
            // no identifier, so getGUID(true) stays null.
            if (store.getProperty(0).toInt() != 0 || !store.getGUID(true).isNull())
                failed = true;
        }
    });
    threads.emplace_back([&store, &failed] {
        EditorIPrefsQuery copy(nullptr);
        // Each round writes the store and reads the bytes into a copy, so a read failure means the
        // stream caught the store halfway through a change.
        for (int n = 0; n < kRounds; ++n) {
            QByteArray bytes;
            {
                QDataStream out(&bytes, QIODevice::WriteOnly);
                store.writeToStream(out);
            }
            QDataStream in(bytes);
            if (copy.readFromStream(in) != kSuccess)
                failed = true;
        }
    });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_FALSE(failed.load());
    // Each writer's last round sets n to kRounds - 1, that is 399.
    EXPECT_EQ(store.getProperty(1000), QVariant(kRounds - 1));
    EXPECT_EQ(store.getProperty(1001), QVariant(kRounds - 1));
    EXPECT_EQ(store.getProperty(9), QVariant(QStringLiteral("port %1").arg(kRounds - 1)));
}

// ---- The owner --------------------------------------------------------------------------------------

TEST(Prefs, Owner_NoneAnswersFailureForClientInfoAndLayout)
{
    EditorIPrefsQuery store(nullptr);
    EXPECT_EQ(store.getClientInfo(nullptr), kFailure);
    // Preset to a non-null pointer so the test sees a failing call clear it.
    auto* info = reinterpret_cast<IMPClientInfo*>(0x1);
    EXPECT_EQ(store.getClientInfo(&info), kFailure);
    EXPECT_EQ(info, nullptr);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // With no owner there is no layout to write or read, so both calls fail.
    EXPECT_EQ(store.writeUIPrefsToStream(out), kFailure);
    QDataStream in(bytes);
    EXPECT_EQ(store.readUIPrefsFromStream(in), kFailure);
}

using PrefsOwnerTest = ComponentTest;

TEST_F(PrefsOwnerTest, Owner_LayoutGoesToTheUserInterfaceServerAndClientInfoNeedsAHost)
{
    CompIMPInitialise* component = makeComponent();
    ASSERT_NE(component, nullptr);
    // The component's own store has an owner, unlike the stores above.
    EditorIPrefsQuery* store = component->prefs();
    ASSERT_NE(store, nullptr);

    // The layout of no window: the end marker, read back as no record.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    EXPECT_EQ(store->writeUIPrefsToStream(out), kSuccess);
    // With no window open only the end marker is written, twenty bytes.
    EXPECT_EQ(bytes.size(), 4 * 5);
    QDataStream in(bytes);
    EXPECT_EQ(store->readUIPrefsFromStream(in), kSuccess);
    EXPECT_TRUE(in.atEnd());
    // Not connected: no host to ask.
    IMPClientInfo* info = nullptr;
    EXPECT_EQ(store->getClientInfo(&info), kFailure);
    EXPECT_EQ(info, nullptr);

    releaseAndWait(component);
}
