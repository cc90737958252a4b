/*
 * Builds one part's strip of the part mixer from fixed-position controls on a 43 by 501 background
 * and later links it to a memory API. The constructor lays out the header, knobs, switches and
 * fader, gives each control its address through languageChange, sets the tab order and runs init.
 * connectMemAPI then makes three observers on the part's program and bank select, each of which
 * calls voicesChanged. voicesChanged refills the voice-name label from the program's display
 * string, and the category label from the bank table of the voice-data object behind the API.
 */
#include "ChannelStrip.h"

#include "StripLook.h"
#include "UILayerList.h"

#include <CDial.h>
#include <CFader.h>
#include <CHotspotLabel.h>
#include <COnOffButton.h>
#include <CPixmapSwitcher.h>
#include <CSimpleNotifier.h>
#include <IMemAPI.h>
#include <PirelQObj.h>
#include <QMimeSourceFactory.h>
#include <VoiceObservers.h>

#include <QFrame>
#include <QLabel>
#include <QPalette>

namespace {

// A voice or category display: light text on black that inverts when focused, opening the voice
// list when its hot spot is clicked.
CHotspotLabel* makeNameLabel(QWidget* parent, const char* name, const QRect& geometry, const QRect& hotSpot)
{
    // The hot spot is the clickable area inside the label, in label coordinates. A click in it
    // sends hotspotClicked, which the strip forwards as a voice-dialog request.
    auto* label = new CHotspotLabel(parent, name);
    label->setGeometry(geometry);
    label->setCursor(Qt::PointingHandCursor);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(85, 255, 255));
    palette.setColor(QPalette::Window, Qt::black);
    label->setPalette(palette);
    label->setFont(StripLook::smallFont());
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFocusPolicy(Qt::StrongFocus);
    label->setFocusColor(StripLook::focusColour());
    label->setInverseColorOnFocus(true);
    label->setHotSpot(hotSpot);
    return label;
}

} // namespace

ChannelStrip::ChannelStrip(QWidget* parent, const char* name, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    // A null name falls back to the class name.
    setObjectName(QString::fromLatin1(name ? name : "ChannelStrip"));

    // The frame has the same size the window gives each strip, so the background picture fills the
    // whole strip.
    wholeStrip = new QFrame(this);
    wholeStrip->setObjectName(QStringLiteral("wholeStrip"));
    wholeStrip->setGeometry(0, 0, 43, 501);
    StripLook::setBackgroundImage(wholeStrip, "pirel_ChannelStrip.png");
    wholeStrip->setFrameShape(QFrame::NoFrame);
    wholeStrip->setLineWidth(0);

    // The header holds three sub-images. The window picks one per strip with setCurrentImage: 0
    // for part 1, then 1 and 2 alternately.
    ChannelVoiceBackGround = new CPixmapSwitcher(wholeStrip, "ChannelVoiceBackGround");
    ChannelVoiceBackGround->setGeometry(1, 1, 43, 70);
    StripLook::setBackgroundImage(ChannelVoiceBackGround, "pirel_ChannelStrip.png");
    ChannelVoiceBackGround->setCombinedImage(fromMimeSource(QStringLiteral("pirel_ChannelHeaders.png")));
    ChannelVoiceBackGround->setnSubImages(3);
    ChannelVoiceBackGround->setLineWidth(0);
    ChannelVoiceBackGround->setMargin(0);

    // At 72 pixels the voice name is wider than the strip. The window later moves it out of the
    // header into a staggered row.
    ChVoiceName = makeNameLabel(ChannelVoiceBackGround, "ChVoiceName", QRect(0, 38, 72, 11), QRect(0, 0, 72, 13));
    ChBankName = makeNameLabel(ChannelVoiceBackGround, "ChBankName", QRect(5, 22, 31, 11), QRect(0, 0, 31, 11));

    ChPartNumber = new QLabel(ChannelVoiceBackGround);
    ChPartNumber->setObjectName(QStringLiteral("ChPartNumber"));
    ChPartNumber->setGeometry(7, 4, 31, 11);
    QPalette partPalette = ChPartNumber->palette();
    partPalette.setColor(QPalette::WindowText, QColor(255, 85, 0));
    partPalette.setColor(QPalette::Window, Qt::black);
    ChPartNumber->setPalette(partPalette);
    // Drawn over the header picture, never over a fill of its own.
    ChPartNumber->setAutoFillBackground(false);
    ChPartNumber->setFont(StripLook::smallFont());
    ChPartNumber->setTextFormat(Qt::PlainText);
    ChPartNumber->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    const QColor focus = StripLook::focusColour();
    // Only the detail switch uses non-inverted logic and the light focus colour. The other
    // switches are inverted and focus in black.
    DetailButton = StripLook::makeSwitch(wholeStrip, "DetailButton", QRect(6, 486, 31, 10), "pirel_Detail.png", 6,
                                         false, focus);
    ChannelFader = StripLook::makeFader(wholeStrip, "ChannelFader", QRect(13, 350, 20, 132), "pirel_SliderKnob.png");
    ChPan = StripLook::makeKnob(wholeStrip, "ChPan", QRect(3, 306, 36, 36), "pirel_knob2states.png");
    SoloButton = StripLook::makeSwitch(wholeStrip, "SoloButton", QRect(6, 293, 31, 10), "pirel_SoloBtn.png", 6, true,
                                       Qt::black);
    MuteButton = StripLook::makeSwitch(wholeStrip, "MuteButton", QRect(6, 280, 31, 10), "pirel_MuteBtn.png", 6, true,
                                       Qt::black);
    ChEffCho = StripLook::makeKnob(wholeStrip, "ChEffCho", QRect(8, 237, 26, 26));
    ChEffRev = StripLook::makeKnob(wholeStrip, "ChEffRev", QRect(8, 206, 26, 26));
    InsertionButton = StripLook::makeSwitch(wholeStrip, "InsertionButton", QRect(6, 192, 31, 10), "pirel_INS_EF.png",
                                            5, true, Qt::black);
    ChEqMid = StripLook::makeKnob(wholeStrip, "ChEqMid", QRect(8, 120, 26, 26));
    ChEqHi = StripLook::makeKnob(wholeStrip, "ChEqHi", QRect(8, 89, 26, 26));
    // Only ChEqHi gets a page step and table id here; the other knobs keep what makeKnob gives
    // them.
    ChEqHi->setPageStep(10);
    ChEqHi->setTableId(0);
    ChEqLow = StripLook::makeKnob(wholeStrip, "ChEqLow", QRect(8, 151, 26, 26));

    // This runs inside the base constructor, so it reaches ChannelStrip::languageChange even for a
    // ChannelStripEx, whose empty override only applies to later calls. Every strip therefore gets
    // these addresses.
    languageChange();

    // The tab order runs top to bottom, following the y positions from the header down to the
    // detail button at 486.
    setTabOrder(ChBankName, ChVoiceName);
    setTabOrder(ChVoiceName, ChEqHi);
    setTabOrder(ChEqHi, ChEqMid);
    setTabOrder(ChEqMid, ChEqLow);
    setTabOrder(ChEqLow, InsertionButton);
    setTabOrder(InsertionButton, ChEffRev);
    setTabOrder(ChEffRev, ChEffCho);
    setTabOrder(ChEffCho, MuteButton);
    setTabOrder(MuteButton, SoloButton);
    setTabOrder(SoloButton, ChPan);
    setTabOrder(ChPan, ChannelFader);
    setTabOrder(ChannelFader, DetailButton);

    connect(DetailButton, SIGNAL(clicked()), this, SLOT(openDetail()));
    // The bank and voice labels both open the same voice dialog for this part.
    connect(ChBankName, SIGNAL(hotspotClicked()), this, SLOT(openVoice()));
    connect(ChVoiceName, SIGNAL(hotspotClicked()), this, SLOT(openVoice()));

    // init runs last and sets the API and observer pointers to null before any connectMemAPI.
    init();
}

ChannelStrip::~ChannelStrip()
{
    // destroy deletes only the three observers; the child widgets go with the widget tree.
    destroy();
}

void ChannelStrip::languageChange()
{
    setWindowTitle(tr("ChannelStrip"));
    ChVoiceName->setText(QString());
    ChBankName->setText(QString());
    // The window overwrites this with "Part " and the strip's number.
    ChPartNumber->setText(tr("Part1"));
    DetailButton->setText(QString());
    SoloButton->setText(QString());
    MuteButton->setText(QString());
    InsertionButton->setText(QString());
    // These address texts have no channel of their own; the strip binds them later with its part.
    ChannelFader->setNamedAddress(tr("FEkMixPart/kPartVolume"));
    ChPan->setNamedAddress(tr("FEkMixPart/kPartPan"));
    SoloButton->setNamedAddress(tr("FEkEditorSwitches/kPartSolo"));
    MuteButton->setNamedAddress(tr("FEkEditorSwitches/kPartMute"));
    ChEffCho->setNamedAddress(tr("FEkMixPart/kPartChoSend"));
    ChEffRev->setNamedAddress(tr("FEkMixPart/kPartRevSend"));
    InsertionButton->setNamedAddress(tr("FEkEditorSwitches/kPartInsert"));
    ChEqMid->setNamedAddress(tr("FEkMixPart/kPartEQMidGain"));
    ChEqHi->setNamedAddress(tr("FEkMixPart/kPartEQHiGain"));
    ChEqLow->setNamedAddress(tr("FEkMixPart/kPartEQLoGain"));
}

void ChannelStrip::init()
{
    // The strip draws its whole area on every paint.
    setAttribute(Qt::WA_StaticContents);
    m_collapsible = 0;
    m_memAPI = nullptr;
    m_programObserver = nullptr;
    m_bankLsbObserver = nullptr;
    m_bankMsbObserver = nullptr;
}

void ChannelStrip::destroy()
{
    // Deleting a null pointer does nothing, so this also works before any observers exist. Setting
    // the pointers to null afterwards lets a second call, and voicesChanged, see that none are
    // left.
    delete m_programObserver;
    delete m_bankLsbObserver;
    delete m_bankMsbObserver;
    m_programObserver = nullptr;
    m_bankLsbObserver = nullptr;
    m_bankMsbObserver = nullptr;
}

void ChannelStrip::setUILayer(QWidget* widget, bool collapsible)
{
    appendUILayer(m_layers, m_collapsible, widget, collapsible);
}

void ChannelStrip::openDetail()
{
    // m_part counts from 0; the window adds 1 when it opens the editor.
    emit openPartDetail(m_part);
}

void ChannelStrip::openVoice()
{
    emit openVoiceDialog(m_part);
}

void ChannelStrip::connectMemAPI(IMemAPI* api)
{
    m_memAPI = api;
    // A null API returns before destroy, so older observers stay alive, but voicesChanged then
    // stops at its m_memAPI check.
    if (!memapi())
        return;
    // A second memory API replaces the observers of the first rather than adding to them.
    destroy();
    // The slot is given in Qt's SLOT() form, where the leading "1" marks a slot. Each observer
    // calls voicesChanged when its value changes.
    createVoiceObservers(*memapi(), this, m_part, "1voicesChanged( int )", &m_programObserver, &m_bankLsbObserver,
                         &m_bankMsbObserver);
    // Fills both labels at once instead of waiting for the first change.
    voicesChanged(0);
}

void ChannelStrip::voicesChanged(int)
{
    // The bank MSB observer is not needed here; only the program and bank LSB observers are read.
    if (!m_memAPI || !m_programObserver || !m_bankLsbObserver)
        return;
    const int program = m_programObserver->value();
    QString text;
    QPixmap picture;
    m_memAPI->MAPI_getDisplayStringForValue(m_programObserver->channel, 6, &text, &picture, program, 0,
                                            m_programObserver->element, m_programObserver->parameter);
    ChVoiceName->setText(text);

    // Without the voice-data object the category label keeps its old text, while the voice name
    // has already been updated.
    auto* voices = qobject_cast<PirelIMemAPIQObject*>(m_memAPI->MAPI_qself());
    if (!voices)
        return;
    const int bank = voices->bankTableID(m_bankLsbObserver->channel);
    QString category;
    voices->voiceNameCategory(short(bank), short(program), category);
    ChBankName->setText(category);
}
