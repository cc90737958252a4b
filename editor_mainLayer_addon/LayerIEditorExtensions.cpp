/*
 * Builds the part mixer window and routes its requests. The constructor places sixteen strips 46
 * pixels apart, lifts each voice name into a staggered row, and adds the master strip on the
 * right. EX_postInitialize connects every strip and the master to the memory API and builds a map
 * from parameter keys to the controls bound to them. It also subscribes to two API signals.
 * openGuiWindow opens detail editors. remoteControlFocus either focuses one of this window's
 * controls or passes the request to the editor in front.
 */
#include "LayerIEditorExtensions.h"

#include "ChannelStrip.h"
#include "MasterStrip.h"
#include "layer_addon.h"

#include <CHotspotLabel.h>
#include <COnOffButton.h>
#include <CPixmapSwitcher.h>
#include <EX_postInitializeHelper.h>
#include <EditorExtensionsCast.h>
#include <EditorGuids.h>
#include <FocusTargets.h>
#include <IClientServices.h>
#include <IMemAPI.h>
#include <ModuleAnswer.h>
#include <NS_Utilities.h>
#include <ResultCodes.h>
#include <TMemProxy.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QLabel>
#include <QUuid>

using namespace ResultCodes;

namespace {

// Builds the same key that remoteControlFocus looks up, from the control's element, channel and
// parameter.
int32_t widgetKey(const TMemProxy& control)
{
    return controlKey(control.element, control.channel, control.parameter);
}

} // namespace

LayerIEditorExtensions::LayerIEditorExtensions(LayerAddOn* addOn, IClientServices* services, QWidget* parent,
                                               const char* name, Qt::WindowFlags flags)
    : QFrame(parent, flags), m_addOn(addOn), m_services(services)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setFixedSize(841, 511);

    for (int i = 1; i <= 16; ++i) {
        auto* strip = new ChannelStripEx(this, "ChannelStrip");
        strip->setLayerNumber(i - 1);
        // x = 46·i − 40 puts strip 1 at 6 and strip 16 at 696. Strip 16 then ends at 739, just
        // left of the master strip at 744.
        strip->setGeometry(46 * i - 40, 4, 43, 501);
        // Part 1's header stands apart; the others alternate so neighbours can be told apart.
        strip->ChannelVoiceBackGround->setCurrentImage(i == 1 ? 0 : (i % 2) + 1);
        strip->ChPartNumber->setText(QCoreApplication::translate("@default", "Part ") + QString::number(i));
        connect(strip, SIGNAL(openPartDetail(int)), this, SLOT(openPartDetail(int)));
        connect(strip, SIGNAL(openVoiceDialog(int)), this, SLOT(openVoiceDialog(int)));
        m_strips[i - 1] = strip;
    }
    // A voice name is wider than its strip: the names lie in two staggered rows in the window so
    // that neighbours never overlap.
    for (int n = 16; n >= 1; --n) {
        CHotspotLabel* name = m_strips[n - 1]->ChVoiceName;
        name->setParent(this);
        name->move(46 * n - 38, n % 2 ? 44 : 60);
        name->show();
    }

    m_master = new MasterStripEx(this, "MasterStrip");
    m_master->setGeometry(744, 78, 91, 428);
    connect(m_master, SIGNAL(openMasterDetail()), this, SLOT(openCommonDetail()));

    auto* dummy = new COnOffButton(this, "DummyButton");
    dummy->setFocusPolicy(Qt::NoFocus);
    dummy->setNamedAddress(QString());
    dummy->hide();
}

LayerIEditorExtensions::~LayerIEditorExtensions() = default;

ChannelStrip* LayerIEditorExtensions::strip(int number) const
{
    // Out-of-range numbers, 0 included, give null rather than indexing past the array.
    return number >= 1 && number <= 16 ? m_strips[number - 1] : nullptr;
}

void* LayerIEditorExtensions::qt_cast(const char* className)
{
    return castEditorExtensions(this, className);
}

int32_t LayerIEditorExtensions::ppd_save(QVariant*)
{
    return kSuccess;
}

int32_t LayerIEditorExtensions::ppd_load(const QVariant*)
{
    return kSuccess;
}

int32_t LayerIEditorExtensions::EX_execute()
{
    return kNotImplemented;
}

int32_t LayerIEditorExtensions::EX_module(IGenericEditorPluginInterface** owner)
{
    return answerModule(m_addOn, owner);
}

int32_t LayerIEditorExtensions::EX_postInitialize(IMemAPI* api)
{
    // Passing the same API again does nothing, so the strips' observers and the API signal
    // connections are not made twice.
    if (api == m_memAPI)
        return kSuccess;
    m_memAPI = api;

    EX_postInitializeHelper(this, memapi(), "ChannelStrip", 0, 1);
    // Each strip replaces the observers it had for any earlier API.
    for (ChannelStrip* strip : m_strips)
        strip->connectMemAPI(memapi());
    if (m_master && memapi()) {
        memapi()->MAPI_assignServer(m_master, 0);
        m_master->setMemAPI(memapi());
        m_master->initComboBoxesFromMemAPI();
    }
    // The key map is rebuilt for each new API.
    buildWidgetKeys();
    if (memapi()) {
        // Both names use Qt's SIGNAL()/SLOT() codes, "2" for a signal and "1" for a slot.
        memapi()->MAPI_signalSlot("2openGuiWindow(int,int,int)", this, "1openGuiWindow(int,int,int)", true);
        memapi()->MAPI_signalSlot("2remoteControlFocus(int,int,int)", this, "1remoteControlFocus(int,int,int)", true);
    }
    return kSuccess;
}

void LayerIEditorExtensions::buildWidgetKeys()
{
    m_widgetKeys = focusTargets(this, widgetKey, true);
}

void LayerIEditorExtensions::openEditor(const QUuid& classId, int index)
{
    if (!m_services)
        return;
    QWidget* window = nullptr;
    m_services->CS_openEditor(classId, index, &window, nullptr, true);
}

void LayerIEditorExtensions::openPartDetail(int part)
{
    // part counts from 0, so the part-detail editor gets index 1 to 16.
    openEditor(EditorGuids::partDetail.toQUuid(), part + 1);
}

void LayerIEditorExtensions::openCommonDetail()
{
    openEditor(EditorGuids::commonDetail.toQUuid(), 1);
}

void LayerIEditorExtensions::openVoiceDialog(int part)
{
    // Voice dialogs use indexes 17 to 32: part 0 gives 17 and part 15 gives 32.
    openEditor(EditorGuids::dialogsAddOn.toQUuid(), part + 17);
}

QWidget* LayerIEditorExtensions::frontEditor() const
{
    if (!m_services)
        return nullptr;
    QWidget* active = nullptr;
    if (m_services->CS_activeWindow(&active) != kSuccess)
        return nullptr;
    auto* view = qobject_cast<QAbstractScrollArea*>(active);
    if (!view || !view->viewport())
        return nullptr;
    const QObjectList& children = view->viewport()->children();
    return children.isEmpty() ? nullptr : qobject_cast<QWidget*>(children.first());
}

void LayerIEditorExtensions::openGuiWindow(int window, int page, int item)
{
    // With item −1, window 3 opens part detail with index 3. With any other item it opens index 3
    // + 16 = 19. Window 17 opens common detail, and anything else just focuses this window.
    if (window >= 1 && window <= 16)
        openPartDetail(item == -1 ? window - 1 : window + 15);
    else if (window == 17)
        openCommonDetail();
    else
        setFocus();

    QWidget* front = frontEditor();
    if (!front || front == this)
        return;
    // connect fails when the front editor has no such slot, and then nothing is sent. After the
    // emit, the connection is removed again so that later emits reach no one.
    if (connect(this, SIGNAL(guiWindowChanged(int,int,int)), front, SLOT(guiWindowChanged(int,int,int)))) {
        emit guiWindowChanged(window, page, item);
        disconnect(this, SIGNAL(guiWindowChanged(int,int,int)), nullptr, nullptr);
    }
}

void LayerIEditorExtensions::remoteControlFocus(int element, int part, int parameter)
{
    // Requests that come in while the main thread is not running, or without client services, are
    // dropped.
    if (!NS_Utilities::mainThreadRunning() || !m_services)
        return;
    QWidget* front = frontEditor();
    if (!front)
        return;
    if (front == this) {
        if (focusIsAt(element, part, parameter))
            return;
        // A key with no mapped control gives null, and the focus stays where it is.
        if (QWidget* widget = m_widgetKeys.value(controlKey(element, part, parameter), nullptr))
            widget->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The same temporary connection is used as in openGuiWindow, so only an editor with a matching
    // slot gets the request.
    if (connect(this, SIGNAL(remoteFocusChanged(int,int,int)), front, SLOT(remoteFocusChanged(int,int,int)))) {
        emit remoteFocusChanged(element, part, parameter);
        disconnect(this, SIGNAL(remoteFocusChanged(int,int,int)), nullptr, nullptr);
    }
}
