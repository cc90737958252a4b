/*
 * Builds the component that the host loads, scans and initialises the add-on libraries, routes
 * interface queries to five aggregated sub-objects, and turns the add-ons' editor descriptions
 * into menus and editors. The constructor is followed by Init_CompIMPInitialise, which makes the
 * mutex, preferences, add-on list and UI server, loads the add-ons, takes the memory-API factory
 * and creates the sub-objects. A final release is carried to the GUI thread through postRelease
 * and releaseCallback, where the UI, add-ons and memory API are freed under the recursive mutex
 * and the wrapper's disposal slot is queued. createUIElements initialises the add-ons, collects
 * and sorts their descriptions, and inserts menu items whose triggers reach the UI server's
 * editor_helper.
 */
#include "CompIMPInitialise.h"

#include "CUserInterfaceServer.h"
#include "CompIMPEventFilter.h"
#include "CompIMPNotificationSink.h"
#include "CompIMPServices.h"
#include "CompIPersistStream.h"
#include "CompIPropertyPage.h"
#include "CompISpecifyPropertyPages.h"
#include "ComponentFramework.h"
#include "EditorIPrefsQuery.h"
#include "ForwardCall.h"
#include "ObjectWrapper.h"
#include "SInfoPairSorter.h"
#include "TAddOnDescriptor.h"
#include "TReleaseCompletion.h"
#include "TSlotRouter.h"

#include <CAppServer.h>
#include <HostIdentifiers.h>
#include <IGenericEditorPluginInterface.h>
#include <NS_Utilities.h>
#include <PirelIMemAPI.h>
#include <TMarshallEvent.h>
#include <TModalDialogObserver.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QKeySequence>
#include <QMdiArea>
#include <QMenu>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <vector>

using namespace ResultCodes;

const char* const CompIMPInitialise::kBundleIdentifier = "org.vornproject.vorn_xpq21_genericeditor";

namespace {

// A release off the GUI thread gives the GUI thread this long to delete the component.
constexpr int kReleaseWaitMs = 4000;

// Every add-on library carries this suffix, whatever the platform's own; compared in lower case.
constexpr char kAddOnSuffix[] = ".dylib";
// The folder beside the component's module folder that holds the add-on libraries.
constexpr char kAddOnFolder[] = "addons";

// Atomic so that setMemAPIFactory and Init_CompIMPInitialise may swap and read it on different
// threads. It starts at MemAPI_Factory and is called once per initialised component.
std::atomic<CompIMPInitialise::MemAPIFactoryFunction> s_memAPIFactory{&MemAPI_Factory};

// The Qt form of the old toolkit's wakeUpGuiThread(): the GUI thread's dispatcher stops waiting.
void wakeUpGuiThread()
{
    // Without an application object there is no GUI thread to wake, so the call does nothing.
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(application->thread()))
        dispatcher->wakeUp();
}

// Gives a sub-object's one reference back; with the component's count at 0 this ends it.
template <class SubObject>
void releaseSubObject(SubObject*& subObject)
{
    // Null-safe and resets the pointer, so the destructor can run on a component whose sub-objects
    // were never made, and a repeated call does nothing.
    if (subObject)
        subObject->Release();
    subObject = nullptr;
}

// Makes a sub-object with this component as its outer object and runs its Init_.
template <class SubObject>
SubObject* makeSubObject(IUnknown* outer, int32_t (SubObject::*init)())
{
    auto* subObject = new SubObject(outer);
    (subObject->*init)();
    return subObject;
}

} // namespace

CompIMPInitialise::MemAPIFactoryFunction CompIMPInitialise::setMemAPIFactory(MemAPIFactoryFunction factory)
{
    // A null argument reinstalls MemAPI_Factory rather than storing null, so the call in
    // Init_CompIMPInitialise never goes through a null function; the previous function is returned
    // so a test can put it back.
    return s_memAPIFactory.exchange(factory ? factory : &MemAPI_Factory);
}

CompIMPInitialise::CompIMPInitialise()
    : TComponentObject<IMPInitialise>(nullptr, &CompIMPInitialise::NonDelegatingQueryInterface)
{
}

// Sub-objects go before the host's interfaces. After Destroy_CompIMPInitialise has disconnected,
// m_pAsyncOutput and m_pHost are already null, so these two releases act only when the component
// is deleted without that disconnection.
CompIMPInitialise::~CompIMPInitialise()
{
    releaseSubObject(m_pServices);
    releaseSubObject(m_pPersistStream);
    releaseSubObject(m_pEventFilter);
    releaseSubObject(m_pSpecifyPropertyPages);
    releaseSubObject(m_pNotificationSink);
    if (m_pAsyncOutput)
        m_pAsyncOutput->Release();
    if (m_pHost)
        m_pHost->Release();
}

// ---- Identity ------------------------------------------------------------------------------------

int32_t CompIMPInitialise::NonDelegatingQueryInterface(IUnknown* self, CFUUIDBytes interfaceId, void** out)
{
    if (!out)
        return kNoInterface;
    // The component itself answers IUnknown and IMPInitialise with a new reference; any other
    // identifier is passed to the sub-objects.
    if (isInterface(interfaceId, IUnknownInterfaceID()) || isInterface(interfaceId, IMPInitialiseInterfaceID())) {
        self->AddRef();
        *out = self;
        return kSuccess;
    }
    // `self` is the IMPInitialise face, so the cast goes through that base to reach the component.
    auto* component = static_cast<CompIMPInitialise*>(static_cast<IMPInitialise*>(self));
    // AggrQueryInterface takes a CFUUIDRef, so the bytes are wrapped in a temporary UUID object
    // and released right after the call. On failure *out is cleared, so the caller never sees a
    // leftover pointer.
    CFUUIDRef asked = CFUUIDCreateFromUUIDBytes(kCFAllocatorDefault, interfaceId);
    const int32_t result = component->AggrQueryInterface(asked, out);
    CFRelease(asked);
    if (result == kSuccess)
        return kSuccess;
    *out = nullptr;
    return kNoInterface;
}

int32_t CompIMPInitialise::AggrQueryInterface(CFUUIDRef interfaceId, void** out)
{
    if (!out)
        return kNoInterface;
    const CFUUIDBytes asked = CFUUIDGetUUIDBytes(interfaceId);
    // Null entries are skipped, which covers a component before Init or during destruction. This
    // order decides which sub-object wins when two could answer the same identifier.
    CComponentObject* const subObjects[] = {m_pServices, m_pEventFilter, m_pPersistStream, m_pNotificationSink,
                                            m_pSpecifyPropertyPages};
    for (CComponentObject* subObject : subObjects) {
        if (subObject && subObject->nonDelegatingQuery(asked, out) == kSuccess)
            return kSuccess;
    }
    *out = nullptr;
    return kNoInterface;
}

// ---- Construction --------------------------------------------------------------------------------

int32_t CompIMPInitialise::Init_CompIMPInitialise()
{
    // Set first, so m_pAppServer exists before the UI server and the add-ons are made.
    m_pAppServer = InitializeFramework();

    m_pCompletion = std::make_shared<TReleaseCompletion>();
    m_pMutex = std::make_unique<QRecursiveMutex>();
    // Starting page size, kept until the host moves the page through setPageSize.
    m_pageWidth = 996;
    m_pageHeight = 716;
    m_reopenSavedWindows = true;
    m_tearingDown = false;

    // The add-on list must exist before scanForAddOns, which appends to it.
    m_pPrefs = new EditorIPrefsQuery(this);
    m_pAddOns = new TAddOnList;
    m_pUIServer = new CUserInterfaceServer(this);
    scanForAddOns();
    // The factory is fetched once, and m_pMemAPIFactory holds its reference until the teardown.
    // The memory API itself is obtained only later, through obtainMemAPI during MPConnect.
    m_pMemAPIFactory = s_memAPIFactory.load()();

    m_pNotificationSink = makeSubObject(this, &CompIMPNotificationSink::Init_CompIMPNotificationSink);
    m_pSpecifyPropertyPages = makeSubObject(this, &CompISpecifyPropertyPages::Init_CompISpecifyPropertyPages);
    m_pEventFilter = makeSubObject(this, &CompIMPEventFilter::Init_CompIMPEventFilter);
    m_pPersistStream = makeSubObject(this, &CompIPersistStream::Init_CompIPersistStream);
    m_pServices = makeSubObject(this, &CompIMPServices::Init_CompIMPServices);

    // Raised once per initialised component.
    InterlockedExchangeAdd(&g_cComponents, 1);
    return kSuccess;
}

// ---- Add-ons -------------------------------------------------------------------------------------

void CompIMPInitialise::scanForAddOns()
{
    // Without a module location no add-on is loaded, and the component runs with an empty list.
    const QString moduleFolder = CompIMPServices::moduleLocation();
    if (moduleFolder.isEmpty())
        return;
    QDir dir(moduleFolder, QString(), QDir::IgnoreCase, QDir::AllEntries);
    // Only the add-on folder is listed: the folder above the module folder holds the component's
    // own libraries too, and another product's.
    if (!dir.cdUp() || !dir.cd(QLatin1String(kAddOnFolder)))
        return;
    QStringList paths;
    NS_Utilities::enumDirectory(dir, paths, true);

    const QLatin1String suffix(kAddOnSuffix);
    for (const QString& path : std::as_const(paths)) {
        // Only the last six characters are compared, in lower case: "Tool.DYLIB" qualifies,
        // "tool.so" is skipped.
        if (path.right(suffix.size()).toLower() != suffix)
            continue;
        // Held by unique_ptr so that a library without an add-on is unloaded through
        // unloadLibrary, while a loaded one passes ownership to its descriptor.
        auto library = std::make_unique<QLibrary>(path);
        const auto entry = reinterpret_cast<GP_FactoryFunction>(library->resolve(kGP_FactoryEntry));
        // A missing entry symbol and a null answer from it both count as no add-on.
        IGenericEditorPluginInterface* addOn = entry ? entry() : nullptr;
        if (!addOn) {
            unloadLibrary(library);
            continue;
        }
        // The path is opened as a directory and moved one level up, giving the folder that holds
        // the library: ".../addons/x/tool.dylib" gives ".../addons/x".
        QDir folder(path, QString(), QDir::IgnoreCase, QDir::AllEntries);
        folder.cdUp();
        m_pAddOns->append(new TAddOnDescriptor(std::move(library), addOn, folder));
    }
}

void CompIMPInitialise::initializeAddOnModules(CUserInterfaceServer* ui)
{
    // A recursive mutex, because createUIElements already holds it when it calls here.
    QMutexLocker lock(m_pMutex.get());
    if (!m_pAddOns || m_pAddOns->initialised())
        return;
    // Set before the loop, so a call that reaches here again while the add-ons are being
    // initialised returns at once.
    m_pAddOns->setInitialised(true);
    IClientServices* services = ui;
    for (TAddOnDescriptor* descriptor : m_pAddOns->descriptors()) {
        if (m_pMemAPI)
            descriptor->addOn->GP_initialize(m_pMemAPI, services);
    }
}

// ---- The final release ---------------------------------------------------------------------------

void CompIMPInitialise::finalRelease()
{
    Destroy_CompIMPInitialise();
}

void CompIMPInitialise::Destroy_CompIMPInitialise()
{
    // The disconnection and the memory API's closing-down mark run on every entry, including the
    // repeated ones after a post, before the tearing-down check.
    if (m_pHost)
        MPDisconnect();
    if (m_pMemAPI)
        m_pMemAPI->MAPI_closingDown(true);
    if (m_tearingDown.load())
        return;

    if (!NS_Utilities::mainThreadRunning()) {
        // After the post the GUI thread may delete this object at any moment: only the shared
        // completion is touched from here on.
        const std::shared_ptr<TReleaseCompletion> completion = m_pCompletion;
        postRelease();
        wakeUpGuiThread();
        // The releasing thread blocks for at most 4000 ms. deleteSelf signals after the deletion,
        // while a timeout returns with the component possibly still alive.
        completion->wait(kReleaseWaitMs);
        return;
    }

    // A modal dialog may still use what the teardown frees: cancel it and come back once the
    // event loop has let it go.
    if (m_pUIServer && m_pUIServer->modalDialogObserver()->moreProcessingNeeded()) {
        // Each pass cancels and posts again, so the release is retried from releaseCallback until
        // the observer needs no more processing.
        m_pUIServer->modalDialogObserver()->cancelAllDialogs();
        postRelease();
        return;
    }

    // Set before anything is freed, so any later entry stops after the disconnect step.
    m_tearingDown = true;
    {
        QMutexLocker lock(m_pMutex.get());
        // m_pUIServer is a QPointer and reads null after the delete by itself; the raw pointers
        // below are nulled by hand.
        delete m_pUIServer.data();
        delete m_pAddOns;
        m_pAddOns = nullptr;
        delete m_pPrefs;
        m_pPrefs = nullptr;
        // The memory API is released before the factory that produced it.
        if (m_pMemAPI)
            m_pMemAPI->Release();
        m_pMemAPI = nullptr;
        if (m_pMemAPIFactory)
            m_pMemAPIFactory->Release();
        m_pMemAPIFactory = nullptr;
    }
    // The deletion waits until the call that ended the count has returned.
    QTimer::singleShot(0, new ObjectWrapper(this), SLOT(doDiposeSelfAndFramework()));
}

void CompIMPInitialise::postRelease()
{
    // The wrapper travels to the marshall dispatcher in the event, and releaseCallback receives it
    // on the GUI thread.
    QCoreApplication::postEvent(CAppServer::s_marshallDispatcher,
                                new TMarshallEvent(new ObjectWrapper(this), &CompIMPInitialise::releaseCallback));
}

void CompIMPInitialise::releaseCallback(QObject* object)
{
    auto* wrapper = qobject_cast<ObjectWrapper*>(object);
    if (!wrapper)
        return;
    // Pending non-input events run first, so a cancelled modal dialog can close before the release
    // is repeated.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // A wrapper that no longer names a component repeats nothing, but is still deleted.
    if (CompIMPInitialise* component = wrapper->component())
        component->Destroy_CompIMPInitialise();
    wrapper->deleteLater();
}

void CompIMPInitialise::deleteSelf()
{
    // Off the GUI thread nothing is deleted and no waiter is signalled.
    if (!NS_Utilities::mainThreadRunning())
        return;
    // The completion is moved out before `delete this`, because the member is gone afterwards.
    // Signalling after the deletion means a waiting releaser only wakes once the component no
    // longer exists.
    const std::shared_ptr<TReleaseCompletion> completion = std::move(m_pCompletion);
    delete this;
    if (completion)
        completion->signal();
}

// ---- Connection ----------------------------------------------------------------------------------
// MPConnect and MPDisconnect live in CompIMPInitialiseConnection.cpp.

int32_t CompIMPInitialise::obtainMemAPI()
{
    // MPConnect already holds this recursive mutex. Once set, m_pMemAPI is kept and the factory is
    // not asked again.
    QMutexLocker lock(m_pMutex.get());
    if (m_pMemAPI)
        return kSuccess;
    if (!m_pMemAPIFactory)
        return kUnexpected;
    void* object = nullptr;
    const int32_t result = m_pMemAPIFactory->QueryInterface(CFUUIDGetUUIDBytes(IMemAPIInterfaceID()), &object);
    if (result == kSuccess)
        m_pMemAPI = static_cast<IMemAPI*>(object);
    // A factory that refuses leaves m_pMemAPI null, and its own code is returned.
    return m_pMemAPI ? kSuccess : result;
}


CUserInterfaceServer* CompIMPInitialise::ui() const
{
    return m_pUIServer.data();
}

QMdiArea* CompIMPInitialise::workspace() const
{
    return m_pWorkspace.data();
}

QMdiArea* CompIMPInitialise::workspace(QWidget* parent)
{
    const QCoreApplication* application = QCoreApplication::instance();
    // Off the GUI thread, or without an application, nothing is created or moved.
    if (!application || QThread::currentThread() != application->thread())
        return m_pWorkspace.data();
    if (m_pWorkspace) {
        // Without a page the workspace would die with its old parent; the step parent keeps it
        // (and the editors in it) for the next page.
        if (!parent && m_pMemAPI && m_pMemAPI->MAPI_closingDown(false) == kFailure && m_pUIServer)
            parent = m_pUIServer->stepParent(true);
        // Reparenting hides the widget, and the move puts it at the new parent's origin.
        m_pWorkspace->setParent(parent);
        m_pWorkspace->move(0, 0);
        return m_pWorkspace.data();
    }
    auto* area = new QMdiArea(parent);
    area->setObjectName(QStringLiteral("PIREL-VORN (Multi)"));
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pWorkspace = area;
    // The memory API is told of the workspace only here, at its creation; the branch above moves
    // an existing one without telling it again.
    if (m_pMemAPI)
        m_pMemAPI->MAPI_setWorkspace(area);
    return area;
}

void CompIMPInitialise::doNotifyAboutUIEvent(unsigned event)
{
    // Under the mutex, so the teardown cannot free the add-on list during the walk. The add-ons
    // hear first, the memory API last.
    QMutexLocker lock(m_pMutex.get());
    if (m_pAddOns) {
        for (TAddOnDescriptor* descriptor : m_pAddOns->descriptors()) {
            if (descriptor->addOn)
                descriptor->addOn->GP_uiEvent(event);
        }
    }
    if (m_pMemAPI)
        m_pMemAPI->MAPI_uiEvent(event);
}

// ---- Menus and editors --------------------------------------------------------------------------

namespace {

// Puts the menu item of one collected entry where its path says, under the menu bar (when there
// is one) through menus shared by name.
void insertMenuEntry(CUserInterfaceServer* server, const TInfoPair& pair)
{
    const TGP_Information* information = pair.information;
    // Split on the literal "[/]": every piece but the last names a menu and the last is the item
    // text, so "Edit[/]Tools[/]Open" gives menus Edit and Tools and item Open. Fewer than two
    // pieces adds nothing.
    const QStringList pieces = information->menuPath->split(QStringLiteral("[/]"), Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return;
    QWidget* parent = server->menuBar();
    TMenuRecord* record = nullptr;
    for (qsizetype piece = 0; piece + 1 < pieces.size(); ++piece) {
        // Each level is found by name and the entry's menuId. The inserted flag puts a menu into
        // its parent only once, so entries sharing "Edit" share one menu. Without a menu bar the
        // top menu is added nowhere.
        record = server->UI_menuObjectFromID(pieces.at(piece), information->menuId);
        if (parent && !record->inserted && record->menu) {
            record->inserted = true;
            QAction* item = record->menu->menuAction();
            item->setText(pieces.at(piece));
            item->setData(record->id);
            parent->addAction(item);
        }
        parent = record->menu.data();
    }
    QMenu* menu = record->menu.data();
    if (!menu)
        return;
    // A separator is added only after existing items, never at the top of an empty menu.
    if ((information->flags & GP_FLAG_SEPARATOR) && !menu->actions().isEmpty())
        menu->addSeparator();
    // The router carries the descriptor and the editor index; its signal reaches the server's
    // editor_helper, so triggering the item opens that editor.
    auto* router = new TSlotRouter(server, pair.descriptor, pair.index);
    const bool routed = QObject::connect(router, SIGNAL(trigger_editor_helper(quint32,TAddOnDescriptor*,quint32)),
                                         server, SLOT(editor_helper(quint32,TAddOnDescriptor*,quint32)));
    Q_ASSERT(routed);
    Q_UNUSED(routed);
    auto* item = new QAction(pieces.last(), menu);
    // An entry without an accelerator gets an empty key sequence.
    item->setShortcut(information->accelerator ? *information->accelerator : QKeySequence());
    item->setData(information->entryId);
    QObject::connect(item, SIGNAL(triggered()), router, SLOT(menuActionRouter()));
    menu->addAction(item);
}

} // namespace

void CompIMPInitialise::createUIElements(CUserInterfaceServer* server)
{
    if (!server)
        return;
    QMutexLocker lock(m_pMutex.get());
    // Runs under the same recursive mutex, so the add-ons are initialised once before their
    // descriptions are read.
    initializeAddOnModules(server);
    std::vector<TInfoPair> pairs;
    if (m_pAddOns) {
        for (TAddOnDescriptor* descriptor : m_pAddOns->descriptors()) {
            IGenericEditorPluginInterface* addOn = descriptor->addOn;
            const int count = addOn ? addOn->GP_editorCount(nullptr) : 0;
            // Editor indices run from 1 to the count, and this index is the one stored in the
            // pair.
            for (int index = 1; index <= count; ++index) {
                TGP_Information* information = addOn->GP_rawInformation(index, nullptr);
                if (!information)
                    continue;
                // A window control is registered only when the name is non-empty and a memory API
                // exists.
                if (information->windowControlName[0] && m_pMemAPI) {
                    char name[sizeof information->windowControlName];
                    // The add-on's terminator is not trusted.
                    std::copy(std::begin(information->windowControlName), std::end(information->windowControlName), name);
                    name[sizeof name - 1] = '\0';
                    m_pMemAPI->MAPI_registerWindowControl(name, information->classId,
                                                          information->windowControlArgument);
                }
                // Descriptions with a menu path stay alive until their item is inserted. The
                // others are released at once, after recording their class identifier.
                if (information->menuPath) {
                    pairs.push_back(TInfoPair{information, descriptor, uint32_t(index)});
                } else {
                    descriptor->classId = information->classId;
                    addOn->GP_releaseInformation(information);
                }
            }
        }
    }

    // The pointers are sorted while the pairs stay in place.
    std::vector<TInfoPair*> order;
    order.reserve(pairs.size());
    for (TInfoPair& pair : pairs)
        order.push_back(&pair);
    std::sort(order.begin(), order.end(), SInfoPairSorter());
    for (const TInfoPair* pair : order) {
        insertMenuEntry(server, *pair);
        // The add-on is known by the class of the last description handled.
        pair->descriptor->classId = pair->information->classId;
        pair->descriptor->addOn->GP_releaseInformation(pair->information);
    }

    // The default menus come after the add-ons' menus, then the menus-built event goes out.
    server->UI_setupDefaultMenus();
    doNotifyAboutUIEvent(GP_UI_MENUS_BUILT);
}

void CompIMPInitialise::createEditorByCLSID(unsigned modifierFlags, bool show, const QUuid& classId, int index,
                                            QWidget** out, CUserInterfaceServer* server, const QRect* rect)
{
    if (!server || !m_pAddOns)
        return;
    // editor_helper may delete the server, and the QPointer ends the walk once that happens.
    const QPointer<CUserInterfaceServer> watched(server);
    // Copied: an opening runs the event loop, and the list must not change under the walk.
    const QList<TAddOnDescriptor*> descriptors = m_pAddOns->descriptors();
    for (TAddOnDescriptor* descriptor : descriptors) {
        if (!watched)
            return;
        // With a null class identifier, every add-on gets editor 0; otherwise only the matching
        // add-ons get `index`.
        if (classId.isNull())
            server->editor_helper(show, 0, descriptor, out, rect, modifierFlags);
        else if (descriptor->classId == classId)
            server->editor_helper(show, unsigned(index), descriptor, out, rect, modifierFlags);
    }
}

// ---- The plug-in's entries -----------------------------------------------------------------------

extern "C" IUnknown* MyFactoryFunction(CFAllocatorRef, CFUUIDRef typeId)
{
    // Each object is initialised before it is returned, carrying the one reference its constructor
    // gave it.
    if (CFEqual(typeId, IPropertyPageInterfaceID())) {
        auto* page = new CompIPropertyPage;
        page->Init_CompIPropertyPage();
        return static_cast<IPropertyPage*>(page);
    }
    if (!CFEqual(typeId, IMPInitialiseInterfaceID()))
        return nullptr;
    auto* component = new CompIMPInitialise;
    component->Init_CompIMPInitialise();
    return static_cast<IMPInitialise*>(component);
}

extern "C" IUnknown* MacLoaderFactory(void*, CFUUIDRef typeId)
{
    // The loader's argument is not used; the default allocator is passed instead.
    return MyFactoryFunction(kCFAllocatorDefault, typeId);
}
