#include "AddOnLog.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

namespace AddOnLog {
namespace {

struct Log {
    QMutex mutex;
    QList<Entry> entries;
};

// Never destroyed: a library still loaded at the process's end logs its unloading after the
// statics of this one may have gone.
Log& log()
{
    static Log* const instance = new Log;
    return *instance;
}

} // namespace

void record(const QString& library, const void* object, const QString& call, const QList<quintptr>& arguments)
{
    // Deep copies: a literal's text lives in the library that logged it, which may be unloaded
    // before the log is read.
    Entry entry{QString(library.constData(), library.size()), object, QString(call.constData(), call.size()),
                arguments};
    QMutexLocker lock(&log().mutex);
    log().entries.append(entry);
}

QList<Entry> entries()
{
    QMutexLocker lock(&log().mutex);
    return log().entries;
}

void clear()
{
    QMutexLocker lock(&log().mutex);
    log().entries.clear();
}

int find(const QString& library, const QString& call, const void* object, int from)
{
    const QList<Entry> all = entries();
    for (int i = qMax(from, 0); i < all.size(); ++i) {
        const Entry& entry = all.at(i);
        if (entry.library == library && entry.call == call && (!object || entry.object == object))
            return i;
    }
    return -1;
}

int count(const void* object, const QString& call)
{
    int found = 0;
    for (const Entry& entry : entries())
        found += entry.object == object && entry.call == call ? 1 : 0;
    return found;
}

QStringList librariesWith(const QString& call)
{
    QStringList libraries;
    for (const Entry& entry : entries()) {
        if (entry.call == call)
            libraries.append(entry.library);
    }
    return libraries;
}

} // namespace AddOnLog
