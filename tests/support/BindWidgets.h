#pragma once

#include <IMemAPI.h>
#include <TMemProxy.h>

#include <QObject>
#include <QWidget>

#include <functional>

// What MAPI_assignServer does for a window, for a memory-API object that leaves the tree walk to
// its caller (the test double): every proxy's signals blocked, each proxy bound for `channel`
// through the object's own MAPI_assignServerChannel, then signals unblocked and each proxy asked
// to show the memory (operation 0, extra 1). Children come before their parent, as in the walk.
inline void bindWidgets(IMemAPI& api, QObject* root, int channel)
{
    QList<QObject*> order;
    std::function<void(QObject*)> visit = [&](QObject* node) {
        for (QObject* child : node->children())
            visit(child);
        if (dynamic_cast<TMemProxy*>(node))
            order.append(node);
    };
    if (!root)
        return;
    visit(root);
    api.MAPI_lock(true);
    for (QObject* node : order)
        node->blockSignals(true);
    for (QObject* node : order)
        api.MAPI_assignServerChannel(dynamic_cast<TMemProxy*>(node), channel);
    for (QObject* node : order) {
        node->blockSignals(false);
        dynamic_cast<TMemProxy*>(node)->process(nullptr, 0, 1);
    }
    api.MAPI_lock(false);
}
