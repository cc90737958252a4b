#pragma once

#include <IUnknown.h>

#include <CoreFoundation.h>

#include <cstdint>

// The host sequencer's own plug-in protocol: what the host calls on the component and what it
// offers in return. Every interface starts with IUnknown's three operations; the order of the
// operations after them is a binding contract with the host. Results are the 32-bit codes of
// ResultCodes.h. Records are plain C++ structs with named fields: nothing here is ever written or
// read as bytes, so no layout is assumed.

class IMPAsyncOutput;
class IMPClientProgressHandler;

// How the host initialises the plug-in; the component does not look at it.
enum _MPINITIALISE_MODE : uint32_t {
    MPINIT_DEFAULT = 0,
};

// A time format of the host's event clock: a bit set.
enum _MPTIME_FORMAT : uint32_t {
    MPTIME_NONE = 0,
};

// The kinds of a host MIDI event (its `kind` field).
enum : uint32_t {
    MPEVENT_NOTE_OFF = 32,
    MPEVENT_NOTE_ON = 64,
    MPEVENT_POLY_PRESSURE = 128,
    MPEVENT_CONTROL_CHANGE = 256,
    MPEVENT_PROGRAM_CHANGE = 512,
    MPEVENT_CHANNEL_PRESSURE = 1024,
    MPEVENT_PITCH_BEND = 2048,
    MPEVENT_SYSEX = 0x10000,
};

// One MIDI event as the host's output takes it and its event queues deliver it.
struct tagMPEVENT {
    uint32_t kind = 0;
    uint32_t reserved1 = 0;
    uint32_t reserved2 = 0;
    // The host's number of the port: 0 names no port.
    uint32_t port = 0;
    // 0 to 15 for channel messages; 0 for system exclusive.
    uint32_t channel = 0;
    uint32_t reserved3 = 0;
    // A process-wide counter of the events written, which the host may order by.
    uint64_t sequence = 0;
    uint32_t count = 1;
    // System exclusive: the number of bytes after the leading F0 (F7 included).
    uint32_t length = 0;
    // System exclusive: the bytes after F0. Kinds of 0x3F0000 hand their buffer (from malloc) to
    // whoever receives the event.
    uint8_t* sysexData = nullptr;
    // Channel messages: the data bytes after the status byte.
    uint8_t data[4] = {0, 0, 0, 0};
    uint32_t reserved4[3] = {0, 0, 0};
};

// What the host tells with an event queue.
struct tagMPQSTATUS {
    uint32_t reserved[6] = {0, 0, 0, 0, 0, 0};
    // Bit 0x40 set: the queue is to be read.
    uint32_t status = 0;
};

// A message of the host's notification connection point.
struct tagMPMSG {
    // What the message is about (MPPortsChangedMessageID() for a change of the MIDI ports).
    CFUUIDBytes messageId{};
    // Whatever the message carries beyond its identifier; the component does not read it.
    uintptr_t parameter = 0;
};

// One MIDI port of the host.
struct tagMPPORT {
    // The number events carry; a listed port has a non-zero number.
    uint32_t number = 0;
    CFUUIDBytes identifier{};
    // Zero-terminated UTF-16 from malloc; the receiver of the list frees it.
    uint16_t* name = nullptr;
};

// The host's ports of one direction; the receiver frees each name and the array with free().
struct tagMPPORTLIST {
    uint32_t count = 0;
    tagMPPORT* ports = nullptr;
};

// The component's main interface: the host connects it to its MIDI system and disconnects it.
class IMPInitialise : public IUnknown {
public:
    // `flags` enters with the host's wishes and leaves with those the component keeps.
    virtual int32_t MPConnect(IUnknown* host, IMPAsyncOutput* output, _MPINITIALISE_MODE mode,
                              uint32_t reserved, uint32_t* flags) = 0;
    virtual int32_t MPDisconnect() = 0;

protected:
    ~IMPInitialise() = default;
};

// The host's event queue, handed to the event filter for one delivery.
class IMPEventQueue : public IUnknown {
public:
    // The first and the next event of the kinds in `kindMask`: `delivered` tells whether `event`
    // was filled, `more` whether further events wait.
    virtual int32_t MPFirstEvent(bool* delivered, tagMPEVENT* event, bool* more, uint32_t kindMask) = 0;
    virtual int32_t MPNextEvent(bool* delivered, tagMPEVENT* event, bool* more, uint32_t kindMask) = 0;

protected:
    ~IMPEventQueue() = default;
};

// The component's MIDI input: the host delivers its event queues here.
class IMPEventFilter : public IUnknown {
public:
    virtual int32_t MPOnEvents(IMPEventQueue* queue, const tagMPQSTATUS& status) = 0;
    virtual int32_t MPGetSupportedTimeFormats(_MPTIME_FORMAT* first, _MPTIME_FORMAT* second, uint32_t* mask) = 0;
    virtual int32_t MPSetTimeFormat(_MPTIME_FORMAT format) = 0;

protected:
    ~IMPEventFilter() = default;
};

// The component's sink at the host's notification connection point.
class IMPNotificationSink : public IUnknown {
public:
    virtual int32_t MPNotify(const tagMPMSG& message) = 0;

protected:
    ~IMPNotificationSink() = default;
};

// The component's services for the host: total recall, error texts, images and recall features.
// Texts handed out are zero-terminated UTF-16 from CreateOLEString; the host frees them.
class IMPServices : public IUnknown {
public:
    virtual int32_t MPRecall(bool upload, IMPClientProgressHandler* handler, uint32_t features) = 0;
    virtual int32_t MPTranslateErrorCode(int32_t code, uint16_t** text) = 0;
    virtual int32_t MPTerminateRecall() = 0;
    virtual int32_t MPImageURL(uint16_t** offImage, uint16_t** onImage) = 0;
    virtual int32_t MPRecallFeatureSet(uint32_t* first, uint16_t** names, uint32_t* third, bool* flag,
                                       uint32_t* preferred) = 0;

protected:
    ~IMPServices() = default;
};

// The host's asynchronous MIDI output (given to MPConnect).
class IMPAsyncOutput : public IUnknown {
public:
    // 0 when the host took the events.
    virtual int32_t MPSendEvents(const tagMPEVENT* events, uint32_t count) = 0;

protected:
    ~IMPAsyncOutput() = default;
};

// What the host's output knows of the cable behind a port, offered beside IMPAsyncOutput (ask the
// output for it). A client that sends more than a cable carries at once (a bulk dump) paces itself
// by it and learns what the MIDI system refused.
class IMPOutputPacing : public IUnknown {
public:
    // In `micros`, how long from now until a message of `length` bytes sent on `port` would leave
    // the host at once without running ahead of the port's cable: 0 only when nothing waits in the
    // host for the port and the cable has room. Always 0 for a port without a cable.
    virtual int32_t MPSendDelay(uint32_t port, uint32_t length, int64_t* micros) = 0;
    // In `count`, how many messages for `port` the MIDI system refused since the output began.
    virtual int32_t MPRefusedCount(uint32_t port, uint32_t* count) = 0;

    // A sender that must learn which of its own messages were refused, apart from whatever else
    // goes to the same port meanwhile, hands them on a tally. In `tally`, a new one, never 0.
    virtual int32_t MPNewTally(uint64_t* tally) = 0;
    // As MPSendEvents; a refusal of one of these messages also counts on `tally` (0: on none).
    virtual int32_t MPSendTallied(const tagMPEVENT* events, uint32_t count, uint64_t tally) = 0;
    // In `count`, how many messages handed on `tally` the MIDI system refused so far; the tally is
    // forgotten then.
    virtual int32_t MPTakeTally(uint64_t tally, uint32_t* count) = 0;

protected:
    ~IMPOutputPacing() = default;
};

// The host's list of MIDI ports (IMPPortListInterfaceID()).
class IMPPortList : public IUnknown {
public:
    // Fills `list` with the ports of one direction (output true).
    virtual int32_t MPGetPorts(bool output, tagMPPORTLIST* list) = 0;

protected:
    ~IMPPortList() = default;
};

// The host's bookkeeping of which client uses which port (IMPPortUseInterfaceID()). The
// component calls only the fifth operation; the first four belong to the host's other clients.
class IMPPortUse : public IUnknown {
public:
    // What MPUsePort is asked to do with a port.
    enum Operation : uint32_t { kRelease = 0, kAcquire = 1, kChange = 3 };

    virtual int32_t MPPortUseReserved1() = 0;
    virtual int32_t MPPortUseReserved2() = 0;
    virtual int32_t MPPortUseReserved3() = 0;
    virtual int32_t MPPortUseReserved4() = 0;
    // A negative answer means refused. `suffix` is zero-terminated UTF-16 or null.
    virtual int32_t MPUsePort(uint32_t operation, CFUUIDBytes port, const uint16_t* suffix, CFUUIDBytes clientClass,
                              IUnknown* client, int32_t clientIndex) = 0;

protected:
    ~IMPPortUse() = default;
};

// The host's information about its client (IMPClientInfoInterfaceID()); obtained for callers of
// the preferences, nothing is called on it here.
class IMPClientInfo : public IUnknown {
protected:
    ~IMPClientInfo() = default;
};
