/*
 * Builds the editor's toolbar and routes its buttons to the host. CPirelToolbar makes the common
 * buttons and wires them by slot name to a receiver. CXPQToolbar adds a mixer button and a label
 * for the document's name. ToolbarIEditorExtensions is its own receiver: each launch slot asks the
 * client services to open an editor by module identifier and index, and the label text comes from
 * the voice data's file name and dirty flag. The buttons must be created before the signals are
 * connected.
 */
#include "Toolbar.h"

#include "EditorExtensionsCast.h"
#include "ModuleAnswer.h"
#include "dialogs_addon.h"
#include "queryList.h"

#include <IClientServices.h>
#include <IMemAPI.h>
#include <IPirelVoiceData.h>
#include <QMimeSourceFactory.h>
#include <ResultCodes.h>

#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QToolButton>

#include <algorithm>

namespace {

// The first tool button below `root` with that name, in the order the controls were made.
QToolButton* firstButtonNamed(const QObject* root, const char* name)
{
    // The cast below holds because queryList is asked for QToolButton objects only.
    for (QObject* object : queryList(root, "QToolButton")) {
        if (object->objectName() == QLatin1String(name))
            return static_cast<QToolButton*>(object);
    }
    return nullptr;
}

} // namespace

// ---- CPirelToolbar ----------------------------------------------------------------------------------

CPirelToolbar::CPirelToolbar(QMainWindow* mainWindow, const char* name)
    : QToolBar(mainWindow)
{
    // Without a name the toolbar is still found under its class name.
    setObjectName(QString::fromLatin1(name ? name : "CPirelToolbar"));
    setMovable(false);
    // Without a main window the toolbar is made but docked nowhere.
    if (mainWindow)
        mainWindow->addToolBar(this);
}

void CPirelToolbar::languageChange()
{
}

void CPirelToolbar::SetDisplayString(const QString& text)
{
    // The label exists only after CXPQToolbar::CreateButtons; text set before that is dropped.
    if (m_pDisplayLabel)
        m_pDisplayLabel->setText(text);
}

void CPirelToolbar::OnDirty(bool)
{
}

QToolButton* CPirelToolbar::addButton(const char* name, const char* image, const char* tooltip)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    const QPixmap pixmap = fromMimeSource(QString::fromLatin1(image));
    button->setIcon(QIcon(pixmap));
    // The glyphs are drawn for their own size; the style's toolbar size would blur them.
    button->setIconSize(pixmap.size());
    // The tooltip is looked up in the @tooltips context; untranslated, the English source text is
    // shown.
    button->setToolTip(QCoreApplication::translate("@tooltips", tooltip));
    addWidget(button);
    return button;
}

void CPirelToolbar::CreateCommonButtons()
{
    // Buttons appear in the order they are added, separators included.
    m_pOpenButton = addButton("OpenButton", "pirel_ToolbarOpen.png", "Open...");
    m_pSaveButton = addButton("SaveButton", "pirel_ToolbarSave.png", "Save...");
    addSeparator();
    m_pSetupButton = addButton("SetupButton", "pirel_ToolbarSetup.png", "Setup...");
    addSeparator();
    m_pTransmitButton = addButton("TransmitButton", "pirel_ToolbarTransmitMulti.png", "Transmit Multi Bulk");
    m_pReceiveButton = addButton("ReceiveButton", "pirel_ToolbarReceiveMulti.png", "Receive Multi Bulk");
}

void CPirelToolbar::ConnectCommonSignals(QObject* receiver)
{
    // String-based connections are checked only at run time: a slot missing from the receiver, or
    // a button not yet made, leaves that click unconnected with a warning.
    connect(m_pOpenButton, SIGNAL(clicked()), receiver, SLOT(launchOpen()));
    connect(m_pSetupButton, SIGNAL(clicked()), receiver, SLOT(launchSetup()));
    connect(m_pSaveButton, SIGNAL(clicked()), receiver, SLOT(launchSave()));
    connect(m_pTransmitButton, SIGNAL(clicked()), receiver, SLOT(launchTransmit()));
    connect(m_pReceiveButton, SIGNAL(clicked()), receiver, SLOT(launchReceive()));
}

// ---- CXPQToolbar ------------------------------------------------------------------------------------

CXPQToolbar::CXPQToolbar(QMainWindow* mainWindow, const char* name)
    : CPirelToolbar(mainWindow, name)
{
}

void CXPQToolbar::CreateButtons()
{
    CreateCommonButtons();
    addSeparator();
    m_pMixerButton = addButton("MixerButton", "pirel_ToolbarMixerIcon.png", "Show Part Mixer");
    m_pDisplayLabel = new QLabel(this);
    m_pDisplayLabel->setObjectName(QStringLiteral("DocumentNameLabel"));
    addWidget(m_pDisplayLabel);

    // Room for a document's name: the main window's layout keeps the toolbar at least this big.
    const QSize hint = minimumSizeHint();
    // Each side is the larger of the hint and the floor; a hint of 180 by 30 gives 300 by 34.
    const QSize least(std::max(hint.width(), 300), std::max(hint.height(), 34));
    setMinimumSize(least);
    resize(least);
}

void CXPQToolbar::ConnectSignals(QObject* receiver)
{
    ConnectCommonSignals(receiver);
    connect(m_pMixerButton, SIGNAL(clicked()), receiver, SLOT(launchMixer()));
}

void CXPQToolbar::languageChange()
{
}

// ---- ToolbarIEditorExtensions -----------------------------------------------------------------------

ToolbarIEditorExtensions::ToolbarIEditorExtensions(IGenericEditorPluginInterface* module, IClientServices* services,
                                                   QMainWindow* mainWindow)
    : CXPQToolbar(mainWindow, nullptr)
    , m_pModule(module)
    , m_pClientServices(services)
{
    // CreateButtons must come first, since ConnectSignals connects the buttons it makes.
    CreateButtons();
    ConnectSignals(this);
}

void* ToolbarIEditorExtensions::qt_cast(const char* className)
{
    return castEditorExtensions(this, className);
}

int32_t ToolbarIEditorExtensions::ppd_save(QVariant*)
{
    return ResultCodes::kSuccess;
}

int32_t ToolbarIEditorExtensions::ppd_load(const QVariant*)
{
    return ResultCodes::kSuccess;
}

int32_t ToolbarIEditorExtensions::EX_postInitialize(IMemAPI* api)
{
    // The label is refreshed as soon as the memory API is known; the empty argument is ignored, as
    // SetDisplayString builds its own text.
    m_pMemAPI = api;
    SetDisplayString(QString());
    return ResultCodes::kSuccess;
}

int32_t ToolbarIEditorExtensions::EX_execute()
{
    return ResultCodes::kSuccess;
}

int32_t ToolbarIEditorExtensions::EX_module(IGenericEditorPluginInterface** out)
{
    return answerModule(m_pModule, out);
}

IMemAPI* ToolbarIEditorExtensions::memapi() const
{
    return m_pMemAPI;
}

IPirelVoiceData* ToolbarIEditorExtensions::voiceData() const
{
    return m_pMemAPI ? dynamic_cast<IPirelVoiceData*>(m_pMemAPI->MAPI_qself()) : nullptr;
}

void ToolbarIEditorExtensions::openEditor(const QUuid& classId, int index)
{
    // Without client services every launch slot does nothing.
    if (!m_pClientServices)
        return;
    QWidget* widget = nullptr;
    // The widget the host hands back is not used here.
    m_pClientServices->CS_openEditor(classId, index, &widget, nullptr, true);
}

void ToolbarIEditorExtensions::launchSetup()
{
    openEditor(DialogsAddOn::guid.toQUuid(), DialogsAddOn::kSetupEditor);
}

void ToolbarIEditorExtensions::launchSave()
{
    openEditor(DialogsAddOn::guid.toQUuid(), 15);
}

void ToolbarIEditorExtensions::launchOpen()
{
    openEditor(DialogsAddOn::guid.toQUuid(), 13);
}

void ToolbarIEditorExtensions::launchTransmit()
{
    openEditor(DialogsAddOn::guid.toQUuid(), 7);
}

void ToolbarIEditorExtensions::launchReceive()
{
    openEditor(DialogsAddOn::guid.toQUuid(), 4);
}

void ToolbarIEditorExtensions::launchMixer()
{
    openEditor(LayerAddOnModule::guid.toQUuid(), 1);
}

void ToolbarIEditorExtensions::launchStore()
{
    openEditor(DialogsAddOn::guid.toQUuid(), 37);
}

void ToolbarIEditorExtensions::OnShowEditWindow()
{
    openEditor(VoiceLibraryModule::guid.toQUuid(), 8);
}

void ToolbarIEditorExtensions::OnMonitor()
{
    // Each call flips the mode; nothing happens without voice data.
    if (IPirelVoiceData* voice = voiceData())
        voice->setMonitorMode(!voice->monitorMode());
}

void ToolbarIEditorExtensions::OnImport()
{
    openEditor(VoiceLibraryModule::guid.toQUuid(), 2);
}

void ToolbarIEditorExtensions::OnStore()
{
    launchStore();
}

void ToolbarIEditorExtensions::OnCompare()
{
    if (IPirelVoiceData* voice = voiceData())
        voice->setCompareMode(!voice->compareMode());
}

void ToolbarIEditorExtensions::OnShowLibraryWindow()
{
    openEditor(VoiceLibraryModule::guid.toQUuid(), 1);
}

void ToolbarIEditorExtensions::OnEnterCompareMode(bool on)
{
    // Buttons are found by object name; when none of that name is below the toolbar, that step is
    // skipped.
    if (QToolButton* compare = firstButtonNamed(this, "CompareButton"))
        compare->setChecked(on);
    if (QToolButton* store = firstButtonNamed(this, "StoreButton"))
        store->setEnabled(!on);
}

void ToolbarIEditorExtensions::OnDirty(bool)
{
    // Any change of the dirty flag rebuilds the label, so the trailing asterisk follows it.
    SetDisplayString(QString());
}

void ToolbarIEditorExtensions::SetDisplayString(const QString&)
{
    IPirelVoiceData* voice = voiceData();
    if (!voice)
        return;
    // A file name Demo on a dirty document shows as Demo*; with no file name, Untitled or
    // Untitled* is shown.
    QString text = voice->getCurrentFileName();
    if (text.isEmpty())
        text = QCoreApplication::translate("@default", "Untitled");
    if (voice->isDocDirty())
        text += QLatin1Char('*');
    // The base class is called by name, so the text reaches the label without coming back to this
    // override.
    CPirelToolbar::SetDisplayString(text);
}
