/*
 * Bridges the simulated instrument and a memory-API object both ways: writes are queued into the
 * instrument, and its answers, arriving on its thread through the sink set in the constructor,
 * become read() calls on port 0.
 */
#include "InstrumentPortProxy.h"

#include "SimulatedInstrument.h"

#include <IMemAPI.h>
#include <ResultCodes.h>

#include <QByteArray>

#include <cstdint>

InstrumentPortProxy::InstrumentPortProxy(SimulatedInstrument& instrument, IMemAPI* memAPI)
    : m_instrument(instrument)
    , m_memAPI(memAPI)
{
    // Answers arrive as the host's event filter delivers them: a system-exclusive event carries the
    // bytes after its F0 and is flagged as such, a channel message comes whole.
    m_instrument.setSink([this](const QByteArray& message) {
        const uint8_t status = uint8_t(message.at(0));
        // A message starting F0 loses that byte, so ten bytes F0..F7 reach read() as nine flagged
        // sysex; status 0x80–0xEF is flagged a channel message, F1 and above is neither.
        if (status == 0xF0)
            read(int(message.size()) - 1, message.constData() + 1, true, false);
        else
            read(int(message.size()), message.constData(), false, status >= 0x80 && status < 0xF0);
    });
}

InstrumentPortProxy::~InstrumentPortProxy()
{
    // setSink takes the lock the instrument holds while calling the sink, so no answer can still
    // be running in this proxy after the destructor.
    m_instrument.setSink(nullptr);
}

int InstrumentPortProxy::read(int length, const void* data, bool sysex, bool channelMessage)
{
    if (!m_memAPI || length <= 0 || !data)
        return 0;
    return m_memAPI->MAPI_readMIDIFromPort(0, data, length, sysex, channelMessage) == ResultCodes::kSuccess ? length
                                                                                                          : 0;
}

int InstrumentPortProxy::write(int length, const void* data)
{
    if (length <= 0 || !data)
        return 0;
    // Returns 1, not the length, because the message is only queued here.
    m_instrument.receive(QByteArray(static_cast<const char*>(data), length));
    return 1;
}

QUuid InstrumentPortProxy::portIdentity(int direction)
{
    return (direction == 0 || direction == 1) ? m_ports[direction] : QUuid();
}

int InstrumentPortProxy::selectPorts(const QUuid* identifiers, int)
{
    // A null array keeps the current ports, and the index is ignored.
    if (identifiers) {
        m_ports[1] = identifiers[1];
        m_ports[0] = identifiers[0];
    }
    return 0;
}

void InstrumentPortProxy::setReceiveChannelMessages(bool receive)
{
    m_receiveChannelMessages = receive;
}

bool InstrumentPortProxy::receiveChannelMessages()
{
    return m_receiveChannelMessages;
}
