#pragma once

#include <QMap>
#include <QString>
#include <QUuid>

// The port-list side of a MIDI port proxy: the host's ports of one direction with their
// identifiers and names, for the transport library and the setup dialog. It is a second base of
// the proxy object, so it has no destructor of its own: Release() ends the whole proxy.
// The order of the operations is a binding contract with the other libraries.
class IMIDIPortAccessor {
public:
    // Deletes the proxy; there is no reference count.
    virtual void Release() = 0;
    // The identifier whose port text ("number;name") equals `text` in that direction; null if none.
    virtual QUuid portIdentity(const QString& text, bool output) = 0;
    // The port text of `identifier`, from the input ports and then the output ports.
    virtual QString portName(const QUuid& identifier) = 0;
    virtual int numberOfPlugs(bool output) = 0;
    // Port identifier -> "number;name" for the ports of that direction.
    virtual QMap<QUuid, QString> plugs(bool output) = 0;

protected:
    ~IMIDIPortAccessor() = default;
};
