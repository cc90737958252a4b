/*
 * Tests CNameEditor, a line edit for names. The tests cover its validator's character set, the
 * whitespace trimming its setText slot applies, and the single accept or abort signal that ends
 * each edit. The fixture's window takes strong focus so focus has somewhere to go when the editor
 * gives it up. startEdit needs showActive first, and checks that focusing the editor alone puts it
 * into editing.
 */
#include <CNameEditor.h>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace {

class NameEditor : public ::testing::Test {
protected:
    NameEditor()
    {
        // The signal test expects focus to land on the window when an edit ends, so the window
        // must accept it.
        window.setFocusPolicy(Qt::StrongFocus);
        window.resize(200, 60);
        editor = new CNameEditor(&window, "name");
        editor->setGeometry(10, 10, 150, 24);
    }
    void showActive()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void startEdit()
    {
        editor->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->hasFocus(); }));
        ASSERT_TRUE(editor->isEditing());
    }

    QWidget window;
    CNameEditor* editor = nullptr;
};

} // namespace

TEST_F(NameEditor, NameEditor_ValidatorRefusesCharactersOutsideItsSet)
{
    showActive();
    startEdit();
    // Braces, tilde and bar are refused and other printable ASCII is kept. Refused characters
    // inside a string are dropped one by one, so "a{b~c" becomes "abc".
    struct Case {
        const char* typed;
        const char* kept;
    } const cases[] = {
        {"{", ""}, {"~", ""}, {"|", ""}, {"}", ""}, {"#", "#"}, {"\\", "\\"}, {"\"", "\""},
        {"Pad 1 (soft)", "Pad 1 (soft)"}, {"a{b~c", "abc"}, {"[x]^_`@", "[x]^_`@"},
    };
    for (const Case& c : cases) {
        // Emptying the box keeps each case apart from the text left by the one before.
        editor->clear();
        QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        EXPECT_EQ(editor->text(), QString::fromLatin1(c.kept)) << c.typed;
    }
}

TEST_F(NameEditor, NameEditor_TrimmingModes)
{
    using M = CNameEditor::TrancateMode;
    // An all-blank text loses its spaces only under TrancateBoth, and leading or trailing trimming
    // alone keeps "   " as given.
    struct Case {
        M mode;
        const char* given;
        const char* shown;
    } const cases[] = {
        {M::KeepText, "  word  ", "  word  "},
        {M::TrancateLeading, "  word  ", "word  "},
        {M::TrancateTrailing, "  word  ", "  word"},
        {M::TrancateBoth, "  word  ", "word"},
        {M::TrancateLeading, "   ", "   "},
        {M::TrancateTrailing, "   ", "   "},
        {M::TrancateBoth, "   ", ""},
        {M::TrancateLeading, "word", "word"},
    };
    for (const Case& c : cases) {
        // Setting it through the property system checks that trancateMode is a registered property
        // that takes an int.
        editor->setProperty("trancateMode", int(c.mode));
        ASSERT_EQ(editor->trancateMode(), c.mode);
        // Through the slot, as a connection would call it.
        QMetaObject::invokeMethod(editor, "setText", Q_ARG(QString, QString::fromLatin1(c.given)));
        EXPECT_EQ(editor->text(), QString::fromLatin1(c.shown)) << int(c.mode) << " '" << c.given << "'";
    }
    // QLineEdit::setText is not virtual: through the base the text stays as given.
    editor->setTrancateMode(M::TrancateBoth);
    static_cast<QLineEdit*>(editor)->setText(QStringLiteral(" x "));
    EXPECT_EQ(editor->text(), QStringLiteral(" x "));
}

TEST_F(NameEditor, NameEditor_EachEditEndsWithExactlyOneSignal)
{
    // Return and Enter accept, Escape aborts and losing focus accepts, and each case expects
    // exactly one of the two signals.
    struct Case {
        const char* what;
        Qt::Key key;
        int accepted;
        int aborted;
    } const cases[] = {
        {"Return", Qt::Key_Return, 1, 0},
        {"Enter", Qt::Key_Enter, 1, 0},
        {"Escape", Qt::Key_Escape, 0, 1},
        {"focus lost", Qt::Key_unknown, 1, 0},
    };
    showActive();
    for (const Case& c : cases) {
        startEdit();
        QSignalSpy accepted(editor, SIGNAL(acceptEdit()));
        QSignalSpy aborted(editor, SIGNAL(abortEdit()));
        QSignalSpy returned(editor, SIGNAL(returnPressed()));
        // Key_unknown marks the focus-loss case: focus moves to the window and no key is sent.
        if (c.key == Qt::Key_unknown)
            window.setFocus();
        else
            QTest::keyClick(editor, c.key);
        // Focus leaves the editor in every case, so the next startEdit begins a new edit.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->hasFocus(); })) << c.what;
        EXPECT_TRUE(window.hasFocus()) << c.what;
        EXPECT_EQ(accepted.count(), c.accepted) << c.what;
        EXPECT_EQ(aborted.count(), c.aborted) << c.what;
        EXPECT_FALSE(editor->isEditing()) << c.what;
        if (c.key == Qt::Key_Return) {
            EXPECT_EQ(returned.count(), 1) << "the line edit still handles Return";
        }
    }
}
