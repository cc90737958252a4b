// The part-detail windows in the real workspace: the component loads the built part-mixer and
// part-detail add-ons from its add-on folder, builds the menus and opens the windows through its own
// client services (the memory API is the double of the component tests, or the real one over the
// shipped data where the surface's requests are followed).

#include "ComponentFixture.h"
#include "TreeCopy.h"

#include <CUserInterfaceServer.h>
#include <IGenericEditorPluginInterface.h>
#include <PirelIMemAPI.h>
#include <PirelQObj.h>
#include <ResultCodes.h>
#include <TAddOnDescriptor.h>
#include <TMemProxy.h>

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>

using namespace ResultCodes;

namespace {

// Tests the part-detail editor windows inside a real component workspace. SetUp copies the built
// mixer and part-detail add-on libraries into the product's addons folder, creates the component,
// obtains its memory API, and hosts its MDI workspace and menus in a shown, active main window.
// Tests open editors through the server's editor_helper, the Windows menu or the mixer form's
// openGuiWindow slot. They then find windows by instance with CS_isEditorOpened under the
// kPartDetail id and check visibility, the front window and the current tab page. A subclass
// switches to the memory API over copied shipped data and drives requests by emitting signals on
// its Qt-side object.
const QUuid kPartDetail(QStringLiteral("{DC21260B-303D-4B3C-B6FE-3FD92456225F}"));

// Separators become "-", so a menu's whole layout compares as one list, for example {"Part 1",
// "-", "Part 2"}.
QStringList itemTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Takes a QWidget so it serves both a menu bar and a menu. Text must match exactly, including
// ampersands and trailing spaces, so callers pass "&Windows" and "Part Detail " as the menus show
// them. The first match wins, and null means no match.
QAction* itemNamed(const QWidget* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// The form inside an editor window as the add-ons make them.
QWidget* formOf(QWidget* view)
{
    // A view that is not a scroll area, or whose viewport has no children, gives null, because
    // value(0) on an empty child list returns null.
    auto* area = qobject_cast<QAbstractScrollArea*>(view);
    return area ? qobject_cast<QWidget*>(area->viewport()->children().value(0)) : nullptr;
}

class PartDetailWorkspaceTest : public ComponentTest {
protected:
    void SetUp() override
    {
        ComponentTest::SetUp();
        // Over shipped data, the data folder is copied into the product folder and the memory API
        // factory is cleared before the component is made. This lets obtainMemAPI use the real API
        // instead of the double.
        if (onShippedData()) {
            ASSERT_TRUE(copyTree(QStringLiteral(VORN_DATA_DIR), m_product.path()));
            CompIMPInitialise::setMemAPIFactory(nullptr);
        }
        QDir().mkpath(m_product.filePath(QStringLiteral("addons")));
        // A failed copy of either library stops SetUp, so no test runs without both add-ons in
        // place.
        for (const char* path : {MIXER_ADDON_PATH, PARTDETAIL_ADDON_PATH}) {
            const QString source = QString::fromLatin1(path);
            ASSERT_TRUE(QFile::copy(source, m_product.filePath(QStringLiteral("addons/") + QFileInfo(source).fileName())));
        }
        m_component = makeComponent();
        ASSERT_NE(m_component, nullptr);
        ASSERT_EQ(m_component->obtainMemAPI(), kSuccess);
        m_page = std::make_unique<QMainWindow>();
        m_page->resize(1000, 700);
        QMdiArea* area = m_component->workspace(m_page.get());
        m_page->setCentralWidget(area);
        // The context is assigned before createUIElements, so the menus are built into this
        // window's menu bar, where the menu test looks for them.
        server()->UI_assignContext(m_page->menuBar(), area);
        m_component->createUIElements(server());
        m_page->show();
        area->show();
        // The window must be active before tests ask CS_activeWindow for the front window or move
        // keyboard focus.
        QApplication::setActiveWindow(m_page.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_page.get()));
    }
    void TearDown() override
    {
        // Deferred deletions are flushed before and after the page is destroyed, so widgets queued
        // for deletion are gone before the component is released.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (m_component)
            releaseAndWait(m_component);
        ComponentTest::TearDown();
    }

    // Read once in SetUp, so a subclass override decides the data and memory API for every test it
    // runs.
    virtual bool onShippedData() const { return false; }
    CUserInterfaceServer* server() const { return m_component->ui(); }
    // Uses EXPECT rather than ASSERT because it returns a value, and it yields null if the server
    // fails.
    QWidget* front() const
    {
        QWidget* active = nullptr;
        EXPECT_EQ(server()->CS_activeWindow(&active), kSuccess);
        return active;
    }
    // Only subwindows whose widget title starts with "Part Detail " are counted, so the mixer's
    // own window never appears in the list.
    QStringList partDetailTitles() const
    {
        QStringList titles;
        for (QMdiSubWindow* frame : m_component->workspace()->subWindowList()) {
            if (frame->widget() && frame->widget()->windowTitle().startsWith(QLatin1String("Part Detail ")))
                titles << frame->widget()->windowTitle();
        }
        return titles;
    }
    // The mixer as the surface asks it, through the real client services.
    static void openGuiWindow(QWidget* mixer, int window, int page, int item)
    {
        ASSERT_TRUE(QMetaObject::invokeMethod(formOf(mixer), "openGuiWindow", Q_ARG(int, window), Q_ARG(int, page),
                                              Q_ARG(int, item)));
    }
    static QStackedWidget* pagesOf(QWidget* view)
    {
        QWidget* form = formOf(view);
        return form ? form->findChild<QStackedWidget*>(QStringLiteral("TabPages")) : nullptr;
    }
    TAddOnDescriptor* descriptor(const char* name) const
    {
        // Matches a substring of the library's file name, so "partdetail" and "mainLayer" pick
        // their add-ons whatever the folder holds.
        for (TAddOnDescriptor* descriptor : m_component->addOns()->descriptors()) {
            // The file's own name: the temporary folder above it is named after the test.
            if (QFileInfo(descriptor->library->fileName()).fileName().contains(QLatin1String(name)))
                return descriptor;
        }
        return nullptr;
    }
    // Opens an editor as a caller that wants the widget back.
    QWidget* open(const char* addOn, unsigned index)
    {
        QWidget* widget = reinterpret_cast<QWidget*>(quintptr(0x10));
        server()->editor_helper(true, index, descriptor(addOn), &widget, nullptr, 0);
        return widget;
    }
    // Stays null unless CS_isEditorOpened fills in the widget for that instance.
    QWidget* opened(int instance)
    {
        QWidget* widget = nullptr;
        server()->CS_isEditorOpened(kPartDetail, instance, &widget);
        return widget;
    }

    CompIMPInitialise* m_component = nullptr;
    std::unique_ptr<QMainWindow> m_page;
};

TEST_F(PartDetailWorkspaceTest, Menu_WindowsHoldsPartDetailWithTheSixteenPartsInOrder)
{
    QAction* windows = itemNamed(m_page->menuBar(), QStringLiteral("&Windows"));
    ASSERT_NE(windows, nullptr);
    ASSERT_NE(windows->menu(), nullptr);
    QAction* partDetail = itemNamed(windows->menu(), QStringLiteral("Part Detail "));
    ASSERT_NE(partDetail, nullptr);
    ASSERT_NE(partDetail->menu(), nullptr);
    QStringList parts;
    // Expected items are "Part 1" to "Part 16" with no separators, in that order.
    for (int i = 1; i <= 16; ++i)
        parts << QStringLiteral("Part %1").arg(i);
    EXPECT_EQ(itemTexts(partDetail->menu()), parts);
    // A menu item opens its part's window.
    itemNamed(partDetail->menu(), QStringLiteral("Part 7"))->trigger();
    QWidget* seventh = opened(7);
    ASSERT_NE(seventh, nullptr);
    EXPECT_EQ(seventh->windowTitle(), QStringLiteral("Part Detail 7"));
}

TEST_F(PartDetailWorkspaceTest, Open_TheSecondHalfShowsTheSamePartsWindowAndHidesTheOthers)
{
    QPointer<QWidget> third = open("partdetail", 3);
    QPointer<QWidget> fifth = open("partdetail", 5);
    ASSERT_NE(third, nullptr);
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(fifth->windowTitle(), QStringLiteral("Part Detail 5"));
    // Index 21, past the sixteen parts in the menu, must return the part 5 window itself rather
    // than a new one.
    QWidget* again = open("partdetail", 21);
    // Flushes deferred deletions before checking the third window, which must then still exist and
    // be hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(again, fifth.data());
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(third->isHidden());
    EXPECT_TRUE(fifth->isVisible());
}

TEST_F(PartDetailWorkspaceTest, Mixer_PassesTheSurfacesPageToThePartDetailWindowInFront)
{
    QWidget* mixer = open("mainLayer", 1);
    ASSERT_NE(mixer, nullptr);
    QWidget* fifth = open("partdetail", 5);
    ASSERT_NE(fifth, nullptr);
    QWidget* active = nullptr;
    // The mixer's request goes to the window in front, so the test first proves part 5 is in
    // front.
    ASSERT_EQ(server()->CS_activeWindow(&active), kSuccess);
    ASSERT_EQ(active, fifth);
    ASSERT_TRUE(QMetaObject::invokeMethod(formOf(mixer), "openGuiWindow", Q_ARG(int, 5), Q_ARG(int, 2),
                                          Q_ARG(int, -1)));
    auto* stack = formOf(fifth)->findChild<QStackedWidget*>(QStringLiteral("TabPages"));
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->currentIndex(), 2);
}

TEST_F(PartDetailWorkspaceTest, Mixer_OpensThePartsWindowThroughTheClientServicesAndPassesThePageOnce)
{
    QWidget* mixer = open("mainLayer", 1);
    ASSERT_NE(mixer, nullptr);
    ASSERT_TRUE(partDetailTitles().isEmpty());
    // Counts the form's guiWindowChanged emissions, so the page must be passed exactly once per
    // request.
    QSignalSpy passed(formOf(mixer), SIGNAL(guiWindowChanged(int,int,int)));

    openGuiWindow(mixer, 5, 2, -1);
    EXPECT_EQ(partDetailTitles(), QStringList{QStringLiteral("Part Detail 5")});
    QWidget* fifth = opened(5);
    ASSERT_NE(fifth, nullptr);
    EXPECT_TRUE(fifth->isVisible());
    EXPECT_EQ(front(), fifth);
    ASSERT_EQ(passed.size(), 1);
    EXPECT_EQ(passed.first(), (QVariantList{5, 2, -1}));
    ASSERT_NE(pagesOf(fifth), nullptr);
    EXPECT_EQ(pagesOf(fifth)->currentIndex(), 2);

    // Asked again, the same window comes forward and takes the new page.
    QSignalSpy turned(pagesOf(fifth), &QStackedWidget::currentChanged);
    openGuiWindow(mixer, 5, 4, -1);
    EXPECT_EQ(partDetailTitles(), QStringList{QStringLiteral("Part Detail 5")});
    EXPECT_EQ(opened(5), fifth);
    EXPECT_EQ(turned.size(), 1);
    EXPECT_EQ(pagesOf(fifth)->currentIndex(), 4);
}

TEST_F(PartDetailWorkspaceTest, Mixer_AnItemRequestShowsThePartsWindowAloneThroughTheSecondHalf)
{
    QWidget* mixer = open("mainLayer", 1);
    ASSERT_NE(mixer, nullptr);
    openGuiWindow(mixer, 3, 0, -1);
    openGuiWindow(mixer, 5, 0, -1);
    QPointer<QWidget> third = opened(3);
    QPointer<QWidget> fifth = opened(5);
    ASSERT_TRUE(third && fifth);
    EXPECT_TRUE(third->isVisible());

    // (5, 2, 3) asks for editor 21: part 5's window, the other part-detail windows put away.
    openGuiWindow(mixer, 5, 2, 3);
    // A put-away window may have been deleted, so deferred deletions run before the checks. The
    // QPointer then reads null rather than dangling.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(fifth);
    EXPECT_TRUE(fifth->isVisible());
    EXPECT_EQ(front(), fifth.data());
    EXPECT_EQ(opened(5), fifth.data());
    // Passes whether the third window was deleted or only hidden.
    EXPECT_TRUE(!third || third->isHidden());
    EXPECT_EQ(pagesOf(fifth)->currentIndex(), 2);
}

// The real memory API over the shipped data, whose Qt-side object carries the surface's requests.
class PartDetailOnShippedDataTest : public PartDetailWorkspaceTest {
protected:
    bool onShippedData() const override { return true; }
    PirelIMemAPIQObject* qtSide() const
    {
        // Yields null when the memory API is not a PirelIMemAPI, for example the double.
        auto* api = dynamic_cast<PirelIMemAPI*>(m_component->memAPI());
        return api ? api->qself() : nullptr;
    }
    // The focusable controls of part 5's parameters on the window's current page.
    static QList<QWidget*> boundControls(QWidget* view)
    {
        QList<QWidget*> controls;
        // Keeps only connected proxies for element 0x37 and channel 4 that are visible and can
        // take focus. Only the current page is searched, so the controls depend on the window's
        // page.
        for (QWidget* widget : pagesOf(view)->currentWidget()->findChildren<QWidget*>()) {
            auto* proxy = dynamic_cast<TMemProxy*>(widget);
            if (proxy && proxy->m_connected && proxy->element == 0x37 && proxy->channel == 4
                && widget->focusPolicy() != Qt::NoFocus && widget->isVisible())
                controls << widget;
        }
        return controls;
    }
    static int parameterOf(const QWidget* widget)
    {
        // Gives -1 for a null widget or a non-proxy, so an empty focus never matches a parameter
        // found in controls.
        auto* proxy = dynamic_cast<const TMemProxy*>(widget);
        return proxy ? proxy->parameter : -1;
    }
};

TEST_F(PartDetailOnShippedDataTest, RemoteFocus_FromTheMemoryApiReachesThePartDetailInFrontOnce)
{
    QWidget* mixer = open("mainLayer", 1);
    ASSERT_NE(mixer, nullptr);
    ASSERT_NE(qtSide(), nullptr);
    // The surface opens part 5's window through the memory API, as it asks for it.
    emit qtSide()->openGuiWindow(5, 0, -1);
    QWidget* fifth = opened(5);
    ASSERT_NE(fifth, nullptr);
    ASSERT_EQ(front(), fifth);

    // The focus starts on one of part 5's controls and is asked onto another parameter's.
    const QList<QWidget*> controls = boundControls(fifth);
    ASSERT_GE(controls.size(), 2);
    QWidget* start = controls.first();
    int parameter = -1;
    // Picks the last control whose parameter differs from the start's. The ASSERT after the loop
    // catches the case where all controls share one parameter.
    for (const QWidget* control : controls) {
        if (parameterOf(control) != parameterOf(start))
            parameter = parameterOf(control);
    }
    ASSERT_NE(parameter, -1);
    start->setFocus();
    // Focus arrives through the event loop, so the test waits for it before sending the remote
    // request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == start; }));

    QSignalSpy passed(formOf(mixer), SIGNAL(remoteFocusChanged(int,int,int)));
    // Element and channel match the boundControls filter, so the request names one of part 5's
    // shown parameters.
    emit qtSide()->remoteControlFocus(0x37, 4, parameter);
    ASSERT_EQ(passed.size(), 1);
    EXPECT_EQ(passed.first(), (QVariantList{0x37, 4, parameter}));
    // On failure, the focused widget's class name, or "no focus", is streamed into the message.
    ASSERT_TRUE(QTest::qWaitFor([&] { return parameterOf(QApplication::focusWidget()) == parameter; }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no focus");
    QWidget* target = QApplication::focusWidget();
    EXPECT_TRUE(controls.contains(target));

    // Another part's parameter leaves the focus where it is.
    emit qtSide()->remoteControlFocus(0x37, 3, parameterOf(start));
    // Lets queued handling of the channel 3 request run before checking that the focus has not
    // moved.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), target);
}

} // namespace
