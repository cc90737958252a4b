// The value pickers where the shipped data has no case: ranges above 0, values without a text,
// the no-type value and the fixed ranges, on the IMemAPI double.

#include "FakeMemAPI.h"
#include "DialogRun.h"

#include <ListSelectIEditorExtensions.h>
#include <WaveListIEditorExtensions.h>

#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The double maps both text addresses to this one element and parameter pair, so the arp and wave
// pickers read and write the same stored value.
constexpr short kElement = 0x36;
constexpr short kParameter = 0x14;
// The value the arp picker shows as its single "No Type" entry.
constexpr int kNoType = 0x3FFF;
const QString kArpAddress = QStringLiteral("00kCommon/kCommARPType");
const QString kWaveAddress = QStringLiteral("FEkNormalElement/kNrmElmWaveNumber");

class ValuePickerDoubleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IMemAPI::TSingleAddress entry;
        entry.element = kElement;
        entry.parameter = kParameter;
        api.addresses.insert(kArpAddress, entry);
        api.addresses.insert(kWaveAddress, entry);
        // Every value has a text but 8.
        api.displayText = [](int, int value, int) { return value == 8 ? QString() : QStringLiteral("T%1").arg(value); };
    }

    // Opens the picker bound to the double and acts on its list; answers the values written.
    QList<int> run(QDialog* picker, IEditorExtensions* extensions, const std::function<void(QDialog&, QListWidget&)>& act)
    {
        // The status EX_postInitialize returns is not checked here, unlike in the real-data tests.
        extensions->EX_postInitialize(&api);
        QPointer<QDialog> guard(picker);
        // Cleared so the returned list holds only writes made while the picker ran; channels are
        // dropped and only values are kept.
        api.writes.clear();
        EXPECT_TRUE(runModal([&] { extensions->EX_execute(); },
                             [&](QDialog& d) {
                                 auto* values = d.findChild<QListWidget*>();
                                 ASSERT_NE(values, nullptr);
                                 act(d, *values);
                             }));
        runDeferredDeletes();
        EXPECT_TRUE(guard.isNull());
        QList<int> written;
        for (const auto& write : api.writes)
            written.append(write.value);
        return written;
    }
    QList<int> runArp(bool queryRange, const std::function<void(QDialog&, QListWidget&)>& act)
    {
        // queryRange true makes the picker read its range from the API; false gives the fixed list
        // checked below.
        auto* picker = new ListSelectIEditorExtensions(nullptr, nullptr, kArpAddress, queryRange, nullptr, nullptr,
                                                       QStringLiteral("Arp"));
        return run(picker, picker, act);
    }

    static void click(QDialog& d, const char* button) { d.findChild<QPushButton*>(QString::fromLatin1(button))->click(); }

    FakeMemAPI api;
};

} // namespace

TEST_F(ValuePickerDoubleTest, ArpSelectDialog_EntriesWriteTheValueTheyShow)
{
    // Range 5 to 12 opening at 9: the rows are T5, T6, T7, T9, T10, T11 and T12, with 8 left out
    // for having no text.
    api.setRange(kElement, kParameter, 0, 5, 12);
    api.setValue(kElement, kParameter, 0, 9);
    const QList<int> written = runArp(true, [&](QDialog& d, QListWidget& values) {
        ASSERT_EQ(values.count(), 7);
        EXPECT_EQ(values.item(0)->text(), QStringLiteral("T5"));
        EXPECT_EQ(values.currentItem()->text(), QStringLiteral("T9"));
        EXPECT_TRUE(api.writes.isEmpty());
        // Row 0 writes 5 and row 4 (5, 6, 7, 9, 10) writes 10; Cancel then writes the opening 9,
        // giving 5, 10, 9.
        values.setCurrentRow(0);
        values.setCurrentRow(4);
        click(d, "CancelButton");
    });
    EXPECT_EQ(written, (QList<int>{5, 10, 9}));
}

TEST_F(ValuePickerDoubleTest, ArpSelectDialog_NoTypeWritesNoTypeAndOutsideValuesOpenQuietly)
{
    struct Case {
        int opening;
        const char* button;
        QList<int> written;
    };
    // A No Type opening is written back by both OK and Cancel; 200 lies outside the 0 to 127
    // range, yet the picker opens writing nothing and Cancel still writes 200.
    const Case cases[] = {
        {kNoType, "OKButton", {kNoType}},
        {kNoType, "CancelButton", {kNoType}},
        {200, "CancelButton", {200}},
    };
    api.setRange(kElement, kParameter, 0, 0, 127);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opening);
        api.setValue(kElement, kParameter, 0, c.opening);
        const QList<int> written = runArp(true, [&](QDialog& d, QListWidget& values) {
            if (c.opening == kNoType) {
                ASSERT_EQ(values.count(), 1);
                EXPECT_EQ(values.currentItem()->text(), QStringLiteral("No Type"));
            }
            EXPECT_TRUE(api.writes.isEmpty());
            click(d, c.button);
        });
        EXPECT_EQ(written, c.written);
        // Whatever the close, the stored value ends where it opened.
        EXPECT_EQ(api.storedValue(kElement, kParameter, 0), c.opening);
    }
}

TEST_F(ValuePickerDoubleTest, ArpSelectDialog_FixedRangeListsThePresetValues)
{
    api.setValue(kElement, kParameter, 0, 3);
    runArp(false, [&](QDialog&, QListWidget& values) {
        // With no range queried, the picker lists 1786 fixed values and still highlights the
        // stored 3.
        EXPECT_EQ(values.count(), 1786);
        EXPECT_EQ(values.currentItem()->text(), QStringLiteral("T3"));
    });
}

TEST_F(ValuePickerDoubleTest, WaveSelectDialog_MinimumAboveZeroAndMissingTexts)
{
    const short channel = 1;
    api.setRange(kElement, kParameter, channel, 5, 12);
    api.setValue(kElement, kParameter, channel, 10);
    // Row 3 of 5, 6, 7, 9 is 9, so the writes are 5, then 9, then 9 again from OK; every write
    // must go to channel 1.
    auto* picker = new WaveListIEditorExtensions(nullptr, nullptr, kWaveAddress, nullptr, nullptr, QString());
    picker->setNormalElement(2);
    const QList<int> written = run(picker, picker, [&](QDialog& d, QListWidget& values) {
        ASSERT_EQ(values.count(), 7);
        EXPECT_EQ(values.currentItem()->text(), QStringLiteral("T10"));
        EXPECT_TRUE(api.writes.isEmpty());
        values.setCurrentRow(0);
        values.setCurrentRow(3);
        click(d, "OKButton");
    });
    EXPECT_EQ(written, (QList<int>{5, 9, 9}));
    EXPECT_EQ(api.storedValue(kElement, kParameter, channel), 9);
    for (const auto& write : api.writes)
        EXPECT_EQ(write.channel, channel);
}
