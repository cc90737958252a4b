/*
 * Runs CPopup and CPullDownMenu against ShippedMemAPI, the real memory-API object over the shipped
 * data. SetUp binds both widgets to the part-mode address, assigns part 5 so they connect, reads
 * the parameter's range and builds the label string from the display text of each value. Each test
 * then makes a choice, through the pop-up's grid keys or a pull-down menu action, and checks the
 * stored value and the one message port 0 received for it.
 */
#include "ButtonClicks.h"
#include "EditorWindowStub.h"
#include "ShippedMemAPI.h"

#include <CPopup.h>
#include <CMenuObject.h>
#include <CPopupItem.h>
#include <CPullDownMenu.h>
#include <ResultCodes.h>
#include <TestBytes.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QPointer>
#include <QTest>

#include <memory>

namespace {

constexpr short kPart5 = 5;
const QString kModeAddress = QStringLiteral("FEkMixPart/kPartPartMode");

// A part-mode pop-up and pull-down of part 5 in an editor window over the real memory-API object
// on a copy of the shipped data, filled as the editor windows fill them: the display text of
// every value of the parameter, each followed by ";". Port 0 records what the instrument gets.
class ShippedPartModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core->ready());
        popup = new CPopup(&window, "partMode");
        popup->setGeometry(10, 10, 60, 16);
        popup->setNamedAddress(kModeAddress);
        pulldown = new CPullDownMenu(&window, "partModeMenu");
        pulldown->setGeometry(80, 10, 60, 16);
        pulldown->setNamedAddress(kModeAddress);
        // Assigning the server for part 5 is what connects the window's widgets; element and
        // parameter on the pop-up are only read after this.
        ASSERT_EQ(ResultCodes::kSuccess, core->api()->MAPI_assignServer(&window, kPart5));
        ASSERT_TRUE(popup->m_connected);
        lowest = core->api()->MAPI_getIndParamMin(popup->element, popup->parameter, kPart5, nullptr);
        highest = core->api()->MAPI_getIndParamMax(popup->element, popup->parameter, kPart5, nullptr);
        ASSERT_GT(highest, lowest);
        // Both ends are inclusive, so label i names the value lowest + i.
        for (int value = lowest; value <= highest; ++value) {
            QString text;
            core->api()->MAPI_getDisplayStringForValue(kPart5, 0, &text, nullptr, value, 0, popup->element,
                                                       popup->parameter);
            labels += text + QLatin1Char(';');
        }
    }
    int stored() const
    {
        return core->api()->MAPI_getIndParam(popup->element, popup->parameter, kPart5, false, nullptr);
    }
    // Address element, part, parameter and the value, as the parameter-change message carries them.
    QByteArray message(int value) const
    {
        // Each field is narrowed to one byte, in the order the message carries them.
        return bytesOf({uint8_t(popup->element), uint8_t(kPart5), uint8_t(popup->parameter), uint8_t(value)});
    }

    // Declared before the window, so it is destroyed after the window and its widgets.
    std::unique_ptr<ShippedMemAPI> core = std::make_unique<ShippedMemAPI>(QStringLiteral(VORN_DATA_DIR));
    EditorWindowStub window;
    CPopup* popup = nullptr;
    CPullDownMenu* pulldown = nullptr;
    int lowest = 0;
    int highest = 0;
    QString labels;
};

TEST_F(ShippedPartModeTest, PartModeOnShippedData_GridChoiceWritesAndSendsTheMode)
{
    popup->setLabels(labels);
    popup->process(nullptr, 0, 0);
    const int before = stored();
    EXPECT_EQ(popup->currentSelection(), before - lowest);
    EXPECT_EQ(popup->text(), popup->labelList().at(before - lowest));
    // Showing the stored value sends nothing to the instrument.
    EXPECT_TRUE(core->port.written.isEmpty());

    window.show();
    ButtonClicks::sendMouse(popup, QEvent::MouseButtonPress);
    // The QPointer becomes null once the grid is deleted, which the last check waits for.
    QPointer<CPopupItem> grid = popup->PopupItem();
    ASSERT_FALSE(grid.isNull());
    // The expected target is asked of the grid itself, so the test does not depend on its layout.
    const int target = grid->nextRight(before - lowest);
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(stored(), lowest + target);
    ASSERT_EQ(core->port.written.size(), 1);
    // Bytes 6 to 9 of the last message are compared with element, part, parameter and value.
    EXPECT_EQ(core->port.written.last().mid(6, 4), message(lowest + target));
    EXPECT_FALSE(popup->isPressed());
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid.isNull(); }));
}

TEST_F(ShippedPartModeTest, PartModeOnShippedData_MenuActionWritesAndSendsTheMode)
{
    pulldown->setMenuItemList(labels);
    pulldown->process(nullptr, 0, 0);
    const int before = stored();
    EXPECT_EQ(pulldown->selectedItem(), before - lowest);
    // Cleared so that only the message caused by the choice is counted.
    core->port.written.clear();

    // Picks an entry other than the current one: 1 if the stored value is the lowest, otherwise 0.
    const int target = before - lowest == 0 ? 1 : 0;
    pulldown->menu()->actions().at(target)->trigger();
    EXPECT_EQ(stored(), lowest + target);
    ASSERT_EQ(core->port.written.size(), 1);
    EXPECT_EQ(core->port.written.last().mid(6, 4), message(lowest + target));
}

} // namespace
