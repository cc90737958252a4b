/*
 * Implements the shared base of the memory-API object: a recursive object mutex made by
 * initialize() and freed by terminate(), atomic state flags, the lent stores, a window-control
 * table under its own mutex, the observer registry, and Qt connections made from signature texts.
 * Stub rows with out-parameters fill them with empty values. The observer calls pass straight to
 * ObserverRegistry, whose own lock keeps them clear of the object mutex.
 */
#include "StdIMemAPI.h"

#include "TMemProxyBasic.h"

#include <ResultCodes.h>

#include <QObject>
#include <QStringList>
#include <QRecursiveMutex>

using namespace ResultCodes;

namespace {

// Status pointers are optional throughout; a null one is skipped.
void setStatus(int32_t* status, int32_t value)
{
    if (status)
        *status = value;
}

// Connects (or disconnects) by signature texts with Qt's "2"/"1" prefixes; 0x80000008 when either
// object is missing or Qt refuses, as it does for a misspelled signature.
int32_t connectByText(QObject* sender, const char* signal, QObject* receiver, const char* slot,
                      Qt::ConnectionType type, bool connect)
{
    if (!sender || !receiver || !signal || !slot)
        return kFailure;
    // Qt's connect returns a QMetaObject::Connection, tested by its bool conversion; disconnect
    // returns bool directly.
    const bool done = connect ? bool(QObject::connect(sender, signal, receiver, slot, type))
                              : QObject::disconnect(sender, signal, receiver, slot);
    return done ? kSuccess : kFailure;
}

} // namespace

StdIMemAPI::StdIMemAPI()
    : m_observers(this)
{
}

StdIMemAPI::~StdIMemAPI()
{
    // Qualified, since a call from a destructor runs this class's terminate() anyway; it ends the
    // registrations before the mutex goes.
    StdIMemAPI::terminate();
}

int32_t StdIMemAPI::initialize()
{
    // A second initialize() keeps the existing mutex.
    if (!m_pMutex)
        m_pMutex = new QRecursiveMutex;
    return kSuccess;
}

int32_t StdIMemAPI::terminate()
{
    // Registrations end first, because clear() waits for deliveries on other threads. Only then
    // are the object mutex and its pointer dropped; MAPI_lock and MAPI_tryLock test that pointer.
    m_observers.clear();
    delete m_pMutex;
    m_pMutex = nullptr;
    return kSuccess;
}

// ---- Rows the widget binding brings, and rows nobody uses ---------------------------------------

int32_t StdIMemAPI::MAPI_translateErrorCode(int32_t, QString*) { return kNotImplemented; }
int32_t StdIMemAPI::MAPI_forceRecursiveUpdate(QWidget*) { return kNotImplemented; }
int32_t StdIMemAPI::MAPI_associateEditor(short, short, short, int, const QUuid&, int) { return kNotImplemented; }
int32_t StdIMemAPI::MAPI_getAssociatedEditor(short, short, short, int, QUuid&, int&) { return kNotImplemented; }
int32_t StdIMemAPI::MAPI_sendWindowControl(const char*, unsigned short) { return kNotImplemented; }
int32_t StdIMemAPI::MAPI_performUndoRedo(bool) { return kNotImplemented; }
int32_t StdIMemAPI::MAPI_pushUndoObject(QBuffer*) { return kNotImplemented; }
int32_t StdIMemAPI::MAPI_flushUndoBuffers() { return kNotImplemented; }
int32_t StdIMemAPI::MAPI_serviceFrequentTasks() { return kNotImplemented; }
int32_t StdIMemAPI::MAPI_setQH716FromInpatch(short, short, short, int) { return kNotImplemented; }
int32_t StdIMemAPI::MAPI_reqMeterData(bool, TMemProxyBasic*, short, short, short) const { return kNotImplemented; }
int32_t StdIMemAPI::MAPI_reqTimeCodeCounter(bool, TMemProxyBasic*) const { return kNotImplemented; }

int32_t StdIMemAPI::MAPI_getQH716FromInpatch(short, short, short, bool* found, TSingleBaseAddress*, int32_t* status)
{
    // Out-parameters get their empty values before the code is reported, so a caller that ignores
    // the code still reads no match.
    if (found)
        *found = false;
    setStatus(status, kNotImplemented);
    return kNotImplemented;
}

const int* StdIMemAPI::MAPI_meterTable(int, int& size, int32_t* status) const
{
    size = 0;
    setStatus(status, kNotImplemented);
    return nullptr;
}

QObject* StdIMemAPI::MAPI_fsNotifier(int32_t* status) const
{
    setStatus(status, kNotImplemented);
    return nullptr;
}

// No window asks more of these than their least: no texts, the blink phase off, no undo step.
int32_t StdIMemAPI::MAPI_stringList(int, QStringList* list) const
{
    // Empties the caller's list rather than leaving what it held.
    if (list)
        list->clear();
    return kSuccess;
}

int32_t StdIMemAPI::MAPI_blinkingTimer(bool* phase, int32_t* status) const
{
    if (phase)
        *phase = false;
    setStatus(status, kSuccess);
    return kSuccess;
}

int32_t StdIMemAPI::MAPI_save4undo(TMemProxy*) { return kSuccess; }

// The editors' menus register their window-control names while they are built; a later
// registration under the same name replaces the earlier one.
int32_t StdIMemAPI::MAPI_registerWindowControl(const char* name, const QUuid& classId, int argument)
{
    // QByteArray copies the name, so the caller's text need not outlive the call.
    if (!name)
        return kInvalidArgument;
    QMutexLocker lock(&m_windowControlsLock);
    m_windowControls.insert(QByteArray(name), TWindowControl{classId, argument});
    return kSuccess;
}

bool StdIMemAPI::registeredWindowControl(const QByteArray& name, TWindowControl* control) const
{
    QMutexLocker lock(&m_windowControlsLock);
    const auto found = m_windowControls.constFind(name);
    if (found == m_windowControls.constEnd())
        return false;
    // A null `control` turns the call into a test for presence.
    if (control)
        *control = *found;
    return true;
}

// ---- State ---------------------------------------------------------------------------------------

bool StdIMemAPI::MAPI_ignoreIntermediateChanges() const
{
    return m_ignoreIntermediate.loadAcquire() != 0;
}

int32_t StdIMemAPI::MAPI_setIgnoreIntermediateChanges(bool ignore) const
{
    // Release stores pair with the acquire loads of the getters: a thread that sees a new flag
    // also sees what was written before it was set.
    m_ignoreIntermediate.storeRelease(ignore ? 1 : 0);
    return kSuccess;
}

int32_t StdIMemAPI::MAPI_closingDown(bool closing) const
{
    if (closing) {
        m_closingDown.storeRelease(1);
        return kSuccess;
    }
    // Passing true marks closing and answers 0. Passing false only asks: 0 while closing,
    // 0x80000008 otherwise. Nothing here clears the flag.
    return m_closingDown.loadAcquire() ? kSuccess : kFailure;
}

QObject* StdIMemAPI::MAPI_qself() const
{
    return m_pQObject;
}

uint32_t StdIMemAPI::MAPI_online() const
{
    return m_online.loadAcquire();
}

int32_t StdIMemAPI::MAPI_setOnline(unsigned online)
{
    m_online.storeRelease(online);
    return kSuccess;
}

int32_t StdIMemAPI::MAPI_suspendNotifications(bool suspend) const
{
    m_suspended.storeRelease(suspend ? 1 : 0);
    return kSuccess;
}

int32_t StdIMemAPI::MAPI_suspended() const
{
    return m_suspended.loadAcquire();
}

int32_t StdIMemAPI::MAPI_blocked() const
{
    // The reverse of MAPI_suspended(): 1 while notifications flow, 0 while suspended.
    return m_suspended.loadAcquire() ? 0 : 1;
}

// ---- The object mutex ----------------------------------------------------------------------------

int32_t StdIMemAPI::MAPI_lock(bool take) const
{
    if (!m_pMutex)
        return kFailure;
    // The mutex is recursive, so a thread may take it again while holding it; each take needs its
    // own release call.
    if (take)
        m_pMutex->lock();
    else
        m_pMutex->unlock();
    return kSuccess;
}

int32_t StdIMemAPI::MAPI_tryLock() const
{
    // Answers 0x80000008 both when there is no mutex and when another thread holds it.
    return m_pMutex && m_pMutex->tryLock() ? kSuccess : kFailure;
}

// ---- Stores --------------------------------------------------------------------------------------

int32_t StdIMemAPI::MAPI_setWorkspace(QMdiArea* workspace)
{
    m_pWorkspace = workspace;
    return kSuccess;
}

QMdiArea* StdIMemAPI::MAPI_workspace(int32_t* status) const
{
    // Always reports success; the workspace may still be null when none was set.
    setStatus(status, kSuccess);
    return m_pWorkspace;
}

IClientServices* StdIMemAPI::MAPI_cs() const
{
    return m_pCS;
}

IPrefsQuery* StdIMemAPI::MAPI_prefs() const
{
    return m_pPrefs;
}

// ---- Observers -----------------------------------------------------------------------------------

int32_t StdIMemAPI::MAPI_registerObserver(TMemProxyBasic* proxy, unsigned key, TObserverProxy* observer)
{
    if (!proxy)
        return kFailure;
    // A proxy observes through one object at a time: the other would keep a stale pointer to it.
    if (proxy->observedBy() && proxy->observedBy() != this)
        proxy->detachObserver();
    // The registry records this object in the proxy's m_observedBy, which the test above reads on
    // the next registration.
    m_observers.add(proxy, key, observer);
    return kSuccess;
}

int32_t StdIMemAPI::MAPI_unregisterObserver(TMemProxyBasic* proxy, unsigned key)
{
    // Fails for a null proxy, or when the proxy is not registered under this key.
    return proxy && m_observers.remove(proxy, key) ? kSuccess : kFailure;
}

TMemProxyBasic* StdIMemAPI::MAPI_findObserver(unsigned int key, int32_t* status) const
{
    // With several proxies under one key, the hash answers one of them.
    TMemProxyBasic* proxy = m_observers.find(key);
    setStatus(status, proxy ? kSuccess : kFailure);
    return proxy;
}

void StdIMemAPI::deliverToObservers(const QList<uint32_t>& keys)
{
    // Runs on the calling thread, which for MemAPITask::takeAlerts() is the worker; the observers
    // are called there.
    m_observers.deliver(keys);
}

void StdIMemAPI::refreshAllObservers()
{
    m_observers.refreshAll();
}

// ---- Qt connections by signature text ------------------------------------------------------------

int32_t StdIMemAPI::MAPI_signalSlot(const char* signal, QObject* receiver, const char* slot, bool connect)
{
    // Automatic: a dialog's slot driven from the MIDI thread still runs on the GUI thread.
    return connectByText(m_pQObject, signal, receiver, slot, Qt::AutoConnection, connect);
}

int32_t StdIMemAPI::MAPI_slotSignal(const char* slot, QObject* sender, const char* signal, bool connect)
{
    // Direct: the Qt-side object's slot runs at once on the emitting thread.
    return connectByText(sender, signal, m_pQObject, slot, Qt::DirectConnection, connect);
}
