/*
 * Implements the in-process MIDI backend under one mutex that guards the port lists, the pairings
 * and the record of sent messages. Each call that changes a list edits it under the lock and then
 * reports the change after releasing it. Likewise, send records the message and finds the paired
 * input under the lock, then hands the message to reportInput outside it. Ports are found by
 * identifier through indexOf, which expects the lock to be held already.
 */
#include "CLoopbackMIDIBackend.h"

#include <QMutexLocker>

#include <algorithm>

const QUuid CLoopbackMIDIBackend::kInput1{0x6ce11283, 0x765c, 0x4270, 0x92, 0xc0, 0x52, 0xcd, 0x09, 0xe0, 0x79, 0x25};
const QUuid CLoopbackMIDIBackend::kInput2{0x1d719d72, 0x3b47, 0x4e9b, 0x95, 0x4b, 0x71, 0xd2, 0xa1, 0x97, 0xea, 0xff};
const QUuid CLoopbackMIDIBackend::kOutput1{0x4b8ebe04, 0x3302, 0x44df, 0xa6, 0x25, 0x8c, 0xd3, 0xd7, 0x74, 0x17, 0x13};
const QUuid CLoopbackMIDIBackend::kOutput2{0xb4677eab, 0x440e, 0x4d1e, 0xb5, 0x70, 0xcb, 0x0a, 0xbb, 0x24, 0xc1, 0x4b};

// Each direction counts from zero, so the inputs get numbers 1 and 2 and the outputs 1 and 2;
// every addPort reports a change.
CLoopbackMIDIBackend::CLoopbackMIDIBackend()
{
    addPort(false, kInput1, QStringLiteral("Loopback 1"));
    addPort(false, kInput2, QStringLiteral("Loopback 2"));
    addPort(true, kOutput1, QStringLiteral("Loopback 1"));
    addPort(true, kOutput2, QStringLiteral("Loopback 2"));
    pair(kOutput1, kInput1);
    pair(kOutput2, kInput2);
}

QVector<IMIDIBackend::Port> CLoopbackMIDIBackend::ports(bool output) const
{
    QMutexLocker lock(&m_lock);
    // Answers a copy, so the caller may read it after the lock is gone.
    return m_ports[output ? 1 : 0];
}

bool CLoopbackMIDIBackend::send(uint32_t number, const QByteArray& message)
{
    // Zero stands for no paired input, since port numbers start at 1.
    uint32_t input = 0;
    {
        QMutexLocker lock(&m_lock);
        const auto port = std::find_if(m_ports[1].cbegin(), m_ports[1].cend(),
                                       [number](const Port& listed) { return listed.number == number; });
        if (port == m_ports[1].cend())
            return false;
        // Recorded whether or not the output is paired.
        m_sent.append({number, message});
        // An unpaired output gives a null QUuid, which indexOf never finds because addPort refuses
        // null identifiers. A paired input that was removed gives -1 as well, and then nothing
        // loops back.
        const int paired = indexOf(false, m_pairs.value(port->identifier));
        if (paired >= 0)
            input = m_ports[0].at(paired).number;
    }
    // Outside the lock: the host's queue has a lock of its own, taken after this one never.
    if (input != 0)
        reportInput(input, message);
    return true;
}

void CLoopbackMIDIBackend::pair(const QUuid& output, const QUuid& input)
{
    QMutexLocker lock(&m_lock);
    m_pairs.insert(output, input);
}

bool CLoopbackMIDIBackend::inject(const QUuid& input, const QByteArray& bytes)
{
    // numberOf takes the lock itself, so reportInput below runs without it.
    const uint32_t number = numberOf(false, input);
    if (number == 0)
        return false;
    reportInput(number, bytes);
    return true;
}

uint32_t CLoopbackMIDIBackend::numberOf(bool output, const QUuid& identifier) const
{
    QMutexLocker lock(&m_lock);
    const int index = indexOf(output, identifier);
    return index < 0 ? 0 : m_ports[output ? 1 : 0].at(index).number;
}

// Looks only at the list, so callers must already hold m_lock; locking here would deadlock on the
// non-recursive QMutex.
int CLoopbackMIDIBackend::indexOf(bool output, const QUuid& identifier) const
{
    const QVector<Port>& ports = m_ports[output ? 1 : 0];
    for (int i = 0; i < ports.size(); ++i) {
        if (ports.at(i).identifier == identifier)
            return i;
    }
    return -1;
}

uint32_t CLoopbackMIDIBackend::addPort(bool output, const QUuid& identifier, const QString& name)
{
    uint32_t number = 0;
    {
        QMutexLocker lock(&m_lock);
        // A null or already-listed identifier adds nothing, so identifiers stay unique per
        // direction.
        if (identifier.isNull() || indexOf(output, identifier) >= 0)
            return 0;
        // Numbers only grow: after removing input 2 from the defaults, the next input added gets
        // 3, not 2.
        number = ++m_lastNumber[output ? 1 : 0];
        m_ports[output ? 1 : 0].append({number, identifier, name});
    }
    reportPortsChanged();
    return number;
}

bool CLoopbackMIDIBackend::removePort(bool output, const QUuid& identifier)
{
    {
        QMutexLocker lock(&m_lock);
        const int index = indexOf(output, identifier);
        if (index < 0)
            return false;
        // The pairing of a removed port stays in m_pairs, but indexOf no longer finds it, so
        // nothing loops back to it.
        m_ports[output ? 1 : 0].removeAt(index);
    }
    reportPortsChanged();
    return true;
}

bool CLoopbackMIDIBackend::renamePort(bool output, const QUuid& identifier, const QString& name)
{
    {
        QMutexLocker lock(&m_lock);
        const int index = indexOf(output, identifier);
        if (index < 0)
            return false;
        // The number and identifier stay the same; only the shown name changes.
        m_ports[output ? 1 : 0][index].name = name;
    }
    reportPortsChanged();
    return true;
}

QVector<CLoopbackMIDIBackend::Sent> CLoopbackMIDIBackend::sent() const
{
    QMutexLocker lock(&m_lock);
    return m_sent;
}

void CLoopbackMIDIBackend::clearSent()
{
    QMutexLocker lock(&m_lock);
    m_sent.clear();
}
