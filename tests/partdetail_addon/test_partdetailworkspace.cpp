// The part-detail windows in the real workspace: the component loads the built part-mixer and
// part-detail add-ons from its add-on folder, builds the menus and opens the windows through its own
// client services (the memory API is the double of the component tests).

#include "ComponentFixture.h"

#include <CUserInterfaceServer.h>
#include <IGenericEditorPluginInterface.h>
#include <ResultCodes.h>
#include <TAddOnDescriptor.h>

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>

#include <memory>

using namespace ResultCodes;

namespace {

const QUuid kPartDetail(QStringLiteral("{DC21260B-303D-4B3C-B6FE-3FD92456225F}"));

QStringList itemTexts(const QMenu* menu)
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

// The form inside an editor window as the add-ons make them.
QWidget* formOf(QWidget* view)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(view);
    return area ? qobject_cast<QWidget*>(area->viewport()->children().value(0)) : nullptr;
}

class PartDetailWorkspaceTest : public ComponentTest {
protected:
    void SetUp() override
    {
        ComponentTest::SetUp();
        QDir().mkpath(m_product.filePath(QStringLiteral("addons")));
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
        server()->UI_assignContext(m_page->menuBar(), area);
        m_component->createUIElements(server());
        m_page->show();
        area->show();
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
    TAddOnDescriptor* descriptor(const char* name) const
    {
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
    QWidget* again = open("partdetail", 21);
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
    ASSERT_EQ(server()->CS_activeWindow(&active), kSuccess);
    ASSERT_EQ(active, fifth);
    ASSERT_TRUE(QMetaObject::invokeMethod(formOf(mixer), "openGuiWindow", Q_ARG(int, 5), Q_ARG(int, 2),
                                          Q_ARG(int, -1)));
    auto* stack = formOf(fifth)->findChild<QStackedWidget*>(QStringLiteral("TabPages"));
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->currentIndex(), 2);
}

} // namespace
