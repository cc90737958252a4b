#include "ComponentFixture.h"
#include "EditDuringWriteStream.h"
#include "FakeDocument.h"
#include "MemoryStream.h"
#include "TreeCopy.h"

#include <CompIMPInitialise.h>
#include <CompIPersistStream.h>
#include <HostIdentifiers.h>
#include <NS_Utilities.h>
#include <PirelIMemAPI.h>
#include <PirelQObj.h>
#include <ResultCodes.h>
#include <TDocuSaveLoad.h>
#include <Z_GUID.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDataStream>
#include <QMutexLocker>
#include <QObject>

#include <functional>

using namespace ResultCodes;

namespace {

// Two values the memory-API double holds (element, parameter, channel).
struct Address {
    short element, parameter, channel;
};
constexpr Address kVolume{0x37, 13, 3};
constexpr Address kSwitch{1, 2, 0};

QByteArray bigEndian(uint32_t value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

// A host stream whose write number `failing` (0 the first; -1 none) fails and writes nothing.
class FailingWriteStream : public MemoryStream {
public:
    explicit FailingWriteStream(int failing)
        : m_failing(failing)
    {
    }
    int32_t Write(const void* buffer, uint32_t count, uint32_t* written) override
    {
        if (m_writes++ == m_failing) {
            if (written)
                *written = 0;
            return kFailure;
        }
        return MemoryStream::Write(buffer, count, written);
    }

private:
    int m_failing;
    int m_writes = 0;
};

// An object that aggregates a persist stream without being the component.
struct OtherOuter : IUnknown {
    int32_t QueryInterface(CFUUIDBytes, void** out) override
    {
        if (out)
            *out = nullptr;
        return kNoInterface;
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
};

// The component on the memory-API double (which answers 0x80000001 for its own project chunk, so
// the component writes its own form), the double's document behind it, and the fake host to
// connect to.
class PersistStreamTest : public ComponentTest {
protected:
    void SetUp() override
    {
        ComponentTest::SetUp();
        m_component = makeComponent();
        m_factory.api.setQtObject(&m_document);
    }
    void TearDown() override
    {
        if (m_component) {
            m_component->MPDisconnect();
            m_component->Release();
        }
        ComponentTest::TearDown();
        m_factory.api.setQtObject(nullptr);
    }

    int32_t connect(CompIMPInitialise* component)
    {
        uint32_t flags = 0x40;
        return component->MPConnect(m_host.unknown(), m_host.output(), MPINIT_DEFAULT, 0, &flags);
    }
    // The component's persistence as the host asks for it; the component keeps it alive.
    static IPersistStream* persistOf(CompIMPInitialise* component)
    {
        void* out = nullptr;
        EXPECT_EQ(component->QueryInterface(CFUUIDGetUUIDBytes(IPersistStreamInterfaceID()), &out), kSuccess);
        component->Release();
        return static_cast<IPersistStream*>(out);
    }
    IPersistStream* persist() const { return persistOf(m_component); }
    static void setValue(FakeMemAPI& api, Address at, int value)
    {
        api.setValue(at.element, at.parameter, at.channel, value);
    }
    static int valueOf(FakeMemAPI& api, Address at) { return api.storedValue(at.element, at.parameter, at.channel); }
    // The double's data-stream form of what it holds now.
    static QByteArray formOf(FakeMemAPI& api)
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        PirelIMemAPI::prepareHostStream(out);
        EXPECT_EQ(api.MAPI_saveViaStream(out), kSuccess);
        return bytes;
    }
    bool streamReleased(MemoryStream& stream)
    {
        stream.AddRef();
        return stream.Release() == 1;
    }

    FakeDocument m_document;
    FakeHost m_host;
    CompIMPInitialise* m_component = nullptr;
};

} // namespace

// ==== What the host asks besides the project ======================================================

TEST_F(PersistStreamTest, PersistStream_AnswersClassIdDirtyStateAndSizeMax)
{
    CFUUIDBytes id{};
    EXPECT_EQ(persist()->GetClassID(&id), kSuccess);
    EXPECT_EQ(Z_GUID(id).toQUuid(), CompIMPInitialise::guid);
    EXPECT_EQ(persist()->GetClassID(nullptr), kFailure);
    uint64_t size = 0;
    EXPECT_EQ(persist()->GetSizeMax(&size), kSuccess);
    EXPECT_EQ(size, 16777216u);
    EXPECT_EQ(persist()->GetSizeMax(nullptr), kFailure);

    // Before the connection no document can be reached: not dirty.
    m_document.DSL_setDocumentDirty(true);
    EXPECT_EQ(persist()->IsDirty(), kFailure);
    ASSERT_EQ(connect(m_component), kSuccess);
    EXPECT_EQ(persist()->IsDirty(), kSuccess);
    m_document.DSL_setDocumentDirty(false);
    EXPECT_EQ(persist()->IsDirty(), kFailure);
}

TEST_F(PersistStreamTest, PersistStream_OutsideAComponentEveryOperationFails)
{
    OtherOuter outer;
    auto* persist = new CompIPersistStream(&outer);
    persist->Init_CompIPersistStream();
    MemoryStream stream(bigEndian(0));
    CFUUIDBytes id{};
    EXPECT_EQ(persist->GetClassID(&id), kFailure);
    EXPECT_EQ(persist->IsDirty(), kFailure);
    EXPECT_EQ(persist->Load(&stream), kFailure);
    EXPECT_EQ(persist->Save(&stream, true), kFailure);
    EXPECT_EQ(stream.position(), 0);
    EXPECT_EQ(stream.bytes(), bigEndian(0));
    persist->Destroy_CompIPersistStream();
}

TEST_F(PersistStreamTest, PersistStream_NullStreamsAndNoMemoryAPIAreRefused)
{
    m_document.DSL_setDocumentDirty(true);
    MemoryStream empty;
    const QByteArray project = bigEndian(4) + QByteArray(4, '\0');
    MemoryStream stream(project);
    // Before the first connection there is nothing to save, and a load on the GUI thread fails.
    EXPECT_EQ(persist()->Save(&empty, true), kUnexpected);
    EXPECT_TRUE(empty.bytes().isEmpty());
    EXPECT_EQ(persist()->Load(&stream), kFailure);
    EXPECT_EQ(stream.position(), 0);
    EXPECT_EQ(persist()->Save(nullptr, true), kFailure);
    EXPECT_EQ(persist()->Load(nullptr), kInvalidArgument);

    ASSERT_EQ(connect(m_component), kSuccess);
    EXPECT_EQ(persist()->Save(nullptr, true), kFailure);
    EXPECT_EQ(persist()->Load(nullptr), kInvalidArgument);
    EXPECT_EQ(persist()->IsDirty(), kSuccess);
}

// ==== The component's own form ====================================================================

TEST_F(PersistStreamTest, PersistStream_OwnFormIsTheBigEndianCountThenTheDataStreamAndLoadsElsewhere)
{
    ASSERT_EQ(connect(m_component), kSuccess);
    setValue(m_factory.api, kVolume, 99);
    setValue(m_factory.api, kSwitch, -5);
    MemoryStream saved;
    ASSERT_EQ(persist()->Save(&saved, false), kSuccess);
    const QByteArray form = formOf(m_factory.api);
    EXPECT_EQ(saved.bytes(), bigEndian(uint32_t(form.size())) + form);

    // Into a second component on a memory API of its own.
    FakeMemAPIFactory targetFactory;
    CompIMPInitialise* target = makeComponent();
    ASSERT_EQ(connect(target), kSuccess);
    setValue(targetFactory.api, kVolume, 1);
    MemoryStream project(saved.bytes());
    EXPECT_EQ(persistOf(target)->Load(&project), kSuccess);
    EXPECT_EQ(project.position(), project.bytes().size());
    EXPECT_EQ(valueOf(targetFactory.api, kVolume), 99);
    EXPECT_EQ(valueOf(targetFactory.api, kSwitch), -5);
    target->MPDisconnect();
    target->Release();
    EXPECT_TRUE(pumpEventsUntil([&targetFactory] { return targetFactory.references.load() == 0; }));
}

// The unsaved mark goes only when asked and when the whole project reached the stream; a failed
// write keeps it, so the host still knows there is something to save.
TEST_F(PersistStreamTest, PersistStream_SaveTakesTheUnsavedMarkOnlyOffAWholeProject)
{
    ASSERT_EQ(connect(m_component), kSuccess);
    setValue(m_factory.api, kVolume, 99);
    const QByteArray form = formOf(m_factory.api);
    const QByteArray whole = bigEndian(uint32_t(form.size())) + form;
    const auto formOfSize = [](uint32_t size) {
        return [size](QDataStream& out) {
            out.writeRawData(QByteArray(qsizetype(size), '\0').constData(), int(size));
            return kSuccess;
        };
    };
    const struct {
        const char* name;
        int failingWrite;
        bool clearDirty;
        std::function<int32_t(QDataStream&)> form;
        int32_t result;
        int32_t dirtyAfter;
        QByteArray written;
    } cases[] = {
        {"written, mark cleared", -1, true, nullptr, kSuccess, kFailure, whole},
        {"written, mark kept on request", -1, false, nullptr, kSuccess, kSuccess, whole},
        {"count refused", 0, true, nullptr, kFailure, kSuccess, {}},
        {"data refused", 1, true, nullptr, kFailure, kSuccess, whole.left(4)},
        {"the memory API refuses its form", -1, true, [](QDataStream&) { return kUnexpected; }, kUnexpected,
         kSuccess, {}},
        {"the largest project that loads", -1, true, formOfSize(CompIPersistStream::kSizeMax), kSuccess, kFailure,
         bigEndian(CompIPersistStream::kSizeMax) + QByteArray(qsizetype(CompIPersistStream::kSizeMax), '\0')},
        {"a project too large to load", -1, true, formOfSize(CompIPersistStream::kSizeMax + 1), kFailure, kSuccess,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_factory.api.onSaveViaStream = c.form;
        m_document.DSL_setDocumentDirty(true);
        FailingWriteStream stream(c.failingWrite);
        EXPECT_EQ(persist()->Save(&stream, c.clearDirty), c.result);
        EXPECT_EQ(persist()->IsDirty(), c.dirtyAfter);
        EXPECT_TRUE(stream.bytes() == c.written);
    }
    m_factory.api.onSaveViaStream = nullptr;
}

// The GUI thread goes on editing while the host saves on its own thread: an edit made while the
// count or the data is written is not in the project, so the unsaved mark stays for it.
TEST_F(PersistStreamTest, PersistStream_OwnFormKeepsTheUnsavedMarkOfAnEditMadeWhileItIsWritten)
{
    ASSERT_EQ(connect(m_component), kSuccess);
    const struct {
        const char* name;
        int editBeforeWrite;
    } cases[] = {
        {"while the count is written", 0},
        {"while the data is written", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setValue(m_factory.api, kVolume, 99);
        m_document.DSL_setDocumentDirty(true);
        // An edit as the memory API makes one: the value and the unsaved mark under its lock.
        EditDuringWriteStream stream(c.editBeforeWrite, [this] {
            const QMutexLocker lock(&m_factory.api.objectMutex);
            m_factory.api.MAPI_setIndParam(kVolume.element, kVolume.parameter, kVolume.channel, 50, 0,
                                           IMemAPI::kPostNotify);
            m_document.DSL_setDocumentDirty(true);
        });
        ASSERT_EQ(persist()->Save(&stream, true), kSuccess);
        EXPECT_EQ(persist()->IsDirty(), kSuccess);

        MemoryStream project(stream.bytes());
        ASSERT_EQ(persist()->Load(&project), kSuccess);
        EXPECT_EQ(valueOf(m_factory.api, kVolume), 99);
    }

    // With nothing edited meanwhile the save takes the mark.
    setValue(m_factory.api, kVolume, 50);
    MemoryStream saved;
    ASSERT_EQ(persist()->Save(&saved, true), kSuccess);
    EXPECT_EQ(persist()->IsDirty(), kFailure);
}

// A project cut anywhere, a count no project can have or a damaged data stream: the load fails with
// the stream's or the memory API's answer, and the memory API keeps what it had.
TEST_F(PersistStreamTest, PersistStream_OwnFormRefusesCutOversizedAndDamagedProjects)
{
    ASSERT_EQ(connect(m_component), kSuccess);
    setValue(m_factory.api, kVolume, 7);
    setValue(m_factory.api, kSwitch, 8);
    MemoryStream saved;
    ASSERT_EQ(persist()->Save(&saved, false), kSuccess);
    const QByteArray project = saved.bytes();
    const QByteArray form = project.mid(4);
    setValue(m_factory.api, kVolume, 1);

    for (qsizetype size = 0; size < project.size(); ++size) {
        SCOPED_TRACE(size);
        MemoryStream cut(project.left(size));
        EXPECT_EQ(persist()->Load(&cut), kFailure);
        ASSERT_EQ(valueOf(m_factory.api, kVolume), 1);
    }

    QByteArray damaged = form;
    damaged.replace(0, 4, bigEndian(0xFFFFFFFFu)); // the double's count of values
    const struct {
        const char* name;
        QByteArray bytes;
        // How far the load reads.
        qsizetype read;
    } cases[] = {
        {"a count one past the size max", bigEndian(CompIPersistStream::kSizeMax + 1) + form, 4},
        {"a count of 4 GB", bigEndian(0xFFFFFFFFu) + form, 4},
        {"a count at the size max on a short stream", bigEndian(CompIPersistStream::kSizeMax) + form,
         4 + form.size()},
        {"a damaged data stream", bigEndian(uint32_t(damaged.size())) + damaged, 4 + damaged.size()},
        {"a data stream with a byte left over", bigEndian(uint32_t(form.size() + 1)) + form + "x",
         4 + form.size() + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStream stream(c.bytes);
        EXPECT_EQ(persist()->Load(&stream), kFailure);
        EXPECT_EQ(stream.position(), c.read);
        EXPECT_EQ(valueOf(m_factory.api, kVolume), 1);
    }

    MemoryStream whole(project);
    EXPECT_EQ(persist()->Load(&whole), kSuccess);
    EXPECT_EQ(valueOf(m_factory.api, kVolume), 7);
}

// ==== A project loaded before the connection ======================================================

namespace {

struct EarlyLoadCase {
    const char* name;
    bool connectBeforeTheLoop;
    bool hostReleasesTheComponent;
    bool loads;
};

void PrintTo(const EarlyLoadCase& c, std::ostream* out)
{
    *out << c.name;
}

class EarlyLoadTest : public PersistStreamTest, public ::testing::WithParamInterface<EarlyLoadCase> {};

} // namespace

// The host loads its project on a thread of its own before it connects: it has its answer at once,
// and the GUI thread loads the project if the memory API is there by then, else nothing happens.
TEST_P(EarlyLoadTest, PersistStream_EarlyLoadOnAHostThreadWaitsForTheGuiThread)
{
    const EarlyLoadCase& c = GetParam();
    setValue(m_factory.api, kVolume, 42);
    const QByteArray form = formOf(m_factory.api);
    setValue(m_factory.api, kVolume, 0);
    MemoryStream stream(bigEndian(uint32_t(form.size())) + form);

    IPersistStream* persist = this->persist();
    int32_t answer = -1;
    HostThread host([&] { answer = persist->Load(&stream); });
    host.waitStalled();
    EXPECT_EQ(answer, kSuccess);
    EXPECT_EQ(stream.position(), 0);
    // The posted load holds the stream and the component.
    EXPECT_FALSE(streamReleased(stream));
    EXPECT_EQ(m_component->refCount(), 2);

    if (c.connectBeforeTheLoop) {
        ASSERT_EQ(connect(m_component), kSuccess);
    }
    if (c.hostReleasesTheComponent) {
        m_component->Release();
        m_component = nullptr;
    }
    EXPECT_TRUE(pumpEventsUntil([&] { return streamReleased(stream); }));
    EXPECT_EQ(valueOf(m_factory.api, kVolume), c.loads ? 42 : 0);
    EXPECT_EQ(stream.position(), c.loads ? stream.bytes().size() : 0);
}

INSTANTIATE_TEST_SUITE_P(PersistStream, EarlyLoadTest,
                         ::testing::Values(EarlyLoadCase{"connected before the loop runs", true, false, true},
                                           EarlyLoadCase{"never connected", false, false, false},
                                           EarlyLoadCase{"released by the host meanwhile", false, true, false}));

// ==== The memory API's own chunk ==================================================================

namespace {

constexpr short kPart = 0x37;
constexpr short kPartVolume = 13;

// The component on the real memory API over the shipped data.
class ShippedPersistStreamTest : public PersistStreamTest {
protected:
    void SetUp() override
    {
        ComponentTest::SetUp();
        ASSERT_TRUE(copyTree(QStringLiteral(VORN_DATA_DIR), m_product.path()));
        CompIMPInitialise::setMemAPIFactory(nullptr);
        m_component = makeComponent();
        ASSERT_NE(m_component, nullptr);
        ASSERT_EQ(connect(m_component), kSuccess);
        ASSERT_NE(api(), nullptr);
        ASSERT_NE(api()->synthMemory(), nullptr);
    }
    PirelIMemAPI* api() const { return static_cast<PirelIMemAPI*>(m_component->memAPI()); }
    int volume() const { return api()->MAPI_getIndParam(kPart, kPartVolume, 3, false, nullptr); }
};

} // namespace

TEST_F(ShippedPersistStreamTest, PersistStream_RealMemoryAPIWritesExactlyItsChunk)
{
    const int before = volume();
    const int changed = before == 100 ? 101 : 100;
    MemoryStream direct;
    ASSERT_EQ(api()->MAPI_saveIStream(&direct), kSuccess);
    // The memory API takes the unsaved mark off whatever the host asked.
    api()->qself()->DSL_setDocumentDirty(true);
    MemoryStream saved;
    ASSERT_EQ(persist()->Save(&saved, false), kSuccess);
    EXPECT_TRUE(saved.bytes().startsWith("XPQS2000"));
    EXPECT_TRUE(saved.bytes() == direct.bytes());
    EXPECT_EQ(persist()->IsDirty(), kFailure);

    api()->MAPI_setIndParam(kPart, kPartVolume, 3, changed, 0, IMemAPI::EPostAction(1));
    ASSERT_EQ(volume(), changed);
    MemoryStream cut(saved.bytes().left(saved.bytes().size() / 2));
    EXPECT_EQ(persist()->Load(&cut), kFailure);
    EXPECT_EQ(volume(), changed);
    MemoryStream project(saved.bytes());
    EXPECT_EQ(persist()->Load(&project), kSuccess);
    EXPECT_EQ(volume(), before);
}

// The host saves on its own thread while the GUI thread edits: an edit made while the chunk's body
// is written is not in the project, and the host still finds the project unsaved.
TEST_F(ShippedPersistStreamTest, PersistStream_RealMemoryAPIKeepsTheUnsavedMarkOfAnEditMadeWhileItWrites)
{
    const int before = volume();
    const int changed = before == 100 ? 101 : 100;
    api()->qself()->DSL_setDocumentDirty(true);
    // Writes: the tag, the version, the length, the body.
    EditDuringWriteStream stream(3, [this, changed] {
        api()->MAPI_setIndParam(kPart, kPartVolume, 3, changed, 0, IMemAPI::kPostNotify);
    });
    ASSERT_EQ(persist()->Save(&stream, true), kSuccess);
    EXPECT_EQ(persist()->IsDirty(), kSuccess);
    EXPECT_TRUE(api()->qself()->DSL_documentDirty());

    MemoryStream project(stream.bytes());
    ASSERT_EQ(persist()->Load(&project), kSuccess);
    EXPECT_EQ(volume(), before);
}
