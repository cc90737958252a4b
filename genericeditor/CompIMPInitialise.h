#pragma once

#include "CComponentObject.h"

#include <MPInterfaces.h>

#include <QPointer>
#include <QUuid>
#include <QVector>

#include <atomic>
#include <memory>

class CAppServer;
class CUserInterfaceServer;
class CompIMPEventFilter;
class CompIMPNotificationSink;
class CompIMPServices;
class CompIPersistStream;
class CompISpecifyPropertyPages;
class EditorIPrefsQuery;
class IMemAPI;
class QMdiArea;
class QObject;
class QRect;
class QRecursiveMutex;
class QWidget;
class TAddOnList;
class TInputOutput;
struct TReleaseCompletion;
namespace NS_Utilities {
class TDocuSaveLoad;
}

// The component the host loads: it connects the host's MIDI system to the memory API, loads the
// add-ons and owns the user interface. It aggregates five sub-objects that answer the host's
// other interfaces and share its count. It is built in two phases (construction, then
// Init_CompIMPInitialise) and its final release always ends on the GUI thread: a release on a
// host thread is posted there and waits (bounded) until the component is gone.
class CompIMPInitialise : public TComponentObject<IMPInitialise> {
public:
    // The component's class identifier, handed to the host and to its port service.
    static constexpr QUuid guid{0xF5192AC1, 0x034F, 0x46E6, 0xB1, 0x94, 0x7B, 0x98, 0x48, 0xFF, 0x39, 0x82};
    // The bundle identifier under which the component's module is located.
    static const char* const kBundleIdentifier;

    // Where the component gets the memory-API factory: MemAPI_Factory unless a test puts its own
    // in (null restores it). Answers the function installed before.
    using MemAPIFactoryFunction = IUnknown* (*)();
    static MemAPIFactoryFunction setMemAPIFactory(MemAPIFactoryFunction factory);

    // Count 1, no outer object; Init_CompIMPInitialise completes it.
    CompIMPInitialise();

    static int32_t NonDelegatingQueryInterface(IUnknown* self, CFUUIDBytes interfaceId, void** out);
    // The sub-objects' answer for `interfaceId`: the first that answers 0, asked in the order
    // services, event filter, persist stream, notification sink, property pages.
    int32_t AggrQueryInterface(CFUUIDRef interfaceId, void** out);

    int32_t Init_CompIMPInitialise();
    // The final release; again from the posted release callback. Once the teardown has begun it
    // only disconnects and marks the memory API as closing down.
    void Destroy_CompIMPInitialise();
    // Deletes the component (GUI thread only) and lets a waiting releaser go.
    void deleteSelf();
    // The posted half of a release (GUI thread): lets pending events run, repeats the release on
    // the wrapper's component and deletes the wrapper.
    static void releaseCallback(QObject* wrapper);

    int32_t MPConnect(IUnknown* host, IMPAsyncOutput* output, _MPINITIALISE_MODE mode, uint32_t reserved,
                      uint32_t* flags) override;
    int32_t MPDisconnect() override;

    // The port proxy at `index`, or null past the end. Read under the memory API's lock, which
    // every change of the proxies holds (the disconnection takes no component mutex): a caller
    // that goes on using the proxy holds that lock itself for as long. Takes no component mutex,
    // so a caller may hold the memory API's lock.
    TInputOutput* inputOutput(int index);
    // Reads the port lists of every proxy anew, from the last to the first, under the component
    // mutex and the memory API's lock, so no proxy goes away during its refresh.
    void forceUpdatePortInformationForAll();

    // The document's unsaved-changes state, kept by the memory API's Qt-side object; without a
    // memory API the setter does nothing and the getter answers false.
    void setDocumentDirty(bool dirty);
    bool documentDirty() const;
    // The document behind a memory API (its Qt-side object), or null.
    static NS_Utilities::TDocuSaveLoad* documentOf(IMemAPI* api);
    // The host's IUnknown that the connection keeps (null before); the caller gets no reference.
    IUnknown* host() const { return m_pHost; }

    // The connection's way to the memory API: when the component has none yet, asks the factory
    // for it (one reference held). 0 whenever the component then has one, 0x8000FFFF without a
    // factory, else the factory's refusal.
    int32_t obtainMemAPI();
    // Initialises every add-on once, with the memory API and the client services of `ui` (null
    // gives them none). Only the first call acts, and it marks the add-ons initialised even when
    // there is no memory API yet; then none of them is ever initialised.
    void initializeAddOnModules(CUserInterfaceServer* ui);

    // ---- What the component holds ---------------------------------------------------------------
    // Lock order of the component: this mutex, then the memory API's (MAPI_lock), then a port
    // proxy's own lock. This one is never taken while the memory API's is held.
    QRecursiveMutex* mutex() const { return m_pMutex.get(); }
    CAppServer* appServer() const { return m_pAppServer; }
    IUnknown* memAPIFactory() const { return m_pMemAPIFactory; }
    IMemAPI* memAPI() const { return m_pMemAPI; }
    EditorIPrefsQuery* prefs() const { return m_pPrefs; }
    TAddOnList* addOns() const { return m_pAddOns; }
    CUserInterfaceServer* ui() const;
    QMdiArea* workspace() const;
    // On the GUI thread: the workspace, made as a child of `parent` when missing, else moved to
    // `parent` (hidden, at the origin). A null parent keeps it alive under the server's step
    // parent unless the memory API is closing down. Elsewhere only the current workspace.
    QMdiArea* workspace(QWidget* parent);
    // Tells every add-on, in list order, and then the memory API about a user-interface event.
    void doNotifyAboutUIEvent(unsigned event);
    // Builds the workspace's menus from the editor descriptions of every add-on (initialising the
    // add-ons first), adds the fixed windows menu items and sends user-interface event 0.
    void createUIElements(CUserInterfaceServer* server);
    // Opens, through `server`, the editor at `index` of every add-on with that class identifier;
    // a null class identifier opens the default editors of every add-on.
    void createEditorByCLSID(unsigned modifierFlags, bool show, const QUuid& classId, int index, QWidget** out,
                             CUserInterfaceServer* server, const QRect* rect);
    int32_t pageWidth() const { return m_pageWidth; }
    int32_t pageHeight() const { return m_pageHeight; }
    // The page's size as the host last moved it.
    void setPageSize(int32_t width, int32_t height)
    {
        m_pageWidth = width;
        m_pageHeight = height;
    }
    // The default-editors flag: true from the initialisation until the first reopening of the
    // saved windows starts, which clears it.
    bool savedWindowsToReopen() const { return m_reopenSavedWindows.load(); }
    void clearSavedWindowsToReopen() { m_reopenSavedWindows = false; }
    bool tearingDown() const { return m_tearingDown.load(); }

protected:
    void finalRelease() override;
    // Releases the five sub-objects and drops the host's interfaces.
    ~CompIMPInitialise() override;

private:
    // Gives a component its host in tests before the connection exists.
    friend class FakeHostSeam;

    // Loads the add-on libraries of the product's add-on folder, in listing order.
    void scanForAddOns();
    // Hands the release to the GUI thread's event loop.
    void postRelease();
    // Under the component mutex with a memory API: one port proxy per port it needs, associated
    // with it and in the event filter's vector.
    void createProxies();
    // Gives the memory API null proxies and deletes the proxies; every vector change is made
    // under the memory API's lock, which the event filter holds while it walks them.
    void releaseProxies();

    std::unique_ptr<QRecursiveMutex> m_pMutex;
    CAppServer* m_pAppServer = nullptr;

    CompIMPNotificationSink* m_pNotificationSink = nullptr;
    CompISpecifyPropertyPages* m_pSpecifyPropertyPages = nullptr;
    CompIMPEventFilter* m_pEventFilter = nullptr;
    CompIPersistStream* m_pPersistStream = nullptr;
    CompIMPServices* m_pServices = nullptr;

    IUnknown* m_pMemAPIFactory = nullptr;
    IMemAPI* m_pMemAPI = nullptr;
    QVector<TInputOutput*> m_ioProxies;

    IUnknown* m_pHost = nullptr;
    IMPAsyncOutput* m_pAsyncOutput = nullptr;
    uint32_t m_connectionCookie = 0;

    TAddOnList* m_pAddOns = nullptr;
    EditorIPrefsQuery* m_pPrefs = nullptr;
    QPointer<CUserInterfaceServer> m_pUIServer;
    QPointer<QMdiArea> m_pWorkspace;

    // Moved on the GUI thread, asked by the host on any.
    std::atomic<int32_t> m_pageWidth{0};
    std::atomic<int32_t> m_pageHeight{0};
    std::atomic<bool> m_reopenSavedWindows{false};
    std::atomic<bool> m_tearingDown{false};
    // What a releaser on a host thread waits on; shared, so it outlives the component.
    std::shared_ptr<TReleaseCompletion> m_pCompletion;
};

// The exported factory of the component's plug-in: the component for the IMPInitialise type
// identifier, a property page for the IPropertyPage identifier, null for any other. The answer is the
// object's IUnknown with one reference.
extern "C" IUnknown* MyFactoryFunction(CFAllocatorRef allocator, CFUUIDRef typeId);
// The same for the loader's entry.
extern "C" IUnknown* MacLoaderFactory(void* reserved, CFUUIDRef typeId);
