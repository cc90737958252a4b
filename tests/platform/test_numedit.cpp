/*
 * Tests CNumEdit, an editor shown in place over its parent. doEdit takes the displayed text and a
 * printf-style format, covers the parent's whole rect and offers the number, reformatted and fully
 * selected. Return proposes the typed number through numberProposed and hides the edit. Escape,
 * focus loss or text that names no value also hide it, but propose nothing.
 */
#include <CNumEdit.h>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

using NS_Utilities::CNumEdit;

class NumEditTest : public ::testing::Test {
protected:
    // The owner must be shown and active before each test, because the Return test needs the edit
    // to hold keyboard focus and the focus-loss case needs focus to lose.
    void SetUp() override
    {
        owner.resize(60, 20);
        owner.show();
        owner.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    }

    QWidget owner;
    // Declared after owner, so the parent exists when the edit is made; Qt parenting deletes it
    // with owner.
    CNumEdit* edit = new CNumEdit(&owner, "edit");
};

TEST_F(NumEditTest, NumEdit_OffersTheShownNumberInTheEditFormat)
{
    // Worked cases: "-4.25dB" with %.2f offers "-4.25", dropping the unit; "0.5" with %5.3f gives
    // "0.500", already five wide; "Off" is no number and is offered exactly as shown.
    const struct {
        const char* shown;
        const char* format;
        const char* offered;
    } cases[] = {{"12.3", "%.1f", "12.3"}, {"-4.25dB", "%.2f", "-4.25"}, {"64", "%.0f", "64"},
                 {"Off", "%.1f", "Off"}, {"0.5", "%5.3f", "0.500"}};
    for (const auto& c : cases) {
        edit->doEdit(QString::fromLatin1(c.shown), c.format);
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.offered)) << c.shown;
        EXPECT_TRUE(edit->isVisible());
        EXPECT_EQ(edit->geometry(), owner.rect());
        EXPECT_EQ(edit->selectedText(), edit->text());
    }
}

TEST_F(NumEditTest, NumEdit_ReturnProposesTheTypedNumber)
{
    QSignalSpy proposed(edit, &CNumEdit::numberProposed);
    edit->doEdit(QStringLiteral("1.0"), "%.1f");
    ASSERT_TRUE(edit->hasFocus());
    QTest::keyClicks(edit, QStringLiteral("-7.5"));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(proposed.count(), 1);
    EXPECT_DOUBLE_EQ(proposed.at(0).at(0).toDouble(), -7.5);
    EXPECT_FALSE(edit->isVisible());
}

TEST_F(NumEditTest, NumEdit_EscapeFocusLossAndNoNumberProposeNothing)
{
    QSignalSpy proposed(edit, &CNumEdit::numberProposed);
    edit->doEdit(QStringLiteral("1.0"), "%.1f");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(edit->isVisible());

    edit->doEdit(QStringLiteral("1.0"), "%.1f");
    edit->clearFocus();
    EXPECT_FALSE(edit->isVisible());

    // Words the C locale reads as a number but that name no value.
    for (const char* typed : {"abc", "nan", "-NaN"}) {
        edit->doEdit(QStringLiteral("1.0"), "%.1f");
        QTest::keyClicks(edit, QString::fromLatin1(typed));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_FALSE(edit->isVisible()) << typed;
    }
    EXPECT_EQ(proposed.count(), 0);
}

TEST_F(NumEditTest, NumEdit_TypedTextIsReadInTheCLocale)
{
    QSignalSpy proposed(edit, &CNumEdit::numberProposed);
    // Of the three texts only " 2.5 " is proposed: surrounding spaces are accepted, a decimal
    // comma is not read as 2.5, and empty text proposes nothing.
    edit->proposeText(QStringLiteral(" 2.5 "));
    edit->proposeText(QStringLiteral("2,5"));
    edit->proposeText(QString());
    ASSERT_EQ(proposed.count(), 1);
    EXPECT_DOUBLE_EQ(proposed.at(0).at(0).toDouble(), 2.5);
}

} // namespace
