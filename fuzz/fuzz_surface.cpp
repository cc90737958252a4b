// What the control surface sends: key, fader and encoder messages (and anything else a damaged
// cable brings) into the surface manager, set up on the shipped ZK9 definition, with the
// manager's refresh timer ticked in between. Both maps are put back before each input. The
// manager is set up once: its set-up reads the surface files again (some 25 ms under the
// sanitizers), so the page, bank and modes an input leaves are where the next
// one starts; a finding that its input alone does not repeat is replayed with the inputs of the
// run before it.
//
// Input: groups of three bytes. The top two bits of the first pick the kind: a key (note on),
// a fader (pitch bend on the channel of the low nibble), an encoder (control change on the
// channel of the low nibble), or else: 0xFF ticks the timer, any other value is sent as its own
// status byte with the message cut to 1 + (value & 1) + 1 bytes. The other two are the data
// bytes, as they come (also above 0x7F).

#include "FuzzSupport.h"

#include <CPrmCtrl.h>
#include <CRemoteCtrlMng.h>
#include <CSynthMemory.h>
#include <NS_Utilities.h>

#include <QCoreApplication>
#include <QDir>

#include <cstddef>
#include <cstdint>

namespace {

struct Bench : FuzzSupport::SurfaceBench {
    Bench()
    {
        const QString surfaces =
            NS_Utilities::resolveCaseInsensitive(QDir(folder).filePath(QStringLiteral("WQEDITOR/PIREL-VORN")));
        manager()->InitSet(multi, 1, surfaces);
        keepState();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Bench bench;
    bench.restore();
    CRemoteCtrlMng* manager = bench.manager();

    for (size_t at = 0; at + 3 <= size; at += 3) {
        const uint8_t first = data[at];
        uint8_t message[3] = {first, data[at + 1], data[at + 2]};
        int length = 3;
        switch (first >> 6) {
        case 0:
            message[0] = 0x90;
            break;
        case 1:
            message[0] = uint8_t(0xE0 | (first & 0x0F));
            break;
        case 2:
            message[0] = uint8_t(0xB0 | (first & 0x0F));
            break;
        default:
            if (first == 0xFF) {
                FuzzSupport::tick(manager);
                continue;
            }
            length = 2 + (first & 1);
            break;
        }
        uint8_t* touched = nullptr;
        bench.memory->parseRemoteControl(message, length, false, &touched);
    }
    FuzzSupport::tick(manager);
    QCoreApplication::sendPostedEvents();
    return 0;
}
