/*
 * Tests CPopup, a selector bound to a parameter of a fake memory API, together with its grid
 * window CPopupItem. ModeBindingTest supplies the window, api, address, store, report and written
 * helpers. PopupTest adds a popup on that address and binds it on demand, and PopupGridTest opens
 * the grid and reads its rows and cells. The tests cover label parsing and sorting, value offsets,
 * defaults, confirmation hooks, dynamic lists fetched by table id, entry removal, group sizes,
 * keyboard moves in the grid and the ways the grid closes.
 */
#include "ButtonClicks.h"
#include "test_popup_binding.h"

#include <CPopup.h>
#include <CPopupItem.h>
#include <CPopupLabel.h>
#include <IConfirmUserAction.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

// Joins stem plus index with ';', e.g. numbered(3) gives "L0;L1;L2"; a count of 0 gives an empty
// string.
QString numbered(int count, const QString& stem = QStringLiteral("L"))
{
    QStringList labels;
    for (int i = 0; i < count; ++i)
        labels.append(stem + QString::number(i));
    return labels.join(QLatin1Char(';'));
}

// A confirmation hook whose answer the test decides.
class ScriptedConfirm : public NS_Utilities::IConfirmUserAction {
public:
    // An answer of 0 lets the change through and 1 refuses it, as the confirmation cases show.
    std::function<int32_t(QWidget*, int, int)> answer = [](QWidget*, int, int) { return 0; };
    int asked = 0;
    // Starts at -2, a value that is not used as a selection in these tests, so a hook that was
    // never called shows up.
    int oldValue = -2;
    int newValue = -2;
    // The arguments are recorded before the answer runs, because an answer may delete the
    // selector.
    int32_t confirmUserAction(QWidget* selector, int oldV, int newV) override
    {
        ++asked;
        oldValue = oldV;
        newValue = newV;
        return answer(selector, oldV, newV);
    }
};

// A mode pop-up bound to the part-mode parameter of the test double.
class PopupTest : public ModeBindingTest {
protected:
    void SetUp() override
    {
        popup = new CPopup(&window, "mode");
        popup->setGeometry(10, 10, 60, 18);
        popup->setNamedAddress(address());
    }
    void bind()
    {
        popup->ensurePolished();
        ModeBindingTest::bind();
    }
    void report(int value) { ModeBindingTest::report(*popup, value); }

    CPopup* popup = nullptr;
};

// ---- Labels and values ---------------------------------------------------------------------------

TEST_F(PopupTest, Popup_LabelsDropEmptyPiecesAndKeepTheSelection)
{
    QSignalSpy changed(popup, SIGNAL(selectionChanged(int)));
    popup->setLabels(QStringLiteral("A;;B;"));
    EXPECT_EQ(popup->labels(), QStringLiteral("A;B"));
    EXPECT_EQ(popup->labelList().size(), 2);
    popup->setSelection(1);
    // Index 1 of the cleaned list is "B", not the "" that the raw text has at that position.
    EXPECT_EQ(popup->text(), QStringLiteral("B"));
    popup->setLabels(QStringLiteral("A;B"));
    EXPECT_EQ(popup->labels(), QStringLiteral("A;B"));
    // A new list keeps index 1, so the text becomes "Y"; setLabels emits nothing, which leaves the
    // single signal from setSelection.
    popup->setLabels(QStringLiteral("X;Y;Z"));
    EXPECT_EQ(popup->currentSelection(), 1);
    EXPECT_EQ(popup->text(), QStringLiteral("Y"));
    EXPECT_EQ(changed.count(), 1);
    // An unsorted list needs no value mapping.
    EXPECT_TRUE(popup->valueMapping().isEmpty());
}

TEST_F(PopupTest, Popup_OffsetAddsToWritesAndValuesOutsideTheListChangeNothing)
{
    // With the lowest value 10 the offset is 10, so report(11) selects index 11 - 10 = 1.
    setLowest(10);
    popup->setLabels(numbered(5));
    report(11);
    bind();
    EXPECT_EQ(popup->valueOffset(), 10);
    EXPECT_EQ(popup->currentSelection(), 1);
    EXPECT_TRUE(api.writes.isEmpty()) << "a shown value is not written back";

    QSignalSpy changed(popup, SIGNAL(selectionChanged(int)));
    popup->setSelection(2);
    // Index 2 is written as 2 + 10 = 12, with post-notify.
    EXPECT_EQ(written(), QList<int>{12});
    EXPECT_EQ(api.writes.last().action, IMemAPI::kPostNotify);
    EXPECT_EQ(changed.count(), 1);

    // 9 is below the offset, 15 = 10 + 5 is one past the last label and -3 is negative, so none of
    // them moves the selection.
    for (int outside : {9, 15, -3}) {
        report(outside);
        EXPECT_EQ(popup->currentSelection(), 2) << outside;
    }
    // -1 and 5 are out of range and 2 is already selected, so none of these writes or signals.
    for (int index : {-1, 5, 2})
        popup->setSelection(index);
    EXPECT_EQ(written(), QList<int>{12});
    EXPECT_EQ(changed.count(), 1);
    // Index 7 lies outside the five labels and maps to 0.
    EXPECT_EQ(popup->calculateValueFromIndex(7), 0);
}

TEST_F(PopupTest, Popup_SortedListMapsLabelsToInputPositions)
{
    popup->setSorted(true);
    popup->setLabels(QStringLiteral("30;10;20"));
    EXPECT_EQ(popup->labels(), QStringLiteral("10;20;30"));
    // Each sorted label keeps the position it had in the input: 10 was at 1, 20 at 2 and 30 at 0.
    EXPECT_EQ(popup->valueMapping(), (QVector<int>{1, 2, 0}));
    bind();
    // Value 0 is the input position of "30", which sits at sorted index 2.
    report(0);
    EXPECT_EQ(popup->currentSelection(), 2);
    EXPECT_EQ(popup->text(), QStringLiteral("30"));
    popup->setSelection(0);
    // Sorted index 0 writes its input position, 1.
    EXPECT_EQ(written(), QList<int>{1});

    // A piece not written as a plain number has no input position and writes nothing.
    popup->setLabels(QStringLiteral("020;5"));
    EXPECT_EQ(popup->labels(), QStringLiteral("5;20"));
    // "020" sorts as 20 but has mapping -1, so choosing it moves the selection and leaves the
    // writes at {1}.
    EXPECT_EQ(popup->valueMapping(), (QVector<int>{1, -1}));
    popup->setSelection(1);
    EXPECT_EQ(popup->currentSelection(), 1);
    EXPECT_EQ(written(), QList<int>{1});
}

TEST_F(PopupTest, Popup_DefaultsAndPastesWriteBackStoredAndCopiesDoNot)
{
    popup->setLabels(numbered(8));
    store(2);
    bind();
    api.defaults[FakeMemAPI::keyOf(kElement, kParameter, kChannel)] = 5;
    api.altDefaults[FakeMemAPI::keyOf(kElement, kParameter, kChannel)] = 6;

    // With action 4 the selection stays on the stored 2; with action 1 the default 5 is both shown
    // and written.
    popup->process(nullptr, 4, 0);
    EXPECT_EQ(popup->currentSelection(), 2) << "the alternative default shows the stored value";
    popup->process(nullptr, 1, 0);
    EXPECT_EQ(popup->currentSelection(), 5);
    EXPECT_EQ(written(), QList<int>{5});
}

TEST_F(PopupTest, Popup_SilentSelectionUsesTheMappingAndWritesNothing)
{
    popup->setSorted(true);
    popup->setLabels(QStringLiteral("30;10;20"));
    bind();
    api.writes.clear();
    QSignalSpy changed(popup, SIGNAL(selectionChanged(int)));
    // The value goes through the mapping: 0 is the input position of "30", which is shown at index
    // 2.
    popup->setSelectText(0);
    EXPECT_EQ(popup->currentSelection(), 2);
    EXPECT_EQ(popup->text(), QStringLiteral("30"));
    // With mapping off, 9 is taken as an index as it stands, even though there are only three
    // labels.
    popup->setSelectText(9, false);
    EXPECT_EQ(popup->currentSelection(), 9);
    EXPECT_EQ(popup->text(), QStringLiteral("10")) << "an invalid selection shows label 0";
    // No label has input position 7, so the selection becomes -1.
    popup->setSelectText(7);
    EXPECT_EQ(popup->currentSelection(), -1);
    EXPECT_TRUE(api.writes.isEmpty());
    EXPECT_EQ(changed.count(), 0);

    // While disabled (without grey), even a silent selection is ignored.
    popup->setEnabled(false);
    popup->setSelectText(1, false);
    EXPECT_EQ(popup->currentSelection(), -1);
}

// ---- Disabled ------------------------------------------------------------------------------------

TEST_F(PopupTest, Popup_DisabledWithoutGreyShowsDashesAndRefusesChoices)
{
    popup->setLabels(numbered(4));
    bind();
    popup->setSelection(1);
    api.writes.clear();
    popup->setEnabled(false);
    // Disabled without grey shows dashes in place of the label and refuses any choice.
    EXPECT_EQ(popup->text(), QStringLiteral("---"));
    popup->setSelection(2);
    EXPECT_EQ(popup->currentSelection(), 1);
    EXPECT_TRUE(api.writes.isEmpty());
    popup->setEnabled(true);
    EXPECT_EQ(popup->text(), QStringLiteral("L1"));

    // Once grey-on-disable is set, a disabled popup keeps its text and still writes choices.
    popup->setGreyOnDisable(true);
    popup->setEnabled(false);
    EXPECT_EQ(popup->text(), QStringLiteral("L1"));
    popup->setSelection(3);
    EXPECT_EQ(popup->currentSelection(), 3);
    EXPECT_EQ(written(), QList<int>{3});
}

// ---- Confirmation --------------------------------------------------------------------------------

TEST_F(PopupTest, Popup_ConfirmActionDecidesTheChoice)
{
    struct Case {
        const char* what;
        int initial;
        int32_t answer;
        int asked;
        int selection;
        QList<int> writes;
    };
    // With no current selection the hook is never asked and the change to 3 does not happen.
    const Case cases[] = {
        {"accepted", 1, 0, 1, 3, {3}},
        {"refused", 1, 1, 1, 1, {}},
        {"no current selection", -1, 0, 0, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds its own selector on the stack and binds it directly, so no state
        // carries over between cases.
        CPopup selector(&window, "confirmed");
        selector.setNamedAddress(address());
        selector.setLabels(numbered(6));
        bindWidgets(api, &selector, kChannel);
        // The initial selection is set silently, and the writes are cleared so that only the
        // confirmed change is counted.
        selector.setSelectText(c.initial, false);
        api.writes.clear();
        ScriptedConfirm confirm;
        confirm.answer = [&](QWidget*, int, int) { return c.answer; };
        selector.setUserConfirmAction(&confirm);
        // The hook receives the old selection and the proposed 3 before anything changes.
        selector.setSelectionConfirm(3);
        EXPECT_EQ(confirm.asked, c.asked);
        if (c.asked) {
            EXPECT_EQ(confirm.oldValue, c.initial);
            EXPECT_EQ(confirm.newValue, 3);
        }
        EXPECT_EQ(selector.currentSelection(), c.selection);
        EXPECT_EQ(written(), c.writes);
    }
}

TEST_F(PopupTest, Popup_ConfirmActionThatDeletesTheSelectorStopsTheChange)
{
    popup->setLabels(numbered(6));
    bind();
    popup->setSelectText(1, false);
    api.writes.clear();
    ScriptedConfirm confirm;
    // QPointer becomes null once the hook deletes the popup, which the test then checks instead of
    // touching a dangling pointer.
    QPointer<CPopup> guard(popup);
    confirm.answer = [](QWidget* selector, int, int) {
        delete selector;
        return 0;
    };
    popup->setUserConfirmAction(&confirm);
    // Deleted inside the hook, the selector must not go on to write.
    popup->setSelectionConfirm(4);
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(api.writes.isEmpty());
}

// ---- Dynamic lists -------------------------------------------------------------------------------

TEST_F(PopupTest, Popup_DynamicListStaysPendingWithoutMemoryAPIThenFetches)
{
    api.stringLists.insert(5, {QStringLiteral("Saw"), QStringLiteral("Square"), QStringLiteral("Noise")});
    popup->setTableId(5);
    QSignalSpy ids(popup, SIGNAL(updateTableId(int)));
    QSignalSpy created(popup, SIGNAL(dynamicListCreated(CPopup*)));
    // Without a memory API the list stays pending: each of these calls announces table 5 and a
    // creation, and the labels stay empty.
    popup->setSelection(0);
    popup->removeMenuEntry(0);
    EXPECT_EQ(popup->tableId(), 5);
    EXPECT_EQ(ids.count(), 2);
    EXPECT_EQ(ids.at(0).at(0).toInt(), 5);
    EXPECT_EQ(created.count(), 2);
    EXPECT_TRUE(popup->labels().isEmpty());

    // Binding shows the stored value, and that fetches the list.
    bind();
    // A fetched table is stored as -(id + 1), so 5 becomes -6; the same rule turns 2 into -3
    // below.
    EXPECT_EQ(popup->tableId(), -6);
    EXPECT_EQ(popup->labels(), QStringLiteral("Saw;Square;Noise"));
    EXPECT_EQ(popup->currentSelection(), 0);
    EXPECT_EQ(created.count(), 3);
    popup->setSelection(2);
    EXPECT_EQ(ids.last().at(0).toInt(), -6) << "every fetch announces the stored id";
    EXPECT_EQ(created.count(), 3) << "a fetched table is not fetched again";
    EXPECT_EQ(written(), QList<int>{2});
}

TEST_F(PopupTest, Popup_ForcedRecreationRefetchesAndAnnouncesTheSelectionAgain)
{
    api.stringLists.insert(2, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    popup->setTableId(2);
    // 99 lies outside the three fetched labels, so recreation finds no selection and writes
    // nothing.
    store(99);
    bind();
    QSignalSpy changed(popup, SIGNAL(selectionChanged(int)));
    api.writes.clear();
    popup->forceDynamicListRecreation(0);
    EXPECT_EQ(popup->currentSelection(), -1);
    EXPECT_TRUE(api.writes.isEmpty());
    EXPECT_EQ(changed.count(), 0);

    popup->setSelection(2);
    // The list changes behind the popup; forced recreation fetches it again, writes the kept index
    // 2 once more and announces it.
    api.stringLists[2] = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z"), QStringLiteral("W")};
    api.writes.clear();
    changed.clear();
    popup->forceDynamicListRecreation(0);
    EXPECT_EQ(popup->tableId(), -3);
    EXPECT_EQ(popup->labels(), QStringLiteral("X;Y;Z;W"));
    EXPECT_EQ(written(), QList<int>{2});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(popup->text(), QStringLiteral("Z"));
}

// ---- Removal and groups --------------------------------------------------------------------------

TEST_F(PopupTest, Popup_RemovedRangeKeepsTheValuesOfTheRest)
{
    setLowest(20);
    popup->setLabels(numbered(10));
    bind();
    // Removing positions 2 to 4 drops three of ten labels, leaving seven, and the mapping keeps
    // the original positions of the rest.
    popup->removeMenuRange(2, 4);
    EXPECT_EQ(popup->labelList().size(), 7);
    EXPECT_EQ(popup->valueMapping(), (QVector<int>{0, 1, 5, 6, 7, 8, 9}));
    api.writes.clear();
    popup->setSelection(2);
    // Sorted index 2 now maps to position 5, written as 5 + 20 = 25.
    EXPECT_EQ(written(), QList<int>{25});
    // 27 - 20 = 7 is position 7, which is now at index 4.
    report(27);
    EXPECT_EQ(popup->currentSelection(), 4);

    // Positions outside the list are ignored.
    popup->removeMenuEntry(42);
    popup->removeMenuEntry(-1);
    EXPECT_EQ(popup->labelList().size(), 7);
}

TEST_F(PopupTest, Popup_GroupOverrideParsesSizesAndReadsBackEmpty)
{
    popup->setGroupOverride(QStringLiteral("4;4"));
    EXPECT_EQ(popup->getGroupOverride(), (QVector<unsigned short>{4, 4}));
    // The sizes are kept for getGroupOverride, while the groupOverride property reads back empty.
    EXPECT_TRUE(popup->groupOverride().isEmpty());
    popup->setGroupOverride(QStringLiteral("x;-1;;3"));
    // "x" reads as 0, -1 wraps to 65535 in unsigned short, and the empty piece is dropped.
    EXPECT_EQ(popup->getGroupOverride(), (QVector<unsigned short>{0, 65535, 3}));
    popup->setGroupOverride(QStringLiteral("4;4"));
    EXPECT_EQ(popup->getGroupOverride(), (QVector<unsigned short>{4, 4}));
}

TEST_F(PopupTest, Popup_LabelSizeFollowsTheTextsWhenAsked)
{
    popup->setLabels(QStringLiteral("a;a much longer label"));
    // By default the label size stays 37 by 16 whatever the texts are.
    EXPECT_EQ(popup->labelSize(), QSize(37, 16));
    popup->setLabelSizeToContents(true);
    const QRect bounds = popup->fontMetrics().boundingRect(QStringLiteral("a much longer label"))
                             .united(popup->fontMetrics().boundingRect(QStringLiteral("a")));
    // Sized to contents, the label takes the union of the texts' bounding rectangles plus the
    // small border.
    EXPECT_EQ(popup->labelSize(), bounds.size() + CPopup::smallBorder);
}

// ---- The grid ------------------------------------------------------------------------------------

class PopupGridTest : public PopupTest {
protected:
    CPopupItem* open()
    {
        window.show();
        // dynamicPopup builds the grid, and PopupItem returns it.
        popup->dynamicPopup();
        return popup->PopupItem();
    }
    // Rows are padded with -1 up to the column count, so only the other cells are counted.
    static QVector<int> rowLengths(const CPopupItem* item)
    {
        QVector<int> lengths;
        for (const auto& row : item->rows())
            lengths.append(int(std::count_if(row.begin(), row.end(), [](int v) { return v != -1; })));
        return lengths;
    }
    void key(CPopupItem* item, Qt::Key k) { QTest::keyClick(item, k); }
};

TEST_F(PopupGridTest, PopupGrid_RowsFollowGroupingPrefixAndSizes)
{
    struct Case {
        const char* what;
        QString labels;
        bool grouping;
        int columns;
        QString sizes;
        QVector<int> rows;
    };
    // Without grouping, the labels are spread evenly over ceil(n / columns) rows, e.g. 25 in 12
    // columns gives 3 rows of 9, 8 and 8; with grouping the rows follow the first letter or the
    // given sizes, and the last size repeats.
    const Case cases[] = {
        {"grouping off", numbered(13), false, 12, {}, {7, 6}},
        {"25 in 12 columns", numbered(25), false, 12, {}, {9, 8, 8}},
        {"by first letter", QStringLiteral("Hall1;Hall2;Room1;Room2;Room3;Plate"), true, 12, {}, {2, 3, 1}},
        {"sizes repeat the last", numbered(11), true, 12, QStringLiteral("2;3"), {2, 3, 3, 3}},
        {"a size past the end is cut", numbered(5), true, 12, QStringLiteral("3;9"), {3, 2}},
        {"negative size takes the rest", numbered(5), true, 12, QStringLiteral("1;-1"), {1, 4}},
        {"no columns counts as one", numbered(3), false, 0, {}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        popup->setLabels(c.labels);
        popup->setGrouping(c.grouping);
        popup->setColumnsCount(c.columns);
        popup->setGroupOverride(c.sizes);
        CPopupItem* item = open();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(rowLengths(item), c.rows);
        for (const auto& row : item->rows())
            EXPECT_EQ(row.size(), std::max(1, c.columns));
        // The grid is cancelled before the next case opens a new one.
        item->cancelClose();
        popup->setGroupOverride(QStringLiteral("0"));
    }
}

TEST_F(PopupGridTest, PopupGrid_KeysWrapOverRowsColumnsAndEmptyCells)
{
    popup->setGrouping(false);
    popup->setLabels(numbered(24));
    CPopupItem* item = open();
    // With 24 labels in two rows of 12, down from 16 (row 1, column 4) wraps to the top of the
    // next column, 5; up from 0 wraps to the bottom of the last column, 23.
    EXPECT_EQ(item->nextDown(16), 5);
    EXPECT_EQ(item->nextUp(0), 23);
    EXPECT_EQ(item->nextDown(23), 0);
    EXPECT_EQ(item->nextLeft(0), 23);
    EXPECT_EQ(item->nextRight(23), 0);

    popup->setLabels(numbered(13));
    item = open();
    // 13 labels fill rows of 7 and 6, so columns 7 to 11 are empty and moving right from 12 wraps
    // to 0.
    EXPECT_EQ(item->nextRight(12), 0);
    EXPECT_EQ(item->nextLeft(0), 12);
    EXPECT_EQ(item->nextUp(0), -1) << "the last column is empty in both rows";
    // With nothing highlighted, Right starts at 0; Up from 0 has nowhere to go (-1), so the
    // highlight stays; Down goes to 7.
    key(item, Qt::Key_Right);
    EXPECT_EQ(item->highlightedItem(), 0);
    key(item, Qt::Key_Up);
    EXPECT_EQ(item->highlightedItem(), 0);
    key(item, Qt::Key_Down);
    EXPECT_EQ(item->highlightedItem(), 7);
}

TEST_F(PopupGridTest, PopupGrid_NoSelectionMarksNothingAndSpaceChoosesNothing)
{
    popup->setGrouping(false);
    popup->setLabels(numbered(5));
    bind();
    store(99);
    // The stored 99 is not a label, and the silent -1 leaves no cell with the selected palette.
    popup->setSelectText(-1, false);
    CPopupItem* item = open();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(item->cell(i)->currentPalette(), &item->cell(i)->normalPalette());
    // Space with no highlight chooses nothing and leaves the grid open.
    key(item, Qt::Key_Space);
    EXPECT_EQ(popup->PopupItem(), item);
    EXPECT_EQ(popup->currentSelection(), -1);
    // Left from no highlight wraps to the last label, 4, and Right from 4 wraps back to 0.
    key(item, Qt::Key_Left);
    EXPECT_EQ(item->highlightedItem(), 4);
    key(item, Qt::Key_Right);
    EXPECT_EQ(item->highlightedItem(), 0);
}

TEST_F(PopupGridTest, PopupGrid_ReturnChoosesWritesClosesAndReleasesTheSelector)
{
    popup->setGrouping(false);
    popup->setLabels(numbered(6));
    bind();
    report(1);
    QSignalSpy closed(popup, SIGNAL(closePopup()));
    QSignalSpy changed(popup, SIGNAL(selectionChanged(int)));
    window.show();
    // A press on the selector opens the grid, keeps the selector pressed and marks the reported
    // value 1.
    ButtonClicks::sendMouse(popup, QEvent::MouseButtonPress);
    QPointer<CPopupItem> item = popup->PopupItem();
    ASSERT_FALSE(item.isNull());
    EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(popup->isPressed());
    EXPECT_EQ(item->selectedItem(), 1);
    EXPECT_EQ(item->cell(1)->currentPalette(), &item->cell(1)->selectedPalette());

    // Two moves right take the highlight from 1 to 3, and Return chooses it.
    QTest::keyClick(item, Qt::Key_Right);
    QTest::keyClick(item, Qt::Key_Right);
    QTest::keyClick(item, Qt::Key_Return);
    EXPECT_EQ(popup->currentSelection(), 3);
    EXPECT_EQ(written(), QList<int>{3});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(popup->isPressed());
    // The grid is deleted later, so the test waits for the event loop to remove it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return item.isNull(); }));
}

TEST_F(PopupGridTest, PopupGrid_ClosedLikeAClickOutsideReleasesButStays)
{
    popup->setLabels(numbered(4));
    QSignalSpy closed(popup, SIGNAL(closePopup()));
    window.show();
    ButtonClicks::sendMouse(popup, QEvent::MouseButtonPress);
    QPointer<CPopupItem> item = popup->PopupItem();
    ASSERT_FALSE(item.isNull());
    // close() acts like a click outside: the selector is released and closePopup fires, but the
    // grid object stays.
    item->close();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(popup->isPressed());
    QCoreApplication::processEvents();
    EXPECT_FALSE(item.isNull()) << "only a choice deletes the window";
    // cancel() returns true while a grid exists and deletes it, so a second call returns false.
    EXPECT_TRUE(popup->cancel());
    EXPECT_TRUE(QTest::qWaitFor([&] { return item.isNull(); }));
    EXPECT_FALSE(popup->cancel());
}

// What the hand does to leave an open grid without choosing.
enum class Leave { ClickOtherWidget, ClickSelector, Escape };

TEST_F(PopupGridTest, PopupGrid_ClickOutsideOrEscapeClosesItOnlyAndChangesNothing)
{
    const struct {
        const char* what;
        Leave leave;
    } cases[] = {
        {"a click on another control", Leave::ClickOtherWidget},
        {"a click on the selector", Leave::ClickSelector},
        {"Escape", Leave::Escape},
    };
    popup->setLabels(numbered(6));
    auto* other = new QPushButton(QStringLiteral("Other"), &window);
    other->setGeometry(150, 10, 60, 18);
    bind();
    report(2);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QSignalSpy closed(popup, SIGNAL(closePopup()));
        QSignalSpy changed(popup, SIGNAL(selectionChanged(int)));
        QSignalSpy otherPressed(other, &QPushButton::pressed);
        // Opens the grid through a real click at the selector's centre.
        ButtonClicks::clickThroughWindow(popup, QPoint(30, 9));
        QPointer<CPopupItem> item = popup->PopupItem();
        ASSERT_FALSE(item.isNull());
        ASSERT_TRUE(item->isVisible());
        ASSERT_EQ(QApplication::activePopupWidget(), item.data());

        switch (c.leave) {
        case Leave::ClickOtherWidget: ButtonClicks::clickThroughWindow(other, QPoint(30, 9)); break;
        case Leave::ClickSelector: ButtonClicks::clickThroughWindow(popup, QPoint(30, 9)); break;
        case Leave::Escape: QTest::keyClick(window.windowHandle(), Qt::Key_Escape); break;
        }
        // A press passed on past a closing pop-up would arrive as a posted event.
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(item->isVisible());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(popup->PopupItem(), item.data()) << "the closing click opens no new grid";
        EXPECT_EQ(otherPressed.count(), 0) << "the closing click goes no further";
        EXPECT_EQ(closed.count(), 1);
        EXPECT_FALSE(popup->isPressed());
        EXPECT_EQ(popup->currentSelection(), 2);
        EXPECT_EQ(popup->text(), QStringLiteral("L2"));
        EXPECT_EQ(changed.count(), 0);
        EXPECT_TRUE(api.writes.isEmpty());
        // Clears the click delay so that the next round's opening click counts.
        ButtonClicks::endClickDelay(popup);
    }
    // With the grid gone, the next click reaches the control.
    QSignalSpy otherPressed(other, &QPushButton::pressed);
    ButtonClicks::clickThroughWindow(other, QPoint(30, 9));
    EXPECT_EQ(otherPressed.count(), 1);

    // A click on a cell still chooses it.
    ButtonClicks::clickThroughWindow(popup, QPoint(30, 9));
    QPointer<CPopupItem> item = popup->PopupItem();
    ASSERT_FALSE(item.isNull());
    // Choosing a cell writes its index, and the grid is then deleted.
    ButtonClicks::clickThroughWindow(item->cell(4), QPoint(5, 5));
    EXPECT_EQ(popup->currentSelection(), 4);
    EXPECT_EQ(written(), QList<int>{4});
    EXPECT_TRUE(QTest::qWaitFor([&] { return item.isNull(); }));
}

TEST_F(PopupGridTest, PopupGrid_HoverPalettesAndIncomingValuesMoveTheMarks)
{
    popup->setLabels(numbered(6));
    bind();
    report(2);
    CPopupItem* item = open();
    CPopupLabel* first = item->cell(0);
    CPopupLabel* selected = item->cell(2);
    // The hover palette takes the normal Highlight as its Button colour, and the selected palette
    // takes that Highlight darkened by 200 with BrightText as text.
    EXPECT_EQ(first->hoverPalette().color(QPalette::Active, QPalette::Button),
              first->normalPalette().color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(first->selectedPalette().color(QPalette::Active, QPalette::Button),
              first->normalPalette().color(QPalette::Active, QPalette::Highlight).darker(200));
    EXPECT_EQ(first->selectedPalette().color(QPalette::Active, QPalette::ButtonText),
              first->normalPalette().color(QPalette::Active, QPalette::BrightText));

    // A highlighted cell takes the hover palette, and when the highlight moves on the cell returns
    // to its earlier palette.
    item->setHighlightedItem(selected);
    EXPECT_EQ(selected->currentPalette(), &selected->hoverPalette());
    item->setHighlightedItem(first);
    EXPECT_EQ(selected->currentPalette(), &selected->selectedPalette()) << "back to what it was";
    EXPECT_EQ(first->currentPalette(), &first->hoverPalette());
    // The window is not a cell, and highlightedItem() reads 0 afterwards.
    item->setHighlightedItem(&window);
    EXPECT_EQ(item->highlightedItem(), 0);

    // An incoming value moves the selected mark from cell 2 to cell 4 without writing anything.
    report(4);
    EXPECT_EQ(item->selectedItem(), 4);
    EXPECT_EQ(item->cell(4)->currentPalette(), &item->cell(4)->selectedPalette());
    EXPECT_EQ(selected->currentPalette(), &selected->normalPalette());
    EXPECT_TRUE(api.writes.isEmpty());
}

TEST_F(PopupGridTest, PopupGrid_DuplicateTextChoosesTheFirstLabel)
{
    popup->setLabels(QStringLiteral("Off;On;Off"));
    bind();
    report(1);
    CPopupItem* item = open();
    // Cell 2 has the same text as label 0, and the choice goes to the first label with that text.
    item->cell(2)->click();
    EXPECT_EQ(popup->currentSelection(), 0);
    EXPECT_EQ(written(), QList<int>{0});
}

TEST_F(PopupGridTest, PopupGrid_OpensUnderTheSelectorAndStaysOnTheScreen)
{
    popup->setGrouping(false);
    popup->setLabels(numbered(30));
    CPopupItem* item = open();
    // The grid opens at the selector's bottom-left corner, one pixel up so that the two overlap.
    EXPECT_EQ(item->pos(), popup->mapToGlobal(QPoint(0, popup->height() - 1)));

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // With the window near the bottom of the screen, the grid is moved so that its bottom meets
    // the available area and it opens above the selector.
    window.move(area.left() + 20, area.bottom() - 40);
    item = open();
    EXPECT_EQ(item->frameGeometry().bottom(), area.bottom());
    EXPECT_LT(item->y(), popup->mapToGlobal(QPoint(0, popup->height() - 1)).y());
}

} // namespace
