// A musician's way to a voice of their own, through the host's window with the simulated
// instrument: a part's voice is picked and edited in Part Detail, stored under a new name from the
// toolbar, sent to the instrument with Transmit Voice Bulk and brought back by a later session's
// Receive Voice Bulk.

#include "EventLoopRuns.h"
#include "HostWindowStart.h"
#include "RecordingUserReporter.h"

#include <CHostWindow.h>
#include <CSynthMemory.h>
#include <CompIMPInitialise.h>
#include <HostMidiBackends.h>
#include <IPirelVoiceData.h>
#include <ImageValues.h>
#include <InstrumentMIDIBackend.h>
#include <PirelIMemAPI.h>
#include <SimulatedInstrument.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDial>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

constexpr int16_t kUser1 = 1;
// The slot the part plays and the new voice goes into: voice 5 of Normal User 1.
constexpr int kSlot = 4;
const QString kUserBank = QStringLiteral("Normal User 1");
const QString kNewName = QStringLiteral("My Pad");

template <class T>
T* child(QObject* parent, const char* name)
{
    return parent->findChild<T*>(QString::fromLatin1(name));
}

// Runs `open`, which shows a modal dialog, and acts on the dialog from inside its event loop;
// what the dialog scheduled for deletion is deleted afterwards. False when no modal dialog showed.
bool onModal(const std::function<void()>& open, const std::function<void(QDialog&)>& act)
{
    const bool seen = runModal(open, act);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return seen;
}

// A click on the row of a list or tree as a hand gives it.
void clickRow(QAbstractItemView* view, const QModelIndex& index)
{
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
}

// Picks an entry of a combination box as a hand does: the box changes, then says so.
void pick(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

void pick(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    ASSERT_GE(index, 0) << text.toStdString() << " among " << entries.join(QLatin1Char('|')).toStdString();
    pick(box, index);
}

// The voice list shows the voices of the user bank, as after choosing the list by bank and the bank.
void showUserBank(QDialog& list)
{
    pick(child<QComboBox>(&list, "SearchModeComboBox"), 0);
    pick(child<QComboBox>(&list, "BankComboBox"), kUserBank);
}

class HostStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_settings.isValid());
        ASSERT_TRUE(m_files.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        QString error;
        m_instrument = std::dynamic_pointer_cast<InstrumentMIDIBackend>(
            HostMidiBackends::make(QStringLiteral("instrument"), &error));
        ASSERT_NE(m_instrument, nullptr) << error.toStdString();
        ASSERT_TRUE(m_instrument->ready(&error)) << error.toStdString();
        startSession();
    }
    void TearDown() override { endSession(); }

    // A new editor in a new host window, on the same instrument, as after starting the program
    // again.
    void startSession()
    {
        ASSERT_NO_FATAL_FAILURE(startHostWindow(m_window, m_instrument));
        auto* component = dynamic_cast<CompIMPInitialise*>(m_window->component());
        ASSERT_NE(component, nullptr);
        m_api = dynamic_cast<PirelIMemAPI*>(component->memAPI());
        ASSERT_NE(m_api, nullptr);
    }
    void endSession()
    {
        if (m_window)
            m_window->shutdown();
        m_window.reset();
        m_api = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    SimulatedInstrument& instrument() { return m_instrument->instrument(); }
    IPirelVoiceData* voices() const { return dynamic_cast<IPirelVoiceData*>(m_api->MAPI_qself()); }
    QByteArray editorVoice(int16_t category, int voice)
    {
        m_api->MAPI_lock(true);
        const QByteArray bytes = ImageValues::voiceOf(m_api->synthMemory()->GetVoicePrmCtrl(), category, int16_t(voice));
        m_api->MAPI_lock(false);
        return bytes;
    }
    QString editorVoiceName(int16_t category, int voice)
    {
        QString kind;
        return voices()->voiceNameCategory(category, short(voice), kind).trimmed();
    }

    // The action at the end of a path through the editor's menus ("&Windows", "Part Detail ",
    // "Part 1").
    QAction* editorMenuEntry(const QStringList& path)
    {
        QList<QAction*> level;
        for (const QMenuBar* bar : m_window->pageContainer()->findChildren<QMenuBar*>())
            level += bar->actions();
        QAction* found = nullptr;
        for (const QString& step : path) {
            found = nullptr;
            for (QAction* action : level) {
                if (action->text() == step)
                    found = action;
            }
            if (!found)
                return nullptr;
            level = found->menu() ? found->menu()->actions() : QList<QAction*>();
        }
        return found;
    }
    // The Part Detail window's form of part 1, opened from the Windows menu.
    QWidget* openPartDetail()
    {
        QAction* entry = editorMenuEntry({QStringLiteral("&Windows"), QStringLiteral("Part Detail "),
                                          QStringLiteral("Part 1")});
        if (!entry)
            return nullptr;
        entry->trigger();
        QCoreApplication::sendPostedEvents();
        for (QWidget* widget : m_window->workspace()->findChildren<QWidget*>()) {
            if (widget->inherits("PartDetail") && widget->isVisible())
                return widget;
        }
        return nullptr;
    }
    QToolButton* toolbarButton(const char* name) { return child<QToolButton>(m_window.get(), name); }
    QString documentName() { return child<QLabel>(m_window.get(), "DocumentNameLabel")->text(); }

    // The voice list of the part, opened from Part Detail's voice name as a hand does; `act` runs
    // while it shows.
    bool onPartVoiceList(QWidget* partDetail, const std::function<void(QDialog&)>& act)
    {
        auto* voiceName = child<QLabel>(partDetail, "VoiceName");
        if (!voiceName)
            return false;
        return onModal([&] { QTest::mouseClick(voiceName, Qt::LeftButton); }, act);
    }
    // What the voice list shows in the row of the slot, after choosing the user bank.
    static QString listedName(QDialog& list)
    {
        auto* rows = child<QListWidget>(&list, "VoiceListBox");
        if (!rows)
            return QStringLiteral("<no voice list>");
        showUserBank(list);
        return rows->count() > kSlot ? rows->item(kSlot)->text() : QStringLiteral("<no row>");
    }

    // Runs one voice bulk dialog from the Setup menu on the user bank: Start, until its status
    // says it completed, then Close.
    void runVoiceBulk(const QString& entry, const char* typeBox, const QString& completed)
    {
        QAction* command = editorMenuEntry({QStringLiteral("&Setup"), entry});
        ASSERT_NE(command, nullptr) << entry.toStdString();
        QString status;
        ASSERT_TRUE(onModal([&] { command->trigger(); },
                            [&](QDialog& dialog) {
                                pick(child<QComboBox>(&dialog, typeBox), kUserBank);
                                QTest::mouseClick(child<QPushButton>(&dialog, "StartButton"), Qt::LeftButton);
                                auto* box = child<QGroupBox>(&dialog, "GroupBox");
                                ASSERT_TRUE(runUntil([&] { return box->title() == completed; }, 120000))
                                    << box->title().toStdString();
                                status = box->title();
                                QTest::mouseClick(child<QPushButton>(&dialog, "CloseButton"), Qt::LeftButton);
                            }))
            << entry.toStdString();
        EXPECT_EQ(status, completed);
        ASSERT_TRUE(instrument().waitIdle(60000));
        QCoreApplication::sendPostedEvents();
    }

    QTemporaryDir m_settings;
    QTemporaryDir m_files;
    RecordingUserReporter m_reporter;
    std::shared_ptr<InstrumentMIDIBackend> m_instrument;
    std::unique_ptr<CHostWindow> m_window;
    PirelIMemAPI* m_api = nullptr;
};

TEST_F(HostStoreTest, HostStore_AnEditedVoiceIsStoredUnderANewNameSentToTheInstrumentAndReceivedBack)
{
    // Part Detail of part 1: its voice becomes voice 5 of the first user bank, through the voice
    // list its voice name opens; then a knob of the part is turned.
    QWidget* partDetail = openPartDetail();
    ASSERT_NE(partDetail, nullptr);
    ASSERT_TRUE(onPartVoiceList(partDetail, [&](QDialog& list) {
        showUserBank(list);
        auto* rows = child<QListWidget>(&list, "VoiceListBox");
        ASSERT_GT(rows->count(), kSlot);
        clickRow(rows, rows->model()->index(kSlot, 0));
        QTest::mouseClick(child<QPushButton>(&list, "OKButton"), Qt::LeftButton);
    }));
    auto* voiceName = child<QLabel>(partDetail, "VoiceName");
    const QString oldName = editorVoiceName(kUser1, kSlot);
    ASSERT_FALSE(oldName.isEmpty());
    ASSERT_NE(oldName, kNewName);
    EXPECT_EQ(voiceName->text().trimmed(), oldName);
    QDial* knob = nullptr;
    for (QDial* dial : partDetail->findChildren<QDial*>()) {
        if (!knob && dial->isVisible() && dial->isEnabled() && dial->value() < dial->maximum())
            knob = dial;
    }
    ASSERT_NE(knob, nullptr);
    const int before = knob->value();
    QTest::keyClick(knob, Qt::Key_Up);
    ASSERT_NE(knob->value(), before);

    // The project is saved, so the store alone marks the document again.
    m_reporter.fileNames = {m_files.filePath(QStringLiteral("before-store.vproj"))};
    QAction* saveProject = nullptr;
    for (QAction* title : m_window->menuBar()->actions()) {
        for (QAction* action : title->menu() ? title->menu()->actions() : QList<QAction*>()) {
            if (action->text() == QStringLiteral("&Save Project"))
                saveProject = action;
        }
    }
    ASSERT_NE(saveProject, nullptr);
    saveProject->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return documentName() == QStringLiteral("Untitled"); }))
        << documentName().toStdString();

    // Store... on the toolbar: the dialog offers the edit buffer's name; a new name, the user bank
    // and the slot the part plays, and Store.
    QToolButton* store = toolbarButton("StoreButton");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->toolTip(), QStringLiteral("Store..."));
    voices()->ObserveEditVoiceName();
    const QString editName = voices()->getEditVoiceName();
    QString offered;
    QStringList offeredBanks;
    ASSERT_TRUE(onModal([&] { QTest::mouseClick(store, Qt::LeftButton); },
                        [&](QDialog& dialog) {
                            ASSERT_EQ(dialog.windowTitle(), QStringLiteral("Store Voice"));
                            auto* name = child<QLineEdit>(&dialog, "cVoiceNameEdit");
                            offered = name->text();
                            auto* banks = child<QComboBox>(&dialog, "MemBankComboBox");
                            for (int i = 0; i < banks->count(); ++i)
                                offeredBanks << banks->itemText(i);
                            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
                            QTest::keyClicks(name, kNewName);
                            pick(banks, kUserBank);
                            auto* slotList = child<QTreeWidget>(&dialog, "cVoiceList");
                            ASSERT_GT(slotList->topLevelItemCount(), kSlot);
                            EXPECT_EQ(slotList->topLevelItem(kSlot)->text(1).trimmed(), oldName);
                            clickRow(slotList, slotList->model()->index(kSlot, 0));
                            QTest::mouseClick(child<QPushButton>(&dialog, "StoreButton"), Qt::LeftButton);
                            EXPECT_FALSE(dialog.isVisible());
                        }));
    EXPECT_EQ(offered, editName);
    EXPECT_TRUE(offeredBanks.contains(kUserBank)) << offeredBanks.join(QLatin1Char('|')).toStdString();

    // The slot holds the voice under its new name: Part Detail shows it for the part, the voice
    // list in its row, and the document is marked.
    EXPECT_EQ(editorVoiceName(kUser1, kSlot), kNewName);
    EXPECT_TRUE(QTest::qWaitFor([&] { return voiceName->text().trimmed() == kNewName; }))
        << voiceName->text().toStdString();
    QString listed;
    ASSERT_TRUE(onPartVoiceList(partDetail, [&](QDialog& list) { listed = listedName(list); }));
    EXPECT_TRUE(listed.contains(kNewName)) << listed.toStdString();
    EXPECT_EQ(documentName(), QStringLiteral("Untitled*"));
    const QByteArray stored = editorVoice(kUser1, kSlot);
    ASSERT_FALSE(stored.isEmpty());

    // Transmit Voice Bulk of the user bank: the instrument holds the voice under its name.
    ASSERT_NE(instrument().voiceName(kUser1, kSlot).trimmed(), kNewName);
    runVoiceBulk(QStringLiteral("Transmit Voice Bulk..."), "TransmitTypeComboBox",
                 QStringLiteral("Transmit completed successfully"));
    EXPECT_EQ(instrument().voiceName(kUser1, kSlot).trimmed(), kNewName);
    EXPECT_EQ(instrument().voice(kUser1, kSlot), stored);

    // A new session knows nothing of it until Receive Voice Bulk brings the bank in.
    endSession();
    startSession();
    ASSERT_NE(editorVoiceName(kUser1, kSlot), kNewName);
    runVoiceBulk(QStringLiteral("Receive Voice Bulk"), "ReceiveTypeComboBox",
                 QStringLiteral("Receive completed successfully"));
    EXPECT_EQ(editorVoice(kUser1, kSlot), stored);
    partDetail = openPartDetail();
    ASSERT_NE(partDetail, nullptr);
    listed.clear();
    ASSERT_TRUE(onPartVoiceList(partDetail, [&](QDialog& list) { listed = listedName(list); }));
    EXPECT_TRUE(listed.contains(kNewName)) << listed.toStdString();
    EXPECT_TRUE(m_reporter.criticals.isEmpty());
}

} // namespace
