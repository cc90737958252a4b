#pragma once

#include <cstdint>

class IMIDIPortAccessor;

// One port of a port list: its 16-byte identifier (the bytes of QUuid::toRfc4122()) and its name
// as a zero-terminated UTF-16 text allocated with malloc.
struct TMIDIPortRecord {
    uint8_t identifier[16];
    char16_t* name;
};

// A port list as MIDIPorts fills it: the count and an array of that many records allocated with
// malloc. The caller frees every name and then the array with free.
struct TMIDIPortList {
    uint32_t count;
    TMIDIPortRecord* ports;
};

// The transport library's port listing: the ports a port proxy offers in one direction.
class TMIDITransport {
public:
    // Fills `list` (a TMIDIPortList) with the ports of the accessor in that direction, in the
    // accessor's order. Answers 0; 0x80000008 with an empty list when there is no accessor or the
    // memory ran out, and 0x80000003 without a list.
    static int32_t MIDIPorts(IMIDIPortAccessor* accessor, bool output, void* list);
    // Frees the names and the array of a list that MIDIPorts filled and empties it.
    static void FreePorts(void* list);
};
