/*
 * Keeps which proxy observes which key, and which observer object reports to it, under a lock of
 * its own. A delivery looks up its targets under the lock, marks itself in m_delivering with the
 * thread's handle, and calls the observer with the lock released. Unregistering waits on
 * m_deliveryEnded until no other thread is delivering to that proxy. An owned observer
 * unregistered from inside its own delivery is parked in m_orphans and freed by that delivery once
 * it returns.
 */
#include "ObserverRegistry.h"

#include "TMemProxyBasic.h"
#include "TObserverProxy.h"

#include <QMutexLocker>

ObserverRegistry::ObserverRegistry(IMemAPI* owner)
    : m_owner(owner)
{
}

ObserverRegistry::~ObserverRegistry()
{
    clear();
    qDeleteAll(m_orphans);
}

void ObserverRegistry::add(TMemProxyBasic* proxy, uint32_t key, TObserverProxy* observer)
{
    QMutexLocker locker(&m_lock);
    // Re-registering erases the old entry first, which also frees an observer the registry made
    // for it.
    if (m_entries.contains(proxy))
        eraseLocked(proxy);
    Entry entry;
    entry.key = key;
    entry.owned = observer == nullptr;
    entry.observer = observer ? observer : new TObserverProxy(proxy, key);
    m_entries.insert(proxy, entry);
    m_byKey.insert(key, proxy);
    proxy->m_observedBy = m_owner;
    proxy->m_observerKey = key;
}

bool ObserverRegistry::remove(TMemProxyBasic* proxy, uint32_t key)
{
    QMutexLocker locker(&m_lock);
    const auto found = m_entries.constFind(proxy);
    if (found == m_entries.constEnd() || found->key != key)
        return false;
    eraseLocked(proxy);
    return true;
}

void ObserverRegistry::eraseLocked(TMemProxyBasic* proxy)
{
    const Entry entry = m_entries.take(proxy);
    // Only this proxy's pair goes; other proxies under the same key stay.
    m_byKey.remove(entry.key, proxy);
    proxy->m_observedBy = nullptr;
    proxy->m_observerKey = 0;
    // A delivery on this thread is the caller's own stack (the proxy unregisters from its
    // process()); waiting for it would never end.
    const Qt::HANDLE self = QThread::currentThreadId();
    auto elsewhere = [this, proxy, self] {
        const auto it = m_delivering.constFind(proxy);
        if (it == m_delivering.constEnd())
            return false;
        for (Qt::HANDLE thread : *it) {
            if (thread != self)
                return true;
        }
        return false;
    };
    // The wait releases m_lock, so the delivery can take it to sign off; each ending delivery
    // wakes every waiter to test again.
    while (elsewhere())
        m_deliveryEnded.wait(&m_lock);
    if (entry.owned && !m_delivering.contains(proxy))
        delete entry.observer;
    else if (entry.owned) {
        // Still in use further up this thread's stack: the delivery deletes it when it returns.
        m_orphans.append(entry.observer);
    }
}

TMemProxyBasic* ObserverRegistry::find(uint32_t key) const
{
    QMutexLocker locker(&m_lock);
    return m_byKey.value(key, nullptr);
}

void ObserverRegistry::clear()
{
    QMutexLocker locker(&m_lock);
    // eraseLocked may release the lock while it waits, so the loop takes the first remaining entry
    // afresh each time instead of holding an iterator.
    while (!m_entries.isEmpty())
        eraseLocked(m_entries.begin().key());
}

void ObserverRegistry::deliver(const QList<uint32_t>& keys)
{
    QList<TMemProxyBasic*> targets;
    {
        QMutexLocker locker(&m_lock);
        for (uint32_t key : keys) {
            const auto range = m_byKey.equal_range(key);
            for (auto it = range.first; it != range.second; ++it)
                targets.append(it.value());
        }
    }
    for (TMemProxyBasic* proxy : targets)
        deliverTo(proxy, true);
}

void ObserverRegistry::refreshAll()
{
    QList<TMemProxyBasic*> targets;
    {
        QMutexLocker locker(&m_lock);
        targets = m_entries.keys();
    }
    for (TMemProxyBasic* proxy : targets)
        deliverTo(proxy, false);
}

void ObserverRegistry::deliverTo(TMemProxyBasic* proxy, bool alerted)
{
    const Qt::HANDLE self = QThread::currentThreadId();
    TObserverProxy* observer = nullptr;
    {
        QMutexLocker locker(&m_lock);
        // The copy may be stale: a proxy unregistered since (and perhaps destroyed) is skipped.
        const auto found = m_entries.constFind(proxy);
        if (found == m_entries.constEnd())
            return;
        observer = found->observer;
        // One element per delivery: a delivery nested on the same thread adds a second, and the
        // proxy counts as delivered to until both return.
        m_delivering[proxy].append(self);
    }
    observer->refresh(alerted);
    QMutexLocker locker(&m_lock);
    auto it = m_delivering.find(proxy);
    it->removeOne(self);
    if (it->isEmpty()) {
        m_delivering.erase(it);
        if (m_orphans.removeOne(observer))
            delete observer;
    }
    m_deliveryEnded.wakeAll();
}
