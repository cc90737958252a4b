// The part-detail add-on as the host meets it: loaded by QLibrary from its built file, its windows
// bound to the real memory-API object on a copy of the shipped data (or to the memory-API double
// where a test needs edit states the shipped data never change), the client services faked.

#include "ButtonClicks.h"
#include "FakeClientServices.h"
#include "PartParameters.h"
#include "FakeMemAPI.h"
#include "ReferenceImage.h"
#include "ShippedMemAPI.h"

#include <CDial.h>
#include <CHotspotLabel.h>
#include <COnOffButton.h>
#include <CSimpleNotifier.h>
#include <CTextSlider.h>
#include <IEditorExtensions.h>
#include <IGenericEditorPluginInterface.h>
#include <ResultCodes.h>
#include <TMemProxy.h>
#include <TestBytes.h>

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLibrary>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QWheelEvent>

#include <memory>

using namespace ResultCodes;

namespace {

// kPartDetail is the class every description must report; kDialogs is the class the services are
// asked to open when a name is clicked.
const QUuid kPartDetail(QStringLiteral("{DC21260B-303D-4B3C-B6FE-3FD92456225F}"));
const QUuid kDialogs(QStringLiteral("{1ACA2154-5EFA-4154-8CF4-10A8B1B8720F}"));

// The add-on stays loaded for the whole run, as the host keeps it while its windows exist.
GP_FactoryFunction addOnFactory()
{
    // Static, so the library is loaded once on the first call and this code never unloads it. A
    // failed load returns null, which SetUp asserts against.
    static QLibrary library(QStringLiteral(PARTDETAIL_ADDON_PATH));
    if (!library.isLoaded() && !library.load())
        return nullptr;
    // Looks up the factory entry point by the name kGP_FactoryEntry; resolve returns null if the
    // name is not exported.
    return reinterpret_cast<GP_FactoryFunction>(library.resolve(kGP_FactoryEntry));
}

// Sends the wheel event synchronously at (5, 5) inside w. A delta of 120 is one notch in Qt's
// angle units.
void sendWheel(QWidget* w, int delta)
{
    QWheelEvent event(QPointF(5, 5), QPointF(w->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &event);
}

::testing::AssertionResult showsText(QLabel* label, const QString& text)
{
    // qWaitFor keeps processing events until the label shows the text or the default timeout runs
    // out, so names updated later still count. On failure the message shows both texts.
    if (QTest::qWaitFor([&] { return label->text() == text; }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "shows \"" << label->text().toStdString() << "\", not \""
                                         << text.toStdString() << "\"";
}

// ---- What each page must hold ---------------------------------------------------------------------

enum CellKind { Bank, Voice, Value, Switch, Empty, Dummy };

// The kind decides how many widgets the cell made. label is its caption text (null means no
// caption), and address is the named address its controls bind to.
struct ExpectedCell {
    CellKind kind;
    const char* label;
    const char* address;
};

struct ExpectedPage {
    const char* frame;
    QList<ExpectedCell> cells;
};

const QList<ExpectedPage>& expectedPages()
{
    // Pages are listed in tab order: page p is the one shown by Tab p and held by TabPages at
    // index p. Within a page, cells follow the order in which the form creates their widgets,
    // eight cells to a row.
    static const QList<ExpectedPage> pages = {
        {"frame3",
         {{Bank, "Bank", nullptr},
          {Voice, "Voice Name", nullptr},
          {Empty, nullptr, nullptr},
          {Value, "Rcv Channel", "FEkMixPart/kPartRcvCh"},
          {Value, "Part Mode", "FEkMixPart/kPartPartMode"},
          {Value, "Output Sel", "FEkMixPart/kPartOutputSel"},
          {Switch, "Voice EL Pan", "FEkMixPart/kPartVoicePanSw"},
          {Value, "Dry Level", "FEkMixPart/kPartDryLevel"}}},
        {"frame4",
         {{Value, "NoteLimit Low", "FEkMixPart/kPartNoteLmtLo"},
          {Value, "NoteLimit High", "FEkMixPart/kPartNoteLmtHi"},
          {Value, "Vel Limit Low", "FEkMixPart/kPartVeloLmtLo"},
          {Value, "Vel Limit High", "FEkMixPart/kPartVeloLmtHi"},
          {Value, "Vel Sns Depth", "FEkMixPart/kPartVeloSnsDepth"},
          {Value, "Vel Sns Offset", "FEkMixPart/kPartVeloSnsOfst"}}},
        {"frame6",
         {{Value, "Detune(Hz)", "FEkMixPart/kPartDetune"},
          {Value, "NoteShift", "FEkMixPart/kPartNoteShift"},
          {Value, "PB Rng Upper", "FEkMixPart/kPartPBRngUp"},
          {Value, "PB Rng Lower", "FEkMixPart/kPartPBRngLo"},
          {Switch, "Portamnt SW", "FEkMixPart/kPartPortamentoSw"},
          {Value, "PortamntTime", "FEkMixPart/kPartPortamentoTime"},
          {Value, "PortamntMode", "FEkMixPart/kPartPortamentoMode"}}},
        {"frame6_2",
         {{Value, "Attack Time", "FEkMixPart/kPartAEGAttackTime"},
          {Value, "Decay Time", "FEkMixPart/kPartAEGDecay2Time"},
          {Value, "Sustain Level", "FEkMixPart/kPartAEGDecay2Lvl"},
          {Value, "Release Time", "FEkMixPart/kPartAEGReleaseTime"}}},
        {"frame6_3",
         {{Value, "Cutoff", "FEkMixPart/kPartCutoff"},
          {Value, "Resonance", "FEkMixPart/kPartResonance"},
          {Value, "Depth", "FEkMixPart/kPartFEGDepth"},
          {Empty, nullptr, nullptr},
          {Value, "Attack Time", "FEkMixPart/kPartFEGAttackTime"},
          {Value, "Decay Time", "FEkMixPart/kPartFEGDecay2Time"},
          {Value, "Sustain Level", "FEkMixPart/kPartFEGDecay2Lvl"},
          {Value, "Release Time", "FEkMixPart/kPartFEGReleaseTime"}}},
        {"frame6_4",
         {{Value, "Low Freq(Hz)", "FEkMixPart/kPartEQLoFreq"},
          {Value, "Low Gain", "FEkMixPart/kPartEQLoGain"},
          {Value, "High Freq(Hz)", "FEkMixPart/kPartEQHiFreq"},
          {Value, "High Gain", "FEkMixPart/kPartEQHiGain"},
          {Value, "Mid Freq(Hz)", "FEkMixPart/kPartEQMidFreq"},
          {Value, "Mid Gain", "FEkMixPart/kPartEQMidGain"},
          {Value, "Mid Resonance", "FEkMixPart/kPartEQResonance"}}},
        {"frame6_5",
         {{Switch, "Arpeggio SW", "FEkEditorSwitches/kPartArpeggioSw"},
          {Switch, "Control Chng", "FEkEditorSwitches/kPartControlSw"},
          {Switch, "Bank Select", "FEkEditorSwitches/kPartBankSw"},
          {Switch, "ProgramChng", "FEkEditorSwitches/kPartProgramSw"},
          {Switch, "After Touch", "FEkEditorSwitches/kPartAfterTouchSw"},
          {Switch, "Pitch Bend", "FEkEditorSwitches/kPartPitchBendSw"},
          {Switch, "Vol / Exp", "FEkEditorSwitches/kPartVolSw"},
          {Switch, "Pan", "FEkEditorSwitches/kPartPanSw"},
          {Switch, "Sustn/Sostnt", "FEkEditorSwitches/kPartSustnSw"},
          {Switch, "Mod Wheel", "FEkEditorSwitches/kPartModSw"},
          {Switch, "Foot Ctrl1", "FEkEditorSwitches/kPartFootCtrl1Sw"},
          {Switch, "Foot Ctrl2", "FEkEditorSwitches/kPartFootCtrl2Sw"},
          {Switch, "Foot Switch", "FEkEditorSwitches/kPartFootSwitchSw"},
          {Switch, "Breath Ctrl", "FEkEditorSwitches/kPartBreathSw"},
          {Switch, "Assign Knob1", "FEkEditorSwitches/kPartAssign1Sw"},
          {Switch, "Assign Knob2", "FEkEditorSwitches/kPartAssign2Sw"},
          {Dummy, nullptr, nullptr}}},
    };
    return pages;
}

// The widgets one cell made, in the order the form made them.
struct CellWidgets {
    // Controls are kept in creation order. caption stays null when the cell has no label or when
    // the widget in that slot is not a QLabel.
    QList<QWidget*> controls;
    QLabel* caption = nullptr;
};

// Splits a page frame's children into its cells as the expected page lists them.
QList<CellWidgets> cellsOf(QFrame* frame, const ExpectedPage& page)
{
    // Only widget children count, taken in the creation order that QObject::children keeps.
    QList<QWidget*> children;
    for (QObject* child : frame->children()) {
        if (auto* w = qobject_cast<QWidget*>(child))
            children.append(w);
    }
    QList<CellWidgets> cells;
    int next = 0;
    for (const ExpectedCell& cell : page.cells) {
        CellWidgets made;
        // A value cell made a text and a dial, an empty cell made nothing, and every other kind
        // made one widget. A caption follows when the cell has a label.
        const int controls = cell.kind == Value ? 2 : cell.kind == Empty ? 0 : 1;
        for (int i = 0; i < controls; ++i)
            made.controls.append(children.value(next++));
        if (cell.label)
            made.caption = qobject_cast<QLabel*>(children.value(next++));
        cells.append(made);
    }
    // Nothing left over.
    if (next != children.size())
        cells.append(CellWidgets{});
    return cells;
}

// ---- The fixture ---------------------------------------------------------------------------------

class PartDetailAddOnTest : public ::testing::Test
{
protected:
    // Each test gets a fresh add-on object from the factory. An ASSERT failing here stops the test
    // before its body runs.
    void SetUp() override
    {
        GP_FactoryFunction factory = addOnFactory();
        ASSERT_NE(factory, nullptr);
        addOn = factory();
        ASSERT_NE(addOn, nullptr);
    }
    void TearDown() override
    {
        // A QPointer is null for a window already deleted, and deleting null does nothing. The
        // windows are deleted before the add-on is released.
        for (const QPointer<QWidget>& view : m_views)
            delete view.data();
        if (addOn)
            addOn->Release();
    }

    // The shipped data object is built only on first use, so tests that never ask for it do not
    // load the data directory.
    ShippedMemAPI& core()
    {
        if (!m_core)
            m_core = std::make_unique<ShippedMemAPI>(QStringLiteral(VORN_DATA_DIR));
        return *m_core;
    }

    // A window as the host opens it: create, then bind to api (none: left unbound).
    QWidget* open(int index, IMemAPI* api)
    {
        // status starts at -1, so a create that leaves it untouched fails the check.
        int32_t status = -1;
        QWidget* view = addOn->GP_create(index, &status);
        EXPECT_EQ(status, kSuccess);
        if (!view)
            return nullptr;
        m_views.append(view);
        // The extension interface is looked up from the window. EX_postInitialize, which binds the
        // controls, is called only when an api is given.
        IEditorExtensions* extensions = addOn->GP_extension(view, &status);
        EXPECT_NE(extensions, nullptr);
        if (api && extensions) {
            EXPECT_EQ(extensions->EX_postInitialize(api), kSuccess);
        }
        // Writes made while binding are cleared, so the port holds only what the test itself
        // causes.
        if (m_core)
            m_core->port.written.clear();
        return view;
    }
    // Editor n on the shipped data, with the client services.
    QWidget* openShipped(int index)
    {
        // Initializes the add-on with the shipped memory API and the fake services before opening
        // the window.
        EXPECT_EQ(addOn->GP_initialize(core().api(), &services), kSuccess);
        return open(index, core().api());
    }

    static QWidget* form(QWidget* view)
    {
        // The window is a scroll area, and the form is the first child of its viewport; any other
        // widget gives null.
        auto* area = qobject_cast<QAbstractScrollArea*>(view);
        return area ? qobject_cast<QWidget*>(area->viewport()->children().value(0)) : nullptr;
    }
    static IEditorExtensions* extensionsOf(QWidget* view)
    {
        QWidget* f = form(view);
        // qt_metacast by interface name returns the form as IEditorExtensions when its class
        // declares that interface, and null otherwise.
        return f ? static_cast<IEditorExtensions*>(f->qt_metacast("IEditorExtensions")) : nullptr;
    }
    template <class T>
    static T* child(QWidget* view, const char* name)
    {
        // Finds a child by object name below the form; form(view) must not be null here.
        return form(view)->findChild<T*>(QString::fromLatin1(name));
    }
    // The widget a cell made: control 0 of a value cell is its text, 1 its dial.
    static QWidget* control(QWidget* view, int page, const char* label, int which = 0)
    {
        // The page's cells are rebuilt from the frame on every call, and the first cell whose
        // label matches is used. Labels that repeat across pages, such as "Attack Time", are told
        // apart by the page index.
        const ExpectedPage& expected = expectedPages().at(page);
        const QList<CellWidgets> cells = cellsOf(child<QFrame>(view, expected.frame), expected);
        for (int j = 0; j < expected.cells.size(); ++j) {
            if (expected.cells.at(j).label && QLatin1String(expected.cells.at(j).label) == QLatin1String(label))
                return cells.at(j).controls.value(which);
        }
        return nullptr;
    }
    // A voice brings part values of its own (pitch-bend range, portamento time): true once the text
    // and the dial of every value cell on every page show what the memory holds.
    static bool valuesShowTheMemory(QWidget* view)
    {
        // Every page is walked, so the result is true only once all values of the window have
        // arrived.
        for (const ExpectedPage& expected : expectedPages()) {
            const QList<CellWidgets> cells = cellsOf(child<QFrame>(view, expected.frame), expected);
            for (int j = 0; j < expected.cells.size(); ++j) {
                if (expected.cells.at(j).kind != Value)
                    continue;
                auto* text = qobject_cast<CTextSlider*>(cells.at(j).controls.value(0));
                auto* dial = qobject_cast<CDial*>(cells.at(j).controls.value(1));
                // Both widgets of every value cell must show their stored value. A missing or
                // mismatched widget makes the whole check false, so callers poll it with qWaitFor.
                if (!text || !dial || !PartParameters::showsStoredValue(*text, text->value())
                    || !PartParameters::showsStoredValue(*dial, dial->value()))
                    return false;
            }
        }
        return true;
    }
    static QLabel* caption(QWidget* view, int page, const char* label)
    {
        const ExpectedPage& expected = expectedPages().at(page);
        const QList<CellWidgets> cells = cellsOf(child<QFrame>(view, expected.frame), expected);
        for (int j = 0; j < expected.cells.size(); ++j) {
            if (expected.cells.at(j).label && QLatin1String(expected.cells.at(j).label) == QLatin1String(label))
                return cells.at(j).caption;
        }
        return nullptr;
    }
    // Calls the slot by name through the meta-object; the test fails if the form has no slot with
    // that name and signature.
    static void invoke(QWidget* view, const char* slot, int a)
    {
        ASSERT_TRUE(QMetaObject::invokeMethod(form(view), slot, Q_ARG(int, a)));
    }
    static void invoke3(QWidget* view, const char* slot, int a, int b, int c)
    {
        ASSERT_TRUE(QMetaObject::invokeMethod(form(view), slot, Q_ARG(int, a), Q_ARG(int, b), Q_ARG(int, c)));
    }

    void selectVoice(int part, int msb, int lsb, int program)
    {
        // Parts here count from 0, so window 5 works on part 4. The voice is chosen by bank MSB,
        // bank LSB and program.
        ASSERT_TRUE(PartParameters::selectVoice(*core().api(), part, msb, lsb, program));
    }
    // Needs the shipped object, because m_core is dereferenced without a check.
    QList<QByteArray> sentAddresses() const { return PartParameters::sentAddresses(m_core->port); }
    static void showActive(QWidget* view)
    {
        view->show();
        view->activateWindow();
        // setFocus only takes effect in an active window, so this waits until the window manager
        // has activated it.
        QApplication::setActiveWindow(view);
        ASSERT_TRUE(QTest::qWaitForWindowActive(view));
    }

    IGenericEditorPluginInterface* addOn = nullptr;
    FakeClientServices services;

private:
    std::unique_ptr<ShippedMemAPI> m_core;
    QList<QPointer<QWidget>> m_views;
};

// ---- Descriptions --------------------------------------------------------------------------------

TEST_F(PartDetailAddOnTest, Description_ThirtyTwoEditorsOfOneClassAndNullOutside)
{
    // Indices 1 to 16 are the editors with menu entries, and 17 to 32 are the same parts without
    // menus; 0 and 33 lie outside both halves.
    int32_t status = -1;
    EXPECT_EQ(addOn->GP_editorCount(&status), 32);
    EXPECT_EQ(status, kSuccess);
    for (int i = 0; i <= 33; ++i) {
        SCOPED_TRACE(i);
        status = 0;
        TGP_Information* info = addOn->GP_inforamtion(i, &status);
        if (i == 0 || i == 33) {
            EXPECT_EQ(info, nullptr);
            EXPECT_EQ(uint32_t(status), 0x80000008u);
            continue;
        }
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(status, kSuccess);
        // Maps both halves onto parts 1 to 16; for example, index 21 gives part 5.
        const int n = i > 16 ? i - 16 : i;
        EXPECT_EQ(info->classId, kPartDetail);
        EXPECT_EQ(*info->entryName, QStringLiteral("Part Detail %1").arg(n));
        EXPECT_EQ(info->accelerator, nullptr);
        EXPECT_EQ(info->servingAddOn, nullptr);
        EXPECT_EQ(info->subId, 0);
        EXPECT_EQ(info->windowControlName[0], '\0');
        EXPECT_EQ(info->windowControlArgument, 0);
        EXPECT_EQ(info->menuId, -1);
        EXPECT_EQ(info->entryId, -1);
        if (i <= 16) {
            ASSERT_NE(info->menuPath, nullptr);
            EXPECT_EQ(*info->menuPath, QStringLiteral("&Windows[/]Part Detail [/]Part %1").arg(i));
            EXPECT_EQ(info->menuPosition, 100);
            // The menu entry sits at i + 3, so Part 1 is at position 4.
            EXPECT_EQ(info->entryPosition, i + 3);
            EXPECT_EQ(info->instance, 0);
            // The two halves report different flag words, compared here as whole values.
            EXPECT_EQ(info->flagWord(), 0x80800000u);
        } else {
            EXPECT_EQ(info->menuPath, nullptr);
            EXPECT_EQ(info->menuPosition, 0);
            EXPECT_EQ(info->entryPosition, 0);
            EXPECT_EQ(info->instance, i - 16);
            EXPECT_EQ(info->flagWord(), 0x80C00000u);
        }
        // Every description returned is released again; releasing null fails.
        EXPECT_EQ(addOn->GP_releaseInformation(info), kSuccess);
    }
    EXPECT_EQ(addOn->GP_releaseInformation(nullptr), kFailure);
    // The raw information for index 21 carries instance 5, the same as its description.
    TGP_Information* raw = addOn->GP_rawInformation(21, &status);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->instance, 5);
    addOn->GP_releaseInformation(raw);

    // After terminate, the add-on still answers: UI events succeed and selecting a sub id reports
    // not implemented.
    EXPECT_EQ(addOn->GP_terminate(), kSuccess);
    EXPECT_EQ(addOn->GP_uiEvent(GP_UI_MENUS_BUILT), kSuccess);
    EXPECT_EQ(addOn->GP_selectSubId(nullptr, 1), kNotImplemented);
    void* out = nullptr;
    ASSERT_EQ(addOn->QueryInterface(CFUUIDGetUUIDBytes(IGenericEditorPluginInterfaceID()), &out), kSuccess);
    EXPECT_EQ(out, addOn);
    addOn->Release();
}

// ---- Windows -------------------------------------------------------------------------------------

TEST_F(PartDetailAddOnTest, Create_BothHalvesShowTheirPartAndEveryCallMakesAWindow)
{
    // Initializing with a null memory API is accepted, and the windows are then opened unbound.
    ASSERT_EQ(addOn->GP_initialize(nullptr, &services), kSuccess);
    // Indices are taken from both halves; 5 and 21 both show part 5.
    for (int index : {1, 5, 16, 17, 21, 32}) {
        SCOPED_TRACE(index);
        const int n = index > 16 ? index - 16 : index;
        QWidget* view = open(index, nullptr);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->windowTitle(), QStringLiteral("Part Detail %1").arg(n));
        EXPECT_EQ(child<QLabel>(view, "PartNumber")->text(), QString::number(n));
    }
    // Two creates with the same index give two separate windows.
    QWidget* first = open(3, nullptr);
    QWidget* second = open(3, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Outside the host's numbers the window stays on part 1.
    EXPECT_EQ(child<QLabel>(open(40, nullptr), "PartNumber")->text(), QStringLiteral("1"));
}

TEST_F(PartDetailAddOnTest, Extension_FoundForPartDetailViewsOnlyAndKnowsItsAddOn)
{
    ASSERT_EQ(addOn->GP_initialize(nullptr, &services), kSuccess);
    QWidget* view = open(2, nullptr);
    int32_t status = -1;
    IEditorExtensions* extensions = addOn->GP_extension(view, &status);
    ASSERT_NE(extensions, nullptr);
    EXPECT_EQ(status, kSuccess);
    // The interface returned by GP_extension is the form itself, the same one extensionsOf finds.
    EXPECT_EQ(extensions, extensionsOf(view));
    IGenericEditorPluginInterface* owner = nullptr;
    EXPECT_EQ(extensions->EX_module(&owner), kSuccess);
    EXPECT_EQ(owner, addOn);
    EXPECT_EQ(extensions->EX_module(nullptr), kFailure);
    EXPECT_EQ(extensions->EX_execute(), kNotImplemented);
    QVariant data(42);
    // ppd_save succeeds and leaves the variant as it was; ppd_load accepts it.
    EXPECT_EQ(extensions->ppd_save(&data), kSuccess);
    EXPECT_EQ(data, QVariant(42));
    EXPECT_EQ(extensions->ppd_load(&data), kSuccess);

    QScrollArea other;
    other.setWidget(new QWidget);
    // A scroll area whose child is not a part-detail form gives null with a success status, and so
    // do the form itself and null.
    EXPECT_EQ(addOn->GP_extension(&other, &status), nullptr);
    EXPECT_EQ(status, kSuccess);
    EXPECT_EQ(addOn->GP_extension(form(view), &status), nullptr);
    EXPECT_EQ(addOn->GP_extension(nullptr, &status), nullptr);
}

// One widget that does not change: its object name, exact class name and geometry.
struct FixedRow {
    const char* name;
    const char* className;
    QRect geometry;
};

TEST_F(PartDetailAddOnTest, Form_FixedWidgetsTheCutAndTheTabs)
{
    QWidget* view = open(1, nullptr);
    QWidget* f = form(view);
    EXPECT_STREQ(f->metaObject()->className(), "PartDetailIEditorExtensions");
    EXPECT_TRUE(f->inherits("PartDetail"));
    // The form is fixed at 616 x 196, and the window is 2 pixels larger each way. MainFrame is 263
    // high, so the form cuts off its lower part.
    EXPECT_EQ(f->maximumSize(), QSize(616, 196));
    EXPECT_EQ(f->size(), QSize(616, 196));
    EXPECT_EQ(view->size(), QSize(618, 198));
    EXPECT_EQ(f->font().pointSize(), 7);

    const FixedRow rows[] = {
        {"MainFrame", "QFrame", {0, 0, 616, 263}},     {"TabPages", "QStackedWidget", {0, 40, 616, 223}},
        {"frame3", "QFrame", {0, 0, 616, 223}},        {"frame4", "QFrame", {0, 0, 616, 231}},
        {"frame6", "QFrame", {0, 0, 616, 223}},        {"frame6_2", "QFrame", {0, 0, 616, 223}},
        {"frame6_3", "QFrame", {0, 0, 616, 223}},      {"frame6_4", "QFrame", {0, 0, 616, 223}},
        {"frame6_5", "QFrame", {0, 0, 616, 223}},      {"HeaderFrame", "QFrame", {0, 0, 616, 40}},
        {"PartNumber", "QLabel", {174, 11, 20, 16}},
    };
    for (const FixedRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto* w = child<QWidget>(view, row.name);
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->metaObject()->className(), row.className);
        EXPECT_EQ(w->geometry(), row.geometry);
    }
    auto* stack = child<QStackedWidget>(view, "TabPages");
    const char* pages[] = {"GeneralPage", "NoteVel", "PitchPage", "AEGPage", "FEGPage", "PartEQPage", "RCV_SWPage"};
    ASSERT_EQ(stack->count(), 7);
    for (int p = 0; p < 7; ++p) {
        EXPECT_EQ(stack->widget(p)->objectName(), QString::fromLatin1(pages[p]));
        EXPECT_EQ(stack->widget(p)->findChild<QFrame*>()->objectName(),
                  QString::fromLatin1(expectedPages().at(p).frame));
    }
    EXPECT_EQ(stack->currentIndex(), 0);
    EXPECT_EQ(child<QLabel>(view, "PartNumber")->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    // Tab t sits at x = 197 + 59 t, 56 wide with a 3-pixel gap, so Tab6 runs from 551 to 607.
    for (int t = 0; t < 7; ++t) {
        SCOPED_TRACE(t);
        auto* tab = child<COnOffButton>(view, QByteArray("Tab" + QByteArray::number(t)).constData());
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->geometry(), QRect(197 + 59 * t, 3, 56, 17));
        EXPECT_EQ(tab->focusPolicy(), Qt::ClickFocus);
        EXPECT_EQ(tab->nSubImages(), 3);
        EXPECT_EQ(tab->isChecked(), t == 0);
        EXPECT_TRUE(tab->text().isEmpty());
    }
    // A click on a tab shows its page and leaves only that tab on.
    for (int t : {3, 6, 0}) {
        ButtonClicks::click(child<COnOffButton>(view, QByteArray("Tab" + QByteArray::number(t)).constData()));
        EXPECT_EQ(stack->currentIndex(), t);
        for (int other = 0; other < 7; ++other)
            EXPECT_EQ(child<COnOffButton>(view, QByteArray("Tab" + QByteArray::number(other)).constData())->isChecked(),
                      other == t);
    }
}

TEST_F(PartDetailAddOnTest, Cells_EveryPageHoldsItsCellsCaptionsAndAddresses)
{
    QWidget* view = open(1, nullptr);
    // The window is shown so that the dials are polished and take the size of their image, which
    // the geometry checks below rely on.
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    for (int p = 0; p < 7; ++p) {
        const ExpectedPage& page = expectedPages().at(p);
        auto* frame = child<QFrame>(view, page.frame);
        ASSERT_NE(frame, nullptr);
        const QList<CellWidgets> cells = cellsOf(frame, page);
        ASSERT_EQ(cells.size(), page.cells.size()) << page.frame << ": widgets left over";
        for (int j = 0; j < page.cells.size(); ++j) {
            const ExpectedCell& cell = page.cells.at(j);
            SCOPED_TRACE(std::string(page.frame) + " cell " + std::to_string(j));
            // Cells lie on a grid of 76 x 68 with eight columns; for example, cell 9 starts at
            // (76, 68).
            const int x0 = 76 * (j % 8);
            const int y0 = 68 * (j / 8);
            const CellWidgets& made = cells.at(j);
            // A cell without an address is compared against an empty string.
            const QString address = QString::fromLatin1(cell.address ? cell.address : "");
            switch (cell.kind) {
            case Bank:
            case Voice: {
                auto* label = qobject_cast<CHotspotLabel*>(made.controls.value(0));
                ASSERT_NE(label, nullptr);
                // A bank label is 54 wide at x0 + 14 and a voice label 86 wide at x0 + 6, both 11
                // high at y0 + 44. The hot spot covers the whole label.
                const QRect geometry = cell.kind == Bank ? QRect(x0 + 14, y0 + 44, 54, 11)
                                                         : QRect(x0 + 6, y0 + 44, 86, 11);
                EXPECT_EQ(label->geometry(), geometry);
                EXPECT_EQ(label->hotSpot(), QRect(QPoint(0, 0), geometry.size()));
                EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 255, 255));
                EXPECT_EQ(label->focusColor(), QColor(0, 255, 255));
                EXPECT_TRUE(label->inverseColorOnFocus());
                EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
                break;
            }
            case Value: {
                auto* text = qobject_cast<CTextSlider*>(made.controls.value(0));
                auto* dial = qobject_cast<CDial*>(made.controls.value(1));
                ASSERT_NE(text, nullptr);
                ASSERT_NE(dial, nullptr);
                // The text sits above the dial: the text at y0 + 27 and the dial at y0 + 38, both
                // bound to the cell's address.
                EXPECT_EQ(text->geometry(), QRect(x0 + 14, y0 + 27, 56, 11));
                // Placed as 27 x 27; once polished a dial takes the size of its image's cells.
                EXPECT_EQ(dial->pos(), QPoint(x0 + 29, y0 + 38));
                EXPECT_EQ(dial->size(), QSize(26, 26));
                EXPECT_EQ(text->namedAddress(), address);
                EXPECT_EQ(dial->namedAddress(), address);
                EXPECT_EQ(text->formatLabel(), QStringLiteral("%3.2f"));
                EXPECT_EQ(text->rangeDiv(), 1);
                EXPECT_TRUE(text->clickStepping());
                EXPECT_TRUE(text->useTableId());
                EXPECT_EQ(text->tableId(), 0);
                EXPECT_TRUE(text->focusRectEnabled());
                EXPECT_TRUE(dial->transparent());
                EXPECT_EQ(dial->nSubImages(), 29);
                EXPECT_EQ(dial->focusColor(), QColor(155, 255, 255));
                EXPECT_EQ(dial->cursor().shape(), Qt::PointingHandCursor);
                break;
            }
            case Switch: {
                auto* button = qobject_cast<COnOffButton*>(made.controls.value(0));
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->geometry(), QRect(x0 + 26, y0 + 46, 31, 10));
                EXPECT_EQ(button->namedAddress(), address);
                EXPECT_EQ(button->nSubImages(), 5);
                EXPECT_TRUE(button->invertedLogic());
                EXPECT_EQ(button->focusColor(), QColor(Qt::black));
                break;
            }
            // The dummy is a hidden button with no address and no focus, placed after the sixteen
            // receive switches.
            case Dummy: {
                auto* dummy = qobject_cast<COnOffButton*>(made.controls.value(0));
                ASSERT_NE(dummy, nullptr);
                EXPECT_EQ(dummy->objectName(), QStringLiteral("DummyButton"));
                EXPECT_EQ(dummy->focusPolicy(), Qt::NoFocus);
                EXPECT_TRUE(dummy->namedAddress().isEmpty());
                EXPECT_TRUE(dummy->isHidden());
                break;
            }
            case Empty:
                EXPECT_TRUE(made.controls.isEmpty());
                break;
            }
            if (cell.label) {
                ASSERT_NE(made.caption, nullptr);
                EXPECT_STREQ(made.caption->metaObject()->className(), "QLabel");
                // Every caption is a plain QLabel of 76 x 15 at y0 + 69, and its tooltip repeats
                // its text.
                EXPECT_EQ(made.caption->geometry(), QRect(x0 + 5, y0 + 69, 76, 15));
                EXPECT_EQ(made.caption->text(), QString::fromLatin1(cell.label));
                EXPECT_EQ(made.caption->toolTip(), QString::fromLatin1(cell.label));
                EXPECT_EQ(made.caption->focusPolicy(), Qt::NoFocus);
                EXPECT_TRUE(made.caption->wordWrap());
                EXPECT_EQ(made.caption->alignment(), Qt::AlignCenter);
            }
        }
    }
}

TEST_F(PartDetailAddOnTest, Cells_ReceiveSwitchesInTwoRowsOfEightAndTheDummyNeverShows)
{
    // The switch page is selected before the window is shown, so visibility is judged on the page
    // actually displayed.
    QWidget* view = openShipped(5);
    invoke(view, "selectTab", 6);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    auto* frame = child<QFrame>(view, "frame6_5");
    QList<COnOffButton*> switches;
    // findChildren returns buttons in creation order, so switch i is in column i % 8 and row i /
    // 8; switch 9, for instance, is at (102, 114).
    for (COnOffButton* button : frame->findChildren<COnOffButton*>()) {
        if (button->objectName() != QLatin1String("DummyButton"))
            switches.append(button);
    }
    ASSERT_EQ(switches.size(), 16);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(switches.at(i)->pos(), QPoint(76 * (i % 8) + 26, 68 * (i / 8) + 46));
        EXPECT_TRUE(switches.at(i)->isVisible());
    }
    auto* dummy = frame->findChild<COnOffButton*>(QStringLiteral("DummyButton"));
    ASSERT_NE(dummy, nullptr);
    EXPECT_FALSE(dummy->isVisible());
    // Nor after the visibility walk that a voice change makes.
    invoke(view, "voicesChanged", 0);
    EXPECT_FALSE(dummy->isVisible());
}

// ---- Binding -------------------------------------------------------------------------------------

TEST_F(PartDetailAddOnTest, Binding_EveryAddressOnThePartsChannel)
{
    QWidget* view = openShipped(5);
    int bound = 0;
    // Counts every TMemProxy below the form that has a named address; each one must be connected
    // on channel 4, the channel of window 5.
    for (QObject* object : form(view)->findChildren<QObject*>()) {
        auto* proxy = dynamic_cast<TMemProxy*>(object);
        if (!proxy || proxy->namedAddress().isEmpty())
            continue;
        SCOPED_TRACE(proxy->namedAddress().toStdString());
        EXPECT_TRUE(proxy->m_connected);
        EXPECT_EQ(proxy->channel, 4);
        ++bound;
    }
    // Two controls for each of the 34 value cells, the 18 switches and the three observers.
    EXPECT_EQ(bound, 2 * 34 + 18 + 3);
}

TEST_F(PartDetailAddOnTest, Binding_DialRcvChannelAndReceiveSwitchReachPartFiveOnly)
{
    QWidget* view = openShipped(5);
    invoke(view, "selectTab", 2);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));

    // Saves the values of parameters 0x10 and 0x20 at part index 3, so the end of the test can
    // show that no write reached the neighbouring part.
    QList<int> partFour;
    for (int parameter : {0x10, 0x20})
        partFour.append(core().memory()->GetIndParam(0x37, 3, parameter));

    auto* detune = qobject_cast<CDial*>(control(view, 2, "Detune(Hz)", 1));
    ASSERT_NE(detune, nullptr);
    const int before = detune->value();
    // Turns the wheel up unless the dial is already at its maximum, so the value changes either
    // way.
    sendWheel(detune, before < detune->maxValue() ? 120 : -120);
    ASSERT_NE(detune->value(), before);
    ASSERT_FALSE(core().port.written.isEmpty());
    // The last write carries element 0x37, part index 4, parameter 0x10 and the dial's new value.
    EXPECT_EQ(sentAddresses().last(), bytesOf({0x37, 0x04, 0x10, uint8_t(detune->value())}));
    EXPECT_EQ(core().memory()->GetIndParam(0x37, 4, 0x10), detune->value());

    // The receive channel's top value means "off" and goes out as 7F.
    core().port.written.clear();
    invoke(view, "selectTab", 0);
    auto* channelDial = qobject_cast<CDial*>(control(view, 0, "Rcv Channel", 1));
    auto* channelText = qobject_cast<CTextSlider*>(control(view, 0, "Rcv Channel", 0));
    ASSERT_NE(channelDial, nullptr);
    // Presses PageUp at most 300 times and stops at the maximum, so the loop ends however large
    // the range is.
    for (int i = 0; i < 300 && channelDial->value() < channelDial->maxValue(); ++i)
        QTest::keyClick(channelDial, Qt::Key_PageUp);
    ASSERT_EQ(channelDial->value(), channelDial->maxValue());
    ASSERT_FALSE(core().port.written.isEmpty());
    // The dial's parameter comes from its binding. Only the three address bytes are compared here;
    // the value byte is checked next.
    EXPECT_EQ(sentAddresses().last().left(3), bytesOf({0x37, 0x04, uint8_t(channelDial->parameter)}));
    EXPECT_EQ(uint8_t(sentAddresses().last().at(3)), 0x7F);
    EXPECT_TRUE(QTest::qWaitFor([&] { return channelText->valueText() == QStringLiteral("Off"); }))
        << channelText->valueText().toStdString();

    // A receive switch changes its bit of the part's receive-switch byte.
    core().port.written.clear();
    invoke(view, "selectTab", 6);
    // The byte is read before and after the click: one switch changes it, and the whole byte goes
    // out.
    const int switchesBefore = core().memory()->GetIndParam(0x37, 4, 0x20);
    auto* pan = qobject_cast<COnOffButton*>(control(view, 6, "Pan"));
    ASSERT_NE(pan, nullptr);
    ButtonClicks::click(pan);
    const int switchesAfter = core().memory()->GetIndParam(0x37, 4, 0x20);
    EXPECT_NE(switchesAfter, switchesBefore);
    ASSERT_FALSE(core().port.written.isEmpty());
    EXPECT_EQ(sentAddresses().last(), bytesOf({0x37, 0x04, 0x20, uint8_t(switchesAfter)}));

    // Part index 3 kept both of its values, so the writes reached part index 4 only.
    EXPECT_EQ(core().memory()->GetIndParam(0x37, 3, 0x10), partFour.at(0));
    EXPECT_EQ(core().memory()->GetIndParam(0x37, 3, 0x20), partFour.at(1));
}

TEST_F(PartDetailAddOnTest, Binding_ValueTextsShowTheStoredValueAlsoWhenItIsTheFirstOfTheRange)
{
    QWidget* view = openShipped(5);
    auto* mode = qobject_cast<CTextSlider*>(control(view, 0, "Part Mode", 0));
    auto* channel = qobject_cast<CTextSlider*>(control(view, 0, "Rcv Channel", 0));
    // Part mode 0 is the first value of its range, and its text must still be shown.
    ASSERT_EQ(mode->value(), 0);
    EXPECT_EQ(mode->valueText(), QStringLiteral("Normal"));
    ASSERT_LT(channel->value(), 16);
    // A channel value v is shown as v + 1; for example, 0 reads "1".
    EXPECT_EQ(channel->valueText(), QString::number(channel->value() + 1));
}

// ---- Bank and voice names ------------------------------------------------------------------------

TEST_F(PartDetailAddOnTest, Names_FollowTheVoiceAndAClickOpensThePartsVoiceList)
{
    QWidget* view = openShipped(5);
    auto* bank = qobject_cast<CHotspotLabel*>(control(view, 0, "Bank"));
    auto* voice = qobject_cast<CHotspotLabel*>(control(view, 0, "Voice Name"));
    ASSERT_NE(bank, nullptr);
    ASSERT_NE(voice, nullptr);
    // selectVoice writes through the shipped API and the names update later, so showsText waits
    // for them.
    selectVoice(4, 0x3F, 0x00, 1);
    EXPECT_TRUE(showsText(bank, QStringLiteral("Preset 1")));
    EXPECT_TRUE(showsText(voice, QStringLiteral("Bright Pno")));

    // Another part's change leaves the names alone: once this part's next change shows, the other
    // part's change, made before it, has been delivered too.
    selectVoice(3, 0x00, 0x00, 0);
    selectVoice(4, 0x3F, 0x00, 0);
    EXPECT_TRUE(showsText(voice, QStringLiteral("Grand Pno")));
    // The bank did not change for part index 4, so its name stays as it was.
    EXPECT_EQ(bank->text(), QStringLiteral("Preset 1"));

    using Editor = FakeClientServices::Editor;
    // A press and release on each name label; each click asks the services to open the kDialogs
    // class with 21, once per label.
    for (QWidget* label : {static_cast<QWidget*>(bank), static_cast<QWidget*>(voice)}) {
        ButtonClicks::sendMouse(label, QEvent::MouseButtonPress);
        ButtonClicks::sendMouse(label, QEvent::MouseButtonRelease);
    }
    EXPECT_EQ(services.openedEditors, (QList<Editor>{{kDialogs, 21}, {kDialogs, 21}}));
}

// A new multi's part plays the GM bank, whose voices have names: the window shows them from the
// start and follows the program through the bank.
TEST_F(PartDetailAddOnTest, Names_FreshPartShowsItsGMVoice)
{
    // Window 9 shows part index 8, which no earlier step changed, so its names come straight from
    // the shipped data.
    QWidget* view = openShipped(9);
    auto* bank = qobject_cast<CHotspotLabel*>(control(view, 0, "Bank"));
    auto* voice = qobject_cast<CHotspotLabel*>(control(view, 0, "Voice Name"));
    ASSERT_NE(bank, nullptr);
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(showsText(bank, QStringLiteral("GM")));
    EXPECT_TRUE(showsText(voice, QStringLiteral("Grand Pno")));
    // Program 48 of bank 00 00 changes the voice name, while the bank name stays "GM".
    selectVoice(8, 0x00, 0x00, 48);
    EXPECT_TRUE(showsText(voice, QStringLiteral("Strings 1")));
    EXPECT_EQ(bank->text(), QStringLiteral("GM"));
}

TEST_F(PartDetailAddOnTest, Names_WithoutClientServicesAClickOpensNothing)
{
    // With null services, clicks and focus requests must do nothing.
    ASSERT_EQ(addOn->GP_initialize(core().api(), nullptr), kSuccess);
    QWidget* view = open(5, core().api());
    QWidget* voice = control(view, 0, "Voice Name");
    ButtonClicks::sendMouse(voice, QEvent::MouseButtonPress);
    ButtonClicks::sendMouse(voice, QEvent::MouseButtonRelease);
    EXPECT_TRUE(services.openedEditors.isEmpty());
    // Nor does a focus request.
    showActive(view);
    QWidget* text = control(view, 0, "Part Mode", 0);
    text->setFocus();
    // Requests focus for Dry Level on this window's part; without services the focus stays on the
    // Part Mode text.
    invoke3(view, "remoteFocusChanged", 0x37, 4, dynamic_cast<TMemProxy*>(control(view, 0, "Dry Level", 1))->parameter);
    EXPECT_EQ(QApplication::focusWidget(), text);
}

// ---- Edit states ---------------------------------------------------------------------------------

// The memory-API double with edit states a test sets: every cell address resolves to part-relative
// parameters of element 55, "Output Sel" at parameter 30; the binding walk binds every proxy below
// the root on the given channel.
class EditStateMemAPI : public FakeMemAPI
{
public:
    EditStateMemAPI()
    {
        // Parameters are numbered from 40 in the order of the texts, except the output selector,
        // which is fixed at 30 and does not use up a number.
        int parameter = 40;
        QStringList texts = {QStringLiteral("FEkMixPart/kPartPrgNo"), QStringLiteral("FEkMixPart/kPartBankSelLSB"),
                             QStringLiteral("FEkMixPart/kPartBankSelMSB")};
        for (const ExpectedPage& page : expectedPages()) {
            for (const ExpectedCell& cell : page.cells) {
                if (cell.address)
                    texts.append(QString::fromLatin1(cell.address));
            }
        }
        for (const QString& text : texts) {
            IMemAPI::TSingleAddress entry;
            entry.element = 55;
            entry.channel = -2;
            entry.firstChannel = 0;
            entry.channelCount = 16;
            entry.parameter = int16_t(text.endsWith(QLatin1String("kPartOutputSel")) ? 30 : parameter++);
            addresses.insert(text, entry);
            // Every parameter gets the range 0 to 127 on all 16 parts.
            for (int part = 0; part < 16; ++part)
                setRange(55, entry.parameter, part, 0, 127);
        }
        // The display text is voiceTag followed by the value, so changing voiceTag shows whether a
        // redraw reads the texts again.
        displayText = [this](int, int value, int) { return voiceTag + QString::number(value); };
    }
    // Binds every TMemProxy below root, at any depth, on the given channel; a null root fails.
    int32_t MAPI_assignServer(QObject* root, int channel) override
    {
        if (!root)
            return ResultCodes::kFailure;
        for (QObject* object : root->findChildren<QObject*>()) {
            if (auto* proxy = dynamic_cast<TMemProxy*>(object))
                MAPI_assignServerChannel(proxy, channel);
        }
        return ResultCodes::kSuccess;
    }
    int32_t MAPI_getIndParamEditState(short element, short parameter, short channel, bool& shown, bool&) override
    {
        // A parameter is shown unless its (element, parameter, channel) key is in hidden; the
        // second flag is left untouched.
        shown = !hidden.contains(keyOf(element, parameter, channel));
        return ResultCodes::kSuccess;
    }
    // Returns the parameter number the constructor gave that address text.
    int parameterOf(const char* address) const { return addresses.value(QString::fromLatin1(address)).parameter; }

    QSet<uint32_t> hidden;
    QString voiceTag = QStringLiteral("A");
};

TEST_F(PartDetailAddOnTest, EditState_AHiddenParameterTakesItsControlsAndCaptionAlong)
{
    EditStateMemAPI api;
    ASSERT_EQ(addOn->GP_initialize(&api, &services), kSuccess);
    QWidget* view = open(5, &api);
    auto* detuneText = control(view, 2, "Detune(Hz)", 0);
    auto* detuneDial = control(view, 2, "Detune(Hz)", 1);
    QLabel* detuneCaption = caption(view, 2, "Detune(Hz)");
    QWidget* shiftDial = control(view, 2, "NoteShift", 1);
    QLabel* shiftCaption = caption(view, 2, "NoteShift");
    QWidget* portamento = control(view, 2, "Portamnt SW");
    QLabel* portamentoCaption = caption(view, 2, "Portamnt SW");
    ASSERT_NE(detuneCaption, nullptr);
    ASSERT_TRUE(dynamic_cast<TMemProxy*>(detuneDial)->m_connected);

    // A voice that hides detune (part 5 only) and the portamento switch.
    api.hidden.insert(FakeMemAPI::keyOf(55, api.parameterOf("FEkMixPart/kPartDetune"), 4));
    api.hidden.insert(FakeMemAPI::keyOf(55, api.parameterOf("FEkMixPart/kPartPortamentoSw"), 4));
    api.hidden.insert(FakeMemAPI::keyOf(55, api.parameterOf("FEkMixPart/kPartNoteShift"), 3));
    invoke(view, "voicesChanged", 0);
    // Hiding a parameter hides its cell's text, dial and caption; the switch cell hides its button
    // and caption in the same way.
    for (QWidget* w : {detuneText, detuneDial, static_cast<QWidget*>(detuneCaption), portamento,
                       static_cast<QWidget*>(portamentoCaption)})
        EXPECT_TRUE(w->isHidden()) << w->metaObject()->className();
    // PortamntTime has no hidden key and stays visible.
    for (QWidget* w : {shiftDial, static_cast<QWidget*>(shiftCaption), control(view, 2, "PortamntTime", 1),
                       static_cast<QWidget*>(caption(view, 2, "PortamntTime"))})
        EXPECT_FALSE(w->isHidden()) << w->metaObject()->className();

    // A voice that shows them again.
    api.hidden.clear();
    // After hidden is cleared, the next redraw shows all of them again.
    invoke(view, "voicesChanged", 0);
    for (QWidget* w : {detuneText, detuneDial, static_cast<QWidget*>(detuneCaption), portamento,
                       static_cast<QWidget*>(portamentoCaption)})
        EXPECT_FALSE(w->isHidden()) << w->metaObject()->className();
}

TEST_F(PartDetailAddOnTest, EditState_OutputSelectorIsRedrawnOnEveryVoiceChange)
{
    EditStateMemAPI api;
    ASSERT_EQ(addOn->GP_initialize(&api, &services), kSuccess);
    QWidget* view = open(5, &api);
    auto* output = qobject_cast<CTextSlider*>(control(view, 0, "Output Sel", 0));
    auto* dry = qobject_cast<CTextSlider*>(control(view, 0, "Dry Level", 0));
    ASSERT_NE(output, nullptr);
    ASSERT_NE(dry, nullptr);
    // The double reports nothing on binding: only a redraw reads the text.
    const QString dryText = dry->valueText();
    invoke(view, "voicesChanged", 0);
    EXPECT_TRUE(output->valueText().startsWith(QLatin1Char('A'))) << output->valueText().toStdString();
    // The output's texts depend on the voice: the same value reads differently now.
    api.voiceTag = QStringLiteral("B");
    invoke(view, "voicesChanged", 0);
    EXPECT_TRUE(output->valueText().startsWith(QLatin1Char('B'))) << output->valueText().toStdString();
    EXPECT_EQ(dry->valueText(), dryText);
}

TEST_F(PartDetailAddOnTest, PostInitialize_TwiceBindsOnceAndANewMemoryApiReplacesTheObservers)
{
    EditStateMemAPI api;
    ASSERT_EQ(addOn->GP_initialize(&api, &services), kSuccess);
    QWidget* view = open(5, &api);
    // Counts the registrations made by the first binding; a second post-initialize with the same
    // api must add none.
    const int registrations = api.registrations.size();
    ASSERT_GT(registrations, 0);
    EXPECT_EQ(extensionsOf(view)->EX_postInitialize(&api), kSuccess);
    EXPECT_EQ(api.registrations.size(), registrations);
    // A second object: three observers, not six, report to the window.
    EditStateMemAPI second;
    // Binding to another object replaces the observers instead of adding to them, leaving three
    // notifiers.
    EXPECT_EQ(extensionsOf(view)->EX_postInitialize(&second), kSuccess);
    EXPECT_EQ(form(view)->findChildren<CSimpleNotifier*>().size(), 3);
}

// ---- Control-surface requests ---------------------------------------------------------------------

TEST_F(PartDetailAddOnTest, GuiWindow_SelectsThePageAndOutOfRangeSwitchesTheTabsOff)
{
    QWidget* view = openShipped(5);
    auto* stack = child<QStackedWidget>(view, "TabPages");
    // Lists the indices of the tabs that are checked.
    auto tabsOn = [&] {
        QList<int> on;
        for (int t = 0; t < 7; ++t) {
            if (child<COnOffButton>(view, QByteArray("Tab" + QByteArray::number(t)).constData())->isChecked())
                on.append(t);
        }
        return on;
    };
    for (int page = 0; page < 7; ++page) {
        // Each page from 0 to 6 is selected in turn, and only its tab is left on.
        invoke3(view, "guiWindowChanged", 5, page, -1);
        EXPECT_EQ(stack->currentIndex(), page);
        EXPECT_EQ(tabsOn(), QList<int>{page});
    }
    // Page 4 is selected first, so pages 7 and -1, which are out of range, can be seen to keep it
    // while switching every tab off.
    invoke3(view, "guiWindowChanged", 5, 4, 2);
    for (int page : {7, -1}) {
        invoke3(view, "guiWindowChanged", 5, page, -1);
        EXPECT_EQ(stack->currentIndex(), 4);
        EXPECT_TRUE(tabsOn().isEmpty());
    }
}

TEST_F(PartDetailAddOnTest, RemoteFocus_OwnPartGivesTheDialTheFocusOtherPartsNothing)
{
    QWidget* view = openShipped(5);
    showActive(view);
    auto* dryDial = control(view, 0, "Dry Level", 1);
    auto* dryText = control(view, 0, "Dry Level", 0);
    // The parameter bound to the Dry Level dial is the one the focus requests name.
    const int parameter = dynamic_cast<TMemProxy*>(dryDial)->parameter;
    QWidget* start = control(view, 0, "Part Mode", 1);
    start->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), start);

    // A request for part index 3 belongs to another window, so the focus stays. The same parameter
    // on part index 4 moves the focus to the Dry Level dial.
    invoke3(view, "remoteFocusChanged", 0x37, 3, parameter);
    EXPECT_EQ(QApplication::focusWidget(), start);
    invoke3(view, "remoteFocusChanged", 0x37, 4, parameter);
    EXPECT_EQ(QApplication::focusWidget(), dryDial);
    // Already on the value text of that parameter: it stays there.
    dryText->setFocus();
    invoke3(view, "remoteFocusChanged", 0x37, 4, parameter);
    // The value text is bound to the same parameter, so the focus already on it stays there.
    EXPECT_EQ(QApplication::focusWidget(), dryText);
    // A parameter without a control here.
    invoke3(view, "remoteFocusChanged", 0x7F, 4, 0x7F);
    // Element 0x7F with parameter 0x7F has no control in this window, so the focus does not move.
    EXPECT_EQ(QApplication::focusWidget(), dryText);
}

TEST_F(PartDetailAddOnTest, SetLayerNumber_OutsideThePartsChangesNothingInsideRebinds)
{
    QWidget* view = openShipped(5);
    auto* dial = dynamic_cast<TMemProxy*>(control(view, 0, "Dry Level", 1));
    // 16 and -1 lie outside part indices 0 to 15, so the label and the channel stay on part 5.
    for (int part : {16, -1}) {
        invoke(view, "setLayerNumber", part);
        EXPECT_EQ(child<QLabel>(view, "PartNumber")->text(), QStringLiteral("5"));
        EXPECT_EQ(dial->channel, 4);
    }
    // Index 8 shows part 9 and rebinds the dial on channel 8.
    invoke(view, "setLayerNumber", 8);
    EXPECT_EQ(child<QLabel>(view, "PartNumber")->text(), QStringLiteral("9"));
    EXPECT_TRUE(dial->m_connected);
    EXPECT_EQ(dial->channel, 8);
}

// ---- The pictures --------------------------------------------------------------------------------

TEST_F(PartDetailAddOnTest, Screen_EveryPageMatchesItsReference)
{
    QWidget* view = openShipped(5);
    // The test waits for the voice name and for every value before showing the window, so each
    // picture is taken once the content has settled.
    selectVoice(4, 0x3F, 0x00, 1);
    EXPECT_TRUE(showsText(qobject_cast<QLabel*>(control(view, 0, "Voice Name")), QStringLiteral("Bright Pno")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return valuesShowTheMemory(view); }));
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    for (int page = 0; page < 7; ++page) {
        SCOPED_TRACE(page);
        invoke(view, "selectTab", page);
        // Each page is compared with its own reference image, part-detail-0 through part-detail-6.
        EXPECT_TRUE(matchesReference(*view, QStringLiteral("screens"), QStringLiteral("part-detail-%1").arg(page)));
    }
}

} // namespace

