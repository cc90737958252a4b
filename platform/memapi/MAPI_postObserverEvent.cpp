#include "MAPI_postObserverEvent.h"

#include "TMemProxyBasic.h"

#include <ResultCodes.h>

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>

namespace {

// Re-deliveries waiting per proxy. The delivery and the proxy's destruction both run on the GUI
// thread, so a proxy found here at delivery time is still alive.
struct Pending {
    QMutex lock;
    QHash<TMemProxyBasic*, int> count;
};

Pending& pending()
{
    static Pending instance;
    return instance;
}

} // namespace

int32_t MAPI_postObserverEvent(IMemAPI*, TMemProxyBasic* proxy)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!proxy || !app)
        return ResultCodes::kFailure;
    {
        QMutexLocker locker(&pending().lock);
        ++pending().count[proxy];
    }
    QMetaObject::invokeMethod(
        app,
        [proxy] {
            {
                QMutexLocker locker(&pending().lock);
                const auto it = pending().count.find(proxy);
                if (it == pending().count.end())
                    return;
                if (--*it == 0)
                    pending().count.erase(it);
            }
            proxy->process(nullptr, 0, 0);
        },
        Qt::QueuedConnection);
    return ResultCodes::kSuccess;
}

void MAPI_dropObserverEvents(TMemProxyBasic* proxy)
{
    QMutexLocker locker(&pending().lock);
    pending().count.remove(proxy);
}
