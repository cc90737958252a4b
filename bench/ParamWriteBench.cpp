// One parameter write by address, from the call to the finished parameter-change message handed
// to the tone generator's port. The port proxy only copies the message, so the figure is the
// map's own cost.
#include "BenchSupport.h"

#include <QuietUserReporter.h>

#include <CEditorBlk.h>
#include <CPrmCtrl.h>
#include <CSynthMemory.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A part parameter of part 5 (block 0x37, parameter 0x0E) and two values it takes in turn, so
// that every write changes the value.
constexpr unsigned kElement = 0x37;
constexpr unsigned kChannel = 5;
constexpr unsigned kParameter = 0x0E;
constexpr int32_t kValues[2] = {0x20, 0x21};

struct WriteSetup {
    QuietUserReporter reporter;
    ModuleCopy folder;
    CapturePort multiPort;
    CapturePort voicePort;
    std::unique_ptr<CSynthMemory> memory;
    // The two values in the stored (MIDI) form and their size.
    uint8_t stored[2][16] = {};
    int size = 0;

    // An empty text when both maps were built and the parameter can be written.
    QString make()
    {
        if (!folder.ok())
            return QStringLiteral("cannot copy the data folder");
        memory = std::make_unique<CSynthMemory>(nullptr);
        if (!memory->GetMultiPrmCtrl() || !memory->GetVoicePrmCtrl())
            return QStringLiteral("the maps were not built: ") + reporter.lastText();
        memory->GetMultiPrmCtrl()->SetMIDI(&multiPort, 0);
        memory->GetVoicePrmCtrl()->SetMIDI(&voicePort, 0);
        const uint8_t address[3] = {kElement, kChannel, kParameter};
        for (int i = 0; i < 2; ++i) {
            if (memory->SetIndParamAndDirty(kElement, kChannel, kParameter, kValues[i], 0) != 1)
                return QStringLiteral("the parameter cannot be written");
            size = memory->GetMultiPrmCtrl()->GetData(0, address, stored[i]);
        }
        if (size <= 0 || multiPort.count == 0)
            return QStringLiteral("the parameter write sent nothing");
        return QString();
    }

    // The last message handed to the port is a whole system-exclusive message.
    bool lastMessageComplete() const
    {
        return multiPort.lastLength >= 2 && multiPort.last[0] == 0xF0 && multiPort.last[multiPort.lastLength - 1] == 0xF7;
    }
};

void report(benchmark::State& state, const WriteSetup& setup, int64_t sentBefore)
{
    if (setup.multiPort.count - sentBefore != state.iterations() || !setup.lastMessageComplete())
        state.SkipWithError("not every write handed a whole message to the port");
    state.counters["message_bytes"] = setup.multiPort.lastLength;
}

// The map's write: the stored bytes, the parameter-change message, the links of the parameter.
void ParamWrite_MapSetData(benchmark::State& state)
{
    WriteSetup setup;
    const QString error = setup.make();
    if (!error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    CPrmCtrl* map = setup.memory->GetMultiPrmCtrl();
    const uint8_t address[3] = {kElement, kChannel, kParameter};
    const int64_t sentBefore = setup.multiPort.count;
    int turn = 0;
    for (auto _ : state) {
        bool linked = false;
        const int result = map->SetData(0, address, setup.stored[turn], linked, LINK_ON, MIDI_ON, false, 0);
        benchmark::DoNotOptimize(result);
        turn ^= 1;
    }
    report(state, setup, sentBefore);
}

// The memory image's write as the editor's widgets call it: the value converted into the stored
// form, the map's write, the initialisation links and the trigger copies of the address.
void ParamWrite_MemoryImage(benchmark::State& state)
{
    WriteSetup setup;
    const QString error = setup.make();
    if (!error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    const int64_t sentBefore = setup.multiPort.count;
    int turn = 0;
    for (auto _ : state) {
        const int result = setup.memory->SetIndParamAndDirty(kElement, kChannel, kParameter, kValues[turn], 0);
        benchmark::DoNotOptimize(result);
        turn ^= 1;
    }
    report(state, setup, sentBefore);
}

} // namespace

BENCHMARK(ParamWrite_MapSetData);
BENCHMARK(ParamWrite_MemoryImage);
