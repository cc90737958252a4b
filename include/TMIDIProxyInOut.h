#pragma once

#include "TMIDIReaderRefConInterface.h"

#include <QUuid>

#include <cstdint>

// One MIDI port pair as the memory API sees it: index 0 serves the tone generator, index 1 the
// control surface. The host component lends the proxies and keeps them; callers never free them.
// The port-list side of the same object is IMIDIPortAccessor, reached by a cross-cast.
// The order of the operations is a binding contract with the other libraries.
//
// Lock order: the memory API calls a proxy while it holds its object mutex, so a proxy may take
// its own lock inside those calls but never calls into the memory API while holding that lock.
class TMIDIProxyInOut : public TMIDIReaderRefConInterface {
public:
    // Hands one MIDI message (`length` bytes) to the host's output of the selected output port:
    // 1 when the host took it or the message is one the proxy never sends, 0 when nothing was sent.
    virtual int write(int length, const void* data) = 0;
    // The port selected for direction 0 (input) or 1 (output); the null identifier otherwise.
    virtual QUuid portIdentity(int direction) = 0;
    // Selects identifiers[1] as the output port, then identifiers[0] as the input port; answers 0.
    virtual int selectPorts(const QUuid* identifiers, int index) = 0;
    // Whether incoming channel messages are passed on (only the control-surface proxy does).
    virtual void setReceiveChannelMessages(bool receive) = 0;
    virtual bool receiveChannelMessages() = 0;

    // A sender of more than a MIDI cable carries at once (a bulk dump) paces itself by these. The
    // milliseconds until a message of `length` bytes written now would leave for the selected
    // output port at once without running ahead of its cable: 0 only when nothing waits for the
    // port and the cable has room, and always for a port without a cable or a host that does not
    // say.
    virtual int writeDelay(int /*length*/) { return 0; }

    // What a sender of many messages (a bulk dump) learns of its own messages, whatever else is
    // written to the port meanwhile (a knob, say).
    struct WriteTally {
        // The host's tally of refusals; 0 until the first counted write, or for a host without one.
        uint64_t id = 0;
        // Writes that went nowhere at once: no output port, a port that vanished, a host that
        // would not take the message.
        unsigned failed = 0;
        // Some of those found no output port selected at all.
        bool noPort = false;
        // Some of those found the selected output port not listed: unplugged, or named by settings
        // or a project from another machine.
        bool portGone = false;
    };
    // Until called again with null, every write that the calling thread makes to this proxy counts
    // on `tally`; writes from other threads, or outside that stretch, do not.
    virtual void countWrites(WriteTally* /*tally*/) {}
    // The messages counted on `tally` that did not go: its failed writes, and those the MIDI
    // system refused since. The host's part of the tally is let go; call it once the port holds
    // none of the messages in the host any more (writeDelay(0) is 0).
    virtual unsigned takeTally(WriteTally& tally) { return tally.failed; }

    // Whether the port selected for direction 0 (input) or 1 (output) is there to use: false when
    // none is selected or the one selected is not listed. A proxy that does not say is taken at its
    // word that it has one.
    virtual bool portAvailable(int /*direction*/) { return true; }
};
