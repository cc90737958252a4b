// The part mixer and the dialogs add-on as a host meets them: the component loads both from its
// product tree, on the real memory-API object over the shipped data, puts their menus into a page's
// menu bar and their windows into its workspace, and serves them its own client services.

#include "ComponentFixture.h"
#include "RecordingUserReporter.h"
#include "TreeCopy.h"

#include <CUserInterfaceServer.h>
#include <CompIMPInitialise.h>
#include <PirelIMemAPI.h>
#include <PirelQObj.h>
#include <ResultCodes.h>
#include <TAddOnDescriptor.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <memory>

using namespace ResultCodes;

namespace {

// An editor of ours in front of the workspace, taking what the mixer passes on.
class FrontEditorStub : public QWidget {
    Q_OBJECT
public:
    QList<QList<int>> windowRequests;
    QList<QList<int>> focusRequests;
public slots:
    void guiWindowChanged(int window, int page, int item) { windowRequests.append({window, page, item}); }
    void remoteFocusChanged(int element, int part, int parameter) { focusRequests.append({element, part, parameter}); }
};

QStringList itemTexts(const QWidget* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

QAction* itemNamed(const QWidget* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

QList<QWidget*> widgetsOfClass(const char* className)
{
    QList<QWidget*> found;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (qstrcmp(widget->metaObject()->className(), className) == 0)
            found << widget;
    }
    return found;
}

// Runs what brings up a modal dialog and takes that dialog down again from the event loop, after
// `before` has had it; answers the class of the dialog that came up (empty when none did).
template <typename Open, typename Before>
QByteArray cancelModal(Open open, Before before)
{
    QByteArray shown;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = dialog->metaObject()->className();
        before(dialog);
        dialog->done(QDialog::Rejected);
    });
    open();
    return shown;
}

class AddOnsInWorkspaceTest : public ComponentTest {
protected:
    void SetUp() override
    {
        ComponentTest::SetUp();
        ASSERT_TRUE(copyTree(QStringLiteral(VORN_DATA_DIR), m_product.path()));
        QDir().mkpath(m_product.filePath(QStringLiteral("addons")));
        for (const QString& file : {QStringLiteral(VORN_LAYER_ADDON_FILE), QStringLiteral(VORN_DIALOGS_ADDON_FILE)}) {
            ASSERT_TRUE(QFile::copy(file, m_product.filePath(QStringLiteral("addons/") + QFileInfo(file).fileName())));
        }
        CompIMPInitialise::setMemAPIFactory(nullptr);
        m_component = makeComponent();
        ASSERT_NE(m_component, nullptr);
        ASSERT_EQ(m_component->obtainMemAPI(), kSuccess);
        m_page = std::make_unique<QMainWindow>();
        m_page->resize(1000, 700);
        QMdiArea* area = m_component->workspace(m_page.get());
        m_page->setCentralWidget(area);
        server()->UI_assignContext(m_page->menuBar(), area);
        m_component->createUIElements(server());
        m_page->show();
        QApplication::setActiveWindow(m_page.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_page.get()));
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (m_component)
            releaseAndWait(m_component);
        ComponentTest::TearDown();
    }

    CUserInterfaceServer* server() const { return m_component->ui(); }
    QMdiArea* workspace() const { return m_component->workspace(); }
    QMenu* barMenu(const QString& name) const
    {
        QAction* item = itemNamed(m_page->menuBar(), name);
        return item ? item->menu() : nullptr;
    }
    TAddOnDescriptor* descriptor(const QString& library) const
    {
        for (TAddOnDescriptor* descriptor : m_component->addOns()->descriptors()) {
            if (descriptor->library->fileName().contains(library))
                return descriptor;
        }
        return nullptr;
    }
    // The sub-window of the part mixer's scroll view, once it is open.
    QMdiSubWindow* mixerFrame() const
    {
        for (QMdiSubWindow* frame : workspace()->subWindowList()) {
            if (frame->widget() && frame->widget()->windowTitle() == QStringLiteral("Part Mixer"))
                return frame;
        }
        return nullptr;
    }
    QWidget* mixer() const
    {
        QMdiSubWindow* frame = mixerFrame();
        auto* view = frame ? qobject_cast<QAbstractScrollArea*>(frame->widget()) : nullptr;
        if (!view || view->viewport()->children().isEmpty())
            return nullptr;
        return qobject_cast<QWidget*>(view->viewport()->children().first());
    }
    PirelIMemAPIQObject* qtSide() const
    {
        auto* api = dynamic_cast<PirelIMemAPI*>(m_component->memAPI());
        return api ? api->qself() : nullptr;
    }

    CompIMPInitialise* m_component = nullptr;
    std::unique_ptr<QMainWindow> m_page;
};

} // namespace

TEST_F(AddOnsInWorkspaceTest, Menus_FileSetupHelpAndWindowsReadInOrder)
{
    QMenu* file = barMenu(QStringLiteral("&File"));
    QMenu* setup = barMenu(QStringLiteral("&Setup"));
    QMenu* help = barMenu(QStringLiteral("&Help"));
    QMenu* windows = barMenu(QStringLiteral("&Windows"));
    ASSERT_TRUE(file && setup && help && windows);
    EXPECT_EQ(itemTexts(file), (QStringList{"&New", "&Open...", "&Import Voice...", "&Save", "Save &As..."}));
    EXPECT_EQ(itemTexts(setup), (QStringList{"Set&up...", "Transmit Multi Bulk", "Receive Multi Bulk",
                                             "Transmit Voice Bulk...", "Receive Voice Bulk"}));
    EXPECT_EQ(itemTexts(help), (QStringList{"&Manual...", "-", "&About..."}));
    QStringList windowItems = itemTexts(windows);
    EXPECT_TRUE(windowItems.contains(QStringLiteral("Part Mixer"))) << windowItems.join(u',').toStdString();
}

TEST_F(AddOnsInWorkspaceTest, Menus_CtrlROpensTheMultiReceive)
{
    ASSERT_TRUE(widgetsOfClass("ReceivingDialog").isEmpty());
    // The receive runs modally: the dialog that comes up is taken down again, the request with it.
    const QByteArray shown = cancelModal([&] { QTest::keyClick(m_page.get(), Qt::Key_R, Qt::ControlModifier); },
                                         [&](QDialog*) { qtSide()->stopBulkRequest(); });
    EXPECT_EQ(shown, QByteArray("ReceivingDialog"));
}

TEST_F(AddOnsInWorkspaceTest, PartMixer_OpensByDefaultAndOnlyHidesOnClose)
{
    QWidget* opened = nullptr;
    server()->editor_helper(true, 0, descriptor(QStringLiteral("mainLayer")), &opened, nullptr, 0);
    QMdiSubWindow* frame = mixerFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    QWidget* view = frame->widget();

    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(mixerFrame(), frame);
    EXPECT_EQ(frame->widget(), view);
    EXPECT_FALSE(view->isVisible());

    // Its menu item shows the same window again.
    itemNamed(barMenu(QStringLiteral("&Windows")), QStringLiteral("Part Mixer"))->trigger();
    EXPECT_EQ(mixerFrame(), frame);
    EXPECT_TRUE(view->isVisible());
}

TEST_F(AddOnsInWorkspaceTest, PartMixer_PassesWindowAndFocusRequestsToTheFrontEditorOnce)
{
    itemNamed(barMenu(QStringLiteral("&Windows")), QStringLiteral("Part Mixer"))->trigger();
    ASSERT_NE(mixer(), nullptr);
    ASSERT_NE(qtSide(), nullptr);

    // An editor of ours in front, framed as the editors are.
    auto* frontView = new QScrollArea;
    auto* front = new FrontEditorStub;
    frontView->setWidget(front);
    QMdiSubWindow* frontFrame = workspace()->addSubWindow(frontView);
    frontFrame->show();
    workspace()->setActiveSubWindow(frontFrame);
    QWidget* active = nullptr;
    ASSERT_EQ(server()->CS_activeWindow(&active), kSuccess);
    ASSERT_EQ(active, frontView);

    // No common-detail editor is loaded: the request opens nothing and still reaches the front.
    emit qtSide()->openGuiWindow(17, 1, -1);
    EXPECT_EQ(front->windowRequests, (QList<QList<int>>{{17, 1, -1}}));
    emit qtSide()->remoteControlFocus(0x37, 4, 13);
    EXPECT_EQ(front->focusRequests, (QList<QList<int>>{{0x37, 4, 13}}));

    // Each was passed on once: the mixer let go of the front editor again.
    QMetaObject::invokeMethod(mixer(), "guiWindowChanged", Q_ARG(int, 1), Q_ARG(int, 1), Q_ARG(int, 1));
    QMetaObject::invokeMethod(mixer(), "remoteFocusChanged", Q_ARG(int, 1), Q_ARG(int, 1), Q_ARG(int, 1));
    EXPECT_EQ(front->windowRequests.size(), 1);
    EXPECT_EQ(front->focusRequests.size(), 1);
}

TEST_F(AddOnsInWorkspaceTest, PartMixer_VoiceRequestOpensThePartsVoiceListThroughTheClientServices)
{
    itemNamed(barMenu(QStringLiteral("&Windows")), QStringLiteral("Part Mixer"))->trigger();
    ASSERT_NE(mixer(), nullptr);
    ASSERT_TRUE(widgetsOfClass("VoiceList").isEmpty());
    // The voice list runs modally: the one that comes up is cancelled, which keeps the part's voice.
    bool asked = false;
    const QByteArray shown = cancelModal(
        [&] { asked = QMetaObject::invokeMethod(mixer(), "openVoiceDialog", Q_ARG(int, 4)); }, [](QDialog*) {});
    ASSERT_TRUE(asked);
    EXPECT_EQ(shown, QByteArray("VoiceList"));
    // It goes once it has run.
    ASSERT_TRUE(QTest::qWaitFor([] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return widgetsOfClass("VoiceList").isEmpty();
    }));
}

TEST_F(AddOnsInWorkspaceTest, Toolbar_OpensTheMixerSavesANamedDocumentAndOpensNoLibrary)
{
    auto* toolbar = m_page->findChild<QToolBar*>();
    ASSERT_NE(toolbar, nullptr);
    auto* mixerButton = toolbar->findChild<QToolButton*>(QStringLiteral("MixerButton"));
    auto* saveButton = toolbar->findChild<QToolButton*>(QStringLiteral("SaveButton"));
    ASSERT_TRUE(mixerButton && saveButton);

    // The mixer opens, and a second click brings the open one forward.
    ASSERT_EQ(mixerFrame(), nullptr);
    QTest::mouseClick(mixerButton, Qt::LeftButton);
    QMdiSubWindow* frame = mixerFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    QMdiSubWindow* other = workspace()->addSubWindow(new QWidget);
    other->show();
    workspace()->setActiveSubWindow(other);
    QTest::mouseClick(mixerButton, Qt::LeftButton);
    EXPECT_EQ(mixerFrame(), frame);
    EXPECT_EQ(workspace()->activeSubWindow(), frame);

    // A named document is saved at once, asking nothing.
    RecordingUserReporter reporter;
    const QString name = QDir(m_product.path()).absoluteFilePath(QStringLiteral("named.c6w"));
    qtSide()->setCurrentFileName(name);
    IMemAPI* api = m_component->memAPI();
    const int volume = api->MAPI_getIndParam(0x37, 13, 1, false, nullptr);
    ASSERT_EQ(api->MAPI_setIndParam(0x37, 13, 1, volume == 5 ? 6 : 5, 0, IMemAPI::kPostNotify), kSuccess);
    auto* label = toolbar->findChild<QLabel*>(QStringLiteral("DocumentNameLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), name + QLatin1Char('*'));
    QTest::mouseClick(saveButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(name); }));
    EXPECT_TRUE(reporter.boxes.isEmpty());
    EXPECT_EQ(label->text(), name);

    // No add-on serves the voice library: its slots open nothing.
    const int frames = int(workspace()->subWindowList().size());
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const char* slot : {"OnShowLibraryWindow", "OnImport", "OnShowEditWindow"})
        EXPECT_TRUE(QMetaObject::invokeMethod(toolbar, slot)) << slot;
    EXPECT_EQ(workspace()->subWindowList().size(), frames);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows.size());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

#include "test_addonsinworkspace.moc"
