#include "EditorWindowStub.h"
#include "FakeClientServices.h"
#include "ShippedMemAPI.h"

#include <CDial.h>
#include <CHotspotLabel.h>
#include <EditorOpener.h>
#include <ResultCodes.h>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

constexpr short kPart = 0x37;
constexpr short kPartVolume = 0x0D;
constexpr short kPart5 = 5;
constexpr int kOffset = 16;
const Z_GUID kPartEditor(0x0badcafe, 0x1234, 0x5678, 0x9a, 0xbc, 0xde, 0xf0, 0x11, 0x22, 0x33, 0x44);

// A window over the real memory-API object on a copy of the shipped data, associated with client
// services that hand out an editor-window stub, holding a volume dial for part 5 and a hot-spot
// label that opens the part editor and shows the dial's text.
class ShippedOpenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core->ready());
        ASSERT_EQ(core->api()->MAPI_associate(&core->port, nullptr, 0, &services), ResultCodes::kSuccess);
        services.editorWidgets.insert({kPartEditor.toQUuid(), 0}, &partEditor);
        window.resize(120, 80);
        dial = new CDial(&window, "volume");
        dial->setGeometry(10, 10, 36, 36);
        label = new CHotspotLabel(&window, "volumeText");
        label->setGeometry(50, 10, 60, 20);
        label->setHotSpot(QRect(0, 0, 60, 20));
        ASSERT_TRUE(QObject::connect(dial, SIGNAL(textualValueChange(const QString&)), label, SLOT(setText(const QString&))));
        dial->setNamedAddress(QStringLiteral("FEkMixPart/kPartVolume"));
    }
    void TearDown() override { partEditor.hide(); }

    FakeClientServices services;
    std::unique_ptr<ShippedMemAPI> core = std::make_unique<ShippedMemAPI>(QStringLiteral(VORN_DATA_DIR));
    EditorWindowStub partEditor;
    EditorWindowStub window;
    CDial* dial = nullptr;
    CHotspotLabel* label = nullptr;
};

} // namespace

TEST_F(ShippedOpenerTest, OpenerOnShippedData_OpensThePartEditorOnTheDialsChannel)
{
    new EditorOpener(label, dial, kPartEditor, 0, -1, kOffset);
    core->port.written.clear();
    ASSERT_EQ(ResultCodes::kSuccess, core->api()->MAPI_assignServer(&window, kPart5));

    const int volume = core->api()->MAPI_getIndParam(kPart, kPartVolume, kPart5, false, nullptr);
    QString expected;
    core->memory()->GetDisplayString(kPart, kPart5, kPartVolume, expected, volume);
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(label->text(), expected);

    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::mouseDClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    ASSERT_EQ(services.openedEditors.size(), 1);
    EXPECT_EQ(services.openedEditors.at(0).first, kPartEditor.toQUuid());
    EXPECT_EQ(partEditor.channel(), kPart5 + kOffset);
    EXPECT_TRUE(partEditor.isVisible());
    // The label and the opener hold no parameter: nothing went to the instrument.
    EXPECT_EQ(volume, core->api()->MAPI_getIndParam(kPart, kPartVolume, kPart5, false, nullptr));
    EXPECT_TRUE(core->port.written.isEmpty());
}
