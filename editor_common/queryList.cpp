#include "queryList.h"

QObjectList queryList(const QObject* root, const char* className)
{
    QObjectList found;
    if (!root)
        return found;
    // findChildren lists each child and then, recursively, the children below it.
    const QList<QObject*> below = root->findChildren<QObject*>(QString(), Qt::FindChildrenRecursively);
    for (QObject* object : below) {
        if (!className || object->inherits(className))
            found.append(object);
    }
    return found;
}
