#pragma once

#include "TAddOnDescriptor.h"

#include <QObject>

// Stands behind one menu item: it tells the user-interface server which add-on's editor the item
// opens, with the modifier keys held when it was chosen. One per item, a child of the server.
class TSlotRouter : public QObject {
    Q_OBJECT
public:
    TSlotRouter(QObject* server, TAddOnDescriptor* descriptor, quint32 index);

    TAddOnDescriptor* descriptor() const { return m_pDescriptor; }
    quint32 index() const { return m_index; }

public slots:
    void menuActionRouter();

signals:
    void trigger_editor_helper(quint32 id, TAddOnDescriptor* desc, quint32 modifierFlags);

private:
    TAddOnDescriptor* m_pDescriptor;
    quint32 m_index;
};
