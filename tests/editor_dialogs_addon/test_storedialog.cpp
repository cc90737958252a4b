// The store dialog on the real memory-API object and the shipped data: the banks it offers, the
// slot it preselects, the name checks, and a store that stays in the memory image.

#include "DialogsAddOnFixture.h"
#include "DialogRun.h"
#include "RecordingUserReporter.h"
#include "ReferenceImage.h"

#include <DialogsIEditorExtensions.h>
#include <IPirelVoiceData.h>
#include <StoreDialog.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

namespace {

// Bank numbers as the voice-data calls take them. With the shipped data the dialog offers bank 1
// as its first entry and bank 2 as its second. Bank 3 is not among the entries, so loading from it
// makes the dialog fall back to the first entry.
constexpr short kUser1 = 1;
constexpr short kUser2 = 2;
constexpr short kPreset = 3;
// Index of the store dialog among the add-on's editors, handed to GP_create.
constexpr int kStoreEditor = 37;

// Runs the store dialog against the core's real memory API and the shipped voice data, driving it
// while it is modal.
class StoreDialogTest : public DialogsAddOnTest {
protected:
    void SetUp() override
    {
        // The base fixture runs first because the association below uses its api() and services.
        DialogsAddOnTest::SetUp();
        // Loading the edit buffer asks the client services.
        api()->MAPI_associate(nullptr, nullptr, -1, &services);
    }

    // The core's Qt object seen as the voice data, through which the tests load the edit buffer
    // and read stored names back.
    IPirelVoiceData* data() const { return core->qobject(); }

    // Opens the store dialog as the host does and acts on it while it runs.
    void run(const std::function<void(StoreDialog&)>& act)
    {
        // GP_create writes into status, but nothing here checks the value it leaves.
        int32_t status = -1;
        QWidget* editor = addOn->GP_create(kStoreEditor, &status);
        ASSERT_NE(editor, nullptr);
        // The host reaches the editor only through IEditorExtensions, so a widget that is not one
        // fails here before anything runs.
        auto* extensions = dynamic_cast<IEditorExtensions*>(editor);
        ASSERT_NE(extensions, nullptr);
        // The host calls EX_postInitialize with the memory API before EX_execute. The dialog fills
        // its banks and list only after that, so the order matters.
        ASSERT_EQ(0, extensions->EX_postInitialize(api()));
        // The guard goes null when the dialog is deleted. The test can then see that closing
        // really destroyed the dialog without holding a dangling pointer.
        QPointer<QWidget> guard(editor);
        // Cleared here so that later checks on core->port.written see only what this one run of
        // the dialog sent.
        core->port.written.clear();
        const bool shown = runModal([&] { extensions->EX_execute(); },
                                    [&](QDialog& dialog) {
                                        // An ASSERT inside this lambda leaves only the lambda. If
                                        // the modal is not a StoreDialog, act is skipped and the
                                        // failure is recorded.
                                        auto* store = dynamic_cast<StoreDialog*>(&dialog);
                                        ASSERT_NE(store, nullptr);
                                        act(*store);
                                    });
        EXPECT_TRUE(shown);
        // The dialog is deleted with deleteLater, so posted deletes must be processed before the
        // guard can read null.
        runDeferredDeletes();
        EXPECT_TRUE(guard.isNull());
    }

    // These lookups go by object name, so the form's object names are what every test here depends
    // on.
    static QComboBox* banks(StoreDialog& d) { return d.findChild<QComboBox*>(QStringLiteral("MemBankComboBox")); }
    static QTreeWidget* voices(StoreDialog& d) { return d.findChild<QTreeWidget*>(QStringLiteral("cVoiceList")); }
    static QLineEdit* nameEdit(StoreDialog& d) { return d.findChild<QLineEdit*>(QStringLiteral("cVoiceNameEdit")); }
    static QPushButton* button(StoreDialog& d, const char* name)
    {
        return d.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Entry texts in combo order, so a test can compare the whole offered list, order included, in
    // one check.
    static QStringList bankTexts(StoreDialog& d)
    {
        QStringList texts;
        for (int i = 0; i < banks(d)->count(); ++i)
            texts.append(banks(d)->itemText(i));
        return texts;
    }
    // Yields -1 unless exactly one row is selected, so no selection and a multiple selection both
    // read as -1.
    static int selectedRow(StoreDialog& d)
    {
        const QList<QTreeWidgetItem*> rows = voices(d)->selectedItems();
        return rows.size() == 1 ? voices(d)->indexOfTopLevelItem(rows.first()) : -1;
    }
    // QComboBox::setCurrentIndex does not emit activated, which Qt emits only for user picks. The
    // signal is emitted by hand so the dialog reacts as if the user chose the entry.
    static void chooseBank(StoreDialog& d, int entry)
    {
        banks(d)->setCurrentIndex(entry);
        emit banks(d)->activated(entry);
    }
    // Makes the row current in the list, which the store then uses as the chosen slot.
    static void chooseRow(StoreDialog& d, int row) { voices(d)->setCurrentItem(voices(d)->topLevelItem(row)); }
    // The category is asked for but dropped, and the name is trimmed so that trailing padding does
    // not count when names are compared.
    QString storedName(short bank, short voice) const
    {
        QString category;
        return data()->voiceNameCategory(bank, voice, category).trimmed();
    }
};

} // namespace

// The dialog is created but never executed or given a memory API, so the unique_ptr owns it and
// the form is checked as built.
TEST_F(StoreDialogTest, StoreDialog_FormHasItsNamesTextsAndTabOrder)
{
    int32_t status = -1;
    std::unique_ptr<QWidget> editor(addOn->GP_create(kStoreEditor, &status));
    auto* dialog = dynamic_cast<StoreDialog*>(editor.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Store Voice"));
    // Only lower bounds are checked, so a form laid out larger still passes.
    EXPECT_GE(dialog->minimumWidth(), 294);
    EXPECT_GE(dialog->minimumHeight(), 373);
    EXPECT_EQ(nameEdit(*dialog)->maxLength(), 10);
    EXPECT_EQ(banks(*dialog)->maxCount(), 20);
    QTreeWidget* list = voices(*dialog);
    ASSERT_EQ(list->columnCount(), 2);
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("No."));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Voice Name"));
    // No rows exist until a memory API is supplied.
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_EQ(button(*dialog, "StoreButton")->text(), QStringLiteral("Store"));
    EXPECT_EQ(button(*dialog, "CancelButton")->text(), QStringLiteral("Cancel"));
    // Tab order runs bank combo, then Store, then Cancel.
    EXPECT_EQ(banks(*dialog)->nextInFocusChain(), button(*dialog, "StoreButton"));
    EXPECT_EQ(button(*dialog, "StoreButton")->nextInFocusChain(), button(*dialog, "CancelButton"));
}

TEST_F(StoreDialogTest, StoreDialog_OffersTheUserBanksOfItsKindAndPreselectsTheEditSlot)
{
    ASSERT_TRUE(data()->loadToEditBuffer(kUser1, 5, false));
    run([&](StoreDialog& d) {
        EXPECT_EQ(bankTexts(d), (QStringList{QStringLiteral("Normal User 1"), QStringLiteral("Normal User 2")}));
        EXPECT_EQ(banks(d)->currentIndex(), 0);
        // More than eight rows are needed because the store test below picks row 8.
        EXPECT_GT(voices(d)->topLevelItemCount(), 8);
        EXPECT_EQ(selectedRow(d), 5);
        // Rows show 1-based numbers right-aligned in three characters, so row 5 holds voice 5 and
        // shows "  6".
        EXPECT_EQ(voices(d)->topLevelItem(5)->text(0), QStringLiteral("  6"));
        // Switching to the second entry keeps the same row selected and lists that bank's names in
        // the name column.
        chooseBank(d, 1);
        EXPECT_EQ(selectedRow(d), 5);
        EXPECT_EQ(voices(d)->topLevelItem(5)->text(1).trimmed(), storedName(kUser2, 5));
    });

    ASSERT_TRUE(data()->loadToEditBuffer(kPreset, 0, false));
    run([&](StoreDialog& d) {
        EXPECT_EQ(banks(d)->currentText(), QStringLiteral("Normal User 1"));
        // The edit voice's bank is not offered, so the first entry is current. Row 0 is also the
        // edit voice's own number here.
        EXPECT_EQ(selectedRow(d), 0);
    });
}

TEST_F(StoreDialogTest, StoreDialog_StoresTheNamedEditVoiceLocally)
{
    ASSERT_TRUE(data()->loadToEditBuffer(kUser1, 5, false));
    // The spy is made before the dialog runs, so it catches the store the dialog triggers.
    QSignalSpy stored(core->qobject(), SIGNAL(voiceStored(int, int)));
    run([&](StoreDialog& d) {
        nameEdit(d)->setText(QStringLiteral("Lead 1"));
        chooseBank(d, 1);
        chooseRow(d, 8);
        button(d, "StoreButton")->click();
        // A successful store closes the dialog.
        EXPECT_FALSE(d.isVisible());
    });
    ASSERT_EQ(stored.count(), 1);
    // The signal carries the bank number and the voice number of the slot written.
    EXPECT_EQ(stored.first().at(0).toInt(), kUser2);
    EXPECT_EQ(stored.first().at(1).toInt(), 8);
    EXPECT_EQ(storedName(kUser2, 8), QStringLiteral("Lead 1"));
    // The typed name goes onto the edit voice as well as onto the stored slot.
    EXPECT_EQ(data()->getEditVoiceName().trimmed(), QStringLiteral("Lead 1"));
    // Storing is local: no dump leaves, only the edit buffer's new name reaches the instrument.
    EXPECT_FALSE(core->port.written.isEmpty());
    for (const QByteArray& message : core->port.written) {
        // Every message must have the same 12-byte size and the same two bytes at offset 6, so
        // nothing of another size or kind left the port. The hex dump is printed on failure.
        EXPECT_EQ(message.size(), 12) << message.toHex(' ').toStdString();
        EXPECT_EQ(message.mid(6, 2), QByteArray::fromHex("4070")) << message.toHex(' ').toStdString();
    }

    // The slot holds the edit buffer: storing it again elsewhere gives the same voice.
    QByteArray slot;
    QByteArray again;
    // The slot is read, the edit buffer is stored into the same slot again, and the slot is read
    // once more. Equal bytes mean the dialog's store wrote exactly the current edit buffer.
    ASSERT_TRUE(data()->getVoiceData(kUser2, 8, 8, slot));
    ASSERT_TRUE(data()->storeEditBuffer(kUser2, 8));
    ASSERT_TRUE(data()->getVoiceData(kUser2, 8, 8, again));
    EXPECT_EQ(slot, again);
}

TEST_F(StoreDialogTest, StoreDialog_ChecksTheTypedName)
{
    struct Case {
        const char* typed;
        bool stores;
        const char* name; // what the slot is named after a store
    };
    // An empty name or one of spaces stores as "Untitled", and a backslash is kept. A name with a
    // non-ASCII byte is refused with a warning and nothing is stored.
    const Case cases[] = {
        {"", true, "Untitled"},
        {"    ", true, "Untitled"},
        {"A\\B", true, "A\\B"},
        {"Caf\xc3\xa9", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Reloaded in each case so every case starts from the same edit buffer and name.
        ASSERT_TRUE(data()->loadToEditBuffer(kUser1, 5, false));
        // The target slot's name before this case, which a refused store must leave unchanged.
        const QString before = storedName(kUser2, 3);
        // Made fresh in each loop, so the box count covers this case only.
        RecordingUserReporter reporter;
        QString opening;
        QSignalSpy stored(core->qobject(), SIGNAL(voiceStored(int, int)));
        run([&](StoreDialog& d) {
            // The name the dialog opened with, since a refused store must put the field back to
            // it.
            opening = nameEdit(d)->text();
            nameEdit(d)->setText(QString::fromUtf8(c.typed));
            chooseBank(d, 1);
            chooseRow(d, 3);
            button(d, "StoreButton")->click();
            // The dialog closes only when the store goes through, and stays open on a refusal.
            EXPECT_EQ(d.isVisible(), !c.stores);
            if (!c.stores) {
                EXPECT_EQ(nameEdit(d)->text(), opening);
            }
        });
        // Exactly one voiceStored signal per accepted store, and none when the name is refused.
        EXPECT_EQ(stored.count(), c.stores ? 1 : 0);
        if (c.stores) {
            EXPECT_EQ(storedName(kUser2, 3), QString::fromLatin1(c.name));
            EXPECT_TRUE(reporter.boxes.isEmpty());
        } else {
            EXPECT_EQ(storedName(kUser2, 3), before);
            ASSERT_EQ(reporter.boxes.size(), 1);
            EXPECT_EQ(reporter.boxes.first().kind, QStringLiteral("warning"));
            EXPECT_EQ(reporter.boxes.first().caption, QStringLiteral("PIREL-VORN Editor"));
            EXPECT_EQ(reporter.boxes.first().text, QStringLiteral("Use the ASCII characters only"));
        }
    }
}

TEST_F(StoreDialogTest, StoreDialog_NameFieldShowsYenAsBackslashAndKeepsTenCharacters)
{
    ASSERT_TRUE(data()->loadToEditBuffer(kUser1, 5, false));
    run([&](StoreDialog& d) {
        QLineEdit* edit = nameEdit(d);
        edit->clear();
        // Inserting the yen sign, character 0xA5, must show a backslash in the field.
        edit->insert(QString(QChar(0x00A5)));
        EXPECT_EQ(edit->text(), QStringLiteral("\\"));
        edit->clear();
        // Eleven typed characters keep only ten, the field's maximum length.
        QTest::keyClicks(edit, QStringLiteral("ABCDEFGHIJK"));
        EXPECT_EQ(edit->text(), QStringLiteral("ABCDEFGHIJ"));
        // A name changed elsewhere while the dialog is open.
        QMetaObject::invokeMethod(core->qobject(), "editVoiceNameChanged", Qt::DirectConnection,
                                  Q_ARG(QString, QStringLiteral("Elsewhere Long")), Q_ARG(int, 0));
        // A name pushed by the signal is cut to ten characters too: "Elsewhere Long" keeps
        // "Elsewhere ", nine letters and a space.
        EXPECT_EQ(edit->text(), QStringLiteral("Elsewhere "));
    });
}

TEST_F(StoreDialogTest, StoreDialog_TheColumnsFitTheListSoAClickedNameKeepsItsNumberInView)
{
    run([&](StoreDialog& d) {
        QTreeWidget* list = voices(d);
        // A horizontal scroll maximum of 0 means both columns fit in the list's width.
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
        const QRect name = list->visualRect(list->model()->index(8, 1));
        // The click lands 20 pixels into row 8's name column.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(name.left() + 20, name.center().y()));
        EXPECT_EQ(selectedRow(d), 8);
        EXPECT_EQ(list->horizontalScrollBar()->value(), 0);
        // Selecting through the name column must not scroll, so the number column still starts at
        // the viewport's left edge.
        EXPECT_EQ(list->visualRect(list->model()->index(8, 0)).left(), 0);
    });
}

TEST_F(StoreDialogTest, StoreDialog_CancelAndStoreWithoutRowStoreNothing)
{
    ASSERT_TRUE(data()->loadToEditBuffer(kUser1, 5, false));
    data()->ObserveEditVoiceName();
    // The edit name before the dialog runs, which Cancel must leave in place even though "Other"
    // was typed.
    const QString editName = data()->getEditVoiceName();
    QSignalSpy stored(core->qobject(), SIGNAL(voiceStored(int, int)));
    run([&](StoreDialog& d) {
        nameEdit(d)->setText(QStringLiteral("Other"));
        voices(d)->clearSelection();
        // With no selection and no current item there is no slot, so Store must do nothing and
        // leave the dialog open.
        voices(d)->setCurrentItem(nullptr);
        button(d, "StoreButton")->click();
        EXPECT_TRUE(d.isVisible());
        button(d, "CancelButton")->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(stored.count(), 0);
    EXPECT_EQ(data()->getEditVoiceName(), editName);
}

TEST_F(StoreDialogTest, StoreDialog_MatchesItsReferencePicture)
{
    ASSERT_TRUE(data()->loadToEditBuffer(kUser1, 5, false));
    // The running dialog is compared with the stored picture named "store" in the "screens" set.
    run([&](StoreDialog& d) { EXPECT_TRUE(matchesReference(d, QStringLiteral("screens"), QStringLiteral("store"))); });
}
