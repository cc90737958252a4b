// What a musician feels of the whole editor, offscreen:
// - knob to wire: a dial of the real Part Mixer window dragged with mouse events until the
//   parameter-change message for its address stands at the tone generator's port, each drag step
//   timed alone; median and 99th percentile as a fraction of a 60 Hz frame;
// - a recall: a saved project (both images, the parts' mute and solo, the preferences and the
//   window layout) restored into a running, connected editor through the component's
//   persistence, set against reading the same bytes with QDataStream alone.
#include "BenchSupport.h"
#include "FakeClientServices.h"
#include "FakeHost.h"
#include "MemoryStream.h"

#include <CAppServer.h>
#include <CDial.h>
#include <CPrmCtrl.h>
#include <CSynthMemory.h>
#include <CompIMPInitialise.h>
#include <HostIdentifiers.h>
#include <IEditorExtensions.h>
#include <IGenericEditorPluginInterface.h>
#include <NS_Utilities.h>
#include <OleInterfaces.h>
#include <PirelIMemAPI.h>
#include <QuietUserReporter.h>
#include <ResultCodes.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QLibrary>
#include <QMap>
#include <QMouseEvent>
#include <QPointer>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

double percentile(std::vector<double> samples, double fraction)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const size_t at = std::min(samples.size() - 1, size_t(fraction * double(samples.size() - 1) + 0.5));
    return samples[at];
}

// ---- Knob to wire -------------------------------------------------------------------------------

struct MixerSetup {
    QuietUserReporter reporter;
    ModuleCopy folder;
    CapturePort port;
    PirelIMemAPI* api = nullptr;
    FakeClientServices services;
    IGenericEditorPluginInterface* addOn = nullptr;
    QPointer<QWidget> view;

    ~MixerSetup()
    {
        delete view.data();
        if (addOn)
            addOn->Release();
        if (api)
            api->Release();
    }

    // The Part Mixer as the host opens it, shown; empty when it is up.
    QString make()
    {
        if (!folder.ok())
            return QStringLiteral("cannot copy the data folder");
        IUnknown* factory = MemAPI_Factory();
        void* object = nullptr;
        factory->QueryInterface(CFUUIDGetUUIDBytes(IMemAPIInterfaceID()), &object);
        factory->Release();
        api = static_cast<PirelIMemAPI*>(static_cast<IMemAPI*>(object));
        if (!api || !api->synthMemory() || !api->synthMemory()->GetMultiPrmCtrl())
            return QStringLiteral("no memory API: ") + reporter.lastText();
        api->synthMemory()->GetMultiPrmCtrl()->SetMIDI(&port, 0);
        api->synthMemory()->GetVoicePrmCtrl()->SetMIDI(&port, 0);
        QLibrary library(QStringLiteral(VORN_LAYER_ADDON_FILE));
        auto entry = reinterpret_cast<GP_FactoryFunction>(library.resolve(kGP_FactoryEntry));
        addOn = entry ? entry() : nullptr;
        if (!addOn || addOn->GP_initialize(api, &services) != 0)
            return QStringLiteral("the part-mixer add-on did not load");
        int32_t status = -1;
        view = addOn->GP_create(1, &status);
        IEditorExtensions* extensions = view ? addOn->GP_extension(view, &status) : nullptr;
        if (!extensions || extensions->EX_postInitialize(api) != 0)
            return QStringLiteral("the Part Mixer did not open");
        view->show();
        QCoreApplication::processEvents();
        return QString();
    }

    // The pan dial of strip `number`.
    CDial* panDial(int number) const
    {
        auto* area = qobject_cast<QAbstractScrollArea*>(view.data());
        QWidget* mixer = area ? qobject_cast<QWidget*>(area->viewport()->children().value(0)) : nullptr;
        if (!mixer)
            return nullptr;
        int found = 0;
        for (QObject* child : mixer->children()) {
            if (child->objectName() == QLatin1String("ChannelStrip") && ++found == number)
                return child->findChild<CDial*>(QStringLiteral("ChPan"));
        }
        return nullptr;
    }
};

void KnobToWire_PartMixerPanDial(benchmark::State& state)
{
    ensureApplication();
    MixerSetup setup;
    const QString error = setup.make();
    CDial* dial = error.isEmpty() ? setup.panDial(5) : nullptr;
    if (!dial) {
        state.SkipWithError(qPrintable(error.isEmpty() ? QStringLiteral("no pan dial on strip 5") : error));
        return;
    }
    // The pointer swings between half past ten and half past one on the knob's rim: every step a
    // new value, so every step sends.
    const QPointF centre = QRectF(dial->rect()).center();
    const double reach = dial->width() * 0.35;
    const QPointF points[2] = {centre + QPointF(-reach, -reach), centre + QPointF(reach, -reach)};
    QMouseEvent press(QEvent::MouseButtonPress, points[0], dial->mapToGlobal(points[0]), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dial, &press);

    std::vector<double> samples;
    int turn = 1;
    int64_t missed = 0;
    for (auto _ : state) {
        const QPointF at = points[turn];
        turn ^= 1;
        QMouseEvent move(QEvent::MouseMove, at, dial->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        const int64_t before = setup.port.count;
        const auto start = std::chrono::steady_clock::now();
        QCoreApplication::sendEvent(dial, &move);
        // The message for the dial's address (part 5's pan, 37 04 0E) is at the port.
        const bool arrived = setup.port.count > before && setup.port.lastLength >= 9 && setup.port.last[6] == 0x37
                             && setup.port.last[7] == 0x04 && setup.port.last[8] == 0x0E;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (arrived)
            samples.push_back(seconds);
        else
            ++missed;
    }
    QMouseEvent release(QEvent::MouseButtonRelease, points[turn], dial->mapToGlobal(points[turn]), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dial, &release);
    if (missed > 0) {
        state.SkipWithError("a drag step sent no message for the dial's address");
        return;
    }
    state.counters["median_of_frame"] = percentile(samples, 0.5) / kFrameSeconds;
    state.counters["p99_of_frame"] = percentile(samples, 0.99) / kFrameSeconds;
}

// ---- A recall ----------------------------------------------------------------------------------

struct RecallSetup {
    QuietUserReporter reporter;
    ModuleCopy folder;
    std::unique_ptr<FakeHost> host;
    CompIMPInitialise* component = nullptr;
    IPersistStream* persist = nullptr;
    QByteArray project;

    ~RecallSetup()
    {
        if (persist)
            persist->Release();
        if (component) {
            host->attach(nullptr);
            component->MPDisconnect();
            component->Release();
        }
        pumpEventsUntil([] { return CAppServer::referenceCount() == 0; });
        NS_Utilities::setModuleFolderOverride(QString::fromLatin1(CompIMPInitialise::kBundleIdentifier), QString());
    }

    // The editor up, or the benchmark skipped with the reason.
    bool ready(benchmark::State& state)
    {
        const QString error = make();
        if (!error.isEmpty())
            state.SkipWithError(qPrintable(error));
        return error.isEmpty();
    }

    // A connected editor with a project saved from it; empty when it is up.
    QString make()
    {
        if (!folder.ok())
            return QStringLiteral("cannot copy the data folder");
        const QString product = QDir(folder.path()).filePath(QStringLiteral("component"));
        QDir().mkpath(product);
        NS_Utilities::setModuleFolderOverride(QString::fromLatin1(CompIMPInitialise::kBundleIdentifier), product);
        host = std::make_unique<FakeHost>();
        component = dynamic_cast<CompIMPInitialise*>(MyFactoryFunction(kCFAllocatorDefault, IMPInitialiseInterfaceID()));
        uint32_t flags = 0x40;
        if (!component || component->MPConnect(host->unknown(), host->output(), MPINIT_DEFAULT, 0, &flags) != 0)
            return QStringLiteral("the editor did not connect");
        void* out = nullptr;
        component->QueryInterface(CFUUIDGetUUIDBytes(IPersistStreamInterfaceID()), &out);
        persist = static_cast<IPersistStream*>(out);
        auto* api = static_cast<PirelIMemAPI*>(component->memAPI());
        if (!persist || !api)
            return QStringLiteral("no persistence");
        // Something of every kind in the project: a changed part, a muted and a soloed part.
        api->MAPI_setIndParam(0x37, 13, 3, 17, 0, IMemAPI::EPostAction(1));
        api->synthMemory()->SetIndParamAndDirty(1, 2, 0, 1, 0);
        MemoryStream saved;
        if (persist->Save(&saved, false) != 0)
            return QStringLiteral("the project was not saved");
        project = saved.bytes();
        return QString();
    }
};

// The same bytes read with QDataStream and nothing else: the chunk's tag and length, the
// preferences as a map, the rest as raw bytes.
qint64 readPlain(const QByteArray& project)
{
    QDataStream in(project);
    in.setVersion(QDataStream::Qt_6_4);
    in.setByteOrder(QDataStream::BigEndian);
    char tag[8];
    in.readRawData(tag, sizeof tag);
    quint32 length = 0;
    in >> length;
    QMap<int, QVariant> prefs;
    in >> prefs;
    QByteArray rest(project.size(), Qt::Uninitialized);
    const int read = in.readRawData(rest.data(), int(rest.size()));
    return prefs.size() + read;
}

void Recall_ProjectIntoRunningEditor(benchmark::State& state)
{
    ensureApplication();
    RecallSetup setup;
    if (!setup.ready(state))
        return;
    for (auto _ : state) {
        MemoryStream stream(setup.project);
        if (setup.persist->Load(&stream) != 0) {
            state.SkipWithError("the project did not load");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * setup.project.size());
    state.counters["project_bytes"] = double(setup.project.size());
}

void Recall_PlainDataStreamRead(benchmark::State& state)
{
    ensureApplication();
    RecallSetup setup;
    if (!setup.ready(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(readPlain(setup.project));
    state.SetBytesProcessed(state.iterations() * setup.project.size());
}

// Both in one loop, the order turning, so that the ratio comes from one run.
void Recall_SideBySide(benchmark::State& state)
{
    ensureApplication();
    RecallSetup setup;
    if (!setup.ready(state))
        return;
    double recall = 0;
    double plain = 0;
    bool recallFirst = true;
    for (auto _ : state) {
        for (int step = 0; step < 2; ++step) {
            const bool doRecall = (step == 0) == recallFirst;
            QElapsedTimer clock;
            clock.start();
            if (doRecall) {
                MemoryStream stream(setup.project);
                setup.persist->Load(&stream);
            } else {
                benchmark::DoNotOptimize(readPlain(setup.project));
            }
            (doRecall ? recall : plain) += double(clock.nsecsElapsed());
        }
        recallFirst = !recallFirst;
    }
    state.counters["recall_over_plain"] = plain > 0 ? recall / plain : 0;
}

} // namespace

BENCHMARK(KnobToWire_PartMixerPanDial)->UseManualTime()->Iterations(2000);
BENCHMARK(Recall_ProjectIntoRunningEditor);
BENCHMARK(Recall_PlainDataStreamRead);
BENCHMARK(Recall_SideBySide);
