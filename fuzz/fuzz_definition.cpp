// A definition file's text: parsed into a parsed file of its own (the process-wide cache never
// sees it), then its sections looked up again and its values split the ways the tables split them.

#include "FuzzSupport.h"

#include <CIniFileJob.h>
#include <CIniFileJobCache.h>

#include <cstddef>
#include <cstdint>

namespace {

// Values per input that are also split into tokens; the parse itself always covers the whole text.
constexpr int kValuesSplit = 64;

void splitValue(CIniFileJob& reader, const QByteArray& value)
{
    char buffer[64];
    reader.Get1stStrToken(value.constData(), CIniFileJob::kFieldSeparators, buffer, sizeof buffer);
    reader.Get2ndStrToken(buffer, sizeof buffer);
    reader.Get1stNumToken(value.constData(), ",");
    reader.Get2ndNumToken();
    reader.Get2ndNumToken2();
    reader.Get1stHexToken(value.constData(), ",");
    reader.Get2ndHexToken();
    for (QByteArray token = reader.FirstToken(value); !token.isEmpty(); token = reader.NextToken())
        CIniFileJob::DecimalOf(token);
    CIniFileJob::GetStrToken(value.constData(), buffer, 1, 8);
    CIniFileJob::GetNumToken(value.constData(), 1, 4);
    CIniFileJob::GetNumToken(value.constData(), 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A reader on a file that never exists: the cache keeps one absent entry for it, no more.
    static CIniFileJob reader(FuzzSupport::scratchPath(QStringLiteral("-absent.tpm")));
    const FuzzSupport::ScratchFile input(QStringLiteral(".tpm"), data, size);
    if (!input.written())
        return 0;

    INI_FILE file;
    if (!CIniFileJobCache::ReadFile(file, input.path()))
        return 0;

    int split = 0;
    for (auto entry = file.entries.constBegin(); entry != file.entries.constEnd(); ++entry) {
        const QString& key = entry.key();
        QString composite;
        QString value;
        const qsizetype close = key.indexOf(QLatin1Char(']'));
        if (key.startsWith(QLatin1Char('[')) && close > 0) {
            const QString name = key.mid(1, close - 1);
            CIniFileJobCache::HasSection(&file, name, QString(), composite);
            CIniFileJobCache::HasSection(&file, name, name, composite);
            CIniFileJobCache::GetItem(&file, key.left(close + 1), key.mid(close + 1), value, 1);
        }
        if (split++ < kValuesSplit)
            splitValue(reader, entry->value.toLatin1());
    }
    return 0;
}
