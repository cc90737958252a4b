// The static voice browser by bank, sub-bank and program.

#include "DialogsAddOnFixture.h"
#include "DialogRun.h"
#include "ReferenceImage.h"
#include "VoiceListControls.h"

#include <IEditorExtensions.h>
#include <VoiceListCategory.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Combo boxes go to the combo overload; any other widget is cast to QListWidget. A widget of
// neither kind reaches the list overload as a null pointer.
QStringList entriesOf(const QWidget* widget)
{
    if (auto* box = qobject_cast<const QComboBox*>(widget))
        return VoiceListControls::entriesOf(box);
    return VoiceListControls::entriesOf(qobject_cast<const QListWidget*>(widget));
}

// The entries each control must hold, keyed by object name. The table is built once as a
// function-local static. Counts per control: the category box has 2, listBox2 has 11 banks,
// listBox3 has 8 sub-banks and listBox4 has 3 programs.
const QList<QPair<const char*, QStringList>>& expectedEntries()
{
    static const QList<QPair<const char*, QStringList>> entries = {
        {"CategoryComboBox", {QStringLiteral("Category"), QStringLiteral("Bank")}},
        {"listBox2",
         {QStringLiteral("NORMAL PRESET1"), QStringLiteral("NORMAL PRESET2"), QStringLiteral("NORMAL PRESET3"),
          QStringLiteral("NORMAL PRESET4"), QStringLiteral("NORMAL PRESET5"), QStringLiteral("NORMAL PRESET6"),
          QStringLiteral("NORMAL USER1"), QStringLiteral("NORMAL USER2"), QStringLiteral("GM"),
          QStringLiteral("DRUM PRESET"), QStringLiteral("DRUM USER")}},
        {"listBox3",
         {QStringLiteral("BANK A"), QStringLiteral("BANK B"), QStringLiteral("BANK C"), QStringLiteral("BANK D"),
          QStringLiteral("BANK E"), QStringLiteral("BANK F"), QStringLiteral("BANK G"), QStringLiteral("BANK H")}},
        {"listBox4",
         {QStringLiteral("PRE1 A01 FullGrand"), QStringLiteral("PRE1 A02 Brite Grand"),
          QStringLiteral("PRE1 A03 Dark Grand")}},
    };
    return entries;
}

class VoiceListCategoryTest : public DialogsAddOnTest {
protected:
    // Asks the add-on for form kind 8 and ignores the status it fills in. The dynamic_cast gives
    // null if the object is not a VoiceListCategory, and post-initialisation runs only on a real
    // form. The caller owns what is returned.
    VoiceListCategory* create()
    {
        int32_t status = -1;
        auto* form = dynamic_cast<VoiceListCategory*>(addOn->GP_create(8, &status));
        if (form)
            dynamic_cast<IEditorExtensions*>(form)->EX_postInitialize(api());
        return form;
    }
};

} // namespace

TEST_F(VoiceListCategoryTest, VoiceListCategory_HoldsItsEntriesAndLanguageChangeKeepsThem)
{
    std::unique_ptr<VoiceListCategory> form(create());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Voice List"));
    // Only lower bounds are checked, so a larger layout still passes.
    EXPECT_GE(form->width(), 492);
    EXPECT_GE(form->height(), 352);
    // Maps each control's object name to its expected "text" property; labels must also be
    // centred.
    const struct {
        const char* name;
        const char* text;
    } texts[] = {{"textLabel1", "Bank"},       {"textLabel2", "Sub Bank"}, {"textLabel3", "Program Change"},
                 {"MonitorCheckBox", "Monitor"}, {"OKButton", "OK"},       {"CancelButton", "Cancel"}};
    for (const auto& text : texts) {
        QWidget* widget = form->findChild<QWidget*>(QString::fromLatin1(text.name));
        ASSERT_NE(widget, nullptr) << text.name;
        EXPECT_EQ(widget->property("text").toString(), QString::fromLatin1(text.text)) << text.name;
        // The check box and the buttons have no alignment check; only QLabel widgets do.
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            EXPECT_EQ(label->alignment(), Qt::AlignCenter);
        }
    }
    // The class name is read through the meta-object, so a subclass of QListWidget with another
    // name would fail. The findChild result is used without a null check.
    for (const char* list : {"listBox2", "listBox3", "listBox4"}) {
        EXPECT_EQ(QString::fromLatin1(form->findChild<QWidget*>(QString::fromLatin1(list))->metaObject()->className()),
                  QStringLiteral("ZListBox"));
    }

    // Round 0 checks the entries before any languageChange, and rounds 1 and 2 check after one and
    // two calls. invokeMethod fails, and the assert stops the test, if languageChange is not
    // invokable.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (const auto& [name, entries] : expectedEntries())
            EXPECT_EQ(entriesOf(form->findChild<QWidget*>(QString::fromLatin1(name))), entries) << name;
        ASSERT_TRUE(QMetaObject::invokeMethod(form.get(), "languageChange"));
    }

    // The keyboard walks the controls in the form's order.
    const char* const order[] = {"CategoryComboBox", "listBox2",  "listBox3",    "listBox4",
                                 "MonitorCheckBox",  "OKButton", "CancelButton"};
    QStringList named;
    for (const char* name : order)
        named.append(QString::fromLatin1(name));
    // The chain also holds the lists' inner parts; only the named controls count.
    const auto nextNamed = [&](QWidget* from) {
        QWidget* next = from->nextInFocusChain();
        while (next != from && !named.contains(next->objectName()))
            next = next->nextInFocusChain();
        return next->objectName();
    };
    // The modulo wraps the last control to the first: for i = 6, (6 + 1) % 7 = 0, so CancelButton
    // must lead back to CategoryComboBox and close the loop.
    for (int i = 0; i < named.size(); ++i) {
        QWidget* from = form->findChild<QWidget*>(named[i]);
        ASSERT_NE(from, nullptr) << order[i];
        EXPECT_EQ(nextNamed(from), named[(i + 1) % named.size()]) << order[i];
    }
}

// Runs the close test once for each button name given at instantiation.
class VoiceListCategoryCloseTest : public VoiceListCategoryTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(VoiceListCategoryCloseTest, VoiceListCategory_ClosesAndChangesNothing)
{
    VoiceListCategory* form = create();
    ASSERT_NE(form, nullptr);
    // Becomes null once the form is deleted; closing is expected to destroy the dialog.
    QPointer<VoiceListCategory> guard(form);
    // The multi image and the cleared port log are baselines; after closing, neither may have
    // changed.
    const QByteArray before = multiImage(core->multi());
    core->port.written.clear();
    // Only "OKButton" expects Accepted; every other parameter expects Rejected.
    const bool ok = QByteArray(GetParam()) == "OKButton";
    EXPECT_TRUE(runModal([&] { dynamic_cast<IEditorExtensions*>(form)->EX_execute(); },
                         [&](QDialog& dialog) {
                             EXPECT_EQ(&dialog, form);
                             auto* list = dialog.findChild<QListWidget*>(QStringLiteral("listBox4"));
                             // Changes the program selection before closing, so even an accepted
                             // choice must leave the device and the multi untouched.
                             list->setCurrentRow(1);
                             QTest::mouseClick(dialog.findChild<QPushButton*>(QString::fromLatin1(GetParam())),
                                               Qt::LeftButton);
                             EXPECT_FALSE(dialog.isVisible());
                             EXPECT_EQ(dialog.result(), ok ? QDialog::Accepted : QDialog::Rejected);
                         }));
    // Runs pending deleteLater calls so the guard can see the deletion.
    runDeferredDeletes();
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(core->port.written.isEmpty());
    EXPECT_EQ(multiImage(core->multi()), before);
}

INSTANTIATE_TEST_SUITE_P(Buttons, VoiceListCategoryCloseTest, ::testing::Values("OKButton", "CancelButton"));

// Compares the open dialog with the stored "voice-list-static" image in "screens", then rejects it
// so runModal returns.
TEST_F(VoiceListCategoryTest, VoiceListCategory_LooksAsReviewed)
{
    VoiceListCategory* form = create();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(runModal([&] { dynamic_cast<IEditorExtensions*>(form)->EX_execute(); },
                         [&](QDialog& dialog) {
                             EXPECT_TRUE(matchesReference(dialog, QStringLiteral("screens"),
                                                          QStringLiteral("voice-list-static")));
                             dialog.reject();
                         }));
    runDeferredDeletes();
}
