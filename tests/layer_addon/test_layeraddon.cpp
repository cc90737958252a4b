// The part-mixer add-on as the host meets it: loaded by QLibrary from its built file, its window
// bound to the real memory-API object on a copy of the shipped data, the client services faked.

#include "ButtonClicks.h"
#include "FakeClientServices.h"
#include "PartParameters.h"
#include "ReferenceImage.h"
#include "ShippedMemAPI.h"

#include <CDial.h>
#include <CFader.h>
#include <CHotspotLabel.h>
#include <COnOffButton.h>
#include <CPixmapSwitcher.h>
#include <CPopup.h>
#include <CPopupItem.h>
#include <CSimpleNotifier.h>
#include <IEditorExtensions.h>
#include <IGenericEditorPluginInterface.h>
#include <ResultCodes.h>
#include <TestBytes.h>
#include <PirelIMemAPI.h>
#include <TMemProxy.h>

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeySequence>
#include <QLibrary>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QWheelEvent>

#include <memory>

using namespace ResultCodes;

namespace {

// Class ids compared with what the add-on reports or asks the fake client services to open: first
// the mixer's own, then the three editors the routing tests expect.
const QUuid kPartMixer(QStringLiteral("{FA5ACD17-920E-4385-B8A7-2AEBEE9FDD63}"));
const QUuid kPartDetail(QStringLiteral("{DC21260B-303D-4B3C-B6FE-3FD92456225F}"));
const QUuid kCommonDetail(QStringLiteral("{802DBCF2-62C1-4F74-B324-3AD8E1DF4A00}"));
const QUuid kDialogs(QStringLiteral("{1ACA2154-5EFA-4154-8CF4-10A8B1B8720F}"));

// The add-on stays loaded for the whole run, as the host keeps it while its windows exist.
GP_FactoryFunction addOnFactory()
{
    // One static library object serves the whole run: the first call loads it, and later calls
    // find it loaded. A failed load or a missing entry symbol yields a null factory, which stops
    // SetUp.
    static QLibrary library(QStringLiteral(LAYER_ADDON_PATH));
    if (!library.isLoaded() && !library.load())
        return nullptr;
    return reinterpret_cast<GP_FactoryFunction>(library.resolve(kGP_FactoryEntry));
}

// Another editor in front of the workspace, taking the two requests the mixer passes on.
class FrontEditorStub : public QWidget
{
    Q_OBJECT
public:
    // Each forwarded request is kept as a three-value list in arrival order. Tests compare the
    // whole list to see that one request arrived exactly once.
    QList<QList<int>> windowRequests;
    QList<QList<int>> focusRequests;
public slots:
    void guiWindowChanged(int a, int b, int c) { windowRequests.append({a, b, c}); }
    void remoteFocusChanged(int e, int p, int q) { focusRequests.append({e, p, q}); }
};

// The observers set the labels when the worker task reports a change: wait for the text.
::testing::AssertionResult showsText(QLabel* label, const QString& text)
{
    // qWaitFor keeps processing events and re-checking the text until it matches or its default
    // timeout passes. The failure message carries the last text seen.
    if (QTest::qWaitFor([&] { return label->text() == text; }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "shows \"" << label->text().toStdString() << "\", not \""
                                         << text.toStdString() << "\"";
}

void sendWheel(QWidget* w, int delta)
{
    // A vertical angle delta of 120 is one wheel notch in Qt. The event is delivered synchronously
    // at local point (5,5), so the control has already reacted when sendWheel returns.
    QWheelEvent event(QPointF(5, 5), QPointF(w->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &event);
}

void dragBy(QWidget* w, const QPoint& from, int dy)
{
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
    // The move carries the held left button in its button state, so the control sees a drag of dy
    // pixels from the press; a negative dy drags upward.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(0, dy)), QPointF(w->mapToGlobal(from + QPoint(0, dy))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, dy));
}

class LayerAddOnTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets a fresh add-on instance from the factory of the one loaded library.
        GP_FactoryFunction factory = addOnFactory();
        ASSERT_NE(factory, nullptr);
        addOn = factory();
        ASSERT_NE(addOn, nullptr);
    }
    void TearDown() override
    {
        // view is a QPointer: if a test has already destroyed the window, data() is null and the
        // delete does nothing. The add-on is then released if SetUp obtained one.
        delete view.data();
        if (addOn)
            addOn->Release();
    }

    // The core over the shipped data, made on first use.
    ShippedMemAPI& core()
    {
        // Built on first use and kept for the test. sentAddresses() reads m_core directly, so it
        // needs core() to have run; openMixer() always calls core() at its end.
        if (!m_core)
            m_core = std::make_unique<ShippedMemAPI>(QStringLiteral(VORN_DATA_DIR));
        return *m_core;
    }

    // The Part Mixer window as the host opens it: initialise, create, bind.
    void openMixer(bool initialise = true, bool bind = true)
    {
        // initialise runs GP_initialize with the memory API and the fake services; bind runs
        // EX_postInitialize. Tests pass false to get an unbound window or one made before
        // initialisation. They also pass false to do a step by hand, as the master test does to
        // spy on binding.
        if (initialise) {
            ASSERT_EQ(addOn->GP_initialize(core().api(), &services), kSuccess);
        }
        // Set to -1 so a status the add-on never wrote fails the check.
        int32_t status = -1;
        view = addOn->GP_create(1, &status);
        ASSERT_EQ(status, kSuccess);
        ASSERT_NE(view, nullptr);
        extensions = addOn->GP_extension(view, &status);
        ASSERT_NE(extensions, nullptr);
        if (bind) {
            ASSERT_EQ(extensions->EX_postInitialize(core().api()), kSuccess);
        }
        // Writes made while opening are dropped, so each test sees only the port traffic its own
        // actions cause.
        core().port.written.clear();
    }

    QWidget* mixer() const
    {
        // The view is a scroll area whose viewport holds the mixer window as its first child; any
        // other view yields null.
        auto* area = qobject_cast<QAbstractScrollArea*>(view.data());
        return area ? qobject_cast<QWidget*>(area->viewport()->children().value(0)) : nullptr;
    }
    // Strip 1 to 16, in the order the window made them.
    QWidget* strip(int number) const
    {
        // Strips are the mixer's direct children named ChannelStrip, kept in child order; value()
        // gives null outside 1 to 16.
        QList<QWidget*> strips;
        for (QObject* child : mixer()->children()) {
            if (child->objectName() == QLatin1String("ChannelStrip"))
                strips.append(static_cast<QWidget*>(child));
        }
        return strips.value(number - 1);
    }
    template <class T>
    T* stripChild(int number, const char* name) const
    {
        return strip(number)->findChild<T*>(QString::fromLatin1(name));
    }
    // The voice-name label of strip n, which the window holds itself.
    CHotspotLabel* voiceLabel(int number) const
    {
        // Labels are found among the mixer's direct children and told apart by x. Strip n's label
        // sits at 46n - 38, so strip 1's is at 8 and strip 16's at 698.
        const auto labels = mixer()->findChildren<CHotspotLabel*>(QStringLiteral("ChVoiceName"),
                                                                   Qt::FindDirectChildrenOnly);
        for (CHotspotLabel* label : labels) {
            if (label->x() == 46 * number - 38)
                return label;
        }
        return nullptr;
    }
    // A voice brings its own effect sends: true once strip n's send knobs show what the memory holds.
    bool sendsShowTheMemory(int number) const
    {
        // Both send knobs must exist and show the value held in memory; a missing knob counts as
        // not yet showing it.
        for (const char* name : {"ChEffRev", "ChEffCho"}) {
            auto* knob = stripChild<CDial>(number, name);
            if (!knob || !PartParameters::showsStoredValue(*knob, knob->value()))
                return false;
        }
        return true;
    }
    QWidget* master() const { return mixer()->findChild<QWidget*>(QStringLiteral("MasterStrip")); }
    template <class T>
    T* masterChild(const char* name) const
    {
        return master()->findChild<T*>(QString::fromLatin1(name));
    }

    // Writes a part's parameter as a user change would.
    void selectVoice(int part, int msb, int lsb, int program)
    {
        // part counts from 0 while strip numbers start at 1: part 2 is strip 3.
        ASSERT_TRUE(PartParameters::selectVoice(*core().api(), part, msb, lsb, program));
    }
    QList<QByteArray> sentAddresses() const { return PartParameters::sentAddresses(m_core->port); }

    void showActive()
    {
        // The window must be shown, activated and confirmed active before focus moves and key
        // clicks are expected to reach it.
        view->show();
        view->activateWindow();
        QApplication::setActiveWindow(view);
        ASSERT_TRUE(QTest::qWaitForWindowActive(view));
    }

    // Released in TearDown; the views and extensions below come from it.
    IGenericEditorPluginInterface* addOn = nullptr;
    FakeClientServices services;
    QPointer<QWidget> view;
    // Extensions of the view, as returned by GP_extension in openMixer(); null until then.
    IEditorExtensions* extensions = nullptr;

private:
    std::unique_ptr<ShippedMemAPI> m_core;
};

// ---- Description and identity --------------------------------------------------------------------

TEST_F(LayerAddOnTest, Description_PartMixerOnCtrl1InTheWindowsMenuOpenedByDefaultAndHiddenOnClose)
{
    // Editor index 1 is the only valid one. Information for it is taken and released, while
    // indices 0, 2 and -1 give null and a fixed error status.
    int32_t status = -1;
    EXPECT_EQ(addOn->GP_editorCount(&status), 1);
    EXPECT_EQ(status, kSuccess);
    TGP_Information* info = addOn->GP_inforamtion(1, &status);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(status, kSuccess);
    EXPECT_EQ(info->classId, kPartMixer);
    EXPECT_EQ(*info->entryName, QStringLiteral("Part Mixer"));
    ASSERT_NE(info->accelerator, nullptr);
    EXPECT_EQ(*info->accelerator, QKeySequence(QStringLiteral("Ctrl+1")));
    EXPECT_EQ(*info->menuPath, QStringLiteral("&Windows[/]Part Mixer"));
    EXPECT_EQ(info->menuPosition, 4);
    EXPECT_EQ(info->entryPosition, 3);
    EXPECT_EQ(info->flagWord(), 0x80000000u | 0x2000000u | 0x800000u);
    EXPECT_EQ(info->servingAddOn, nullptr);
    EXPECT_EQ(info->windowControlName[0], '\0');
    EXPECT_EQ(info->windowControlArgument, 0);
    EXPECT_EQ(info->subId, 0);
    EXPECT_EQ(info->instance, 0);
    EXPECT_EQ(info->menuId, -1);
    EXPECT_EQ(info->entryId, -1);
    EXPECT_EQ(addOn->GP_releaseInformation(info), kSuccess);
    // Releasing null is refused with kFailure rather than ignored.
    EXPECT_EQ(addOn->GP_releaseInformation(nullptr), kFailure);

    for (int index : {0, 2, -1}) {
        status = 0;
        EXPECT_EQ(addOn->GP_inforamtion(index, &status), nullptr);
        EXPECT_EQ(uint32_t(status), 0x80000008u);
    }
    // Raw information for the same index names the same class.
    TGP_Information* raw = addOn->GP_rawInformation(1, &status);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->classId, kPartMixer);
    addOn->GP_releaseInformation(raw);

    EXPECT_EQ(addOn->GP_terminate(), kSuccess);
    EXPECT_EQ(addOn->GP_uiEvent(GP_UI_MENUS_BUILT), kSuccess);
    EXPECT_EQ(addOn->GP_selectSubId(nullptr, 1), kNotImplemented);

    void* out = nullptr;
    // A query for the add-on's own interface hands back the add-on itself, and the test releases
    // it once. A query for the memory-API interface gives kNoInterface and clears the out pointer.
    ASSERT_EQ(addOn->QueryInterface(CFUUIDGetUUIDBytes(IGenericEditorPluginInterfaceID()), &out), kSuccess);
    EXPECT_EQ(out, addOn);
    addOn->Release();
    EXPECT_EQ(addOn->QueryInterface(CFUUIDGetUUIDBytes(IMemAPIInterfaceID()), &out), kNoInterface);
    EXPECT_EQ(out, nullptr);
}

// ---- The window's build --------------------------------------------------------------------------

struct WidgetRow {
    // address: null skips the address check, an empty string requires the control to have no named
    // address, and any other text must match the namedAddress property exactly.
    const char* name;
    const char* className;
    QRect geometry;
    const char* address;
};

// Rectangles are in strip coordinates. Rows with a non-empty address are the controls the binding
// test expects to be memory proxies; an empty address marks a control as unbound.
const WidgetRow kStripRows[] = {
    {"wholeStrip", "QFrame", {0, 0, 43, 501}, nullptr},
    {"ChannelVoiceBackGround", "CPixmapSwitcher", {1, 1, 43, 70}, nullptr},
    {"ChBankName", "CHotspotLabel", {5, 22, 31, 11}, nullptr},
    {"ChPartNumber", "QLabel", {7, 4, 31, 11}, nullptr},
    {"DetailButton", "COnOffButton", {6, 486, 31, 10}, ""},
    {"ChannelFader", "CFader", {13, 350, 20, 132}, "FEkMixPart/kPartVolume"},
    {"ChPan", "CDial", {3, 306, 36, 36}, "FEkMixPart/kPartPan"},
    {"SoloButton", "COnOffButton", {6, 293, 31, 10}, "FEkEditorSwitches/kPartSolo"},
    {"MuteButton", "COnOffButton", {6, 280, 31, 10}, "FEkEditorSwitches/kPartMute"},
    {"ChEffCho", "CDial", {8, 237, 26, 26}, "FEkMixPart/kPartChoSend"},
    {"ChEffRev", "CDial", {8, 206, 26, 26}, "FEkMixPart/kPartRevSend"},
    {"InsertionButton", "COnOffButton", {6, 192, 31, 10}, "FEkEditorSwitches/kPartInsert"},
    {"ChEqMid", "CDial", {8, 120, 26, 26}, "FEkMixPart/kPartEQMidGain"},
    {"ChEqHi", "CDial", {8, 89, 26, 26}, "FEkMixPart/kPartEQHiGain"},
    {"ChEqLow", "CDial", {8, 151, 26, 26}, "FEkMixPart/kPartEQLoGain"},
};

// Master controls name the common block under two prefixes, 00kCommon and FBkCommon. The master
// test checks that dials with either prefix write to the same place.
const WidgetRow kMasterRows[] = {
    {"BackGround", "QFrame", {0, 0, 91, 428}, nullptr},
    {"DetailButton", "COnOffButton", {51, 413, 31, 10}, ""},
    {"MasterEqHiMidDial", "CDial", {31, 47, 26, 26}, "00kCommon/kCommEQHiMidGain"},
    {"MasterEqHiDial", "CDial", {31, 16, 26, 26}, "00kCommon/kCommEQHiGain"},
    {"MasterEffectButton", "COnOffButton", {29, 245, 31, 10}, ""},
    {"MasterFader", "CFader", {37, 276, 20, 132}, "00kCommon/kCommMasterVol"},
    {"ChorusType_2", "CPopup", {9, 208, 71, 11}, ""},
    {"ChorusType", "CPopup", {9, 173, 71, 11}, "FBkCommonChorus/kChoType"},
    {"ReverbType", "CPopup", {9, 149, 71, 11}, "FBkCommonReverb/kRevType"},
    {"MasterEqLowDial", "CDial", {31, 109, 26, 26}, "FBkCommon/kCommEQLoGain"},
    {"MasterEqLowMidDial", "CDial", {31, 78, 26, 26}, "00kCommon/kCommEQLoMidGain"},
};

void expectRow(QWidget* form, const WidgetRow& row)
{
    SCOPED_TRACE(row.name);
    auto* widget = form->findChild<QWidget*>(QString::fromLatin1(row.name));
    ASSERT_NE(widget, nullptr);
    EXPECT_STREQ(widget->metaObject()->className(), row.className);
    EXPECT_EQ(widget->geometry(), row.geometry);
    if (row.address) {
        EXPECT_EQ(widget->property("namedAddress").toString(), QString::fromLatin1(row.address));
    }
}

TEST_F(LayerAddOnTest, Window_NamesClassesAndRectanglesOfWindowStripsAndMaster)
{
    // An initialised but unbound window, so the layout is checked as the form builds it.
    openMixer(true, false);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Part Mixer"));
    EXPECT_EQ(view->size(), QSize(843, 513));
    QWidget* window = mixer();
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->metaObject()->className(), "LayerIEditorExtensions");
    EXPECT_EQ(window->objectName(), QStringLiteral("Channels"));
    EXPECT_EQ(window->geometry(), QRect(0, 0, 841, 511));
    // Equal minimum and maximum sizes keep the window from being resized.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_NE(window->qt_metacast("IEditorExtensions"), nullptr);

    for (int n = 1; n <= 16; ++n) {
        SCOPED_TRACE(n);
        QWidget* s = strip(n);
        ASSERT_NE(s, nullptr);
        EXPECT_STREQ(s->metaObject()->className(), "ChannelStripEx");
        EXPECT_TRUE(s->inherits("ChannelStrip"));
        // Strips are 43 wide and 46 apart. Strip 1 starts at x 6 and strip 16 at 696, so the last
        // strip ends at 739, just left of the master strip at 744.
        EXPECT_EQ(s->geometry(), QRect(46 * n - 40, 4, 43, 501));
        for (const WidgetRow& row : kStripRows)
            expectRow(s, row);
        auto* header = stripChild<CPixmapSwitcher>(n, "ChannelVoiceBackGround");
        // Strip 1 uses image 0 and the rest alternate by parity: strip 2 uses image 1 and strip 3
        // uses image 2.
        EXPECT_EQ(header->getCurrentImageID(), n == 1 ? 0 : (n % 2) + 1);
        EXPECT_EQ(stripChild<QLabel>(n, "ChPartNumber")->text(), QStringLiteral("Part %1").arg(n));
        // The voice name lives in the window, in two staggered rows.
        EXPECT_EQ(strip(n)->findChild<QWidget*>(QStringLiteral("ChVoiceName")), nullptr);
        CHotspotLabel* name = voiceLabel(n);
        ASSERT_NE(name, nullptr);
        // Labels are 72 wide but only 46 apart, so neighbours would overlap. Odd strips sit at y
        // 44 and even strips at y 60, and labels in the same row are 92 apart, more than one
        // label's width.
        EXPECT_EQ(name->geometry(), QRect(46 * n - 38, n % 2 ? 44 : 60, 72, 11));
        EXPECT_TRUE(name->isVisibleTo(window));
        // The clickable hot spot is two pixels taller than the 11-pixel label.
        EXPECT_EQ(name->hotSpot(), QRect(0, 0, 72, 13));
    }
    QWidget* m = master();
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->metaObject()->className(), "MasterStripEx");
    EXPECT_EQ(m->geometry(), QRect(744, 78, 91, 428));
    for (const WidgetRow& row : kMasterRows)
        expectRow(m, row);
    EXPECT_FALSE(masterChild<QWidget>("MasterEffectButton")->isVisibleTo(m));
    EXPECT_FALSE(masterChild<QWidget>("ChorusType_2")->isVisibleTo(m));
    EXPECT_EQ(masterChild<CPopup>("ChorusType")->columnsCount(), 2);
    EXPECT_EQ(masterChild<CPopup>("ReverbType")->columnsCount(), 1);

    // The window's texts and the master's cleared addresses outlast a later language change.
    ASSERT_TRUE(QMetaObject::invokeMethod(strip(5), "languageChange"));
    ASSERT_TRUE(QMetaObject::invokeMethod(m, "languageChange"));
    EXPECT_EQ(stripChild<QLabel>(5, "ChPartNumber")->text(), QStringLiteral("Part 5"));
    EXPECT_EQ(masterChild<CPopup>("ChorusType_2")->namedAddress(), QString());
    EXPECT_EQ(masterChild<CPopup>("ReverbType")->text(), QStringLiteral("Hall1"));

    // A hidden direct child of the window named DummyButton must stay unfocusable and unbound.
    auto* dummy = window->findChild<COnOffButton*>(QStringLiteral("DummyButton"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(dummy, nullptr);
    EXPECT_FALSE(dummy->isVisibleTo(window));
    EXPECT_EQ(dummy->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(dummy->namedAddress(), QString());
}

TEST_F(LayerAddOnTest, Window_TabOrdersOfStripAndMaster)
{
    openMixer(true, false);
    // Walks the focus chain from a widget and collects the names of widgets that accept Tab focus,
    // skipping the rest, until steps names are gathered.
    auto chain = [](QWidget* from, int steps) {
        QStringList names;
        for (QWidget* w = from; steps > 0; w = w->nextInFocusChain()) {
            if (w->focusPolicy() & Qt::TabFocus) {
                names.append(w->objectName());
                --steps;
            }
        }
        return names;
    };
    // The voice-name label is a window child, yet it sits in strip 2's Tab order between the bank
    // name and the first EQ dial.
    EXPECT_EQ(chain(stripChild<QWidget>(2, "ChBankName"), 3),
              (QStringList{"ChBankName", "ChVoiceName", "ChEqHi"}));
    EXPECT_EQ(chain(stripChild<QWidget>(2, "ChEqHi"), 11),
              (QStringList{"ChEqHi", "ChEqMid", "ChEqLow", "InsertionButton", "ChEffRev", "ChEffCho", "MuteButton",
                           "SoloButton", "ChPan", "ChannelFader", "DetailButton"}));
    EXPECT_EQ(chain(masterChild<QWidget>("MasterEqHiDial"), 7),
              (QStringList{"MasterEqHiDial", "MasterEqHiMidDial", "MasterEqLowMidDial", "MasterEqLowDial",
                           "ReverbType", "ChorusType", "MasterFader"}));
    // MasterFader's raw next widget in the chain is the hidden ChorusType_2, whatever its focus
    // policy.
    EXPECT_EQ(masterChild<QWidget>("MasterFader")->nextInFocusChain()->objectName(), QStringLiteral("ChorusType_2"));
}

TEST_F(LayerAddOnTest, Window_TabFromTheLastControlWrapsToTheFirstInsideTheWindow)
{
    openMixer();
    showActive();
    // Tab from the master's DetailButton must wrap to strip 1's bank name inside the window rather
    // than leave it, and Backtab must come back.
    QWidget* last = masterChild<QWidget>("DetailButton");
    last->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), last);
    QTest::keyClick(last, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), stripChild<QWidget>(1, "ChBankName"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), last);
}

// ---- One window ----------------------------------------------------------------------------------

TEST_F(LayerAddOnTest, Create_SecondRequestFocusesTheOneWindowAndAFreshOneFollowsItsEnd)
{
    openMixer(true, false);
    int32_t status = -1;
    // While the window exists, a second create for index 1 or 2 makes nothing. For index 1 it
    // reports success and puts focus on the existing view.
    EXPECT_EQ(addOn->GP_create(1, &status), nullptr);
    EXPECT_EQ(status, kSuccess);
    EXPECT_EQ(view->focusWidget(), view.data());
    EXPECT_EQ(addOn->GP_create(2, &status), nullptr);

    // Once the window is gone a new create gives a fresh one; view takes it so TearDown deletes
    // it.
    delete view.data();
    QWidget* again = addOn->GP_create(1, &status);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(status, kSuccess);
    view = again;
}

TEST_F(LayerAddOnTest, Extension_FoundForTheMixerViewOnlyAndKnowsItsAddOn)
{
    openMixer(true, false);
    int32_t status = -1;
    // The same extensions object comes back for the view. EX_module needs an out pointer, and
    // ppd_save leaves the given data untouched.
    EXPECT_EQ(addOn->GP_extension(view, &status), extensions);
    EXPECT_EQ(status, kSuccess);
    IGenericEditorPluginInterface* owner = nullptr;
    EXPECT_EQ(extensions->EX_module(&owner), kSuccess);
    EXPECT_EQ(owner, addOn);
    EXPECT_EQ(extensions->EX_module(nullptr), kFailure);
    EXPECT_EQ(extensions->EX_execute(), kNotImplemented);
    QVariant data(42);
    EXPECT_EQ(extensions->ppd_save(&data), kSuccess);
    EXPECT_EQ(data, QVariant(42));
    EXPECT_EQ(extensions->ppd_load(&data), kSuccess);

    QScrollArea other;
    other.setWidget(new QWidget);
    status = -1;
    // Only the mixer's view has extensions: another scroll area, the inner mixer widget and null
    // all give null, the first with a success status.
    EXPECT_EQ(addOn->GP_extension(&other, &status), nullptr);
    EXPECT_EQ(status, kSuccess);
    EXPECT_EQ(addOn->GP_extension(mixer(), &status), nullptr);
    EXPECT_EQ(addOn->GP_extension(nullptr, &status), nullptr);
}

// ---- Binding -------------------------------------------------------------------------------------

TEST_F(LayerAddOnTest, Binding_FaderAndPanOfStripFiveReachPartFive)
{
    openMixer();
    auto* fader = stripChild<CFader>(5, "ChannelFader");
    ASSERT_TRUE(fader->m_connected);
    // Strip 5 binds to channel 4, since channels count from 0.
    EXPECT_EQ(fader->channel, 4);
    // The parameter's range, not the form's unbound default.
    EXPECT_EQ(fader->maxValue(), core().api()->MAPI_getIndParamMax(0x37, 0x0D, 4, nullptr));
    const int before = fader->value();
    // Dragging the handle 20 pixels up must change the value. The last record written then holds
    // element, part, parameter and the new value, and memory holds that value too.
    dragBy(fader, fader->sliderRect().center(), -20);
    ASSERT_NE(fader->value(), before);
    ASSERT_FALSE(core().port.written.isEmpty());
    EXPECT_EQ(sentAddresses().last(), bytesOf({0x37, 0x04, 0x0D, uint8_t(fader->value())}));
    EXPECT_EQ(core().memory()->GetIndParam(0x37, 4, 0x0D), fader->value());

    core().port.written.clear();
    auto* pan = stripChild<CDial>(5, "ChPan");
    ASSERT_TRUE(pan->m_connected);
    const int panBefore = pan->value();
    // One wheel notch changes the pan; its record differs from the fader's only in the parameter
    // byte.
    sendWheel(pan, 120);
    ASSERT_NE(pan->value(), panBefore);
    ASSERT_FALSE(core().port.written.isEmpty());
    EXPECT_EQ(sentAddresses().last(), bytesOf({0x37, 0x04, 0x0E, uint8_t(pan->value())}));
    EXPECT_EQ(core().memory()->GetIndParam(0x37, 4, 0x0E), pan->value());
}

TEST_F(LayerAddOnTest, Binding_EveryStripControlBindsWithItsPart)
{
    openMixer();
    for (int n = 1; n <= 16; ++n) {
        for (const WidgetRow& row : kStripRows) {
            // Only rows with a non-empty address are expected to be bound. For strip n, every such
            // control must be a connected TMemProxy on channel n - 1.
            if (!row.address || !*row.address)
                continue;
            SCOPED_TRACE(std::string(row.name) + " " + std::to_string(n));
            auto* proxy = dynamic_cast<TMemProxy*>(stripChild<QWidget>(n, row.name));
            ASSERT_NE(proxy, nullptr);
            EXPECT_TRUE(proxy->m_connected);
            EXPECT_EQ(proxy->channel, n - 1);
        }
    }
}

TEST_F(LayerAddOnTest, Switches_SoloAndMuteResendVolumesAndKeepTheStoredOnes)
{
    openMixer();
    QList<int> stored;
    // Stored values for all 16 parts are read first. Part 3's must be non-zero so its solo record
    // can be told apart from a silenced one.
    for (int part = 0; part < 16; ++part)
        stored.append(core().memory()->GetIndParam(0x37, part, 0x0D));
    ASSERT_NE(stored.at(2), 0);

    // Solo on part 3: its own volume, every other part silent.
    ButtonClicks::click(stripChild<QWidget>(3, "SoloButton"));
    // Solo sends one record per part in part order: part 3 keeps its stored value and every other
    // part gets 0. Memory still holds the stored values afterwards.
    QList<QByteArray> expected;
    for (int part = 0; part < 16; ++part)
        expected.append(bytesOf({0x37, uint8_t(part), 0x0D, uint8_t(part == 2 ? stored.at(2) : 0)}));
    EXPECT_EQ(sentAddresses(), expected);
    for (int part = 0; part < 16; ++part)
        EXPECT_EQ(core().memory()->GetIndParam(0x37, part, 0x0D), stored.at(part));
    // A second click turns solo off before mute is tried.
    ButtonClicks::click(stripChild<QWidget>(3, "SoloButton"));

    // Mute on part 3: only its volume, silent.
    core().port.written.clear();
    ButtonClicks::click(stripChild<QWidget>(3, "MuteButton"));
    EXPECT_EQ(sentAddresses(), (QList<QByteArray>{bytesOf({0x37, 0x02, 0x0D, 0x00})}));
    for (int part = 0; part < 16; ++part)
        EXPECT_EQ(core().memory()->GetIndParam(0x37, part, 0x0D), stored.at(part));
}

TEST_F(LayerAddOnTest, Switches_InsertionFillsTheFourSlotsAndAFifthWritesNothing)
{
    openMixer();
    // Strips 1 to 4 each fill one insertion slot. Strip n writes parameter 0x4C + n with value n -
    // 1, so strip 1 writes 0x4D = 0 and strip 4 writes 0x50 = 3. Each strip's own switch then
    // reads 1.
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        core().port.written.clear();
        ButtonClicks::click(stripChild<QWidget>(n, "InsertionButton"));
        EXPECT_EQ(sentAddresses(), (QList<QByteArray>{bytesOf({0x36, 0x00, uint8_t(0x4C + n), uint8_t(n - 1)})}));
        auto* button = stripChild<COnOffButton>(n, "InsertionButton");
        EXPECT_EQ(core().api()->MAPI_getIndParam(button->element, button->parameter, button->channel, false, nullptr),
                  1);
    }
    // After the four clicks, every slot holds the index of the strip that filled it.
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(core().memory()->GetIndParam(0x36, 0, 0x4D + slot), slot);
    core().port.written.clear();
    // With all four slots taken, strip 5's click writes nothing and its switch reads 0.
    auto* fifth = stripChild<COnOffButton>(5, "InsertionButton");
    ButtonClicks::click(fifth);
    EXPECT_TRUE(core().port.written.isEmpty());
    EXPECT_EQ(core().api()->MAPI_getIndParam(fifth->element, fifth->parameter, fifth->channel, false, nullptr), 0);
    // It shows the face of a strip never switched, not that of an inserted one.
    const QImage off = stripChild<COnOffButton>(6, "InsertionButton")->grab().toImage();
    ASSERT_NE(off, stripChild<COnOffButton>(4, "InsertionButton")->grab().toImage());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fifth->grab().toImage() == off; }));
}

// ---- Voice labels ---------------------------------------------------------------------------------

TEST_F(LayerAddOnTest, VoiceLabels_FollowTheirPartsBankAndProgramOnly)
{
    openMixer();
    // All strips' labels and bank names are recorded first, so the change on part 2 can be shown
    // to touch strip 3 only.
    QStringList names;
    QStringList categories;
    for (int n = 1; n <= 16; ++n) {
        names.append(voiceLabel(n)->text());
        categories.append(stripChild<CHotspotLabel>(n, "ChBankName")->text());
    }
    selectVoice(2, 0x3F, 0x00, 1);
    EXPECT_TRUE(showsText(voiceLabel(3), QStringLiteral("Bright Pno")));
    EXPECT_TRUE(showsText(stripChild<CHotspotLabel>(3, "ChBankName"), QStringLiteral("Ap")));
    for (int n = 1; n <= 16; ++n) {
        if (n == 3)
            continue;
        SCOPED_TRACE(n);
        EXPECT_EQ(voiceLabel(n)->text(), names.at(n - 1));
        EXPECT_EQ(stripChild<CHotspotLabel>(n, "ChBankName")->text(), categories.at(n - 1));
    }
}

// A new multi's parts play the GM bank's first voice: every strip names it from the start.
TEST_F(LayerAddOnTest, VoiceLabels_FreshMultiNamesTheGMVoiceInEveryStrip)
{
    openMixer();
    for (int n = 1; n <= 16; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(showsText(voiceLabel(n), QStringLiteral("Grand Pno")));
        EXPECT_TRUE(showsText(stripChild<CHotspotLabel>(n, "ChBankName"), QStringLiteral("Ap")));
    }
    // showsText waits because labels change only when the worker task reports the write.
    selectVoice(4, 0x00, 0x00, 127);
    EXPECT_TRUE(showsText(voiceLabel(5), QStringLiteral("Gunshot")));
    EXPECT_TRUE(showsText(stripChild<CHotspotLabel>(5, "ChBankName"), QStringLiteral("Se")));
}

// A bank given by its two select bytes, with a name used only in the trace.
struct NamelessBank {
    const char* name;
    int msb;
    int lsb;
};

TEST_F(LayerAddOnTest, VoiceLabels_EmptyOnBanksWithoutVoiceNames)
{
    openMixer();
    for (const NamelessBank& bank : {NamelessBank{"Preset 2", 0x3F, 0x01}, NamelessBank{"Preset 3", 0x3F, 0x02}}) {
        SCOPED_TRACE(bank.name);
        // Each round first selects a named voice, so the empty text that follows is a change the
        // label must make, not the text it already had.
        selectVoice(2, 0x3F, 0x00, 1);
        EXPECT_TRUE(showsText(voiceLabel(3), QStringLiteral("Bright Pno")));
        selectVoice(2, bank.msb, bank.lsb, 1);
        EXPECT_TRUE(showsText(voiceLabel(3), QString()));
        EXPECT_TRUE(showsText(stripChild<CHotspotLabel>(3, "ChBankName"), QString()));
    }
}

TEST_F(LayerAddOnTest, VoiceLabels_EmptyWithoutMemoryApi)
{
    // Without EX_postInitialize there is no memory to read names from, and every label and bank
    // name stays empty.
    openMixer(true, false);
    for (int n = 1; n <= 16; ++n) {
        EXPECT_EQ(voiceLabel(n)->text(), QString());
        EXPECT_EQ(stripChild<CHotspotLabel>(n, "ChBankName")->text(), QString());
    }
}

// ---- Master strip --------------------------------------------------------------------------------

TEST_F(LayerAddOnTest, Master_HiddenEffectStaysUnboundTypesFilledAndBothCommonPrefixesReachTheCommonBlock)
{
    // The window is made with neither step and then initialised by hand, so the spy is in place
    // before binding; binding must announce the current file name exactly once.
    openMixer(false, false);
    ASSERT_EQ(addOn->GP_initialize(core().api(), &services), kSuccess);
    QSignalSpy announced(core().qobject(), SIGNAL(currentFileNameChanged(const QString&)));
    ASSERT_EQ(extensions->EX_postInitialize(core().api()), kSuccess);
    EXPECT_EQ(announced.count(), 1);

    // The two hidden master controls are memory proxies, yet they stay hidden when the view is
    // shown and are never connected.
    for (const char* name : {"MasterEffectButton", "ChorusType_2"}) {
        auto* widget = masterChild<QWidget>(name);
        EXPECT_FALSE(widget->isVisibleTo(master())) << name;
        EXPECT_FALSE(dynamic_cast<TMemProxy*>(widget)->m_connected) << name;
    }
    view->show();
    EXPECT_FALSE(masterChild<QWidget>("MasterEffectButton")->isVisible());
    EXPECT_FALSE(masterChild<QWidget>("ChorusType_2")->isVisible());

    // Labels are joined with ';' and a trailing ';' is added, so the whole list is compared as one
    // string.
    EXPECT_EQ(masterChild<CPopup>("ReverbType")->labelList().join(QLatin1Char(';')) + QLatin1Char(';'),
              QStringLiteral("No Effect;Hall 1;Hall 2;Room 1;Room 2;Stage;Plate;"));
    EXPECT_GT(masterChild<CPopup>("ChorusType")->labelList().size(), 1);

    // "00kCommon/..." and "FBkCommon/..." name the same common block.
    for (const char* name : {"MasterEqHiDial", "MasterEqLowDial"}) {
        SCOPED_TRACE(name);
        core().port.written.clear();
        // MasterEqHiDial uses the 00kCommon prefix and MasterEqLowDial uses FBkCommon. A wheel
        // notch on either must produce a write starting with 0x36 0x00.
        auto* dial = masterChild<CDial>(name);
        ASSERT_TRUE(dial->m_connected);
        const int before = dial->value();
        sendWheel(dial, 120);
        ASSERT_NE(dial->value(), before);
        // The common block's changes reach the port from the worker task.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !core().port.written.isEmpty(); }));
        EXPECT_EQ(sentAddresses().last().left(2), bytesOf({0x36, 0x00}));
    }
    core().port.written.clear();
    auto* fader = masterChild<CFader>("MasterFader");
    ASSERT_TRUE(fader->m_connected);
    // The shipped master volume stands at its top: the hand pulls it down.
    const int faderBefore = fader->value();
    dragBy(fader, fader->sliderRect().center(), 20);
    ASSERT_NE(fader->value(), faderBefore);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !core().port.written.isEmpty(); }));
    // The master volume's record is three zero bytes followed by the fader's value.
    EXPECT_EQ(sentAddresses().last(), bytesOf({0x00, 0x00, 0x00, uint8_t(fader->value())}));
}

// ---- Pop-up selectors ----------------------------------------------------------------------------

// What the hand does, with a pop-up's grid open, instead of choosing a cell.
enum class Leave { ClickStripControl, ClickEmptyWorkspace, Escape };

// Each visible master pop-up is opened and then left in three ways. After each one, the grid is
// hidden and no pop-up is active. The selection, the text, strip 1's mute, the stored value and
// the port must all be unchanged.
TEST_F(LayerAddOnTest, Popups_ClickElsewhereOrEscapeClosesTheGridOnlyAndChangesNothing)
{
    openMixer();
    showActive();
    const struct {
        const char* what;
        Leave leave;
    } ways[] = {
        {"a click on strip 1's mute button", Leave::ClickStripControl},
        {"a click on the empty workspace", Leave::ClickEmptyWorkspace},
        {"Escape", Leave::Escape},
    };
    auto* mute = stripChild<COnOffButton>(1, "MuteButton");
    ASSERT_NE(mute, nullptr);
    const bool muted = mute->isChecked();
    QStringList checked;
    // Only visible pop-ups are tried, and their names are collected to check which ones were.
    for (CPopup* popup : master()->findChildren<CPopup*>()) {
        if (!popup->isVisible())
            continue;
        checked.append(popup->objectName());
        const int stored = core().api()->MAPI_getIndParam(popup->element, popup->parameter, popup->channel, false,
                                                          nullptr);
        const int selection = popup->currentSelection();
        const QString text = popup->text();
        ASSERT_GE(selection, 0) << popup->objectName().toStdString();
        for (const auto& way : ways) {
            SCOPED_TRACE(popup->objectName().toStdString() + ", " + way.what);
            core().port.written.clear();
            ButtonClicks::clickThroughWindow(popup, popup->rect().center());
            QPointer<CPopupItem> grid = popup->PopupItem();
            ASSERT_FALSE(grid.isNull());
            ASSERT_TRUE(grid->isVisible());

            switch (way.leave) {
            case Leave::ClickStripControl: ButtonClicks::clickThroughWindow(mute, mute->rect().center()); break;
            case Leave::ClickEmptyWorkspace: ButtonClicks::clickThroughWindow(mixer(), QPoint(2, 2)); break;
            case Leave::Escape: QTest::keyClick(view->windowHandle(), Qt::Key_Escape); break;
            }
            // A press passed on past a closing pop-up would arrive as a posted event.
            QCoreApplication::sendPostedEvents();
            EXPECT_FALSE(grid->isVisible());
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            ButtonClicks::endClickDelay(popup);
            ButtonClicks::endClickDelay(mute);
            EXPECT_EQ(popup->currentSelection(), selection);
            EXPECT_EQ(popup->text(), text);
            EXPECT_EQ(mute->isChecked(), muted) << "the closing click reaches nothing else";
            // Events are processed before the stored value and the port are read, so a late write
            // would show up.
            QCoreApplication::processEvents();
            EXPECT_EQ(core().api()->MAPI_getIndParam(popup->element, popup->parameter, popup->channel, false, nullptr),
                      stored);
            EXPECT_TRUE(core().port.written.isEmpty());
        }
    }
    // ChorusType_2 stays hidden in this window.
    EXPECT_EQ(checked, (QStringList{QStringLiteral("ChorusType"), QStringLiteral("ReverbType")}));
}

TEST_F(LayerAddOnTest, UILayer_The33rdCollapsibleWidgetJoinsTheListWithoutABit)
{
    openMixer(true, false);
    // For a strip and for the master, 33 widgets are registered as layers, all collapsible except
    // the second (i == 1). A null widget is then registered as well.
    for (QWidget* form : {strip(1), master()}) {
        SCOPED_TRACE(form->metaObject()->className());
        QList<QWidget*> given;
        for (int i = 0; i < 33; ++i) {
            auto* widget = new QWidget(form);
            given.append(widget);
            ASSERT_TRUE(QMetaObject::invokeMethod(form, "setUILayer", Q_ARG(QWidget*, widget), Q_ARG(bool, i != 1)));
        }
        ASSERT_TRUE(QMetaObject::invokeMethod(form, "setUILayer", Q_ARG(QWidget*, nullptr), Q_ARG(bool, true)));
        uint32_t mask = 0;
        QList<QWidget*> list;
        ASSERT_TRUE(QMetaObject::invokeMethod(form, "getCollapsible", Q_RETURN_ARG(uint32_t, mask)));
        ASSERT_TRUE(QMetaObject::invokeMethod(form, "getLayerList", Q_RETURN_ARG(QList<QWidget*>, list)));
        // The mask has 32 bits: every bit set except bit 1 gives 0xFFFFFFFD. The 33rd widget gets
        // no bit yet is listed, and the null call adds nothing to the list.
        EXPECT_EQ(mask, 0xFFFFFFFDu);
        EXPECT_EQ(list, given);
    }
}

// ---- Opening other editors -----------------------------------------------------------------------

TEST_F(LayerAddOnTest, Routing_StripAndMasterControlsOpenTheirEditors)
{
    openMixer();
    using Editor = FakeClientServices::Editor;
    // Strip detail buttons open the part detail editor at their strip number. Strip 4's voice
    // label and strip 9's bank name open the dialogs editor at 20 and 25, sixteen above their
    // strips. The master's detail button opens the common detail editor at 1.
    ButtonClicks::click(stripChild<QWidget>(1, "DetailButton"));
    ButtonClicks::click(stripChild<QWidget>(16, "DetailButton"));
    ButtonClicks::sendMouse(voiceLabel(4), QEvent::MouseButtonPress);
    ButtonClicks::sendMouse(voiceLabel(4), QEvent::MouseButtonRelease);
    ButtonClicks::sendMouse(stripChild<QWidget>(9, "ChBankName"), QEvent::MouseButtonPress);
    ButtonClicks::sendMouse(stripChild<QWidget>(9, "ChBankName"), QEvent::MouseButtonRelease);
    ButtonClicks::click(masterChild<QWidget>("DetailButton"));
    EXPECT_EQ(services.openedEditors, (QList<Editor>{{kPartDetail, 1}, {kPartDetail, 16}, {kDialogs, 20},
                                                     {kDialogs, 25}, {kCommonDetail, 1}}));
    services.openedEditors.clear();
    // openPartDetail's argument is one less than the index it opens: 20 opens 21.
    ASSERT_TRUE(QMetaObject::invokeMethod(mixer(), "openPartDetail", Q_ARG(int, 20)));
    EXPECT_EQ(services.openedEditors, (QList<Editor>{{kPartDetail, 21}}));
}

TEST_F(LayerAddOnTest, Routing_WindowMadeBeforeInitialisationOpensAndOpensNothing)
{
    // The window is bound but was never initialised, so it has no client services. Clicks and
    // direct requests all leave openedEditors empty.
    openMixer(false, true);
    ASSERT_NE(mixer(), nullptr);
    ButtonClicks::click(stripChild<QWidget>(2, "DetailButton"));
    ButtonClicks::click(masterChild<QWidget>("DetailButton"));
    ASSERT_TRUE(QMetaObject::invokeMethod(mixer(), "openGuiWindow", Q_ARG(int, 5), Q_ARG(int, 2), Q_ARG(int, -1)));
    ASSERT_TRUE(QMetaObject::invokeMethod(mixer(), "remoteControlFocus", Q_ARG(int, 0x37), Q_ARG(int, 4),
                                          Q_ARG(int, 0x0D)));
    EXPECT_TRUE(services.openedEditors.isEmpty());
}

// A window, page and item request, with the editor index expected to open and that editor's class
// id.
struct GuiWindowCase {
    int window, page, item;
    int openedIndex; // 0: nothing opened
    QUuid editor;
};

TEST_F(LayerAddOnTest, OpenGuiWindow_OpensTheEditorAndForwardsOnceToTheFrontEditor)
{
    openMixer();
    showActive();
    QScrollArea frontView;
    auto* front = new FrontEditorStub;
    frontView.setWidget(front);
    // Windows 1 to 16 open part detail at their own number, and 17 opens common detail at 1; 0 and
    // 18 open nothing. Window 5 with item 3 opens 21 rather than 5.
    const GuiWindowCase cases[] = {
        {5, 2, -1, 5, kPartDetail},
        {5, 2, 3, 21, kPartDetail},
        {16, 0, -1, 16, kPartDetail},
        {17, 1, -1, 1, kCommonDetail},
        {0, 4, 7, 0, {}},
        {18, 4, 7, 0, {}},
    };
    for (const GuiWindowCase& c : cases) {
        SCOPED_TRACE(c.window);
        services.openedEditors.clear();
        front->windowRequests.clear();
        // Focus is put on strip 2's pan before each request. It stays there when an editor opens
        // and moves to the mixer itself when nothing opens.
        stripChild<QWidget>(2, "ChPan")->setFocus();
        // With the scroll area as the active window, each request must reach the stub's
        // guiWindowChanged exactly once, whether or not an editor opened.
        services.activeWindow = &frontView;
        ASSERT_TRUE(QMetaObject::invokeMethod(mixer(), "openGuiWindow", Q_ARG(int, c.window), Q_ARG(int, c.page),
                                              Q_ARG(int, c.item)));
        if (c.openedIndex) {
            EXPECT_EQ(services.openedEditors, (QList<FakeClientServices::Editor>{{c.editor, c.openedIndex}}));
            EXPECT_EQ(view->focusWidget(), stripChild<QWidget>(2, "ChPan"));
        } else {
            EXPECT_TRUE(services.openedEditors.isEmpty());
            EXPECT_EQ(view->focusWidget(), mixer());
        }
        EXPECT_EQ(front->windowRequests, (QList<QList<int>>{{c.window, c.page, c.item}}));
        // The connection is gone again: a later emission reaches nobody.
        QMetaObject::invokeMethod(mixer(), "guiWindowChanged", Q_ARG(int, 1), Q_ARG(int, 1), Q_ARG(int, 1));
        EXPECT_EQ(front->windowRequests.size(), 1);
    }
    // With the mixer itself in front, or nothing, nothing is forwarded.
    for (QWidget* active : {static_cast<QWidget*>(view.data()), static_cast<QWidget*>(nullptr)}) {
        // With the mixer itself or no window active, nothing is forwarded.
        front->windowRequests.clear();
        services.activeWindow = active;
        QMetaObject::invokeMethod(mixer(), "openGuiWindow", Q_ARG(int, 5), Q_ARG(int, 2), Q_ARG(int, -1));
        EXPECT_TRUE(front->windowRequests.isEmpty());
    }
}

TEST_F(LayerAddOnTest, RemoteFocus_MovesTheFocusInTheMixerOrPassesItToTheFrontEditorOnce)
{
    openMixer(true, false);
    // A second control of part 5's pan, made after the strip's own.
    auto* second = new CDial(stripChild<QWidget>(5, "wholeStrip"), "secondPan");
    second->setGeometry(0, 0, 10, 10);
    second->setFocusPolicy(Qt::StrongFocus);
    // Gives it the same address as the strip's ChPan.
    second->setNamedAddress(QStringLiteral("FEkMixPart/kPartPan"));
    ASSERT_EQ(extensions->EX_postInitialize(core().api()), kSuccess);
    ASSERT_TRUE(second->m_connected);
    showActive();
    // With the mixer as the active window, focus requests move focus inside it.
    services.activeWindow = view;
    auto focus = [&](int e, int p, int q) {
        ASSERT_TRUE(QMetaObject::invokeMethod(mixer(), "remoteControlFocus", Q_ARG(int, e), Q_ARG(int, p),
                                              Q_ARG(int, q)));
    };

    stripChild<QWidget>(1, "ChEqHi")->setFocus();
    focus(0x37, 4, 0x0D);
    EXPECT_EQ(QApplication::focusWidget(), stripChild<QWidget>(5, "ChannelFader"));
    // Two controls of one parameter: the first one found.
    focus(0x37, 4, 0x0E);
    EXPECT_EQ(QApplication::focusWidget(), stripChild<QWidget>(5, "ChPan"));
    // The parameter already has the focus in its second control: it stays there.
    second->setFocus();
    focus(0x37, 4, 0x0E);
    EXPECT_EQ(QApplication::focusWidget(), second);
    // No control of that parameter here.
    focus(0x7F, 0, 0);
    EXPECT_EQ(QApplication::focusWidget(), second);
    // The master fader's parameter sits at 00 00 00, where the unbound controls would have read.
    focus(0x00, 0x00, 0x00);
    EXPECT_EQ(QApplication::focusWidget(), masterChild<QWidget>("MasterFader"));

    // Once another editor is in front, a request leaves focus where it is and is forwarded once to
    // that editor. A later remoteFocusChanged emission no longer reaches it.
    QScrollArea frontView;
    auto* front = new FrontEditorStub;
    frontView.setWidget(front);
    services.activeWindow = &frontView;
    focus(0x37, 4, 0x0D);
    EXPECT_EQ(QApplication::focusWidget(), masterChild<QWidget>("MasterFader"));
    EXPECT_EQ(front->focusRequests, (QList<QList<int>>{{0x37, 4, 0x0D}}));
    QMetaObject::invokeMethod(mixer(), "remoteFocusChanged", Q_ARG(int, 1), Q_ARG(int, 1), Q_ARG(int, 1));
    EXPECT_EQ(front->focusRequests.size(), 1);

    // Off the GUI thread nothing happens.
    QWidget* window = mixer();
    // A direct connection runs the slot on the worker thread. With another editor in front nothing
    // is forwarded, and with the mixer in front focus does not move.
    std::unique_ptr<QThread> worker(QThread::create([window] {
        QMetaObject::invokeMethod(window, "remoteControlFocus", Qt::DirectConnection, Q_ARG(int, 0x37), Q_ARG(int, 4),
                                  Q_ARG(int, 0x0D));
    }));
    worker->start();
    // wait(5000) bounds how long the test waits for the thread to finish.
    ASSERT_TRUE(worker->wait(5000));
    EXPECT_EQ(front->focusRequests.size(), 1);
    services.activeWindow = view;
    worker.reset(QThread::create([window] {
        QMetaObject::invokeMethod(window, "remoteControlFocus", Qt::DirectConnection, Q_ARG(int, 0x37), Q_ARG(int, 4),
                                  Q_ARG(int, 0x0D));
    }));
    worker->start();
    ASSERT_TRUE(worker->wait(5000));
    EXPECT_EQ(QApplication::focusWidget(), masterChild<QWidget>("MasterFader"));

    // Without client services nothing.
    services.activeWindow = nullptr;
    focus(0x37, 4, 0x0D);
    EXPECT_EQ(QApplication::focusWidget(), masterChild<QWidget>("MasterFader"));
}

// A second EX_postInitialize with the same memory API must not add a second set of connections.
// One openGuiWindow emission opens one editor, and remoteControlFocus opens none.
TEST_F(LayerAddOnTest, PostInitialize_TwiceWithOneMemoryApiBindsOnce)
{
    openMixer();
    ASSERT_EQ(extensions->EX_postInitialize(core().api()), kSuccess);
    emit core().qobject()->openGuiWindow(5, 2, -1);
    EXPECT_EQ(services.openedEditors, (QList<FakeClientServices::Editor>{{kPartDetail, 5}}));
    services.openedEditors.clear();
    emit core().qobject()->remoteControlFocus(0x37, 4, 0x0D);
    EXPECT_TRUE(services.openedEditors.isEmpty());
}

// ---- The picture ---------------------------------------------------------------------------------

TEST_F(LayerAddOnTest, Screen_PartMixerMatchesItsReference)
{
    // Voices are set on parts 0 to 2 before the picture is taken.
    openMixer();
    selectVoice(0, 0x3F, 0x00, 0);
    selectVoice(1, 0x3F, 0x00, 1);
    selectVoice(2, 0x3F, 0x08, 0);
    EXPECT_TRUE(showsText(voiceLabel(2), QStringLiteral("Bright Pno")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !voiceLabel(3)->text().isEmpty(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !voiceLabel(1)->text().isEmpty(); }));
    // The sends change with the voice, so the window is shown only after all three strips' labels
    // and send knobs show the memory. It is then compared with the stored part-mixer picture under
    // screens.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sendsShowTheMemory(1) && sendsShowTheMemory(2) && sendsShowTheMemory(3); }));
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    EXPECT_TRUE(matchesReference(*view, QStringLiteral("screens"), QStringLiteral("part-mixer")));
}

} // namespace

#include "test_layeraddon.moc"
