#pragma once

// The workspace fixture of the editor-window, layout and client-services tests: a component with
// chosen fixture add-ons, its workspace in a shown page with a menu bar.

#include "AddOnLog.h"
#include "ComponentFixture.h"

#include <CUserInterfaceServer.h>
#include <IGenericEditorPluginInterface.h>
#include <NS_Utilities.h>
#include <ResultCodes.h>
#include <TAddOnDescriptor.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QThread>

#include <memory>


inline const QString kWindows = QStringLiteral("libFixtureWindows.dylib");
inline const QString kMenusA = QStringLiteral("libFixtureMenusA.dylib");
inline const QString kMenusB = QStringLiteral("libFixtureMenusB.dylib");
inline const QString kNoEditors = QStringLiteral("libFixtureNoEditors.dylib");

// The editor indexes of the windows fixture.
enum WindowsEditor : unsigned {
    kSingle = 1,
    kMulti,
    kTool,
    kHiding,
    kFixed,
    kCommand,
    kDialog,
    kUnlocked,
    kExclusive,
    kNumbered,
    kNothing,
    kAlone,
    kKeeper,
};

// The class of every editor of the windows fixture; the menu fixtures give each entry its own.
inline QUuid classOf(const QString& library, int index = 0)
{
    return QUuid::createUuidV5(QUuid(), index > 0 ? QStringLiteral("%1/%2").arg(library).arg(index) : library);
}

inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Whether a thread other than the caller's could take the memory API's lock at once.
inline bool lockFreeForOtherThreads(IMemAPI& api)
{
    bool taken = false;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        taken = api.MAPI_tryLock() == ResultCodes::kSuccess;
        if (taken)
            api.MAPI_lock(false);
    }));
    thread->start();
    thread->wait();
    return taken;
}

inline QStringList itemTexts(const QWidget* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

inline QAction* itemNamed(const QWidget* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// The arguments of every `call` the library logged, in order.
inline QList<QList<quintptr>> calls(const QString& library, const QString& call)
{
    QList<QList<quintptr>> found;
    for (const AddOnLog::Entry& entry : AddOnLog::entries()) {
        if (entry.library == library && entry.call == call)
            found << entry.arguments;
    }
    return found;
}

inline QList<quintptr> createdInstances()
{
    QList<quintptr> instances;
    for (const QList<quintptr>& arguments : calls(kWindows, QStringLiteral("GP_create")))
        instances << arguments.value(0);
    return instances;
}

// Resets the resource check's test switch however the test ends.
struct SystemLimitGuard {
    SystemLimitGuard() { NS_Utilities::setSystemLimitReached(true); }
    ~SystemLimitGuard() { NS_Utilities::setSystemLimitReached(false); }
};

// A component with the chosen fixture add-ons, its workspace the central widget of a shown page
// whose menu bar the menus go into. Every editor is gone before the component is released, since
// the editors' code goes with the add-on libraries.
class WorkspaceFixtureTest : public ComponentTest {
protected:
    // A component with the chosen fixture add-ons and its memory API, no page yet.
    void makeWithAddOns(const QStringList& fixtures)
    {
        AddOnLog::clear();
        QDir().mkpath(m_product.filePath(QStringLiteral("addons")));
        for (const QString& fixture : fixtures) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(VORN_FIXTURE_ADDONS_DIR "/") + fixture,
                                    m_product.filePath(QStringLiteral("addons/") + fixture)));
        }
        m_component = makeComponent();
        ASSERT_NE(m_component, nullptr);
        ASSERT_EQ(m_component->obtainMemAPI(), ResultCodes::kSuccess);
    }
    void start(const QStringList& fixtures, bool withMenuBar = true)
    {
        makeWithAddOns(fixtures);
        if (::testing::Test::HasFatalFailure())
            return;
        m_page = std::make_unique<QMainWindow>();
        m_page->resize(800, 600);
        QMdiArea* area = m_component->workspace(m_page.get());
        m_page->setCentralWidget(area);
        server()->UI_assignContext(withMenuBar ? m_page->menuBar() : nullptr, area);
        m_component->createUIElements(server());
        m_page->show();
        area->show();
    }
    void TearDown() override
    {
        flushDeletes();
        m_page.reset();
        flushDeletes();
        if (m_component)
            releaseAndWait(m_component);
        ComponentTest::TearDown();
    }

    CUserInterfaceServer* server() const { return m_component->ui(); }
    QMdiArea* workspace() const { return m_component->workspace(); }
    IMemAPI& api() { return m_factory.api; }
    TAddOnDescriptor* descriptor(const QString& library) const
    {
        for (TAddOnDescriptor* descriptor : m_component->addOns()->descriptors()) {
            if (descriptor->library->fileName().endsWith(library))
                return descriptor;
        }
        return nullptr;
    }
    // Opens an editor of the windows fixture as a caller that wants the widget.
    QWidget* open(unsigned index, const QRect* rect = nullptr, unsigned modifiers = 0)
    {
        QWidget* widget = reinterpret_cast<QWidget*>(quintptr(0x10));
        server()->editor_helper(true, index, descriptor(kWindows), &widget, rect, modifiers);
        return widget;
    }
    QMenu* barMenu(const QString& name) const
    {
        QAction* item = itemNamed(m_page->menuBar(), name);
        return item ? item->menu() : nullptr;
    }
    QStringList windowTitles() const
    {
        QStringList titles;
        for (const QMdiSubWindow* frame : workspace()->subWindowList())
            titles << (frame->widget() ? frame->widget()->windowTitle() : QString());
        return titles;
    }
    static QMdiSubWindow* frameOf(const QWidget* editor) { return qobject_cast<QMdiSubWindow*>(editor->parentWidget()); }
    QWidget* opened(int instance)
    {
        QWidget* widget = nullptr;
        EXPECT_EQ(server()->CS_isEditorOpened(classOf(kWindows), instance, &widget), ResultCodes::kSuccess);
        return widget;
    }

    CompIMPInitialise* m_component = nullptr;
    std::unique_ptr<QMainWindow> m_page;
};

