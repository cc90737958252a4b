#pragma once

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <cstdint>

class IMemAPI;
class TMemProxyBasic;
class TObserverProxy;

// The memory-API object's observer dictionary, keyed by proxy, with the proxies of each key.
// It has a lock of its own, never the object mutex: deliveries copy what they need under it and
// call the observers after releasing it, so an observer may register or unregister from its
// process(). Unregistering waits until a delivery to that proxy on another thread has returned,
// so a destroyed proxy is never called.
class ObserverRegistry {
public:
    explicit ObserverRegistry(IMemAPI* owner);
    ~ObserverRegistry();

    ObserverRegistry(const ObserverRegistry&) = delete;
    ObserverRegistry& operator=(const ObserverRegistry&) = delete;

    // Registers `proxy` under `key`, replacing its earlier registration. `observer` (not owned)
    // is used when given, else the registry makes its own.
    void add(TMemProxyBasic* proxy, uint32_t key, TObserverProxy* observer);
    // False when `proxy` is not registered under `key`.
    bool remove(TMemProxyBasic* proxy, uint32_t key);
    TMemProxyBasic* find(uint32_t key) const;
    // Ends every registration (the object is going away).
    void clear();

    // Change reports to the observers of each key, on the calling thread.
    void deliver(const QList<uint32_t>& keys);
    // Every observer, asked to show the memory again (refresh(false)).
    void refreshAll();

private:
    struct Entry {
        uint32_t key = 0;
        TObserverProxy* observer = nullptr;
        bool owned = false;
    };

    void deliverTo(TMemProxyBasic* proxy, bool alerted);
    // Under m_lock: erases the entry and waits out deliveries to it on other threads.
    void eraseLocked(TMemProxyBasic* proxy);

    IMemAPI* m_owner;
    mutable QMutex m_lock;
    QWaitCondition m_deliveryEnded;
    QHash<TMemProxyBasic*, Entry> m_entries;
    QMultiHash<uint32_t, TMemProxyBasic*> m_byKey;
    // The threads delivering to each proxy now, one element per delivery.
    QHash<TMemProxyBasic*, QList<Qt::HANDLE>> m_delivering;
    // Observers unregistered from inside their own delivery; freed when that delivery returns.
    QList<TObserverProxy*> m_orphans;
};
