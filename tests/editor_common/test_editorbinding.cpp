/*
 * Checks that editor widgets get bound to memory-API addresses and that list widgets are filled
 * from those addresses. EX_postInitializeHelper binds forms found by class name, or forms from a
 * given list, to channels counted from a first channel in fixed steps. It is tested on sixteen
 * mixer strips over the shipped data. NS_PirelUtils::populateList and initMenus build one text
 * entry per value of a bound parameter's range and hand it to a setter chosen by the caller. They
 * are tested on the shipped reverb type and on FakeMemAPI, whose range and display text each test
 * sets.
 */
#include "EditorWindowStub.h"
#include "FakeMemAPI.h"
#include "ShippedMemAPI.h"

#include <CFader.h>
#include <CPopup.h>
#include <CPullDownMenu.h>
#include <EX_postInitializeHelper.h>
#include <NS_PirelUtils.h>
#include <TestBytes.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One channel strip of a mixer, as the part mixer makes sixteen of them.
class FixtureStripForm : public QWidget
{
    Q_OBJECT
public:
    // Each strip's fader carries a named address but no channel, so it stays unconnected until the
    // helper gives its form a channel.
    explicit FixtureStripForm(QWidget* parent) : QWidget(parent)
    {
        fader = new CFader(this, "volume");
        fader->setGeometry(0, 0, 20, 140);
        fader->setNamedAddress(QStringLiteral("FEkMixPart/kPartVolume"));
    }
    CFader* fader = nullptr;
};

// A pop-up and a pull-down that keep the text their setters are handed (they keep their items as a
// list and hand back the joined list without the last ";").
class RecordingPopup : public CPopup
{
    Q_OBJECT
public:
    using CPopup::CPopup;
    void recordLabels(const QString& text)
    {
        handed = text;
        setLabels(text);
    }
    // The marker default tells a setter that was never called apart from one that was called with
    // empty text.
    QString handed = QStringLiteral("(not set)");
};

class RecordingPullDown : public CPullDownMenu
{
    Q_OBJECT
public:
    using CPullDownMenu::CPullDownMenu;
    void recordItems(const QString& text)
    {
        handed = text;
        setMenuItemList(text);
    }
    // Same marker as the pop-up, so the tests can see which of the two setters initMenus used.
    QString handed = QStringLiteral("(not set)");
};

// A mixer editor over the real memory-API object on a copy of the shipped data; the instrument's
// messages are recorded at port 0.
class ShippedEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before it runs, so nothing below runs on data that did
        // not load.
        ASSERT_TRUE(core->ready());
        // The sixteen forms are children of the editor and are created in index order, which is
        // the order the binding test expects.
        for (int i = 0; i < 16; ++i)
            forms.append(new FixtureStripForm(&editor));
    }

    std::unique_ptr<ShippedMemAPI> core = std::make_unique<ShippedMemAPI>(QStringLiteral(VORN_DATA_DIR));
    EditorWindowStub editor;
    QList<FixtureStripForm*> forms;
};

TEST_F(ShippedEditorTest, PostInitializeHelper_BindsSixteenFormsToPartsInCreationOrder)
{
    // No list is given, so the forms are found under the editor by class name; first channel 0 and
    // step 1 bind the n-th form to part n.
    EX_postInitializeHelper(&editor, core->api(), "FixtureStripForm", 0, 1);
    for (int n = 0; n < 16; ++n) {
        SCOPED_TRACE(n);
        CFader* fader = forms.at(n)->fader;
        ASSERT_TRUE(fader->m_connected);
        // Clearing before each move means exactly one message per fader is counted.
        core->port.written.clear();
        const int before = fader->value();
        // The value must actually change, or no message is written; a fader already at its maximum
        // of, say, 100 is moved to 99 instead.
        const int after = before < fader->maxValue() ? before + 1 : before - 1;
        fader->setValue(after);
        // Reading the parameter back for part n proves the fader wrote to its own part and not to
        // a neighbour's.
        EXPECT_EQ(core->api()->MAPI_getIndParam(0x37, 0x0D, n, false, nullptr), after);
        // Per the byte layout below, bytes 6 to 9 follow the six header bytes and hold the three
        // address bytes and the value.
        ASSERT_EQ(core->port.written.size(), 1);
        // F0 7D 10 5C | 00 01 | address 37 n 0D | value | checksum | F7
        EXPECT_EQ(core->port.written.first().mid(6, 4), bytesOf({0x37, uint8_t(n), 0x0D, uint8_t(after)}));
    }
}

TEST_F(ShippedEditorTest, PostInitializeHelper_WithoutMemoryApiOrListBindsNothing)
{
    // Each call lacks one of the two things binding needs, and neither may connect any fader.
    EX_postInitializeHelper(&editor, static_cast<IMemAPI*>(nullptr), "FixtureStripForm", 0, 1);
    EX_postInitializeHelper(static_cast<QWidget*>(nullptr), core->api(), "FixtureStripForm", 0, 1);
    for (FixtureStripForm* form : forms)
        EXPECT_FALSE(form->fader->m_connected);
    // A list given is used as it is, in its order.
    QObjectList two{forms.at(5), forms.at(2)};
    // Channels count from 9 in steps of 3 in list order: list entry 0 (form 5) gets 9 and entry 1
    // (form 2) gets 9+3=12. Forms outside the list stay unbound.
    EX_postInitializeHelper(&editor, core->api(), "FixtureStripForm", 9, 3, &two);
    EXPECT_EQ(forms.at(5)->fader->channel, 9);
    EXPECT_EQ(forms.at(2)->fader->channel, 12);
    EXPECT_FALSE(forms.at(0)->fader->m_connected);
}

TEST_F(ShippedEditorTest, PopulateList_ReverbTypeGetsItsTypeNamesAndShowsTheStoredType)
{
    auto* popup = new RecordingPopup(&editor, "reverbType");
    popup->setGeometry(40, 0, 80, 16);
    popup->setNamedAddress(QStringLiteral("FBkCommonReverb/kRevType"));
    // Assigning the editor to channel 0 connects the popup through its named address, which
    // populateList needs before it will fill anything.
    ASSERT_EQ(core->api()->MAPI_assignServer(&editor, 0), 0);
    ASSERT_TRUE(popup->m_connected);
    NS_PirelUtils::populateList(core->api(), popup, &RecordingPopup::recordLabels);
    // Each name is followed by ";", including the last, yet labelList keeps seven items, so the
    // trailing separator adds no empty label.
    EXPECT_EQ(popup->handed, QStringLiteral("No Effect;Hall 1;Hall 2;Room 1;Room 2;Stage;Plate;"));
    EXPECT_EQ(popup->labelList().size(), 7);
    const int stored = core->api()->MAPI_getIndParam(popup->element, popup->parameter, popup->channel, false, nullptr);
    const int lowest = core->api()->MAPI_getIndParamMin(popup->element, popup->parameter, popup->channel, nullptr);
    // The selection is an index into the range, so the stored value is shifted down by the range
    // minimum.
    EXPECT_EQ(popup->currentSelection(), stored - lowest);
    EXPECT_EQ(popup->text(), popup->labelList().at(stored - lowest));
    // Filling the list only reads from the memory image and sends nothing to the instrument.
    EXPECT_TRUE(core->port.written.isEmpty());
}

// ---- On the test double --------------------------------------------------------------------------

class PopulateDoubleTest : public ::testing::Test
{
protected:
    static constexpr int kElement = 0x21;
    static constexpr int kParameter = 4;
    static constexpr int kChannel = 2;

    PopulateDoubleTest()
    {
        IMemAPI::TSingleAddress single;
        single.element = kElement;
        single.parameter = kParameter;
        single.channel = kChannel;
        api.addresses.insert(QStringLiteral("X/kType"), single);
        // Display text "v<value>" makes each expected entry traceable to the value it came from.
        api.displayText = [](int, int value, int) { return QStringLiteral("v%1").arg(value); };
    }
    template <class Widget>
    Widget* bound(const char* name)
    {
        auto* widget = new Widget(&editor, name);
        widget->setNamedAddress(QStringLiteral("X/kType"));
        // Binding on kChannel connects the widget through the address inserted above, so
        // populateList will treat it as bound.
        api.MAPI_assignServerChannel(widget, kChannel);
        return widget;
    }

    FakeMemAPI api;
    EditorWindowStub editor;
};

TEST_F(PopulateDoubleTest, PopulateList_EachValuesTextFollowedBySemicolonNoneWhenTheRangeIsReversed)
{
    // The inclusive range 0..2 gives three values, three display queries and "v0;v1;v2;".
    api.setRange(kElement, kParameter, kChannel, 0, 2);
    RecordingPopup* popup = bound<RecordingPopup>("popup");
    NS_PirelUtils::populateList(static_cast<IMemAPI*>(&api), popup, &RecordingPopup::recordLabels);
    EXPECT_EQ(popup->handed, QStringLiteral("v0;v1;v2;"));
    ASSERT_EQ(api.displayQueries.size(), 3);
    const auto& query = api.displayQueries.last();
    EXPECT_EQ(query.channel, kChannel);
    EXPECT_EQ(query.tableId, 0);
    EXPECT_EQ(query.element, kElement);
    EXPECT_EQ(query.parameter, kParameter);

    // With minimum 5 above maximum 2 there are no values, but the setter is still called, with
    // empty text, which replaces the marker.
    api.setRange(kElement, kParameter, kChannel, 5, 2);
    NS_PirelUtils::populateList(static_cast<IMemAPI*>(&api), popup, &RecordingPopup::recordLabels);
    EXPECT_EQ(popup->handed, QString());
}

TEST_F(PopulateDoubleTest, InitMenus_FillsThePopupsOfTheListOnlyAndPullDownsThroughTheirOwnSetter)
{
    api.setRange(kElement, kParameter, kChannel, 1, 3);
    RecordingPopup* first = bound<RecordingPopup>("first");
    RecordingPullDown* menu = bound<RecordingPullDown>("menu");
    RecordingPopup* unlisted = bound<RecordingPopup>("unlisted");
    const QObjectList list{menu, first};
    // The list holds the pull-down and one popup. With the popup setter only the popup is filled;
    // the pull-down in the list and the popup outside it keep their markers.
    NS_PirelUtils::initMenus(static_cast<IMemAPI*>(&api), &list, &RecordingPopup::recordLabels);
    EXPECT_EQ(first->handed, QStringLiteral("v1;v2;v3;"));
    EXPECT_EQ(unlisted->handed, QStringLiteral("(not set)"));
    EXPECT_EQ(menu->handed, QStringLiteral("(not set)"));

    // With the pull-down setter the menu gets the same text, and its own list drops the final ";".
    NS_PirelUtils::initMenus(static_cast<IMemAPI*>(&api), &list, &RecordingPullDown::recordItems);
    EXPECT_EQ(menu->handed, QStringLiteral("v1;v2;v3;"));
    EXPECT_EQ(menu->menuItemList(), QStringLiteral("v1;v2;v3"));
    // A null list must simply do nothing.
    NS_PirelUtils::initMenus(static_cast<IMemAPI*>(&api), static_cast<const QObjectList*>(nullptr),
                             &RecordingPopup::recordLabels);
}

TEST_F(PopulateDoubleTest, PopulateList_LeavesAnUnboundPopupAsItIs)
{
    // With no named address the popup is never bound, so populateList neither queries display text
    // nor calls the setter.
    auto* popup = new RecordingPopup(&editor, "unbound");
    NS_PirelUtils::populateList(static_cast<IMemAPI*>(&api), popup, &RecordingPopup::recordLabels);
    EXPECT_EQ(popup->handed, QStringLiteral("(not set)"));
    EXPECT_TRUE(api.displayQueries.isEmpty());
}

} // namespace

#include "test_editorbinding.moc"
