// A host project stream image, restored both ways the memory image restores one: the data-stream
// form (length-prefixed images and the trailer) and the older raw form read through the host's
// stream. The maps come from the library-file fixture of the tests, whose images are a few hundred
// bytes (the shipped ones are over 300 KB), and are put back to their first state before each of
// the two.

#include "FuzzSupport.h"
#include "MemoryStream.h"

#include <CSynthMemory.h>

#include <QByteArray>
#include <QDataStream>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzSupport::FixtureMemory bench(QStringLiteral("memory/libraryfile"));
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    bench.restore();
    {
        QDataStream stream(bytes);
        stream.setVersion(QDataStream::Qt_6_4);
        stream.setByteOrder(QDataStream::BigEndian);
        bench.memory->loadViaStream(stream);
    }

    bench.restore();
    MemoryStream host(bytes);
    bench.memory->loadIStream(&host);
    return 0;
}
