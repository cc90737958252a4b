// Incoming system-exclusive messages after a bulk request has started, fed to both maps' engines
// as the memory image feeds them. The maps are built once from the shipped data and put back to
// their first state before every input, so that a finding reproduces from its input alone.
//
// Input: byte 0 picks the request (low two bits: multi dump, edit buffer, user voices, preset
// voices; bits 2..4: the request row; bit 7: the caller stripped the leading F0 of every
// message). The rest is the message stream, cut after every F7.

#include "FuzzSupport.h"

#include <CBulk.h>
#include <CPrmCtrl.h>
#include <CSynthMemory.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

struct Bench {
    QString folder = FuzzSupport::installModuleFolder(FuzzSupport::shippedData());
    std::unique_ptr<CSynthMemory> memory = FuzzSupport::buildMemory();
    FuzzSupport::MapSnapshot multi{memory->GetMultiPrmCtrl()};
    FuzzSupport::MapSnapshot voice{memory->GetVoicePrmCtrl()};
};

// An engine as it was built: idle, nothing queued, no numbers carried over from a request before.
void resetEngine(CBulk* bulk)
{
    bulk->StopRequests();
    bulk->PirelEditBuffBulkReq(); // forgets the edit buffer's template
    if (bulk->GetBulkReqCategorySize() > 0)
        bulk->BulkReq(0);         // forgets the numbers of the last dump received
    bulk->StopRequests();
    bulk->SetEditBuffRecord(-1, -1);
    bulk->SetBulkReqReady(false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Bench bench;
    if (size < 1)
        return 0;
    CSynthMemory& memory = *bench.memory;
    resetEngine(memory.GetMultiPrmCtrl()->GetBulk());
    resetEngine(memory.GetVoicePrmCtrl()->GetBulk());
    bench.multi.restore();
    bench.voice.restore();

    const uint8_t selector = data[0];
    const int row = (selector >> 2) & 0x07;
    const bool statusMissing = (selector & 0x80) != 0;
    switch (selector & 0x03) {
    case 0:
        memory.requestMultiBulk(nullptr);
        break;
    case 1:
        memory.requestEditBuffBulk(nullptr);
        break;
    case 2:
        memory.requestUserVoiceBulk(row, nullptr);
        break;
    default:
        memory.requestPresetVoiceBulk(nullptr);
        break;
    }

    size_t start = 1;
    for (size_t i = 1; i < size; ++i) {
        if (data[i] != 0xF7 && i + 1 < size)
            continue;
        memory.parseBulkResponse(data + start, int(i + 1 - start), statusMissing);
        start = i + 1;
    }
    memory.stopBulkRequest();
    return 0;
}
