/*
 * Tests the client services that CUserInterfaceServer offers to add-ons, with a workspace from
 * WorkspaceFixtureTest and a FakeHost whose loopback MIDI backend supplies ports. The services
 * covered are the main widget, module paths, add-on objects, opening and reparenting editors,
 * menus, closing the page, help, and refreshing and loading port choices. Several tests run a
 * HostThread that disconnects and reconnects the component again and again while the server is
 * called. They check that these calls neither deadlock nor reach a proxy that a reconnect has
 * removed. Each such thread is ended by its own flag or loop count and then waited for with
 * waitPumping.
 */
#include "FakeHost.h"
#include "LoopbackPorts.h"
#include "WorkspaceFixture.h"

#include <CLoopbackMIDIBackend.h>
#include <CUserInterfaceServer.h>
#include <EditorIPrefsQuery.h>
#include <IPrefsQuery.h>
#include <ResultCodes.h>
#include <TInputOutput.h>

#include <gtest/gtest.h>

#include <QDataStream>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstdlib>

using namespace ResultCodes;

// The instance numbers the server keeps of its editors.
class UserInterfaceServerProbe {
public:
    // Looks up the server's instance map and returns 0 for an editor not in it.
    static int instanceOf(CUserInterfaceServer* server, QObject* editor)
    {
        const auto known = server->m_instances.find(editor);
        return known == server->m_instances.end() ? 0 : known->second;
    }
};

namespace {

using Loopback = CLoopbackMIDIBackend;

class ClientServicesTest : public WorkspaceFixtureTest {
protected:
    // Disconnects a component a test left connected to the fake host, before the base fixture
    // tears the workspace down.
    void TearDown() override
    {
        if (m_component && m_component->host())
            m_component->MPDisconnect();
        WorkspaceFixtureTest::TearDown();
    }
    // Connects the component to the fake host with MPINIT_DEFAULT. flags starts at 0x40 and is
    // passed by pointer, so the component can change it.
    int32_t connect()
    {
        uint32_t flags = 0x40;
        return m_component->MPConnect(m_host.unknown(), m_host.output(), MPINIT_DEFAULT, 0, &flags);
    }
    // What a host thread does to the component again and again.
    void reconnect()
    {
        m_component->MPDisconnect();
        connect();
    }
    // Connects to the fake host and puts proxy 0 on the first loopback pair, proxy 1 on the second.
    void connectWithPorts()
    {
        ASSERT_EQ(connect(), kSuccess);
        selectLoopbackPorts(m_component);
    }
    // Four null QVariants in Qt 6.4 stream format, given to CS_loadViaStream when only the port
    // choice matters. Every reader sets the same version, as the tests do.
    static QByteArray emptyLayout()
    {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_6_4);
        for (int value = 0; value < 4; ++value)
            stream << QVariant();
        return bytes;
    }

    FakeHost m_host;
};

} // namespace

// ---- Windows and add-ons -----------------------------------------------------------------------------

TEST_F(ClientServicesTest, MainWidgetModulePathAndAddOn_AnswerFromTheComponent)
{
    start({kWindows, kMenusA});
    // CS_mainWidget refuses a null out pointer and otherwise answers the workspace.
    EXPECT_EQ(server()->CS_mainWidget(nullptr), kFailure);
    QWidget* main = nullptr;
    EXPECT_EQ(server()->CS_mainWidget(&main), kSuccess);
    EXPECT_EQ(main, workspace());

    // CS_modulePath answers the folder the add-on came from, the product's addons folder. A null
    // object, or a pointer that is no add-on, fails and leaves the path untouched.
    IGenericEditorPluginInterface* windows = descriptor(kWindows)->addOn;
    QString path;
    EXPECT_EQ(server()->CS_modulePath(windows, path), kSuccess);
    EXPECT_EQ(path, QDir(m_product.filePath(QStringLiteral("addons"))).absolutePath());
    path = QStringLiteral("kept");
    EXPECT_EQ(server()->CS_modulePath(nullptr, path), kFailure);
    EXPECT_EQ(server()->CS_modulePath(reinterpret_cast<IUnknown*>(&path), path), kFailure);
    EXPECT_EQ(path, QStringLiteral("kept"));

    IUnknown* unknown = nullptr;
    // CS_iUnk finds the add-on by its class and answers it as IUnknown. A null out pointer is
    // refused.
    EXPECT_EQ(server()->CS_iUnk(classOf(kWindows), &unknown), kSuccess);
    EXPECT_EQ(unknown, static_cast<IUnknown*>(windows));
    EXPECT_EQ(server()->CS_iUnk(classOf(kWindows), nullptr), kFailure);
    // Whatever the caller's pointer held.
    EXPECT_EQ(server()->CS_iUnk(classOf(kMenusB), &unknown), kFailure);
    EXPECT_EQ(unknown, nullptr);
}

TEST_F(ClientServicesTest, OpenEditor_DeliversWindowsAndDialogsButNotCommands)
{
    start({kWindows});
    // A dummy non-null value, so a failure is seen to overwrite it with nullptr.
    QWidget* widget = reinterpret_cast<QWidget*>(quintptr(0x10));
    EXPECT_EQ(server()->CS_openEditor(classOf(kWindows), kSingle, &widget, nullptr, true), kSuccess);
    EXPECT_EQ(widget, opened(kSingle));
    EXPECT_EQ(server()->CS_openEditor(classOf(kWindows), kSingle, nullptr, nullptr, true), kFailure);

    // A command runs and no widget comes back; a dialog entry hands its widget over unrun.
    EXPECT_EQ(server()->CS_openEditor(classOf(kWindows), kCommand, &widget, nullptr, true), kFailure);
    EXPECT_EQ(widget, nullptr);
    // The command ran once through EX_execute, even though CS_openEditor reports failure for it.
    EXPECT_EQ(calls(kWindows, QStringLiteral("EX_execute")).size(), 1);
    EXPECT_EQ(server()->CS_openEditor(classOf(kWindows), kDialog, &widget, nullptr, true), kSuccess);
    // The caller owns the dialog widget handed back, so unique_ptr deletes it at the end of the
    // test.
    std::unique_ptr<QWidget> dialog(widget);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Dialog"));
    // Still one: handing the dialog over did not run it.
    EXPECT_EQ(calls(kWindows, QStringLiteral("EX_execute")).size(), 1);

    // A class no add-on has opens nothing.
    EXPECT_EQ(server()->CS_openEditor(classOf(kMenusA), kSingle, &widget, nullptr, true), kFailure);
    EXPECT_EQ(widget, nullptr);
}

TEST_F(ClientServicesTest, Reparent_IntoAParentAndBackLeavesTheInstancePositive)
{
    start({kWindows});
    // A null editor cannot be reparented.
    EXPECT_EQ(server()->CS_reparent(nullptr, nullptr, QPoint(), true), kFailure);
    QPointer<QWidget> editor = open(kMulti);
    ASSERT_NE(editor, nullptr);
    QWidget holder;
    // Moving the editor into a parent widget stores its instance as -kMulti. Moving it back to no
    // parent restores kMulti.
    EXPECT_EQ(server()->CS_reparent(editor, &holder, QPoint(12, 34), true), kSuccess);
    // Pending deletions are run so the workspace check below sees the emptied frame gone.
    flushDeletes();
    EXPECT_EQ(editor->parentWidget(), &holder);
    EXPECT_EQ(editor->pos(), QPoint(12, 34));
    EXPECT_FALSE(editor->isHidden());
    EXPECT_EQ(UserInterfaceServerProbe::instanceOf(server(), editor), -int(kMulti));
    // No empty frame stays behind in the workspace.
    EXPECT_TRUE(workspace()->subWindowList().isEmpty());

    EXPECT_EQ(server()->CS_reparent(editor, nullptr, QPoint(5, 6), false), kSuccess);
    EXPECT_EQ(editor->parentWidget(), nullptr);
    EXPECT_EQ(UserInterfaceServerProbe::instanceOf(server(), editor), int(kMulti));
    // After the editor is deleted, the API lock must be free for other threads.
    delete editor.data();
    EXPECT_TRUE(lockFreeForOtherThreads(api()));
}

TEST_F(ClientServicesTest, Menus_ByNameMadeWhenMissingAndByIdFirstInNameOrder)
{
    start({kWindows});
    QMenu* menu = nullptr;
    EXPECT_EQ(server()->CS_menuObject(QStringLiteral("&Extra"), nullptr), kFailure);
    // An unknown name makes the menu, and UI_menuObject then returns that same menu.
    EXPECT_EQ(server()->CS_menuObject(QStringLiteral("&Extra"), &menu), kSuccess);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(server()->UI_menuObject(QStringLiteral("&Extra"))->menu, menu);

    QMenu* windows = nullptr;
    EXPECT_EQ(server()->CS_menuObjectFromID(CUserInterfaceServer::kWindowsMenuId, &windows), kSuccess);
    EXPECT_EQ(windows, barMenu(QStringLiteral("&Windows")));
    // Two menus with one id: the first by name.
    server()->UI_menuObjectFromID(QStringLiteral("&B"), 77);
    QMenu* a = server()->UI_menuObjectFromID(QStringLiteral("&A"), 77)->menu;
    QMenu* found = nullptr;
    EXPECT_EQ(server()->CS_menuObjectFromID(77, &found), kSuccess);
    EXPECT_EQ(found, a);
    EXPECT_EQ(server()->CS_menuObjectFromID(77, nullptr), kFailure);
    found = windows;
    // found starts non-null, so the failure for an unknown id is seen to clear it.
    EXPECT_EQ(server()->CS_menuObjectFromID(12345, &found), kFailure);
    EXPECT_EQ(found, nullptr);
}

TEST_F(ClientServicesTest, CloseParent_ClosesThePageThatHoldsTheWorkspace)
{
    start({kWindows});
    ASSERT_TRUE(m_page->isVisible());
    EXPECT_EQ(server()->CS_closeParent(), kSuccess);
    EXPECT_FALSE(m_page->isVisible());
    // Clearing the context with two nulls removes the page, after which CS_closeParent fails.
    server()->UI_assignContext(nullptr, nullptr);
    EXPECT_EQ(server()->CS_closeParent(), kFailure);
}

namespace {

// Help requests recorded as "title|path". recordHelp replaces the viewer, so no document is really
// opened, and its true result counts as a shown document.
QStringList s_helpOpened;
bool recordHelp(const QString& title, const QString& path)
{
    s_helpOpened << title + QLatin1Char('|') + path;
    return true;
}

} // namespace

TEST_F(ClientServicesTest, ShowHelp_OpensTheTopicsPdfFromTheComponentsFolder)
{
    start({kWindows});
    // The manual lies beside the component, where the Help menu's Manual entry finds it too.
    const QString manual = m_product.filePath(QStringLiteral("component/Manual.pdf"));
    QFile file(manual);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Only the first bytes of a PDF header are written: the file needs to exist, not to be a full
    // document.
    file.write("%PDF-");
    file.close();
    // The previous viewer is kept and put back before the checks below.
    const auto previousViewer = NS_Utilities::setHelpViewer(&recordHelp);
    s_helpOpened.clear();

    EXPECT_EQ(server()->CS_showHelp(QStringLiteral("Manual")), kSuccess);
    // A topic without a document opens nothing, and still answers 0.
    EXPECT_EQ(server()->CS_showHelp(QStringLiteral("Missing")), kSuccess);

    NS_Utilities::setHelpViewer(previousViewer);
    // Exactly one entry: Manual.pdf by its absolute path under the window title. The Missing topic
    // added nothing.
    EXPECT_EQ(s_helpOpened, QStringList{QStringLiteral("PIREL-VORN (Multi)|") + QFileInfo(manual).absoluteFilePath()});
}

// ---- Ports -------------------------------------------------------------------------------------------

TEST(ClientServicesAlone, UpdatePortInformation_WithoutComponentFails)
{
    CUserInterfaceServer server(nullptr);
    // With no component behind it, the refresh has no proxies to work on and fails.
    EXPECT_EQ(server.CS_updatePortInformation(), kFailure);
}

TEST_F(ClientServicesTest, UpdatePortInformation_RefreshesTheProxiesLastToFirst)
{
    start({kWindows});
    connectWithPorts();
    TInputOutput* tone = m_component->inputOutput(0);
    TInputOutput* surface = m_component->inputOutput(1);
    // After selectLoopbackPorts, both proxies hold a nonzero port number at index 1.
    ASSERT_NE(tone->portNumber(1), 0u);
    ASSERT_NE(surface->portNumber(1), 0u);
    // The output is renamed, so the refresh has a new name to pick up.
    m_host.loopback().renamePort(true, Loopback::kOutput1, QStringLiteral("Renamed 1"));

    // A refresh clears a proxy's port numbers: the tone generator's never goes before the surface's.
    std::atomic<bool> done{false};
    // The refresh runs on a host thread while this thread polls both proxies. inOrder becomes
    // false once the tone generator's port is seen cleared while the surface's is not.
    HostThread refresh([&] {
        EXPECT_EQ(server()->CS_updatePortInformation(), kSuccess);
        done = true;
    });
    bool inOrder = true;
    const QDeadlineTimer deadline(30000);
    while (!done.load() && !deadline.hasExpired()) {
        const bool toneCleared = tone->portNumber(1) == 0;
        const bool surfaceCleared = surface->portNumber(1) == 0;
        inOrder = inOrder && (!toneCleared || surfaceCleared);
    }
    EXPECT_TRUE(refresh.waitPumping());
    EXPECT_TRUE(inOrder);
    // After the refresh, both port numbers are cleared and the tone generator's output 1 carries
    // the new name.
    EXPECT_EQ(tone->portNumber(1), 0u);
    EXPECT_EQ(surface->portNumber(1), 0u);
    EXPECT_TRUE(tone->portName(Loopback::kOutput1).endsWith(QStringLiteral("Renamed 1")));
}

TEST_F(ClientServicesTest, UpdatePortInformation_WhileAHostThreadReconnectsNeverMeetsAGoneProxy)
{
    start({kWindows});
    connectWithPorts();
    std::atomic<bool> stop{false};
    HostThread reconnecting([&] {
        while (!stop.load())
            reconnect();
    });
    // Six refreshes on this thread race the reconnect loop, and each must still succeed.
    for (int round = 0; round < 6; ++round)
        EXPECT_EQ(server()->CS_updatePortInformation(), kSuccess);
    stop = true;
    EXPECT_TRUE(reconnecting.waitPumping());
}

TEST_F(ClientServicesTest, Load_SelectsTheToneGeneratorsPortsFromThePreferences)
{
    start({kWindows});
    connectWithPorts();
    EditorIPrefsQuery* prefs = m_component->prefs();
    // The port choices are stored in the preferences as identity strings. After a load, proxy 0
    // uses input 2 and output 2, and proxy 1 uses output 2.
    prefs->setProperty(IPrefsQuery::kInputPort, Loopback::kInput2.toString());
    prefs->setProperty(IPrefsQuery::kOutputPort, Loopback::kOutput2.toString());
    QDataStream in(emptyLayout());
    in.setVersion(QDataStream::Qt_6_4);
    EXPECT_EQ(server()->CS_loadViaStream(in), kSuccess);
    EXPECT_EQ(m_component->inputOutput(0)->portIdentity(0), Loopback::kInput2);
    EXPECT_EQ(m_component->inputOutput(0)->portIdentity(1), Loopback::kOutput2);
    EXPECT_EQ(m_component->inputOutput(1)->portIdentity(1), Loopback::kOutput2);
}

TEST_F(ClientServicesTest, Load_OnAHostThreadWhileAnotherReconnectsNeitherDeadlocksNorMeetsAGoneProxy)
{
    start({kWindows});
    connectWithPorts();
    m_component->prefs()->setProperty(IPrefsQuery::kInputPort, Loopback::kInput1.toString());
    m_component->prefs()->setProperty(IPrefsQuery::kOutputPort, Loopback::kOutput1.toString());
    const QByteArray layout = emptyLayout();
    std::atomic<bool> stop{false};
    // Eight reconnects and then the stop flag. The loader keeps loading until that flag is set, so
    // the two host threads overlap the whole time.
    HostThread reconnecting([&] {
        for (int round = 0; round < 8; ++round)
            reconnect();
        stop = true;
    });
    HostThread loading([&] {
        while (!stop.load()) {
            QDataStream in(layout);
            in.setVersion(QDataStream::Qt_6_4);
            server()->CS_loadViaStream(in);
        }
    });
    EXPECT_TRUE(reconnecting.waitPumping());
    EXPECT_TRUE(loading.waitPumping());
}

TEST_F(ClientServicesTest, Reopen_WhileAHostThreadReconnectsNeverDeadlocks)
{
    start({kWindows});
    connectWithPorts();
    server()->UI_triggerSavedUILoading(false);
    // CS_closeEditor(nullptr) is used here to close every open editor. The count of three after
    // each reload depends on the workspace starting empty.
    server()->CS_closeEditor(nullptr);
    flushDeletes();
    open(kSingle);
    open(kMulti);
    open(kKeeper);
    // The layout of the three open editors, saved once and reloaded in every round.
    QByteArray layout;
    {
        QDataStream out(&layout, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        server()->CS_saveViaStream(out);
    }
    server()->CS_closeEditor(nullptr);
    flushDeletes();

    std::atomic<bool> stop{false};
    HostThread reconnecting([&] {
        while (!stop.load())
            reconnect();
    });
    for (int round = 0; round < 5; ++round) {
        QDataStream in(layout);
        in.setVersion(QDataStream::Qt_6_4);
        server()->CS_loadViaStream(in);
        // After each load, UI_triggerSavedUILoading must report true and the three saved editors
        // must be back in the workspace while reconnects go on.
        EXPECT_TRUE(server()->UI_triggerSavedUILoading(false));
        EXPECT_EQ(workspace()->subWindowList().size(), 3);
        server()->CS_closeEditor(nullptr);
        flushDeletes();
    }
    stop = true;
    EXPECT_TRUE(reconnecting.waitPumping());
}

