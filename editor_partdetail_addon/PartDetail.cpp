/*
 * Builds the part-detail form and keeps it in step with the part's voice. The constructor lays out
 * the header, the seven tab buttons and the stack of seven picture pages, wires each tab to its
 * slot, and calls init last, which trims the form and fills the pages from the PartDetailCells
 * table. connectMemAPI creates the voice observers for m_part and runs voicesChanged, which
 * fetches the bank and voice texts and shows or hides each bound control, and with it the caption
 * after it. In this class memapi() returns null, so voicesChanged does nothing until a subclass
 * supplies an API.
 */
#include "PartDetail.h"

#include "PartDetailCells.h"

#include <CBackgroundPainter.h>
#include <CDial.h>
#include <CellCaption.h>
#include <CHotspotLabel.h>
#include <COnOffButton.h>
#include <CSimpleNotifier.h>
#include <CTextSlider.h>
#include <FormTabs.h>
#include <QMimeSourceFactory.h>
#include <TMemProxy.h>
#include <VoiceObservers.h>
#include <queryList.h>

#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QStackedWidget>

using namespace PartDetailCells;

namespace {

// The parameter of the output selector: its text depends on the voice, so it is redrawn whenever
// the voice changes even when its value did not.
constexpr int kMixPartElement = 55;
// Together with kMixPartElement, this picks out the one value text that voicesChanged forces to
// redraw.
constexpr int kOutputSelParameter = 30;

void setBackgroundImage(QWidget* widget, const char* image)
{
    CBackgroundPainter::apply(widget, fromMimeSource(QString::fromLatin1(image)));
}

QFrame* makeFrame(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setGeometry(geometry);
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Plain);
    return frame;
}

// Sets both the label roles (WindowText, Window) and the input roles (Text, Base), so labels and
// value texts take the same colours.
void setColours(QWidget* widget, const QColor& text, const QColor& background)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    widget->setPalette(palette);
}

const QColor kCyan(0, 255, 255);

} // namespace

// The 7 pt font is set on the form itself, so child widgets inherit it unless they set their own.
PartDetail::PartDetail(QWidget* parent, const char* name, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setObjectName(QString::fromLatin1(name ? name : "PartDetail"));
    setMaximumSize(616, 263);
    resize(616, 263);
    QFont small = font();
    small.setPointSize(7);
    setFont(small);
    setMouseTracking(false);

    MainFrame = makeFrame(this, "MainFrame", QRect(0, 0, 616, 263));

    TabPages = new QStackedWidget(MainFrame);
    TabPages->setObjectName(QStringLiteral("TabPages"));
    TabPages->setGeometry(0, 40, 616, 223);
    TabPages->setFrameShape(QFrame::NoFrame);

    struct PageRow {
        QWidget** page;
        const char* pageName;
        QFrame** frame;
        const char* frameName;
        const char* image;
        int frameHeight;
    };
    // Row order is the tab order and the order of kPages: the page added first becomes stack index
    // 0, is shown by Tab0 and is filled from kPages[0].
    const PageRow pages[kPageCount] = {
        {&GeneralPage, "GeneralPage", &frame3, "frame3", "pirel_PartDetailGeneral.png", 223},
        {&NoteVel, "NoteVel", &frame4, "frame4", "pirel_PartDetailNoteVelo.png", 231},
        {&PitchPage, "PitchPage", &frame6, "frame6", "pirel_PartDetailPitch.png", 223},
        {&AEGPage, "AEGPage", &frame6_2, "frame6_2", "pirel_PartDetailAEG.png", 223},
        {&FEGPage, "FEGPage", &frame6_3, "frame6_3", "pirel_PartDetailFEG.png", 223},
        {&PartEQPage, "PartEQPage", &frame6_4, "frame6_4", "pirel_PartDetailPartEQ.png", 223},
        {&RCV_SWPage, "RCV_SWPage", &frame6_5, "frame6_5", "pirel_PartDetailRcvSw.png", 223},
    };
    // Each page's background frame is its first direct QFrame child, and buildCells finds it that
    // way, so no other QFrame may be made on a page before it.
    for (const PageRow& row : pages) {
        auto* page = new QWidget(TabPages);
        page->setObjectName(QString::fromLatin1(row.pageName));
        TabPages->addWidget(page);
        QFrame* frame = makeFrame(page, row.frameName, QRect(0, 0, 616, row.frameHeight));
        setBackgroundImage(frame, row.image);
        *row.page = page;
        *row.frame = frame;
    }

    HeaderFrame = makeFrame(MainFrame, "HeaderFrame", QRect(0, 0, 616, 40));
    setBackgroundImage(HeaderFrame, "pirel_PartDetailTab.png");

    PartNumber = new QLabel(HeaderFrame);
    PartNumber->setObjectName(QStringLiteral("PartNumber"));
    PartNumber->setGeometry(174, 11, 20, 16);
    QPalette numberPalette = PartNumber->palette();
    numberPalette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    PartNumber->setPalette(numberPalette);
    // Drawn over the header picture.
    PartNumber->setAutoFillBackground(false);

    COnOffButton** tabs[] = {&Tab0, &Tab1, &Tab2, &Tab3, &Tab4, &Tab5, &Tab6};
    // Tab t sits at x = 197 + 59 * t, so Tab6 starts at 551 and ends at 607, inside the 616-wide
    // header; each image strip holds three states.
    for (int t = 0; t < kPageCount; ++t) {
        const QByteArray name = "Tab" + QByteArray::number(t);
        auto* tab = new COnOffButton(HeaderFrame, name.constData());
        tab->setGeometry(197 + 59 * t, 3, 56, 17);
        tab->setFocusPolicy(Qt::ClickFocus);
        tab->setCombinedImage(fromMimeSource(QStringLiteral("pirel_Prt-%1-TabBtn.png").arg(t)));
        tab->setnSubImages(3);
        *tabs[t] = tab;
    }
    // This matches the stack, whose first added page is its current one.
    Tab0->setChecked(true);

    languageChange();

    connect(Tab0, SIGNAL(clicked()), this, SLOT(tab0()));
    connect(Tab1, SIGNAL(clicked()), this, SLOT(tab1()));
    connect(Tab2, SIGNAL(clicked()), this, SLOT(tab2()));
    connect(Tab3, SIGNAL(clicked()), this, SLOT(tab3()));
    connect(Tab4, SIGNAL(clicked()), this, SLOT(tab4()));
    connect(Tab5, SIGNAL(clicked()), this, SLOT(tab5()));
    connect(Tab6, SIGNAL(clicked()), this, SLOT(tab6()));

    // Runs last because buildCells needs the pages and their frames made above.
    init();
}

PartDetail::~PartDetail()
{
    destroy();
}

void PartDetail::languageChange()
{
    setWindowTitle(tr("Part Detail"));
    PartNumber->setText(tr("1"));
    for (COnOffButton* tab : {Tab0, Tab1, Tab2, Tab3, Tab4, Tab5, Tab6})
        tab->setText(QString());
}

void PartDetail::init()
{
    m_part = 0;
    m_programObserver = nullptr;
    m_bankLsbObserver = nullptr;
    m_bankMsbObserver = nullptr;
    // The lower part of the designed form only held room for the pages' captions.
    const QSize cut(width(), height() - 67);
    // With the designed 263 px height, this leaves 616 by 196; the maximum is replaced too, so the
    // form cannot be enlarged back.
    setMaximumSize(cut);
    resize(cut);
    buildCells();
}

void PartDetail::buildCells()
{
    // Lays out each page's cells on the grid and makes their widgets on the page's frame. A page
    // without a frame stops the whole build and leaves later pages empty. Captions are made after
    // their cell's widgets, an order that voicesChanged depends on.
    for (int p = 0; p < kPageCount; ++p) {
        QWidget* page = TabPages->widget(p);
        QFrame* frame = page ? page->findChild<QFrame*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        if (!frame)
            return;
        for (int j = 0; j < kCellsPerPage; ++j) {
            const Cell& cell = kPages[p][j];
            if (cell.kind == kEndOfPage)
                break;
            // Cell j sits in column j % 8 and row j / 8. For example, General cell 3, Rcv Channel,
            // gets x0 = 228 and y0 = 0, so its text lands at (242, 27) and its dial at (257, 38).
            const int x0 = kColumnWidth * (j % kColumns);
            const int y0 = kLineHeight * (j / kColumns);
            // A null address becomes an empty text, which skips every binding call below.
            const QString address = cell.address ? QString::fromLatin1(cell.address) : QString();
            switch (cell.kind) {
            case kBankLabel:
            case kVoiceLabel: {
                const bool bank = cell.kind == kBankLabel;
                auto* label = new CHotspotLabel(frame, bank ? "BankName" : "VoiceName");
                // The bank name is 54 px wide from x0 + 14 and the voice name 86 px wide from x0 +
                // 6; the hot spot covers the whole label, so a click anywhere on it counts.
                const QRect geometry = bank ? QRect(x0 + 14, y0 + 44, 54, 11) : QRect(x0 + 6, y0 + 44, 86, 11);
                label->setGeometry(geometry);
                label->setHotSpot(QRect(QPoint(0, 0), geometry.size()));
                setColours(label, kCyan, Qt::black);
                label->setAutoFillBackground(true);
                label->setFocusColor(kCyan);
                label->setInverseColorOnFocus(true);
                label->setCursor(Qt::PointingHandCursor);
                // The labels get their texts only through these signals, which voicesChanged
                // emits; a click on either label is passed on as voiceClick.
                if (bank)
                    connect(this, SIGNAL(bankTextChanged(const QString&)), label, SLOT(setText(const QString&)));
                else
                    connect(this, SIGNAL(voiceTextChanged(const QString&)), label, SLOT(setText(const QString&)));
                connect(label, SIGNAL(hotspotClicked()), this, SIGNAL(voiceClick()));
                break;
            }
            case kValue:
            case kNoteValue: {
                // Value and note cells make the same pair: a number text over a knob of 29 images
                // with values 0 to 127, both bound to the same address and table.
                auto* text = new CTextSlider(frame, "ValueText");
                text->setGeometry(x0 + 14, y0 + 27, 56, 11);
                setColours(text, kCyan, Qt::black);
                text->setFormatLabel(QStringLiteral("%3.2f"));
                text->setRangeDiv(1);
                text->setClickStepping(true);
                text->setUseTableId(true);
                text->setEnableFocusRect(true);

                auto* dial = new CDial(frame, "ValueDial");
                dial->setGeometry(x0 + 29, y0 + 38, 27, 27);
                dial->setTransparent(true);
                dial->setCursor(Qt::PointingHandCursor);
                dial->setMinValue(0);
                dial->setMaxValue(127);
                dial->setCombinedImage(fromMimeSource(QStringLiteral("pirel_knob1states.png")));
                dial->setnSubImages(29);
                dial->setFocusColor(QColor(155, 255, 255));
                if (!address.isEmpty()) {
                    text->setNamedAddress(address);
                    text->setTableId(cell.tableId);
                    dial->setNamedAddress(address);
                    dial->setTableId(cell.tableId);
                }
                break;
            }
            case kSwitch: {
                auto* button = new COnOffButton(frame, "Switch");
                button->setGeometry(x0 + 26, y0 + 46, 31, 10);
                button->setCombinedImage(fromMimeSource(QStringLiteral("pirel_OFF_PRL.png")));
                button->setnSubImages(5);
                button->setFocusColor(Qt::black);
                button->setInvertedLogic(true);
                button->setCursor(Qt::PointingHandCursor);
                if (!address.isEmpty())
                    button->setNamedAddress(address);
                break;
            }
            case kDummyButton: {
                // The dummy is made hidden, unfocusable and with an empty address, so
                // voicesChanged skips it and it never shows.
                auto* dummy = new COnOffButton(frame, "DummyButton");
                dummy->setFocusPolicy(Qt::NoFocus);
                dummy->setNamedAddress(QString());
                dummy->hide();
                break;
            }
            default:
                break;
            }
            // Any cell with a label gets a caption at y0 + 69, whatever its kind; the translated
            // text also serves as the tool tip, so a wrapped or cut caption can still be read in
            // full.
            if (cell.label) {
                const QString text = tr(cell.label);
                auto* caption = new QLabel(frame);
                caption->setGeometry(x0 + 5, y0 + 69, 76, 15);
                // Drawn over the page picture.
                caption->setAutoFillBackground(false);
                setCellCaptionColour(caption);
                caption->setText(text);
                caption->setFocusPolicy(Qt::NoFocus);
                caption->setAlignment(Qt::AlignCenter);
                caption->setWordWrap(true);
                caption->setToolTip(text);
            }
        }
    }
}

// Resetting the pointers makes a later call harmless, such as the one from the destructor after
// connectMemAPI.
void PartDetail::destroy()
{
    delete m_programObserver;
    delete m_bankLsbObserver;
    delete m_bankMsbObserver;
    m_programObserver = nullptr;
    m_bankLsbObserver = nullptr;
    m_bankMsbObserver = nullptr;
}

void PartDetail::selectTab(int n)
{
    COnOffButton* const tabs[] = {Tab0, Tab1, Tab2, Tab3, Tab4, Tab5, Tab6};
    selectFormTab(tabs, kPageCount, TabPages, n);
}

void PartDetail::tab0() { selectTab(0); }
void PartDetail::tab1() { selectTab(1); }
void PartDetail::tab2() { selectTab(2); }
void PartDetail::tab3() { selectTab(3); }
void PartDetail::tab4() { selectTab(4); }
void PartDetail::tab5() { selectTab(5); }
void PartDetail::tab6() { selectTab(6); }

// Parts outside 0 to 15 are ignored and m_part keeps its value; the label counts from 1, so part 4
// reads "5". The observers are not rebuilt here.
void PartDetail::setLayerNumber(const int part)
{
    if (part < 0 || part > 15)
        return;
    PartNumber->setText(QString::number(part + 1));
    m_part = part;
}

void PartDetail::connectMemAPI(IMemAPI* api)
{
    if (!api)
        return;
    // A second memory API replaces the observers of the first: the old ones would report from an
    // object that may be gone.
    destroy();
    // The observers watch m_part, so the part must be set before this call; the slot is named in
    // the form Qt's SLOT macro produces.
    createVoiceObservers(*api, this, m_part, "1voicesChanged( int )", &m_programObserver, &m_bankLsbObserver,
                         &m_bankMsbObserver);
    // Fills the bank and voice texts and the control visibility at once, rather than waiting for
    // the first change.
    voicesChanged(0);
}

void PartDetail::voicesChanged(int)
{
    IMemAPI* api = memapi();
    if (!api || !m_programObserver || !m_bankLsbObserver)
        return;
    QString text;
    QPixmap picture;
    api->MAPI_getDisplayStringForValue(m_programObserver->channel, 6, &text, &picture, m_programObserver->value(), 0,
                                       m_programObserver->element, m_programObserver->parameter);
    emit voiceTextChanged(text);
    // Emptied so the bank lookup does not start from the voice text; the picture is reused and
    // never read.
    text.clear();
    api->MAPI_getDisplayStringForValue(m_bankLsbObserver->channel, 5, &text, &picture, m_bankLsbObserver->value(), 0,
                                       m_bankLsbObserver->element, m_bankLsbObserver->parameter);
    emit bankTextChanged(text);

    // A caption belongs to the controls made before it: it goes when one of them went.
    bool hiddenSinceCaption = false;
    // The caption rule relies on this list giving each caption after the controls made before it,
    // as buildCells creates them. A hidden switch sets the flag, the caption after it is hidden
    // and the flag clears, so the next caption depends only on its own controls.
    for (QObject* object : queryList(this, "QWidget")) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget)
            continue;
        auto* proxy = dynamic_cast<TMemProxy*>(object);
        if (proxy) {
            // Unbound controls, such as the dummy button, are left alone and do not touch the
            // caption flag.
            if (proxy->namedAddress().isEmpty())
                continue;
            bool shown = true;
            bool other = true;
            // Both flags start true, so a control stays visible unless the API sets shown to false
            // for this part.
            api->MAPI_getIndParamEditState(proxy->element, proxy->parameter, short(m_part), shown, other);
            if (shown) {
                widget->show();
                auto* text = qobject_cast<CTextSlider*>(widget);
                if (text && proxy->element == kMixPartElement && proxy->parameter == kOutputSelParameter)
                    text->forceUpdate();
            } else {
                widget->hide();
                hiddenSinceCaption = true;
            }
        } else if (qobject_cast<QLabel*>(widget)) {
            widget->setVisible(!hiddenSinceCaption);
            hiddenSinceCaption = false;
        }
    }
}
