#include "RecordingPortProxy.h"

int RecordingPortProxy::read(int, const void*, bool, bool)
{
    return 0;
}

int RecordingPortProxy::write(int length, const void* data)
{
    if (length > 0 && data)
        written.append(QByteArray(static_cast<const char*>(data), length));
    return writeResult;
}

QUuid RecordingPortProxy::portIdentity(int direction)
{
    return (direction == 0 || direction == 1) ? m_ports[direction] : QUuid();
}

int RecordingPortProxy::selectPorts(const QUuid* identifiers, int)
{
    if (identifiers) {
        m_ports[1] = identifiers[1];
        m_ports[0] = identifiers[0];
    }
    return 0;
}

void RecordingPortProxy::setReceiveChannelMessages(bool receive)
{
    m_receiveChannelMessages = receive;
}

bool RecordingPortProxy::receiveChannelMessages()
{
    return m_receiveChannelMessages;
}
