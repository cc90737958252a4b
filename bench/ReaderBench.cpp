// The definition reader against two other INI readers, QSettings (INI format) and inih, on one
// generated file of 1 MiB that all three read alike. Every parse reads a newly named copy of the
// file, so no reader can answer from a cache of its own (QSettings keeps parsed files by path;
// the definition cache never forgets one). Only the parse is timed: copying the file before it
// and freeing the result after it are not. Each reader has a benchmark of its own; the side-by-
// side benchmark gives the ratios.
#include "BenchSupport.h"

#include <CIniFileJobCache.h>

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <ini.h>

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kFileSize = 1 << 20;

struct Item {
    QByteArray section;
    QByteArray key;
    QByteArray value;
};

// The generated file and every item it holds. The syntax keeps to what the three readers agree
// on: CR LF line ends, "[name]" headers, "key=value" lines without blanks around the '=', no
// comments, no quotes, commas, backslashes, slashes, TABs or semicolons, no key twice in a
// section, no section twice, no "General" section, lines far below inih's 200 characters.
struct GeneratedFile {
    QTemporaryDir dir;
    QString path;
    qint64 size = 0;
    int sections = 0;
    std::vector<Item> items;
    std::vector<QString> nameKeys; // "section/name" of every section, as QSettings spells them
    QString error; // empty when the three readers agree on every item
    int copies = 0;

    // A newly named copy of the file, or an empty text when it cannot be made.
    QString freshCopy()
    {
        const QString copy = dir.filePath(QStringLiteral("copy%1.tpm").arg(++copies));
        return QFile::copy(path, copy) ? copy : QString();
    }
};

QByteArray hex2(int value)
{
    return QByteArray::number(value & 0xFF, 16).toUpper().rightJustified(2, '0');
}

// Sections in the shape of the definition files: a name, a list size and the numbered list
// items "0" ... "n-1" with dotted addresses and blank-separated numbers.
QByteArray generate(GeneratedFile& file)
{
    QByteArray text;
    text.reserve(kFileSize + 1024);
    for (int s = 0; text.size() < kFileSize; ++s) {
        const QByteArray section = "blk" + QByteArray::number(s).rightJustified(5, '0');
        text += '[' + section + "]\r\n";
        ++file.sections;
        const int count = 8 + s % 33;
        auto add = [&](const QByteArray& key, const QByteArray& value) {
            text += key + '=' + value + "\r\n";
            file.items.push_back({section, key, value});
        };
        add("name", "Block " + QByteArray::number(s) + " Part " + QByteArray::number(s % 16));
        file.nameKeys.push_back(QString::fromLatin1(section + "/name"));
        add("size", QByteArray::number(count));
        for (int i = 0; i < count; ++i) {
            const QByteArray value = hex2(s >> 4) + '.' + hex2(s) + '.' + hex2(i) + ' ' + QByteArray::number(i % 5)
                                     + ' ' + QByteArray::number((s * 31 + i * 7) % 128) + ' ' + hex2(i * 3) + hex2(s * 5);
            add(QByteArray::number(i), value);
        }
    }
    return text;
}

int storeItem(void* user, const char* section, const char* name, const char* value)
{
    auto& items = *static_cast<std::map<std::string, std::string>*>(user);
    std::string key;
    key.reserve(std::strlen(section) + std::strlen(name) + 2);
    key += '[';
    key += section;
    key += ']';
    key += name;
    items.emplace(std::move(key), value);
    return 1;
}

int countItem(void* user, const char*, const char*, const char*)
{
    ++*static_cast<long*>(user);
    return 1;
}

// Reads every item back with all three readers; the first disagreement, or an empty text.
QString compareReaders(const GeneratedFile& file)
{
    const long itemCount = long(file.items.size());

    INI_FILE parsed;
    if (!CIniFileJobCache::ReadFile(parsed, file.path))
        return QStringLiteral("the definition reader cannot read the file");
    if (parsed.entries.size() != file.sections + itemCount)
        return QStringLiteral("the definition reader holds %1 entries").arg(parsed.entries.size());

    QSettings settings(file.path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError || settings.allKeys().size() != itemCount)
        return QStringLiteral("QSettings holds %1 keys").arg(settings.allKeys().size());

    std::map<std::string, std::string> inih;
    if (ini_parse(QFile::encodeName(file.path).constData(), storeItem, &inih) != 0 || long(inih.size()) != itemCount)
        return QStringLiteral("inih holds %1 items").arg(inih.size());

    for (const Item& item : file.items) {
        const QString section = QString::fromLatin1(item.section);
        const QString key = QString::fromLatin1(item.key);
        const QString expected = QString::fromLatin1(item.value);
        QString composite;
        QString value;
        if (!CIniFileJobCache::HasSection(&parsed, section, QString(), composite)
            || !CIniFileJobCache::GetItem(&parsed, composite, key, value, 0) || value != expected)
            return QStringLiteral("the definition reader reads [%1]%2 as '%3'").arg(section, key, value);
        const QString fromSettings = settings.value(section + QLatin1Char('/') + key).toString();
        if (fromSettings != expected)
            return QStringLiteral("QSettings reads [%1]%2 as '%3'").arg(section, key, fromSettings);
        const auto found = inih.find('[' + item.section.toStdString() + ']' + item.key.toStdString());
        if (found == inih.end() || QByteArray::fromStdString(found->second) != item.value)
            return QStringLiteral("inih reads [%1]%2 otherwise").arg(section, key);
    }
    return QString();
}

GeneratedFile& generatedFile()
{
    static GeneratedFile file = [] {
        GeneratedFile made;
        made.path = made.dir.filePath(QStringLiteral("generated.tpm"));
        const QByteArray text = generate(made);
        QFile out(made.path);
        if (!made.dir.isValid() || !out.open(QIODevice::WriteOnly) || out.write(text) != text.size()) {
            made.error = QStringLiteral("cannot write the generated file");
            return made;
        }
        out.close();
        made.size = text.size();
        made.error = compareReaders(made);
        return made;
    }();
    return file;
}

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point start, Clock::time_point stop)
{
    return std::chrono::duration<double>(stop - start).count();
}

// Freeing a parsed file leaves many small free blocks that the allocator merges at its next
// larger request, which would fall into the next timed parse. A larger request made here merges
// them before the clock starts; with trimming off, the merged memory stays with the process, as
// it would for a first parse that finds the heap of a running program.
void tidyHeap()
{
    static const bool trimmingOff = mallopt(M_TRIM_THRESHOLD, 1 << 30) == 1;
    (void)trimmingOff;
    void* block = std::malloc(1 << 16);
    benchmark::DoNotOptimize(block);
    std::free(block);
}

// Each parse below reads the file at `path` with one reader and answers the seconds the parse
// took; what it built is freed after the clock has stopped. `ok` is false when the reader failed.
using Parse = double (*)(const QString& path, bool& ok);

// The definition reader: one file parsed into its ordered map of composite keys, as the cache
// does on the first request for a path.
double parseDefinitionReader(const QString& path, bool& ok)
{
    auto parsed = std::make_unique<INI_FILE>();
    const Clock::time_point start = Clock::now();
    ok = CIniFileJobCache::ReadFile(*parsed, path);
    const Clock::time_point stop = Clock::now();
    return secondsBetween(start, stop);
}

// QSettings reads the file when it is made but parses the items of a section only when a key of
// that section is first asked for. One key asked of every section makes it parse them all, as
// the other two readers do, at the cost of one lookup per section (asking for the list of all
// keys would do the same but add the building of a list of every key).
double parseQSettings(const QString& path, bool& ok)
{
    const std::vector<QString>& keys = generatedFile().nameKeys;
    std::optional<QSettings> settings;
    const Clock::time_point start = Clock::now();
    settings.emplace(path, QSettings::IniFormat);
    ok = settings->status() == QSettings::NoError;
    for (const QString& key : keys)
        ok = settings->contains(key) && ok;
    const Clock::time_point stop = Clock::now();
    return secondsBetween(start, stop);
}

// QSettings made on the file and nothing asked: the file read and split into sections only.
double parseQSettingsOpenOnly(const QString& path, bool& ok)
{
    std::optional<QSettings> settings;
    const Clock::time_point start = Clock::now();
    settings.emplace(path, QSettings::IniFormat);
    ok = settings->status() == QSettings::NoError;
    const Clock::time_point stop = Clock::now();
    return secondsBetween(start, stop);
}

// inih with every item stored in an ordered map under "[section]key", like the definition reader.
double parseInih(const QString& path, bool& ok)
{
    std::map<std::string, std::string> items;
    const QByteArray name = QFile::encodeName(path);
    const Clock::time_point start = Clock::now();
    ok = ini_parse(name.constData(), storeItem, &items) == 0 && !items.empty();
    const Clock::time_point stop = Clock::now();
    return secondsBetween(start, stop);
}

// inih with a handler that only counts: the floor of reading and splitting the lines.
double parseInihCountOnly(const QString& path, bool& ok)
{
    long count = 0;
    const QByteArray name = QFile::encodeName(path);
    const Clock::time_point start = Clock::now();
    ok = ini_parse(name.constData(), countItem, &count) == 0 && count > 0;
    const Clock::time_point stop = Clock::now();
    return secondsBetween(start, stop);
}

// One parse of a newly named copy of the generated file; the seconds it took, or a negative
// number when the copy or the parse failed.
double parseFreshCopy(GeneratedFile& file, Parse parse)
{
    const QString copy = file.freshCopy();
    if (copy.isEmpty())
        return -1;
    bool ok = false;
    const double seconds = parse(copy, ok);
    tidyHeap();
    QFile::remove(copy);
    return ok ? seconds : -1;
}

// False (and the benchmark skipped) when the readers disagree on the generated file.
bool readersAgree(benchmark::State& state, const GeneratedFile& file)
{
    if (file.error.isEmpty())
        return true;
    state.SkipWithError(qPrintable(QStringLiteral("readers disagree: ") + file.error));
    return false;
}

// One reader alone: one fresh copy parsed per iteration.
void timeReader(benchmark::State& state, Parse parse)
{
    GeneratedFile& file = generatedFile();
    if (!readersAgree(state, file))
        return;
    for (auto _ : state) {
        const double seconds = parseFreshCopy(file, parse);
        if (seconds < 0) {
            state.SkipWithError("the copy or the parse failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(state.iterations() * file.size);
    state.counters["items"] = double(file.items.size());
}

void Reader_DefinitionReader(benchmark::State& state)
{
    timeReader(state, parseDefinitionReader);
}

void Reader_QSettings(benchmark::State& state)
{
    timeReader(state, parseQSettings);
}

void Reader_QSettingsOpenOnly(benchmark::State& state)
{
    timeReader(state, parseQSettingsOpenOnly);
}

void Reader_inih(benchmark::State& state)
{
    timeReader(state, parseInih);
}

void Reader_inihCountOnly(benchmark::State& state)
{
    timeReader(state, parseInihCountOnly);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The three readers in turn within each iteration, each on a fresh copy, the order turning from
// one iteration to the next. Load on the machine then falls on all three alike, and the ratios
// (the median over the iterations of each iteration's ratio) hold where single times vary. The
// iteration time is the three parses together.
void Reader_SideBySide(benchmark::State& state)
{
    GeneratedFile& file = generatedFile();
    if (!readersAgree(state, file))
        return;
    const Parse parses[3] = {parseDefinitionReader, parseQSettings, parseInih};
    std::vector<double> times[3];
    std::vector<double> qsettingsRatios;
    std::vector<double> inihRatios;
    int turn = 0;
    for (auto _ : state) {
        double seconds[3] = {};
        bool failed = false;
        for (int k = 0; k < 3 && !failed; ++k) {
            const int which = (turn + k) % 3;
            seconds[which] = parseFreshCopy(file, parses[which]);
            failed = seconds[which] <= 0;
        }
        if (failed) {
            state.SkipWithError("the copy or a parse failed");
            break;
        }
        turn = (turn + 1) % 3;
        state.SetIterationTime(seconds[0] + seconds[1] + seconds[2]);
        for (int k = 0; k < 3; ++k)
            times[k].push_back(seconds[k]);
        qsettingsRatios.push_back(seconds[1] / seconds[0]);
        inihRatios.push_back(seconds[2] / seconds[0]);
    }
    state.counters["reader_ms"] = median(times[0]) * 1e3;
    state.counters["qsettings_ms"] = median(times[1]) * 1e3;
    state.counters["inih_ms"] = median(times[2]) * 1e3;
    // Time of the other reader divided by the definition reader's: above 1, the reader is faster.
    state.counters["qsettings_vs_reader"] = median(qsettingsRatios);
    state.counters["inih_vs_reader"] = median(inihRatios);
}

} // namespace

BENCHMARK(Reader_DefinitionReader)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Reader_QSettings)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Reader_QSettingsOpenOnly)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Reader_inih)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Reader_inihCountOnly)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Reader_SideBySide)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
