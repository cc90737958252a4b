#pragma once

#include "ObserverRegistry.h"

#include <IMemAPI.h>

#include <QAtomicInt>
#include <QAtomicInteger>
#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QUuid>

class QRecursiveMutex;

// The base of the memory-API object: the recursive object mutex, the stores the host lends
// (Qt-side object, worker task, port proxy 0, preferences, client services, workspace), the
// object's state answers, the observer dictionary and the Qt connections by signature text. The
// object builds the parameter, MIDI, port and stream operations on top of it.
//
// Rows that only the widget binding or nobody uses answer 0x80000001 (not implemented) here.
class StdIMemAPI : public IMemAPI {
public:
    StdIMemAPI();
    // Ends what initialize() made (terminate()).
    ~StdIMemAPI() override;

    StdIMemAPI(const StdIMemAPI&) = delete;
    StdIMemAPI& operator=(const StdIMemAPI&) = delete;

    int32_t MAPI_stringList(int tableId, QStringList* list) const override;
    int32_t MAPI_translateErrorCode(int32_t code, QString* text) override;
    int32_t MAPI_forceRecursiveUpdate(QWidget* root) override;
    int32_t MAPI_associateEditor(short element, short parameter, short channel, int kind, const QUuid& classId,
                                 int instance) override;
    int32_t MAPI_getAssociatedEditor(short element, short parameter, short channel, int kind, QUuid& classId,
                                     int& instance) override;
    int32_t MAPI_registerWindowControl(const char* name, const QUuid& classId, int argument) override;
    int32_t MAPI_sendWindowControl(const char* name, unsigned short argument) override;
    int32_t MAPI_performUndoRedo(bool redo) override;
    int32_t MAPI_save4undo(TMemProxy* proxy) override;
    int32_t MAPI_pushUndoObject(QBuffer* object) override;
    int32_t MAPI_flushUndoBuffers() override;

    bool MAPI_ignoreIntermediateChanges() const override;
    int32_t MAPI_setIgnoreIntermediateChanges(bool ignore) const override;
    int32_t MAPI_closingDown(bool closing) const override;
    QObject* MAPI_qself() const override;
    uint32_t MAPI_online() const override;
    int32_t MAPI_setOnline(unsigned online) override;

    int32_t MAPI_registerObserver(TMemProxyBasic* proxy, unsigned key, TObserverProxy* observer) override;
    int32_t MAPI_unregisterObserver(TMemProxyBasic* proxy, unsigned key) override;
    TMemProxyBasic* MAPI_findObserver(unsigned int key, int32_t* status) const override;

    int32_t MAPI_lock(bool take) const override;
    int32_t MAPI_tryLock() const override;
    int32_t MAPI_suspendNotifications(bool suspend) const override;
    int32_t MAPI_blocked() const override;

    int32_t MAPI_setWorkspace(QMdiArea* workspace) override;
    QMdiArea* MAPI_workspace(int32_t* status) const override;
    IClientServices* MAPI_cs() const override;
    IPrefsQuery* MAPI_prefs() const override;

    int32_t MAPI_blinkingTimer(bool* phase, int32_t* status) const override;
    int32_t MAPI_signalSlot(const char* signal, QObject* receiver, const char* slot, bool connect) override;
    int32_t MAPI_slotSignal(const char* slot, QObject* sender, const char* signal, bool connect) override;
    int32_t MAPI_serviceFrequentTasks() override;

    int32_t MAPI_getQH716FromInpatch(short element, short parameter, short channel, bool* found,
                                     TSingleBaseAddress* address, int32_t* status) override;
    int32_t MAPI_setQH716FromInpatch(short element, short parameter, short channel, int value) override;
    int32_t MAPI_reqMeterData(bool start, TMemProxyBasic* proxy, short element, short parameter,
                              short channel) const override;
    const int* MAPI_meterTable(int kind, int& size, int32_t* status) const override;
    int32_t MAPI_reqTimeCodeCounter(bool start, TMemProxyBasic* proxy) const override;
    QObject* MAPI_fsNotifier(int32_t* status) const override;

    int32_t MAPI_suspended() const override;
    // Creates the object mutex.
    int32_t initialize() override;
    // Ends every observer registration and the object mutex.
    int32_t terminate() override;

    // Change reports to the observers of each key, on the calling thread (the worker task).
    void deliverToObservers(const QList<uint32_t>& keys);
    // Asks every observer to show the memory again, on the calling thread.
    void refreshAllObservers();

    // What MAPI_registerWindowControl kept under one window-control name.
    struct TWindowControl {
        QUuid classId;
        int argument = 0;
    };
    // The window control registered last under `name`; false when none is.
    bool registeredWindowControl(const QByteArray& name, TWindowControl* control) const;

protected:
    // Null before initialize() and after terminate(); operations test it before locking.
    QRecursiveMutex* m_pMutex = nullptr;
    QObject* m_pQObject = nullptr;
    MemAPITask* m_pTask = nullptr;
    TMIDIProxyInOut* m_pProxy0 = nullptr;
    IPrefsQuery* m_pPrefs = nullptr;
    IClientServices* m_pCS = nullptr;
    QMdiArea* m_pWorkspace = nullptr;
    ObserverRegistry m_observers;

private:
    // The state setters are const in the interface: the flags are mutable.
    mutable QAtomicInt m_closingDown;
    mutable QAtomicInt m_suspended;
    mutable QAtomicInt m_ignoreIntermediate;
    QAtomicInteger<uint32_t> m_online;
    // Filled while menus are built on the GUI thread, read from anywhere: a lock of its own, so
    // nobody waits on the object mutex for it.
    mutable QMutex m_windowControlsLock;
    QHash<QByteArray, TWindowControl> m_windowControls;
};
