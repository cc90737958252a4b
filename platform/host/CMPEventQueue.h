#pragma once

#include "MPInterfaces.h"

#include <QByteArray>

#include <atomic>
#include <deque>
#include <functional>

// One delivery of MIDI input to a client's event filter: the host's records in order. A record
// handed out gives its buffer (kinds of 0x3F0000, from malloc) to the receiver; the queue frees
// the buffers of the records nobody fetched. Counted (a new queue has one reference); the host
// gives a queue to one MPOnEvents call on its MIDI thread.
class CMPEventQueue : public IMPEventQueue {
public:
    // Called with every record handed out, before the receiver gets it.
    using FetchObserver = std::function<void(const tagMPEVENT&)>;

    explicit CMPEventQueue(FetchObserver observer = {});

    // The record of one whole MIDI message from input port `port`: a system-exclusive message
    // (F0 ... F7) gets its bytes after F0 in a malloc block of its own, a channel message its
    // kind, channel and data bytes. False for anything else (system common, real time, an empty
    // or unterminated message) and when memory runs out.
    static bool recordOf(uint32_t port, const QByteArray& message, tagMPEVENT* record);

    // Takes the record over (with its buffer).
    void append(const tagMPEVENT& record);
    bool isEmpty() const { return m_records.empty(); }

    // The queue is handed over directly, never asked for: every query answers 0x80000004.
    int32_t QueryInterface(CFUUIDBytes interfaceId, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    // The next record whose kind has a bit of `kindMask`; records of other kinds are passed over
    // (and freed). With none left, `delivered` is false. 0x80000003 for a null out pointer.
    int32_t MPFirstEvent(bool* delivered, tagMPEVENT* event, bool* more, uint32_t kindMask) override;
    int32_t MPNextEvent(bool* delivered, tagMPEVENT* event, bool* more, uint32_t kindMask) override;

protected:
    virtual ~CMPEventQueue();

private:
    static void freeRecord(tagMPEVENT& record);
    void dropUnwanted(uint32_t kindMask);

    std::atomic<uint32_t> m_cRef{1};
    FetchObserver m_observer;
    std::deque<tagMPEVENT> m_records;
};
