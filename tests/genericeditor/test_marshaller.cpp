/*
 * Tests the marshalling records that carry page calls from a host thread to the GUI thread. The
 * host posts a record, gets its answer at once, and the record runs its call later on the GUI
 * thread, in posting order. Each record holds a reference to its target until it is deleted on the
 * GUI thread. `RecordingPage` logs every call it receives and counts references without ever
 * deleting itself. `Gate` holds a host thread until the GUI thread has seen a record complete, and
 * the fixture's teardown pumps events until only the test's own reference to the page remains.
 */
#include "FakeHost.h"

#include <CAppServer.h>
#include <CompIPropertyPage.h>
#include <NS_Utilities.h>
#include <ResultCodes.h>
#include <TMarshallEvent.h>
#include <TSimpleMarshaller.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>
#include <QVector>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

using namespace ResultCodes;

namespace {

// A host's page as the records meet it: it notes every call with its arguments and thread, answers
// `answer`, and counts its references (the test owns it; the count never deletes it).
class RecordingPage : public IPropertyPage {
public:
    // Fields that a method does not set keep their defaults; `modal` starts true, so a recorded
    // false shows that Activate really passed false.
    struct Call {
        QString what;
        quintptr window = 0;
        tagRECT rect;
        bool modal = true;
        uint32_t command = 0;
        bool onGuiThread = false;
    };

    // Starts at 1 for the test's own hold; each live record adds one, so a count of 4 means three
    // records are still outstanding.
    std::atomic<int> references{1};
    std::atomic<int32_t> answer{kSuccess};

    // Returns a copy taken under the lock, so the caller can iterate while the GUI thread appends.
    QVector<Call> calls() const
    {
        QMutexLocker lock(&m_lock);
        return m_calls;
    }

    // Refuses every interface, so a record can reach the page only through the pointer it was
    // given.
    int32_t QueryInterface(CFUUIDBytes, void** out) override
    {
        if (out)
            *out = nullptr;
        return kNoInterface;
    }
    // Neither count ever deletes the page, which the fixture owns as a member.
    uint32_t AddRef() override { return uint32_t(++references); }
    uint32_t Release() override { return uint32_t(--references); }

    int32_t SetPageSite(IPropertyPageSite*) override { return note(callOf("SetPageSite")); }
    int32_t Activate(quintptr window, const tagRECT* rect, bool modal) override
    {
        Call call = callOf("Activate");
        call.window = window;
        // A null rect is recorded as a zeroed one.
        call.rect = rect ? *rect : tagRECT{};
        call.modal = modal;
        return note(call);
    }
    int32_t Deactivate() override { return note(callOf("Deactivate")); }
    int32_t GetPageInfo(tagPROPPAGEINFO*) override { return note(callOf("GetPageInfo")); }
    int32_t SetObjects(uint32_t, IUnknown**) override { return note(callOf("SetObjects")); }
    int32_t Show(uint32_t command) override
    {
        Call call = callOf("Show");
        call.command = command;
        return note(call);
    }
    int32_t Move(const tagRECT* rect) override
    {
        Call call = callOf("Move");
        call.rect = rect ? *rect : tagRECT{};
        return note(call);
    }
    int32_t IsPageDirty() override { return note(callOf("IsPageDirty")); }
    int32_t Apply() override { return note(callOf("Apply")); }
    int32_t Help(const uint16_t*) override { return note(callOf("Help")); }
    int32_t TranslateAccelerator(void**) override { return note(callOf("TranslateAccelerator")); }

private:
    static Call callOf(const char* what)
    {
        Call call;
        call.what = QString::fromLatin1(what);
        return call;
    }
    int32_t note(Call call)
    {
        // The thread flag is taken from `NS_Utilities::mainThreadRunning()` at the moment of the
        // call, outside the lock.
        call.onGuiThread = NS_Utilities::mainThreadRunning();
        QMutexLocker lock(&m_lock);
        m_calls.append(call);
        // Every method returns the same settable value, so a test can tell the page's result apart
        // from the answer a post gives the host.
        return answer.load();
    }

    mutable QMutex m_lock;
    QVector<Call> m_calls;
};

// Compares the rectangles member by member; no equality operator for `tagRECT` is used here.
bool sameRect(const tagRECT& a, const tagRECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A one-way gate between the GUI thread and a host thread.
class Gate {
public:
    // The flag is set under the mutex before notifying, so a waiter that checks the predicate
    // cannot miss the opening.
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void waitOpen()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate guards against spurious wakeups and returns at once if the gate is already
        // open.
        m_changed.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

class MarshallerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Every record is gone, each having given its reference back.
        EXPECT_TRUE(pumpEventsUntil([this] { return m_page.references.load() == 1; }));
    }
    RecordingPage m_page;
};

} // namespace

// ==== Posting from a host thread ==================================================================

TEST_F(MarshallerTest, Marshaller_PageCallsRunLaterOnTheGuiThreadInPostingOrder)
{
    const tagRECT at{10, 20, 810, 620};
    const tagRECT moved{0, 0, 996, 716};
    const quintptr window = 0x1234;
    // The page answers kInvalidArgument, so a kSuccess from post cannot be the page's own result.
    m_page.answer = kInvalidArgument;
    // Preset to -1, so a post that never returned would show up as a mismatch.
    int32_t answers[3] = {-1, -1, -1};
    HostThread host([&] {
        answers[0] = (new IPropertyPage_Activate_params(&m_page, window, at))->post(&IPropertyPage_Activate_params::marshall);
        answers[1] = (new IPropertyPage_Show_params(&m_page, 5))->post(&IPropertyPage_Show_params::marshall);
        answers[2] = (new IPropertyPage_Move_params(&m_page, moved))->post(&IPropertyPage_Move_params::marshall);
    });
    // No events have been pumped yet, so none of the posted records can have run.
    host.waitStalled();
    // The host has its answers before anything ran, and each record holds the page.
    for (int32_t answer : answers)
        EXPECT_EQ(answer, kSuccess);
    EXPECT_TRUE(m_page.calls().isEmpty());
    // 4 is the test's one reference plus one for each of the three records.
    EXPECT_EQ(m_page.references.load(), 4);

    // Pumping serves the posted records; a count back at 1 means every record ran and was deleted.
    ASSERT_TRUE(pumpEventsUntil([this] { return m_page.references.load() == 1; }));
    const QVector<RecordingPage::Call> calls = m_page.calls();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].what, QStringLiteral("Activate"));
    EXPECT_EQ(calls[0].window, window);
    EXPECT_TRUE(sameRect(calls[0].rect, at));
    EXPECT_FALSE(calls[0].modal);
    EXPECT_EQ(calls[1].what, QStringLiteral("Show"));
    EXPECT_EQ(calls[1].command, 5u);
    EXPECT_EQ(calls[2].what, QStringLiteral("Move"));
    EXPECT_TRUE(sameRect(calls[2].rect, moved));
    for (const RecordingPage::Call& call : calls)
        EXPECT_TRUE(call.onGuiThread) << call.what.toStdString();
}

// A record made on a host thread would keep that thread, whose loop never serves its deferred
// deletion: it would live for ever and hold its target.
TEST_F(MarshallerTest, Marshaller_RecordMadeOnAHostThreadIsDeletedOnTheGuiThread)
{
    // The QPointer becomes null when the record is deleted, so the test can watch the deletion
    // without owning the record.
    QPointer<TSimpleMarshaller> record;
    QThread* madeOn = nullptr;
    HostThread host([&] {
        auto* made = new IPropertyPage_Show_params(&m_page, 1);
        record = made;
        madeOn = made->thread();
        made->post(&IPropertyPage_Show_params::marshall);
    });
    host.waitStalled();
    // The record belongs to the application's main thread even though it was made on the host
    // thread.
    EXPECT_EQ(madeOn, QCoreApplication::instance()->thread());
    EXPECT_TRUE(pumpEventsUntil([&record] { return record.isNull(); }));
    EXPECT_EQ(m_page.references.load(), 1);
    EXPECT_EQ(m_page.calls().size(), 1);
}

// The poster asks for the status after posting; the GUI thread may have run the call by then, the
// removal too, and the record must still be there to answer.
TEST_F(MarshallerTest, Marshaller_StatusAfterTheCallRanIsItsResult)
{
    // The removeUI record takes a `CompIPropertyPage`, so this case uses a real one instead of the
    // recording page.
    CompIPropertyPage* page = new CompIPropertyPage;
    m_page.answer = kInvalidArgument;
    const struct {
        const char* name;
        std::function<TSimpleMarshaller*()> make;
        void (*marshall)(QObject*);
        int32_t status;
    } cases[] = {
        {"Show", [this] { return new IPropertyPage_Show_params(&m_page, 2); }, &IPropertyPage_Show_params::marshall,
         kInvalidArgument},
        {"removeUI", [page] { return new IPropertyPage_removeUI_params(page); },
         &IPropertyPage_removeUI_params::marshall, kSuccess},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Gate ran;
        // Atomic because the host thread writes it while the GUI thread reads it in the pump
        // predicate.
        std::atomic<TSimpleMarshaller*> posted{nullptr};
        int32_t status = -1;
        HostThread host([&] {
            TSimpleMarshaller* record = c.make();
            posted = record;
            // Posting to the dispatcher directly, instead of calling post, leaves the host holding
            // the record so it can ask for its status afterwards.
            QCoreApplication::postEvent(CAppServer::s_marshallDispatcher, new TMarshallEvent(record, c.marshall));
            // The host waits until the GUI thread has seen the record complete, so the status is
            // asked after the call ran.
            ran.waitOpen();
            status = record->statusCode(true);
        });
        const bool completed = pumpEventsUntil([&posted] { return posted.load() && posted.load()->completed(); });
        // The guard is taken before the gate opens, so the record's deletion after the host's
        // status query can still be watched.
        const QPointer<TSimpleMarshaller> record(posted.load());
        // Opened whatever happened, so that the host thread ends.
        ran.open();
        ASSERT_TRUE(host.waitPumping());
        ASSERT_TRUE(completed);
        EXPECT_EQ(status, c.status);
        EXPECT_TRUE(pumpEventsUntil([&record] { return record.isNull(); }));
    }
    // Only the page's own reference is left.
    EXPECT_EQ(page->refCount(), 1);
    // Gives back the reference the page was created with.
    page->Release();
}

TEST_F(MarshallerTest, Marshaller_StatusOnTheGuiThreadIsFailureAndKeepsTheRecord)
{
    auto* record = new IPropertyPage_Show_params(&m_page, 0);
    const QPointer<TSimpleMarshaller> guard(record);
    // Asked on the GUI thread, the status is kFailure.
    EXPECT_EQ(record->statusCode(true), kFailure);
    // Serves pending deferred deletions, to show that the status query did not schedule the
    // record's deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(guard.isNull());
    // 2 is the test's reference plus the one held by the unposted record.
    EXPECT_EQ(m_page.references.load(), 2);
    // Deleting the record by hand gives its reference back.
    delete record;
    EXPECT_EQ(m_page.references.load(), 1);
}

// ==== Targets =====================================================================================

// The host may give up its page while records for it are on their way: the records keep it.
TEST_F(MarshallerTest, Marshaller_TargetLivesUntilItsLastRecordIsGone)
{
    CompIPropertyPage* page = new CompIPropertyPage;
    QPointer<TSimpleMarshaller> records[2];
    HostThread host([page, &records] {
        auto* show = new IPropertyPage_Show_params(page, 5);
        auto* removal = new IPropertyPage_removeUI_params(page);
        records[0] = show;
        records[1] = removal;
        show->post(&IPropertyPage_Show_params::marshall);
        removal->post(&IPropertyPage_removeUI_params::marshall);
    });
    host.waitStalled();
    // 3 is the page's own reference plus one for each of the two records.
    EXPECT_EQ(page->refCount(), 3);
    // The host's release; from here only the records keep the page alive.
    page->Release();
    EXPECT_EQ(page->refCount(), 2);
    // The records run and go; the last one ends the page (LeakSanitizer tells if it does not).
    EXPECT_TRUE(pumpEventsUntil([&records] { return records[0].isNull() && records[1].isNull(); }));
}

TEST_F(MarshallerTest, Marshaller_CallbackIgnoresWhatIsNotItsKind)
{
    // A plain QObject is of no record kind at all.
    QObject plain;
    auto* show = new IPropertyPage_Show_params(&m_page, 1);
    auto* move = new IPropertyPage_Move_params(&m_page, tagRECT{});
    const struct {
        const char* name;
        void (*marshall)(QObject*);
        QObject* object;
    } cases[] = {
        {"Activate given a Show record", &IPropertyPage_Activate_params::marshall, show},
        {"Show given a Move record", &IPropertyPage_Show_params::marshall, move},
        {"Move given a Show record", &IPropertyPage_Move_params::marshall, show},
        {"removeUI given a Show record", &IPropertyPage_removeUI_params::marshall, show},
        {"Load given a Move record", &IPersistStream_Load_params::marshall, move},
        {"Show given a plain object", &IPropertyPage_Show_params::marshall, &plain},
        {"Show given nothing", &IPropertyPage_Show_params::marshall, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each callback is handed a record of another kind, a plain object or null, and must call
        // nothing.
        c.marshall(c.object);
    }
    EXPECT_TRUE(m_page.calls().isEmpty());
    // Neither record ran, so neither completed and neither was deleted; the test deletes them
    // itself.
    EXPECT_FALSE(show->completed());
    EXPECT_FALSE(move->completed());
    delete show;
    delete move;
}
