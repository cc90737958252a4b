// Receiving a multi dump: one memory image sends its multi (captured from its port), another
// asks for it and takes the messages in, checking each (form, checksum, byte count, number of
// data sets) and storing the data in its image. The figure is set against the MIDI wire rate of
// 3125 bytes per second (31250 baud, ten bits a byte): how many times faster than the wire the
// dump is checked and stored.
#include "BenchSupport.h"

#include <QuietUserReporter.h>
#include "ProgressReceiver.h"

#include <CBulk.h>
#include <CPrmCtrl.h>
#include <CSynthMemory.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr double kWireBytesPerSecond = 3125.0;

QByteArray multiImage(CSynthMemory& memory)
{
    memory.GetMultiPrmCtrl()->CopyFromEditBuff(0, 0);
    int size = 0;
    const uint8_t* bytes = memory.GetMultiPrmCtrl()->GetVoiceMem(0, 0, &size);
    return bytes ? QByteArray(reinterpret_cast<const char*>(bytes), size) : QByteArray();
}

struct DumpSetup {
    QuietUserReporter reporter;
    ModuleCopy folder;
    CapturePort senderPort;
    CapturePort targetPort;
    CapturePort voicePort;
    std::unique_ptr<CSynthMemory> sender;
    std::unique_ptr<CSynthMemory> target;
    QList<QByteArray> dump;
    int64_t dumpBytes = 0;

    // An empty text when the dump was captured and both images are ready.
    QString make()
    {
        if (!folder.ok())
            return QStringLiteral("cannot copy the data folder");
        sender = std::make_unique<CSynthMemory>(nullptr);
        target = std::make_unique<CSynthMemory>(nullptr);
        for (CSynthMemory* memory : {sender.get(), target.get()}) {
            if (!memory->GetMultiPrmCtrl() || !memory->GetVoicePrmCtrl())
                return QStringLiteral("the maps were not built: ") + reporter.lastText();
            memory->GetVoicePrmCtrl()->SetMIDI(&voicePort, 0);
        }
        sender->GetMultiPrmCtrl()->SetMIDI(&senderPort, 0);
        target->GetMultiPrmCtrl()->SetMIDI(&targetPort, 0);

        // A few settings away from their defaults, so that the dump carries something to store.
        sender->SetIndParamAndDirty(0x36, 0, 0x17, 5, 0);
        sender->SetIndParamAndDirty(0x37, 5, 0x0E, 0x20, 0);
        sender->SetIndParamAndDirty(0x37, 15, 0x02, 0x42, 0);

        // The dump proper: the messages of the send list; the mute and solo changes that follow
        // it are not part of it.
        const int messages = sender->GetMultiPrmCtrl()->GetBulk()->GetBulkOutTotalNum(0);
        senderPort.keepAll = true;
        ProgressReceiver progress;
        sender->sendMultiBulk(&progress);
        while (sender->continueBulkSend()) {
        }
        senderPort.keepAll = false;
        if (messages <= 0 || senderPort.written.size() < messages)
            return QStringLiteral("the multi dump was not sent");
        dump = senderPort.written.mid(0, messages);
        for (const QByteArray& message : dump) {
            if (message.size() < 2 || uint8_t(message.front()) != 0xF0 || uint8_t(message.back()) != 0xF7)
                return QStringLiteral("the multi dump holds a message that is not system exclusive");
            dumpBytes += message.size();
        }
        return QString();
    }
};

void MultiDump_CheckAndStore(benchmark::State& state)
{
    DumpSetup setup;
    const QString error = setup.make();
    if (!error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    ProgressReceiver progress;
    for (auto _ : state) {
        progress.rcvProgress.clear();
        setup.target->requestMultiBulk(&progress);
        for (const QByteArray& message : setup.dump)
            setup.target->parseBulkResponse(message.constData(), int(message.size()), false);
        if (progress.rcvProgress.isEmpty() || progress.rcvProgress.last() != 100 || !progress.rcvErrors.isEmpty()) {
            state.SkipWithError("the multi dump was not received whole");
            break;
        }
    }
    if (multiImage(*setup.target) != multiImage(*setup.sender))
        state.SkipWithError("the received multi differs from the one sent");

    const double bytes = double(state.iterations()) * double(setup.dumpBytes);
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["dump_bytes"] = double(setup.dumpBytes);
    state.counters["messages"] = double(setup.dump.size());
    // Bytes per second divided by the wire rate.
    state.counters["x_wire_rate"] = benchmark::Counter(bytes / kWireBytesPerSecond, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(MultiDump_CheckAndStore)->Unit(benchmark::kMicrosecond);
