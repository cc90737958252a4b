// The wrapper that makes each form of the add-on an editor, and its three subclasses.

#include "DialogsAddOnFixture.h"
#include "FakeMemAPI.h"

#include <DialogsIEditorExtensions.h>
#include <ListSelectIEditorExtensions.h>
#include <ResultCodes.h>
#include <SetupDialog.h>
#include <TransmitProgressIEditorExtensions.h>
#include <WaveListIEditorExtensions.h>
#include <presetreceivedialog.h>

#include <QSignalSpy>
#include <QTimer>
#include <QVariant>

using namespace ResultCodes;

namespace {

// An add-on object to stand as the wrapper's module.
class WrapperTest : public ::testing::Test {
protected:
    // Each test gets its own module from pirel_vorn_xpq_factory, and the ASSERT_NE stops the test
    // body from running when the factory gives none.
    void SetUp() override
    {
        module = pirel_vorn_xpq_factory();
        ASSERT_NE(module, nullptr);
    }
    // Release runs after the test body, so every wrapper built on the stack in a test that holds
    // this module is already destroyed by then.
    void TearDown() override { module->Release(); }

    IGenericEditorPluginInterface* module = nullptr;
    // Records the editors that wrappers ask the host to open, in openedEditors, which the
    // Setup-button test compares.
    FakeClientServices services;
    FakeMemAPI api;
};

using SetupEditor = DialogsIEditorExtensions<SetupDialog>;

} // namespace

// The window flags must include the customize, title and system-menu hints but neither the
// minimize nor the maximize button.
TEST_F(WrapperTest, DialogsIEditorExtensions_IsAModalDialogWithTitleAndSystemMenu)
{
    QWidget parent;
    SetupEditor dialog(module, &services, &parent, nullptr, QStringLiteral("Setup"));
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.parentWidget(), &parent);
    EXPECT_EQ(dialog.windowType(), Qt::Dialog);
    const Qt::WindowFlags flags = dialog.windowFlags();
    // Streaming the hint into the failure message names which of the three hints is missing.
    for (Qt::WindowType hint : {Qt::CustomizeWindowHint, Qt::WindowTitleHint, Qt::WindowSystemMenuHint})
        EXPECT_TRUE(flags.testFlag(hint)) << hint;
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Made without a name.
    EXPECT_TRUE(dialog.objectName().isEmpty());
}

// EX_module returns kFailure for a null out-pointer, and 0 with the module written out when a
// module was given.
TEST_F(WrapperTest, DialogsIEditorExtensions_ModuleAnswersAsTheContractSays)
{
    SetupEditor withModule(module, &services, nullptr, nullptr, QString());
    EXPECT_EQ(withModule.EX_module(nullptr), kFailure);
    IGenericEditorPluginInterface* out = nullptr;
    EXPECT_EQ(withModule.EX_module(&out), 0);
    EXPECT_EQ(out, module);

    SetupEditor withoutModule(nullptr, &services, nullptr, nullptr, QString());
    // Out is preset to a non-null value so that the expectation below proves a wrapper without a
    // module clears it.
    out = module;
    EXPECT_EQ(withoutModule.EX_module(&out), kFailure);
    EXPECT_EQ(out, nullptr);
}

// memapi stays null until EX_postInitialize supplies one, and a repeated call with the same API
// still returns 0 and keeps it.
TEST_F(WrapperTest, DialogsIEditorExtensions_KeepsTheMemoryApiAndNoPrivateData)
{
    SetupEditor dialog(module, &services, nullptr, nullptr, QString());
    EXPECT_EQ(dialog.memapi(), nullptr);
    EXPECT_EQ(dialog.EX_postInitialize(&api), 0);
    EXPECT_EQ(dialog.memapi(), &api);
    EXPECT_EQ(dialog.EX_postInitialize(&api), 0);
    EXPECT_EQ(dialog.memapi(), &api);
    // The form's own answer is replaced, not hidden beside it.
    EXPECT_EQ(static_cast<SetupDialog&>(dialog).memapi(), &api);

    // ppd_save leaves the variant's contents as they were and returns 0, and ppd_load also returns
    // 0.
    QVariant data(QStringLiteral("kept"));
    EXPECT_EQ(dialog.ppd_save(&data), 0);
    EXPECT_EQ(data, QVariant(QStringLiteral("kept")));
    EXPECT_EQ(dialog.ppd_load(&data), 0);
}

// The wrapper answers the form's Setup request by asking the client services to open editor
// instance 5 of the dialogs GUID.
TEST_F(WrapperTest, DialogsIEditorExtensions_SetupDialogOpensEditorFiveThroughTheHost)
{
    DialogsIEditorExtensions<PresetReceiveDialog> dialog(module, &services, nullptr, nullptr, QString());
    // The form's Setup button reaches the wrapper through the form's own virtual.
    static_cast<PresetReceiveDialog&>(dialog).setupDialog();
    EXPECT_EQ(services.openedEditors, (QList<FakeClientServices::Editor>{{dialogsGuid(), 5}}));

    // A wrapper built without client services opens nothing, so the list still holds only the
    // entry from the first wrapper.
    DialogsIEditorExtensions<PresetReceiveDialog> withoutServices(module, nullptr, nullptr, nullptr, QString());
    withoutServices.setupDialog();
    EXPECT_EQ(services.openedEditors.size(), 1);
}

TEST_F(WrapperTest, DialogsIEditorExtensions_ExecuteRunsTheFormWhichThenGoes)
{
    // The wrapper is created on the heap and never deleted here, because it is destroyed on its
    // own after EX_execute returns; the spy waits up to five seconds for that.
    auto* dialog = new SetupEditor(module, &services, nullptr, nullptr, QString());
    QSignalSpy gone(dialog, &QObject::destroyed);
    EXPECT_EQ(dialog->EX_execute(), 0);
    EXPECT_TRUE(gone.wait(5000));
}

// Each case is passed through the constructor and must come back unchanged from the form's
// getters: the address, the range flag and the caption.
TEST_F(WrapperTest, ListSelectIEditorExtensions_GivesItsAddressRangeFlagAndCaption)
{
    const struct {
        const char* address;
        bool range;
        const char* caption;
    } cases[] = {
        {"00kCommon/kCommARPType", true, "Arp Select Dialog"},
        {"00kDrumAudition/kDrmAudPhraseNumber", false, "Audition Phrase List"},
    };
    for (const auto& c : cases) {
        ListSelectIEditorExtensions picker(module, &services, QString::fromLatin1(c.address), c.range, nullptr,
                                           nullptr, QString::fromLatin1(c.caption));
        // Binding an ArpSelectDialog reference to the picker requires the list wrapper to derive
        // from that form.
        ArpSelectDialog& form = picker;
        EXPECT_EQ(form.memAddr(), QString::fromLatin1(c.address));
        EXPECT_EQ(form.queryRange(), c.range);
        EXPECT_EQ(form.caption(), QString::fromLatin1(c.caption));
    }
}

TEST_F(WrapperTest, WaveListIEditorExtensions_KeepsTheAddressAndItsOwnCaption)
{
    WaveListIEditorExtensions picker(module, &services, QStringLiteral("FEkDrumKey/kDrmKeyWaveNumber"), nullptr, nullptr,
                                     QStringLiteral("Wave List (DrumKey)"));
    WaveSelectDialog& form = picker;
    EXPECT_EQ(form.memAddr(), QStringLiteral("FEkDrumKey/kDrmKeyWaveNumber"));
    // The caption given to the constructor does not become the window title, which is fixed at
    // "Wave Select".
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Wave Select"));

    // Only elements 1 to 4 choose an element.
    for (int element : {0, 5, -1})
        picker.setNormalElement(element);
    // Elements 0, 5 and -1 are all rejected and leave the element at 0; the value 4 is then
    // accepted.
    EXPECT_EQ(picker.normalElement(), 0);
    picker.setNormalElement(4);
    EXPECT_EQ(picker.normalElement(), 4);
}

namespace {

// Counts its runs and its deletions; answers whether it sent as told.
class CountingAction : public ITransmitAction {
public:
    // The deletion counter lives in the test, so it can still be read after the action has been
    // deleted.
    explicit CountingAction(int* deletions, bool sends = true)
        : m_deletions(deletions)
        , m_sends(sends)
    {
    }
    // Each deletion adds one to the caller's counter, so deleting the action twice would show as
    // 2.
    ~CountingAction() override { ++*m_deletions; }
    bool Transmit(IMemAPI* api) override
    {
        // Records every memory API handed to Transmit, in call order.
        given.append(api);
        return m_sends;
    }

    QList<IMemAPI*> given;

private:
    int* m_deletions;
    bool m_sends;
};

} // namespace

// The action is owned by the progress wrapper, and the test checks it is deleted exactly once,
// together with the wrapper.
TEST_F(WrapperTest, TransmitProgressIEditorExtensions_RunsItsActionAndDeletesItOnce)
{
    int deletions = 0;
    auto* action = new CountingAction(&deletions);
    auto* progress = new TransmitProgressIEditorExtensions(module, &services, action, nullptr, nullptr,
                                                           QStringLiteral("Transmitting"));
    // The API given here is the one that must reach the action's Transmit.
    progress->EX_postInitialize(&api);
    QSignalSpy gone(progress, &QObject::destroyed);
    // The run is modal until the send reports its end.
    QTimer::singleShot(0, progress, [progress] { progress->setProgress(100); });
    EXPECT_EQ(progress->EX_execute(), 0);
    // The action is read here, after EX_execute but before the wrapper's destruction, so at this
    // point it must still exist.
    EXPECT_EQ(action->given, QList<IMemAPI*>{&api});
    ASSERT_TRUE(gone.wait(5000));
    EXPECT_EQ(deletions, 1);
}

// An action that sends nothing brings no progress: the run ends without showing the dialog.
TEST_F(WrapperTest, TransmitProgressIEditorExtensions_ActionThatSendsNothingEndsTheRunAtOnce)
{
    int deletions = 0;
    auto* action = new CountingAction(&deletions, false);
    auto* progress = new TransmitProgressIEditorExtensions(module, &services, action, nullptr, nullptr,
                                                           QStringLiteral("Transmitting"));
    progress->EX_postInitialize(&api);
    QSignalSpy gone(progress, &QObject::destroyed);
    // Visibility is sampled inside the posted callback, so shown stays false whether the callback
    // runs during the run or after it.
    bool shown = false;
    QTimer::singleShot(0, progress, [&] {
        shown = progress->isVisible();
        progress->setProgress(100);
    });
    EXPECT_EQ(progress->EX_execute(), 0);
    EXPECT_EQ(action->given, QList<IMemAPI*>{&api});
    ASSERT_TRUE(gone.wait(5000));
    EXPECT_FALSE(shown);
    EXPECT_EQ(deletions, 1);
}
