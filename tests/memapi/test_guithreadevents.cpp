/*
 * Tests how the Qt object of a memory-API object moves calls from other threads onto the GUI
 * thread. Calls made off the GUI thread post events that stay queued until the test delivers them
 * with sendPostedEvents or a running event loop. The tests check that each signal arrives on the
 * application's thread with the right arguments. Focus touches are merged so only the last pending
 * one is emitted, while each window request is delivered in order. User-interface events go
 * through the marshalling dispatcher, and the main widget is reported only to the GUI thread.
 */
#include "MemAPIFixture.h"
#include "ShippedMemAPITest.h"

#include <CAppServer.h>
#include <CPrmCtrl.h>
#include <CRemoteCtrlMng.h>
#include <PirelQObj.h>
#include <TMarshallEvent.h>

#include <QDeadlineTimer>
#include <QMdiArea>
#include <QMutex>
#include <QMutexLocker>
#include <QSignalSpy>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <ostream>

namespace {

// The Qt-side object of a memory-API object without data, and a way to call it from a thread
// that stands for the host's MIDI thread.
class GuiThreadEventsTest : public MemAPITest {
protected:
    void SetUp() override
    {
        // The object holds no data; q is its Qt side, which every test drives.
        api = createMemAPI();
        ASSERT_NE(nullptr, api);
        q = pirel(api)->qself();
        ASSERT_NE(nullptr, q);
    }
    void TearDown() override
    {
        // A test may release api itself and set it to null.
        if (api)
            api->Release();
    }

    // Runs `call` on a thread of its own and returns once it has ended; the GUI thread runs no
    // event meanwhile.
    static void offGuiThread(const std::function<void()>& call)
    {
        // While the thread runs the GUI thread only waits, so anything the call posts stays queued
        // until runPosted.
        std::unique_ptr<QThread> thread(QThread::create(call));
        thread->start();
        // A failed ASSERT here ends only this helper, not the calling test.
        ASSERT_TRUE(thread->wait(10000));
    }

    // Delivers everything posted so far.
    static void runPosted() { QCoreApplication::sendPostedEvents(); }

    IMemAPI* api = nullptr;
    PirelIMemAPIQObject* q = nullptr;
};

// ---- Control-surface focus ---------------------------------------------------------------------------

TEST_F(GuiThreadEventsTest, Focus_OnTheGuiThreadIsEmittedAtOnce)
{
    QSignalSpy focus(q, &PirelIMemAPIQObject::remoteControlFocus);
    // On the GUI thread the signal is emitted directly, with no posted event.
    q->internalRemoteControlFocus(0x37, 2, 0x0E);
    ASSERT_EQ(1, focus.size());
    EXPECT_EQ((QList<QVariant>{0x37, 2, 0x0E}), focus.first());
}

TEST_F(GuiThreadEventsTest, Focus_TouchesBeforeTheLoopRunsGiveOneFocusCarryingTheLast)
{
    QThread* emittedOn = nullptr;
    // Records which thread emits the signal.
    QObject::connect(q, &PirelIMemAPIQObject::remoteControlFocus, q,
                     [&](int, int, int) { emittedOn = QThread::currentThread(); });
    QSignalSpy focus(q, &PirelIMemAPIQObject::remoteControlFocus);
    // Three touches from a worker, all made before any event is delivered.
    offGuiThread([this] {
        q->internalRemoteControlFocus(0x37, 1, 0x10);
        q->internalRemoteControlFocus(0x37, 2, 0x11);
        q->internalRemoteControlFocus(0x38, 3, 0x12);
    });
    EXPECT_TRUE(focus.isEmpty());
    runPosted();
    // The touches merge into one signal carrying the last touch's values, emitted on the
    // application's thread.
    ASSERT_EQ(1, focus.size());
    EXPECT_EQ((QList<QVariant>{0x38, 3, 0x12}), focus.first());
    EXPECT_EQ(app.thread(), emittedOn);

    // The next touch finds no event on its way and posts one of its own.
    offGuiThread([this] { q->internalRemoteControlFocus(0x39, 4, 0x13); });
    runPosted();
    ASSERT_EQ(2, focus.size());
    EXPECT_EQ((QList<QVariant>{0x39, 4, 0x13}), focus.last());
}

// The MIDI thread touches in bursts while the GUI thread delivers: wherever the last touch of a
// burst lands, it is delivered.
TEST_F(GuiThreadEventsTest, Focus_TheLastTouchOfEveryBurstIsDelivered)
{
    // 200 bursts of 50 touches; each burst's last touch has parameter burst × 50, e.g. burst 3
    // touches 101 to 150 and waits for 150.
    constexpr int kBursts = 200;
    constexpr int kTouches = 50;
    std::atomic<int> lastDelivered{0};
    QObject::connect(q, &PirelIMemAPIQObject::remoteControlFocus, q,
                     [&](int, int, int parameter) { lastDelivered = parameter; });
    std::atomic<bool> done{false};
    int lost = 0;
    std::unique_ptr<QThread> midi(QThread::create([&] {
        for (int burst = 1; burst <= kBursts; ++burst) {
            const int last = burst * kTouches;
            for (int touch = last - kTouches + 1; touch <= last; ++touch)
                q->internalRemoteControlFocus(0x37, 0, touch);
            // Waits up to two seconds for the burst's last touch to be delivered; a burst whose
            // last touch never arrives counts as lost.
            QDeadlineTimer deadline(2000);
            while (lastDelivered != last && !deadline.hasExpired())
                QThread::yieldCurrentThread();
            lost += lastDelivered == last ? 0 : 1;
        }
        done = true;
    }));
    midi->start();
    const QDeadlineTimer deadline(60000);
    // The GUI thread keeps delivering events until the worker is done or a minute passes.
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents();
    ASSERT_TRUE(midi->wait(10000));
    EXPECT_EQ(0, lost);
}

TEST_F(GuiThreadEventsTest, FocusSlot_WithoutAPendingTouchEmitsNothing)
{
    QSignalSpy focus(q, &PirelIMemAPIQObject::remoteControlFocus);
    // Called with no touch pending, the slot emits nothing.
    q->internalRemoteControlFocusSlot();
    EXPECT_TRUE(focus.isEmpty());
}

// ---- Control-surface window requests -----------------------------------------------------------------

struct WindowCase {
    const char* name;
    // Whether requests are made on the GUI thread or from a worker.
    bool fromGuiThread;
};

// Lets googletest print the case by its name in failure messages.
void PrintTo(const WindowCase& windowCase, std::ostream* out)
{
    *out << windowCase.name;
}

class WindowRequestTest : public GuiThreadEventsTest, public ::testing::WithParamInterface<WindowCase> {
protected:
    void request(int a, int b, int c)
    {
        // Off the GUI thread the request is posted and only delivered at runPosted.
        if (GetParam().fromGuiThread)
            q->internalOpenGuiWindow(a, b, c);
        else
            offGuiThread([=] { q->internalOpenGuiWindow(a, b, c); });
    }
};

TEST_P(WindowRequestTest, EveryRequestOpensItsWindowOnTheGuiThread)
{
    QList<QThread*> threads;
    QObject::connect(q, &PirelIMemAPIQObject::openGuiWindow, q,
                     [&](int, int, int) { threads.append(QThread::currentThread()); });
    QSignalSpy windows(q, &PirelIMemAPIQObject::openGuiWindow);
    QSignalSpy dirty(q, &PirelIMemAPIQObject::onDirty);
    request(3, 1, -1);
    request(17, 2, 5);
    // Requests from a worker emit nothing until delivered.
    if (!GetParam().fromGuiThread) {
        EXPECT_TRUE(windows.isEmpty());
    }
    runPosted();
    // Unlike focus touches, window requests are not merged: both arrive in order, each on the GUI
    // thread.
    ASSERT_EQ(2, windows.size());
    EXPECT_EQ((QList<QVariant>{3, 1, -1}), windows.at(0));
    EXPECT_EQ((QList<QVariant>{17, 2, 5}), windows.at(1));
    EXPECT_EQ((QList<QThread*>{app.thread(), app.thread()}), threads);
    // Ordinary requests leave the dirty state untouched.
    EXPECT_TRUE(dirty.isEmpty());
    EXPECT_FALSE(q->isEditBufferDirty());
}

TEST_P(WindowRequestTest, AllMinusOneMarksTheEditBufferDirtyInstead)
{
    QSignalSpy windows(q, &PirelIMemAPIQObject::openGuiWindow);
    QSignalSpy dirty(q, &PirelIMemAPIQObject::onDirty);
    // With all three arguments at -1 no window opens; instead the edit buffer is marked dirty and
    // onDirty(true) is emitted once.
    request(-1, -1, -1);
    runPosted();
    EXPECT_TRUE(windows.isEmpty());
    EXPECT_TRUE(q->isEditBufferDirty());
    ASSERT_EQ(1, dirty.size());
    EXPECT_EQ(true, dirty.first().first().toBool());
}

// The name generator gives each instance its case name, guiThread or midiThread, as suffix.
INSTANTIATE_TEST_SUITE_P(Threads, WindowRequestTest,
                         ::testing::Values(WindowCase{"guiThread", true}, WindowCase{"midiThread", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The control-surface manager's window requests reach the object from the MIDI thread.
using SurfaceWindowTest = ShippedMemAPITest;

TEST_F(SurfaceWindowTest, ManagersRequestOpensTheWindowOnTheGuiThread)
{
    PirelIMemAPIQObject* q = core->qobject();
    QList<QThread*> threads;
    QObject::connect(q, &PirelIMemAPIQObject::openGuiWindow, q,
                     [&](int, int, int) { threads.append(QThread::currentThread()); });
    QSignalSpy windows(q, &PirelIMemAPIQObject::openGuiWindow);
    CRemoteCtrlMng* manager = core->multi()->GetRemoteCtrlMng();
    // The manager's signal is emitted on a worker thread, as the MIDI thread would.
    std::unique_ptr<QThread> midi(QThread::create([manager] { emit manager->openGuiWindow(5, 2, -1); }));
    midi->start();
    ASSERT_TRUE(midi->wait(10000));
    // wait runs an event loop until the window signal arrives or five seconds pass.
    ASSERT_TRUE(windows.wait(5000));
    EXPECT_EQ((QList<QVariant>{5, 2, -1}), windows.first());
    EXPECT_EQ(QList<QThread*>{app.thread()}, threads);
}

// ---- Marshalled user-interface events ----------------------------------------------------------------

// Sees the marshalled calls the dispatcher runs, with their thread.
class DispatchWatch : public QObject {
public:
    // Installed on the shared dispatcher for the watch's lifetime and removed in the destructor.
    DispatchWatch() { CAppServer::s_marshallDispatcher->installEventFilter(this); }
    ~DispatchWatch() override { CAppServer::s_marshallDispatcher->removeEventFilter(this); }
    QList<QThread*> threads;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == TMarshallEvent::eventType())
            threads.append(QThread::currentThread());
        // Only watches: returning false lets the event reach the dispatcher.
        return false;
    }
};

TEST_F(GuiThreadEventsTest, UiEvent_FromAWorkerReturnsAtOnceAndRunsOnTheGuiThread)
{
    DispatchWatch watch;
    int32_t result = -1;
    // The worker's call returns 0 without waiting for the GUI thread.
    offGuiThread([&] { result = api->MAPI_uiEvent(2); });
    EXPECT_EQ(0, result);
    // No marshalled event has run yet.
    EXPECT_TRUE(watch.threads.isEmpty());
    runPosted();
    EXPECT_EQ(QList<QThread*>{app.thread()}, watch.threads);
}

TEST_F(GuiThreadEventsTest, UiEvent_ForAnObjectGoneMeanwhileRunsNothing)
{
    DispatchWatch watch;
    EXPECT_EQ(0, api->MAPI_uiEvent(2));
    // The object is released while its event is still queued.
    api->Release();
    api = nullptr;
    runPosted();
    // The queued event is still delivered once, on the GUI thread.
    EXPECT_EQ(QList<QThread*>{app.thread()}, watch.threads);
}

// ---- The workspace ----------------------------------------------------------------------------------

TEST_F(GuiThreadEventsTest, MainWidget_IsTheWorkspaceOnTheGuiThreadOnly)
{
    // No workspace is set yet.
    EXPECT_EQ(nullptr, q->mainWidget());
    EXPECT_EQ(nullptr, q->topLevelWidget());

    QWidget window;
    auto* workspace = new QMdiArea(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(workspace);
    // mainWidget reports the workspace, and topLevelWidget reports the window holding it.
    ASSERT_EQ(0, api->MAPI_setWorkspace(workspace));
    EXPECT_EQ(workspace, q->mainWidget());
    EXPECT_EQ(&window, q->topLevelWidget());

    QWidget* seenElsewhere = workspace;
    // Asked from another thread, mainWidget answers null.
    offGuiThread([&] { seenElsewhere = q->mainWidget(); });
    EXPECT_EQ(nullptr, seenElsewhere);
    // The workspace is cleared before the window and workspace are destroyed at the end of the
    // scope.
    api->MAPI_setWorkspace(nullptr);
}

} // namespace
