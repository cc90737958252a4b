#include <NativeParamsHelper.h>

#include "FakeClientServices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <memory>

namespace {

// Widgets need an application object; one serves every test of the program.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "test_nativeparamshelper";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

// The native-parameter windows of some boards, as the workspace would own them.
struct BoardWindows {
    BoardWindows()
    {
        ensureApplication();
        for (auto& window : windows)
            window = std::make_unique<QWidget>();
    }
    QWidget* operator[](int slot) const { return windows[size_t(slot)].get(); }

    std::unique_ptr<QWidget> windows[NativeParamsHelper::kSlotCount];
};

} // namespace

// ---- slots -------------------------------------------------------------------------------------

TEST(NativeParamsHelper, BoardNamesMapToSlots)
{
    struct Case {
        const char* name;
        int slot;
    } cases[] = {
        {"QRB250-KXA", 0}, {"QRB250-KXB", 1}, {"QRB250-KXC", 2}, {"QRB250-KXD", 3},
        {"QRB250-KXE", 4}, {"QRB250-KXF", 5}, {"QRB250-KXG", 6},
        {"QRB250-KXH", -1}, // slot 7 has no board
        {"qrb250-kxa", -1}, // exact case only
        {"QRB250-KXA ", -1},
        {"----------", -1},
        {"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NativeParamsHelper::lookupIndex(QString::fromLatin1(c.name)), c.slot) << c.name;
}

TEST(NativeParamsHelper, OpeningAndClosingFillAndClearTheSlot)
{
    BoardWindows w;
    NativeParamsHelper registry;
    EXPECT_FALSE(registry.anyPluginNativeParamsDialogsOpen());

    EXPECT_EQ(registry.setCurrentNativeParamsEditor(QStringLiteral("QRB250-KXD"), w[3]), 3);
    EXPECT_TRUE(registry.anyPluginNativeParamsDialogsOpen());

    // The stored window is the one the registry hands back for its own board.
    FakeClientServices services;
    EXPECT_EQ(registry.closeAllButOneNativeParamsDialog(QStringLiteral("QRB250-KXD"), false, &services), w[3]);
    EXPECT_TRUE(services.closedEditors.isEmpty());

    EXPECT_EQ(registry.editorClosing(QStringLiteral("QRB250-KXD")), 3);
    EXPECT_FALSE(registry.anyPluginNativeParamsDialogsOpen());
}

TEST(NativeParamsHelper, UnknownBoardStoresNothing)
{
    BoardWindows w;
    NativeParamsHelper registry;
    EXPECT_EQ(registry.setCurrentNativeParamsEditor(QStringLiteral("----------"), w[0]), -1);
    EXPECT_EQ(registry.editorClosing(QStringLiteral("----------")), -1);
    EXPECT_FALSE(registry.anyPluginNativeParamsDialogsOpen());
}

// ---- closing other boards' windows -------------------------------------------------------------

TEST(NativeParamsHelper, CloseAllButOneClosesAtMostOneWindow)
{
    BoardWindows w;
    struct Case {
        const char* what;
        std::vector<int> open;  // slots holding a window before the call
        const char* name;
        bool alsoThisOne;
        int closedSlot;         // -1: nothing closed
        int resultSlot;         // -1: null result
        std::vector<int> after; // slots still holding their window
    } cases[] = {
        // The walk stops at the first other board, before it meets the named board's window.
        {"other board first", {1, 4}, "QRB250-KXE", false, 1, -1, {4}},
        // The named board's window is met first, then another board's is closed.
        {"own board first", {1, 4}, "QRB250-KXB", false, 4, 1, {1}},
        {"only own window", {4}, "QRB250-KXE", false, -1, 4, {4}},
        {"only own window, also this one", {4}, "QRB250-KXE", true, 4, -1, {}},
        {"also this one closes the first in slot order", {2, 4}, "QRB250-KXE", true, 2, -1, {4}},
        // A name without a slot makes every open window another board's.
        {"unknown name", {3, 6}, "----------", false, 3, -1, {6}},
        {"nothing open", {}, "QRB250-KXA", false, -1, -1, {}},
    };
    for (const Case& c : cases) {
        NativeParamsHelper registry;
        for (int slot : c.open)
            registry.setCurrentNativeParamsEditor(QStringLiteral("QRB250-KX") + QChar('A' + slot), w[slot]);

        FakeClientServices services;
        QWidget* result =
            registry.closeAllButOneNativeParamsDialog(QString::fromLatin1(c.name), c.alsoThisOne, &services);

        EXPECT_EQ(result, c.resultSlot < 0 ? nullptr : w[c.resultSlot]) << c.what;
        if (c.closedSlot < 0) {
            EXPECT_TRUE(services.closedEditors.isEmpty()) << c.what;
        } else {
            EXPECT_EQ(services.closedEditors, QList<QWidget*>{w[c.closedSlot]}) << c.what;
        }
        EXPECT_EQ(registry.anyPluginNativeParamsDialogsOpen(), !c.after.empty()) << c.what;
        // What stays open is still handed back for its own board and no longer counts once closed.
        for (int slot : c.after) {
            FakeClientServices probe;
            EXPECT_EQ(registry.closeAllButOneNativeParamsDialog(QStringLiteral("QRB250-KX") + QChar('A' + slot),
                                                                true, &probe),
                      nullptr)
                << c.what;
            EXPECT_EQ(probe.closedEditors, QList<QWidget*>{w[slot]}) << c.what;
        }
        EXPECT_FALSE(registry.anyPluginNativeParamsDialogsOpen()) << c.what;
    }
}

TEST(NativeParamsHelper, SlotIsClearedWhateverTheServicesAnswer)
{
    BoardWindows w;
    NativeParamsHelper registry;
    registry.setCurrentNativeParamsEditor(QStringLiteral("QRB250-KXA"), w[0]);

    FakeClientServices services;
    services.closeEditorResult = static_cast<int32_t>(0x80000008u); // as off the GUI thread
    EXPECT_EQ(registry.closeAllButOneNativeParamsDialog(QStringLiteral("QRB250-KXG"), false, &services), nullptr);
    EXPECT_EQ(services.closedEditors, QList<QWidget*>{w[0]});
    EXPECT_FALSE(registry.anyPluginNativeParamsDialogsOpen());
}

TEST(NativeParamsHelper, WithoutClientServicesTheSlotIsGivenUp)
{
    BoardWindows w;
    NativeParamsHelper registry;
    registry.setCurrentNativeParamsEditor(QStringLiteral("QRB250-KXB"), w[1]);
    registry.setCurrentNativeParamsEditor(QStringLiteral("QRB250-KXC"), w[2]);

    EXPECT_EQ(registry.closeAllButOneNativeParamsDialog(QStringLiteral("QRB250-KXC"), false, nullptr), nullptr);
    // Only slot 1 was given up; the named board's window is still known.
    FakeClientServices services;
    EXPECT_EQ(registry.closeAllButOneNativeParamsDialog(QStringLiteral("QRB250-KXC"), false, &services), w[2]);
    EXPECT_TRUE(services.closedEditors.isEmpty());
}
