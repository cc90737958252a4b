// Faults a session meets, played on the whole editor: what the user is shown, and that nothing the
// fault did not concern is lost or changed.

#include "DialogRun.h"
#include "DrillFixture.h"
#include "MemoryStream.h"
#include "RecordingUserReporter.h"

#include <BulkReports.h>
#include <DialogsIEditorExtensions.h>
#include <ReceiveDialog.h>
#include <ReceivingDialog.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

using namespace ResultCodes;

namespace {

using VoiceEditor = DialogsIEditorExtensions<ReceiveDialog>;
using MultiEditor = DialogsIEditorExtensions<ReceivingDialog>;

const QString kCompleted = QStringLiteral("Receive completed successfully");

template <class T>
T* child(QObject* dialog, const char* name)
{
    return dialog->findChild<T*>(QString::fromLatin1(name));
}

QString status(QObject* dialog)
{
    return child<QGroupBox>(dialog, "GroupBox")->title();
}

// The receive dialog's wait shortened, so that a silent instrument is noticed in a second
// rather than in eight; restored with the drill.
struct ShortTimeouts {
    ShortTimeouts() { BulkTimeouts::setForTests(2000, 1000); }
    ~ShortTimeouts() { BulkTimeouts::setForTests(0, 0); }
};

// The checksum of a dump message: the low seven bits that make everything from the byte count to
// the checksum sum to a multiple of 128.
void setChecksum(QByteArray& message)
{
    int sum = 0;
    for (qsizetype i = 4; i < message.size() - 2; ++i)
        sum += uint8_t(message.at(i));
    message[message.size() - 2] = char((128 - (sum & 0x7F)) & 0x7F);
}

class DrillSession : public DrillTest {
protected:
    template <class Editor>
    Editor* create(int index)
    {
        int32_t result = -1;
        auto* editor = dynamic_cast<Editor*>(addOn->GP_create(index, &result));
        if (editor)
            editor->EX_postInitialize(api());
        return editor;
    }

    // Runs the dialog modal with `scenario` inside its loop; true when it was shown.
    static bool runModal(IEditorExtensions* editor, const std::function<void()>& scenario)
    {
        const bool shown = ::runModal([editor] { editor->EX_execute(); }, [&](QDialog&) { scenario(); });
        runDeferredDeletes();
        return shown;
    }

    // The user's receive of "Normal User 1" in the receive dialog, until its status is no longer
    // "Receiving..."; answers the status it ended with.
    QString receiveFirstUserBank(const std::function<void()>& whileReceiving = {})
    {
        VoiceEditor* dialog = create<VoiceEditor>(3);
        if (!dialog)
            return QStringLiteral("no dialog");
        QString ended;
        const bool shown = runModal(dialog, [&] {
            child<QComboBox>(dialog, "ReceiveTypeComboBox")->setCurrentIndex(0);
            QTest::mouseClick(child<QPushButton>(dialog, "StartButton"), Qt::LeftButton);
            if (whileReceiving)
                whileReceiving();
            waitFor([&] { return status(dialog) != QStringLiteral("Receiving..."); });
            ended = status(dialog);
            EXPECT_TRUE(child<QPushButton>(dialog, "CloseButton")->isEnabled());
            QTest::mouseClick(child<QPushButton>(dialog, "CloseButton"), Qt::LeftButton);
        });
        return shown ? ended : QStringLiteral("dialog not shown");
    }

    // Serves the event loop (which carries the requests) until the instrument holds its send.
    bool waitUntilPaused() const
    {
        return waitFor([this] { return instrument->waitPaused(0); });
    }

    // What must stay as it was when a receive of the first user bank fails.
    struct Untouched {
        QList<QByteArray> otherBank;
        QByteArray multi;
    };
    Untouched untouched() const { return {editorBank(kUser2), editorMulti()}; }
    void expectUntouched(const Untouched& before) const
    {
        EXPECT_TRUE(editorBank(kUser2) == before.otherBank);
        EXPECT_EQ(editorMulti(), before.multi);
    }
    // Voices [0, arrived) hold the instrument's, voices after `cut` are as they were.
    ::testing::AssertionResult bankSplitsAt(const QList<QByteArray>& before, int arrived, int cut) const
    {
        const QList<QByteArray> now = editorBank(kUser1);
        const QList<QByteArray> sent = instrumentBank(kUser1);
        for (int v = 0; v < arrived; ++v) {
            if (now.at(v) != sent.at(v))
                return ::testing::AssertionFailure() << "voice " << v << " did not arrive";
        }
        for (int v = cut + 1; v < kUserVoices; ++v) {
            if (now.at(v) != before.at(v))
                return ::testing::AssertionFailure() << "voice " << v << " changed";
        }
        return ::testing::AssertionSuccess();
    }
};

} // namespace

// ==== Receiving =====================================================================================

// The instrument goes quiet in the eleventh voice: the dialog times out with its text, the ten
// voices before stay, the rest of the bank, the other bank and the multi are as they were.
TEST_F(DrillSession, BankReceive_SilenceHalfWayTimesOutKeepingTheVoicesThatArrived)
{
    const ShortTimeouts timeouts;
    const QList<QByteArray> before = editorBank(kUser1);
    const Untouched others = untouched();
    instrument->pauseAfter(kMessagesPerVoice * 10 + 5);

    EXPECT_EQ(receiveFirstUserBank(), QStringLiteral("Bulk Data Timeout Error!"));
    ASSERT_TRUE(instrument->waitPaused(1000));
    EXPECT_TRUE(bankSplitsAt(before, 10, 10));
    EXPECT_NE(editorVoice(kUser1, 10), instrument->voice(kUser1, 10));
    expectUntouched(others);
}

struct FaultyReply {
    const char* name;
    std::function<void(QByteArray&)> spoil;
    int code;
    const char* shown;
};

void PrintTo(const FaultyReply& reply, std::ostream* out)
{
    *out << reply.name;
}

class FaultyReplyDrill : public DrillSession, public ::testing::WithParamInterface<FaultyReply> {};

// The fourth message of the sixth voice is faulty: the dialog shows the code's text, the five
// voices before it stay, nothing from that message on is stored.
TEST_P(FaultyReplyDrill, BankReceive_FaultyMessageStopsTheReceiveAndStoresNothingFromIt)
{
    constexpr int kVoice = 5;
    const QList<QByteArray> before = editorBank(kUser1);
    const Untouched others = untouched();
    const auto spoil = GetParam().spoil;
    setTamper([spoil](int index, QByteArray& message) {
        if (index == kVoice * kMessagesPerVoice + 3)
            spoil(message);
        return true;
    });

    EXPECT_EQ(receiveFirstUserBank(), QString::fromLatin1(GetParam().shown));
    ASSERT_TRUE(instrument->waitIdle(60000));
    host.flushInput();
    QCoreApplication::processEvents();
    EXPECT_EQ(errors(), QList<int>{GetParam().code});
    EXPECT_TRUE(bankSplitsAt(before, kVoice, kVoice));
    EXPECT_NE(editorVoice(kUser1, kVoice), instrument->voice(kUser1, kVoice));
    expectUntouched(others);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, FaultyReplyDrill,
    ::testing::Values(
        FaultyReply{"SpoiledChecksum", [](QByteArray& m) { m[m.size() - 2] = char(m.at(m.size() - 2) ^ 0x01); }, 1,
                    "Bulk Data Checksum Error!"},
        FaultyReply{"ByteCountDisagrees",
                    [](QByteArray& m) {
                        m[5] = char((uint8_t(m.at(5)) + 0x7F) & 0x7F); // one byte fewer than it carries
                        if (m.at(5) == 0x7F)
                            m[4] = char(m.at(4) - 1);
                        setChecksum(m);
                    },
                    2, "Bulk Data Byte Count Error!"},
        // Cut short: eight data bytes missing, the rest (checksum and end) as sent.
        FaultyReply{"CutShort", [](QByteArray& m) { m.remove(12, 8); }, 1, "Bulk Data Checksum Error!"}),
    [](const auto& info) { return std::string(info.param.name); });

// A data set of the multi never arrives: the footer reports code 3 in a box, and the editor keeps
// its multi and both banks.
TEST_F(DrillSession, MultiReceive_MissingDataSetShowsCode3AndKeepsTheMulti)
{
    RecordingUserReporter reporter;
    const QByteArray multiBefore = editorMulti();
    const QList<QByteArray> bank1 = editorBank(kUser1);
    const QList<QByteArray> bank2 = editorBank(kUser2);
    setTamper([](int index, QByteArray&) { return index != 5; });

    MultiEditor* dialog = create<MultiEditor>(4);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(runModal(dialog, [&] { waitFor([&] { return !dialog->isVisible(); }); }));
    ASSERT_TRUE(instrument->waitIdle(60000));
    EXPECT_EQ(errors(), QList<int>{3});
    ASSERT_EQ(reporter.boxes.size(), 1);
    EXPECT_EQ(reporter.boxes.first().caption, QStringLiteral("PIREL-VORN Editor"));
    EXPECT_EQ(reporter.boxes.first().text, QStringLiteral("Bulk Data Number Error!"));
    EXPECT_EQ(editorMulti(), multiBefore);
    EXPECT_TRUE(editorBank(kUser1) == bank1);
    EXPECT_TRUE(editorBank(kUser2) == bank2);
}

// Stop part-way, then Start again: the second receive brings the whole bank.
TEST_F(DrillSession, BankReceive_CancelledThenStartedAgainCompletesWhole)
{
    instrument->pauseAfter(kMessagesPerVoice * 3 + 4);
    VoiceEditor* dialog = create<VoiceEditor>(3);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(runModal(dialog, [&] {
        child<QComboBox>(dialog, "ReceiveTypeComboBox")->setCurrentIndex(0);
        QTest::mouseClick(child<QPushButton>(dialog, "StartButton"), Qt::LeftButton);
        ASSERT_TRUE(waitUntilPaused());
        QTest::mouseClick(child<QPushButton>(dialog, "StopButton"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(dialog, "CloseButton"), Qt::LeftButton);
    }));
    instrument->resume();
    ASSERT_TRUE(instrument->waitIdle(60000));
    host.flushInput();
    QCoreApplication::processEvents();

    EXPECT_EQ(receiveFirstUserBank(), kCompleted);
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_TRUE(editorBank(kUser1) == instrumentBank(kUser1));
}

// ==== Projects and documents =========================================================================

// The host saves the project while a bank is half received: the project holds what the editor
// held at that moment, and the receive still completes.
TEST_F(DrillSession, Project_SavedDuringAReceiveReloadsWhatWasHeldThen)
{
    void* out = nullptr;
    ASSERT_EQ(component->QueryInterface(CFUUIDGetUUIDBytes(IPersistStreamInterfaceID()), &out), kSuccess);
    auto* persist = static_cast<IPersistStream*>(out);
    instrument->pauseAfter(kMessagesPerVoice * 10 + 5);
    QSignalSpy progress(q(), &PirelIMemAPIQObject::bulkProgressChanged);
    q()->requestUserVoiceBulk(0);
    ASSERT_TRUE(waitUntilPaused());
    host.flushInput();
    const QList<QByteArray> held = editorBank(kUser1);
    MemoryStream project;
    EXPECT_EQ(persist->Save(&project, true), kSuccess);
    persist->Release();

    instrument->resume();
    ASSERT_TRUE(waitFor([&] {
        for (const QList<QVariant>& report : progress) {
            if (report.at(0).toInt() == 100)
                return true;
        }
        return !errors().isEmpty();
    }));
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_TRUE(editorBank(kUser1) == instrumentBank(kUser1));

    FakeHost otherHost;
    CompIMPInitialise* reopened = makeConnectedComponent(otherHost);
    ASSERT_NE(reopened, nullptr);
    const std::unique_ptr<CompIMPInitialise, void (*)(CompIMPInitialise*)> release(reopened, [](CompIMPInitialise* c) {
        c->MPDisconnect();
        c->Release();
    });
    ASSERT_EQ(reopened->QueryInterface(CFUUIDGetUUIDBytes(IPersistStreamInterfaceID()), &out), kSuccess);
    auto* loader = static_cast<IPersistStream*>(out);
    MemoryStream saved(project.bytes());
    EXPECT_EQ(loader->Load(&saved), kSuccess);
    loader->Release();
    auto* reopenedApi = static_cast<PirelIMemAPI*>(reopened->memAPI());
    reopenedApi->MAPI_lock(true);
    QList<QByteArray> loaded;
    for (int16_t v = 0; v < kUserVoices; ++v)
        loaded << ImageValues::voiceOf(reopenedApi->synthMemory()->GetVoicePrmCtrl(), kUser1, v);
    reopenedApi->MAPI_lock(false);
    EXPECT_TRUE(loaded == held);
}

namespace {

// Takes from this thread the powers that let a superuser write where the folder's mode forbids it,
// so that a read-only folder is read-only to the test whoever runs it; given back at the end.
class ReadOnlyToThisThread {
public:
    ReadOnlyToThisThread()
    {
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        for (int power : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            reduced[power / 32].effective &= ~(1u << (power % 32));
        m_dropped = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~ReadOnlyToThisThread()
    {
        if (m_dropped)
            syscall(SYS_capset, &m_header, m_saved);
    }
    bool ok() const { return m_dropped; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
    bool m_dropped = false;
};

} // namespace

// Save on a document whose folder became read-only: the message, the old file as it was, the
// document still marked as changed.
TEST_F(DrillSession, DocumentSave_ReadOnlyFolderShowsTheMessageAndKeepsTheOldFile)
{
    RecordingUserReporter reporter;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("song.c6w"));
    q()->fileSave(path);
    ASSERT_TRUE(reporter.boxes.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray old = file.readAll();
    file.close();

    api()->MAPI_setIndParam(0x37, 13, 3, 17, 0, IMemAPI::EPostAction(1));
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    {
        const ReadOnlyToThisThread readOnly;
        ASSERT_TRUE(readOnly.ok());
        q()->fileSave(path);
    }
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    ASSERT_EQ(reporter.boxes.size(), 1);
    EXPECT_EQ(reporter.boxes.first().caption, QStringLiteral("PIREL-VORN Editor"));
    EXPECT_EQ(reporter.boxes.first().text, QStringLiteral("Error saving file"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("song.c6w")});
    EXPECT_TRUE(q()->hasUnsavedChanges());
}

// ==== Ports and instances ==============================================================================

// The tone generator's output vanishes while the multi is sent: the host says so, the editor is
// told the ports changed, the rest of the send goes nowhere, nothing crashes and the editor's
// image is unchanged.
TEST_F(DrillSession, Transmit_PortGoneHalfWayLeavesTheEditorsImage)
{
    const QByteArray multiBefore = editorMulti();
    instrument->setRecording(true);
    QSignalSpy sendProgress(q(), &PirelIMemAPIQObject::bulkProgressChanged);
    q()->sendMultiBulk();
    ASSERT_TRUE(waitFor([&] { return instrument->received().size() >= 4; }));
    ASSERT_TRUE(host.loopback().removePort(true, Loopback::kOutput1));
    ASSERT_TRUE(waitFor([&] { return !host.hostLog().filter(QStringLiteral("vanished")).isEmpty(); }));
    const int reached = int(instrument->received().size());
    // The send runs to its end with nowhere to go.
    ASSERT_TRUE(waitFor([&] { return !sendProgress.isEmpty() && sendProgress.last().at(0).toInt() == 100; }));
    host.flush();
    ASSERT_TRUE(instrument->waitIdle(60000));

    EXPECT_EQ(host.hostLog().filter(QStringLiteral("vanished")).size(), 1);
    EXPECT_FALSE(host.notifications().isEmpty());
    EXPECT_LT(reached, 24);
    EXPECT_LE(instrument->received().size(), reached + 1);
    EXPECT_EQ(editorMulti(), multiBefore);
    // The editor goes on: a change is still taken.
    api()->MAPI_setIndParam(0x37, 13, 3, 17, 0, IMemAPI::EPostAction(1));
    EXPECT_EQ(api()->MAPI_getIndParam(0x37, 13, 3, false, nullptr), 17);
}

// Two more editors in the same host connect at the same moment from two host threads: both build
// their maps, hold the same start image, and a change in one leaves the other alone.
TEST_F(DrillSession, TwoEditors_BuildingTheirMapsAtOnceBothWork)
{
    CompIMPInitialise* editors[2] = {};
    for (CompIMPInitialise*& editor : editors) {
        editor = dynamic_cast<CompIMPInitialise*>(MyFactoryFunction(kCFAllocatorDefault, IMPInitialiseInterfaceID()));
        ASSERT_NE(editor, nullptr);
    }
    std::atomic<int> ready{0};
    int32_t answers[2] = {-1, -1};
    const auto connect = [&](int n) {
        return [&, n] {
            ++ready;
            while (ready.load() < 2) {
            }
            uint32_t flags = 0x40;
            answers[n] = editors[n]->MPConnect(host.unknown(), host.output(), MPINIT_DEFAULT, 0, &flags);
        };
    };
    {
        HostThread first(connect(0));
        HostThread second(connect(1));
        ASSERT_TRUE(first.waitPumping(60000));
        ASSERT_TRUE(second.waitPumping(60000));
    }
    EXPECT_EQ(answers[0], kSuccess);
    EXPECT_EQ(answers[1], kSuccess);
    PirelIMemAPI* apis[2] = {static_cast<PirelIMemAPI*>(editors[0]->memAPI()),
                             static_cast<PirelIMemAPI*>(editors[1]->memAPI())};
    ASSERT_NE(apis[0], nullptr);
    ASSERT_NE(apis[1], nullptr);
    ASSERT_NE(apis[0], apis[1]);
    QByteArray images[2];
    for (int n = 0; n < 2; ++n) {
        apis[n]->MAPI_lock(true);
        images[n] = ImageValues::multiImage(*apis[n]->synthMemory());
        apis[n]->MAPI_lock(false);
    }
    EXPECT_EQ(images[0], images[1]);
    EXPECT_EQ(images[0], editorMulti());

    const int volume = apis[1]->MAPI_getIndParam(0x37, 13, 3, false, nullptr);
    apis[0]->MAPI_setIndParam(0x37, 13, 3, volume == 90 ? 91 : 90, 0, IMemAPI::EPostAction(1));
    EXPECT_NE(apis[0]->MAPI_getIndParam(0x37, 13, 3, false, nullptr), volume);
    EXPECT_EQ(apis[1]->MAPI_getIndParam(0x37, 13, 3, false, nullptr), volume);
    for (CompIMPInitialise* editor : editors) {
        editor->MPDisconnect();
        editor->Release();
    }
}
