// The memory-API object's ports: the proxies and preferences the host lends, the ports and the
// device number restored from the preferences and the stored settings, and the entry points of the
// total recall, which need the tone generator's ports.

#include "PirelIMemAPI.h"

#include "TotalRecall.h"

#include <CPrmCtrl.h>
#include <CSynthMemory.h>
#include <IMIDIPortAccessor.h>
#include <IMPClientProgressHandler.h>
#include <IPrefsQuery.h>
#include <NS_Utilities.h>
#include <ResultCodes.h>
#include <StoredSettings.h>
#include <TMIDIProxyInOut.h>
#include <TMIDITransport.h>

#include <QCoreApplication>
#include <QMutexLocker>
#include <QRecursiveMutex>

#include <cstdlib>
#include <cstring>

using namespace ResultCodes;

namespace {

// A device number goes into the device byte of every system-exclusive message; the instrument
// answers devices 1 to 16, stored as 0 to 15.
constexpr int kLastDeviceNumber = 15;
// The pause between upload steps of a recall when there are no preferences to say otherwise.
constexpr int kDefaultRecallInterval = 5;

// One port of a proxy as the preferences and the stored settings name it.
struct PortKeys {
    int idKey;
    int nameKey;
    const char* idSetting;
    bool output;
};

// Per proxy: input, then output (the order selectPorts takes them in).
constexpr PortKeys kTonePorts[2] = {
    {IPrefsQuery::kInputPort, IPrefsQuery::kInputPortName, StoredSettings::kInGuid, false},
    {IPrefsQuery::kOutputPort, IPrefsQuery::kOutputPortName, StoredSettings::kOutGuid, true},
};
constexpr PortKeys kRemotePorts[2] = {
    {IPrefsQuery::kRemoteInputPort, IPrefsQuery::kRemoteInputPortName, StoredSettings::kInRGuid, false},
    {IPrefsQuery::kRemoteOutputPort, IPrefsQuery::kRemoteOutputPortName, StoredSettings::kOutRGuid, true},
};

// An integer preference that is 0 takes the stored setting's value, which is written back.
int integerWithFallback(IPrefsQuery* prefs, QSettings& settings, int key, const char* setting)
{
    int value = prefs->getProperty(key).toInt();
    if (value == 0) {
        value = settings.value(QLatin1String(setting), 0).toInt();
        prefs->setProperty(key, value);
    }
    return value;
}

// A port identifier preference that is null takes the stored setting's identifier, whose text is
// written back.
QUuid identifierWithFallback(IPrefsQuery* prefs, QSettings& settings, const PortKeys& port)
{
    QUuid id = QUuid::fromString(prefs->getProperty(port.idKey).toString());
    if (id.isNull()) {
        id = QUuid::fromString(settings.value(QLatin1String(port.idSetting), QString()).toString());
        prefs->setProperty(port.idKey, id.toString());
    }
    return id;
}

} // namespace

int32_t PirelIMemAPI::MAPI_associate(TMIDIProxyInOut* proxy, IPrefsQuery* prefs, int index,
                                     IClientServices* services)
{
    QMutexLocker locker(m_pMutex);
    if (services)
        m_pCS = services;
    CPrmCtrl* multi = m_pSynthMemory ? m_pSynthMemory->GetMultiPrmCtrl() : nullptr;
    CPrmCtrl* voice = m_pSynthMemory ? m_pSynthMemory->GetVoicePrmCtrl() : nullptr;
    const auto setPort = [&](int port) {
        if (multi)
            multi->SetMIDI(proxy, port);
        if (voice)
            voice->SetMIDI(proxy, port);
    };

    switch (index) {
    case 0:
        m_pProxy0 = proxy;
        m_pPrefs = prefs;
        if (m_pSynthMemory) {
            setPort(0);
            if (prefs) {
                prefs->setProperty(IPrefsQuery::kPresetVoicesPresent, voice ? int(voice->GetPresetVoiceFlag()) : 0);
                applyDeviceNumber(prefs->getProperty(IPrefsQuery::kDeviceNumber).toInt());
            }
        }
        return kSuccess;
    case 1: {
        const bool first = !m_pProxy1;
        m_pProxy1 = proxy;
        m_pPrefs = prefs;
        if (proxy)
            proxy->setReceiveChannelMessages(true);
        if (m_pSynthMemory)
            setPort(1);
        if (first)
            autoSetRemotePorts();
        return kSuccess;
    }
    default:
        return kInvalidArgument;
    }
}

TMIDIProxyInOut* PirelIMemAPI::MAPI_ioProxy(int index)
{
    QMutexLocker locker(m_pMutex);
    switch (index) {
    case 0:
        return m_pProxy0;
    case 1:
        return m_pProxy1;
    default:
        return nullptr;
    }
}

void PirelIMemAPI::autoSetRemotePorts()
{
    QMutexLocker locker(m_pMutex);
}

bool PirelIMemAPI::connected_port(int index, int direction)
{
    QMutexLocker locker(m_pMutex);
    TMIDIProxyInOut* proxy = index == 0 ? m_pProxy0 : index == 1 ? m_pProxy1 : nullptr;
    return proxy && !proxy->portIdentity(direction).isNull();
}

QVariant PirelIMemAPI::FindPortDescriptor(QUuid id, bool output, TMIDIProxyInOut* proxy)
{
    auto* accessor = dynamic_cast<IMIDIPortAccessor*>(proxy);
    if (!accessor)
        return QVariant(QString());
    TMIDIPortList list{0, nullptr};
    TMIDITransport::MIDIPorts(accessor, output, &list);
    const QByteArray wanted = id.toRfc4122();
    QString name;
    for (uint32_t i = 0; i < list.count; ++i) {
        const TMIDIPortRecord& port = list.ports[i];
        if (name.isNull() && port.name && std::memcmp(port.identifier, wanted.constData(), 16) == 0)
            name = QString::fromUtf16(port.name);
    }
    TMIDITransport::FreePorts(&list);
    return QVariant(name);
}

// Holds the object mutex while it asks the proxies and the transport: a proxy's own lock comes
// after it, never before.
int32_t PirelIMemAPI::MAPI_setPortsFromPreferences()
{
    QMutexLocker locker(m_pMutex);
    IPrefsQuery* prefs = MAPI_prefs();
    // Without preferences there is nothing to restore from, and nothing to write the stored
    // settings into.
    if (!prefs)
        return kUnexpected;
    const auto settings = StoredSettings::open();

    QUuid tone[2];
    QUuid remote[2];
    for (int direction = 0; direction < 2; ++direction)
        tone[direction] = identifierWithFallback(prefs, *settings, kTonePorts[direction]);
    for (int direction = 0; direction < 2; ++direction)
        remote[direction] = identifierWithFallback(prefs, *settings, kRemotePorts[direction]);
    const int device =
        integerWithFallback(prefs, *settings, IPrefsQuery::kDeviceNumber, StoredSettings::kConsoleID);
    integerWithFallback(prefs, *settings, IPrefsQuery::kDumpTransmitInterval, StoredSettings::kDumpTransmitInterval);

    const auto select = [&](TMIDIProxyInOut* proxy, const PortKeys* keys, const QUuid* ids, int index) {
        if (!proxy)
            return;
        for (int direction = 0; direction < 2; ++direction) {
            const QVariant name = FindPortDescriptor(ids[direction], keys[direction].output, proxy);
            if (!name.toString().isNull())
                prefs->setProperty(keys[direction].nameKey, name);
        }
        proxy->selectPorts(ids, index);
    };
    select(m_pProxy0, kTonePorts, tone, 0);
    select(m_pProxy1, kRemotePorts, remote, 1);

    applyDeviceNumber(device);
    return kSuccess;
}

void PirelIMemAPI::applyDeviceNumber(int device)
{
    // A larger number would spill out of the device byte into the rest of every message.
    if (!m_pSynthMemory || device < 0 || device > kLastDeviceNumber)
        return;
    if (CPrmCtrl* multi = m_pSynthMemory->GetMultiPrmCtrl())
        multi->SetDeviceNo(uint8_t(device));
    if (CPrmCtrl* voice = m_pSynthMemory->GetVoicePrmCtrl())
        voice->SetDeviceNo(uint8_t(device));
}

void PirelIMemAPI::resetSettings()
{
    QMutexLocker locker(m_pMutex);
    if (m_pSynthMemory)
        m_pSynthMemory->InitDefaultSettings();
    MAPI_associate(m_pProxy0, m_pPrefs, 0, nullptr);
    MAPI_associate(m_pProxy1, m_pPrefs, 1, nullptr);
}

// ---- Total recall entry points -----------------------------------------------------------------

int32_t PirelIMemAPI::MAPI_totalRecall(void*, bool upload, unsigned features, IMPClientProgressHandler* handler,
                                       int32_t* status)
{
    // Only the tone generator's ports matter: the recall talks to the instrument alone.
    if (!connected_port(0, 0) || !connected_port(0, 1))
        MAPI_setPortsFromPreferences();

    int32_t result = kFailure;
    if (connected_port(0, 0) && connected_port(0, 1)) {
        IPrefsQuery* prefs = MAPI_prefs();
        const int interval =
            prefs ? prefs->getProperty(IPrefsQuery::kDumpTransmitInterval).toInt() : kDefaultRecallInterval;
        // A caller off the GUI thread waits here for the recall's end, while the GUI thread runs
        // it: no lock is held across it.
        if (m_pRecallLogic)
            result = m_pRecallLogic->recall(features, this, upload, handler, interval);
    } else if (handler) {
        const QString text = QCoreApplication::translate("@default", "PIREL-VORN Editor")
            + QCoreApplication::translate("PirelIMemAPI", " ports are not setup!");
        uint16_t* wide = CreateOLEString(text);
        handler->ReportProgress(0, 0, 100, wide);
        std::free(wide);
    }
    if (status)
        *status = result;
    return result;
}

int32_t PirelIMemAPI::MAPI_recallFeatureSet(uint32_t* first, uint16_t** names, uint32_t* third, bool* flag,
                                            uint32_t* preferred)
{
    if (first)
        *first = 0xFFFFFFFFu;
    if (names)
        *names = CreateOLEString(m_pRecallLogic ? m_pRecallLogic->description_string() : QString());
    if (third)
        *third = 0;
    if (flag)
        *flag = false;
    if (preferred)
        *preferred = uint32_t(m_pRecallLogic ? m_pRecallLogic->preferred_feature() : 0);
    return kSuccess;
}

int32_t PirelIMemAPI::MAPI_cancelRecall()
{
    return m_pRecallLogic ? m_pRecallLogic->cancel() : kSuccess;
}
