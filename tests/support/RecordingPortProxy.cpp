/*
 * Records writes and port selections, and answers port-list queries from plugList, whose two maps
 * are indexed 0 for input and 1 for output.
 */
#include "RecordingPortProxy.h"

int RecordingPortProxy::read(int, const void*, bool, bool)
{
    return 0;
}

int RecordingPortProxy::write(int length, const void* data)
{
    // Empty or null writes are not recorded but still answer writeResult.
    if (length > 0 && data)
        written.append(QByteArray(static_cast<const char*>(data), length));
    return writeResult;
}

QUuid RecordingPortProxy::portIdentity(int direction)
{
    return (direction == 0 || direction == 1) ? m_ports[direction] : QUuid();
}

int RecordingPortProxy::selectPorts(const QUuid* identifiers, int index)
{
    // A null array records nothing and keeps the current ports.
    if (identifiers) {
        selections.append({identifiers[0], identifiers[1], index});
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

void RecordingPortProxy::addPort(bool output, const QUuid& id, const QString& name)
{
    QMap<QUuid, QString>& list = plugList[output ? 1 : 0];
    // The number is the list's size plus one, so a third port is stored as "3;name".
    list.insert(id, QStringLiteral("%1;%2").arg(list.size() + 1).arg(name));
}

QUuid RecordingPortProxy::portIdentity(const QString& text, bool output)
{
    // Matches the whole "number;name" text; a null identifier when none matches.
    return plugList[output ? 1 : 0].key(text);
}

QString RecordingPortProxy::portName(const QUuid& identifier)
{
    // The input list is searched first.
    if (plugList[0].contains(identifier))
        return plugList[0].value(identifier);
    return plugList[1].value(identifier, QStringLiteral("<unknown port name>"));
}

int RecordingPortProxy::numberOfPlugs(bool output)
{
    return int(plugList[output ? 1 : 0].size());
}

QMap<QUuid, QString> RecordingPortProxy::plugs(bool output)
{
    return plugList[output ? 1 : 0];
}
