// The voice picker of a part on the real memory-API object and the shipped data: banks and
// categories, auditioning, OK and Cancel with the part-data snapshot, the stored search mode.

#include "DialogsAddOnFixture.h"
#include "DialogRun.h"
#include "VoiceListControls.h"
#include "ReferenceImage.h"
#include "TestBytes.h"

#include <DialogsIEditorExtensions.h>
#include <PartVoiceDialog.h>
#include <StoredSettings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace VoiceListControls;

namespace {

// The host opens part p's voice list as editor 17 + p, so this part is editor 19.
constexpr int kPart = 2; // the third part: its bank is the shipped default 00/00, "GM"
// Parameters 0, 1 and 2 of the part element hold the bank MSB, the bank LSB and the program.
constexpr uint8_t kPartElement = 0x37;
constexpr uint8_t kMsb = 0x00;
constexpr uint8_t kLsb = 0x01;
constexpr uint8_t kProgram = 0x02;

// One rule for every bank: the voice kind, then the bank.
const QStringList kDisplayBanks = {
    QStringLiteral("Normal Preset 1"), QStringLiteral("Normal Preset 2"), QStringLiteral("Normal Preset 3"),
    QStringLiteral("Normal Preset 4"), QStringLiteral("Normal User 1"),   QStringLiteral("Normal User 2"),
    QStringLiteral("Normal GM"),       QStringLiteral("Normal Preset Drum"),
};

// A part parameter as the instrument receives it: element, part, parameter, value.
QByteArray partParameter(uint8_t parameter, uint8_t value)
{
    // Four bytes matching the slice sent() keeps from each port message.
    return bytesOf({kPartElement, uint8_t(kPart), parameter, value});
}

class VoiceListTest : public DialogsAddOnTest {
protected:
    // An invalid QVariant removes the key, so a missing setting can be tested as well as a stored
    // one.
    static void storeSearchMode(const QVariant& mode)
    {
        auto settings = StoredSettings::open();
        if (mode.isValid())
            settings->setValue(QLatin1String(StoredSettings::kVoiceSeachMode), mode);
        else
            settings->remove(QLatin1String(StoredSettings::kVoiceSeachMode));
    }
    static QVariant storedSearchMode()
    {
        return StoredSettings::open()->value(QLatin1String(StoredSettings::kVoiceSeachMode));
    }

    void setPartVoice(int msb, int lsb, int program)
    {
        // ASSERT_EQ inside a helper only returns from the helper, so callers must check
        // HasFatalFailure before going on.
        ASSERT_EQ(0, api()->MAPI_setIndParam(kPartElement, kMsb, kPart, msb, 0, IMemAPI::kPostNotify));
        ASSERT_EQ(0, api()->MAPI_setIndParam(kPartElement, kLsb, kPart, lsb, 0, IMemAPI::kPostNotify));
        ASSERT_EQ(0, api()->MAPI_setIndParam(kPartElement, kProgram, kPart, program, 0, IMemAPI::kPostNotify));
    }
    int partValue(uint8_t parameter) const
    {
        return api()->MAPI_getIndParam(kPartElement, parameter, kPart, false, nullptr);
    }

    // Opens the part's voice list as the host does and acts on it while it runs; the dialog is
    // gone afterwards.
    void run(const std::function<void(VoiceList&)>& act)
    {
        int32_t status = -1;
        QWidget* editor = addOn->GP_create(17 + kPart, &status);
        ASSERT_NE(editor, nullptr);
        auto* extensions = dynamic_cast<IEditorExtensions*>(editor);
        ASSERT_NE(extensions, nullptr);
        // The memory API is bound before execute; the last test leaves this step out to show the
        // dialog is then not shown.
        ASSERT_EQ(0, extensions->EX_postInitialize(api()));
        QPointer<QWidget> guard(editor);
        core->port.written.clear();
        // runModal answers whether the dialog was actually shown; act runs only while it is up.
        const bool shown = runModal([&] { extensions->EX_execute(); },
                                    [&](QDialog& dialog) {
                                        auto* list = dynamic_cast<VoiceList*>(&dialog);
                                        ASSERT_NE(list, nullptr);
                                        act(*list);
                                    });
        EXPECT_TRUE(shown);
        runDeferredDeletes();
        EXPECT_TRUE(guard.isNull());
    }

    // Every message sent since the dialog opened (or the last clear), as element, part,
    // parameter and value.
    QList<QByteArray> sent() const
    {
        // Bytes 6 to 9 of each message: element, part, parameter and value.
        QList<QByteArray> messages;
        for (const QByteArray& message : core->port.written)
            messages.append(message.mid(6, 4));
        return messages;
    }
};

} // namespace

// ---- Form ------------------------------------------------------------------------------------------

TEST_F(VoiceListTest, VoiceList_FormHasItsTreeTextsAndSlots)
{
    int32_t status = -1;
    // Never executed, so nothing else deletes it; the unique_ptr destroys it at the end of the
    // test.
    std::unique_ptr<QWidget> editor(addOn->GP_create(17 + kPart, &status));
    auto* dialog = dynamic_cast<VoiceList*>(editor.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("VoiceList"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Voice List"));
    EXPECT_EQ(dialog->maximumWidth(), 300);
    EXPECT_GE(dialog->width(), 273);
    EXPECT_GE(dialog->height(), 313);

    // Each control in its layout, as the form nests them.
    struct Place {
        const char* object;
        const char* layout;
    };
    const Place places[] = {
        {"layout13", "VoiceListLayout"},           {"layout15", "VoiceListLayout"},
        {"unnamedLayout", "layout13"},             {"SearchModeComboBox", "unnamedLayout"},
        {"BankComboBox", "unnamedLayout"},         {"VoiceListBox", "layout13"},
        {"AuditionCheckBox", "layout15"},          {"OKButton", "layout15"},
        {"CancelButton", "layout15"},
    };
    auto* outer = qobject_cast<QBoxLayout*>(dialog->layout());
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->objectName(), QStringLiteral("VoiceListLayout"));
    EXPECT_EQ(outer->spacing(), 6);
    EXPECT_EQ(outer->contentsMargins(), QMargins(11, 11, 11, 11));
    // Scans every layout in the dialog and answers the name of the first whose direct item is the
    // named widget or nested layout; items holding neither, such as spacers, are skipped, and an
    // unknown name gives an empty string.
    const auto layoutHolding = [&](const QString& name) -> QString {
        const QList<QLayout*> layouts = dialog->findChildren<QLayout*>();
        for (QLayout* layout : layouts) {
            for (int i = 0; i < layout->count(); ++i) {
                QLayoutItem* item = layout->itemAt(i);
                QObject* held = item->widget() ? static_cast<QObject*>(item->widget()) : item->layout();
                if (held && held->objectName() == name)
                    return layout->objectName();
            }
        }
        return QString();
    };
    for (const Place& place : places)
        EXPECT_EQ(layoutHolding(QString::fromLatin1(place.object)), QString::fromLatin1(place.layout)) << place.object;

    EXPECT_FALSE(modeBox(*dialog)->isEditable());
    EXPECT_FALSE(bankBox(*dialog)->isEditable());
    EXPECT_EQ(QString::fromLatin1(voiceList(*dialog)->metaObject()->className()), QStringLiteral("ZListBox"));
    EXPECT_EQ(voiceList(*dialog)->minimumHeight(), 200);
    EXPECT_EQ(dialog->findChild<QCheckBox*>(QStringLiteral("AuditionCheckBox"))->text(), QStringLiteral("Monitor"));
    EXPECT_EQ(okButton(*dialog)->text(), QStringLiteral("OK"));
    EXPECT_EQ(cancelButton(*dialog)->text(), QStringLiteral("Cancel"));

    // The slots and signals the memory API and the wrapper reach by their texts.
    struct Member {
        const char* signature;
        QMetaMethod::MethodType type;
        QMetaMethod::Access access;
    };
    const Member members[] = {
        {"execute()", QMetaMethod::Slot, QMetaMethod::Public},
        {"setChannel(int)", QMetaMethod::Slot, QMetaMethod::Public},
        {"selectBank(int)", QMetaMethod::Slot, QMetaMethod::Public},
        {"selectVoice(int)", QMetaMethod::Slot, QMetaMethod::Public},
        {"setupAudition()", QMetaMethod::Slot, QMetaMethod::Public},
        {"setMemAPI(int,int,int)", QMetaMethod::Slot, QMetaMethod::Public},
        {"setMemAPI(int,int,int,bool)", QMetaMethod::Slot, QMetaMethod::Public},
        {"getMemAPI(int&,int&,int&)", QMetaMethod::Slot, QMetaMethod::Public},
        {"accept()", QMetaMethod::Slot, QMetaMethod::Public},
        {"reject()", QMetaMethod::Slot, QMetaMethod::Public},
        {"selectSearchMode(int)", QMetaMethod::Slot, QMetaMethod::Public},
        {"languageChange()", QMetaMethod::Slot, QMetaMethod::Protected},
        {"getVoiceParameterData()", QMetaMethod::Signal, QMetaMethod::Public},
        {"resetVoiceParameterData()", QMetaMethod::Signal, QMetaMethod::Public},
        {"deleteVoiceParameterData()", QMetaMethod::Signal, QMetaMethod::Public},
    };
    const QMetaObject& meta = VoiceList::staticMetaObject;
    for (const Member& member : members) {
        // indexOfMethod answers -1 for an unknown signature; ASSERT stops there before method(-1)
        // is used.
        const int index = meta.indexOfMethod(member.signature);
        ASSERT_GE(index, 0) << member.signature;
        EXPECT_EQ(meta.method(index).methodType(), member.type) << member.signature;
        EXPECT_EQ(meta.method(index).access(), member.access) << member.signature;
    }
}

// ---- By bank -------------------------------------------------------------------------------------

TEST_F(VoiceListTest, VoiceList_BankModeListsEveryDisplayBankAndItsVoices)
{
    // Mode 0 stored means the list opens by bank.
    storeSearchMode(0);
    const int entryProgram = partValue(kProgram);
    run([&](VoiceList& dialog) {
        EXPECT_FALSE(dialog.findChild<QCheckBox*>(QStringLiteral("AuditionCheckBox"))->isVisible());
        EXPECT_EQ(entriesOf(modeBox(dialog)), (QStringList{QStringLiteral("Bank"), QStringLiteral("Category")}));
        EXPECT_EQ(modeBox(dialog)->currentIndex(), 0);
        EXPECT_EQ(entriesOf(bankBox(dialog)), kDisplayBanks);
        // The part's default bank opens as Normal GM, with the part's current program highlighted.
        EXPECT_EQ(bankBox(dialog)->currentText(), QStringLiteral("Normal GM"));
        EXPECT_EQ(voiceList(dialog)->count(), 128);
        EXPECT_EQ(voiceList(dialog)->currentRow(), entryProgram);
        EXPECT_TRUE(okButton(dialog)->isEnabled());

        struct Expected {
            int count;
            const char* first;
        };
        // The voice map names the preset, user, GM and drum preset voices; the other banks' voices are
        // numbered.
        const Expected expected[] = {{32, "1 Ap Grand Pno "}, {128, "  1 "},   {128, "  1 "},
                                     {128, "  1 "},           {128, nullptr}, {128, nullptr},
                                     {128, "1 Ap Grand Pno "}, {8, "1 Dr Std Kit "}};
        for (int bank = 0; bank < kDisplayBanks.size(); ++bank) {
            SCOPED_TRACE(kDisplayBanks[bank].toStdString());
            // Each newly picked bank restarts its highlight at row 0.
            pick(bankBox(dialog), bank);
            EXPECT_EQ(voiceList(dialog)->count(), expected[bank].count);
            EXPECT_EQ(voiceList(dialog)->currentRow(), 0);
            if (expected[bank].first) {
                EXPECT_EQ(voiceList(dialog)->item(0)->text(), QString::fromLatin1(expected[bank].first));
            }
        }
        cancelButton(dialog)->click();
    });
}

TEST_F(VoiceListTest, VoiceList_HighlightSendsTheProgramAndABankChangeTheBankFirst)
{
    storeSearchMode(0);
    run([&](VoiceList& dialog) {
        EXPECT_TRUE(sent().isEmpty()) << "opening plays nothing";
        // Within the bank shown, each highlight sends only the program, 5 and then 6.
        voiceList(dialog)->setCurrentRow(5);
        voiceList(dialog)->setCurrentRow(6);
        EXPECT_EQ(sent(), (QList<QByteArray>{partParameter(kProgram, 5), partParameter(kProgram, 6)}));

        core->port.written.clear();
        // Switching to Normal Preset 1 plays its first voice as three messages in a fixed order:
        // MSB 0x3F, LSB 0x00, then program 0.
        pick(bankBox(dialog), 0);
        EXPECT_EQ(sent(), (QList<QByteArray>{partParameter(kMsb, 0x3F), partParameter(kLsb, 0x00),
                                             partParameter(kProgram, 0)}));
        core->port.written.clear();
        voiceList(dialog)->setCurrentRow(3);
        EXPECT_EQ(sent(), QList<QByteArray>{partParameter(kProgram, 3)});

        // OK sends the whole voice again though nothing changed since.
        core->port.written.clear();
        QTest::mouseClick(okButton(dialog), Qt::LeftButton);
        EXPECT_EQ(sent(), (QList<QByteArray>{partParameter(kMsb, 0x3F), partParameter(kLsb, 0x00),
                                             partParameter(kProgram, 3)}));
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    // After OK the part keeps the last highlighted voice, and the mode that was shown is stored.
    EXPECT_EQ(partValue(kMsb), 0x3F);
    EXPECT_EQ(partValue(kLsb), 0x00);
    EXPECT_EQ(partValue(kProgram), 3);
    EXPECT_EQ(storedSearchMode(), QVariant(0));

    // The snapshot was dropped: putting it back now has nothing to put back.
    const QByteArray image = multiImage(core->multi());
    core->qobject()->resetVoiceParameterData();
    EXPECT_EQ(multiImage(core->multi()), image);
    EXPECT_EQ(partValue(kProgram), 3);
}

TEST_F(VoiceListTest, VoiceList_CancelSendsTheEntryVoiceAndRestoresThePartData)
{
    storeSearchMode(0);
    const int entryProgram = partValue(kProgram);
    // Taken before opening, so Cancel can be shown to restore the whole part and not only its
    // three voice parameters.
    const QByteArray before = multiImage(core->multi());
    run([&](VoiceList& dialog) {
        pick(bankBox(dialog), 0);
        voiceList(dialog)->setCurrentRow(4);
        ASSERT_EQ(partValue(kMsb), 0x3F);
        ASSERT_EQ(partValue(kProgram), 4);
        // Auditioning copies the voice's settings into the part, which is why Cancel must restore
        // more than the bank and program.
        ASSERT_NE(multiImage(core->multi()), before) << "the voice's settings were copied into the part";

        core->port.written.clear();
        QTest::mouseClick(cancelButton(dialog), Qt::LeftButton);
        // Only the first three messages are checked: the entry voice's MSB 0, LSB 0 and program;
        // anything sent after them is not checked.
        EXPECT_EQ(sent().mid(0, 3), (QList<QByteArray>{partParameter(kMsb, 0x00), partParameter(kLsb, 0x00),
                                                       partParameter(kProgram, uint8_t(entryProgram))}));
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    });
    EXPECT_EQ(multiImage(core->multi()), before);
    EXPECT_EQ(partValue(kMsb), 0);
    EXPECT_EQ(partValue(kLsb), 0);
    EXPECT_EQ(partValue(kProgram), entryProgram);
}

// ---- The part's voice not listed ---------------------------------------------------------------

struct FallbackCase {
    // name becomes the test name; msb, lsb and program are the part's voice before opening;
    // auditioned lists what opening must send.
    const char* name;
    int msb, lsb, program;
    QList<QByteArray> auditioned;
};

class VoiceListFallbackTest : public VoiceListTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(VoiceListFallbackTest, VoiceList_UnlistedVoiceFallsBackToTheFirstBanksFirstVoice)
{
    const FallbackCase& c = GetParam();
    storeSearchMode(0);
    setPartVoice(c.msb, c.lsb, c.program);
    // setPartVoice asserts inside a helper, so a failed write stops the test here rather than
    // opening a list on the wrong voice.
    if (HasFatalFailure())
        return;
    const QByteArray before = multiImage(core->multi());
    run([&](VoiceList& dialog) {
        // A voice the list cannot show falls back to row 0 of the first bank.
        EXPECT_EQ(bankBox(dialog)->currentIndex(), 0);
        EXPECT_EQ(voiceList(dialog)->currentRow(), 0);
        EXPECT_EQ(voiceList(dialog)->currentItem()->text(), QStringLiteral("1 Ap Grand Pno "));
        EXPECT_TRUE(okButton(dialog)->isEnabled());
        // Bank 5/5 is not listed, so opening sends the full three messages for Preset 1's first
        // voice; 0x3F/0x00 with program 0x40 (64) already has that bank, which holds only 32
        // voices, so only program 0 is sent.
        EXPECT_EQ(sent(), c.auditioned);

        core->port.written.clear();
        QTest::mouseClick(cancelButton(dialog), Qt::LeftButton);
        // Cancel still sends back the part's own unlisted voice, exactly as it was set.
        EXPECT_EQ(sent().mid(0, 3), (QList<QByteArray>{partParameter(kMsb, uint8_t(c.msb)),
                                                       partParameter(kLsb, uint8_t(c.lsb)),
                                                       partParameter(kProgram, uint8_t(c.program))}));
    });
    EXPECT_EQ(multiImage(core->multi()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Voices, VoiceListFallbackTest,
    ::testing::Values(
        FallbackCase{"BankNotListed", 5, 5, 0,
                     {partParameter(kMsb, 0x3F), partParameter(kLsb, 0x00), partParameter(kProgram, 0)}},
        FallbackCase{"ProgramPastTheBank", 0x3F, 0x00, 0x40, {partParameter(kProgram, 0)}}),
    [](const ::testing::TestParamInfo<FallbackCase>& info) { return std::string(info.param.name); });

// ---- By category ---------------------------------------------------------------------------------

TEST_F(VoiceListTest, VoiceList_CategoryModeListsTheCategorysVoicesAcrossBanks)
{
    // Mode 1 stored means the list opens by category.
    storeSearchMode(1);
    // The shipped piano voices: the bank's short name, "-" and the voice's display text.
    const QStringList pianos = {QStringLiteral("Preset 1-1 Ap Grand Pno "), QStringLiteral("Preset 1-2 Ap Bright Pno "),
                                QStringLiteral("Preset 1-3 Ap Dark Pno "),  QStringLiteral("GM-1 Ap Grand Pno "),
                                QStringLiteral("GM-2 Ap Bright Pno "),      QStringLiteral("GM-3 Ap E.Grand "),
                                QStringLiteral("GM-4 Ap Honky-tonk ")};

    run([&](VoiceList& dialog) {
        EXPECT_EQ(modeBox(dialog)->currentIndex(), 1);
        // Category mode offers 17 entries, from "-------" at index 0 to "Combination" at index 16.
        ASSERT_EQ(bankBox(dialog)->count(), 17);
        EXPECT_EQ(bankBox(dialog)->itemText(0), QStringLiteral("-------"));
        EXPECT_EQ(bankBox(dialog)->itemText(16), QStringLiteral("Combination"));

        // Category 1 is A.Piano; its seven voices span Preset 1 and GM, each written as the bank's
        // short name, "-", and the voice text.
        pick(bankBox(dialog), 1);
        EXPECT_EQ(bankBox(dialog)->currentText(), QStringLiteral("A.Piano"));
        EXPECT_EQ(entriesOf(voiceList(dialog)), pianos);
        EXPECT_EQ(voiceList(dialog)->currentRow(), 0);
        EXPECT_TRUE(okButton(dialog)->isEnabled());
        // The category's first voice plays.
        EXPECT_EQ(sent(), (QList<QByteArray>{partParameter(kMsb, 0x3F), partParameter(kLsb, 0x00),
                                             partParameter(kProgram, 0)}));

        core->port.written.clear();
        // Moving from Preset 1-1 to Preset 1-2 stays in the same bank, so only program 1 is sent.
        voiceList(dialog)->setCurrentRow(1);
        EXPECT_EQ(sent(), QList<QByteArray>{partParameter(kProgram, 1)});

        // Combination holds no voices on the shipped data, so OK is disabled, and calling accept
        // directly neither closes the dialog nor sends anything.
        pick(bankBox(dialog), 16);
        EXPECT_EQ(voiceList(dialog)->count(), 0);
        EXPECT_FALSE(okButton(dialog)->isEnabled());
        core->port.written.clear();
        dialog.accept(); // no voice: nothing at all happens
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(sent().isEmpty());

        pick(bankBox(dialog), 1);
        voiceList(dialog)->setCurrentRow(1);
        QTest::mouseClick(okButton(dialog), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    EXPECT_EQ(storedSearchMode(), QVariant(1));
    EXPECT_EQ(partValue(kProgram), 1);
}

TEST_F(VoiceListTest, VoiceList_SwitchingModesKeepsTheHighlightedVoice)
{
    storeSearchMode(1);
    run([&](VoiceList& dialog) {
        pick(bankBox(dialog), 1);
        // Row 2 is Preset 1-3 Ap Dark Pno, which is program 2 of Preset 1.
        voiceList(dialog)->setCurrentRow(2);
        const QString highlighted = voiceList(dialog)->currentItem()->text();
        const int program = partValue(kProgram);

        core->port.written.clear();
        // Going to bank mode shows the voice's own bank, Normal Preset 1 at index 0, with its
        // program highlighted; the category text ends in "-" followed by the bank-mode text.
        pick(modeBox(dialog), 0);
        EXPECT_EQ(entriesOf(bankBox(dialog)), kDisplayBanks);
        EXPECT_EQ(bankBox(dialog)->currentIndex(), 0);
        EXPECT_EQ(voiceList(dialog)->currentRow(), program);
        EXPECT_TRUE(highlighted.endsWith(QLatin1Char('-') + voiceList(dialog)->currentItem()->text()))
            << highlighted.toStdString();

        // Returning to category mode finds the same category and voice again, and neither switch
        // sends a message because the voice stays the same.
        pick(modeBox(dialog), 1);
        EXPECT_EQ(bankBox(dialog)->currentText(), QStringLiteral("A.Piano"));
        EXPECT_EQ(voiceList(dialog)->currentItem()->text(), highlighted);
        // The voice did not change, so nothing was played.
        EXPECT_TRUE(sent().isEmpty());

        // Picking the mode already shown changes nothing.
        pick(modeBox(dialog), 1);
        EXPECT_EQ(voiceList(dialog)->currentItem()->text(), highlighted);

        // A voice of a bank in bank mode comes up in its category.
        pick(modeBox(dialog), 0);
        pick(bankBox(dialog), 0);
        voiceList(dialog)->setCurrentRow(0);
        pick(modeBox(dialog), 1);
        EXPECT_EQ(bankBox(dialog)->currentText(), QStringLiteral("A.Piano"));
        EXPECT_EQ(voiceList(dialog)->currentItem()->text(), QStringLiteral("Preset 1-1 Ap Grand Pno "));
        cancelButton(dialog)->click();
    });
}

// ---- The stored search mode ------------------------------------------------------------------

struct StoredModeCase {
    // stored is what is written to the settings before opening, and mode is the mode the list must
    // open in.
    const char* name;
    QVariant stored;
    int mode;
};

class VoiceListStoredModeTest : public VoiceListTest, public ::testing::WithParamInterface<StoredModeCase> {};

TEST_P(VoiceListStoredModeTest, VoiceList_OpensInTheStoredModeAndOKStoresTheModeShown)
{
    storeSearchMode(GetParam().stored);
    run([&](VoiceList& dialog) {
        EXPECT_EQ(modeBox(dialog)->currentIndex(), GetParam().mode);
        // Bank mode offers the 8 display banks and category mode the 17 categories.
        EXPECT_EQ(bankBox(dialog)->count(), GetParam().mode == 0 ? 8 : 17);
        okButton(dialog)->click();
    });
    // OK stores the mode shown; any stored value other than 0 or 1, whether absent, 2, -1 or text,
    // opens in category mode and is replaced by 1.
    EXPECT_EQ(storedSearchMode().toInt(), GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(Modes, VoiceListStoredModeTest,
                         ::testing::Values(StoredModeCase{"Bank", 0, 0}, StoredModeCase{"Category", 1, 1},
                                           StoredModeCase{"Absent", QVariant(), 1},
                                           StoredModeCase{"Two", 2, 1}, StoredModeCase{"Negative", -1, 1},
                                           StoredModeCase{"Text", QStringLiteral("by bank"), 1}),
                         [](const ::testing::TestParamInfo<StoredModeCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- Keys ------------------------------------------------------------------------------------------

class VoiceListKeyTest : public VoiceListTest, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(VoiceListKeyTest, VoiceList_ReturnAndEnterActOnTheDialogNotTheList)
{
    storeSearchMode(0);
    run([&](VoiceList& dialog) {
        QListWidget* list = voiceList(dialog);
        // The spy shows that Return and Enter never reach the list as an activation.
        QSignalSpy activated(list, &QListWidget::activated);
        const int row = list->currentRow();
        list->setFocus();
        // Down still moves one row, so only the two accept keys are diverted to the dialog.
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(list->currentRow(), row + 1) << "other keys still move in the list";
        // Either key accepts the dialog and closes it.
        QTest::keyClick(list, GetParam());
        EXPECT_EQ(activated.count(), 0);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
}

INSTANTIATE_TEST_SUITE_P(Keys, VoiceListKeyTest, ::testing::Values(Qt::Key_Return, Qt::Key_Enter));

// ---- Without a memory API ----------------------------------------------------------------------

TEST_F(VoiceListTest, VoiceList_WithoutMemoryApiIsNotShownAndIsDeleted)
{
    // EX_postInitialize is never called, so execute has no memory API: the dialog is not shown, is
    // still destroyed, and sends nothing.
    int32_t status = -1;
    QWidget* editor = addOn->GP_create(17 + kPart, &status);
    ASSERT_NE(editor, nullptr);
    QPointer<QWidget> guard(editor);
    auto* extensions = dynamic_cast<IEditorExtensions*>(editor);
    ASSERT_NE(extensions, nullptr);
    core->port.written.clear();
    EXPECT_FALSE(runModal([&] { extensions->EX_execute(); }, [](QDialog&) {}));
    runDeferredDeletes();
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(core->port.written.isEmpty());
}

// ---- Pictures ----------------------------------------------------------------------------------

TEST_F(VoiceListTest, VoiceList_LooksAsReviewedInBothModes)
{
    // The bank mode image is taken as the list opens, and the category image after choosing
    // A.Piano.
    storeSearchMode(0);
    run([&](VoiceList& dialog) {
        EXPECT_TRUE(matchesReference(dialog, QStringLiteral("screens"), QStringLiteral("voice-list-bank")));
        pick(modeBox(dialog), 1);
        pick(bankBox(dialog), 1);
        EXPECT_TRUE(matchesReference(dialog, QStringLiteral("screens"), QStringLiteral("voice-list-category")));
        cancelButton(dialog)->click();
    });
}
