#pragma once

#include "RecordingPortProxy.h"

// The tone generator's port as the product's proxy tells a sender that its messages find no MIDI
// port: after the first `reachable` messages, every write goes nowhere, as when no Out port is
// set or the one set is not listed by the host (unplugged, or named by another machine's
// settings). Writes that reach the port are recorded; writes of a counting thread that go nowhere
// count on its tally, with the reason. Whether each port is there to use is the test's to say; the
// identifiers of the ports set are those selectPorts was given.
class PortlessPort : public RecordingPortProxy {
public:
    enum class Out { NotSet, NotAvailable };

    explicit PortlessPort(Out out, int reachable = 0)
        : m_out(out)
        , m_reachable(reachable)
    {
    }

    int write(int length, const void* data) override
    {
        if (int(written.size()) < m_reachable)
            return RecordingPortProxy::write(length, data);
        ++nowhere;
        if (m_tally) {
            ++m_tally->failed;
            if (m_out == Out::NotSet)
                m_tally->noPort = true;
            else
                m_tally->portGone = true;
        }
        return 0;
    }
    void countWrites(WriteTally* tally) override { m_tally = tally; }
    unsigned takeTally(WriteTally& tally) override { return tally.failed; }
    bool portAvailable(int direction) override { return (direction == 0 || direction == 1) && available[direction]; }

    // Writes that went nowhere.
    int nowhere = 0;
    // What portAvailable answers for the In and the Out port.
    bool available[2] = {true, false};

private:
    const Out m_out;
    const int m_reachable;
    WriteTally* m_tally = nullptr;
};
