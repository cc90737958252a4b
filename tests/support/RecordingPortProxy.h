#pragma once

#include <TMIDIProxyInOut.h>

#include <QByteArray>
#include <QList>
#include <QUuid>

// A port proxy without a host: keeps every message written to it, in order, so that tests can
// compare the exact bytes a map sent. Nothing is read from it.
class RecordingPortProxy : public TMIDIProxyInOut {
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

private:
    QUuid m_ports[2]; // input, output
    bool m_receiveChannelMessages = false;
};
