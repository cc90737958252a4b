/*
 * Lets widgets share one record per key: insert keeps the first record offered under a key,
 * deletes any later one offered under it and counts each taker, all under the lock.
 */
#include "TCacheServer.h"

#include <QMutexLocker>

TCachedData::~TCachedData() = default;

TCacheServer::~TCacheServer()
{
    qDeleteAll(m_cache);
}

TCachedData* TCacheServer::insert(const QString& key, TCachedData* data)
{
    if (!data)
        return nullptr;
    QMutexLocker locker(&m_lock);
    TCachedData* taken = m_cache.value(key);
    if (taken) {
        delete data;
    } else {
        m_cache.insert(key, data);
        data->cacheKey = QString();
        taken = data;
    }
    ++taken->useCount;
    return taken;
}
