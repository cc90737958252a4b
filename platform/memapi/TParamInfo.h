#pragma once

#include <cstdint>

class QDataStream;
class TMemProxy;

// The copy-and-paste record of one parameter: element, parameter and channel (signed 16-bit
// each), the value (signed 32-bit) and the writer's tag (signed 16-bit), in that order.
//
// A copy (operation 3) and a paste (operation 2) hand the stream through process()'s data
// argument, which points at a QDataStream then; paramInfoStream() is the one place that reads it
// back, null for null data.
QDataStream* paramInfoStream(const uint8_t* data);

// Reads one record; `valid` is false (and the fields stay -1 and 0) when the stream is null or
// ends early.
class TParamInfoReader {
public:
    explicit TParamInfoReader(QDataStream* stream);

    bool valid = false;
    int16_t element = -1;
    int16_t parameter = -1;
    int16_t channel = -1;
    int32_t value = 0;
    int16_t tag = -1;
};

// Writes the proxy's address and `value` to `stream` (nothing for a null stream).
class TParamInfoWriter {
public:
    TParamInfoWriter(TMemProxy& proxy, int value, QDataStream* stream, short tag);
};
