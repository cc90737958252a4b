// The Setup dialog as a user meets it in the component: the host's ports on the loopback backend,
// the interface unplugged while the user opens Setup for something else, then plugged back in.

#include "ComponentFixture.h"
#include "TreeCopy.h"

#include <CLoopbackMIDIBackend.h>
#include <CUserInterfaceServer.h>
#include <CompIMPInitialise.h>
#include <EditorIPrefsQuery.h>
#include <IMemAPI.h>
#include <IPrefsQuery.h>
#include <ResultCodes.h>
#include <StoredSettings.h>
#include <TInputOutput.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMap>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace ResultCodes;

namespace {

using Loopback = CLoopbackMIDIBackend;

constexpr short kPart = 0x37;
constexpr short kPartVolume = 13;

QAction* itemNamed(const QWidget* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// The component on the real memory API over the shipped data, connected to the fake host, with the
// dialogs add-on in its add-on folder and its menus in a window of the test's.
class SetupUnpluggedTest : public ComponentTest {
protected:
    void SetUp() override
    {
        ComponentTest::SetUp();
        ASSERT_TRUE(m_settings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        ASSERT_TRUE(copyTree(QStringLiteral(VORN_DATA_DIR), m_product.path()));
        QDir().mkpath(m_product.filePath(QStringLiteral("addons")));
        const QString addOn = QString::fromLatin1(DIALOGS_ADDON_PATH);
        ASSERT_TRUE(QFile::copy(addOn, m_product.filePath(QStringLiteral("addons/") + QFileInfo(addOn).fileName())));

        CompIMPInitialise::setMemAPIFactory(nullptr);
        m_component = makeComponent();
        ASSERT_NE(m_component, nullptr);
        uint32_t flags = 0x40;
        ASSERT_EQ(m_component->MPConnect(m_host.unknown(), m_host.output(), MPINIT_DEFAULT, 0, &flags), kSuccess);
        ASSERT_NE(m_component->memAPI(), nullptr);
        m_host.loopback().pair(Loopback::kOutput1, QUuid());
        m_host.loopback().pair(Loopback::kOutput2, QUuid());

        m_page = std::make_unique<QMainWindow>();
        QMdiArea* area = m_component->workspace(m_page.get());
        m_page->setCentralWidget(area);
        m_component->ui()->UI_assignContext(m_page->menuBar(), area);
        m_component->createUIElements(m_component->ui());
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (m_component) {
            m_component->MPDisconnect();
            releaseAndWait(static_cast<IMPInitialise*>(m_component));
        }
        ComponentTest::TearDown();
    }

    // Opens Setup from its menu entry and hands the shown dialog to `act`; true when it showed.
    bool runSetup(const std::function<void(QDialog*)>& act)
    {
        QAction* entry = nullptr;
        for (QAction* menu : m_page->menuBar()->actions()) {
            if (menu->menu() && (entry = itemNamed(menu->menu(), QStringLiteral("Set&up..."))))
                break;
        }
        EXPECT_NE(entry, nullptr);
        if (!entry)
            return false;
        bool shown = false;
        QTimer::singleShot(0, [&] {
            QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = true;
            act(dialog);
            if (dialog && dialog->isVisible())
                dialog->reject();
        });
        entry->trigger();
        QCoreApplication::processEvents();
        return shown;
    }
    // Moves the box with the arrow keys to the entry showing `text`.
    static bool choose(QDialog* dialog, const char* name, const QString& text)
    {
        auto* box = dialog->findChild<QComboBox*>(QLatin1String(name));
        if (!box)
            return false;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < box->count() && box->currentText() != text; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        return box->currentText() == text;
    }
    static QString shown(QDialog* dialog, const char* name)
    {
        auto* box = dialog->findChild<QComboBox*>(QLatin1String(name));
        return box ? box->currentText() : QString();
    }
    static void ok(QDialog* dialog)
    {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
    }

    TInputOutput* tone() const { return m_component->inputOutput(0); }
    uint32_t listedOutput() const { return m_host.loopback().numberOf(true, Loopback::kOutput1); }
    // The host's port lists changed; the component takes them up as the notification arrives.
    bool toneOutputNumberBecomes(const std::function<uint32_t()>& number)
    {
        return QTest::qWaitFor([&] { return tone() && tone()->portNumber(1) == number(); }, 10000);
    }

    FakeHost m_host;
    CompIMPInitialise* m_component = nullptr;
    std::unique_ptr<QMainWindow> m_page;

private:
    QTemporaryDir m_settings;
};

} // namespace

TEST_F(SetupUnpluggedTest, SetupDialog_UnpluggedInterfaceIsUsedAgainOnceBackInTheComponent)
{
    // The user picks the interface's ports once.
    ASSERT_TRUE(runSetup([](QDialog* dialog) {
        EXPECT_TRUE(choose(dialog, "MIDIInComboBox", QStringLiteral("Loopback 1")));
        EXPECT_TRUE(choose(dialog, "MIDIOutComboBox", QStringLiteral("Loopback 1")));
        ok(dialog);
    }));
    ASSERT_NE(listedOutput(), 0u);
    ASSERT_TRUE(toneOutputNumberBecomes([this] { return listedOutput(); }));

    // Unplugged: the host's lists lose both ports.
    ASSERT_TRUE(m_host.loopback().removePort(false, Loopback::kInput1));
    ASSERT_TRUE(m_host.loopback().removePort(true, Loopback::kOutput1));
    ASSERT_TRUE(toneOutputNumberBecomes([] { return 0u; }));

    // Setup for the bulk interval alone.
    QStringList ports;
    ASSERT_TRUE(runSetup([&](QDialog* dialog) {
        ports << shown(dialog, "MIDIInComboBox") << shown(dialog, "MIDIOutComboBox");
        EXPECT_TRUE(choose(dialog, "DumpIntervalComboBox", QStringLiteral("50 ms")));
        ok(dialog);
    }));
    EXPECT_EQ(ports, (QStringList{"N/A - Loopback 1", "N/A - Loopback 1"}));
    EXPECT_EQ(m_component->prefs()->getProperty(IPrefsQuery::kDumpTransmitInterval).toInt(), 50);
    EXPECT_EQ(m_component->prefs()->getProperty(IPrefsQuery::kOutputPort).toString().toStdString(),
              Loopback::kOutput1.toString().toStdString());
    EXPECT_EQ(StoredSettings::open()->value(QLatin1String(StoredSettings::kOutGuid)).toString().toStdString(),
              Loopback::kOutput1.toString().toStdString());

    // Plugged back in: the editor talks to the same instrument again.
    ASSERT_NE(m_host.loopback().addPort(false, Loopback::kInput1, QStringLiteral("Loopback 1")), 0u);
    ASSERT_NE(m_host.loopback().addPort(true, Loopback::kOutput1, QStringLiteral("Loopback 1")), 0u);
    ASSERT_TRUE(toneOutputNumberBecomes([this] { return listedOutput(); }));
    EXPECT_EQ(tone()->portIdentity(0), Loopback::kInput1);

    m_host.flush();
    m_host.clearLogs();
    IMemAPI* api = m_component->memAPI();
    const int before = api->MAPI_getIndParam(kPart, kPartVolume, 3, false, nullptr);
    api->MAPI_setIndParam(kPart, kPartVolume, 3, before == 90 ? 91 : 90, 0, IMemAPI::EPostAction(1));
    m_host.flush();
    int toTheInterface = 0;
    for (const FakeHost::SentRecord& record : m_host.sentRecords()) {
        if (record.event.port == listedOutput())
            ++toTheInterface;
    }
    EXPECT_EQ(toTheInterface, 1);
}

// The port boxes list the host's ports in the host's order: on the loopback "Loopback 1" before
// "Loopback 2", in each direction, whatever order their identifiers sort in.
TEST_F(SetupUnpluggedTest, SetupDialog_PortBoxesListTheHostsPortsInItsOrder)
{
    QMap<QString, QStringList> items;
    ASSERT_TRUE(runSetup([&](QDialog* dialog) {
        for (const char* name : {"MIDIInComboBox", "MIDIOutComboBox", "MIDIInRemoteComboBox", "MIDIOutRemoteComboBox"}) {
            auto* box = dialog->findChild<QComboBox*>(QLatin1String(name));
            ASSERT_NE(box, nullptr) << name;
            for (int i = 0; i < box->count(); ++i)
                items[QLatin1String(name)] << box->itemText(i);
        }
    }));
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        EXPECT_EQ(it.value().join(QStringLiteral(", ")).toStdString(), "Not Assigned, Loopback 1, Loopback 2")
            << it.key().toStdString();
}
