// Incoming MIDI as the host delivers it: the bytes of the input are cut at arbitrary points into
// the backend's deliveries, which go through the host's MIDI thread (the system-exclusive
// assembler, the input records, one event queue per delivery) into the component's event filter
// and on to the memory API, while a bulk receive is running. Nothing past the assembler's bound
// may reach the component, whatever the pieces. (A message over the bound itself is left to the
// assembler's own tests: a megabyte through the instrumented assembler costs as much as a
// thousand ordinary inputs.)
//
// Input: byte 0 picks the receive (low two bits: multi, a user bank, the preset voices, none;
// bits 2..3: the bank; bit 4: some pieces arrive on the surface's input instead); byte 1 seeds
// the cutting; the rest is what arrives.

#include "FuzzComponent.h"

#include <CSysExAssembler.h>
#include <PirelIMemAPI.h>
#include <PirelQObj.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Piece lengths from a small generator, so that one input always cuts the same way.
class Cutter {
public:
    explicit Cutter(uint8_t seed) : m_state(0x9E3779B9u ^ (uint32_t(seed) * 0x85EBCA6Bu)) {}
    uint32_t next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    // Mostly short pieces, now and then one or a whole long message.
    int pieceLength()
    {
        const uint32_t r = next();
        switch (r & 7u) {
        case 0:
            return 1;
        case 1:
            return 1 + int((r >> 3) % 1500);
        default:
            return 1 + int((r >> 3) % 40);
        }
    }

private:
    uint32_t m_state;
};

void startReceive(PirelIMemAPIQObject* q, uint8_t selector)
{
    switch (selector & 0x03) {
    case 0:
        q->requestMultiBulk();
        break;
    case 1:
        q->requestUserVoiceBulk((selector >> 2) & 0x03);
        break;
    case 2:
        q->requestPresetVoiceBulk();
        break;
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& bench = FuzzSupport::ComponentBench::instance(FuzzSupport::shippedData());
    if (size < 2)
        return 0;
    bench.restore();
    const uint8_t selector = data[0];
    startReceive(bench.q(), selector);
    bench.host().flushAll();
    bench.host().clearLogs();

    CLoopbackMIDIBackend& loopback = bench.host().loopback();
    Cutter cutter(data[1]);
    const bool surface = (selector & 0x10) != 0;
    for (size_t at = 2; at < size;) {
        const size_t length = std::min(size - at, size_t(cutter.pieceLength()));
        const bool second = surface && (cutter.next() & 3u) == 0;
        loopback.inject(second ? CLoopbackMIDIBackend::kInput2 : CLoopbackMIDIBackend::kInput1,
                        QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(length)));
        at += length;
    }
    bench.host().flushInput();
    for (const FakeHost::FetchedRecord& record : bench.host().fetchedRecords()) {
        // The record holds the bytes after F0.
        if (record.sysex.size() >= CSysExAssembler::kMaxMessage) {
            std::fprintf(stderr, "fuzz: a message of %lld bytes reached the component\n",
                         static_cast<long long>(record.sysex.size()) + 1);
            std::abort();
        }
    }
    bench.serveGuiThread();
    bench.q()->cancelBulkReceive();
    bench.host().flushAll();
    return 0;
}
