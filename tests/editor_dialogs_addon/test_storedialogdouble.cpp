// The store dialog where the shipped data has no case: "Current" banks that are editable, a memory
// API without voice data, and no bank to offer, on the IMemAPI double with a Qt side of the test's own.

#include "FakeMemAPI.h"
#include "DialogRun.h"
#include "RecordingUserReporter.h"

#include <DialogsIEditorExtensions.h>
#include <IPirelVoiceData.h>
#include <StoreDialog.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// A Qt side with voice data: the banks a test gives, each with a number of named voices, and the
// edit buffer loaded from one of them. What the dialog stores and names is recorded.
class VoiceBanksSide : public QObject, public IPirelVoiceData {
    Q_OBJECT

public:
    // One bank as the dialog sees it: its name, whether it takes stores, and how many voices, and
    // therefore rows, it holds.
    struct Bank {
        QString name;
        bool editable;
        short voices;
    };
    // A bank's number is its index in this list.
    QList<Bank> banks;
    // The edit buffer's origin and name as getEditBufferVoice and getEditVoiceName report them.
    // editType is the type number getEditVoiceType returns.
    short editBank = 0;
    short editVoice = 0;
    QString editName;
    int editType = 0;

    // A recorded store. operator== lets EXPECT_EQ compare whole QLists of stores.
    struct Store {
        short bank, voice;
        bool operator==(const Store& other) const { return bank == other.bank && voice == other.voice; }
    };
    QList<Store> stores;
    // Every name passed to setEditVoiceName, in call order.
    QStringList namesSet;

    // An out-of-range bank reads as an empty name and as not editable.
    QString bankName(short bank) override { return bank >= 0 && bank < banks.size() ? banks[bank].name : QString(); }
    bool isBankEditable(short bank) override { return bank >= 0 && bank < banks.size() && banks[bank].editable; }
    // Voice names are "B<bank>V<voice>", for example bank 5, voice 4 gives "B5V4". A row's text
    // therefore tells which bank it came from. The result is empty outside a bank's voices, and
    // the category is always "Ap".
    QString voiceNameCategory(short bank, short voice, QString& category) override
    {
        category = QStringLiteral("Ap");
        if (bank < 0 || bank >= banks.size() || voice < 0 || voice >= banks[bank].voices)
            return QString();
        return QStringLiteral("B%1V%2").arg(bank).arg(voice);
    }
    // Always reports the configured slot, sets the flag true and returns 0.
    int getEditBufferVoice(short& bank, short& voice, bool& flag) override
    {
        bank = editBank;
        voice = editVoice;
        flag = true;
        return 0;
    }
    QString getEditVoiceName() override { return editName; }
    void setEditVoiceName(const QString& name, int) override
    {
        namesSet.append(name);
        editName = name;
    }
    int getEditVoiceType(int& type, QString& text) override
    {
        type = editType;
        text = QStringLiteral("Normal");
        return 0;
    }
    // A voice memory that refuses every store, or only slots its banks do not hold.
    bool refuseStores = false;
    // Checks the live bank size on every call. Shrinking a bank after the list is shown makes a
    // store into a row beyond the new size fail.
    bool storeEditBuffer(short bank, short voice) override
    {
        if (refuseStores || bank < 0 || bank >= banks.size() || voice < 0 || voice >= banks[bank].voices)
            return false;
        stores.append(Store{bank, voice});
        return true;
    }

    // The rest of the interface answers with nothing: null, empty strings, false or 0, and does
    // not record its calls.
    CLibraryFile* loadImportFile(QString) override { return nullptr; }
    void closeImportFile(void*) override {}
    int copyToMainVoices(void*, short, short, short, short, bool) override { return 0; }
    QString importBankName(void*, short) override { return QString(); }
    int importBankType(void*, short) override { return 0; }
    QString importVoiceName(void*, short, short) override { return QString(); }
    int bankType(short) override { return 0; }
    QString shortBankName(int, int) override { return QString(); }
    QString nthDisplayBank(short, short&, short&, short&) override { return QString(); }
    QString voiceName(short, short) override { return QString(); }
    bool setVoiceName(short, short, const QString&) override { return false; }
    bool initVoice(short, short) override { return false; }
    bool loadToEditBuffer(short, short, bool) override { return false; }
    void setCompareMode(bool) override {}
    bool compareMode() override { return false; }
    void setMonitorMode(bool) override {}
    bool monitorMode() const override { return false; }
    bool copyToClipboard(short, short, short, void*) override { return false; }
    bool pasteFromClipboard(short, short) override { return false; }
    bool moveVoices(short, short, short, short) override { return false; }
    void monitorImportVoice(void*, short, short) override {}
    void monitorVoice(short, short) override {}
    void monitorEditBuffVoice(short, short) override {}
    void setCurrDrumKeyChannel(int) override {}
    int getCurrDrumKeyChannel() const override { return 0; }
    bool isEditBufferDirty() const override { return false; }
    void setEditBufferDirty(bool) override {}
    bool isVoiceLibraryDirty() const override { return false; }
    void setVoiceLibraryDirty(bool) override {}
    bool isDocDirty() const override { return false; }
    void setDocDirty(bool) override {}
    bool canPasteFromClipboard(short, short) override { return false; }
    void ObserveEditVoiceName() override {}
    void setCurrentFileName(const QString&) override {}
    QString getCurrentFileName() const override { return QString(); }
    bool getVoiceData(short, short, short, QByteArray&) override { return false; }
    bool setVoiceData(short, short, const QByteArray&) override { return false; }
    void selectPluginBoard(int, bool) override {}
    void initPluginBoardData() override {}
    void setPluginBoardCheck(bool) override {}
    int NP_editorClosing(const QString&) override { return 0; }
    int NP_setCurrentNativeParamsEditor(const QString&, QWidget*) override { return 0; }
    bool NP_anyPluginNativeParamsDialogsOpen() override { return false; }
    QWidget* NP_closeAllButOneNativeParamsDialog(const QString&, bool, IClientServices*) override { return nullptr; }
    bool setMonitorVoice(int, int, void*, bool) override { return false; }
    void getMonitorVoice(int& bank, int& voice, void*& library) override
    {
        // Reports no monitored voice: -1 for both bank and voice and a null library.
        bank = voice = -1;
        library = nullptr;
    }
    void flush(bool) override {}
    void suppressMIDI(bool) override {}
    void stopBulkRequest() override {}
    QString voiceNameAndCategory(short, short, short, QString& category) override
    {
        category.clear();
        return QString();
    }

signals:
    // Emitted by the tests themselves to stand for a name changed elsewhere while the dialog is
    // open.
    void editVoiceNameChanged(const QString& name, int type);
};

using StoreEditor = DialogsIEditorExtensions<StoreDialog>;

// Builds the store dialog directly on a FakeMemAPI whose Qt object each test supplies. Banks and
// failure paths can then be set that the shipped data lacks.
class StoreDialogDoubleTest : public ::testing::Test {
protected:
    // Opens the store dialog on `memoryApi` (none when null) and acts on it while it runs; the
    // dialog deletes itself once closed.
    void run(IMemAPI* memoryApi, const std::function<void(StoreDialog&)>& act)
    {
        // Built straight from the extensions template with no host objects, as the shown code
        // passes null and empty arguments.
        auto* dialog = new StoreEditor(nullptr, nullptr, nullptr, nullptr, QString());
        // memoryApi may be null. The return value is not checked, since the null case is one of
        // the cases under test.
        dialog->EX_postInitialize(memoryApi);
        QPointer<QWidget> guard(dialog);
        // Cleared so each run's check on api.writes sees only that run.
        api.writes.clear();
        // The modal is ignored in favour of dialog itself, which the act is given directly.
        EXPECT_TRUE(runModal([&] { dialog->EX_execute(); }, [&](QDialog&) { act(*dialog); }));
        runDeferredDeletes();
        EXPECT_TRUE(guard.isNull());
    }

    static QComboBox* banks(StoreDialog& d) { return d.findChild<QComboBox*>(QStringLiteral("MemBankComboBox")); }
    static QTreeWidget* voices(StoreDialog& d) { return d.findChild<QTreeWidget*>(QStringLiteral("cVoiceList")); }
    static QLineEdit* nameEdit(StoreDialog& d) { return d.findChild<QLineEdit*>(QStringLiteral("cVoiceNameEdit")); }
    static QPushButton* button(StoreDialog& d, const char* name)
    {
        return d.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    static QStringList bankTexts(StoreDialog& d)
    {
        QStringList texts;
        for (int i = 0; i < banks(d)->count(); ++i)
            texts.append(banks(d)->itemText(i));
        return texts;
    }
    static int selectedRow(StoreDialog& d)
    {
        const QList<QTreeWidgetItem*> rows = voices(d)->selectedItems();
        return rows.size() == 1 ? voices(d)->indexOfTopLevelItem(rows.first()) : -1;
    }
    static void chooseBank(StoreDialog& d, int entry)
    {
        banks(d)->setCurrentIndex(entry);
        emit banks(d)->activated(entry);
    }

    // With nothing to store into, Store neither stores nor closes; Cancel closes.
    static void expectStoreDoesNothingAndCancelCloses(StoreDialog& d)
    {
        button(d, "StoreButton")->click();
        EXPECT_TRUE(d.isVisible());
        button(d, "CancelButton")->click();
        EXPECT_FALSE(d.isVisible());
        // Cancel leaves the dialog Rejected, the result a host would read.
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }

    // Shared by every test. Each test points it at its Qt object with setQtObject and resets it to
    // null before that object dies.
    FakeMemAPI api;
};

} // namespace

TEST_F(StoreDialogDoubleTest, StoreDialog_NeverOffersABankNamedCurrent)
{
    VoiceBanksSide side;
    // Offered are banks 0, 5 and 6. Bank 1 and bank 4 hold "Current", bank 2 is not editable, and
    // the Drum bank is left out while the edit voice sits in a Normal bank.
    side.banks = {
        {QStringLiteral("Normal User 1"), true, 4},
        {QStringLiteral("Normal Current"), true, 4},
        {QStringLiteral("Normal Preset 1"), false, 4},
        {QStringLiteral("Drum User 1"), true, 4},
        {QStringLiteral("Normal Current 2"), true, 4},
        {QStringLiteral("Normal User 2"), true, 5},
        // The test is case-sensitive: this one is offered.
        {QStringLiteral("Normal current"), true, 4},
    };
    // The edit voice comes from the "Current" bank itself.
    side.editBank = 1;
    side.editVoice = 2;
    side.editName = QStringLiteral("Pad");
    // The dialog reaches the voice data through the fake's Qt object.
    api.setQtObject(&side);
    run(&api, [&](StoreDialog& d) {
        EXPECT_EQ(bankTexts(d), (QStringList{QStringLiteral("Normal User 1"), QStringLiteral("Normal User 2"),
                                             QStringLiteral("Normal current")}));
        // Its own bank not being offered, the first entry is chosen, with the edit voice's slot.
        EXPECT_EQ(banks(d)->currentIndex(), 0);
        ASSERT_EQ(voices(d)->topLevelItemCount(), 4);
        // The first entry lists bank 0, so the first row is named "B0V0".
        EXPECT_EQ(voices(d)->topLevelItem(0)->text(1), QStringLiteral("B0V0"));
        // The edit voice's number, 2, is selected even though the entry's bank is not the edit
        // voice's own bank.
        EXPECT_EQ(selectedRow(d), 2);
        EXPECT_EQ(nameEdit(d)->text(), QStringLiteral("Pad"));

        // The entry's bank number is stored into, not the entry's place in the combo.
        chooseBank(d, 1);
        // Entry 1 lists bank 5, which has five voices, so its last row is "B5V4".
        ASSERT_EQ(voices(d)->topLevelItemCount(), 5);
        EXPECT_EQ(voices(d)->topLevelItem(4)->text(1), QStringLiteral("B5V4"));
        EXPECT_EQ(selectedRow(d), 2);
        voices(d)->setCurrentItem(voices(d)->topLevelItem(4));
        nameEdit(d)->setText(QStringLiteral("Lead"));
        button(d, "StoreButton")->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    // The store went to bank 5, voice 4, which shows that entry 1 maps to bank number 5.
    EXPECT_EQ(side.stores, (QList<VoiceBanksSide::Store>{{5, 4}}));
    // The typed name was applied once, after the store.
    EXPECT_EQ(side.namesSet, QStringList{QStringLiteral("Lead")});
    // Nothing went out through the memory API's write path.
    EXPECT_TRUE(api.writes.isEmpty());
}

// A store that fails is said to have failed: the edit voice keeps its name and the dialog stays
// open for another slot or Cancel.
TEST_F(StoreDialogDoubleTest, StoreDialog_RefusedStoreSaysSoKeepsTheNameAndStaysOpen)
{
    struct Case {
        const char* what;
        bool refuse;
        // The bank holds fewer voices once the list is shown.
        short shrinkTo;
    };
    // Both failures go through storeEditBuffer returning false. In one case the fake refuses
    // outright; in the other, bank 0 drops to three voices after showing five rows, so row 4 is
    // out of range.
    const Case cases[] = {
        {"the voice memory refuses", true, -1},
        {"the slot is no longer in the bank", false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingUserReporter reporter;
        VoiceBanksSide side;
        side.banks = {{QStringLiteral("Normal User 1"), true, 5}};
        // editBank stays at its default of 0, the only bank.
        side.editVoice = 1;
        side.editName = QStringLiteral("Pad");
        side.refuseStores = c.refuse;
        api.setQtObject(&side);
        run(&api, [&](StoreDialog& d) {
            ASSERT_EQ(voices(d)->topLevelItemCount(), 5);
            if (c.shrinkTo >= 0)
                side.banks[0].voices = c.shrinkTo;
            QTreeWidgetItem* last = voices(d)->topLevelItem(4);
            // Row 4 is picked by a real click at its centre, as a user would.
            QTest::mouseClick(voices(d)->viewport(), Qt::LeftButton, {},
                              voices(d)->visualItemRect(last).center());
            ASSERT_EQ(selectedRow(d), 4);
            // Selecting all first makes the typed "Lead" replace the name instead of adding to it.
            nameEdit(d)->selectAll();
            QTest::keyClicks(nameEdit(d), QStringLiteral("Lead"));
            QTest::mouseClick(button(d, "StoreButton"), Qt::LeftButton);

            ASSERT_EQ(reporter.boxes.size(), 1);
            EXPECT_EQ(reporter.boxes.first().kind, QStringLiteral("warning"));
            EXPECT_EQ(reporter.boxes.first().caption, QStringLiteral("PIREL-VORN Editor"));
            EXPECT_EQ(reporter.boxes.first().text, QStringLiteral("The voice was not stored."));
            // The warning is parented to the dialog, so it belongs to the open dialog.
            EXPECT_EQ(reporter.boxes.first().parent, &d);
            EXPECT_TRUE(d.isVisible());
            // The edit voice keeps "Pad", so the typed name is not put on it when the store fails.
            EXPECT_EQ(side.editName, QStringLiteral("Pad"));
            // The field keeps what was typed, so the user can retry with another slot.
            EXPECT_EQ(nameEdit(d)->text(), QStringLiteral("Lead"));

            QTest::mouseClick(button(d, "CancelButton"), Qt::LeftButton);
            EXPECT_FALSE(d.isVisible());
            EXPECT_EQ(d.result(), QDialog::Rejected);
        });
        EXPECT_TRUE(side.stores.isEmpty());
        EXPECT_EQ(side.editName, QStringLiteral("Pad"));
        EXPECT_TRUE(api.writes.isEmpty());
        // The side is local to the loop and dies here, so the fake must stop pointing at it.
        api.setQtObject(nullptr);
    }
}

TEST_F(StoreDialogDoubleTest, StoreDialog_WithoutVoiceDataOpensEmptyAndStoresNothing)
{
    struct Case {
        const char* what;
        bool memoryApi;
        bool qtSide;
    };
    // The dialog must cope with three cases: no memory API, a memory API with no Qt object, and a
    // Qt object that is a plain QObject rather than voice data.
    const Case cases[] = {
        {"no memory API", false, false},
        {"no Qt side", true, false},
        {"a Qt side without voice data", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lives only for one pass of the loop, so the fake's Qt object is reset before it goes.
        QObject plainSide;
        api.setQtObject(c.qtSide ? &plainSide : nullptr);
        run(c.memoryApi ? &api : nullptr, [&](StoreDialog& d) {
            EXPECT_EQ(banks(d)->count(), 0);
            EXPECT_EQ(voices(d)->topLevelItemCount(), 0);
            EXPECT_TRUE(nameEdit(d)->text().isEmpty());
            nameEdit(d)->setText(QStringLiteral("Lead"));
            expectStoreDoesNothingAndCancelCloses(d);
        });
        EXPECT_TRUE(api.writes.isEmpty());
        api.setQtObject(nullptr);
    }
}

TEST_F(StoreDialogDoubleTest, StoreDialog_WithNoBankOfferedListsNothingAndStoresNothing)
{
    struct Case {
        const char* what;
        QList<VoiceBanksSide::Bank> banks;
    };
    // With no banks there is nothing to list. In the second case nothing qualifies: the Drum
    // preset is not editable, "Drum Current" holds "Current", and with the edit voice in a Drum
    // bank the Normal user bank is not offered.
    const Case cases[] = {
        {"no bank at all", {}},
        {"every bank refused",
         {
             {QStringLiteral("Drum Preset 1"), false, 4},
             {QStringLiteral("Normal User 1"), true, 4},
             {QStringLiteral("Drum Current"), true, 4},
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VoiceBanksSide side;
        side.banks = c.banks;
        side.editBank = 0;
        side.editVoice = 1;
        side.editName = QStringLiteral("Kit");
        api.setQtObject(&side);
        run(&api, [&](StoreDialog& d) {
            EXPECT_EQ(banks(d)->count(), 0);
            EXPECT_EQ(voices(d)->topLevelItemCount(), 0);
            // Even with no bank offered, the field opens with the edit voice's name.
            EXPECT_EQ(nameEdit(d)->text(), QStringLiteral("Kit"));
            // A name changed elsewhere still shows.
            emit side.editVoiceNameChanged(QStringLiteral("Kit 2"), 1);
            EXPECT_EQ(nameEdit(d)->text(), QStringLiteral("Kit 2"));
            // The combo is empty, so setCurrentIndex(0) selects nothing. The activated signal
            // still arrives, and the dialog must list nothing from it.
            chooseBank(d, 0);
            EXPECT_EQ(voices(d)->topLevelItemCount(), 0);
            expectStoreDoesNothingAndCancelCloses(d);
        });
        EXPECT_TRUE(side.stores.isEmpty());
        // Showing the changed name did not write it back through setEditVoiceName.
        EXPECT_TRUE(side.namesSet.isEmpty());
        EXPECT_TRUE(api.writes.isEmpty());
        api.setQtObject(nullptr);
    }
}
#include "test_storedialogdouble.moc"
