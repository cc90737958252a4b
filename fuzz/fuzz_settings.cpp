// Values of every type and size where the editor expects numbers, port identifiers and a window
// layout: the component's preferences (device number, ports and their names, transmit interval,
// preset flag, MIDI channel) and the stored settings that stand behind them, then everything
// that reads them (the ports and device number restored from the preferences, a proxy's
// association, the transmit interval, the port identifiers) and a window layout read into the
// user-interface server and applied.
//
// Input: one value per preference key, then one per stored-settings key, each a type byte and
// what that type takes (see takeValue); the rest is the window layout's stream.

#include "FuzzComponent.h"

#include <CompIMPInitialise.h>
#include <CUserInterfaceServer.h>
#include <EditorIPrefsQuery.h>
#include <IPrefsQuery.h>
#include <PirelIMemAPI.h>
#include <PirelQObj.h>
#include <StoredSettings.h>
#include <TInputOutput.h>

#include <QDataStream>
#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kPrefKeys[] = {
    IPrefsQuery::kDeviceNumber,        IPrefsQuery::kInputPort,           IPrefsQuery::kOutputPort,
    IPrefsQuery::kInputPortName,       IPrefsQuery::kOutputPortName,      IPrefsQuery::kRemoteInputPort,
    IPrefsQuery::kRemoteOutputPort,    IPrefsQuery::kRemoteInputPortName, IPrefsQuery::kRemoteOutputPortName,
    IPrefsQuery::kDumpTransmitInterval, IPrefsQuery::kPresetVoicesPresent, IPrefsQuery::kMidiChannel,
};

constexpr const char* kSettingKeys[] = {
    StoredSettings::kConsoleID, StoredSettings::kDumpTransmitInterval, StoredSettings::kVerticalDials,
    StoredSettings::kInPort,    StoredSettings::kInGuid,               StoredSettings::kOutPort,
    StoredSettings::kOutGuid,   StoredSettings::kInRPort,              StoredSettings::kInRGuid,
    StoredSettings::kOutRPort,  StoredSettings::kOutRGuid,             StoredSettings::kMidiCh,
    StoredSettings::kVoiceSeachMode,
};

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    QByteArray bytes(size_t count)
    {
        count = std::min(count, m_size - m_at);
        QByteArray out(reinterpret_cast<const char*>(m_data + m_at), qsizetype(count));
        m_at += count;
        return out;
    }
    template <typename T> T number()
    {
        T value{};
        const QByteArray raw = bytes(sizeof(T));
        std::memcpy(&value, raw.constData(), size_t(raw.size()));
        return value;
    }
    QByteArray rest() { return bytes(m_size - m_at); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// A value of one of the types a stored value can take, some of them the ones the readers expect
// written wrongly (numbers as text, identifiers without braces or as bytes).
QVariant takeValue(Reader& in, bool* present)
{
    const uint8_t type = in.byte();
    *present = type != 0;
    switch (type % 20) {
    case 0:
        return QVariant();
    case 1:
        return QVariant(bool(in.byte() & 1));
    case 2:
        return QVariant(in.number<int32_t>());
    case 3:
        return QVariant(in.number<uint32_t>());
    case 4:
        return QVariant(qlonglong(in.number<int64_t>()));
    case 5:
        return QVariant(in.number<double>());
    case 6:
        return QVariant(QString::fromLatin1(in.bytes(in.byte())));
    case 7:
        return QVariant(QString::number(in.number<int32_t>()) + QString::fromLatin1(in.bytes(in.byte() & 3)));
    case 8:
        return QVariant(in.bytes(in.byte()));
    case 9:
        return QVariant(QUuid::fromRfc4122(in.bytes(16).leftJustified(16, '\0')));
    case 10:
        return QVariant(QUuid::fromRfc4122(in.bytes(16).leftJustified(16, '\0')).toString(QUuid::WithoutBraces));
    case 11: {
        QStringList list;
        for (int n = in.byte() & 7; n > 0; --n)
            list << QString::fromLatin1(in.bytes(in.byte() & 0x3F));
        return QVariant(list);
    }
    case 12: {
        QVariantMap map;
        map.insert(QStringLiteral("x"), in.number<int32_t>());
        map.insert(QString::fromLatin1(in.bytes(in.byte() & 0x0F)), in.number<int16_t>());
        return QVariant(map);
    }
    case 13:
        return QVariant(QPoint(in.number<int32_t>(), in.number<int32_t>()));
    case 14:
        // Corner and size kept to 16 bits: QRect's own arithmetic overflows on wider ones.
        return QVariant(QRect(QPoint(in.number<int16_t>(), in.number<int16_t>()),
                              QSize(in.number<int16_t>(), in.number<int16_t>())));
    case 15:
        return QVariant(QSize(in.number<int32_t>(), in.number<int32_t>()));
    case 16: {
        QVariantList list;
        for (int n = in.byte() & 3; n > 0; --n)
            list << in.number<int32_t>();
        return QVariant(list);
    }
    case 17:
        return QVariant(QChar(in.number<uint16_t>()));
    case 18:
        return QVariant(QDateTime::fromSecsSinceEpoch(in.number<int32_t>(), Qt::UTC));
    default: {
        const QByteArray wide = in.bytes(size_t(in.byte()) * 2);
        return QVariant(QString::fromUtf16(reinterpret_cast<const char16_t*>(wide.constData()), wide.size() / 2));
    }
    }
}

} // namespace

// The library-file fixture of the tests: its images are a few hundred bytes (the shipped ones are
// over 300 KB), so a run reaches many inputs.
const QString kTree = FuzzSupport::fixture(QStringLiteral("memory/libraryfile"));

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& bench = FuzzSupport::ComponentBench::instance(kTree);
    bench.restore();
    Reader in(data, size);
    EditorIPrefsQuery* prefs = bench.prefs();
    for (int key : kPrefKeys) {
        bool present = false;
        const QVariant value = takeValue(in, &present);
        if (present)
            prefs->setProperty(key, value);
    }
    {
        const auto settings = StoredSettings::open();
        settings->clear();
        for (const char* key : kSettingKeys) {
            bool present = false;
            const QVariant value = takeValue(in, &present);
            if (present)
                settings->setValue(QLatin1String(key), value);
        }
    }

    PirelIMemAPI* api = bench.api();
    api->MAPI_setPortsFromPreferences();
    api->MAPI_associate(bench.component()->inputOutput(0), prefs, 0, nullptr);
    bench.q()->getTransmitInterval();
    prefs->getGUID(false);
    prefs->getGUID(true);

    const QByteArray stored = in.rest();
    QDataStream layout(stored);
    PirelIMemAPI::prepareHostStream(layout);
    prefs->readUIPrefsFromStream(layout);
    if (CUserInterfaceServer* ui = bench.component()->ui())
        ui->UI_loadUIState();
    bench.serveGuiThread();
    bench.host().flushAll();
    return 0;
}
