/*
 * Tests CLabelDisplay through what it shows: the text and the two-character strip, the alternative
 * display and its hold timer, typed entry through a CNumEdit opened by double-click, and the
 * pixmap face for enabled, disabled, strip and focus states. The fixture puts one label of kSize
 * in a 100x40 window. Tests that need focus or mouse input call showActive first so the window is
 * active. fireAltEnd sends the hold timer's own event by hand, so no test waits out the hold.
 * Faces are read back by turning the pixmap into an image and sampling pixels.
 */
#include <CLabelDisplay.h>
#include <CNumEdit.h>

#include <gtest/gtest.h>

#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Every label here is 60x20, and the strip test builds each of its rows at this size so one row
// fills the face.
const QSize kSize(60, 20);

// Fires the oldest pending end of the alternative display at once, as its timer would after the
// hold; false when none is pending.
bool fireAltEnd(CLabelDisplay& label)
{
    // Only an active timer counts as pending, and the first active child timer found is the one
    // fired.
    for (QTimer* timer : label.findChildren<QTimer*>()) {
        if (!timer->isActive())
            continue;
        // These checks also confirm the timer was armed for the class's hold and fires once.
        EXPECT_EQ(timer->interval(), CLabelDisplay::kAltDisplayHoldMs);
        EXPECT_TRUE(timer->isSingleShot());
        // QTimer treats an event with its own id as expiry: a single-shot timer stops and emits
        // timeout. So a fired hold is no longer active and is not found again.
        QTimerEvent tick(timer->timerId());
        QCoreApplication::sendEvent(timer, &tick);
        return true;
    }
    return false;
}

// Colours drawn into the face are 8-bit: one step of rounding either way is the same colour.
::testing::AssertionResult sameColour(const QColor& drawn, const QColor& expected)
{
    // Each channel may differ by one, so drawn (127,128,129) matches expected (128,128,128).
    if (qAbs(drawn.red() - expected.red()) <= 1 && qAbs(drawn.green() - expected.green()) <= 1
        && qAbs(drawn.blue() - expected.blue()) <= 1)
        return ::testing::AssertionSuccess();
    // The message names both colours in #rrggbb form, so a mismatch shows what was drawn.
    return ::testing::AssertionFailure() << drawn.name().toStdString() << " is not " << expected.name().toStdString();
}

class LabelDisplay : public ::testing::Test {
protected:
    LabelDisplay()
    {
        window.resize(100, 40);
        // The window owns the label and deletes it, and a test that deletes it early sets the
        // pointer to null.
        label = new CLabelDisplay(&window, "label");
        label->setGeometry(QRect(QPoint(10, 10), kSize));
    }
    void showActive()
    {
        window.show();
        window.activateWindow();
        // A failed ASSERT here returns only from this helper. gtest still records the failure, but
        // the calling test runs on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    CLabelDisplay* label = nullptr;
};

} // namespace

// ---- Text --------------------------------------------------------------------------------------

TEST_F(LabelDisplay, Label_SetTextShowsAndSkipsTheTextAlreadyShown)
{
    label->setText(QStringLiteral("12.5"));
    EXPECT_EQ(label->text(), QStringLiteral("12.5"));
    // The cache key identifies the pixmap built for the face, so an equal key after the same text
    // means no rebuild.
    const qint64 built = label->face().cacheKey();
    EXPECT_FALSE(label->face().isNull());
    label->setText(QStringLiteral("12.5"));
    EXPECT_EQ(label->face().cacheKey(), built);
    // A different text builds a new face, so the key must change.
    label->setText(QStringLiteral("13.0"));
    EXPECT_NE(label->face().cacheKey(), built);
}

TEST_F(LabelDisplay, Label_SetTextNoUnitDropsTwoCharacters)
{
    // The last two characters go whatever they are: "abcde" keeps "abc" and "ab" leaves an empty
    // text, but the single "x" stays whole.
    struct Case {
        const char* given;
        const char* shown;
    } const cases[] = {{"12 dB", "12 "}, {"abcde", "abc"}, {"x", "x"}, {"ab", ""}};
    for (const Case& c : cases) {
        label->setTextNoUnit(QString::fromLatin1(c.given));
        EXPECT_EQ(label->text(), QString::fromLatin1(c.shown)) << c.given;
    }
}

// ---- Alternative display -----------------------------------------------------------------------

TEST_F(LabelDisplay, Label_AlternativeDisplayEndsAfterItsHold)
{
    label->setText(QStringLiteral("normal"));
    // Begin keeps the current text on show, and texts set after it go to the alternative and show
    // at once.
    label->altDisplayBegin();
    EXPECT_EQ(label->text(), QStringLiteral("normal"));
    label->setText(QStringLiteral("alt"));
    EXPECT_EQ(label->text(), QStringLiteral("alt"));
    // End does not restore yet: the alternative stays on show until the hold's timer fires.
    label->altDisplayEnd();
    EXPECT_EQ(label->text(), QStringLiteral("alt"));
    ASSERT_TRUE(fireAltEnd(*label));
    EXPECT_EQ(label->text(), QStringLiteral("normal"));
    // The next alternative display starts from an empty slot, and an empty text changes nothing
    // once a text was set.
    label->altDisplayBegin();
    EXPECT_EQ(label->text(), QStringLiteral("normal"));
    label->setText(QStringLiteral("alt 2"));
    label->altDisplayEnd();
    ASSERT_TRUE(fireAltEnd(*label));
    EXPECT_EQ(label->text(), QStringLiteral("normal"));
}

TEST_F(LabelDisplay, Label_NestedBeginKeepsTheAlternativeUntilItsOwnEnd)
{
    label->setText(QStringLiteral("normal"));
    label->altDisplayBegin();
    label->setText(QStringLiteral("alt"));
    label->altDisplayEnd();
    // A second begin inside the hold: the first end's timer still fires, but it must not restore
    // while a newer begin is open.
    label->altDisplayBegin();
    ASSERT_TRUE(fireAltEnd(*label));
    EXPECT_EQ(label->text(), QStringLiteral("alt"));
    // Only the end matching the last begin restores the normal text, and then no timer is left
    // active.
    label->altDisplayEnd();
    ASSERT_TRUE(fireAltEnd(*label));
    EXPECT_EQ(label->text(), QStringLiteral("normal"));
    EXPECT_FALSE(fireAltEnd(*label));
}

TEST_F(LabelDisplay, Label_EndWithoutBeginStartsNothing)
{
    // An end with no open begin arms no timer.
    label->altDisplayEnd();
    EXPECT_FALSE(fireAltEnd(*label));
}

// The hold's timer belongs to the label: deleting the label within the hold ends it too.
TEST_F(LabelDisplay, Label_DeletedLabelDropsItsPendingEnd)
{
    label->altDisplayBegin();
    label->altDisplayEnd();
    // QPointer nulls itself when the QTimer is destroyed, so it shows whether the timer died with
    // the label.
    QPointer<QTimer> timer = label->findChild<QTimer*>();
    ASSERT_TRUE(timer);
    ASSERT_TRUE(timer->isActive());
    delete label;
    // Deleting the label also removes it from the window's children, and the null pointer keeps
    // the fixture from using it.
    label = nullptr;
    EXPECT_TRUE(timer.isNull());
}

// ---- Typed entry -------------------------------------------------------------------------------

TEST_F(LabelDisplay, Label_DoubleClickOffersTheNumberInTheEditFormat)
{
    struct Case {
        const char* format;
        const char* offered;
    } const cases[] = {{"", "3.1"}, {"%.3f", "3.142"}};
    showActive();
    for (const Case& c : cases) {
        // Each case uses a new label, so findChild cannot pick up the edit box from the case
        // before.
        CLabelDisplay entry(&window, "entry");
        entry.setGeometry(QRect(QPoint(10, 10), kSize));
        entry.show();
        entry.setText(QStringLiteral("3.14159"));
        entry.setEditable(true);
        entry.setEditFormat(QString::fromLatin1(c.format));
        QTest::mouseDClick(&entry, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        auto* box = entry.findChild<NS_Utilities::CNumEdit*>();
        ASSERT_NE(box, nullptr) << c.format;
        EXPECT_EQ(box->text(), QString::fromLatin1(c.offered)) << c.format;

        QSignalSpy changed(&entry, SIGNAL(valueChanged(double)));
        // proposeText acts as the user committing a text. The label emits valueChanged once with
        // 7.25 and takes the focus back.
        box->proposeText(QStringLiteral("7.25"));
        ASSERT_EQ(changed.count(), 1);
        EXPECT_DOUBLE_EQ(changed.at(0).at(0).toDouble(), 7.25);
        EXPECT_TRUE(entry.hasFocus());
    }
}

TEST_F(LabelDisplay, Label_DoubleClickWithoutEditableOpensNothing)
{
    showActive();
    label->setText(QStringLiteral("1.0"));
    // Without setEditable the same double-click creates no edit box.
    QTest::mouseDClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(label->findChild<NS_Utilities::CNumEdit*>(), nullptr);
}

// ---- Faces -------------------------------------------------------------------------------------

TEST_F(LabelDisplay, Label_DisabledFillWithAndWithoutGreyText)
{
    label->setText(QStringLiteral("MMMM"));
    label->setEnabled(false);
    QImage face = label->face().toImage();
    // While grey text is off, the disabled fill (52,54,63) covers every pixel, even under a wide
    // text like "MMMM".
    const QColor fill(52, 54, 63);
    bool anyOther = false;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            anyOther |= face.pixelColor(x, y) != fill;
    EXPECT_FALSE(anyOther) << "a disabled label without grey text shows its fill only";

    label->setGreyOnDisable(true);
    // The text changes so the face is built again. Grey text is drawn in (128,128,128).
    label->setText(QStringLiteral("WWWW"));
    face = label->face().toImage();
    bool grey = false;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            grey |= face.pixelColor(x, y) == QColor(128, 128, 128);
    EXPECT_TRUE(grey);
}

TEST_F(LabelDisplay, Label_StripRowForEnabledAndDisabled)
{
    // The strip is two rows high: row 0 red for enabled and row 1 blue for disabled.
    QPixmap strip(kSize.width(), kSize.height() * 2);
    {
        QPainter p(&strip);
        p.fillRect(QRect(QPoint(0, 0), kSize), Qt::red);
        p.fillRect(QRect(QPoint(0, kSize.height()), kSize), Qt::blue);
    }
    label->setcombinedImage(strip);
    label->setnSubImages(2);
    // An empty text and then a space make sure the shown text differs, so the face is rebuilt with
    // the strip.
    label->setText(QString());
    label->setText(QStringLiteral(" "));
    EXPECT_EQ(label->face().toImage().pixelColor(1, 1), QColor(Qt::red));
    label->setEnabled(false);
    EXPECT_EQ(label->face().toImage().pixelColor(1, 1), QColor(Qt::blue));
    // One row only: a disabled label falls back to the disabled fill.
    label->setnSubImages(1);
    // Another new text forces the rebuild after the row count drops to one.
    label->setText(QStringLiteral("  "));
    EXPECT_EQ(label->face().toImage().pixelColor(1, 1), QColor(52, 54, 63));
}

TEST_F(LabelDisplay, Label_FocusTintsOrInvertsTheFace)
{
    const QColor grey(128, 128, 128);
    const QColor focus = QColor::fromHsv(240, 128, 255);
    QPalette pal = label->palette();
    pal.setColor(label->backgroundRole(), grey);
    pal.setColor(label->foregroundRole(), QColor(0, 0, 0));
    label->setPalette(pal);
    label->setText(QStringLiteral(" "));
    label->setFocusColor(focus);
    // The label must accept keyboard focus, or setFocus below would do nothing.
    EXPECT_EQ(label->focusPolicy(), Qt::StrongFocus);
    showActive();
    label->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return label->hasFocus(); }));
    // Grey takes the focus hue and its saturation, and keeps its own value.
    EXPECT_TRUE(sameColour(label->face().toImage().pixelColor(1, 1), QColor::fromHsv(240, 128, 128)));

    // With inverse on, losing focus shows the plain background and regaining focus fills with the
    // focus colour itself.
    label->setInverseColorOnFocus(true);
    label->clearFocus();
    EXPECT_EQ(label->face().toImage().pixelColor(1, 1), grey);
    label->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return label->hasFocus(); }));
    EXPECT_TRUE(sameColour(label->face().toImage().pixelColor(1, 1), focus));
}
