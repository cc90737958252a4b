// The common-detail add-on as the host meets it: loaded by QLibrary from its built file, its window
// bound to the real memory-API object on a copy of the shipped data (or, for what the shipped
// data cannot show, to the test double), the client services faked.

#include "BindWidgets.h"
#include "ButtonClicks.h"
#include "FakeClientServices.h"
#include "FakeMemAPI.h"
#include "RecordingUserReporter.h"
#include "ReferenceImage.h"
#include "ShippedMemAPI.h"

#include <CDial.h>
#include <CHotspotLabel.h>
#include <COnOffButton.h>
#include <CPopup.h>
#include <CPopupItem.h>
#include <CSimpleNotifier.h>
#include <CTextSlider.h>
#include <IEditorExtensions.h>
#include <IGenericEditorPluginInterface.h>
#include <PirelIMemAPI.h>
#include <ResultCodes.h>
#include <TMemProxy.h>
#include <TestBytes.h>
#include <isAsciiName.h>

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QWheelEvent>

#include <memory>

using namespace ResultCodes;

namespace {

// Class id the add-on must report for its one editor.
const QUuid kCommonDetail(QStringLiteral("{802DBCF2-62C1-4F74-B324-3AD8E1DF4A00}"));
// Class id of the editor that a click on the arpeggio label asks the client services to open, with
// sub id 10.
const QUuid kDialogs(QStringLiteral("{1ACA2154-5EFA-4154-8CF4-10A8B1B8720F}"));

// The add-ons stay loaded for the whole run, as the host keeps them while their windows exist.
GP_FactoryFunction factoryOf(QLibrary& library)
{
    // Loads at most once; a failed load or a missing factory entry gives a null factory, which
    // SetUp turns into a failed assertion.
    if (!library.isLoaded() && !library.load())
        return nullptr;
    return reinterpret_cast<GP_FactoryFunction>(library.resolve(kGP_FactoryEntry));
}
GP_FactoryFunction commonDetailFactory()
{
    // Function-local static: the library object is built on first use and lives until the program
    // ends, so code from the add-on stays mapped for every later test.
    static QLibrary library(QStringLiteral(COMMONDETAIL_ADDON_PATH));
    return factoryOf(library);
}
GP_FactoryFunction mixerFactory()
{
    static QLibrary library(QStringLiteral(LAYER_ADDON_PATH));
    return factoryOf(library);
}

// Receives nothing useful: a notifier needs a slot to report to.
class ValueSink : public QObject
{
    Q_OBJECT
public slots:
    // Does nothing; it only gives CSimpleNotifier::Create a real object and slot to connect to.
    void changed(int) {}
};

void sendWheel(QWidget* w, int delta)
{
    // A vertical wheel step at the widget's local point (5,5), with no buttons, modifiers or
    // scroll phase; 120 is one notch, positive away from the user.
    QWheelEvent event(QPointF(5, 5), QPointF(w->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &event);
}

// Types text as a keyboard would, also characters without a key of their own (QTest knows only
// the ASCII ones).
void typeText(QWidget* w, const QString& text)
{
    // Each character goes as a press and a release with key code 0 and the character as the
    // event's text, so a line edit inserts it just as typed.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &release);
    }
}

template <class T>
QString addressOf(T* widget)
{
    // The address a bound widget keeps in its "namedAddress" property; empty for a widget without
    // one, such as the hidden dummy button.
    return widget->property("namedAddress").toString();
}

// The memory-API double with the tree walk of binding, for a window bound to it.
class BindingMemAPI : public FakeMemAPI
{
public:
    // Where the shipped core binds a window on assignServer, the double walks the window's tree
    // itself with bindWidgets on the given channel and always reports success.
    int32_t MAPI_assignServer(QObject* root, int channel) override
    {
        bindWidgets(*this, root, channel);
        return kSuccess;
    }
};

// The double's addresses: the reverb's type and parameters and the bank, each at a place of its
// own; the reverb type names only its first three parameters.
struct DoubleFixture {
    BindingMemAPI api;
    DoubleFixture()
    {
        // Each address is one channel at the given element and parameter, keyed by its text as the
        // form names it.
        auto add = [&](const QString& text, int16_t element, int16_t parameter) {
            IMemAPI::TSingleAddress address;
            address.element = element;
            address.parameter = parameter;
            address.channelCount = 1;
            api.addresses.insert(text, address);
        };
        add(QStringLiteral("FCkCommonReverb/kRevType"), 0x36, 0x100);
        add(QStringLiteral("FCkCommonChorus/kChoType"), 0x36, 0x140);
        add(QStringLiteral("00kCommon/kCommARPTypeBank"), 0x36, 0x13);
        // Parameter i sits at 0x101 + i: parameter 1 at 0x102, parameter 16 at 0x111.
        for (int i = 1; i <= 16; ++i)
            add(QStringLiteral("FCkCommonReverb/kRevParam%1").arg(i), 0x36, int16_t(0x101 + i));
        // For kind 1 (a parameter name) the double gives no parameter, so the lambda reads it from
        // the last display query the double recorded. Only 0x102 to 0x104 get a name: 0x103 gives
        // 0x103 - 0x101 = 2, "Name 2". Every other parameter gets an empty name, and other kinds
        // give "v" and the value.
        api.displayText = [this](int kind, int value, int) {
            if (kind != 1)
                return QStringLiteral("v%1").arg(value);
            const int parameter = api.displayQueries.last().parameter;
            return parameter >= 0x102 && parameter <= 0x104 ? QStringLiteral("Name %1").arg(parameter - 0x101)
                                                             : QString();
        };
    }
};

class CommonDetailTest : public ::testing::Test
{
protected:
    // Every test gets its own add-on instance from the factory; a failed ASSERT here stops the
    // test before its body runs.
    void SetUp() override
    {
        GP_FactoryFunction factory = commonDetailFactory();
        ASSERT_NE(factory, nullptr);
        addOn = factory();
        ASSERT_NE(addOn, nullptr);
    }
    void TearDown() override
    {
        // The window goes before the add-on's reference is released. view is a QPointer, so a
        // window a test already deleted reads as null here, and deleting null does nothing.
        delete view.data();
        if (addOn)
            addOn->Release();
    }

    // The core over the shipped data, made on first use.
    ShippedMemAPI& core()
    {
        // Built lazily, so tests that bind only to the double never read the shipped data.
        if (!m_core)
            m_core = std::make_unique<ShippedMemAPI>(QStringLiteral(VORN_DATA_DIR));
        return *m_core;
    }

    // The window as the host opens it: initialise, create, and bind to `api` (the core when null;
    // nothing when bind is false).
    void openWindow(bool bind = true, IMemAPI* api = nullptr)
    {
        // With bind false, api stays null and GP_initialize is given no memory API at all.
        if (!api && bind)
            api = core().api();
        ASSERT_EQ(addOn->GP_initialize(api, &services), kSuccess);
        int32_t status = -1;
        // Sub id 1 is the one editor the add-on describes; status must come back as success.
        view = addOn->GP_create(1, &status);
        ASSERT_EQ(status, kSuccess);
        ASSERT_NE(view, nullptr);
        // Looks up the extension object the add-on keeps for this view; postInitialize goes
        // through it.
        extensions = addOn->GP_extension(view, &status);
        ASSERT_NE(extensions, nullptr);
        if (bind) {
            // This is the step that binds the widgets to the memory API; without it no control is
            // connected and nothing reaches the port.
            ASSERT_EQ(extensions->EX_postInitialize(api), kSuccess);
        }
        // Messages written while binding are dropped so that each test sees only what its own
        // actions send; the check keeps tests that use only the double from loading the core.
        if (m_core)
            core().port.written.clear();
    }

    QWidget* editor() const
    {
        // The view is a scroll area whose viewport's first child is the form; null when the view
        // is not a scroll area or the viewport has no child.
        auto* area = qobject_cast<QAbstractScrollArea*>(view.data());
        return area ? qobject_cast<QWidget*>(area->viewport()->children().value(0)) : nullptr;
    }
    QStackedWidget* stack() const { return editor()->findChild<QStackedWidget*>(QStringLiteral("TabPages")); }
    // The frame of page n that holds the cells.
    QFrame* pageFrame(int n) const
    {
        // Page n's first child is the frame holding its cells; null for an index past the stack's
        // pages.
        QWidget* page = stack()->widget(n);
        return page ? qobject_cast<QFrame*>(page->children().value(0)) : nullptr;
    }
    QList<COnOffButton*> tabs() const
    {
        // Tabs come in findChildren order, which the tests take as pages 0 to 7.
        return editor()->findChild<QFrame*>(QStringLiteral("HeaderFrame"))->findChildren<COnOffButton*>();
    }
    template <class T>
    T* cellWidget(int page, const QString& address) const
    {
        // Linear search over the frame's widgets of type T, returning the first whose address
        // matches, or null. A dial and a slider share one address, so T decides which of the two
        // is found.
        for (T* widget : pageFrame(page)->findChildren<T*>()) {
            if (addressOf(widget) == address)
                return widget;
        }
        return nullptr;
    }
    template <class T>
    T* cellWidget(int page, const char* address) const
    {
        // Addresses are plain ASCII, so Latin-1 keeps them unchanged.
        return cellWidget<T>(page, QString::fromLatin1(address));
    }
    QLineEdit* nameEditor() const { return pageFrame(6)->findChild<QLineEdit*>(); }
    CHotspotLabel* arpLabel() const { return pageFrame(0)->findChild<CHotspotLabel*>(); }
    QList<QLabel*> cellLabels(int page) const
    {
        QList<QLabel*> labels;
        // Exact meta-object comparison keeps only plain QLabels that are direct children of the
        // frame. Subclasses such as CHotspotLabel and labels inside other widgets are left out.
        for (QObject* child : pageFrame(page)->children()) {
            if (child->metaObject() == &QLabel::staticMetaObject)
                labels.append(static_cast<QLabel*>(child));
        }
        return labels;
    }
    QLabel* namedLabel(int page, const QString& address) const
    {
        // Named labels carry their address as object name and are direct children of the frame.
        return pageFrame(page)->findChild<QLabel*>(address, Qt::FindDirectChildrenOnly);
    }
    // Every shown label of page n in the form's face and size, its text inside the label, on its
    // own group's plate (the page picture under the text's line, a pixel beyond it either side, is
    // all of one plate colour, never the bare panel nor a plate's frame) and two pixels at least
    // from every other; whole (its text the tool tip's) when `whole`.
    void expectLabelsApartOnTheirPlates(int page, bool whole) const
    {
        const QFont formFont = editor()->font();
        QFrame* frame = pageFrame(page);
        // The page picture is the texture of the frame's window brush; its size must equal the
        // frame's, or the pixel reads below would fall outside it.
        const QImage picture = frame->palette().brush(QPalette::Window).texture().toImage();
        ASSERT_EQ(picture.size(), frame->size());
        // The bare panel colour, taken at the frame's top-left corner.
        const QRgb panel = picture.pixel(0, 0);
        QList<QPair<QRect, QString>> placed;
        for (const QLabel* label : cellLabels(page)) {
            // Hidden labels and empty ones, such as parameters the current effect type does not
            // name, are not checked.
            if (!label->isVisibleTo(frame) || label->text().isEmpty())
                continue;
            const QString text = label->text();
            SCOPED_TRACE(text.toStdString());
            if (whole) {
                EXPECT_EQ(label->toolTip(), text);
            }
            EXPECT_EQ(label->font().family(), formFont.family());
            EXPECT_EQ(label->font().pixelSize(), formFont.pixelSize());
            // A tighter spacing, where one is needed, keeps the letters apart.
            EXPECT_GE(label->font().letterSpacing(), -1.0);
            EXPECT_LE(label->font().letterSpacing(), 0.0);

            const int width = QFontMetrics(label->font()).horizontalAdvance(text);
            EXPECT_GE(label->width(), width) << "the label cuts its text";
            // The text's box is centred in the label: a label at x 5, 76 wide, with text 50 wide
            // gives a box from 5 + 13 = 18 to 67.
            const QRect shown(label->x() + (label->width() - width) / 2, label->y(), width, label->height());
            const int y = shown.center().y();
            const QRgb plate = picture.pixel(shown.center().x(), y);
            EXPECT_NE(plate, panel) << "not on a plate";
            // Walks the centre line one pixel past each end of the text; the first pixel off the
            // picture or of another colour fails the label once and ends the walk.
            for (int x = shown.left() - 1; x <= shown.right() + 1; ++x) {
                if (x < 0 || x >= picture.width() || picture.pixel(x, y) != plate) {
                    ADD_FAILURE() << "leaves its plate at x " << x << " (text from " << shown.left() << " to "
                                  << shown.right() << ")";
                    break;
                }
            }
            for (const auto& other : placed) {
                // Both boxes grow by a pixel on each side before the test, so a gap of one pixel
                // still fails. With one box ending at x 10, the next must start at 13 or later.
                // Boxes on different rows never meet, because their heights do not overlap.
                EXPECT_FALSE(shown.adjusted(-1, 0, 1, 0).intersects(other.first.adjusted(-1, 0, 1, 0)))
                    << "runs into \"" << other.second.toStdString() << "\"";
            }
            placed.append({shown, text});
        }
    }

    // Writes a multi parameter as a change made elsewhere would.
    int32_t setParameter(const char* address, int part, int value)
    {
        ValueSink sink;
        CSimpleNotifier notifier(nullptr, nullptr);
        // A notifier of its own on the core writes the value as another client would. It and its
        // sink live only for this call; a failed Create returns its code without writing.
        const int32_t bound = CSimpleNotifier::Create(*core().api(), &sink, QString::fromLatin1(address), part,
                                                      "1changed(int)", &notifier, nullptr);
        return bound == kSuccess ? notifier.setValue(value) : bound;
    }
    int parameter(const TMemProxy* proxy)
    {
        // Reads the value the core holds at the proxy's element, parameter and channel, not the
        // widget's value.
        return core().api()->MAPI_getIndParam(proxy->element, proxy->parameter, proxy->channel, false, nullptr);
    }
    QString displayText(const TMemProxy* proxy, int value, int kind = 0)
    {
        QString text;
        // Kind 0 gives the text shown for a value; the tests use kind 1 for a parameter's name.
        core().api()->MAPI_getDisplayStringForValue(proxy->channel, kind, &text, nullptr, value, 0, proxy->element,
                                                    proxy->parameter);
        return text;
    }
    // The three address bytes and the value of each message sent since the last clear.
    QList<QByteArray> sentAddresses() const
    {
        QList<QByteArray> sent;
        // Bytes 6 to 9 of each written message. The core must already exist, because m_core is
        // used without a check.
        for (const QByteArray& message : m_core->port.written)
            sent.append(message.mid(6, 4));
        return sent;
    }
    // The multi's ten name characters in the memory image.
    QByteArray storedName()
    {
        QByteArray name;
        // The ten characters sit at parameters 0 to 9 of element 0x36, channel 0.
        for (int i = 0; i < 10; ++i)
            name.append(char(core().memory()->GetIndParam(0x36, 0, i)));
        return name;
    }

    void showActive()
    {
        // Shows the window and waits until it is active, so that focus, key events and pop-up
        // grids behave as they would on screen; fails the test otherwise.
        view->show();
        view->activateWindow();
        QApplication::setActiveWindow(view);
        ASSERT_TRUE(QTest::qWaitForWindowActive(view));
    }

    // A new double for the window; the last one stays until the window is gone.
    DoubleFixture& makeDouble()
    {
        // Replacing the unique_ptr destroys the previous double, so a window bound to it has to be
        // deleted first, as the column test does.
        m_double = std::make_unique<DoubleFixture>();
        return *m_double;
    }

    IGenericEditorPluginInterface* addOn = nullptr;
    FakeClientServices services;
    QPointer<QWidget> view;
    IEditorExtensions* extensions = nullptr;

private:
    std::unique_ptr<ShippedMemAPI> m_core;
    // Kept until the fixture ends, so a window bound to the double never outlives it.
    std::unique_ptr<DoubleFixture> m_double;
};

// ---- Description and identity --------------------------------------------------------------------

TEST_F(CommonDetailTest, Description_CommonDetailOnCtrl2ForEveryIndexSingleAndHiddenOnClose)
{
    int32_t status = -1;
    EXPECT_EQ(addOn->GP_editorCount(&status), 1);
    EXPECT_EQ(status, kSuccess);
    // In-range and out-of-range indices, -1 and 50 among them, all give the same single
    // description.
    for (int index : {1, 0, 2, -1, 50}) {
        SCOPED_TRACE(index);
        status = -1;
        TGP_Information* info = addOn->GP_inforamtion(index, &status);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(status, kSuccess);
        EXPECT_EQ(info->classId, kCommonDetail);
        ASSERT_NE(info->entryName, nullptr);
        EXPECT_EQ(*info->entryName, QStringLiteral("Common Detail"));
        ASSERT_NE(info->accelerator, nullptr);
        EXPECT_EQ(*info->accelerator, QKeySequence(QStringLiteral("Ctrl+2")));
        ASSERT_NE(info->menuPath, nullptr);
        EXPECT_EQ(*info->menuPath, QStringLiteral("&Windows[/]Common Detail"));
        EXPECT_EQ(info->menuPosition, 4);
        EXPECT_EQ(info->entryPosition, 4);
        // Each flag appears 16 bits higher in flagWord: 0x8000 becomes 0x80000000 and 0x0080
        // becomes 0x00800000.
        EXPECT_EQ(info->flags, 0x8000 | 0x0080);
        EXPECT_EQ(info->flagWord(), 0x80000000u | 0x00800000u);
        EXPECT_EQ(info->servingAddOn, nullptr);
        EXPECT_EQ(info->windowControlName[0], '\0');
        EXPECT_EQ(info->windowControlArgument, 0);
        EXPECT_EQ(info->subId, 0);
        EXPECT_EQ(info->instance, 0);
        EXPECT_EQ(info->menuId, -1);
        EXPECT_EQ(info->entryId, -1);
        EXPECT_EQ(addOn->GP_releaseInformation(info), kSuccess);
    }
    // Releasing null is refused with kFailure.
    EXPECT_EQ(addOn->GP_releaseInformation(nullptr), kFailure);
    // The raw description for index 3 carries the same class id.
    TGP_Information* raw = addOn->GP_rawInformation(3, &status);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->classId, kCommonDetail);
    addOn->GP_releaseInformation(raw);

    // terminate, the menus-built event and selectSubId are answered even without a window;
    // selectSubId is not supported.
    EXPECT_EQ(addOn->GP_terminate(), kSuccess);
    EXPECT_EQ(addOn->GP_uiEvent(GP_UI_MENUS_BUILT), kSuccess);
    EXPECT_EQ(addOn->GP_selectSubId(nullptr, 1), kNotImplemented);

    void* out = nullptr;
    ASSERT_EQ(addOn->QueryInterface(CFUUIDGetUUIDBytes(IGenericEditorPluginInterfaceID()), &out), kSuccess);
    EXPECT_EQ(out, addOn);
    // QueryInterface adds a reference; Release returns the count to 1, the one held since SetUp,
    // which TearDown gives back.
    EXPECT_EQ(addOn->Release(), 1u);
    ASSERT_EQ(addOn->QueryInterface(CFUUIDGetUUIDBytes(IUnknownInterfaceID()), &out), kSuccess);
    EXPECT_EQ(out, addOn);
    EXPECT_EQ(addOn->Release(), 1u);
    // An interface the add-on does not serve gives kNoInterface and clears the out pointer.
    EXPECT_EQ(addOn->QueryInterface(CFUUIDGetUUIDBytes(IMemAPIInterfaceID()), &out), kNoInterface);
    EXPECT_EQ(out, nullptr);
}

// ---- The form ------------------------------------------------------------------------------------

struct PageRow {
    // Expected contents of one page's frame: sliderDialPairs counts dials and text sliders each,
    // labels counts every plain QLabel, and addresses is the set carried by popups, switches,
    // dials and sliders.
    int page;
    int popups;
    int sliderDialPairs;
    int switches;
    int hotspotLabels;
    int nameEditors;
    int labels;
    QStringList addresses;
    // Labels carrying their address as object name.
    QStringList namedLabels;
};

QStringList numbered(const char* prefix, int count)
{
    // numbered("X", 3) gives X1, X2, X3.
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list.append(QString::fromLatin1(prefix) + QString::number(i));
    return list;
}

QList<PageRow> pageRows()
{
    const QStringList reverbParams = numbered("FCkCommonReverb/kRevParam", 16);
    const QStringList chorusParams = numbered("FCkCommonChorus/kChoParam", 16);
    QStringList insertion;
    // Two-digit lowercase hex part prefixes: part 15 gives "0fkEditorSwitches/kPartInsert".
    for (int part = 0; part < 16; ++part)
        insertion.append(QStringLiteral("%1kEditorSwitches/kPartInsert").arg(part, 2, 16, QLatin1Char('0')));
    insertion << "60kEditorSwitches/kPartInsert" << "61kEditorSwitches/kPartInsert";
    // Addresses add up to the widgets they come from: page 0 has 1 popup, 12 slider and dial pairs
    // and 2 switches, giving 15 addresses; page 1 has 1 + 18 = 19, the three type, return and pan
    // addresses plus 16 parameters.
    return {
        {0, 1, 12, 2, 1, 0, 16,
         {"00kCommon/kCommARPTypeBank", "00kCommon/kCommARPSw", "00kCommon/kCommARPTempo",
          "00kCommon/kCommARPMIDICh", "00kCommon/kCommARPMIDISw", "00kCommon/kCommARPHold",
          "00kCommon/kCommARPNoteLmtLo", "00kCommon/kCommARPNoteLmtHi", "00kCommon/kCommARPVeloLmtLo",
          "00kCommon/kCommARPVeloLmtHi", "00kCommon/kCommARPKeyMode", "00kCommon/kCommARPVeloMode",
          "00kCommon/kCommARPUnitMulti", "00kCommon/kCommARPVeloRate", "00kCommon/kCommARPGateRate"},
         {}},
        {1, 1, 18, 0, 0, 0, 19,
         QStringList{"FCkCommonReverb/kRevType", "FCkCommonReverb/kRevReturn", "FCkCommonReverb/kRevPan"}
             + reverbParams,
         reverbParams},
        {2, 1, 19, 0, 0, 0, 20,
         QStringList{"FCkCommonChorus/kChoType", "FCkCommonChorus/kChoReturn", "FCkCommonChorus/kChoPan",
                     "FCkCommonChorus/kChoChoToRev"}
             + chorusParams,
         chorusParams},
        {3, 0, 17, 0, 0, 0, 17,
         {"FCkCommonEQ/kEQGain1", "FCkCommonEQ/kEQFreq1", "FCkCommonEQ/kEQQ1", "FCkCommonEQ/kEQShape1",
          "FCkCommonEQ/kEQGain2", "FCkCommonEQ/kEQFreq2", "FCkCommonEQ/kEQQ2", "FCkCommonEQ/kEQGain3",
          "FCkCommonEQ/kEQFreq3", "FCkCommonEQ/kEQQ3", "FCkCommonEQ/kEQGain4", "FCkCommonEQ/kEQFreq4",
          "FCkCommonEQ/kEQQ4", "FCkCommonEQ/kEQGain5", "FCkCommonEQ/kEQFreq5", "FCkCommonEQ/kEQQ5",
          "FCkCommonEQ/kEQShape5"},
         {}},
        {4, 0, 0, 18, 0, 0, 18, insertion, {}},
        {5, 0, 5, 0, 0, 0, 5,
         {"FCkCommon/kCommAssign1CtrlNo", "FCkCommon/kCommAssign2CtrlNo", "FCkCommon/kCommFC1CtrlNo",
          "FCkCommon/kCommFC2CtrlNo", "FCkCommon/kCommBCCtrlNo"},
         {}},
        // The hidden dummy button is the page's one switch, without an address.
        {6, 0, 1, 1, 0, 1, 2, {"FCkCommon/kCommMultiCategory", ""}, {}},
    };
}

TEST_F(CommonDetailTest, Form_EveryPageHoldsItsCellsWidgetsAndAddresses)
{
    // Unbound, so the form is checked exactly as built, before any data fills it.
    openWindow(false);
    for (const PageRow& row : pageRows()) {
        SCOPED_TRACE(row.page);
        QFrame* frame = pageFrame(row.page);
        ASSERT_NE(frame, nullptr);
        // Each page frame fills the stack's area below the 40-pixel header.
        EXPECT_EQ(frame->geometry(), QRect(0, 0, 616, 359));
        const auto popups = frame->findChildren<CPopup*>();
        const auto dials = frame->findChildren<CDial*>();
        const auto sliders = frame->findChildren<CTextSlider*>();
        QList<COnOffButton*> switches;
        // findChildren<COnOffButton*> also returns pop-ups, which cast to CPopup, so they are left
        // out and only switches are counted.
        for (COnOffButton* button : frame->findChildren<COnOffButton*>()) {
            if (!qobject_cast<CPopup*>(button))
                switches.append(button);
        }
        EXPECT_EQ(popups.size(), row.popups);
        EXPECT_EQ(dials.size(), row.sliderDialPairs);
        EXPECT_EQ(sliders.size(), row.sliderDialPairs);
        EXPECT_EQ(switches.size(), row.switches);
        EXPECT_EQ(frame->findChildren<CHotspotLabel*>().size(), row.hotspotLabels);
        EXPECT_EQ(frame->findChildren<QLineEdit*>().size(), row.nameEditors);

        QSet<QString> addresses;
        for (CPopup* popup : popups)
            addresses.insert(addressOf(popup));
        for (COnOffButton* button : switches)
            addresses.insert(addressOf(button));
        for (CDial* dial : dials)
            addresses.insert(addressOf(dial));
        for (CTextSlider* slider : sliders)
            addresses.insert(addressOf(slider));
        // Compared as sets, so a dial and a slider sharing an address count once and order does
        // not matter.
        EXPECT_EQ(addresses, QSet<QString>(row.addresses.begin(), row.addresses.end()));
        // Each slider shares its cell with a dial of the same address.
        for (CTextSlider* slider : sliders)
            EXPECT_NE(cellWidget<CDial>(row.page, addressOf(slider)), nullptr) << addressOf(slider).toStdString();

        const QList<QLabel*> labels = cellLabels(row.page);
        EXPECT_EQ(labels.size(), row.labels);
        QStringList named;
        for (QLabel* label : labels) {
            EXPECT_EQ(label->toolTip(), label->text());
            // Every cell label is one cell wide (76) and 15 high, its whole text repeated as the
            // tool tip.
            EXPECT_EQ(label->size(), QSize(76, 15));
            if (!label->objectName().isEmpty())
                named.append(label->objectName());
        }
        EXPECT_EQ(named, row.namedLabels);
    }
    // Cell places: the grid of 76 x 68 cells, widgets placed within their cell.
    EXPECT_EQ(cellWidget<CDial>(0, "00kCommon/kCommARPTempo")->geometry(), QRect(76 * 4 + 29, 38, 27, 27));
    EXPECT_EQ(cellWidget<CTextSlider>(0, "00kCommon/kCommARPTempo")->geometry(), QRect(76 * 4 + 14, 27, 56, 11));
    EXPECT_EQ(cellWidget<CTextSlider>(1, "FCkCommonReverb/kRevParam16")->geometry(),
              QRect(76 * 6 + 14, 68 * 4 + 27, 56, 11));
    EXPECT_EQ(cellWidget<CPopup>(0, "00kCommon/kCommARPTypeBank")->geometry(), QRect(14, 45, 56, 10));
    EXPECT_EQ(cellWidget<CPopup>(1, "FCkCommonReverb/kRevType")->geometry(), QRect(6, 45, 86, 10));
    EXPECT_EQ(cellWidget<COnOffButton>(4, "61kEditorSwitches/kPartInsert")->geometry(),
              QRect(76 * 2 + 26, 68 * 2 + 46, 31, 10));
    EXPECT_EQ(arpLabel()->geometry(), QRect(76 + 6, 45, 89, 11));
    EXPECT_EQ(arpLabel()->hotSpot(), QRect(0, 0, 90, 26));
    EXPECT_EQ(nameEditor()->geometry(), QRect(6, 45, 89, 11));
    EXPECT_EQ(nameEditor()->maxLength(), 10);
    // Unbound, a parameter's named label keeps the form's placeholder text.
    EXPECT_EQ(namedLabel(1, QStringLiteral("FCkCommonReverb/kRevParam1"))->text(), QStringLiteral("Param0"));
    EXPECT_EQ(namedLabel(1, QStringLiteral("FCkCommonReverb/kRevParam1"))->geometry(),
              QRect(76 * 0 + 5, 68 * 1 + 69, 76, 15));
    auto* dummy = pageFrame(6)->findChild<COnOffButton*>(QStringLiteral("DummyButton"));
    ASSERT_NE(dummy, nullptr);
    // The dummy switch is neither shown nor reachable by focus.
    EXPECT_FALSE(dummy->isVisibleTo(editor()));
    EXPECT_EQ(dummy->focusPolicy(), Qt::NoFocus);
}

TEST_F(CommonDetailTest, Form_FrameTabsAndTheHiddenEighth)
{
    openWindow(false);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Common Detail "));
    EXPECT_EQ(view->size(), QSize(618, 401));
    QWidget* form = editor();
    ASSERT_NE(form, nullptr);
    // The form's class derives from CommonDetail and answers qt_metacast for IEditorExtensions;
    // the view around it is two pixels larger, 618 by 401.
    EXPECT_STREQ(form->metaObject()->className(), "CommonDetailIEditorExtensions");
    EXPECT_TRUE(form->inherits("CommonDetail"));
    EXPECT_EQ(form->objectName(), QStringLiteral("CommonDetail"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Common Detail"));
    EXPECT_EQ(form->maximumSize(), QSize(616, 399));
    EXPECT_EQ(form->size(), QSize(616, 399));
    EXPECT_EQ(form->font().family(), QStringLiteral("arial"));
    EXPECT_EQ(form->font().pixelSize(), 10);
    EXPECT_NE(form->qt_metacast("IEditorExtensions"), nullptr);
    EXPECT_EQ(form->findChild<QFrame*>(QStringLiteral("HeaderFrame"))->geometry(), QRect(0, 0, 616, 40));
    EXPECT_EQ(stack()->geometry(), QRect(0, 40, 616, 359));
    ASSERT_EQ(stack()->count(), 8);

    const QList<COnOffButton*> buttons = tabs();
    ASSERT_EQ(buttons.size(), 8);
    // The eighth tab stands at x 136, left of the first, and stays hidden.
    const int xs[] = {197, 256, 314, 374, 433, 492, 551, 136};
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(buttons.at(n)->geometry(), QRect(xs[n], 3, 56, 17));
        EXPECT_EQ(buttons.at(n)->nSubImages(), 3);
        EXPECT_EQ(buttons.at(n)->focusPolicy(), Qt::ClickFocus);
        EXPECT_EQ(buttons.at(n)->text(), QString());
        EXPECT_EQ(buttons.at(n)->isChecked(), n == 0);
        // Only the first tab starts checked, and only the first seven are visible.
        EXPECT_EQ(buttons.at(n)->isVisibleTo(form), n < 7);
    }
    EXPECT_EQ(stack()->currentIndex(), 0);
    // The eighth page is empty and never shown, even after the window is.
    EXPECT_TRUE(pageFrame(7)->children().isEmpty());
    view->show();
    EXPECT_FALSE(stack()->widget(7)->isVisible());
    EXPECT_FALSE(buttons.at(7)->isVisible());

    // A click on a tab shows its page; the eighth is never shown.
    ButtonClicks::click(buttons.at(4));
    EXPECT_EQ(stack()->currentIndex(), 4);
    for (int n = 0; n < 7; ++n)
        EXPECT_EQ(buttons.at(n)->isChecked(), n == 4) << n;
    // A click on the checked tab leaves it checked.
    ButtonClicks::click(buttons.at(4));
    EXPECT_TRUE(buttons.at(4)->isChecked());
    // tab7 unchecks all seven visible tabs but leaves the stack on the page it showed.
    ASSERT_TRUE(QMetaObject::invokeMethod(form, "tab7"));
    EXPECT_EQ(stack()->currentIndex(), 4);
    for (int n = 0; n < 7; ++n)
        EXPECT_FALSE(buttons.at(n)->isChecked()) << n;
}

// Every cell's label is drawn in the form's one face and size, whole, apart from every other label
// and on its own group's plate: on every page with the shipped multi, then on the effect pages for
// every reverb and chorus type, whose parameter names are the longest.
TEST_F(CommonDetailTest, Shipped_LabelsStayWholeApartAndOnTheirPlatesOnEveryPage)
{
    openWindow();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    EXPECT_EQ(editor()->font().pixelSize(), 10);

    for (int page = 0; page < 7; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        // The tab slots are invoked by name, "tab0" to "tab6".
        ASSERT_TRUE(QMetaObject::invokeMethod(editor(), QStringLiteral("tab%1").arg(page).toLatin1().constData()));
        expectLabelsApartOnTheirPlates(page, true);
    }
    const struct {
        int page;
        const char* type;
    } effects[] = {{1, "FCkCommonReverb/kRevType"}, {2, "FCkCommonChorus/kChoType"}};
    for (const auto& effect : effects) {
        ASSERT_TRUE(
            QMetaObject::invokeMethod(editor(), QStringLiteral("tab%1").arg(effect.page).toLatin1().constData()));
        auto* type = cellWidget<CPopup>(effect.page, effect.type);
        ASSERT_NE(type, nullptr);
        // Every reverb and chorus type is walked, since the parameter names and their lengths
        // change with the type.
        const int types = type->labelList().size();
        ASSERT_GT(types, 1);
        for (int i = 0; i < types; ++i) {
            SCOPED_TRACE(type->labelList().at(i).toStdString());
            type->setSelection(i);
            ASSERT_EQ(type->text(), type->labelList().at(i));
            expectLabelsApartOnTheirPlates(effect.page, true);
        }
    }
}

// ---- The shipped multi ---------------------------------------------------------------------------

TEST_F(CommonDetailTest, Shipped_OpensOnPageZeroShowingTheInitMulti)
{
    openWindow();
    EXPECT_EQ(stack()->currentIndex(), 0);
    EXPECT_EQ(nameEditor()->text(), QStringLiteral("Init Multi"));
    EXPECT_EQ(cellWidget<CPopup>(1, "FCkCommonReverb/kRevType")->text(), QStringLiteral("Hall 1"));
    EXPECT_EQ(cellWidget<CPopup>(2, "FCkCommonChorus/kChoType")->text(), QStringLiteral("Chorus 1"));
    auto* type = cellWidget<CPopup>(0, "00kCommon/kCommARPTypeBank");
    // The bank pop-up is a TMemProxy and must be connected to the core after binding.
    EXPECT_TRUE(dynamic_cast<TMemProxy*>(type)->m_connected);
    EXPECT_FALSE(arpLabel()->text().isEmpty());
}

struct DialRow {
    int page;
    const char* address;
    // The three address bytes the core must send for the dial's parameter.
    QByteArray sent;
};

TEST_F(CommonDetailTest, Shipped_ADialOfEveryPageSendsItsParameter)
{
    openWindow();
    const DialRow rows[] = {
        {0, "00kCommon/kCommARPTempo", bytesOf({0x36, 0x00, 0x22})},
        {1, "FCkCommonReverb/kRevReturn", bytesOf({0x36, 0x01, 0x22})},
        {2, "FCkCommonChorus/kChoReturn", bytesOf({0x36, 0x02, 0x22})},
        {3, "FCkCommonEQ/kEQGain1", bytesOf({0x36, 0x10, 0x00})},
        {5, "FCkCommon/kCommAssign1CtrlNo", bytesOf({0x36, 0x00, 0x48})},
        {6, "FCkCommon/kCommMultiCategory", bytesOf({0x36, 0x00, 0x0C})},
    };
    for (const DialRow& row : rows) {
        SCOPED_TRACE(row.address);
        auto* dial = cellWidget<CDial>(row.page, row.address);
        ASSERT_NE(dial, nullptr);
        ASSERT_TRUE(dial->m_connected);
        core().port.written.clear();
        const int before = dial->value();
        // Turns up unless the dial is at its maximum, then down, so the value always changes.
        sendWheel(dial, before < dial->maximum() ? 120 : -120);
        ASSERT_NE(dial->value(), before);
        // Waits, processing events, until the core has written something, which may happen after
        // the wheel event returns.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !core().port.written.isEmpty(); }));
        EXPECT_EQ(sentAddresses().last().left(3), row.sent);
        // The core's value equals the dial's, so the write reached memory as well as the port.
        EXPECT_EQ(parameter(dial), dial->value());
        // Its text slider shows the new value.
        auto* slider = cellWidget<CTextSlider>(row.page, row.address);
        EXPECT_TRUE(QTest::qWaitFor([&] { return slider->value() == dial->value(); }));
    }
}

TEST_F(CommonDetailTest, Shipped_InsertionFillsTheFourSlotsAndAFifthWritesNothing)
{
    openWindow();
    struct Switch {
        const char* address;
        int slotValue;
    };
    // Four switches clicked out of part order, two of them the 60 and 61 entries. Each fills the
    // next free slot at parameter 0x4D + slot with the switch's value: the third click, on "0f",
    // writes 15 to 0x4F.
    const Switch switched[] = {
        {"02kEditorSwitches/kPartInsert", 2},
        {"60kEditorSwitches/kPartInsert", 0x60},
        {"0fkEditorSwitches/kPartInsert", 15},
        {"61kEditorSwitches/kPartInsert", 0x61},
    };
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(switched[slot].address);
        core().port.written.clear();
        auto* button = cellWidget<COnOffButton>(4, switched[slot].address);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->m_connected);
        ButtonClicks::click(button);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !core().port.written.isEmpty(); }));
        // Exactly one message per click: slot address and value.
        EXPECT_EQ(sentAddresses(), (QList<QByteArray>{bytesOf(
                                       {0x36, 0x00, uint8_t(0x4D + slot), uint8_t(switched[slot].slotValue)})}));
        EXPECT_EQ(parameter(button), 1);
    }
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(core().memory()->GetIndParam(0x36, 0, 0x4D + slot), switched[slot].slotValue);

    core().port.written.clear();
    auto* fifth = cellWidget<COnOffButton>(4, "05kEditorSwitches/kPartInsert");
    // A switch never clicked gives the off picture; the next line makes sure an on switch looks
    // different, so the picture comparison can tell the states apart.
    const QImage off = cellWidget<COnOffButton>(4, "06kEditorSwitches/kPartInsert")->grab().toImage();
    ASSERT_NE(off, cellWidget<COnOffButton>(4, "02kEditorSwitches/kPartInsert")->grab().toImage());
    ButtonClicks::click(fifth);
    // With all four slots full the fifth reads 0, goes back to looking off, sends nothing and
    // leaves the slots as they were.
    EXPECT_EQ(parameter(fifth), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fifth->grab().toImage() == off; }));
    EXPECT_TRUE(core().port.written.isEmpty());
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(core().memory()->GetIndParam(0x36, 0, 0x4D + slot), switched[slot].slotValue);
}

TEST_F(CommonDetailTest, Shipped_PopupsFilledFromTheRealRangesAndTexts)
{
    openWindow();
    auto* bank = cellWidget<CPopup>(0, "00kCommon/kCommARPTypeBank");
    // The trailing separator makes an empty list read ";" rather than match by accident; bank
    // labels are right-aligned three characters wide.
    EXPECT_EQ(bank->labelList().join(QLatin1Char(';')) + QLatin1Char(';'), QStringLiteral("  0;  1;  2;  3;"));
    EXPECT_EQ(bank->columnsCount(), 1);
    auto* reverb = cellWidget<CPopup>(1, "FCkCommonReverb/kRevType");
    EXPECT_EQ(reverb->labelList().join(QLatin1Char(';')) + QLatin1Char(';'),
              QStringLiteral("No Effect;Hall 1;Hall 2;Room 1;Room 2;Stage;Plate;"));
    EXPECT_EQ(reverb->columnsCount(), 1);
    auto* chorus = cellWidget<CPopup>(2, "FCkCommonChorus/kChoType");
    EXPECT_EQ(chorus->labelList().size(), 7);
    EXPECT_EQ(chorus->labelList().value(1), QStringLiteral("Chorus 1"));
    EXPECT_EQ(chorus->columnsCount(), 1);
}

struct EffectRow {
    int page;
    const char* type;
    const char* paramPrefix;
    uint8_t typeHigh;
};

TEST_F(CommonDetailTest, Shipped_NoEffectHidesTheParametersAndAnotherTypeNamesThemUnsent)
{
    openWindow();
    view->show();
    const EffectRow rows[] = {
        {1, "FCkCommonReverb/kRevType", "FCkCommonReverb/kRevParam", 0x01},
        {2, "FCkCommonChorus/kChoType", "FCkCommonChorus/kChoParam", 0x02},
    };
    for (const EffectRow& row : rows) {
        SCOPED_TRACE(row.type);
        QMetaObject::invokeMethod(editor(), QStringLiteral("tab%1").arg(row.page).toLatin1().constData());
        auto* type = cellWidget<CPopup>(row.page, row.type);
        core().port.written.clear();
        // Type 0 is sent as one four-byte message, and every parameter's label, tool tip, dial and
        // slider are cleared or hidden.
        type->setSelection(0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !core().port.written.isEmpty(); }));
        EXPECT_EQ(sentAddresses(), (QList<QByteArray>{bytesOf({0x36, row.typeHigh, 0x00, 0x00})}));
        for (int i = 1; i <= 16; ++i) {
            const QString address = QString::fromLatin1(row.paramPrefix) + QString::number(i);
            SCOPED_TRACE(address.toStdString());
            QLabel* label = namedLabel(row.page, address);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), QString());
            EXPECT_EQ(label->toolTip(), QString());
            EXPECT_FALSE(cellWidget<CDial>(row.page, address)->isVisible());
            EXPECT_FALSE(cellWidget<CTextSlider>(row.page, address)->isVisible());
        }

        core().port.written.clear();
        type->setSelection(2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !core().port.written.isEmpty(); }));
        EXPECT_EQ(sentAddresses(), (QList<QByteArray>{bytesOf({0x36, row.typeHigh, 0x00, 0x02})}));
        for (int i = 1; i <= 16; ++i) {
            const QString address = QString::fromLatin1(row.paramPrefix) + QString::number(i);
            SCOPED_TRACE(address.toStdString());
            QLabel* label = namedLabel(row.page, address);
            auto* dial = cellWidget<CDial>(row.page, address);
            auto* slider = cellWidget<CTextSlider>(row.page, address);
            EXPECT_FALSE(label->text().isEmpty());
            // Each shown name is the core's kind-1 text for that parameter, and each control shows
            // the core's stored value.
            EXPECT_EQ(label->text(), displayText(dial, 0, 1));
            EXPECT_EQ(label->toolTip(), label->text());
            EXPECT_TRUE(dial->isVisible());
            EXPECT_TRUE(slider->isVisible());
            EXPECT_EQ(dial->value(), parameter(dial));
            EXPECT_EQ(slider->value(), parameter(slider));
        }
        // Showing the names and values sends nothing more.
        QCoreApplication::processEvents();
        EXPECT_EQ(core().port.written.size(), 1);
    }
    // The reverb page was left on type 2 in its pass, whose first parameter the core names "Reverb
    // Time".
    EXPECT_EQ(namedLabel(1, QStringLiteral("FCkCommonReverb/kRevParam1"))->text(), QStringLiteral("Reverb Time"));
}

// ---- The double ----------------------------------------------------------------------------------

struct ColumnCase {
    int minimum;
    int maximum;
    int columns;
};

TEST_F(CommonDetailTest, Double_PopupColumnsFollowTheRangeInThirties)
{
    // The cases fit columns = ceiling of (maximum - minimum) / 30: a span of 30 gives 1, 31 gives
    // 2, 61 gives 3. The minimum-5 cases show it is the span that counts, not the maximum.
    const ColumnCase cases[] = {{0, 30, 1}, {0, 31, 2}, {0, 60, 2}, {0, 61, 3}, {5, 35, 1}, {5, 36, 2}};
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.maximum - c.minimum);
        DoubleFixture& fixture = makeDouble();
        // The range is set on the reverb type's address, element 0x36 at 0x100, channel 0.
        fixture.api.setRange(0x36, 0x100, 0, c.minimum, c.maximum);
        openWindow(true, &fixture.api);
        auto* type = cellWidget<CPopup>(1, "FCkCommonReverb/kRevType");
        ASSERT_TRUE(type->m_connected);
        EXPECT_EQ(type->labelList().size(), c.maximum - c.minimum + 1);
        EXPECT_EQ(type->columnsCount(), c.columns);
        // The window goes before the next makeDouble destroys the double it is bound to.
        delete view.data();
    }
}

TEST_F(CommonDetailTest, Double_ATypeNamingSomeParametersShowsOnlyThose)
{
    DoubleFixture& fixture = makeDouble();
    openWindow(true, &fixture.api);
    view->show();
    QMetaObject::invokeMethod(editor(), "tab1");
    for (int i = 1; i <= 16; ++i) {
        SCOPED_TRACE(i);
        const QString address = QStringLiteral("FCkCommonReverb/kRevParam%1").arg(i);
        QLabel* label = namedLabel(1, address);
        // The fixture's names cover parameters 1 to 3 only.
        const bool named = i <= 3;
        EXPECT_EQ(label->text(), named ? QStringLiteral("Name %1").arg(i) : QString());
        EXPECT_EQ(label->toolTip(), label->text());
        EXPECT_EQ(cellWidget<CDial>(1, address)->isVisible(), named);
        EXPECT_EQ(cellWidget<CTextSlider>(1, address)->isVisible(), named);
    }
    // Cells without a named label keep their dials whatever the names.
    EXPECT_TRUE(cellWidget<CDial>(1, "FCkCommonReverb/kRevReturn")->isVisible());
    EXPECT_EQ(namedLabel(1, QStringLiteral("FCkCommonReverb/kRevParam1"))->toolTip(), QStringLiteral("Name 1"));
}

// A name too wide for its room is drawn a little tighter; one too wide even so is cut short with an
// ellipsis, its tool tip keeping the whole name; every label stays on its plate, apart from the
// others. The reverb's first three parameters stand at the start and in the middle of a line.
TEST_F(CommonDetailTest, Double_LongNamesAreTightenedThenCutWithTheWholeNameAsToolTip)
{
    DoubleFixture& fixture = makeDouble();
    const QStringList names{QStringLiteral("Early Reflection Level"), QStringLiteral("Reverberation Time Of The Hall"),
                            QStringLiteral("A Name Far Too Long For Any Room At All")};
    // names is copied into the lambda, while the fixture is captured by reference; parameter 0x102
    // gives names[0] and anything past 0x104 an empty name.
    fixture.api.displayText = [&fixture, names](int kind, int value, int) {
        if (kind != 1)
            return QStringLiteral("v%1").arg(value);
        const int parameter = fixture.api.displayQueries.last().parameter;
        return parameter >= 0x102 && parameter <= 0x104 ? names.at(parameter - 0x102) : QString();
    };
    openWindow(true, &fixture.api);
    view->show();
    ASSERT_TRUE(QMetaObject::invokeMethod(editor(), "tab1"));
    // The first two names fit once tightened: whole, with negative letter spacing.
    for (int i = 0; i < 2; ++i) {
        QLabel* label = namedLabel(1, QStringLiteral("FCkCommonReverb/kRevParam%1").arg(i + 1));
        SCOPED_TRACE(names.at(i).toStdString());
        EXPECT_EQ(label->text(), names.at(i));
        EXPECT_LT(label->font().letterSpacing(), 0.0);
    }
    QLabel* cut = namedLabel(1, QStringLiteral("FCkCommonReverb/kRevParam3"));
    // The third is still too wide, so it is cut and ends in U+2026, the ellipsis.
    EXPECT_TRUE(cut->text().startsWith(QStringLiteral("A Name Far"))) << cut->text().toStdString();
    EXPECT_TRUE(cut->text().endsWith(QChar(0x2026))) << cut->text().toStdString();
    EXPECT_EQ(cut->toolTip(), names.at(2));
    // whole is false because the cut label's text no longer equals its tool tip.
    expectLabelsApartOnTheirPlates(1, false);
}

TEST_F(CommonDetailTest, Double_ObserversAreMadeInTheirOrder)
{
    DoubleFixture& fixture = makeDouble();
    // Unlike the fixture's own add, this sets the channel and the channel count.
    auto add = [&](const char* text, int16_t element, int16_t channel, int16_t parameter, int16_t count = 1) {
        IMemAPI::TSingleAddress address;
        address.element = element;
        address.channel = channel;
        address.parameter = parameter;
        address.channelCount = count;
        fixture.api.addresses.insert(QString::fromLatin1(text), address);
    };
    add("00kCommon/kCommARPType", 0x36, 0, 0x14);
    add("FCkCommonEQ/kEQShape1", 0x36, 0, 0x203);
    for (int i = 1; i <= 10; ++i)
        add(QByteArray("00kCommon/kCommMultiName" + QByteArray::number(i)).constData(), 0x36, 0, int16_t(i - 1));
    // A multi-channel address, one observer per part across its sixteen channels.
    add("FEkEditorSwitches/kPartArpeggioSw", 0x37, -2, 0x31, 16);

    openWindow(true, &fixture.api);
    QList<uint32_t> observed;
    // Only registrations made by CSimpleNotifier proxies, in the order the double recorded them.
    for (const FakeMemAPI::Registration& registration : fixture.api.registrations) {
        if (dynamic_cast<CSimpleNotifier*>(registration.proxy))
            observed.append(registration.key);
    }
    // The expected order is arpeggio type, EQ shape 1, bank, name characters 1 to 10, then parts 0
    // to 15; keyOf takes element, parameter and channel.
    QList<uint32_t> expected{FakeMemAPI::keyOf(0x36, 0x14, 0), FakeMemAPI::keyOf(0x36, 0x203, 0),
                             FakeMemAPI::keyOf(0x36, 0x13, 0)};
    for (int i = 0; i < 10; ++i)
        expected.append(FakeMemAPI::keyOf(0x36, i, 0));
    for (int part = 0; part < 16; ++part)
        expected.append(FakeMemAPI::keyOf(0x37, 0x31, part));
    EXPECT_EQ(observed, expected);
}

// ---- The multi's name ----------------------------------------------------------------------------

struct NameCase {
    const char* title;
    QString typed;
    QByteArray stored;
};

class NameTest : public CommonDetailTest, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(NameTest, Name_AcceptedNamesStoreTenCharactersAndSendOnlyTheChanged)
{
    const NameCase& c = GetParam();
    openWindow();
    view->show();
    QMetaObject::invokeMethod(editor(), "tab6");
    const QByteArray before = storedName();
    // Every case starts from the shipped name.
    ASSERT_EQ(before, QByteArray("Init Multi"));
    QSignalSpy shown(editor(), SIGNAL(nameTextChanged(const QString&)));
    QLineEdit* name = nameEditor();
    name->selectAll();
    // An empty name is entered as Delete over the selection; the others are typed character by
    // character.
    if (c.typed.isEmpty())
        QTest::keyClick(name, Qt::Key_Delete);
    else
        typeText(name, c.typed);
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(storedName(), c.stored);

    QList<QByteArray> expected;
    // One message per character that changed, in position order. "Init Multi" to "Init Mixer"
    // differs only at positions 6 to 9, so four messages are sent.
    for (int i = 0; i < 10; ++i) {
        if (c.stored.at(i) != before.at(i))
            expected.append(bytesOf({0x36, 0x00, uint8_t(i), uint8_t(c.stored.at(i))}));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return core().port.written.size() >= expected.size(); }));
    EXPECT_EQ(sentAddresses(), expected);
    // The name shown stops at the first zero byte, or takes all ten: "Piano" plus five zeros shows
    // "Piano".
    const int end = c.stored.indexOf('\0');
    const QString shownName = QString::fromLatin1(c.stored.left(end < 0 ? 10 : end));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty() && shown.last().at(0).toString() == shownName; }));
    EXPECT_EQ(name->text(), shownName);
}

// The eleventh character is never stored, and a yen sign is stored as a backslash.
INSTANTIATE_TEST_SUITE_P(
    Names, NameTest,
    ::testing::Values(NameCase{"OnlyTheLastFourChange", QStringLiteral("Init Mixer"), QByteArray("Init Mixer")},
                      NameCase{"ShortGetsZeros", QStringLiteral("Piano"), QByteArray("Piano\0\0\0\0\0", 10)},
                      NameCase{"TenHaveNoZero", QStringLiteral("Grand Pno1"), QByteArray("Grand Pno1")},
                      NameCase{"EleventhCannotBeTyped", QStringLiteral("ABCDEFGHIJK"), QByteArray("ABCDEFGHIJ")},
                      NameCase{"YenBecomesBackslash", QStringLiteral("ABC") + QChar(0x00A5),
                               QByteArray("ABC\\\0\0\0\0\0\0", 10)},
                      NameCase{"EmptyIsTenZeros", QString(), QByteArray(10, '\0')}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.title); });

TEST_F(CommonDetailTest, Name_NonAsciiIsRefusedWithAWarningAndTheLastNameShownAgain)
{
    openWindow();
    view->show();
    QMetaObject::invokeMethod(editor(), "tab6");
    for (const QString& typed : {QStringLiteral("Caf") + QChar(0x00E9), QStringLiteral("AB") + QChar(0x4E00)}) {
        SCOPED_TRACE(typed.toStdString());
        // A new reporter each pass records that pass's message boxes only.
        RecordingUserReporter reporter;
        core().port.written.clear();
        QLineEdit* name = nameEditor();
        name->selectAll();
        typeText(name, typed);
        // The editor takes the text as typed; it is checked when Return commits it.
        ASSERT_EQ(name->text(), typed);
        QTest::keyClick(name, Qt::Key_Return);
        ASSERT_EQ(reporter.boxes.size(), 1);
        EXPECT_EQ(reporter.boxes.at(0).kind, QStringLiteral("warning"));
        EXPECT_EQ(reporter.boxes.at(0).caption, QStringLiteral("PIREL-VORN Editor"));
        EXPECT_EQ(reporter.boxes.at(0).text, QStringLiteral("Use the ASCII characters only"));
        // After the warning the last stored name is shown again, and memory and the port are
        // untouched.
        EXPECT_EQ(name->text(), QStringLiteral("Init Multi"));
        EXPECT_EQ(storedName(), QByteArray("Init Multi"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(core().port.written.isEmpty());
    }
}

TEST_F(CommonDetailTest, Name_WrittenElsewhereShows)
{
    openWindow();
    const char* const name = "Strings";
    for (int i = 0; i < 10; ++i) {
        const QByteArray address = "00kCommon/kCommMultiName" + QByteArray::number(i + 1);
        // The first seven characters spell the name; positions 8 to 10 are written as zero.
        ASSERT_EQ(setParameter(address.constData(), 0, i < 7 ? name[i] : 0), kSuccess);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return nameEditor()->text() == QLatin1String("Strings"); }));
}

struct AsciiCase {
    QString given;
    bool accepted;
    QString after;
};

TEST(IsAsciiName, YenBecomesBackslashAndOnlyCharactersBelow128Pass)
{
    const QChar yen(0x00A5);
    // The name is edited in place even when refused: the yen in "Café" plus yen still becomes a
    // backslash. 0x7F passes, 0x80 does not, and the empty name is accepted.
    const AsciiCase cases[] = {
        {QString(), true, QString()},
        {QStringLiteral("Init Multi"), true, QStringLiteral("Init Multi")},
        {QString(yen) + QStringLiteral("A") + yen, true, QStringLiteral("\\A\\")},
        {QString(QChar(0x7F)), true, QString(QChar(0x7F))},
        {QString(QChar(0x80)), false, QString(QChar(0x80))},
        {QStringLiteral("Caf") + QChar(0x00E9) + yen, false,
         QStringLiteral("Caf") + QChar(0x00E9) + QLatin1Char('\\')},
        {QStringLiteral("AB") + QChar(0x4E00), false, QStringLiteral("AB") + QChar(0x4E00)},
    };
    for (const AsciiCase& c : cases) {
        QString name = c.given;
        SCOPED_TRACE(c.given.toStdString());
        EXPECT_EQ(isAsciiName(name), c.accepted);
        EXPECT_EQ(name, c.after);
    }
}

// ---- Pop-up selectors ----------------------------------------------------------------------------

TEST_F(CommonDetailTest, Popups_ClickOnAnotherTabOrEscapeClosesTheGridOnlyAndChangesNothing)
{
    openWindow();
    showActive();
    QStringList checked;
    for (int page = 0; page < 7; ++page) {
        ButtonClicks::click(tabs().at(page));
        ASSERT_EQ(stack()->currentIndex(), page);
        // A tab of another page: a click that reached it would turn the page.
        COnOffButton* otherTab = tabs().at(page == 0 ? 1 : 0);
        for (CPopup* popup : pageFrame(page)->findChildren<CPopup*>()) {
            // Hidden pop-ups cannot be clicked and are skipped.
            if (!popup->isVisible())
                continue;
            checked.append(addressOf(popup));
            const int stored = parameter(popup);
            const int selection = popup->currentSelection();
            const QString text = popup->text();
            // Each pop-up is closed once by a click on the other tab and once by Escape.
            for (const bool escape : {false, true}) {
                SCOPED_TRACE(addressOf(popup).toStdString() + (escape ? ", Escape" : ", a click on another tab"));
                core().port.written.clear();
                ButtonClicks::clickThroughWindow(popup, popup->rect().center());
                // QPointer, so a grid deleted on closing would read as null.
                QPointer<CPopupItem> grid = popup->PopupItem();
                ASSERT_FALSE(grid.isNull());
                ASSERT_TRUE(grid->isVisible());
                if (escape)
                    QTest::keyClick(view->windowHandle(), Qt::Key_Escape);
                else
                    ButtonClicks::clickThroughWindow(otherTab, otherTab->rect().center());
                // A press passed on past a closing pop-up would arrive as a posted event.
                QCoreApplication::sendPostedEvents();
                EXPECT_FALSE(grid->isVisible());
                EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
                ButtonClicks::endClickDelay(popup);
                ButtonClicks::endClickDelay(otherTab);
                EXPECT_EQ(stack()->currentIndex(), page) << "the closing click reaches nothing else";
                EXPECT_EQ(popup->currentSelection(), selection);
                EXPECT_EQ(popup->text(), text);
                QCoreApplication::processEvents();
                // After the event queue is drained, neither the value nor the port has changed.
                EXPECT_EQ(parameter(popup), stored);
                EXPECT_TRUE(core().port.written.isEmpty());
            }
        }
    }
    // Exactly these three pop-ups are visible over the seven pages.
    EXPECT_EQ(checked, (QStringList{QStringLiteral("00kCommon/kCommARPTypeBank"),
                                    QStringLiteral("FCkCommonReverb/kRevType"),
                                    QStringLiteral("FCkCommonChorus/kChoType")}));
}

// ---- Arpeggio, EQ shape and part switches ----------------------------------------------------------

TEST_F(CommonDetailTest, Arpeggio_LabelFollowsTheTypeAndItsClickOpensThePicker)
{
    openWindow();
    auto* bank = cellWidget<CPopup>(0, "00kCommon/kCommARPTypeBank");
    // A probe on the arpeggio type address, both to read the type's text and to change it as
    // another client would.
    CSimpleNotifier probe(nullptr, nullptr);
    ValueSink sink;
    ASSERT_EQ(CSimpleNotifier::Create(*core().api(), &sink, QStringLiteral("00kCommon/kCommARPType"), 0,
                                      "1changed(int)", &probe, nullptr),
              kSuccess);
    EXPECT_EQ(arpLabel()->text(), displayText(&probe, probe.value()));
    // Any value other than the current one: 2 when it is 1, otherwise 1.
    const int other = probe.value() == 1 ? 2 : 1;
    ASSERT_EQ(probe.setValue(other), kSuccess);
    const QString expected = displayText(&probe, other);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return arpLabel()->text() == expected; }));
    ASSERT_TRUE(bank->m_connected);

    // Press and release on the label make the window ask the client services for the dialogs
    // editor, sub id 10.
    ButtonClicks::sendMouse(arpLabel(), QEvent::MouseButtonPress);
    ButtonClicks::sendMouse(arpLabel(), QEvent::MouseButtonRelease);
    EXPECT_EQ(services.openedEditors, (QList<FakeClientServices::Editor>{{kDialogs, 10}}));
}

TEST_F(CommonDetailTest, Observers_EqShapeRefreshesTheLowFrequencyAndAPartSwitchTheArpSwitch)
{
    openWindow();
    auto* freqDial = cellWidget<CDial>(3, "FCkCommonEQ/kEQFreq1");
    auto* freqSlider = cellWidget<CTextSlider>(3, "FCkCommonEQ/kEQFreq1");
    // A change the window is not told of, then the shape's change.
    const int freq = parameter(freqDial);
    const int newFreq = freq == freqDial->minimum() ? freq + 1 : freq - 1;
    // Written straight into memory, with no notice to the window, so the dial keeps its old value.
    core().memory()->SetIndParamAndDirty(freqDial->element, freqDial->channel, freqDial->parameter, newFreq, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(freqDial->value(), freq);
    auto* shape = cellWidget<CDial>(3, "FCkCommonEQ/kEQShape1");
    // Flipping the EQ shape through a notifier makes the window read the frequency again, and the
    // dial and slider then show the hidden write.
    ASSERT_EQ(setParameter("FCkCommonEQ/kEQShape1", 0, parameter(shape) ? 0 : 1), kSuccess);
    EXPECT_TRUE(QTest::qWaitFor([&] { return freqDial->value() == newFreq && freqSlider->value() == newFreq; }));

    auto* arpSwitch = cellWidget<COnOffButton>(0, "00kCommon/kCommARPSw");
    const bool wasOn = arpSwitch->isChecked();
    core().memory()->SetIndParamAndDirty(arpSwitch->element, arpSwitch->channel, arpSwitch->parameter,
                                         parameter(arpSwitch) ? 0 : 1, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(arpSwitch->isChecked(), wasOn);
    // A change to part 6's arpeggio switch likewise makes the window read its own arpeggio switch
    // again.
    ASSERT_EQ(setParameter("FEkEditorSwitches/kPartArpeggioSw", 6, 1), kSuccess);
    EXPECT_TRUE(QTest::qWaitFor([&] { return arpSwitch->isChecked() != wasOn; }));
}

// ---- One window ----------------------------------------------------------------------------------

TEST_F(CommonDetailTest, Create_SecondRequestFocusesTheOneWindowAndAFreshOneFollowsItsEnd)
{
    openWindow(false);
    int32_t status = -1;
    // While a window exists, a second create gives null with success and gives that window the
    // focus, for this sub id and for another.
    EXPECT_EQ(addOn->GP_create(1, &status), nullptr);
    EXPECT_EQ(status, kSuccess);
    EXPECT_EQ(view->focusWidget(), view.data());
    EXPECT_EQ(addOn->GP_create(3, &status), nullptr);

    delete view.data();
    // Once the window is gone, create makes a new one; view takes it so TearDown deletes it.
    QWidget* again = addOn->GP_create(1, &status);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(status, kSuccess);
    view = again;
}

TEST_F(CommonDetailTest, Extension_FoundForItsViewOnlyAndKnowsItsAddOn)
{
    openWindow(false);
    int32_t status = -1;
    EXPECT_EQ(addOn->GP_extension(view, &status), extensions);
    EXPECT_EQ(status, kSuccess);
    IGenericEditorPluginInterface* owner = nullptr;
    EXPECT_EQ(extensions->EX_module(&owner), kSuccess);
    EXPECT_EQ(owner, addOn);
    EXPECT_EQ(extensions->EX_module(nullptr), kFailure);
    EXPECT_EQ(extensions->EX_execute(), kNotImplemented);
    QVariant data(42);
    // ppd_save leaves the data as it was.
    EXPECT_EQ(extensions->ppd_save(&data), kSuccess);
    EXPECT_EQ(data, QVariant(42));
    EXPECT_EQ(extensions->ppd_load(&data), kSuccess);

    QScrollArea other;
    other.setWidget(new QWidget);
    status = -1;
    // A view the add-on did not create, its inner form, and null all give no extension; the status
    // is success for a foreign view.
    EXPECT_EQ(addOn->GP_extension(&other, &status), nullptr);
    EXPECT_EQ(status, kSuccess);
    EXPECT_EQ(addOn->GP_extension(editor(), &status), nullptr);
    EXPECT_EQ(addOn->GP_extension(nullptr, &status), nullptr);
}

TEST_F(CommonDetailTest, PostInitialize_TwiceWithOneMemoryApiBindsOnce)
{
    openWindow();
    ASSERT_EQ(extensions->EX_postInitialize(core().api()), kSuccess);
    // Only signals from here on are counted.
    QSignalSpy shown(editor(), SIGNAL(nameTextChanged(const QString&)));
    ASSERT_EQ(setParameter("00kCommon/kCommMultiName1", 0, 'J'), kSuccess);
    ASSERT_TRUE(shown.wait(5000));
    QCoreApplication::processEvents();
    // A second postInitialize with the same API must not add a second set of observers, or the one
    // change would be reported twice.
    EXPECT_EQ(shown.size(), 1);
    // Only the first character changes: "Jnit Multi".
    EXPECT_EQ(nameEditor()->text(), QStringLiteral("Jnit Multi"));
}

TEST_F(CommonDetailTest, PostInitialize_ANewMemoryApiReplacesTheObservers)
{
    DoubleFixture& fixture = makeDouble();
    openWindow(true, &fixture.api);
    ASSERT_EQ(extensions->EX_postInitialize(core().api()), kSuccess);
    // Type, shape and bank, ten name characters, sixteen part switches: one set, on the core.
    const QList<CSimpleNotifier*> observers = editor()->findChildren<CSimpleNotifier*>();
    // 3 + 10 + 16 = 29 notifiers, all on the core, and none left on the double.
    EXPECT_EQ(observers.size(), 3 + 10 + 16);
    for (CSimpleNotifier* observer : observers)
        EXPECT_EQ(observer->m_pMemAPI, static_cast<IMemAPI*>(core().api()));
    EXPECT_EQ(nameEditor()->text(), QStringLiteral("Init Multi"));
}

TEST_F(CommonDetailTest, Unbound_WindowWithoutMemoryApiShowsAndWritesNothing)
{
    openWindow(false);
    RecordingUserReporter reporter;
    // Committing a name with no memory API shows no warning.
    nameEditor()->setText(QStringLiteral("Piano"));
    QTest::keyClick(nameEditor(), Qt::Key_Return);
    EXPECT_TRUE(reporter.boxes.isEmpty());
    EXPECT_EQ(arpLabel()->text(), QString());
    // The observer slots are called directly; unbound, they must return without touching the form,
    // and the placeholder label keeps "Param0".
    ASSERT_TRUE(QMetaObject::invokeMethod(editor(), "OnEQShape1Changed", Q_ARG(int, 0)));
    ASSERT_TRUE(QMetaObject::invokeMethod(editor(), "OnPartArpSwChanged", Q_ARG(int, 0)));
    ASSERT_TRUE(QMetaObject::invokeMethod(editor(), "arpChanged", Q_ARG(int, 0)));
    EXPECT_EQ(namedLabel(1, QStringLiteral("FCkCommonReverb/kRevParam1"))->text(), QStringLiteral("Param0"));
}

// ---- The control surface -------------------------------------------------------------------------

TEST_F(CommonDetailTest, Surface_GuiWindowSelectsThePageAndOutsideSwitchesTheTabsOff)
{
    openWindow();
    const QList<COnOffButton*> buttons = tabs();
    // Pages 0 to 6 select their page and check only that page's tab.
    for (int page : {3, 6, 0, 5}) {
        ASSERT_TRUE(QMetaObject::invokeMethod(editor(), "guiWindowChanged", Q_ARG(int, 17), Q_ARG(int, page),
                                              Q_ARG(int, -1)));
        EXPECT_EQ(stack()->currentIndex(), page);
        for (int n = 0; n < 7; ++n)
            EXPECT_EQ(buttons.at(n)->isChecked(), n == page) << page << " " << n;
    }
    // Any other page number leaves the stack where it was, on 5 from the last loop, and unchecks
    // every tab.
    for (int page : {7, 8, -1, 100}) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(QMetaObject::invokeMethod(editor(), "guiWindowChanged", Q_ARG(int, 17), Q_ARG(int, page),
                                              Q_ARG(int, -1)));
        EXPECT_EQ(stack()->currentIndex(), 5);
        for (int n = 0; n < 7; ++n)
            EXPECT_FALSE(buttons.at(n)->isChecked()) << n;
    }
}

TEST_F(CommonDetailTest, Surface_RemoteFocusMovesThroughTheMapNeverOntoATextSlider)
{
    openWindow();
    showActive();
    // Sends the proxy's own element, channel and parameter, as the control surface would.
    auto focus = [&](const TMemProxy* proxy) {
        ASSERT_TRUE(QMetaObject::invokeMethod(editor(), "remoteFocusChanged", Q_ARG(int, proxy->element),
                                              Q_ARG(int, proxy->channel), Q_ARG(int, proxy->parameter)));
    };
    auto* tempoDial = cellWidget<CDial>(0, "00kCommon/kCommARPTempo");
    auto* tempoSlider = cellWidget<CTextSlider>(0, "00kCommon/kCommARPTempo");
    auto* hold = cellWidget<CDial>(0, "00kCommon/kCommARPHold");
    auto* bank = cellWidget<CPopup>(0, "00kCommon/kCommARPTypeBank");
    hold->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), hold);
    focus(tempoDial);
    EXPECT_EQ(QApplication::focusWidget(), tempoDial);
    focus(bank);
    EXPECT_EQ(QApplication::focusWidget(), bank);
    // The parameter's slider has the focus already: it stays there.
    tempoSlider->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), tempoSlider);
    // The dial's parameter is already focused through its slider, so the focus stays there rather
    // than moving to the dial.
    focus(tempoDial);
    EXPECT_EQ(QApplication::focusWidget(), tempoSlider);
    // No control of that parameter.
    ASSERT_TRUE(QMetaObject::invokeMethod(editor(), "remoteFocusChanged", Q_ARG(int, 0x7F), Q_ARG(int, 0),
                                          Q_ARG(int, 0)));
    EXPECT_EQ(QApplication::focusWidget(), tempoSlider);
}

TEST_F(CommonDetailTest, Surface_RemoteFocusWithoutClientServicesDoesNothing)
{
    // Client services are null here.
    ASSERT_EQ(addOn->GP_initialize(core().api(), nullptr), kSuccess);
    int32_t status = -1;
    view = addOn->GP_create(1, &status);
    ASSERT_NE(view, nullptr);
    IEditorExtensions* ext = addOn->GP_extension(view, &status);
    ASSERT_EQ(ext->EX_postInitialize(core().api()), kSuccess);
    showActive();
    auto* hold = cellWidget<CDial>(0, "00kCommon/kCommARPHold");
    auto* tempo = cellWidget<CDial>(0, "00kCommon/kCommARPTempo");
    hold->setFocus();
    ASSERT_TRUE(QMetaObject::invokeMethod(editor(), "remoteFocusChanged", Q_ARG(int, tempo->element),
                                          Q_ARG(int, tempo->channel), Q_ARG(int, tempo->parameter)));
    // Without services the remote focus request moves nothing.
    EXPECT_EQ(QApplication::focusWidget(), hold);
    // A label click must return without opening anything, since there are no services to ask.
    ButtonClicks::sendMouse(arpLabel(), QEvent::MouseButtonPress);
    ButtonClicks::sendMouse(arpLabel(), QEvent::MouseButtonRelease);
}

// The part mixer opens this window on the control surface's request and passes the page on. The
// client services stand in for the host's: they hand back this add-on's window as the front one.
TEST_F(CommonDetailTest, Mixer_OpenGuiWindowOpensThisWindowOnItsPage)
{
    openWindow();
    GP_FactoryFunction factory = mixerFactory();
    ASSERT_NE(factory, nullptr);
    IGenericEditorPluginInterface* mixerAddOn = factory();
    ASSERT_NE(mixerAddOn, nullptr);
    FakeClientServices mixerServices;
    ASSERT_EQ(mixerAddOn->GP_initialize(core().api(), &mixerServices), kSuccess);
    int32_t status = -1;
    std::unique_ptr<QWidget> mixerView(mixerAddOn->GP_create(1, &status));
    ASSERT_NE(mixerView, nullptr);
    IEditorExtensions* mixer = mixerAddOn->GP_extension(mixerView.get(), &status);
    ASSERT_EQ(mixer->EX_postInitialize(core().api()), kSuccess);
    // The mixer's services map this add-on's class and sub id to this window and report it as the
    // active one.
    mixerServices.editorWidgets.insert({kCommonDetail, 1}, view);
    mixerServices.activeWindow = view;

    // The core's signal reaches the mixer, which asks its services to open the common detail
    // editor and passes page 3 on to this window.
    emit core().qobject()->openGuiWindow(17, 3, -1);
    EXPECT_EQ(mixerServices.openedEditors, (QList<FakeClientServices::Editor>{{kCommonDetail, 1}}));
    EXPECT_EQ(stack()->currentIndex(), 3);
    EXPECT_TRUE(tabs().at(3)->isChecked());
    // The mixer's window goes before its add-on's reference is released.
    mixerView.reset();
    mixerAddOn->Release();
}

// ---- The pictures --------------------------------------------------------------------------------

TEST_F(CommonDetailTest, Screen_EveryPageMatchesItsReference)
{
    openWindow();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    // Waits for the arpeggio label's text, so the pictures include it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !arpLabel()->text().isEmpty(); }));
    for (int page = 0; page < 7; ++page) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(QMetaObject::invokeMethod(editor(), QStringLiteral("tab%1").arg(page).toLatin1().constData()));
        // No focus frame or blinking text cursor in the pictures.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        // Each page's picture is compared with its stored reference, named by page number, from
        // the "screens" set.
        EXPECT_TRUE(matchesReference(*view, QStringLiteral("screens"), QStringLiteral("common-detail-%1").arg(page)));
    }
}

} // namespace

#include "test_commondetailaddon.moc"
