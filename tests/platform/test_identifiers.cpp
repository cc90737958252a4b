/*
 * Checks that Z_GUID, QUuid and CFUUID agree on the same 16 bytes. It also covers CF reference
 * counting for constant and created identifiers, CreateOLEString and wideStrLen with text outside
 * the BMP, and InterlockedExchangeAdd under contention. TDocuSaveLoad's dirty flag is tested with
 * its change count, which lets a save clear the flag only when nothing was marked after the count
 * it took.
 */
#include <CoreFoundation.h>
#include <NS_Utilities.h>
#include <TDocuSaveLoad.h>
#include <Z_GUID.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QUuid>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// The memory-API interface identifier, 276D36C7-A738-442A-A2E4-A54D6C41E304, three ways.
const Z_GUID kMemApiGuid(0x276D36C7, 0xA738, 0x442A, 0xA2, 0xE4, 0xA5, 0x4D, 0x6C, 0x41, 0xE3, 0x04);
// The same identifier written as braced text for QUuid.
const QUuid kMemApiUuid(QStringLiteral("{276D36C7-A738-442A-A2E4-A54D6C41E304}"));

// Each call returns the same shared constant object for these bytes, as
// ConstantIsOneObjectAndOutlivesReleases checks.
CFUUIDRef constantMemApi()
{
    return CFUUIDGetConstantUUIDWithBytes(kCFAllocatorDefault, 0x27, 0x6D, 0x36, 0xC7, 0xA7, 0x38, 0x44, 0x2A, 0xA2,
                                          0xE4, 0xA5, 0x4D, 0x6C, 0x41, 0xE3, 0x04);
}

} // namespace

// ---- Identifiers ------------------------------------------------------------------------------------

TEST(Identifiers, SameSixteenBytesAreEqualEverywhere)
{
    const CFUUIDBytes bytes = kMemApiGuid.bytes();
    const QByteArray rfc = kMemApiUuid.toRfc4122();
    ASSERT_EQ(rfc.size(), 16);
    // Z_GUID's bytes match QUuid's RFC 4122 bytes one for one, so either can be converted to the
    // other with no byte swapping.
    EXPECT_EQ(std::memcmp(bytes.bytes, rfc.constData(), 16), 0);
    EXPECT_EQ(kMemApiGuid.toQUuid(), kMemApiUuid);
    EXPECT_EQ(Z_GUID(kMemApiUuid), kMemApiGuid);

    CFUUIDRef made = CFUUIDCreateFromUUIDBytes(kCFAllocatorDefault, bytes);
    // A created identifier is a different object from the constant, yet CFEqual compares their
    // bytes and finds them equal.
    EXPECT_TRUE(CFEqual(made, constantMemApi()));
    const CFUUIDBytes back = CFUUIDGetUUIDBytes(made);
    EXPECT_EQ(std::memcmp(back.bytes, rfc.constData(), 16), 0);

    // One byte off: another identifier.
    CFUUIDBytes other = bytes;
    // Flipping the lowest bit of the last byte makes an identifier that differs by a single byte.
    other.bytes[15] ^= 1;
    CFUUIDRef different = CFUUIDCreateFromUUIDBytes(kCFAllocatorDefault, other);
    EXPECT_FALSE(CFEqual(made, different));
    EXPECT_NE(Z_GUID(other), kMemApiGuid);
    // Comparing with null is false rather than an error.
    EXPECT_FALSE(CFEqual(made, nullptr));
    CFRelease(different);
    CFRelease(made);
}

TEST(Identifiers, ConstantIsOneObjectAndOutlivesReleases)
{
    CFUUIDRef first = constantMemApi();
    EXPECT_EQ(first, constantMemApi());
    CFRelease(first); // a constant is never freed
    CFRelease(first);
    // The bytes are still readable after two releases, which shows the constant was not freed.
    const CFUUIDBytes bytes = CFUUIDGetUUIDBytes(first);
    EXPECT_EQ(Z_GUID(bytes), kMemApiGuid);
}

TEST(Identifiers, CreatedIdentifierLivesUntilItsLastRelease)
{
    CFUUIDRef made = CFUUIDCreateFromUUIDBytes(kCFAllocatorDefault, kMemApiGuid.bytes());
    // CFRetain returns its argument and adds one count, so after one release the object is still
    // held.
    EXPECT_EQ(CFRetain(made), made);
    CFRelease(made);
    EXPECT_TRUE(CFEqual(made, constantMemApi())); // still held once
    CFRelease(made);                              // freed: ASan reports a leak or a double free otherwise
    // Retaining or releasing null does nothing and gives back null.
    EXPECT_EQ(CFRetain(nullptr), nullptr);
    CFRelease(nullptr);
}

// ---- Wide texts -------------------------------------------------------------------------------------

TEST(WideText, OleStringRoundTripsANonLatinText)
{
    // The last character lies outside the BMP and takes two UTF-16 units, so text.size() counts
    // units, and wideStrLen must count the same units.
    const QString text = QStringLiteral("Stimme \u00C4 \u97F3\u8272 \U0001F3B9");
    uint16_t* copy = CreateOLEString(text);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(NS_Utilities::wideStrLen(copy), text.size());
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(copy), NS_Utilities::wideStrLen(copy)), text);
    std::free(copy);

    // Even an empty QString gives a non-null, terminated buffer.
    uint16_t* empty = CreateOLEString(QString());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], 0);
    std::free(empty);
    EXPECT_EQ(NS_Utilities::wideStrLen(nullptr), 0);
}

// ---- Counters ------------------------------------------------------------------------------------------

TEST(InterlockedExchangeAdd, AnswersThePreviousValueAndLosesNoAddition)
{
    int32_t count = 5;
    EXPECT_EQ(InterlockedExchangeAdd(&count, 0), 5); // reading
    EXPECT_EQ(InterlockedExchangeAdd(&count, -5), 5); // clearing
    EXPECT_EQ(count, 0);

    // Four threads each add 10000, so any lost update would leave count below 40000.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&count] {
            for (int i = 0; i < 10000; ++i)
                InterlockedExchangeAdd(&count, 1);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(count, 40000);
}

// ---- Document base ---------------------------------------------------------------------------------

namespace {

// A minimal document: DSL_newSession answers the dirty flag, and erasing only counts calls.
class Document : public NS_Utilities::TDocuSaveLoad {
public:
    QString DSL_moduleName() override { return QStringLiteral("module"); }
    bool DSL_newSession() override { return DSL_documentDirty(); }
    int32_t DSL_saveViaStream(QDataStream&) override { return 0; }
    int32_t DSL_loadViaStream(QDataStream&) override { return 0; }
    void DSL_eraseCurrentDocument() override { ++erased; }
    void DSL_updateDocumentStatus() override {}
    QString DSL_hostAppName() override { return QStringLiteral("host"); }

    int erased = 0;
};

} // namespace

TEST(TDocuSaveLoad, DirtyFlagIsSetDirectlyAndClearedByDiscarding)
{
    Document document;
    EXPECT_FALSE(document.DSL_documentDirty());
    // The flag set on another thread is seen here after join.
    std::thread([&document] { document.DSL_setDocumentDirty(true); }).join();
    EXPECT_TRUE(document.DSL_documentDirty());

    // Discarding erases once, clears the flag and answers 0.
    EXPECT_EQ(document.DSL_discardCurrentDocument(nullptr, 0), 0);
    EXPECT_EQ(document.erased, 1);
    EXPECT_FALSE(document.DSL_documentDirty());
}

// A save takes the count of changes with what it writes and clears the flag only when no change
// was counted since; marking the document counts a change, clearing it does not.
TEST(TDocuSaveLoad, SaveClearsTheDirtyFlagOnlyWithoutAChangeSinceItsCount)
{
    Document document;
    const uint32_t start = document.DSL_documentChanges();
    document.DSL_setDocumentDirty(true);
    const uint32_t taken = document.DSL_documentChanges();
    EXPECT_EQ(taken, start + 1);
    document.DSL_setDocumentDirty(false);
    EXPECT_EQ(document.DSL_documentChanges(), taken);

    const struct {
        const char* name;
        int changesAfterTheCount;
        bool cleared;
    } cases[] = {
        {"no change since", 0, true},
        {"one change since", 1, false},
        {"several changes since", 3, false},
    };
    // Each case marks the document dirty, takes the count, makes that many more marks from other
    // threads, then tries to clear. With one change since, the count is n, the change makes n+1,
    // the flag is not cleared and stays dirty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        document.DSL_setDocumentDirty(true);
        const uint32_t count = document.DSL_documentChanges();
        for (int i = 0; i < c.changesAfterTheCount; ++i)
            std::thread([&document] { document.DSL_setDocumentDirty(true); }).join();
        EXPECT_EQ(document.DSL_clearDocumentDirtyUnlessChangedSince(count), c.cleared);
        EXPECT_EQ(document.DSL_documentDirty(), !c.cleared);
    }
}
