// Start-up as a musician meets it: the stand-in host program started offscreen on the simulated
// instrument, its editor shown and painted once (its screenshot mode), set against a bare Qt
// program that shows one empty window of the same size and paints it once. Both are whole
// processes, started in turn in one loop, the order turning every iteration. The host is also
// started with the editor's fixed waits taken out (NoWaits.cpp preloaded), to show what the
// rest of its start-up costs. Both programs end by encoding their picture as PNG; that encoding is
// timed apart, in this process, on the pictures they wrote, to show its share of each start.
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

struct Run {
    bool ok = false;
    double seconds = 0;
    QString out;
};

// Seconds to encode `file`'s picture as PNG, the best of five.
double pngEncodeSeconds(const QString& file)
{
    const QImage image(file);
    if (image.isNull())
        return -1;
    double best = 0;
    for (int i = 0; i < 5; ++i) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        const auto began = std::chrono::steady_clock::now();
        image.save(&buffer, "PNG");
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        best = i == 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

Run runProcess(const QString& program, const QStringList& arguments, const QString& home,
               const QString& preload = QString())
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
    // The host program finds its data beside its component, as in the product.
    environment.remove(QStringLiteral("VORN_MODULE_DIR"));
    if (!preload.isEmpty())
        environment.insert(QStringLiteral("LD_PRELOAD"), preload);
    process.setProcessEnvironment(environment);
    const auto began = std::chrono::steady_clock::now();
    process.start(program, arguments);
    Run run;
    run.ok = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    return run;
}

void Startup_HostAgainstBareQtWindow(benchmark::State& state)
{
    QTemporaryDir home;
    const QString hostImage = home.filePath(QStringLiteral("host.png"));
    const QString bareImage = home.filePath(QStringLiteral("bare.png"));
    const QStringList hostArguments{QStringLiteral("--midi"), QStringLiteral("instrument"), QStringLiteral("--screenshot"),
                                    hostImage};
    // A first start (not timed) names the instrument's ports in the settings, as any later start
    // finds them, and gives the window's size.
    const Run first = runProcess(QStringLiteral(VORN_HOST_PROGRAM), hostArguments, home.path());
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("editor windows open: (\\d+).* \\((\\d+) x (\\d+)\\)")).match(first.out);
    if (!first.ok || !size.hasMatch() || size.captured(1).toInt() < 1) {
        state.SkipWithError("the host program did not start with an editor window shown");
        return;
    }
    const QStringList bareArguments{size.captured(2), size.captured(3), bareImage};
    enum { Host, HostWithoutWaits, Bare, Kinds };
    const auto start = [&](int kind) {
        switch (kind) {
        case Host:
            return runProcess(QStringLiteral(VORN_HOST_PROGRAM), hostArguments, home.path());
        case HostWithoutWaits:
            return runProcess(QStringLiteral(VORN_HOST_PROGRAM), hostArguments, home.path(),
                              QStringLiteral(VORN_BENCH_NOWAITS));
        default:
            return runProcess(QStringLiteral(VORN_BARE_WINDOW_PROGRAM), bareArguments, home.path());
        }
    };
    double total[Kinds] = {};
    int turn = 0;
    for (auto _ : state) {
        double iteration = 0;
        for (int i = 0; i < Kinds; ++i) {
            const int kind = (turn + i) % Kinds;
            const Run run = start(kind);
            if (!run.ok) {
                state.SkipWithError("a program did not end well");
                return;
            }
            total[kind] += run.seconds;
            iteration += run.seconds;
        }
        ++turn;
        state.SetIterationTime(iteration);
    }
    state.counters["host_s"] = benchmark::Counter(total[Host], benchmark::Counter::kAvgIterations);
    state.counters["host_nowaits_s"] = benchmark::Counter(total[HostWithoutWaits], benchmark::Counter::kAvgIterations);
    state.counters["bare_s"] = benchmark::Counter(total[Bare], benchmark::Counter::kAvgIterations);
    state.counters["x_bare"] = total[Bare] > 0 ? total[Host] / total[Bare] : 0;
    state.counters["x_bare_nowaits"] = total[Bare] > 0 ? total[HostWithoutWaits] / total[Bare] : 0;
    const double hostPng = pngEncodeSeconds(hostImage);
    const double barePng = pngEncodeSeconds(bareImage);
    if (hostPng < 0 || barePng < 0) {
        state.SkipWithError("a program's picture could not be read back");
        return;
    }
    state.counters["host_png_s"] = hostPng;
    state.counters["bare_png_s"] = barePng;
    state.SetLabel(QStringLiteral("%1 x %2, editor windows: %3")
                       .arg(size.captured(2), size.captured(3), size.captured(1))
                       .toStdString());
}

} // namespace

BENCHMARK(Startup_HostAgainstBareQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
