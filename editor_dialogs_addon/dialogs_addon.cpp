// The dialogs add-on object: its entry, its description of the 50 editors and what it makes for
// each.

#include "dialogs_addon.h"

#include "AboutDialog.h"
#include "DialogsIEditorExtensions.h"
#include "FileIEditorExtensions.h"
#include "ListSelectIEditorExtensions.h"
#include "PartVoiceDialog.h"
#include "ReceiveDialog.h"
#include "ReceivingDialog.h"
#include "SetupDialog.h"
#include "StoreDialog.h"
#include "Toolbar.h"
#include "TransmitDialog.h"
#include "TransmitProgressIEditorExtensions.h"
#include "TransmittingDialog.h"
#include "VoiceListCategory.h"
#include "WaveListIEditorExtensions.h"
#include "presetreceivedialog.h"

#include <CDial.h>
#include <EditorGuids.h>
#include <EmbeddedImage.h>
#include <HelpViewer.h>
#include <IClientServices.h>
#include <IMemAPI.h>
#include <NS_Utilities.h>
#include <StoredSettings.h>

#include <QCoreApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMdiArea>
#include <QTimer>

void qInitImages_vorn_xpq21_editor_dialogs_addon();
void qCleanupImages_vorn_xpq21_editor_dialogs_addon();

// Defined after the included identifier, so it is made from it at load.
const Z_GUID DialogsAddOn::guid = EditorGuids::dialogsAddOn;

namespace {

// The images are there while the library is loaded.
const EmbeddedImagesWhileLoaded s_images(&qInitImages_vorn_xpq21_editor_dialogs_addon,
                                         &qCleanupImages_vorn_xpq21_editor_dialogs_addon);


// Translates in the "@MacOSX" context at the time of the call. Every menu title, entry text and
// accelerator text passes through it, so a key such as "Ctrl+R" can be translated too.
QString macText(const char* text)
{
    return QCoreApplication::translate("@MacOSX", text);
}

// A host menu. position orders it in the menu bar (File 1, Setup 2, Help 100), and id identifies
// it to the host.
struct Menu {
    QString title;
    int position;
    int id;
};

// One entry of a menu. position orders it inside that menu and id identifies it; name is the
// untranslated entry name and text is the translated label.
struct MenuEntry {
    Menu menu;
    int position;
    int id;
    QString name;
    QString text;
    // Empty for an entry without a key.
    QString accelerator;
};

Menu fileMenu()
{
    return {macText("&File"), 1, 1040};
}

Menu setupMenu()
{
    return {macText("&Setup"), 2, 1020};
}

Menu helpMenu()
{
    return {macText("&Help"), 100, 1050};
}

// The three objects are allocated here and stored in the record. menuPath joins the menu title and
// the entry text with "[/]", so New becomes "&File[/]&New". Both positions are cut to 16 bits.
void InitMenuInfo(TGP_Information* record, const Menu& menu, const MenuEntry& entry)
{
    record->entryName = new QString(entry.name);
    record->accelerator = new QKeySequence(entry.accelerator);
    record->menuPath = new QString(menu.title + QLatin1String("[/]") + entry.text);
    record->menuPosition = uint16_t(menu.position);
    record->entryPosition = uint16_t(entry.position);
    record->menuId = menu.id;
    record->entryId = entry.id;
}

// The menu entry of an editor index, or false for an index without one.
bool menuEntryOf(int index, MenuEntry& entry)
{
    // An empty accelerator is never translated and becomes an empty QString, which gives an empty
    // key sequence.
    const auto make = [](const Menu& menu, int position, int id, const char* name, const char* text,
                         const char* accelerator) {
        return MenuEntry{menu, position, id, QString::fromLatin1(name), macText(text),
                         *accelerator ? macText(accelerator) : QString()};
    };
    // Only indexes 1 to 7, 12 to 15 and 33 have a menu entry. Positions do not follow the index
    // order: in Setup, Setup is 0, Transmit Multi 1, Receive Multi 2, Transmit Voice 3 and Receive
    // Voice 4.
    switch (index) {
    case 1:
        entry = make(helpMenu(), 0, 1150, "Manual", "&Manual...", "F1");
        return true;
    case 2:
        entry = make(helpMenu(), 1, 1151, "About", "&About...", "");
        return true;
    case 3:
        entry = make(setupMenu(), 4, 1111, "ReceiveVoice", "Receive Voice Bulk", "");
        return true;
    case 4:
        entry = make(setupMenu(), 2, 1109, "Receive Multi", "Receive Multi Bulk", "Ctrl+R");
        return true;
    case 5:
        entry = make(setupMenu(), 0, 1107, "Setup", "Set&up...", "");
        return true;
    case 6:
        entry = make(setupMenu(), 3, 1110, "TransmitVoice", "Transmit Voice Bulk...", "");
        return true;
    case 7:
        entry = make(setupMenu(), 1, 1108, "Transmit Multi", "Transmit Multi Bulk", "Ctrl+T");
        return true;
    case 12:
        entry = make(fileMenu(), 1, 1113, "New", "&New", "Ctrl+N");
        return true;
    case 13:
        entry = make(fileMenu(), 2, 1114, "Open", "&Open...", "Ctrl+O");
        return true;
    case 14:
        entry = make(fileMenu(), 3, 1115, "Import", "&Import Voice...", "Ctrl+I");
        return true;
    case 15:
        entry = make(fileMenu(), 4, 1116, "Save", "&Save", "Ctrl+S");
        return true;
    case 33:
        entry = make(fileMenu(), 5, 1117, "SaveAs", "Save &As...", "");
        return true;
    default:
        return false;
    }
}

// The entry name of an index without a menu entry; null for none.
const char* plainEntryName(int index)
{
    // Indexes 17 to 32 are the 16 part voice lists; GP_create gives each the channel index minus
    // 17.
    if (index >= 17 && index <= 32)
        return "Part Voice";
    if (index >= 39 && index <= 41)
        return "Phrase Select";
    if (index >= 42 && index <= 45)
        return "Wave Select";
    // Index 38 shares the name "Wave Select" with 42 to 45 but picks a drum key wave. Indexes 34
    // to 37 and 46 to 49 get no name.
    switch (index) {
    case 8:
        return "Voice List";
    case 9:
        return "Receive Preset Voices";
    case 10:
        return "Arp Select";
    case 11:
        return "Toolbar";
    case 16:
        return "Close";
    case 38:
        return "Wave Select";
    default:
        return nullptr;
    }
}

// Wraps dialog class T in the editor extension wrapper; the label is converted from Latin-1, and
// the name may be null.
template <class T>
QWidget* newDialog(DialogsAddOn* addOn, IClientServices* services, QWidget* parent, const char* name,
                   const char* label)
{
    return new DialogsIEditorExtensions<T>(addOn, services, parent, name, QString::fromLatin1(label));
}

} // namespace

void COMPRINTF(const char*, ...)
{
}

// ---- The object --------------------------------------------------------------------------------

DialogsAddOn::DialogsAddOn()
{
    COMPRINTF("DialogsAddOn::DialogsAddOn() Constructor called - useCount: 1");
}

// The toolbar is not deleted here because the main window owns it. Each helper whose timer has not
// yet fired is deleted so that it cannot call into this destroyed object; a helper that has
// already gone reads as null, and deleting null does nothing.
DialogsAddOn::~DialogsAddOn()
{
    m_toolbar = nullptr;
    for (const QPointer<DialogsAddOnHelper>& helper : qAsConst(m_pendingHelpers))
        delete helper.data();
}

// Passes the call to the base count and traces the result.
uint32_t DialogsAddOn::AddRef()
{
    const uint32_t count = CGenericEditorAddOn::AddRef();
    COMPRINTF("DialogsAddOn:: AddRef() yields:%ld", long(count));
    return count;
}

uint32_t DialogsAddOn::Release()
{
    // Traced before the count falls: the last Release ends the object.
    const uint32_t count = CGenericEditorAddOn::Release();
    COMPRINTF("DialogsAddOn::Release() yields:%ld", long(count));
    return count;
}

int32_t DialogsAddOn::GP_initialize(IMemAPI* api, IClientServices* services)
{
    // Registers the embedded images before any editor is made.
    qInitImages_vorn_xpq21_editor_dialogs_addon();
    m_pMemAPI = api;
    m_pClientServices = services;
    // Only the value 1 asks for drags; anything else stored leaves the dials rotating.
    const int vertical = StoredSettings::open()->value(QLatin1String(StoredSettings::kVerticalDials), 0).toInt();
    // The dial mode is global to CDial and is set once here, before any editor exists.
    CDial::setVerticalMode(vertical == 1);
    // Both interfaces must be present. The client services refresh their port information first,
    // then the memory API takes its ports from the preferences.
    if (api && services) {
        services->CS_updatePortInformation();
        api->MAPI_setPortsFromPreferences();
    }
    return ResultCodes::kSuccess;
}

// Holds nothing to release, so it always reports success.
int32_t DialogsAddOn::GP_terminate()
{
    return ResultCodes::kSuccess;
}

// Acts on three events and ignores the rest; every event returns success.
int32_t DialogsAddOn::GP_uiEvent(unsigned event)
{
    switch (event) {
    // Once the menus exist, the toolbar editor is opened through the host. GP_create makes it at
    // most once.
    case GP_UI_MENUS_BUILT:
        if (m_pClientServices) {
            QWidget* widget = nullptr;
            m_pClientServices->CS_openEditor(guid.toQUuid(), kToolbarEditor, &widget, nullptr, true);
        }
        break;
    // The toolbar is looked up through the host, not through m_toolbar. Its event filter is taken
    // off the main window only when both still exist.
    case GP_UI_REMOVED: {
        if (!m_pMemAPI || !m_pClientServices)
            break;
        QWidget* toolbar = nullptr;
        m_pClientServices->CS_isEditorOpened(guid.toQUuid(), kToolbarEditor, &toolbar);
        QWidget* main = mainWindow();
        if (main && toolbar)
            main->removeEventFilter(toolbar);
        break;
    }
    // After the saved editors reopen, a helper opens the preset receive dialog 250 ms later. Null
    // pointers left by helpers that already ran are pruned first, so the list does not grow.
    case GP_UI_EDITORS_REOPENED: {
        auto* helper = new DialogsAddOnHelper(this);
        m_pendingHelpers.removeAll(nullptr);
        m_pendingHelpers.append(helper);
        QTimer::singleShot(250, helper, SLOT(performAction()));
        break;
    }
    default:
        break;
    }
    return ResultCodes::kSuccess;
}

int DialogsAddOn::GP_editorCount(int32_t* status)
{
    // The status is cleared and the count is always 50, whatever the state.
    clearStatus(status);
    return kEditorCount;
}

// Every record starts as a single-instance command of this add-on's class, takes its name and menu
// data from menuEntryOf or plainEntryName, and then gets per-index flags. Index 4 gives the Setup
// menu, position 2, name "Receive Multi", path "&Setup[/]Receive Multi Bulk" and Ctrl+R. An index
// with neither, such as 34, carries only the class id and flags.
TGP_Information* DialogsAddOn::GP_inforamtion(int index, int32_t* status)
{
    clearStatus(status);
    TGP_Information* record = newInformation();
    record->classId = guid.toQUuid();
    record->flags = GP_FLAG_SINGLE_INSTANCE | GP_FLAG_COMMAND;

    // The part voice lists get an explicit empty key sequence.
    if (index >= 17 && index <= 32)
        record->accelerator = new QKeySequence();

    MenuEntry entry;
    if (menuEntryOf(index, entry)) {
        InitMenuInfo(record, entry.menu, entry);
    } else if (const char* name = plainEntryName(index)) {
        record->entryName = new QString(QString::fromLatin1(name));
    }

    // About takes a separator; the toolbar loses the command flag; Close and Save As are marked
    // no-lock. Close also gets entry position 100, although it has no menu entry of its own.
    switch (index) {
    case 2:
        record->flags |= GP_FLAG_SEPARATOR;
        break;
    case 11:
        record->flags &= uint16_t(~GP_FLAG_COMMAND);
        break;
    case 16:
        record->flags |= GP_FLAG_SEPARATOR | GP_FLAG_NO_LOCK;
        record->entryPosition = 100;
        break;
    case 33:
        record->flags |= GP_FLAG_NO_LOCK;
        break;
    default:
        break;
    }
    return record;
}

// Null when the memory API is absent or has no workspace. In that case dialogs are made without a
// parent and the toolbar gets a null main window.
QWidget* DialogsAddOn::mainWindow() const
{
    QMdiArea* workspace = m_pMemAPI ? m_pMemAPI->MAPI_workspace(nullptr) : nullptr;
    return workspace ? workspace->parentWidget() : nullptr;
}

// Index ranges are checked first, then single indexes. Dialogs and pickers are returned to the
// host, while Help, Close and the file commands act and return null.
QWidget* DialogsAddOn::GP_create(int index, int32_t* status)
{
    QWidget* parent = mainWindow();
    clearStatus(status);
    IClientServices* services = m_pClientServices;

    if (index >= 17 && index <= 32) {
        auto* list = new DialogsIEditorExtensions<VoiceList>(this, services, parent, nullptr, QStringLiteral("Voice"));
        // Index 17 gives channel 0 and index 32 gives channel 15.
        list->setChannel(index - 17);
        return list;
    }
    if (index >= 39 && index <= 41) {
        // Index 39 is the normal audition phrase, 40 the drum one and 41 the plugin one.
        static const char* const kPhrases[] = {"00kNormalAudition/kNrmAudPhraseNumber",
                                               "00kDrumAudition/kDrmAudPhraseNumber",
                                               "00kPluginAudition/kPlgAudPhraseNumber"};
        return new ListSelectIEditorExtensions(this, services, QString::fromLatin1(kPhrases[index - 39]), true, parent,
                                               nullptr, QStringLiteral("Audition Phrase List"));
    }
    if (index >= 42 && index <= 45) {
        auto* picker = new WaveListIEditorExtensions(this, services, QStringLiteral("FEkNormalElement/kNrmElmWaveNumber"),
                                                     parent, nullptr, QStringLiteral("Wave List (Normal ELement)"));
        // Index 42 gives element 1 and index 45 gives element 4.
        picker->setNormalElement(index - 41);
        return picker;
    }

    // Each case that breaks out of the switch replaces this value; every other case returns.
    FileIEditorExtensions::SaveType command = FileIEditorExtensions::New;
    switch (index) {
    // Only shows the manual PDF; no editor is made, so null is returned.
    case kHelpEditor: {
        const QString title = QCoreApplication::translate("@default", "PIREL-VORN Tessora");
        // The viewer finds the manual beside the editor component, as the client services' help does.
        QString identifier = HelpViewer::identifier(title);
        NS_Utilities::ShowHelpDocumentation(title, nullptr, QCoreApplication::translate("@default", "Manual.pdf"),
                                            &identifier);
        return nullptr;
    }
    case 2:
        return newDialog<AboutDialog>(this, services, parent, "About box", "About");
    case 3:
        return newDialog<ReceiveDialog>(this, services, parent, nullptr, "Receive");
    case 4:
        return newDialog<ReceivingDialog>(this, services, parent, nullptr, "Receiving");
    case kSetupEditor:
        return newDialog<SetupDialog>(this, services, parent, nullptr, "Setup");
    case 6:
        return newDialog<TransmitDialog>(this, services, parent, nullptr, "Transmit");
    case 7:
        return newDialog<TransmittingDialog>(this, services, parent, nullptr, "Transmitting");
    case 8:
        return newDialog<VoiceListCategory>(this, services, parent, nullptr, "Voice List");
    case kPresetReceiveEditor:
        return newDialog<PresetReceiveDialog>(this, services, parent, nullptr, "Preset Receive Dialog");
    case 37:
        return newDialog<StoreDialog>(this, services, parent, nullptr, "Store");
    case 10:
        return new ListSelectIEditorExtensions(this, services, QStringLiteral("00kCommon/kCommARPType"), true, parent,
                                               nullptr, QStringLiteral("Arp Select Dialog"));
    case 38:
        return new WaveListIEditorExtensions(this, services, QStringLiteral("FEkDrumKey/kDrmKeyWaveNumber"), parent,
                                             nullptr, QStringLiteral("Wave List (DrumKey)"));
    case 34:
        return new TransmitProgressIEditorExtensions(this, services, new MonitorEditVoiceAction, parent, nullptr,
                                                     QStringLiteral("Transmitting"));
    case 36:
        return new TransmitProgressIEditorExtensions(this, services, new MonitorVoiceAction, parent, nullptr,
                                                     QStringLiteral("Transmitting"));
    case kToolbarEditor: {
        // At most one toolbar exists at a time. The guarded pointer turns null when the main
        // window deletes it, and then a new one can be made.
        if (m_toolbar)
            return nullptr;
        auto* toolbar = new ToolbarIEditorExtensions(this, services, qobject_cast<QMainWindow*>(parent));
        m_toolbar = toolbar;
        if (m_pMemAPI) {
            // The toolbar follows the memory API's file name, dirty state and compare mode through
            // these three connections.
            m_pMemAPI->MAPI_signalSlot(SIGNAL(currentFileNameChanged(const QString&)), toolbar,
                                       SLOT(SetDisplayString(const QString&)), true);
            m_pMemAPI->MAPI_signalSlot(SIGNAL(onDirty(bool)), toolbar, SLOT(OnDirty(bool)), true);
            m_pMemAPI->MAPI_signalSlot(SIGNAL(enterCompareMode(bool)), toolbar, SLOT(OnEnterCompareMode(bool)), true);
        }
        return toolbar;
    }
    case 12:
        command = FileIEditorExtensions::New;
        break;
    case 13:
        command = FileIEditorExtensions::Open;
        break;
    case 14:
        command = FileIEditorExtensions::ImportVoice;
        break;
    case 15:
        command = FileIEditorExtensions::Save;
        break;
    case 33:
        command = FileIEditorExtensions::SaveAs;
        break;
    case 16:
        // Close asks the host to close the parent window and makes no widget.
        if (services)
            services->CS_closeParent();
        return nullptr;
    default:
        return nullptr;
    }

    // The host never sees a file command: it runs on its own once the menu has closed, and goes
    // with the main window if that goes first.
    auto* file = new FileIEditorExtensions(command, this, parent);
    // The command gets the memory API now and runs 50 ms later through its EX_execute slot.
    file->EX_postInitialize(m_pMemAPI);
    QTimer::singleShot(50, file, SLOT(EX_execute()));
    return nullptr;
}

IEditorExtensions* DialogsAddOn::GP_extension(QWidget* editor, int32_t* status)
{
    clearStatus(status);
    // Null for a null editor or for a widget that is not an editor extension.
    return editor ? dynamic_cast<IEditorExtensions*>(editor) : nullptr;
}

// Asks the host to open editor 9, which GP_create builds as the preset receive dialog. Nothing
// happens before GP_initialize has stored the client services.
void DialogsAddOn::do_openPRESETRECEIVEDIALOG()
{
    if (!m_pClientServices)
        return;
    QWidget* widget = nullptr;
    m_pClientServices->CS_openEditor(guid.toQUuid(), kPresetReceiveEditor, &widget, nullptr, true);
}

// ---- The deferred opening ----------------------------------------------------------------------

DialogsAddOnHelper::DialogsAddOnHelper(DialogsAddOn* addOn)
    : m_pAddOn(addOn)
{
}

// Runs once, from the timer. The raw add-on pointer stays valid because the add-on's destructor
// deletes every helper that has not run. deleteLater turns this helper's entry in the pending list
// null, and the next reopen event prunes it.
void DialogsAddOnHelper::performAction()
{
    if (m_pAddOn)
        m_pAddOn->do_openPRESETRECEIVEDIALOG();
    deleteLater();
}

// The exported entry point the host loads. It returns a new add-on, which the base class's AddRef
// and Release count from then on.
extern "C" Q_DECL_EXPORT IGenericEditorPluginInterface* pirel_vorn_xpq_factory()
{
    return new DialogsAddOn;
}
