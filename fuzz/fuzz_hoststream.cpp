// A host project stream image, restored every way the editor restores one: the memory image's
// data-stream form (length-prefixed images and the trailer) and its older raw form read through
// the host's stream, and the memory-API object's project load (the tagged chunk with preferences,
// images and layout, or the older fixed layout with its port records). The maps come from the
// library-file fixture of the tests, whose images are a few hundred bytes (the shipped ones are
// over 300 KB), and are put back to their first state before each reader.

#include "FakePrefsQuery.h"
#include "FuzzSupport.h"
#include "MemoryStream.h"

#include <CSynthMemory.h>
#include <PirelIMemAPI.h>
#include <ResultCodes.h>

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QIODevice>
#include <QMap>
#include <QVariant>
#include <QSettings>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// The test store reads its values with Qt's variant reader, which sizes a text by the length the
// stream states before it reads a byte: a stated length of gigabytes is allocated first. The
// host's own store is built elsewhere; the bench's store reads the value kinds the editor keeps
// (numbers, flags and texts) and refuses a text longer than what is left, so that an input
// reaches the memory image behind the preferences.
class BoundedPrefsQuery : public FakePrefsQuery {
public:
    int32_t readFromStream(QDataStream& stream) override
    {
        QMap<int, QVariant> read;
        quint32 count = 0;
        stream >> count;
        for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
            qint32 key = 0;
            quint32 type = 0;
            qint8 isNull = 0;
            stream >> key >> type >> isNull;
            const QVariant value = readValue(stream, type);
            if (stream.status() == QDataStream::Ok)
                read.insert(key, value);
        }
        values = read;
        return ResultCodes::kSuccess;
    }

private:
    static QVariant readValue(QDataStream& stream, quint32 type)
    {
        switch (type) {
        case QMetaType::Int: {
            qint32 value = 0;
            stream >> value;
            return value;
        }
        case QMetaType::UInt: {
            quint32 value = 0;
            stream >> value;
            return value;
        }
        case QMetaType::Bool: {
            bool value = false;
            stream >> value;
            return value;
        }
        case QMetaType::QString: {
            quint32 bytes = 0;
            stream >> bytes;
            if (bytes == 0xFFFFFFFFu)
                return QString();
            const QIODevice* device = stream.device();
            if (!device || bytes % 2 || qint64(bytes) > device->bytesAvailable()) {
                stream.setStatus(QDataStream::ReadCorruptData);
                return QVariant();
            }
            QString text(qsizetype(bytes / 2), Qt::Uninitialized);
            for (qsizetype i = 0; i < text.size(); ++i) {
                quint16 unit = 0;
                stream >> unit;
                text[i] = QChar(unit);
            }
            return text;
        }
        default:
            stream.setStatus(QDataStream::ReadCorruptData);
            return QVariant();
        }
    }
};

// The memory-API object on the same fixture, with preferences and a port that swallows what the
// maps send. Its stored settings live in the module folder's copy, never the user's.
struct HostBench {
    explicit HostBench(const QString& folder)
    {
        const QString settings = QDir(folder).filePath(QStringLiteral("settings"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings);
        IUnknown* factory = MemAPI_Factory();
        void* object = nullptr;
        factory->QueryInterface(CFUUIDGetUUIDBytes(IMemAPIInterfaceID()), &object);
        factory->Release();
        api = static_cast<PirelIMemAPI*>(static_cast<IMemAPI*>(object));
        CSynthMemory* memory = api ? api->synthMemory() : nullptr;
        if (!memory || !memory->GetMultiPrmCtrl() || !memory->GetVoicePrmCtrl())
            std::abort();
        api->MAPI_associate(&port, &prefs, 0, nullptr);
        multi = std::make_unique<FuzzSupport::MapSnapshot>(memory->GetMultiPrmCtrl());
        voice = std::make_unique<FuzzSupport::MapSnapshot>(memory->GetVoicePrmCtrl());
        startValues = prefs.values;
    }

    void restore()
    {
        multi->restore();
        voice->restore();
        prefs.values = startValues;
        prefs.layout.clear();
    }

    BoundedPrefsQuery prefs;
    FuzzSupport::NullPort port;
    PirelIMemAPI* api = nullptr;
    std::unique_ptr<FuzzSupport::MapSnapshot> multi;
    std::unique_ptr<FuzzSupport::MapSnapshot> voice;
    QMap<int, QVariant> startValues;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzSupport::FixtureMemory bench(QStringLiteral("memory/libraryfile"));
    static HostBench host(bench.folder);
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    bench.restore();
    {
        QDataStream stream(bytes);
        PirelIMemAPI::prepareHostStream(stream);
        bench.memory->loadViaStream(stream);
    }

    bench.restore();
    MemoryStream raw(bytes);
    bench.memory->loadIStream(&raw);

    host.restore();
    MemoryStream project(bytes);
    host.api->MAPI_loadIStream(&project);
    return 0;
}
