// The arpeggio picker reached end to end: the component loads the common-detail and dialogs
// add-ons from the product's add-on folder; a click on the arpeggio label opens the picker through
// the real client services, and the label follows what the picker writes.

#include "ComponentFixture.h"
#include "RunningMemAPITask.h"

#include <CUserInterfaceServer.h>
#include <ResultCodes.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The address the fake memory API gives to 00kCommon/kCommARPType in SetUp. The only requirement
// is that setRange, setValue and storedValue use the same pair.
constexpr short kArpElement = 0x36;
constexpr short kArpParameter = 0x14;

// Matches the exact text, "&" mnemonic included, and returns the first action that matches, or
// null when there is none.
QAction* itemNamed(const QWidget* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

class ArpFromCommonDetailTest : public ComponentTest {
protected:
    void SetUp() override
    {
        ComponentTest::SetUp();
        // Prepares the fake for the picker. The name resolves to the address, values 0 to 3 yield
        // the four entries the picker lists, the current value is 1, and displayText turns value N
        // into the "Arp N" the label shows.
        FakeMemAPI& api = m_factory.api;
        IMemAPI::TSingleAddress arp;
        arp.element = kArpElement;
        arp.parameter = kArpParameter;
        api.addresses.insert(QStringLiteral("00kCommon/kCommARPType"), arp);
        api.setRange(kArpElement, kArpParameter, 0, 0, 3);
        api.setValue(kArpElement, kArpParameter, 0, 1);
        api.displayText = [](int, int value, int) { return QStringLiteral("Arp %1").arg(value); };
        // Writes reach the label's observer through the worker task, as with the real object.
        m_task = std::make_unique<RunningMemAPITask>(&api);
        // With the task attached, writes reach the label asynchronously, so the label checks below
        // wait instead of reading at once.
        api.task = m_task.get();
    }
    void TearDown() override
    {
        // Deferred deletes are flushed both before and after the page goes, so widgets queued for
        // deletion die while the component still lives. The component is released and waited for
        // before the task is detached and stopped.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (m_component)
            releaseAndWait(m_component);
        m_factory.api.task = nullptr;
        m_task.reset();
        ComponentTest::TearDown();
    }

    void start()
    {
        // Both add-ons are copied into the product's addons folder, where the component searches.
        // QFile::copy does not overwrite, so a file already there fails the assertion.
        QDir().mkpath(m_product.filePath(QStringLiteral("addons")));
        for (const char* path : {COMMONDETAIL_ADDON_PATH, DIALOGS_ADDON_PATH}) {
            const QString file = QString::fromLatin1(path);
            ASSERT_TRUE(QFile::copy(file, m_product.filePath(QStringLiteral("addons/") + QFileInfo(file).fileName())));
        }
        m_component = makeComponent();
        ASSERT_NE(m_component, nullptr);
        // The memory API must be obtained before any interface is built, since the windows and
        // menus read from it.
        ASSERT_EQ(m_component->obtainMemAPI(), ResultCodes::kSuccess);
        m_page = std::make_unique<QMainWindow>();
        m_page->resize(1000, 700);
        QMdiArea* area = m_component->workspace(m_page.get());
        m_page->setCentralWidget(area);
        // The menu bar and workspace are handed over before createUIElements, which builds the
        // menus into them.
        m_component->ui()->UI_assignContext(m_page->menuBar(), area);
        m_component->createUIElements(m_component->ui());
        m_page->show();
    }

    // The common-detail window's arpeggio label.
    QWidget* arpLabel() const
    {
        // Found by class name because that class is not included here; the first widget of that
        // class is taken.
        for (QWidget* widget : m_page->findChildren<QWidget*>()) {
            if (qstrcmp(widget->metaObject()->className(), "CHotspotLabel") == 0)
                return widget;
        }
        return nullptr;
    }

    std::unique_ptr<RunningMemAPITask> m_task;
    CompIMPInitialise* m_component = nullptr;
    std::unique_ptr<QMainWindow> m_page;
};

} // namespace

TEST_F(ArpFromCommonDetailTest, CommonDetail_ArpLabelOpensThePickerAndFollowsIt)
{
    start();
    QMenu* windows = itemNamed(m_page->menuBar(), QStringLiteral("&Windows"))->menu();
    ASSERT_NE(windows, nullptr);
    QAction* entry = itemNamed(windows, QStringLiteral("Common Detail"));
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    QWidget* label = arpLabel();
    ASSERT_NE(label, nullptr);
    // Read through the "text" property, so the label's type need not be known here.
    const auto labelText = [&] { return label->property("text").toString(); };
    // The label starts at "Arp 1", the value set in SetUp as rendered by displayText.
    ASSERT_TRUE(QTest::qWaitFor([&] { return labelText() == QStringLiteral("Arp 1"); }, 2000)) << labelText().toStdString();

    FakeMemAPI& api = m_factory.api;
    bool seen = false;
    // A zero timer queued now fires inside the picker's modal loop once hotspotClicked opens it.
    // If no modal dialog is active, seen stays false and the test fails below.
    QTimer::singleShot(0, [&] {
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Arp Select Dialog"));
        auto* values = dialog->findChild<QListWidget*>();
        ASSERT_NE(values, nullptr);
        EXPECT_EQ(values->count(), 4);
        // Picking row 3 stores 3 straight away, before any button is pressed; the label then
        // follows through the task.
        values->setCurrentRow(3);
        EXPECT_EQ(api.storedValue(kArpElement, kArpParameter, 0), 3);
        EXPECT_TRUE(QTest::qWaitFor([&] { return labelText() == QStringLiteral("Arp 3"); }, 2000))
            << labelText().toStdString();
        // Cancel is pressed; a picker still visible afterwards is rejected, so the modal loop
        // always ends.
        dialog->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
    // The slot is called directly and returns only after the picker's modal loop has ended.
    ASSERT_TRUE(QMetaObject::invokeMethod(label, "hotspotClicked"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen);
    // Cancel has put back the value held before the picker opened, and the label returns to "Arp
    // 1".
    EXPECT_EQ(api.storedValue(kArpElement, kArpParameter, 0), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return labelText() == QStringLiteral("Arp 1"); }, 2000)) << labelText().toStdString();
}
