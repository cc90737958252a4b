#pragma once

#include <TMIDIProxyInOut.h>

#include <QUuid>

class IMemAPI;
class SimulatedInstrument;

// Puts the simulated instrument on port 0 of a memory-API object: what the editor writes to the
// port goes to the instrument, and what the instrument sends comes back through
// MAPI_readMIDIFromPort(0, ...) on the instrument's thread, as a host's input would deliver it.
// The proxy becomes the instrument's sink for its lifetime.
class InstrumentPortProxy : public TMIDIProxyInOut {
public:
    InstrumentPortProxy(SimulatedInstrument& instrument, IMemAPI* memAPI);
    // Takes the sink back; returns once no answer is being delivered.
    ~InstrumentPortProxy() override;

    InstrumentPortProxy(const InstrumentPortProxy&) = delete;
    InstrumentPortProxy& operator=(const InstrumentPortProxy&) = delete;

    // One message from the instrument for the memory-API object: the length when the object took
    // it, 0 otherwise.
    int read(int length, const void* data, bool sysex, bool channelMessage) override;
    // Hands the message to the instrument, which answers later from its own thread: 1, or 0 for
    // an empty message.
    int write(int length, const void* data) override;
    QUuid portIdentity(int direction) override;
    int selectPorts(const QUuid* identifiers, int index) override;
    void setReceiveChannelMessages(bool receive) override;
    bool receiveChannelMessages() override;

private:
    SimulatedInstrument& m_instrument;
    IMemAPI* m_memAPI;
    QUuid m_ports[2]; // input, output
    bool m_receiveChannelMessages = false;
};
