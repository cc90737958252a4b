#pragma once

#include <TMIDITransport.h>

#include <QString>
#include <QUuid>

#include <cstdint>

class IMIDIPortAccessor;

// The ports of one direction as the transport library lists them. The library allocates the
// array and every name with the C allocator; the owner gives them back with free.
class SetupPortList {
public:
    // Empty without an accessor.
    SetupPortList(IMIDIPortAccessor* accessor, bool output);
    // Takes over a list the transport library filled.
    explicit SetupPortList(const TMIDIPortList& list);
    ~SetupPortList();

    SetupPortList(const SetupPortList&) = delete;
    SetupPortList& operator=(const SetupPortList&) = delete;

    uint32_t count() const { return m_list.count; }
    // Entry `index` (0 to count - 1): its identifier, and its name as listed, direction marker
    // included.
    QUuid identifier(uint32_t index) const;
    QString name(uint32_t index) const;
    // The entry's identifier bytes are those of `id`.
    bool matches(uint32_t index, const QUuid& id) const;

private:
    TMIDIPortList m_list{0, nullptr};
};
