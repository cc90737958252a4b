/*
 * Builds the common-detail form and keeps it in step with the instrument. The constructor makes a
 * header of eight tab buttons over a stack of eight page frames, then init lays out every page's
 * cells from the cell table, eight to a row, and fits each plain label into its room. Once a
 * memory API is present, initComboBoxesFromMemAPI fills the pull-down menus and popups and renames
 * each named label after its parameter. It then has connectMemAPI bind the observers the form
 * follows itself. The arpeggio text and the multi's name reach the display and the line edit made
 * in buildCell through the arpTextChanged and nameTextChanged signals, and a typed name goes back
 * one character per observer.
 */
#include "CommonDetail.h"

#include "CommonDetailCells.h"

#include <CBackgroundPainter.h>
#include <CDial.h>
#include <CellCaption.h>
#include <CHotspotLabel.h>
#include <COnOffButton.h>
#include <CPopup.h>
#include <CPullDownMenu.h>
#include <CSimpleNotifier.h>
#include <CTextSlider.h>
#include <FormTabs.h>
#include <IMemAPI.h>
#include <NS_PirelUtils.h>
#include <QMimeSourceFactory.h>
#include <ResultCodes.h>
#include <isAsciiName.h>
#include <queryList.h>

#include <UserReporter.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QStackedWidget>

#include <algorithm>

using namespace CommonDetailCells;

namespace {

// The cyan-on-black scheme given to every editing widget through setCyanOnBlack and makePopup.
const QColor kCyan(0, 255, 255);
const QColor kDialFocus(155, 255, 255);

// One tab's button position along the header, its combined button image and its page's background
// picture.
struct TabRow {
    int x;
    const char* button;
    const char* background;
};

// The eighth row is the master-effect tab, which this editor never shows.
const TabRow kTabRows[CommonDetail::kVisibleTabs + 1] = {
    {197, "pirel_Com-0-TabBtn.png", "pirel_CommonDetailArpeggiator.png"},
    {256, "pirel_Com-1-TabBtn.png", "pirel_CommonDetailReverb.png"},
    {314, "pirel_Com-2-TabBtn.png", "pirel_CommonDetailChorus.png"},
    {374, "pirel_Com-3-TabBtn.png", "pirel_CommonDetailMEQ.png"},
    {433, "pirel_Com-5-TabBtn.png", "pirel_CommonDetailInsertionSw.png"},
    {492, "pirel_Com-6-TabBtn.png", "pirel_CommonDetailControlNumber.png"},
    {551, "pirel_Com-7-TabBtn.png", "pirel_CommonDetailName.png"},
    {136, "pirel_Com-4-TabBtn.png", "pirel_CommonDetailMasterEffect.png"},
};

// Indexed like kTabRows: the constructor connects tab button n's clicked() to entry n.
const char* const kTabSlots[CommonDetail::kVisibleTabs + 1] = {
    SLOT(tab0()), SLOT(tab1()), SLOT(tab2()), SLOT(tab3()), SLOT(tab4()), SLOT(tab5()), SLOT(tab6()), SLOT(tab7()),
};

// The place of a cell's label as the table gives it, before a long name moved it, and the room its
// text may take.
const char kCellLabelRect[] = "cellLabelRect";
const char kLabelRoom[] = "cellLabelRoom";

// The addresses of the parameters whose widgets buildCell keeps for later redraws. The arpeggio
// switch is redrawn when a part's arpeggio switch changes, and the first EQ band's frequency
// slider and dial are redrawn when that band's shape changes.
const char kArpSwitchAddress[] = "00kCommon/kCommARPSw";
const char kEqFreq1Address[] = "FCkCommonEQ/kEQFreq1";

void setBackgroundImage(QWidget* widget, const char* image)
{
    CBackgroundPainter::apply(widget, fromMimeSource(QString::fromLatin1(image)));
}

// Sets the text, window, base and button roles so that labels, edits and buttons all read cyan on
// black.
void setCyanOnBlack(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, kCyan);
    palette.setColor(QPalette::Text, kCyan);
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::ButtonText, kCyan);
    palette.setColor(QPalette::Button, Qt::black);
    widget->setPalette(palette);
}

// A popup for one table cell, styled like the other controls with a 7-point font and bound to its
// parameter by address; the caller connects its selection.
CPopup* makePopup(QWidget* parent, const QRect& geometry, const char* address)
{
    auto* popup = new CPopup(parent, nullptr);
    popup->setGeometry(geometry);
    popup->setCursor(Qt::PointingHandCursor);
    setCyanOnBlack(popup);
    popup->setEnableFocusRect(true);
    popup->setLabelSizeToContents(true);
    popup->setGrouping(false);
    popup->setGreyOnDisable(true);
    popup->setButtonTextColor(kCyan);
    QFont font = popup->font();
    font.setPointSize(7);
    popup->setFont(font);
    popup->setNamedAddress(QString::fromLatin1(address));
    return popup;
}

// Where a cell's label may draw its text: on its own cell's part of the group plate behind it (the
// page pictures frame a plate from x 6 of its first cell to x 79 of its last), a pixel of plate
// clear of the plate's rim. An effect parameter's label (a named one) may also take its half of an
// empty cell between it and the next parameter in its line, less a few pixels: the parameters of
// an effect share their line's plate, every second cell, and their names are the longest.
QRect labelRoom(const CommonDetailCell* cells, int index, const QRect& cellLabel)
{
    constexpr int kPlateLeft = 6;
    constexpr int kPlateRight = 79;
    constexpr int kClear = 2;      // the plate's rim and a pixel of plate
    constexpr int kHalfApart = 3;  // from the middle of an empty cell shared by two names
    // Cells sit eight to a row, so index 11 is in column 3 at x 228, and its plain room runs from
    // 236 to 305.
    const int x = kCellWidth * (index % 8);
    int left = x + kPlateLeft + kClear;
    int right = x + kPlateRight - kClear;
    if (cells[index].namedLabel == 1) {
        const auto named = [&](int j) { return cells[j].kind != kEndOfPage && cells[j].namedLabel == 1; };
        const auto empty = [&](int j) {
            return cells[j].kind == kEmpty && (!cells[j].label || !*cells[j].label);
        };
        const int column = index % 8;
        // Widens to the left only across an empty, unlabelled cell whose left neighbour is named
        // too; column 2 or more keeps index - 2 on the same row. For column 3 this gives left =
        // 228 - 38 + 3 = 193.
        if (column >= 2 && empty(index - 1) && named(index - 2))
            left = x - kCellWidth / 2 + kHalfApart;
        // Column 5 or less keeps index + 2 on the row, and the end-of-page test stops the look at
        // the page's last record. For column 3 this gives right = 228 + 76 + 38 - 3 = 339.
        if (column <= 5 && cells[index + 1].kind != kEndOfPage && empty(index + 1) && named(index + 2))
            right = x + kCellWidth + kCellWidth / 2 - kHalfApart;
    }
    // Both ends are inclusive, hence the + 1: the plain room 236 to 305 is 70 wide. The label
    // keeps its own y and height.
    return QRect(left, cellLabel.y(), right - left + 1, cellLabel.height());
}

// Every label is drawn in the form's face and size. A text wider than its room is drawn with a
// slightly tighter letter spacing, and only when even that is too wide cut short with an ellipsis
// (its tool tip keeps the whole text). A text that fits stays centred in the place the table gives
// its label; one that would leave its room there is moved into it.
void fitLabelText(QLabel* label)
{
    // Both rectangles are stored on the label by buildCell and init before any fit, so every refit
    // starts again from the table's place.
    const QRect cellLabel = label->property(kCellLabelRect).toRect();
    const QRect room = label->property(kLabelRoom).toRect();
    // Spacings are tried in turn, tightest last; the loop stops at the first that fits and
    // otherwise ends on -1.
    static const qreal kSpacings[] = {0, -0.5, -1};
    QString text = label->text();
    int width = 0;
    for (const qreal spacing : kSpacings) {
        // Only the spacing is the label's own: the face and size stay those the form gives.
        QFont own;
        if (spacing != 0)
            own.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        label->setFont(own);
        // Measured through label->font(), the merged font the label draws with, not through `own`
        // alone.
        width = QFontMetrics(label->font()).horizontalAdvance(text);
        if (width <= room.width())
            break;
    }
    // Still too wide at -1: the text is cut with an ellipsis and measured again as it will be
    // drawn.
    if (width > room.width()) {
        text = QFontMetrics(label->font()).elidedText(text, Qt::ElideRight, room.width());
        label->setText(text);
        width = QFontMetrics(label->font()).horizontalAdvance(text);
    }
    // Example: a 60-wide text in the place at x 233, 76 wide, gives centred = 233 + 8 = 241,
    // inside the room 236 to 305, so the table's rectangle stays.
    const int centred = cellLabel.x() + (cellLabel.width() - width) / 2;
    // The upper bound keeps the right edge at room.right(). The max keeps the bounds ordered, as
    // std::clamp requires, when the text is wider than the room, and the text then starts at
    // room.left().
    const int left = std::clamp(centred, room.left(), std::max(room.left(), room.right() + 1 - width));
    // Example: a 90-wide name with room 193 to 339 stays at centred 226 but is wider than 76, so
    // it gets x 225 and width 92.
    if (left == centred && width <= cellLabel.width()) {
        label->setGeometry(cellLabel);
        return;
    }
    // Wider than the table's place, or moved: a pixel either side for the ink beyond the letters'
    // advance.
    label->setGeometry(left - 1, cellLabel.y(), width + 2, cellLabel.height());
}

// buildCell gives an object name only to labels whose record has namedLabel 1, so plain captions
// answer true here.
bool isUnnamed(const QObject* object)
{
    return object->objectName().isEmpty() || object->objectName() == QLatin1String("unnamed");
}

} // namespace

CommonDetail::CommonDetail(QWidget* parent, const char* name, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setObjectName(QString::fromLatin1(name ? name : "CommonDetail"));
    // Both the maximum and the starting size are 616 by 399; a larger size hint is cut back by the
    // maximum.
    setMaximumSize(616, 399);
    const QSize hint = minimumSizeHint();
    resize(std::max(hint.width(), 616), std::max(hint.height(), 399));

    MainFrame = new QFrame(this);
    MainFrame->setObjectName(QStringLiteral("MainFrame"));
    MainFrame->setGeometry(0, 0, 616, 399);
    MainFrame->setFrameShape(QFrame::NoFrame);

    HeaderFrame = new QFrame(MainFrame);
    HeaderFrame->setObjectName(QStringLiteral("HeaderFrame"));
    HeaderFrame->setGeometry(0, 0, 616, 40);
    HeaderFrame->setFrameShape(QFrame::NoFrame);
    setBackgroundImage(HeaderFrame, "pirel_CommonDetailTab.png");

    TabPages = new QStackedWidget(MainFrame);
    TabPages->setObjectName(QStringLiteral("TabPages"));
    TabPages->setGeometry(0, 40, 616, 359);

    // All eight rows are built, the master-effect one included, so index n of m_tabs, m_pageFrames
    // and TabPages always means the same tab.
    for (int n = 0; n <= kVisibleTabs; ++n) {
        const TabRow& row = kTabRows[n];
        auto* tab = new COnOffButton(HeaderFrame, nullptr);
        tab->setGeometry(row.x, 3, 56, 17);
        tab->setCursor(Qt::PointingHandCursor);
        tab->setFocusPolicy(Qt::ClickFocus);
        tab->setCombinedImage(fromMimeSource(QString::fromLatin1(row.button)));
        // The tab image holds three sub-images, set by property name.
        tab->setProperty("nSubImages", 3);
        m_tabs[n] = tab;

        auto* page = new QWidget(TabPages);
        auto* frame = new QFrame(page);
        frame->setGeometry(0, 0, 616, 359);
        frame->setFrameShape(QFrame::NoFrame);
        setBackgroundImage(frame, row.background);
        m_pageFrames[n] = frame;
        // Pages are added in table order, so stack index n is tab n's page.
        TabPages->addWidget(page);
    }
    // The eighth tab and page are hidden; tab 0 starts checked to match the stack's first page,
    // the one a stacked widget shows first.
    m_tabs[kVisibleTabs]->hide();
    TabPages->widget(kVisibleTabs)->hide();
    m_tabs[0]->setChecked(true);

    // Clears the tab texts, so only the combined images show on the buttons.
    languageChange();

    for (int n = 0; n <= kVisibleTabs; ++n)
        connect(m_tabs[n], SIGNAL(clicked()), this, kTabSlots[n]);

    // Runs last because it needs every page frame made.
    init();
}

CommonDetail::~CommonDetail() = default;

// The form alone answers null; every caller here tests for null before using the API, and observe
// is reached only after such a test.
IMemAPI* CommonDetail::memapi() const
{
    return nullptr;
}

COnOffButton* CommonDetail::tabButton(int n) const
{
    return n >= 0 && n <= kVisibleTabs ? m_tabs[n] : nullptr;
}

QFrame* CommonDetail::pageFrame(int n) const
{
    return n >= 0 && n <= kVisibleTabs ? m_pageFrames[n] : nullptr;
}

void CommonDetail::languageChange()
{
    setWindowTitle(tr("Common Detail"));
    // Null entries are skipped, since the slot may run before or without every button.
    for (COnOffButton* tab : m_tabs) {
        if (tab)
            tab->setText(QString());
    }
}

void CommonDetail::init()
{
    // Page n's cells go into frame n; a page stops at kMaxCells or at its first kEndOfPage record.
    for (int n = 0; n < kPageCount; ++n) {
        const CommonDetailCell* cells = page(n);
        for (int j = 0; j < kMaxCells && cells[j].kind != kEndOfPage; ++j) {
            QLabel* caption =
                buildCell(m_pageFrames[n], j, cells[j].kind, cells[j].label, cells[j].address, cells[j].namedLabel);
            // Only cells with label text get a room, computed from the label's table place and the
            // neighbouring records.
            if (caption)
                caption->setProperty(kLabelRoom, labelRoom(cells, j, caption->geometry()));
        }
    }
    // The font must be set before the fitting loop below, which measures each label in the face
    // and size it inherits.
    QFont formFont = font();
    formFont.setFamily(QStringLiteral("arial"));
    formFont.setPixelSize(10);
    setFont(formFont);
    for (QFrame* frame : m_pageFrames) {
        for (QLabel* label : frame->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            // Only exact QLabel objects are fitted; widgets of QLabel subclasses keep their own
            // geometry.
            if (label->metaObject() == &QLabel::staticMetaObject)
                fitLabelText(label);
        }
    }
}

QLabel* CommonDetail::buildCell(QFrame* frame, int index, int kind, const char* label, const char* address,
                                int namedLabel)
{
    // Cell i sits at column i % 8 and row i / 8, so index 11 has its origin at (228, 68).
    const QPoint origin(kCellWidth * (index % 8), kCellHeight * (index / 8));
    const auto at = [&](int x, int y, int w, int h) { return QRect(origin + QPoint(x, y), QSize(w, h)); };
    // A null address becomes an empty string, so the tests and comparisons below need no null
    // check.
    const QString addressText = QString::fromLatin1(address ? address : "");

    switch (kind) {
    case kArpTypeDisplay: {
        auto* display = new CHotspotLabel(frame, nullptr);
        display->setGeometry(at(6, 45, 89, 11));
        display->setCursor(Qt::PointingHandCursor);
        setCyanOnBlack(display);
        display->setAutoFillBackground(true);
        display->setHotSpot(QRect(0, 0, 90, 26));
        display->setFocusColor(kCyan);
        display->setInverseColorOnFocus(true);
        // The display shows whatever showArpText emits, and its hotspot click is passed on as
        // arpClick for the editor to handle.
        connect(this, SIGNAL(arpTextChanged(const QString&)), display, SLOT(setText(const QString&)));
        connect(display, SIGNAL(hotspotClicked()), this, SIGNAL(arpClick()));
        break;
    }
    case kBankPopup:
    case kTypePopup: {
        // The two popup kinds differ only in place and width; any selection reruns the name
        // refresh through comboSelection.
        CPopup* popup = makePopup(frame, kind == kBankPopup ? at(14, 45, 56, 10) : at(6, 45, 86, 10), address);
        connect(popup, SIGNAL(selectionChanged(int)), this, SLOT(comboSelection(int)));
        break;
    }
    case kSwitch: {
        auto* button = new COnOffButton(frame, nullptr);
        button->setGeometry(at(26, 46, 31, 10));
        button->setCursor(Qt::PointingHandCursor);
        button->setCombinedImage(fromMimeSource(QStringLiteral("pirel_OFF_PRL.png")));
        button->setnSubImages(5);
        button->setFocusColor(Qt::black);
        button->setInvertedLogic(true);
        button->setNamedAddress(addressText);
        // Kept for OnPartArpSwChanged; if the table held two such switches, the last one built
        // would be kept.
        if (addressText == QLatin1String(kArpSwitchAddress))
            m_arpSwitch = button;
        break;
    }
    case kNameEditor: {
        auto* editor = new QLineEdit(frame);
        editor->setGeometry(at(6, 45, 89, 11));
        setCyanOnBlack(editor);
        // At most the ten characters that the ten name observers hold.
        editor->setMaxLength(kNameLength);
        editor->setFrame(false);
        // The text arrives from commonNameChanged, and Return sends it back through
        // commonNameEnterPressed.
        connect(this, SIGNAL(nameTextChanged(const QString&)), editor, SLOT(setText(const QString&)));
        connect(editor, SIGNAL(returnPressed()), this, SLOT(commonNameEnterPressed()));
        m_nameEditor = editor;
        break;
    }
    case kDummyButton: {
        auto* dummy = new COnOffButton(frame, "DummyButton");
        dummy->setFocusPolicy(Qt::NoFocus);
        dummy->setNamedAddress(QString());
        dummy->hide();
        break;
    }
    case kEmpty:
        break;
    default:
        // Kinds 3 to 6 all build the same slider-over-dial pair; the exact kind changes nothing
        // else.
        if (kind >= kSliderAndDialFirst && kind <= kSliderAndDialLast) {
            auto* slider = new CTextSlider(frame, nullptr);
            slider->setGeometry(at(14, 27, 56, 11));
            slider->setCursor(Qt::PointingHandCursor);
            setCyanOnBlack(slider);
            slider->setFormatLabel(QStringLiteral("%3.2f"));
            slider->setRangeDiv(1);
            slider->setClickStepping(true);
            slider->setUseTableId(true);
            slider->setEnableFocusRect(true);

            auto* dial = new CDial(frame, nullptr);
            dial->setGeometry(at(29, 38, 27, 27));
            dial->setCursor(Qt::PointingHandCursor);
            dial->setTransparent(true);
            dial->setMinValue(0);
            dial->setMaxValue(127);
            dial->setCombinedImage(fromMimeSource(QStringLiteral("pirel_knob1states.png")));
            dial->setnSubImages(29);
            dial->setFocusColor(kDialFocus);
            // Only a cell with an address is bound, using table id 0; a pair without one stays
            // unbound.
            if (!addressText.isEmpty()) {
                slider->setNamedAddress(addressText);
                slider->setTableId(0);
                dial->setNamedAddress(addressText);
                dial->setTableId(0);
            }
            // Kept for OnEQShape1Changed, which redraws both when the band's shape changes.
            if (addressText == QLatin1String(kEqFreq1Address)) {
                m_eqFreq1Slider = slider;
                m_eqFreq1Dial = dial;
            }
        }
        break;
    }

    // A cell without label text ends here, so it gets no label and no room.
    if (!label || !*label)
        return nullptr;
    auto* text = new QLabel(frame);
    text->setGeometry(at(5, 69, 76, 15));
    // The table's place is saved before fitLabelText can move or widen the label.
    text->setProperty(kCellLabelRect, text->geometry());
    text->setText(QString::fromLatin1(label));
    setCellCaptionColour(text);
    // Qt 6 labels take no tab-expansion flag; the labels hold no tabs.
    text->setAlignment(Qt::AlignCenter);
    text->setToolTip(QString::fromLatin1(label));
    // The address as object name marks the label for renaming in updateParameterNames; labels
    // without it keep their table text.
    if (namedLabel == 1)
        text->setObjectName(addressText);
    return text;
}

// ---- Tabs -------------------------------------------------------------------------------------------

void CommonDetail::selectTab(int n)
{
    // Only the seven pages with content are ever shown; other numbers keep the page in view.
    selectFormTab(m_tabs, kVisibleTabs, TabPages, n);
}

void CommonDetail::tab0() { selectTab(0); }
void CommonDetail::tab1() { selectTab(1); }
void CommonDetail::tab2() { selectTab(2); }
void CommonDetail::tab3() { selectTab(3); }
void CommonDetail::tab4() { selectTab(4); }
void CommonDetail::tab5() { selectTab(5); }
void CommonDetail::tab6() { selectTab(6); }
void CommonDetail::tab7() { selectTab(7); }

// ---- Selectors and effect parameter names -----------------------------------------------------------

void CommonDetail::initComboBoxesFromMemAPI()
{
    // Menus and popups are filled only when an API is present; the name refresh and connectMemAPI
    // below test for one themselves.
    if (IMemAPI* api = memapi()) {
        // queryList walks the whole form, so the menus of every page are found, hidden ones
        // included.
        const QObjectList menus = queryList(this, "CPullDownMenu");
        NS_PirelUtils::initMenus(api, &menus, &CPullDownMenu::setMenuItemList);
        for (QObject* object : queryList(this, "CPopup")) {
            auto* popup = qobject_cast<CPopup*>(object);
            if (!popup)
                continue;
            NS_PirelUtils::populateList(api, popup, &CPopup::setLabels);
            double value = 0;
            double minimum = 0;
            double maximum = 0;
            bool ok = false;
            // A popup whose information is not ok keeps its column count as it is.
            popup->getInformation(value, minimum, maximum, ok);
            if (!ok)
                continue;
            // Thirty values fit in a column; longer lists spread over more.
            const int d = static_cast<int>(maximum) - static_cast<int>(minimum);
            // Example: a range of 0 to 127 gives d 127 and (127 + 29) / 30 = 5 columns, while d 30
            // still gets one column.
            popup->setColumnsCount(d < 31 ? 1 : (d + 29) / 30);
        }
    }
    // Only the seven visible pages are renamed; the master-effect page keeps its table labels.
    for (int n = 0; n < kVisibleTabs; ++n)
        updateParameterNames(m_pageFrames[n]);
    update();
    // The observers are bound last, after the widgets have been set up for the new API.
    connectMemAPI();
}

void CommonDetail::updateParameterNames(QWidget* frame)
{
    IMemAPI* api = memapi();
    if (!frame || !api || frame->children().isEmpty())
        return;
    // An empty name hides only the next dial and the next slider met going backwards, which belong
    // to that label's cell. Each flag resets to true after its widget.
    bool showDial = true;
    bool showSlider = true;
    const QObjectList children = frame->children();
    // A cell's label was made after its slider and dial, so walking backwards meets it first.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        QObject* child = *it;
        if (auto* dial = qobject_cast<CDial*>(child)) {
            if (showDial) {
                dial->show();
                dial->process(nullptr, 0, 0);
            } else {
                dial->hide();
            }
            showDial = true;
        } else if (auto* slider = qobject_cast<CTextSlider*>(child)) {
            if (showSlider) {
                slider->show();
                slider->forceUpdate();
            } else {
                slider->hide();
            }
            showSlider = true;
        } else if (auto* label = qobject_cast<QLabel*>(child)) {
            // Plain captions are neither renamed nor used to hide controls.
            if (isUnnamed(label))
                continue;
            IMemAPI::TCompleteAddress address;
            const QString text = label->objectName();
            // The label's object name is its parameter's address from the table; only the first
            // parsed entry is used.
            api->MAPI_parse(address, &text);
            if (address.count > 0 && address.entries) {
                const IMemAPI::TSingleAddress& entry = address.entries[0];
                QString name;
                // The parameter's display name for that channel, element and parameter; an empty
                // name hides the controls of the same cell.
                api->MAPI_getDisplayStringForValue(entry.channel, 1, &name, nullptr, 0, 0, entry.element,
                                                   entry.parameter);
                label->setText(name);
                label->setToolTip(name);
                // The new name may be wider than the table's text, so the label is fitted again.
                fitLabelText(label);
                if (name.isEmpty()) {
                    showDial = false;
                    showSlider = false;
                }
            }
            // The parsed entries are freed whether or not any were found.
            delete[] address.entries;
        }
    }
}

void CommonDetail::comboSelection(int)
{
    // The selected index is ignored: every visible page has its names redone.
    for (int n = 0; n < kVisibleTabs; ++n)
        updateParameterNames(m_pageFrames[n]);
    update();
}

// ---- Observers --------------------------------------------------------------------------------------

CSimpleNotifier* CommonDetail::observe(const char* address, int part, const char* slot)
{
    auto* observer = new CSimpleNotifier(this, nullptr);
    // When Create fails, the new notifier is deleted at once, so a null member means the parameter
    // is not followed.
    if (CSimpleNotifier::Create(*memapi(), this, QString::fromLatin1(address), part, slot, observer, nullptr)
        != ResultCodes::kSuccess) {
        delete observer;
        return nullptr;
    }
    return observer;
}

void CommonDetail::dropObservers()
{
    const auto drop = [](CSimpleNotifier*& observer) {
        delete observer;
        observer = nullptr;
    };
    drop(m_arpTypeObserver);
    drop(m_eqShape1Observer);
    drop(m_arpTypeBankObserver);
    for (CSimpleNotifier*& observer : m_nameObservers)
        drop(observer);
    for (CSimpleNotifier*& observer : m_partArpSwObservers)
        drop(observer);
}

void CommonDetail::connectMemAPI()
{
    if (!memapi())
        return;
    // A new memory API replaces the observers of the last one rather than adding a second set.
    dropObservers();
    // The slot strings carry the leading 1 that Qt's SLOT macro adds.
    m_arpTypeObserver = observe("00kCommon/kCommARPType", 0, "1arpChanged( int )");
    // Shows the arpeggio text at once instead of waiting for the first change.
    arpChanged(0);
    m_eqShape1Observer = observe("FCkCommonEQ/kEQShape1", 0, "1OnEQShape1Changed( int )");
    m_arpTypeBankObserver = observe("00kCommon/kCommARPTypeBank", 0, "1OnARPTypeBankChanged( int )");
    for (int i = 0; i < kNameLength; ++i) {
        // Character i is parameter kCommMultiName i + 1, so the ten observers hold the name in
        // order.
        const QByteArray address = "00kCommon/kCommMultiName" + QByteArray::number(i + 1);
        m_nameObservers[i] = observe(address.constData(), 0, "1commonNameChanged(int)");
    }
    for (int part = 0; part < kParts; ++part)
        m_partArpSwObservers[part] = observe("FEkEditorSwitches/kPartArpeggioSw", part, "1OnPartArpSwChanged( int )");
    // Fills the name editor from the values just bound.
    commonNameChanged(0);
}

void CommonDetail::showArpText()
{
    IMemAPI* api = memapi();
    if (!api || !m_arpTypeObserver)
        return;
    // The value is read from the observer, and the display string is asked for with that
    // observer's channel, element and parameter.
    const int value = m_arpTypeObserver->value();
    QString text;
    api->MAPI_getDisplayStringForValue(m_arpTypeObserver->channel, 0, &text, nullptr, value, 0,
                                       m_arpTypeObserver->element, m_arpTypeObserver->parameter);
    emit arpTextChanged(text);
}

void CommonDetail::arpChanged(int)
{
    showArpText();
}

void CommonDetail::OnARPTypeBankChanged(int)
{
    showArpText();
}

void CommonDetail::OnEQShape1Changed(int)
{
    if (!memapi() || !m_eqShape1Observer)
        return;
    // The low band's frequency texts depend on its shape.
    if (m_eqFreq1Slider)
        m_eqFreq1Slider->forceUpdate();
    if (m_eqFreq1Dial)
        m_eqFreq1Dial->process(nullptr, 0, 0);
}

void CommonDetail::OnPartArpSwChanged(int)
{
    if (memapi() && m_arpSwitch)
        m_arpSwitch->process(nullptr, 0, 0);
}

// ---- The multi's name -------------------------------------------------------------------------------

void CommonDetail::commonNameChanged(int)
{
    QString name;
    // Characters are read in order up to the first zero or missing observer: the values 65, 66, 0
    // give "AB", and the rest are ignored.
    for (CSimpleNotifier* observer : m_nameObservers) {
        const int value = observer ? observer->value() : 0;
        if (value == 0)
            break;
        // Each value is taken as a single Latin-1 character.
        name += QChar(uchar(value));
    }
    // Kept so that a rejected edit can put this name back.
    m_lastName = name;
    emit nameTextChanged(name);
}

void CommonDetail::commonNameEnterPressed()
{
    if (!m_nameEditor)
        return;
    QString text = m_nameEditor->text();
    // isAsciiName works on this copy, so the text written below has its yen signs already turned
    // into backslashes.
    if (!isAsciiName(text)) {
        UserReporter::instance()->warning(this, QCoreApplication::translate("@default", "PIREL-VORN Editor"),
                                          QCoreApplication::translate("@default", "Use the ASCII characters only"));
        // A rejected name brings back the last name read from the instrument.
        m_nameEditor->setText(m_lastName);
        return;
    }
    // Every character is below 128 here, so each Latin-1 byte equals its character.
    const QByteArray bytes = text.toLatin1();
    // Positions past the text are written as 0, which ends the name for commonNameChanged. A text
    // longer than ten bytes loses its tail.
    for (int i = 0; i < kNameLength; ++i) {
        if (m_nameObservers[i])
            m_nameObservers[i]->setValue(i < bytes.size() ? uchar(bytes.at(i)) : 0);
    }
}
