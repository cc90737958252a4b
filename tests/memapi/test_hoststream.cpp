#include "HostFixture.h"

#include "EditDuringWriteStream.h"
#include "MemoryStream.h"
#include "ThreadSleeps.h"

#include <CLibraryFile.h>
#include <IStream.h>
#include <PirelQObj.h>
#include <ResultCodes.h>
#include <TMemProxyBasic.h>

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QTest>

#include <atomic>
#include <thread>

#include <unistd.h>

using namespace ResultCodes;

namespace {


// Counts the times every observer was asked to show the memory again.
class CountingObserver : public TMemProxyBasic {
public:
    ~CountingObserver() override { detachObserver(); }
    void process(const uint8_t*, int, uint32_t extra) override
    {
        if (extra == 0)
            ++refreshes;
    }
    int refreshes = 0;
};

// Gives every voice of the category bytes it can be told by.
void markVoices(CPrmCtrl* map, int16_t category, int salt)
{
    for (int v = 0; v < map->GetLibCateInfo(category).voiceNum; ++v) {
        int size = 0;
        uint8_t* bytes = map->GetVoiceMem(category, int16_t(v), &size);
        for (int i = 0; bytes && i < size; ++i)
            bytes[i] = uint8_t((0x10 * (v + 1) + i + salt) & 0x7F);
    }
}

// Everything of a memory image a load may change: both images with the edit buffer folded into
// the stored multi, and the parts' mute and solo, in the data-stream form.
QByteArray imageOf(CSynthMemory* memory)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    PirelIMemAPI::prepareHostStream(out);
    EXPECT_TRUE(memory->saveViaStream(out));
    return bytes;
}

QByteArray bigEndian(uint32_t value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

// The ports an older-layout project names, in its order: tone output, tone input, surface output,
// surface input.
struct OlderPorts {
    QUuid toneOut = kToneOut;
    QUuid toneIn = kToneIn;
    QUuid remoteOut = kRemoteOut;
    QUuid remoteIn = kRemoteIn;
};

// An older-layout project: header with the device number in byte 1, four port records, the image
// flag and what follows it.
QByteArray olderLayout(uint8_t device, uint32_t flag, const QByteArray& image = QByteArray(),
                       const OlderPorts& ports = OlderPorts())
{
    QByteArray header(240, '\x55');
    header[0] = 'O';
    header[1] = char(device);
    QByteArray bytes = header;
    for (const QUuid& id : {ports.toneOut, ports.toneIn, ports.remoteOut, ports.remoteIn})
        bytes += bigEndian(0x12345678) + id.toRfc4122();
    return bytes + bigEndian(flag) + image;
}

// A host's project stream read on the host's own thread: it tells when it has handed out its last
// byte.
class ThreadReadStream : public MemoryStream {
public:
    using MemoryStream::MemoryStream;
    int32_t Read(void* buffer, uint32_t count, uint32_t* read) override
    {
        const int32_t result = MemoryStream::Read(buffer, count, read);
        if (position() == bytes().size())
            readToTheEnd = true;
        return result;
    }
    std::atomic<bool> readToTheEnd{false};
};

// A project load on a host thread of its own, started while the GUI thread holds the memory API's
// lock: `waitsForTheLock` is true once the thread has read the whole project and waits for it.
class HostThreadLoad {
public:
    HostThreadLoad(IMemAPI* api, const QByteArray& project)
        : m_stream(project)
        , m_thread([this, api] {
            m_id = gettid();
            m_result = api->MAPI_loadIStream(&m_stream);
        })
    {
    }
    ~HostThreadLoad()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool waitsForTheLock()
    {
        return QTest::qWaitFor([this] { return m_stream.readToTheEnd && waitsOnALock(m_id); }, 20000);
    }
    int32_t result()
    {
        m_thread.join();
        return m_result;
    }

private:
    ThreadReadStream m_stream;
    std::atomic<pid_t> m_id{0};
    std::atomic<int32_t> m_result{0};
    std::thread m_thread;
};

class MemAPIHostStream : public HostMemAPITest {
protected:
    void SetUp() override
    {
        HostMemAPITest::SetUp();
        if (HasFatalFailure())
            return;
        // The source: its own voices, a changed multi value, a muted part, ports and a layout.
        markVoices(voice(), 1, 3);
        ASSERT_EQ(memory()->SetIndParamAndDirty(0x37, 1, 3, 0x21, 0), 1);
        ASSERT_EQ(memory()->SetIndParamAndDirty(1, 2, 0, 1, 0), 1);
        prefs.setProperty(IPrefsQuery::kInputPort, kToneIn.toString());
        prefs.setProperty(IPrefsQuery::kOutputPort, kToneOut.toString());
        prefs.setProperty(IPrefsQuery::kRemoteInputPort, kRemoteIn.toString());
        prefs.setProperty(IPrefsQuery::kRemoteOutputPort, kRemoteOut.toString());
        prefs.setProperty(IPrefsQuery::kDeviceNumber, 4);
        prefs.setProperty(IPrefsQuery::kDumpTransmitInterval, 30);
        prefs.layout = QByteArrayLiteral("two windows");
        ASSERT_EQ(api->MAPI_associate(&tone, &prefs, 0, nullptr), kSuccess);

        // The target: a second object with other voices and preferences of its own.
        other = makeApi();
        ASSERT_NE(voice(other), nullptr);
        markVoices(voice(other), 1, 40);
        targetTone.addPort(false, kToneIn, QStringLiteral("Tone In"));
        targetTone.addPort(true, kToneOut, QStringLiteral("Tone Out"));
        targetPrefs.setProperty(IPrefsQuery::kMidiChannel, 5);
        ASSERT_EQ(other->MAPI_associate(&targetTone, &targetPrefs, 0, nullptr), kSuccess);
        ASSERT_EQ(other->MAPI_associate(&targetRemote, &targetPrefs, 1, nullptr), kSuccess);
    }

    // Everything of the target a load may change: both images, the preferences, the ports selected
    // and the device number.
    QByteArray targetState()
    {
        QByteArray state = imageOf(memory(other));
        QDataStream out(&state, QIODevice::Append);
        out << targetPrefs.values << qint32(targetTone.selections.size()) << qint32(targetRemote.selections.size())
            << qint32(multi(other)->GetDeviceNo()) << qint32(voice(other)->GetDeviceNo()) << targetPrefs.layout;
        return state;
    }

    // The target loads `project` cut at every byte: each load fails and changes nothing.
    void expectEveryCutRefusedWithoutChange(const QByteArray& project)
    {
        const QByteArray before = targetState();
        for (qsizetype size = 0; size < project.size(); ++size) {
            SCOPED_TRACE(size);
            MemoryStream stream(project.left(size));
            EXPECT_NE(other->MAPI_loadIStream(&stream), kSuccess);
            ASSERT_EQ(targetState(), before);
        }
    }

    QByteArray savedProject()
    {
        MemoryStream stream;
        EXPECT_EQ(api->MAPI_saveIStream(&stream), kSuccess);
        return stream.bytes();
    }

    FakePrefsQuery targetPrefs;
    RecordingPortProxy targetTone;
    RecordingPortProxy targetRemote;
};

} // namespace

// ==== The project chunk ===========================================================================

TEST_F(MemAPIHostStream, SaveAndLoadRoundTripPreferencesImagesAndLayout)
{
    api->qself()->DSL_setDocumentDirty(true);
    const QByteArray project = savedProject();
    EXPECT_FALSE(api->qself()->DSL_documentDirty());
    // "XPQS2000", the body length big-endian, exactly that many bytes.
    ASSERT_GE(project.size(), 12);
    EXPECT_EQ(project.left(8), QByteArrayLiteral("XPQS2000"));
    EXPECT_EQ(project.mid(8, 4), bigEndian(uint32_t(project.size() - 12)));

    CountingObserver observer;
    ASSERT_EQ(other->MAPI_registerObserver(&observer, 1, nullptr), kSuccess);
    MemoryStream stream(project);
    EXPECT_EQ(other->MAPI_loadIStream(&stream), kSuccess);
    EXPECT_EQ(stream.position(), project.size());

    // The source's values replace the target's; the port names come from the target's port list.
    QMap<int, QVariant> expected = prefs.values;
    expected[IPrefsQuery::kInputPortName] = QStringLiteral("Tone In");
    expected[IPrefsQuery::kOutputPortName] = QStringLiteral("Tone Out");
    EXPECT_EQ(targetPrefs.values, expected);
    EXPECT_EQ(targetPrefs.getProperty(IPrefsQuery::kDeviceNumber).toInt(), 4);
    EXPECT_EQ(targetPrefs.layout, QByteArrayLiteral("two windows"));
    EXPECT_EQ(imageOf(memory(other)), imageOf(memory()));
    EXPECT_EQ(memory(other)->GetIndParam(0x37, 1, 3), 0x21);

    // The ports are selected again, with their names from the port list; the device is applied.
    ASSERT_FALSE(targetTone.selections.isEmpty());
    EXPECT_EQ(targetTone.selections.last().input, kToneIn);
    EXPECT_EQ(targetTone.selections.last().output, kToneOut);
    ASSERT_FALSE(targetRemote.selections.isEmpty());
    EXPECT_EQ(targetRemote.selections.last().input, kRemoteIn);
    EXPECT_EQ(targetRemote.selections.last().output, kRemoteOut);
    EXPECT_EQ(targetPrefs.getProperty(IPrefsQuery::kInputPortName).toString(), QStringLiteral("Tone In"));
    EXPECT_EQ(multi(other)->GetDeviceNo(), 4);
    EXPECT_EQ(voice(other)->GetDeviceNo(), 4);
    // Every observer shows the loaded memory.
    EXPECT_TRUE(runUntil([&] { return observer.refreshes > 0; }));
}

TEST_F(MemAPIHostStream, BodyRoundTripsThroughTheDataStreamOperations)
{
    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        PirelIMemAPI::prepareHostStream(out);
        ASSERT_EQ(api->MAPI_saveViaStream(out), kSuccess);
    }
    QDataStream in(body);
    PirelIMemAPI::prepareHostStream(in);
    EXPECT_EQ(other->MAPI_loadViaStream(in), kSuccess);
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(imageOf(memory(other)), imageOf(memory()));
    EXPECT_EQ(targetPrefs.layout, prefs.layout);
}

// The GUI thread goes on editing while a host saves on its own thread. An edit made before the body
// is taken is in the project and goes with the unsaved mark; one made after it (while the length or
// the body is written) is not in the project, so the mark stays and the host asks again.
TEST_F(MemAPIHostStream, EditDuringTheSaveKeepsTheUnsavedMarkUnlessTheProjectHoldsIt)
{
    // The multi value the set-up changed: element 0x37, parameter 3, channel 1.
    constexpr short kElement = 0x37, kParameter = 3, kChannel = 1;
    constexpr int kBefore = 0x21, kEdited = 0x22;
    const struct {
        const char* name;
        int editBeforeWrite;
        bool inProject;
    } cases[] = {
        {"while the tag is written", 0, true},
        {"while the version is written", 1, true},
        {"while the length is written", 2, false},
        {"while the body is written", 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(api->MAPI_setIndParam(kElement, kParameter, kChannel, kBefore, 0, IMemAPI::kPostNotify), kSuccess);
        api->qself()->DSL_setDocumentDirty(true);
        EditDuringWriteStream stream(c.editBeforeWrite, [this] {
            ASSERT_EQ(api->MAPI_setIndParam(kElement, kParameter, kChannel, kEdited, 0, IMemAPI::kPostNotify),
                      kSuccess);
        });
        ASSERT_EQ(api->MAPI_saveIStream(&stream), kSuccess);
        EXPECT_EQ(api->qself()->DSL_documentDirty(), !c.inProject);

        MemoryStream project(stream.bytes());
        ASSERT_EQ(other->MAPI_loadIStream(&project), kSuccess);
        EXPECT_EQ(other->MAPI_getIndParam(kElement, kParameter, kChannel, false, nullptr),
                  c.inProject ? kEdited : kBefore);
    }

    // The next save holds the edit and takes the mark.
    const QByteArray project = savedProject();
    EXPECT_FALSE(api->qself()->DSL_documentDirty());
    MemoryStream again(project);
    ASSERT_EQ(other->MAPI_loadIStream(&again), kSuccess);
    EXPECT_EQ(other->MAPI_getIndParam(kElement, kParameter, kChannel, false, nullptr), kEdited);
}

// The setup dialog changes the preferences and then marks the document. A save that has written
// the preferences before that mark holds the old ones: the mark stays.
TEST_F(MemAPIHostStream, PreferencesChangedAfterTheSaveWroteThemKeepTheUnsavedMark)
{
    api->qself()->DSL_setDocumentDirty(true);
    prefs.afterWrite = [this] {
        prefs.afterWrite = nullptr;
        prefs.setProperty(IPrefsQuery::kDeviceNumber, 9);
        api->qself()->DSL_setDocumentDirty(true);
    };
    const QByteArray project = savedProject();
    EXPECT_TRUE(api->qself()->DSL_documentDirty());
    MemoryStream stream(project);
    ASSERT_EQ(other->MAPI_loadIStream(&stream), kSuccess);
    EXPECT_EQ(targetPrefs.getProperty(IPrefsQuery::kDeviceNumber).toInt(), 4);

    // The next save holds the change and takes the mark.
    savedProject();
    EXPECT_FALSE(api->qself()->DSL_documentDirty());
}

TEST_F(MemAPIHostStream, WithoutPreferencesNothingIsWrittenAfterTheTagOrRead)
{
    ASSERT_EQ(api->MAPI_associate(&tone, nullptr, 0, nullptr), kSuccess);
    api->qself()->DSL_setDocumentDirty(true);
    MemoryStream saved;
    EXPECT_EQ(api->MAPI_saveIStream(&saved), kUnexpected);
    EXPECT_EQ(saved.bytes(), QByteArrayLiteral("XPQS2000"));
    EXPECT_TRUE(api->qself()->DSL_documentDirty());
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    EXPECT_EQ(api->MAPI_saveViaStream(out), kUnexpected);

    ASSERT_EQ(other->MAPI_associate(&targetTone, nullptr, 0, nullptr), kSuccess);
    ASSERT_EQ(other->MAPI_associate(nullptr, nullptr, 1, nullptr), kSuccess);
    MemoryStream project(QByteArrayLiteral("XPQS2000") + bigEndian(4) + "abcd");
    EXPECT_EQ(other->MAPI_loadIStream(&project), kUnexpected);
    EXPECT_EQ(project.position(), 0);
    QDataStream in(project.bytes());
    EXPECT_EQ(other->MAPI_loadViaStream(in), kUnexpected);
}

TEST_F(MemAPIHostStream, WrongSecondTagReadsNothingMore)
{
    const QByteArray project = savedProject();
    const QByteArray before = imageOf(memory(other));
    MemoryStream stream(QByteArrayLiteral("XPQS2001") + project.mid(8));
    EXPECT_EQ(other->MAPI_loadIStream(&stream), kFailure);
    EXPECT_EQ(stream.position(), 8);
    EXPECT_TRUE(targetPrefs.values.contains(IPrefsQuery::kMidiChannel));
    EXPECT_EQ(imageOf(memory(other)), before);
}

// A stated length far past the stream's end fails where the stream ends; nothing is allocated
// ahead of what was read.
TEST_F(MemAPIHostStream, HugeBodyLengthFailsAtTheStreamsEnd)
{
    const QByteArray before = imageOf(memory(other));
    MemoryStream stream(QByteArrayLiteral("XPQS2000") + bigEndian(0xFFFFFFF0u) + QByteArray(100, 'x'));
    EXPECT_EQ(other->MAPI_loadIStream(&stream), kFailure);
    EXPECT_EQ(stream.position(), stream.bytes().size());
    EXPECT_EQ(imageOf(memory(other)), before);
}

// A project cut at any byte, or whose stated length fits a cut body, changes nothing: not the image,
// not the preferences, not the ports or the device number.
TEST_F(MemAPIHostStream, ProjectCutAnywhereChangesNothing)
{
    const QByteArray project = savedProject();
    expectEveryCutRefusedWithoutChange(project);
    if (HasFatalFailure())
        return;

    // Bodies cut at every byte but framed as whole. Once the image is whole, only the window layout
    // is missing, whose answer the load does not use: such a load succeeds and may change the
    // target, so the state before a load is taken again only after one did.
    const QByteArray body = project.mid(12);
    QByteArray held = targetState();
    for (qsizetype size = 0; size < body.size(); ++size) {
        SCOPED_TRACE(size);
        MemoryStream framed(project.left(8) + bigEndian(uint32_t(size)) + body.left(size));
        if (other->MAPI_loadIStream(&framed) != kSuccess) {
            ASSERT_EQ(targetState(), held);
        } else {
            held = targetState();
        }
    }
}

// The preferences read whole before an image that is cut are taken back: the target keeps its own
// values, ports and device number.
TEST_F(MemAPIHostStream, ProjectWithWholePreferencesAndACutImageKeepsTheTargetsPreferences)
{
    const QByteArray body = savedProject().mid(12);
    const qsizetype layoutSize = 4 + prefs.layout.size();
    const qsizetype prefsSize = body.size() - imageOf(memory()).size() - layoutSize;
    const qsizetype voiceSize = CLibraryFile(voice(), QString()).GetFileSize();
    const QByteArray cutBody = body.left(prefsSize + 4 + voiceSize + 4 + 10);
    MemoryStream stream(QByteArrayLiteral("XPQS2000") + bigEndian(uint32_t(cutBody.size())) + cutBody);
    targetPrefs.setProperty(IPrefsQuery::kDeviceNumber, 3);
    ASSERT_EQ(other->MAPI_setPortsFromPreferences(), kSuccess);
    const QByteArray before = targetState();
    ASSERT_EQ(multi(other)->GetDeviceNo(), 3);

    EXPECT_EQ(other->MAPI_loadIStream(&stream), kFailure);
    EXPECT_EQ(stream.position(), stream.bytes().size());
    EXPECT_EQ(targetState(), before);
    EXPECT_EQ(targetPrefs.getProperty(IPrefsQuery::kDeviceNumber).toInt(), 3);
    EXPECT_EQ(multi(other)->GetDeviceNo(), 3);
    EXPECT_TRUE(targetPrefs.values.contains(IPrefsQuery::kMidiChannel));
}

// A host loads on a thread of its own a project whose image is cut, while the GUI thread holds the
// memory API's lock and Setup's OK sets the device number under it. Until the lock is given up
// nothing of the project shows, and the failed load puts back the value set, not the one it found.
TEST_F(MemAPIHostStream, FailingLoadOnAHostThreadShowsNothingAndKeepsWhatWasSetUnderTheLock)
{
    // A key only the project has, and a device number of its own.
    constexpr int kProjectOnly = 4711;
    prefs.setProperty(kProjectOnly, QStringLiteral("only in the project"));
    prefs.setProperty(IPrefsQuery::kDeviceNumber, 9);
    const QByteArray body = savedProject().mid(12);
    const qsizetype layoutSize = 4 + prefs.layout.size();
    const qsizetype imageSize = imageOf(memory()).size();
    const QByteArray cutBody = body.left(body.size() - layoutSize - imageSize / 2);
    targetPrefs.setProperty(IPrefsQuery::kDeviceNumber, 2);
    ASSERT_EQ(other->MAPI_setPortsFromPreferences(), kSuccess);
    const QByteArray image = imageOf(memory(other));

    ASSERT_EQ(other->MAPI_lock(true), kSuccess);
    HostThreadLoad load(other, QByteArrayLiteral("XPQS2000") + bigEndian(uint32_t(cutBody.size())) + cutBody);
    EXPECT_TRUE(load.waitsForTheLock());
    EXPECT_EQ(targetPrefs.getProperty(IPrefsQuery::kDeviceNumber).toInt(), 2);
    EXPECT_FALSE(targetPrefs.values.contains(kProjectOnly));
    targetPrefs.setProperty(IPrefsQuery::kDeviceNumber, 12);
    ASSERT_EQ(other->MAPI_lock(false), kSuccess);

    EXPECT_EQ(load.result(), kFailure);
    EXPECT_EQ(targetPrefs.getProperty(IPrefsQuery::kDeviceNumber).toInt(), 12);
    EXPECT_FALSE(targetPrefs.values.contains(kProjectOnly));
    EXPECT_EQ(multi(other)->GetDeviceNo(), 2);
    EXPECT_EQ(imageOf(memory(other)), image);
}

// ==== The older layout ============================================================================

TEST_F(MemAPIHostStream, OlderLayoutSetsPortsAndDeviceAndLeavesImageWithoutFlag)
{
    const QByteArray before = imageOf(memory(other));
    MemoryStream stream(olderLayout(5, 0));
    EXPECT_EQ(other->MAPI_loadIStream(&stream), kSuccess);
    EXPECT_EQ(targetPrefs.getProperty(IPrefsQuery::kDeviceNumber).toInt(), 5);
    EXPECT_EQ(targetPrefs.getProperty(IPrefsQuery::kInputPort).toString(), kToneIn.toString());
    EXPECT_EQ(targetPrefs.getProperty(IPrefsQuery::kOutputPort).toString(), kToneOut.toString());
    EXPECT_EQ(targetPrefs.getProperty(IPrefsQuery::kRemoteInputPort).toString(), kRemoteIn.toString());
    EXPECT_EQ(targetPrefs.getProperty(IPrefsQuery::kRemoteOutputPort).toString(), kRemoteOut.toString());
    ASSERT_FALSE(targetTone.selections.isEmpty());
    EXPECT_EQ(targetTone.selections.last().input, kToneIn);
    EXPECT_EQ(targetTone.selections.last().output, kToneOut);
    EXPECT_EQ(multi(other)->GetDeviceNo(), 5);
    EXPECT_EQ(imageOf(memory(other)), before);

    // A device number the header cannot mean is kept out of the maps.
    MemoryStream wide(olderLayout(0x90, 0));
    EXPECT_EQ(other->MAPI_loadIStream(&wide), kSuccess);
    EXPECT_EQ(multi(other)->GetDeviceNo(), 5);
}

// A host loads a project of the older layout, without an image, on a thread of its own while the GUI
// thread holds the memory API's lock. The device number and the ports are the project: until the
// lock is given up the editor keeps its own, and after it has the file's, each set while the host's
// thread held the lock, so that Setup never sees half of them.
TEST_F(MemAPIHostStream, OlderLayoutOnAHostThreadTakesDeviceAndPortsOnlyOnceTheLockIsFree)
{
    const OlderPorts own;
    const OlderPorts filed{QUuid::fromString(QStringLiteral("{33333333-0000-4000-8000-000000000002}")),
                           QUuid::fromString(QStringLiteral("{33333333-0000-4000-8000-000000000001}")),
                           QUuid::fromString(QStringLiteral("{44444444-0000-4000-8000-000000000002}")),
                           QUuid::fromString(QStringLiteral("{44444444-0000-4000-8000-000000000001}"))};
    const auto expectPorts = [this](const OlderPorts& ports) {
        EXPECT_EQ(targetPrefs.getProperty(IPrefsQuery::kOutputPort).toString(), ports.toneOut.toString());
        EXPECT_EQ(targetPrefs.getProperty(IPrefsQuery::kInputPort).toString(), ports.toneIn.toString());
        EXPECT_EQ(targetPrefs.getProperty(IPrefsQuery::kRemoteOutputPort).toString(), ports.remoteOut.toString());
        EXPECT_EQ(targetPrefs.getProperty(IPrefsQuery::kRemoteInputPort).toString(), ports.remoteIn.toString());
        ASSERT_FALSE(targetTone.selections.isEmpty());
        EXPECT_EQ(targetTone.selections.last().output, ports.toneOut);
        EXPECT_EQ(targetTone.selections.last().input, ports.toneIn);
    };
    targetPrefs.setProperty(IPrefsQuery::kOutputPort, own.toneOut.toString());
    targetPrefs.setProperty(IPrefsQuery::kInputPort, own.toneIn.toString());
    targetPrefs.setProperty(IPrefsQuery::kRemoteOutputPort, own.remoteOut.toString());
    targetPrefs.setProperty(IPrefsQuery::kRemoteInputPort, own.remoteIn.toString());
    targetPrefs.setProperty(IPrefsQuery::kDeviceNumber, 2);
    ASSERT_EQ(other->MAPI_setPortsFromPreferences(), kSuccess);
    const QByteArray before = targetState();
    // Whether the host's thread holds the recursive lock shows only to another thread, which cannot
    // take it then; that tells only once the GUI thread has given the lock up.
    const std::thread::id testThread = std::this_thread::get_id();
    std::atomic<bool> guiHoldsTheLock{true};
    QList<int> setOutsideTheLock;
    targetPrefs.beforeSet = [&](int key) {
        if (std::this_thread::get_id() == testThread || guiHoldsTheLock)
            return;
        bool held = false;
        std::thread([&] {
            held = other->MAPI_tryLock() != kSuccess;
            if (!held)
                other->MAPI_lock(false);
        }).join();
        if (!held)
            setOutsideTheLock.append(key);
    };

    ASSERT_EQ(other->MAPI_lock(true), kSuccess);
    HostThreadLoad load(other, olderLayout(9, 0, QByteArray(), filed));
    EXPECT_TRUE(load.waitsForTheLock());
    EXPECT_EQ(targetPrefs.getProperty(IPrefsQuery::kDeviceNumber).toInt(), 2);
    EXPECT_EQ(multi(other)->GetDeviceNo(), 2);
    expectPorts(own);
    EXPECT_EQ(targetState(), before);
    guiHoldsTheLock = false;
    ASSERT_EQ(other->MAPI_lock(false), kSuccess);
    const int32_t result = load.result();
    targetPrefs.beforeSet = nullptr;

    EXPECT_EQ(result, kSuccess);
    EXPECT_TRUE(setOutsideTheLock.isEmpty()) << setOutsideTheLock.size() << " preferences set outside the lock";
    EXPECT_EQ(targetPrefs.getProperty(IPrefsQuery::kDeviceNumber).toInt(), 9);
    EXPECT_EQ(multi(other)->GetDeviceNo(), 9);
    EXPECT_EQ(voice(other)->GetDeviceNo(), 9);
    expectPorts(filed);
}

TEST_F(MemAPIHostStream, OlderLayoutWithImageLoadsBothRawImagesAndCutOnesChangeNothing)
{
    multi()->CopyFromEditBuff(0, 0);
    CLibraryFile voiceFile(voice(), QStringLiteral("raw"));
    CLibraryFile multiFile(multi(), QStringLiteral("raw"));
    QByteArray raw(int(voiceFile.GetFileSize() + multiFile.GetFileSize()), '\0');
    ASSERT_TRUE(voiceFile.LibrarySave(reinterpret_cast<uint8_t*>(raw.data()), 0));
    ASSERT_TRUE(multiFile.LibrarySave(reinterpret_cast<uint8_t*>(raw.data()), voiceFile.GetFileSize()));
    const QByteArray project = olderLayout(2, 1, raw);

    expectEveryCutRefusedWithoutChange(project);
    if (HasFatalFailure())
        return;

    CountingObserver observer;
    ASSERT_EQ(other->MAPI_registerObserver(&observer, 1, nullptr), kSuccess);
    MemoryStream stream(project);
    EXPECT_EQ(other->MAPI_loadIStream(&stream), kSuccess);
    EXPECT_EQ(stream.position(), project.size());
    EXPECT_EQ(memory(other)->GetIndParam(0x37, 1, 3), 0x21);
    for (int16_t v = 0; v < 8; ++v) {
        int size = 0;
        const uint8_t* loaded = voice(other)->GetVoiceMem(1, v, &size);
        const uint8_t* saved = voice()->GetVoiceMem(1, v, &size);
        ASSERT_TRUE(loaded && saved);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(loaded), size),
                  QByteArray(reinterpret_cast<const char*>(saved), size))
            << v;
    }
    EXPECT_TRUE(runUntil([&] { return observer.refreshes > 0; }));
}
