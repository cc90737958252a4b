/*
 * Checks that an EditorOpener on a hot-spot label asks client services to open an editor when the
 * label is double-clicked, using fake memory-API and client-services objects. The fixture
 * associates the fake API with the services, registers an editor-window stub under the editor id
 * and instance, and puts a label whose hot spot covers it in a plain window. Each test creates an
 * opener with a binding, a required button state and a channel offset, then checks which editors
 * the services were asked for, and what channel and focus the stub got.
 */
#include "EditorWindowStub.h"
#include "FakeClientServices.h"
#include "FakeMemAPI.h"

#include <CHotspotLabel.h>
#include <EditorOpener.h>

#include <gtest/gtest.h>

#include <QTest>

namespace {

const Z_GUID kEditor(0x12345678, 0x9abc, 0xdef0, 0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef);
constexpr int kInstance = 3;

// A binding as the memory-API object leaves it: its memory API and the selected address entry.
class Binding : public TMemProxy {
public:
    // Left empty: the opener only reads the memory API and channel fields from the binding.
    void process(const uint8_t*, int, uint32_t) override {}
};

class Opener : public ::testing::Test {
protected:
    Opener()
    {
        // The services passed here are what the opener reaches through the binding's memory API.
        api.MAPI_associate(nullptr, nullptr, 0, &services);
        binding.m_pMemAPI = &api;
        // Field 4 of an address entry that starts at channel 16: the binding holds the channel
        // relative to its entry already.
        binding.channel = 4;
        binding.firstChannel = 16;
        window.resize(100, 60);
        label = new CHotspotLabel(&window, "hotspot");
        label->setGeometry(0, 0, 40, 40);
        label->setHotSpot(QRect(0, 0, 40, 40));
        // The services hand out this stub for the pair of editor id and instance.
        services.editorWidgets.insert({kEditor.toQUuid(), kInstance}, &editor);
    }
    // The opener may show the stub, so it is hidden before the fixture goes away.
    ~Opener() override { editor.hide(); }
    void showActive()
    {
        window.show();
        window.activateWindow();
        // Fails the test early if the window never becomes active, since the later focus checks
        // depend on it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    FakeClientServices services;
    FakeMemAPI api;
    Binding binding;
    EditorWindowStub editor;
    QWidget window;
    CHotspotLabel* label = nullptr;
};

} // namespace

TEST_F(Opener, Opener_DoubleClickOpensTheEditorOnTheBindingsChannel)
{
    // With -1 as the required state a plain double-click is enough; 10 is the channel offset.
    auto* opener = new EditorOpener(label, &binding, kEditor, kInstance, -1, 10);
    // The label owns the opener as its parent, so the test never deletes it.
    EXPECT_EQ(opener->parent(), label);

    showActive();
    QTest::mouseDClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    ASSERT_EQ(services.openedEditors.size(), 1);
    EXPECT_EQ(services.openedEditors.at(0), FakeClientServices::Editor(kEditor.toQUuid(), kInstance));
    // The binding's channel as it holds it, plus the offset: the entry's first channel is not taken off again.
    EXPECT_EQ(editor.channel(), 4 + 10);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.hasFocus() || QApplication::focusWidget() == &editor; }));
    // The connection by signature text with the state took; the plain signal stayed unconnected.
    EXPECT_TRUE(QObject::disconnect(label, SIGNAL(hotspotDoubleClicked(ButtonState)), opener,
                                    SLOT(openAnEditor(ButtonState))));
    EXPECT_FALSE(QObject::disconnect(label, SIGNAL(hotspotDoubleClicked()), opener, SLOT(openAnEditor())));
}

TEST_F(Opener, Opener_RequiredStateMustMatch)
{
    // Shift is required here, and with offset 0 the editor gets the binding's channel 4 unchanged.
    new EditorOpener(label, &binding, kEditor, kInstance, NS_Utilities::kShiftButton, 0);
    showActive();
    QTest::mouseDClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(services.openedEditors.isEmpty());
    QTest::mouseDClick(label, Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 20));
    EXPECT_EQ(services.openedEditors.size(), 1);
    EXPECT_EQ(editor.channel(), 4);
}

TEST_F(Opener, Opener_DoesNothingWithoutWhatItNeeds)
{
    struct Case {
        const char* what;
        bool memAPI;
        bool clientServices;
        bool window;
        int asked;
    } const cases[] = {
        {"no memory API", false, true, true, 0},
        {"no client services", true, false, true, 0},
        {"editor cannot be opened", true, true, false, 1},
    };
    // Each case uses its own services and API, so the fixture's registration plays no part; only
    // the case with services but no registered window gets as far as asking for an editor.
    for (const Case& c : cases) {
        FakeClientServices other;
        FakeMemAPI otherApi;
        otherApi.MAPI_associate(nullptr, nullptr, 0, c.clientServices ? &other : nullptr);
        if (c.window)
            other.editorWidgets.insert({kEditor.toQUuid(), kInstance}, &editor);
        binding.m_pMemAPI = c.memAPI ? &otherApi : nullptr;
        EditorOpener opener(label, &binding, kEditor, kInstance, -1, 0);
        opener.openAnEditor(0);
        EXPECT_EQ(other.openedEditors.size(), c.asked) << c.what;
        // The fixture's stub is never shown or given a channel in any case.
        EXPECT_FALSE(editor.isVisible()) << c.what;
        EXPECT_EQ(editor.channel(), 0) << c.what;
    }
}

TEST_F(Opener, Opener_WithoutBindingConnectsNothing)
{
    // A null binding leaves the label unconnected, so the double-click asks for nothing.
    new EditorOpener(label, nullptr, kEditor, kInstance, -1, 0);
    showActive();
    QTest::mouseDClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(services.openedEditors.isEmpty());
}
