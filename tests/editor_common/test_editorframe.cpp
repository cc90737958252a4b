/*
 * Checks how framePirelEditor wraps an editor form in a TPirelScrollView window. The window is a
 * closable top-level fixed at the editor's maximum size plus two pixels, with no frame, no bars
 * and no focus of its own, and a framed part-detail page is compared with a reference image. Tab
 * and Shift+Tab must cycle only through the editor's focusable controls, and isChild counts only
 * widgets below the viewport. The view's focus-in rule records a first and last scroll position
 * and shifts the height limit by later moves. queryList's order and matching by inheritance are
 * covered, as is the text form of each editor class identifier.
 */
#include "ReferenceImage.h"

#include <EditorGuids.h>
#include <QMimeSourceFactory.h>
#include <TPirelScrollView.h>
#include <queryList.h>

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

// These register and release the add-on's embedded image table so that fromMimeSource can find its
// pictures by name.
void qInitImages_vorn_xpq21_editor_partdetail_addon();
void qCleanupImages_vorn_xpq21_editor_partdetail_addon();

namespace {

// An empty type whose only job is to instantiate the view template.
class FixtureAddOn
{
};
using FixtureView = TPirelScrollView<FixtureAddOn>;

// ---- Framing -------------------------------------------------------------------------------------

// An editor form of a fixed most size with a column of buttons, as the editor add-ons make them.
class FixtureEditor : public QWidget
{
public:
    // Buttons sit at y = 10 + 30·i, so the default five reach 10 + 120 + 24 = 154, inside the
    // 200-pixel height; strong focus makes each one reachable by Tab.
    explicit FixtureEditor(int count = 5)
    {
        setMaximumSize(300, 200);
        resize(300, 200);
        for (int i = 0; i < count; ++i) {
            auto* button = new QPushButton(QStringLiteral("control %1").arg(i), this);
            button->setObjectName(QStringLiteral("control%1").arg(i));
            button->setFocusPolicy(Qt::StrongFocus);
            button->setGeometry(10, 10 + 30 * i, 120, 24);
            controls.append(button);
        }
    }
    QList<QPushButton*> controls;
};

TEST(EditorFrame_Framing, IsAClosableWindowFixedToTheEditorsMostSizePlusTwoWithoutFocusOrBars)
{
    auto* editor = new FixtureEditor;
    // A QPointer is used because the view deletes itself on close, and the end of the test waits
    // for this pointer to become null.
    QPointer<FixtureView> view = framePirelEditor<FixtureView>(editor);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isWindow());
    EXPECT_EQ(view->parentWidget(), nullptr);
    EXPECT_TRUE(view->windowFlags().testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(view->windowFlags().testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(view->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(view->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(view->focusProxy(), nullptr);
    EXPECT_EQ(view->frameWidth(), 0);
    EXPECT_FALSE(view->widgetResizable());
    // An editor maximum of 300×200 plus two pixels gives a fixed 302×202, as both limits show.
    EXPECT_EQ(view->maximumSize(), QSize(302, 202));
    EXPECT_EQ(view->minimumSize(), QSize(302, 202));
    EXPECT_EQ(view->widget(), editor);
    EXPECT_EQ(editor->parentWidget(), view->viewport());
    EXPECT_EQ(editor->pos(), QPoint(0, 0));

    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    EXPECT_EQ(view->size(), QSize(302, 202));
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(view->verticalScrollBar()->isVisible());
    EXPECT_EQ(editor->size(), QSize(300, 200));

    view->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.isNull(); }));
}

// A page of the part-detail window drawn from the add-on's embedded table, framed: the window is
// the page plus the frame's two pixels, with no scroll bar and no frame line.
TEST(EditorFrame_Framing, FramedPageFromTheEmbeddedTableLooksAsReviewed)
{
    qInitImages_vorn_xpq21_editor_partdetail_addon();
    auto* editor = new QWidget;
    auto* tab = new QLabel(editor);
    tab->setPixmap(fromMimeSource(QStringLiteral("pirel_PartDetailTab.png")));
    tab->setGeometry(0, 0, 616, 40);
    auto* page = new QLabel(editor);
    page->setPixmap(fromMimeSource(QStringLiteral("pirel_PartDetailGeneral.png")));
    page->setGeometry(0, 40, 616, 155);
    // The image table is released once the labels hold their pixmaps, and the assert below checks
    // that those pixmaps stay valid.
    qCleanupImages_vorn_xpq21_editor_partdetail_addon();
    ASSERT_FALSE(page->pixmap().isNull());
    editor->setMaximumSize(616, 195);
    editor->resize(616, 195);
    std::unique_ptr<FixtureView> view(framePirelEditor<FixtureView>(editor));
    // Delete-on-close is turned off so that the unique_ptr alone deletes the view.
    view->setAttribute(Qt::WA_DeleteOnClose, false);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // The page ends at 40 + 155 = 195, so a 616×195 editor framed gives 618×197.
    EXPECT_EQ(view->size(), QSize(618, 197));
    // The shown window is compared with the stored reference image named framed_partdetail_page in
    // the screens set.
    EXPECT_TRUE(matchesReference(*view, QStringLiteral("screens"), QStringLiteral("framed_partdetail_page")));
}

// ---- Tab and Shift+Tab ---------------------------------------------------------------------------

class EditorFrameFocus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor = new FixtureEditor;
        view.reset(framePirelEditor<FixtureView>(editor));
        view->setAttribute(Qt::WA_DeleteOnClose, false);
        view->show();
        // The window must be active, or the key clicks would not reach the focus widget.
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    }
    void TearDown() override { view.reset(); }

    // The key is sent to whichever widget holds focus, or to the view when none does. Backward is
    // Backtab with Shift, and the widget holding focus afterwards is returned.
    QWidget* tab(bool forward)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : view.get(),
                        forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        return QApplication::focusWidget();
    }

    FixtureEditor* editor = nullptr;
    std::unique_ptr<FixtureView> view;
};

TEST_F(EditorFrameFocus, TabAndShiftTabGoRoundTheEditorsControlsOnly)
{
    QList<QPushButton*>& c = editor->controls;
    c.at(0)->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), c.at(0));
    // Forward through every control and round again to the first.
    for (int i = 1; i <= c.size(); ++i)
        EXPECT_EQ(tab(true), c.at(i % c.size())) << "tab " << i;
    // Backward from the first to the last, then on down.
    EXPECT_EQ(tab(false), c.last());
    // With five controls, the second press backward lands on index 3.
    EXPECT_EQ(tab(false), c.at(c.size() - 2));
}

TEST_F(EditorFrameFocus, TabSkipsHiddenDisabledAndUntabbableControls)
{
    QList<QPushButton*>& c = editor->controls;
    // Controls 1 to 3 are each excluded in a different way, so focus can only alternate between 0
    // and 4 in either direction.
    c.at(1)->hide();
    c.at(2)->setEnabled(false);
    c.at(3)->setFocusPolicy(Qt::ClickFocus);
    c.at(0)->setFocus();
    EXPECT_EQ(tab(true), c.at(4));
    EXPECT_EQ(tab(true), c.at(0));
    EXPECT_EQ(tab(false), c.at(4));
    EXPECT_EQ(tab(false), c.at(0));
}

TEST_F(EditorFrameFocus, NeverTabsToTheViewItsViewportOrItsBars)
{
    // Scroll bars and viewport that could take the focus still never get it.
    view->viewport()->setFocusPolicy(Qt::StrongFocus);
    view->verticalScrollBar()->setFocusPolicy(Qt::StrongFocus);
    view->horizontalScrollBar()->setFocusPolicy(Qt::StrongFocus);
    view->setFocusPolicy(Qt::StrongFocus);
    editor->controls.at(0)->setFocus();
    // Fifteen presses in a pattern of two forward and one back, so both directions cross the whole
    // editor several times.
    for (int i = 0; i < 3 * editor->controls.size(); ++i) {
        QWidget* focus = tab(i % 3 != 2);
        ASSERT_TRUE(focus);
        EXPECT_TRUE(view->isChild(focus)) << qPrintable(focus->objectName());
    }
}

TEST_F(EditorFrameFocus, IsChildHoldsForWidgetsBelowTheViewportOnly)
{
    EXPECT_TRUE(view->isChild(editor));
    EXPECT_TRUE(view->isChild(editor->controls.at(0)));
    // The viewport, the view, its bars, null and an unrelated widget are all outside, even though
    // the viewport is the editor's parent.
    EXPECT_FALSE(view->isChild(view->viewport()));
    EXPECT_FALSE(view->isChild(view.get()));
    EXPECT_FALSE(view->isChild(view->verticalScrollBar()));
    EXPECT_FALSE(view->isChild(nullptr));
    QWidget outside;
    EXPECT_FALSE(view->isChild(&outside));
}

// ---- The focus-in rule ---------------------------------------------------------------------------

TEST(EditorFrame_FocusIn, LaterPositionsAtOrBelowTheFirstMoveTheHeightLimitByTheirDistanceToTheLast)
{
    // A view smaller than its editor, so that it has somewhere to scroll.
    auto* editor = new FixtureEditor(20);
    editor->setMaximumSize(300, 700);
    editor->resize(300, 700);
    FixtureView view;
    view.setWidget(editor);
    // setFixedSize pins both height limits to 200; raising only the maximum to 400 then gives the
    // rule a limit it can move.
    view.setFixedSize(320, 200);
    view.setMaximumHeight(400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // A scroll range of at least 100 keeps every step position below from being clamped.
    ASSERT_GE(view.verticalScrollBar()->maximum(), 100);

    struct Step
    {
        int position;
        int maximumHeight; // after the focus-in
        int first;
        int last;
    };
    // Trace of the rule: from 40, a move to 70 adds 70 − 40 = 30, giving 430; 50 then adds 50 − 70
    // = −20, giving 410; and 40 adds −10, back to 400.
    const Step steps[] = {
        {40, 400, 40, 40}, // the first position is only recorded
        {70, 430, 40, 70}, // below: grows by the distance to the last
        {70, 430, 40, 70}, // the same as the last: nothing
        {20, 430, 40, 70}, // above the first: nothing
        {50, 410, 40, 50}, // between: shrinks by the distance to the last
        {40, 400, 40, 40}, // at the first again
    };
    // −1 marks that no first position has been recorded yet.
    EXPECT_EQ(view.firstPosition(), -1);
    for (const Step& step : steps) {
        view.verticalScrollBar()->setValue(step.position);
        // The focus-in event is sent directly, so the rule runs without any real change of focus.
        QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(&view, &focusIn);
        EXPECT_EQ(view.maximumHeight(), step.maximumHeight) << "at " << step.position;
        EXPECT_EQ(view.firstPosition(), step.first) << "at " << step.position;
        EXPECT_EQ(view.lastPosition(), step.last) << "at " << step.position;
    }
}

// ---- The object query ----------------------------------------------------------------------------

TEST(EditorCommon_QueryList, ListsInheritingObjectsParentsFirstReparentedLast)
{
    QWidget root;
    auto* a = new QWidget(&root);
    a->setObjectName(QStringLiteral("a"));
    auto* a1 = new QPushButton(a);
    a1->setObjectName(QStringLiteral("a1"));
    auto* b = new QPushButton(&root);
    b->setObjectName(QStringLiteral("b"));
    auto* b1 = new QLineEdit(b);
    b1->setObjectName(QStringLiteral("b1"));
    auto* c = new QPushButton(&root);
    c->setObjectName(QStringLiteral("c"));
    // Reparenting puts a1 last among root's children, and a is left with none.
    a1->setParent(&root); // moves behind c

    auto names = [](const QObjectList& list) {
        QStringList out;
        for (QObject* o : list)
            out << o->objectName();
        return out.join(QLatin1Char(' '));
    };
    // Results are listed parent first, each followed by its children, in child order, and never
    // include the root itself. QAbstractButton matching the push buttons shows that matching is by
    // inheritance, not by exact class name.
    EXPECT_EQ(names(queryList(&root, "QPushButton")), QStringLiteral("b c a1"));
    EXPECT_EQ(names(queryList(&root, "QWidget")), QStringLiteral("a b b1 c a1"));
    EXPECT_EQ(names(queryList(&root, "QAbstractButton")), QStringLiteral("b c a1"));
    EXPECT_TRUE(queryList(&root, "QSlider").isEmpty());
    // A null root gives an empty list.
    EXPECT_TRUE(queryList(nullptr, "QWidget").isEmpty());
}

// ---- Class identifiers --------------------------------------------------------------------------

TEST(EditorCommon_Guids, EachIdentifierIsItsEditorsText)
{
    const struct {
        const Z_GUID& id;
        const char* text;
    } cases[] = {
        {EditorGuids::commonDetail, "{802dbcf2-62c1-4f74-b324-3ad8e1df4a00}"},
        {EditorGuids::partDetail, "{dc21260b-303d-4b3c-b6fe-3fd92456225f}"},
        {EditorGuids::dialogsAddOn, "{1aca2154-5efa-4154-8cf4-10a8b1b8720f}"},
        {EditorGuids::partMixer, "{fa5acd17-920e-4385-b8a7-2aebee9fdd63}"},
    };
    // Each identifier, turned into a QUuid, must print as its braced lowercase text.
    for (const auto& c : cases)
        EXPECT_EQ(c.id.toQUuid().toString(), QLatin1String(c.text));
}

} // namespace
