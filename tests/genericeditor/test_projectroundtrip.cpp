#include "FakeHost.h"
#include "MemoryStream.h"
#include "TreeCopy.h"
#include "WorkspaceFixture.h"

#include <CIODeviceStream.h>
#include <CForeignWindowWrapper.h>
#include <CompIPersistStream.h>
#include <CompIPropertyPage.h>
#include <EditorIPrefsQuery.h>
#include <HostIdentifiers.h>
#include <OleInterfaces.h>
#include <PirelIMemAPI.h>
#include <Z_GUID.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QWidget>

using namespace ResultCodes;

namespace {

constexpr short kPart = 0x37;
constexpr short kPartVolume = 13;
// A preference key the system itself does not use.
constexpr int kProjectPreference = 700;

// Components on the real memory API over a copy of the shipped data, with the windows fixture,
// shown the way a host shows them: a page from the plug-in's factory inside a plain host window,
// the project going through the component's persistence.
class ProjectRoundTripTest : public WorkspaceFixtureTest {
protected:
    void SetUp() override
    {
        WorkspaceFixtureTest::SetUp();
        ASSERT_TRUE(copyTree(QStringLiteral(VORN_DATA_DIR), m_product.path()));
        CompIMPInitialise::setMemAPIFactory(nullptr);
        m_hostWindow = std::make_unique<QWidget>();
        m_hostWindow->resize(1200, 900);
        m_hostWindow->show();
    }
    void TearDown() override
    {
        closePage();
        if (m_component)
            m_component->MPDisconnect();
        m_hostWindow.reset();
        WorkspaceFixtureTest::TearDown();
    }

    // A connected component, as the host makes one for a project.
    void makeConnected()
    {
        AddOnLog::clear();
        const QString addOn = m_product.filePath(QStringLiteral("addons/") + kWindows);
        if (!QFile::exists(addOn)) {
            QDir().mkpath(m_product.filePath(QStringLiteral("addons")));
            ASSERT_TRUE(QFile::copy(QStringLiteral(VORN_FIXTURE_ADDONS_DIR "/") + kWindows, addOn));
        }
        m_component = makeComponent();
        ASSERT_NE(m_component, nullptr);
        uint32_t flags = 0x40;
        ASSERT_EQ(m_component->MPConnect(m_host.unknown(), m_host.output(), MPINIT_DEFAULT, 0, &flags), kSuccess);
        ASSERT_NE(api(), nullptr);
        ASSERT_NE(api()->synthMemory(), nullptr);
    }
    // The host's page for the component: objects set, activated, shown.
    void openPage()
    {
        if (!m_hostPage) {
            m_hostPage = dynamic_cast<CompIPropertyPage*>(MyFactoryFunction(kCFAllocatorDefault, IPropertyPageInterfaceID()));
            ASSERT_NE(m_hostPage, nullptr);
        }
        IUnknown* objects[] = {static_cast<IMPInitialise*>(m_component)};
        ASSERT_EQ(m_hostPage->SetObjects(1, objects), kSuccess);
        const tagRECT rect{10, 20, 810, 620};
        ASSERT_EQ(m_hostPage->Activate(quintptr(m_hostWindow.get()), &rect, false), kSuccess);
        ASSERT_EQ(m_hostPage->Show(1), kSuccess);
        QCoreApplication::sendPostedEvents();
    }
    void deactivatePage()
    {
        ASSERT_EQ(m_hostPage->Deactivate(), kSuccess);
        flushDeletes();
    }
    void closePage()
    {
        if (!m_hostPage)
            return;
        std::exchange(m_hostPage, nullptr)->Release();
        QCoreApplication::sendPostedEvents();
        flushDeletes();
    }
    // The host gives the component up; the next one starts with a fresh application server.
    void endComponent()
    {
        closePage();
        m_component->MPDisconnect();
        releaseAndWait(std::exchange(m_component, nullptr));
    }

    IPersistStream* persist() const
    {
        void* out = nullptr;
        EXPECT_EQ(m_component->QueryInterface(CFUUIDGetUUIDBytes(IPersistStreamInterfaceID()), &out), kSuccess);
        m_component->Release();
        return static_cast<IPersistStream*>(out);
    }
    PirelIMemAPI* api() const { return static_cast<PirelIMemAPI*>(m_component->memAPI()); }
    int volume() const { return api()->MAPI_getIndParam(kPart, kPartVolume, 3, false, nullptr); }
    void setVolume(int value) { api()->MAPI_setIndParam(kPart, kPartVolume, 3, value, 0, IMemAPI::EPostAction(1)); }

    QStringList shownTitles() const
    {
        QStringList titles;
        for (const QMdiSubWindow* frame : workspace()->subWindowList()) {
            if (frame->widget() && frame->isVisible() && frame->widget()->isVisible())
                titles << frame->widget()->windowTitle();
        }
        titles.sort();
        return titles;
    }
    // Where the windows fixture's events stand among its editor creations, in order.
    static QStringList createsAndEvents()
    {
        QStringList seen;
        for (const AddOnLog::Entry& entry : AddOnLog::entries()) {
            if (entry.library != kWindows)
                continue;
            if (entry.call == QLatin1String("GP_create"))
                seen << QStringLiteral("create %1").arg(entry.arguments.value(0));
            else if (entry.call == QLatin1String("GP_uiEvent"))
                seen << QStringLiteral("event %1").arg(entry.arguments.value(0));
        }
        return seen;
    }
    // Replaces the open editors with the single one given.
    void openOnly(unsigned index)
    {
        server()->CS_closeEditor(nullptr);
        flushDeletes();
        open(index);
    }

    FakeHost m_host;
    std::unique_ptr<QWidget> m_hostWindow;
    CompIPropertyPage* m_hostPage = nullptr;
};

} // namespace

// A host saves a project to its file and a new session opens it: the sound, the preferences and
// the editor windows in place come back, the reopening ending with event 2.
TEST_F(ProjectRoundTripTest, Project_SavedToAFileReopensInANewComponent)
{
    makeConnected();
    ASSERT_FALSE(HasFatalFailure());
    openPage();
    ASSERT_FALSE(HasFatalFailure());
    const QRect multi(30, 40, 200, 100);
    const QPoint keeperMoved(260, 150);
    server()->CS_closeEditor(nullptr);
    flushDeletes();
    open(kMulti, &multi);
    open(kKeeper);
    QMdiSubWindow* keeperFrame = frameOf(opened(kKeeper));
    ASSERT_NE(keeperFrame, nullptr);
    keeperFrame->move(keeperMoved);
    const QSize keeperSize = opened(kKeeper)->size();
    ASSERT_EQ(shownTitles(), (QStringList{"Keeper", "Multi"}));

    const int changed = volume() == 100 ? 101 : 100;
    setVolume(changed);
    ASSERT_EQ(volume(), changed);
    const QVariant preference(QStringLiteral("kept with the project"));
    ASSERT_EQ(m_component->prefs()->setProperty(kProjectPreference, preference), kSuccess);

    const QString projectPath = m_product.filePath(QStringLiteral("project.bin"));
    {
        QFile file(projectPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        CIODeviceStream* stream = new CIODeviceStream(&file);
        EXPECT_EQ(persist()->Save(stream, true), kSuccess);
        stream->Release();
    }
    endComponent();

    // A new session: the host connects a component, hands it the project, then shows its page.
    makeConnected();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(volume(), changed);
    {
        QFile file(projectPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        CIODeviceStream* stream = new CIODeviceStream(&file);
        EXPECT_EQ(persist()->Load(stream), kSuccess);
        stream->Release();
    }
    EXPECT_EQ(volume(), changed);
    EXPECT_EQ(m_component->prefs()->getProperty(kProjectPreference), preference);

    AddOnLog::clear();
    openPage();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(QTest::qWaitFor([&] { return createsAndEvents().contains(QStringLiteral("event 2")); }));
    EXPECT_EQ(shownTitles(), (QStringList{"Keeper", "Multi"}));
    ASSERT_NE(opened(kMulti), nullptr);
    ASSERT_NE(opened(kKeeper), nullptr);
    EXPECT_EQ(frameOf(opened(kMulti))->pos(), multi.topLeft());
    EXPECT_EQ(opened(kMulti)->size(), multi.size());
    EXPECT_EQ(frameOf(opened(kKeeper))->pos(), keeperMoved);
    EXPECT_EQ(opened(kKeeper)->size(), keeperSize);
    // The saved windows instead of the default editors, event 2 once they are all open.
    const QStringList seen = createsAndEvents();
    EXPECT_EQ(seen.filter(QStringLiteral("create")).size(), 2) << seen.join(", ").toStdString();
    EXPECT_EQ(seen.last(), QStringLiteral("event 2")) << seen.join(", ").toStdString();
}

// A project loaded while the page is up leaves its windows alone; the page's next removal takes
// the layout on screen, which the following show reopens instead of the loaded one.
TEST_F(ProjectRoundTripTest, Project_LoadedWhileWindowsAreOpenWaitsBehindTheNextRemoval)
{
    makeConnected();
    ASSERT_FALSE(HasFatalFailure());
    openPage();
    ASSERT_FALSE(HasFatalFailure());
    server()->CS_closeEditor(nullptr);
    flushDeletes();
    open(kMulti);
    open(kKeeper);
    ASSERT_EQ(shownTitles(), (QStringList{"Keeper", "Multi"}));
    MemoryStream project;
    ASSERT_EQ(persist()->Save(&project, false), kSuccess);

    openOnly(kAlone);
    ASSERT_EQ(shownTitles(), QStringList{"Alone"});
    const QPointer<QWidget> alone(opened(kAlone));
    AddOnLog::clear();
    MemoryStream reload(project.bytes());
    EXPECT_EQ(persist()->Load(&reload), kSuccess);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    flushDeletes();
    EXPECT_TRUE(createsAndEvents().filter(QStringLiteral("create")).isEmpty());
    EXPECT_FALSE(alone.isNull());
    EXPECT_EQ(shownTitles(), QStringList{"Alone"});

    deactivatePage();
    ASSERT_FALSE(HasFatalFailure());
    AddOnLog::clear();
    openPage();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(QTest::qWaitFor([&] { return createsAndEvents().contains(QStringLiteral("event 2")); }));
    EXPECT_EQ(shownTitles(), QStringList{"Alone"});
    EXPECT_EQ(createsAndEvents().filter(QStringLiteral("create")), QStringList{QStringLiteral("create %1").arg(kAlone)});
}
