#pragma once

#include <IMIDIPortAccessor.h>
#include <TMIDIProxyInOut.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

// A port proxy without a host: keeps every message written to it, in order, so that tests can
// compare the exact bytes a map sent, and every port selection. Nothing is read from it. Its
// port-list side offers the ports a test puts into `plugList`.
class RecordingPortProxy : public TMIDIProxyInOut, public IMIDIPortAccessor {
public:
    RecordingPortProxy() = default;
    ~RecordingPortProxy() override = default;

    // Every message handed to write, in call order.
    QList<QByteArray> written;
    // What write answers.
    int writeResult = 1;

    int read(int length, const void* data, bool sysex, bool channelMessage) override;
    int write(int length, const void* data) override;
    QUuid portIdentity(int direction) override;
    int selectPorts(const QUuid* identifiers, int index) override;
    void setReceiveChannelMessages(bool receive) override;
    bool receiveChannelMessages() override;

    // One selectPorts call: the input and output identifiers and the index.
    struct Selection {
        QUuid input;
        QUuid output;
        int index;
    };
    QList<Selection> selections;
    // Per direction (0 input, 1 output): identifier -> "number;name".
    QMap<QUuid, QString> plugList[2];
    // Adds a port to a direction's list as the host numbers it.
    void addPort(bool output, const QUuid& id, const QString& name);

    // The port-list side; Release leaves the proxy to its owner, the test.
    void Release() override {}
    QUuid portIdentity(const QString& text, bool output) override;
    QString portName(const QUuid& identifier) override;
    int numberOfPlugs(bool output) override;
    QMap<QUuid, QString> plugs(bool output) override;

private:
    QUuid m_ports[2]; // input, output
    bool m_receiveChannelMessages = false;
};
