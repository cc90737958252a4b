/*
 * Builds the master section of the part mixer on a 91 by 428 background and links it to a memory
 * API. The constructor places the EQ knobs, type selectors, master-effect switch, fader and detail
 * button. It gives them their addresses through languageChange and then runs init, which hides and
 * unbinds the master-effect controls. After construction, setMemAPI stores the API and
 * initComboBoxesFromMemAPI fills every menu and selector below this widget from it. The window
 * calls them in that order.
 */
#include "MasterStrip.h"

#include "StripLook.h"
#include "UILayerList.h"

#include <CDial.h>
#include <CFader.h>
#include <COnOffButton.h>
#include <CPopup.h>
#include <CPullDownMenu.h>
#include <IMemAPI.h>
#include <IPirelVoiceData.h>
#include <NS_PirelUtils.h>
#include <queryList.h>

#include <QFrame>
#include <QPalette>

namespace {

// A type selector: cyan text on black, framed when focused.
CPopup* makeTypePopup(QWidget* parent, const char* name, const QRect& geometry, int columns)
{
    // columns sets how many columns the selector's choice list uses; ChorusType asks for two.
    auto* popup = new CPopup(parent, name);
    popup->setGeometry(geometry);
    popup->setCursor(Qt::PointingHandCursor);
    QPalette palette = popup->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 255, 255));
    palette.setColor(QPalette::ButtonText, QColor(0, 255, 255));
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::Button, Qt::black);
    popup->setPalette(palette);
    popup->setFont(StripLook::smallFont());
    popup->setAlignment(Qt::AlignCenter);
    popup->setFocusPolicy(Qt::StrongFocus);
    popup->setEnableFocusRect(true);
    popup->setFocusColor(StripLook::focusColour());
    popup->setButtonTextColor(QColor(0, 255, 255));
    popup->setGrouping(false);
    popup->setLabelSizeToContents(true);
    popup->setGreyOnDisable(true);
    popup->setColumnsCount(columns);
    return popup;
}

// The master EQ knobs keep the focus policy a knob has by default.
CDial* makeEqKnob(QWidget* parent, const char* name, const QRect& geometry)
{
    // Passing false keeps the knob's default focus policy instead of strong focus.
    CDial* knob = StripLook::makeKnob(parent, name, geometry, "pirel_knob1states.png", false);
    knob->setTableId(0);
    return knob;
}

} // namespace

MasterStrip::MasterStrip(QWidget* parent, const char* name, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setObjectName(QString::fromLatin1(name ? name : "MasterStrip"));

    BackGround = new QFrame(this);
    BackGround->setObjectName(QStringLiteral("BackGround"));
    BackGround->setGeometry(0, 0, 91, 428);
    StripLook::setBackgroundImage(BackGround, "pirel_MasterStrip.png");
    BackGround->setFrameShape(QFrame::NoFrame);
    BackGround->setLineWidth(0);

    const QColor focus = StripLook::focusColour();
    DetailButton = StripLook::makeSwitch(BackGround, "DetailButton", QRect(51, 413, 31, 10), "pirel_Detail.png", 6,
                                         false, focus);
    MasterEqHiMidDial = makeEqKnob(BackGround, "MasterEqHiMidDial", QRect(31, 47, 26, 26));
    MasterEqHiDial = makeEqKnob(BackGround, "MasterEqHiDial", QRect(31, 16, 26, 26));
    MasterEffectButton = StripLook::makeSwitch(BackGround, "MasterEffectButton", QRect(29, 245, 31, 10),
                                               "pirel_OFF_PRL.png", 5, true, Qt::black);
    MasterFader = StripLook::makeFader(BackGround, "MasterFader", QRect(37, 276, 20, 132),
                                       "pirel_MasterSliderKnob.png");
    // Bound and labelled in languageChange, then hidden and unbound by init.
    ChorusType_2 = makeTypePopup(BackGround, "ChorusType_2", QRect(9, 208, 71, 11), 1);
    ChorusType = makeTypePopup(BackGround, "ChorusType", QRect(9, 173, 71, 11), 2);
    ReverbType = makeTypePopup(BackGround, "ReverbType", QRect(9, 149, 71, 11), 1);
    MasterEqLowDial = makeEqKnob(BackGround, "MasterEqLowDial", QRect(31, 109, 26, 26));
    MasterEqLowMidDial = makeEqKnob(BackGround, "MasterEqLowMidDial", QRect(31, 78, 26, 26));

    // Runs inside the base constructor, so MasterStrip's version applies even to MasterStripEx.
    languageChange();

    // This chain passes through the master-effect controls; init then links ChorusType straight to
    // MasterFader, which skips them.
    setTabOrder(MasterEqHiDial, MasterEqHiMidDial);
    setTabOrder(MasterEqHiMidDial, MasterEqLowMidDial);
    setTabOrder(MasterEqLowMidDial, MasterEqLowDial);
    setTabOrder(MasterEqLowDial, ReverbType);
    setTabOrder(ReverbType, ChorusType);
    setTabOrder(ChorusType, ChorusType_2);
    setTabOrder(ChorusType_2, MasterEffectButton);
    setTabOrder(MasterEffectButton, MasterFader);
    setTabOrder(MasterFader, DetailButton);

    connect(DetailButton, SIGNAL(clicked()), this, SLOT(openDetail()));

    // Must follow languageChange: init clears the master-effect addresses that languageChange has
    // just set.
    init();
}

MasterStrip::~MasterStrip() = default;

void MasterStrip::languageChange()
{
    setWindowTitle(tr("MasterStrip"));
    DetailButton->setText(QString());
    MasterEffectButton->setText(QString());
    MasterEqHiMidDial->setNamedAddress(tr("00kCommon/kCommEQHiMidGain"));
    MasterEqHiDial->setNamedAddress(tr("00kCommon/kCommEQHiGain"));
    MasterEffectButton->setNamedAddress(tr("FBkCommonMasterEF/kMasterEFSw"));
    MasterFader->setNamedAddress(tr("00kCommon/kCommMasterVol"));
    ChorusType_2->setNamedAddress(tr("00kCommonMasterEF/kMasterEFType"));
    // The selectors show these texts until the API supplies their real labels.
    ChorusType_2->setText(tr("V-Distortion"));
    ChorusType->setNamedAddress(tr("FBkCommonChorus/kChoType"));
    ChorusType->setText(tr("Chorus1"));
    ReverbType->setNamedAddress(tr("FBkCommonReverb/kRevType"));
    ReverbType->setText(tr("Hall1"));
    MasterEqLowDial->setNamedAddress(tr("FBkCommon/kCommEQLoGain"));
    MasterEqLowMidDial->setNamedAddress(tr("00kCommon/kCommEQLoMidGain"));
}

void MasterStrip::init()
{
    // The strip draws its whole area on every paint.
    setAttribute(Qt::WA_StaticContents);
    m_collapsible = 0;
    // The master effect is not offered here: its switch and type stay hidden and unbound.
    MasterEffectButton->hide();
    MasterEffectButton->setNamedAddress(QString());
    ChorusType_2->hide();
    ChorusType_2->setNamedAddress(QString());
    // Closes the gap that the hidden controls leave in the tab chain.
    setTabOrder(ChorusType, MasterFader);
}

void MasterStrip::setUILayer(QWidget* widget, bool collapsible)
{
    appendUILayer(m_layers, m_collapsible, widget, collapsible);
}

void MasterStrip::openDetail()
{
    emit openMasterDetail();
}

void MasterStrip::setMemAPI(IMemAPI* api)
{
    m_memAPI = api;
    // A null API is stored, and the name step is skipped.
    if (!api)
        return;
    // Handing the current name back announces it once more to whoever shows it.
    if (auto* voices = dynamic_cast<IPirelVoiceData*>(api->MAPI_qself()))
        voices->setCurrentFileName(voices->getCurrentFileName());
}

void MasterStrip::initComboBoxesFromMemAPI()
{
    // Both searches go over every descendant of this strip by class name, and the hidden
    // ChorusType_2 is among the popups found. Each list is handed to initMenus with the setter for
    // its type.
    const QObjectList menus = queryList(this, "CPullDownMenu");
    NS_PirelUtils::initMenus(m_memAPI, &menus, &CPullDownMenu::setMenuItemList);
    const QObjectList popups = queryList(this, "CPopup");
    NS_PirelUtils::initMenus(m_memAPI, &popups, &CPopup::setLabels);
}
