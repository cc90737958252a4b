// The common-detail add-on in the real workspace: the component loads it with the part mixer
// from the product's add-on folder, puts its entry into the Windows menu and opens its window.

#include "ComponentFixture.h"

#include <CUserInterfaceServer.h>
#include <ResultCodes.h>

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStackedWidget>

#include <memory>

using namespace ResultCodes;

namespace {

// Drives the real workspace through its Windows menu and through the part mixer's page request,
// then checks the common-detail window that results. start() copies both add-on builds into the
// product's add-on folder before the component is made, then builds a main window around the
// component's MDI area and lets the UI server fill that window's menu bar; each test calls start()
// first. Menu entries are found by their text, and common-detail frames by the title of their
// inner widget. The UI server is asked which editor is open and which window is in front. TearDown
// flushes deferred deletes on both sides of destroying the page, then releases the component.
const QUuid kCommonDetail(QStringLiteral("{802DBCF2-62C1-4F74-B324-3AD8E1DF4A00}"));
const QUuid kPartMixer(QStringLiteral("{FA5ACD17-920E-4385-B8A7-2AEBEE9FDD63}"));

// Returns the first action whose text matches exactly, ampersand included, or nullptr;
// QWidget::actions serves both the menu bar and a menu.
QAction* itemNamed(const QWidget* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

class CommonDetailWorkspaceTest : public ComponentTest
{
protected:
    void start()
    {
        // QFile::copy does not overwrite an existing target and returns false instead, so a
        // leftover add-on in this folder fails the assertion below.
        QDir().mkpath(m_product.filePath(QStringLiteral("addons")));
        for (const char* path : {COMMONDETAIL_ADDON_PATH, LAYER_ADDON_PATH}) {
            const QString file = QString::fromLatin1(path);
            ASSERT_TRUE(QFile::copy(file, m_product.filePath(QStringLiteral("addons/") + QFileInfo(file).fileName())));
        }
        // The add-ons are already in place when the component is made, which is when it loads them
        // from the folder.
        m_component = makeComponent();
        ASSERT_NE(m_component, nullptr);
        ASSERT_EQ(m_component->obtainMemAPI(), kSuccess);
        m_page = std::make_unique<QMainWindow>();
        m_page->resize(1000, 700);
        // Only this call passes the page as parent; later calls to workspace() take no argument
        // and return the same area.
        QMdiArea* area = m_component->workspace(m_page.get());
        m_page->setCentralWidget(area);
        // The context is assigned before createUIElements so the menu entries and windows land in
        // this page's menu bar and area.
        server()->UI_assignContext(m_page->menuBar(), area);
        m_component->createUIElements(server());
        m_page->show();
        area->show();
    }
    void TearDown() override
    {
        // Widgets already queued for deletion are deleted first, and those the page's destruction
        // queues are deleted after it, so none outlive the component released below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Stays null when start() was never reached or failed before makeComponent returned.
        if (m_component)
            releaseAndWait(m_component);
        ComponentTest::TearDown();
    }
    CUserInterfaceServer* server() const { return m_component->ui(); }
    QMdiArea* workspace() const { return m_component->workspace(); }
    // A frame counts when its widget's title is exactly "Common Detail " with the trailing space;
    // a frame without a widget is skipped.
    QList<QMdiSubWindow*> commonDetailFrames() const
    {
        QList<QMdiSubWindow*> frames;
        for (QMdiSubWindow* frame : workspace()->subWindowList()) {
            if (frame->widget() && frame->widget()->windowTitle() == QLatin1String("Common Detail "))
                frames.append(frame);
        }
        return frames;
    }

    CompIMPInitialise* m_component = nullptr;
    std::unique_ptr<QMainWindow> m_page;
};

TEST_F(CommonDetailWorkspaceTest, WindowsMenu_CommonDetailOnCtrl2OpensOneWindow)
{
    start();
    QAction* windowsItem = itemNamed(m_page->menuBar(), QStringLiteral("&Windows"));
    ASSERT_NE(windowsItem, nullptr);
    ASSERT_NE(windowsItem->menu(), nullptr);
    QAction* entry = itemNamed(windowsItem->menu(), QStringLiteral("Common Detail"));
    ASSERT_NE(entry, nullptr);
    // The entry carries the Ctrl+2 shortcut named in the test.
    EXPECT_EQ(entry->shortcut(), QKeySequence(QStringLiteral("Ctrl+2")));
    // The part mixer's entry (position 3) stands before it (position 4).
    const QList<QAction*> items = windowsItem->menu()->actions();
    QAction* mixerEntry = itemNamed(windowsItem->menu(), QStringLiteral("Part Mixer"));
    ASSERT_NE(mixerEntry, nullptr);
    // Compares positions in the menu's own action list, so separators count but do not change the
    // order.
    EXPECT_LT(items.indexOf(mixerEntry), items.indexOf(entry));

    entry->trigger();
    ASSERT_EQ(commonDetailFrames().size(), 1);
    QWidget* opened = nullptr;
    // Editor index 1 is the one window; on success the call writes that editor's widget into the
    // out pointer.
    ASSERT_EQ(server()->CS_isEditorOpened(kCommonDetail, 1, &opened), kSuccess);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened, commonDetailFrames().first()->widget());

    // A second choice brings the one window forward.
    entry->trigger();
    EXPECT_EQ(commonDetailFrames().size(), 1);
    QWidget* again = nullptr;
    ASSERT_EQ(server()->CS_isEditorOpened(kCommonDetail, 1, &again), kSuccess);
    EXPECT_EQ(again, opened);
}

TEST_F(CommonDetailWorkspaceTest, WindowsMenu_OpeningTheWindowWarnsOfNoFontSize)
{
    start();
    // Static because the lambda must convert to a plain QtMessageHandler function pointer, which
    // rules out captures.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg)
            warnings.append(text);
    });
    itemNamed(itemNamed(m_page->menuBar(), QStringLiteral("&Windows"))->menu(), QStringLiteral("Common Detail"))->trigger();
    // Posted events are delivered while the handler is still installed, so warnings from deferred
    // layout or polish work are caught too.
    QCoreApplication::sendPostedEvents();
    // The previous handler is restored before any assertion, because a failing ASSERT returns
    // early and would otherwise leave the lambda installed.
    qInstallMessageHandler(previous);

    ASSERT_EQ(commonDetailFrames().size(), 1);
    EXPECT_TRUE(warnings.filter(QStringLiteral("QFont")).isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    // The form keeps the one face and size its labels are drawn in; a label too wide for its room
    // only draws its letters a little closer.
    const QWidget* form = commonDetailFrames().first()->widget()->findChild<QWidget*>(QStringLiteral("CommonDetail"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->font().pixelSize(), 10);
    for (const QLabel* label : form->findChildren<QLabel*>()) {
        // The exact meta-object comparison checks plain QLabel objects only and skips every
        // subclass.
        if (label->metaObject() == &QLabel::staticMetaObject) {
            SCOPED_TRACE(label->text().toStdString());
            QFont drawn = label->font();
            EXPECT_GE(drawn.letterSpacing(), -1.0);
            EXPECT_LE(drawn.letterSpacing(), 0.0);
            // Copying the form's spacing into the label's font leaves letter spacing, already
            // bounded to -1..0 above, as the only part allowed to differ.
            drawn.setLetterSpacing(form->font().letterSpacingType(), form->font().letterSpacing());
            EXPECT_EQ(drawn, form->font());
        }
    }
}

// The part mixer passes the control surface's page request to the window in front, which the
// real client services name; here the window was opened from the menu.
TEST_F(CommonDetailWorkspaceTest, Mixer_PassesAPageRequestToTheCommonDetailInFront)
{
    start();
    QMenu* windows = itemNamed(m_page->menuBar(), QStringLiteral("&Windows"))->menu();
    itemNamed(windows, QStringLiteral("Part Mixer"))->trigger();
    itemNamed(windows, QStringLiteral("Common Detail"))->trigger();
    QWidget* mixerView = nullptr;
    ASSERT_EQ(server()->CS_isEditorOpened(kPartMixer, 1, &mixerView), kSuccess);
    ASSERT_NE(mixerView, nullptr);
    QWidget* detailView = nullptr;
    ASSERT_EQ(server()->CS_isEditorOpened(kCommonDetail, 1, &detailView), kSuccess);
    ASSERT_NE(detailView, nullptr);
    QWidget* front = nullptr;
    ASSERT_EQ(server()->CS_activeWindow(&front), kSuccess);
    // The request goes to the window in front, so the common detail, opened after the mixer, must
    // be active here.
    ASSERT_EQ(front, detailView);

    // The mixer object is taken as the first child of the scroll area's viewport; value(0) yields
    // null when the viewport has no children.
    auto* mixer = qobject_cast<QAbstractScrollArea*>(mixerView)->viewport()->children().value(0);
    ASSERT_NE(mixer, nullptr);
    // The method is called by name through the meta-object system; the second argument, 3, is the
    // page that TabPages must show afterwards.
    ASSERT_TRUE(QMetaObject::invokeMethod(mixer, "openGuiWindow", Q_ARG(int, 17), Q_ARG(int, 3), Q_ARG(int, -1)));
    auto* pages = detailView->findChild<QStackedWidget*>(QStringLiteral("TabPages"));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->currentIndex(), 3);
}

TEST_F(CommonDetailWorkspaceTest, Mixer_OpensTheCommonDetailThroughTheClientServicesAndShowsThePage)
{
    start();
    itemNamed(itemNamed(m_page->menuBar(), QStringLiteral("&Windows"))->menu(), QStringLiteral("Part Mixer"))->trigger();
    QWidget* mixerView = nullptr;
    ASSERT_EQ(server()->CS_isEditorOpened(kPartMixer, 1, &mixerView), kSuccess);
    ASSERT_NE(mixerView, nullptr);
    // No common-detail window exists yet, so the request itself has to open one.
    ASSERT_TRUE(commonDetailFrames().isEmpty());
    QObject* mixer = qobject_cast<QAbstractScrollArea*>(mixerView)->viewport()->children().value(0);
    ASSERT_NE(mixer, nullptr);
    // The spy is connected before the request so that the one signal it raises is recorded.
    QSignalSpy passed(mixer, SIGNAL(guiWindowChanged(int,int,int)));

    ASSERT_TRUE(QMetaObject::invokeMethod(mixer, "openGuiWindow", Q_ARG(int, 17), Q_ARG(int, 3), Q_ARG(int, -1)));
    ASSERT_EQ(commonDetailFrames().size(), 1);
    QWidget* detailView = nullptr;
    ASSERT_EQ(server()->CS_isEditorOpened(kCommonDetail, 1, &detailView), kSuccess);
    ASSERT_NE(detailView, nullptr);
    EXPECT_EQ(detailView, commonDetailFrames().first()->widget());
    EXPECT_TRUE(detailView->isVisible());
    QWidget* front = nullptr;
    ASSERT_EQ(server()->CS_activeWindow(&front), kSuccess);
    EXPECT_EQ(front, detailView);
    ASSERT_EQ(passed.size(), 1);
    // The signal passes on the same three arguments the request was given.
    EXPECT_EQ(passed.first(), (QVariantList{17, 3, -1}));
    auto* pages = detailView->findChild<QStackedWidget*>(QStringLiteral("TabPages"));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->currentIndex(), 3);

    // A second request brings the same window forward on its new page.
    ASSERT_TRUE(QMetaObject::invokeMethod(mixer, "openGuiWindow", Q_ARG(int, 17), Q_ARG(int, 1), Q_ARG(int, -1)));
    EXPECT_EQ(commonDetailFrames().size(), 1);
    QWidget* again = nullptr;
    ASSERT_EQ(server()->CS_isEditorOpened(kCommonDetail, 1, &again), kSuccess);
    EXPECT_EQ(again, detailView);
    // The request is carried out on the existing window: its page stack moves from 3 to 1 without
    // a new frame.
    EXPECT_EQ(pages->currentIndex(), 1);
}

} // namespace
