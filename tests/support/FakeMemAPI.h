#pragma once

#include <EntrySelection.h>
#include <MemAPITask.h>
#include <ResultCodes.h>
#include <StdIMemAPI.h>
#include <TMIDIProxyInOut.h>
#include <TMemProxy.h>

#include <QDataStream>
#include <QHash>
#include <QList>
#include <QMutexLocker>
#include <QImage>
#include <QPixmap>
#include <QRecursiveMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// A memory-API object without a memory image, on the real base: the base's mutex, stores,
// observers and connections, and the least form of everything the object itself would add.
// Parameters live per address (0 when never set), with the range, defaults, texts, paste rule,
// number conversion, rate, string lists and blink phase a test gives them; address texts resolve
// through `addresses`. A write that changes a value alerts the observers through the task a test
// installs. It hands out that task and counts the requests; `onRequest` runs while the object
// mutex is held. What the widgets ask of it is recorded: reads, writes with their flags and post
// action, undo points and observer registrations.
class FakeMemAPI : public StdIMemAPI {
public:
    FakeMemAPI()
        : objectMutex(initialisedMutex())
    {
    }
    ~FakeMemAPI() override = default;

    // ---- What the tests set and read ---------------------------------------------------------------

    // The base's object mutex.
    QRecursiveMutex& objectMutex;
    MemAPITask* task = nullptr;
    std::atomic<int> taskRequests{0};
    std::function<void()> onRequest;
    std::function<void(unsigned event)> onUiEvent;
    // What MAPI_readMIDIFromPort does with a message; without it the message is refused.
    std::function<int32_t(int port, const void* data, int length, bool systemExclusive, bool channelMessage)>
        onReadFromPort;
    QHash<QString, IMemAPI::TSingleAddress> addresses;

    // The answers a test gives (each per key of keyOf()).
    struct Range {
        int minimum = 0;
        int maximum = 0;
    };
    QHash<uint32_t, Range> ranges;
    QHash<uint32_t, int> defaults;
    // A key without an alternative default answers the status 0x80000008.
    QHash<uint32_t, int> altDefaults;
    // Elements whose copies the element of the key takes in a paste: (key, copied element).
    QSet<QPair<uint32_t, int>> pasteAccepted;
    // The display text of a value; without it the value in decimal. `displayPicture` non-null is
    // handed out as the picture of every value (an image: the double is also made where no
    // application exists, and a pixmap needs one).
    std::function<QString(int tableId, int value, int flag)> displayText;
    QImage displayPicture;
    // The value of a typed number; without it the number truncated.
    std::function<int(int tableId, float number)> floatParam;
    int frequency = 0;
    QHash<int, QStringList> stringLists;
    bool blinkPhase = false;

    // What the widgets asked.
    struct Write {
        int element, parameter, channel, value;
        unsigned flags;
        EPostAction action;
    };
    QList<Write> writes;
    QList<TMemProxy*> undoPoints;
    struct Registration {
        TMemProxyBasic* proxy;
        uint32_t key;
    };
    QList<Registration> registrations;
    std::atomic<int> reads{0};
    struct DisplayQuery {
        int channel, tableId, value, flag, element, parameter;
    };
    QList<DisplayQuery> displayQueries;

    void setValue(int element, int parameter, int channel, int value)
    {
        QMutexLocker locker(&objectMutex);
        m_values[keyOf(element, parameter, channel)] = value;
    }
    void setRange(int element, int parameter, int channel, int minimum, int maximum)
    {
        ranges[keyOf(element, parameter, channel)] = Range{minimum, maximum};
    }
    void setQtObject(QObject* object) { m_pQObject = object; }
    static uint32_t keyOf(int element, int parameter, int channel)
    {
        uint32_t key = 0;
        TMemProxyBasic::makeObserverKey(element, parameter, channel, &key);
        return key;
    }
    int storedValue(int element, int parameter, int channel) const
    {
        QMutexLocker locker(&objectMutex);
        return m_values.value(keyOf(element, parameter, channel), 0);
    }

    // ---- The component -----------------------------------------------------------------------------

    int32_t QueryInterface(CFUUIDBytes, void** out) override
    {
        if (out)
            *out = nullptr;
        return ResultCodes::kNoInterface;
    }
    // Owned by the test, not by a count.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }

    // ---- Parameters --------------------------------------------------------------------------------

    int MAPI_getIndParam(short element, short parameter, short channel, bool, int32_t* status) override
    {
        setStatus(status);
        ++reads;
        return storedValue(element, parameter, channel);
    }
    int32_t MAPI_setIndParam(short element, short parameter, short channel, int value, unsigned flags,
                             EPostAction action) override
    {
        QMutexLocker locker(&objectMutex);
        writes.append(Write{element, parameter, channel, value, flags, action});
        int& stored = m_values[keyOf(element, parameter, channel)];
        if (stored == value)
            return ResultCodes::kSuccess;
        stored = value;
        if (MAPI_blocked()) {
            if (MemAPITask* worker = MAPI_memApiTaskObject(nullptr)) {
                worker->alertProxy(element, parameter, channel);
                worker->alert();
            }
        }
        return ResultCodes::kSuccess;
    }
    int MAPI_getIndParamDefault(short element, short parameter, short channel, bool alternative,
                                int32_t* status) override
    {
        const uint32_t key = keyOf(element, parameter, channel);
        if (alternative && !altDefaults.contains(key)) {
            setStatus(status, ResultCodes::kFailure);
            return 0;
        }
        setStatus(status);
        return alternative ? altDefaults.value(key) : defaults.value(key, 0);
    }
    int MAPI_getIndParamMin(short element, short parameter, short channel, int32_t* status) override
    {
        setStatus(status);
        return ranges.value(keyOf(element, parameter, channel)).minimum;
    }
    int MAPI_getIndParamMax(short element, short parameter, short channel, int32_t* status) override
    {
        setStatus(status);
        return ranges.value(keyOf(element, parameter, channel)).maximum;
    }
    int MAPI_identicalElements(short element, short parameter, short otherElement, int32_t* status) override
    {
        setStatus(status);
        for (const auto& accepted : pasteAccepted) {
            if (accepted.second == otherElement && (accepted.first >> 22) == uint32_t(element)
                && ((accepted.first >> 11) & 0x7FF) == uint32_t(parameter))
                return 1;
        }
        return 0;
    }
    int MAPI_getIndFloatParam(int tableId, float number, int) override
    {
        return floatParam ? floatParam(tableId, number) : int(number);
    }
    int32_t MAPI_getDisplayStringForValue(short channel, int tableId, QString* text, QPixmap* image, int value,
                                          int flag, short element, short parameter) override
    {
        displayQueries.append(DisplayQuery{channel, tableId, value, flag, element, parameter});
        if (text)
            *text = displayText ? displayText(tableId, value, flag) : QString::number(value);
        if (image && !displayPicture.isNull())
            *image = QPixmap::fromImage(displayPicture);
        return ResultCodes::kSuccess;
    }
    int MAPI_frequency(int32_t* status) override
    {
        setStatus(status);
        return frequency;
    }
    int32_t MAPI_stringList(int tableId, QStringList* list) const override
    {
        if (list)
            *list = stringLists.value(tableId);
        return ResultCodes::kSuccess;
    }
    int32_t MAPI_blinkingTimer(bool* phase, int32_t* status) const override
    {
        if (phase)
            *phase = blinkPhase;
        setStatus(status);
        return ResultCodes::kSuccess;
    }
    int32_t MAPI_save4undo(TMemProxy* proxy) override
    {
        undoPoints.append(proxy);
        return ResultCodes::kSuccess;
    }
    int32_t MAPI_registerObserver(TMemProxyBasic* proxy, unsigned key, TObserverProxy* observer) override
    {
        registrations.append(Registration{proxy, key});
        return StdIMemAPI::MAPI_registerObserver(proxy, key, observer);
    }
    uint32_t MAPI_dirtyAllFlags(int32_t* status) override
    {
        setStatus(status);
        return 0xFFFFFFFFu;
    }
    uint32_t MAPI_lcdFlags(int32_t* status) override { return uint32_t(zero(status)); }
    uint32_t MAPI_smFlags(int32_t* status) override
    {
        setStatus(status);
        return 1;
    }
    int MAPI_getNumElements(int32_t* status) override { return zero(status); }
    int MAPI_getNumParams(short, int32_t* status) override { return zero(status); }
    int MAPI_getNumChannels(short, int32_t* status) override { return zero(status); }

    // One entry per known text; anything else parses to no entry.
    int32_t MAPI_parse(TCompleteAddress& address, const QString* text) override
    {
        delete[] address.entries;
        address.entries = nullptr;
        address.count = 0;
        if (text && addresses.contains(*text)) {
            address.entries = new TSingleAddress[1];
            address.entries[0] = addresses.value(*text);
            address.count = 1;
        }
        return ResultCodes::kSuccess;
    }
    // The binding steps without the channel-relative selection: the first entry as it stands.
    int32_t MAPI_assignServerChannel(TMemProxy* proxy, int channel) override
    {
        if (!proxy || channel < 0)
            return ResultCodes::kFailure;
        QMutexLocker locker(&objectMutex);
        proxy->m_pMemAPI = this;
        if (proxy->m_connected)
            proxy->disconnectMemAPI();
        proxy->m_filterInstalled = 1;
        const QString text = proxy->namedAddress();
        if (proxy->m_completeAddress.count == 0 && !text.isEmpty())
            MAPI_parse(proxy->m_completeAddress, &text);
        if (EntrySelection::resolve(proxy->m_completeAddress, channel, *proxy))
            proxy->m_connected = 1;
        proxy->applyConnection(channel);
        return ResultCodes::kSuccess;
    }
    int32_t MAPI_assignServer(QObject*, int) override { return ResultCodes::kNotImplemented; }

    MemAPITask* MAPI_memApiTaskObject(int32_t* status) override
    {
        QMutexLocker locker(&objectMutex);
        setStatus(status);
        ++taskRequests;
        if (onRequest)
            onRequest();
        return task;
    }

    // ---- Ports and the host ------------------------------------------------------------------------

    // Every MAPI_associate, in order. Not under the object mutex, unlike the real object's: a
    // caller's own locking shows.
    struct Association {
        TMIDIProxyInOut* proxy;
        IPrefsQuery* prefs;
        int index;
        IClientServices* services;
    };
    QList<Association> associations;

    int32_t MAPI_associate(TMIDIProxyInOut* proxy, IPrefsQuery* prefs, int index, IClientServices* services) override
    {
        associations.append(Association{proxy, prefs, index, services});
        // The control surface's proxy hears channel messages, as the real object arranges.
        if (index == 1 && proxy)
            proxy->setReceiveChannelMessages(true);
        if (index == 0)
            m_pProxy0 = proxy;
        m_pPrefs = prefs;
        m_pCS = services;
        return ResultCodes::kSuccess;
    }
    TMIDIProxyInOut* MAPI_ioProxy(int index) override { return index == 0 ? m_pProxy0 : nullptr; }
    int MAPI_proxiesNeeded() override { return 2; }

    // ---- Everything else: nothing done ---------------------------------------------------------------

    int32_t MAPI_totalRecall(void*, bool, unsigned, IMPClientProgressHandler*, int32_t* status) override
    {
        setStatus(status, ResultCodes::kNotImplemented);
        return ResultCodes::kNotImplemented;
    }
    int32_t MAPI_recallFeatureSet(uint32_t*, uint16_t**, uint32_t*, bool*, uint32_t*) override
    {
        return ResultCodes::kNotImplemented;
    }
    int32_t MAPI_cancelRecall() override { return ResultCodes::kNotImplemented; }
    int32_t MAPI_pairCopy(short, int, int, bool) override { return ResultCodes::kFailure; }
    int32_t MAPI_pairBreak(short, int, int) override { return ResultCodes::kFailure; }
    int32_t MAPI_getLibData(bool, int, short, short, unsigned char*, int, int*) override { return 0; }
    int32_t MAPI_setLibData(int, short, short, const unsigned char*, int, bool) override { return 0; }
    int32_t MAPI_getLibInfo(int, short, QObject**, TLibData*, bool, unsigned char) override
    {
        return ResultCodes::kFailure;
    }
    int32_t MAPI_setIncomingMidiMsgParamChangeHandle(TResponseHandler*) override { return 0; }
    int32_t MAPI_writeMIDI(const void*, int) override { return 0; }
    int32_t MAPI_readMIDI(const void*, int, bool, bool) override { return 0; }
    int32_t MAPI_getIndParamDirectMemAPI(int&, short, short, short) override { return 0; }
    int32_t MAPI_getElementDirty(short, unsigned) override { return 1; }
    int32_t MAPI_getIndParamDirty(short, short, short, unsigned, bool) override { return ResultCodes::kFailure; }
    int32_t MAPI_faderConvertLinearToNonLinear(int&, short, short, int) override
    {
        return ResultCodes::kNotImplemented;
    }
    int32_t MAPI_faderConvertNonLinearToLinear(int&, short, short, int) override
    {
        return ResultCodes::kNotImplemented;
    }
    void* MAPI_xtndInterface(int32_t*) override { return nullptr; }
    int32_t MAPI_translateSymbolicNames(TSymbolQuery*) override { return 0; }
    int MAPI_maxAllChannels(int32_t*) override { return 0; }
    int32_t MAPI_postParamChangeMIDImsg(short, short, short, int) override { return 0; }
    int32_t MAPI_MPNotify(const tagMPMSG&) override { return 1; }
    // The data-stream form of a project: the stored values, their count first, each as its key and
    // value. A load takes them only when the whole form was read; otherwise nothing changes.
    // `onSaveViaStream` writes instead when set.
    std::function<int32_t(QDataStream&)> onSaveViaStream;
    int32_t MAPI_saveViaStream(QDataStream& stream) override
    {
        if (onSaveViaStream)
            return onSaveViaStream(stream);
        QMutexLocker locker(&objectMutex);
        stream << quint32(m_values.size());
        for (auto value = m_values.cbegin(); value != m_values.cend(); ++value)
            stream << quint32(value.key()) << qint32(value.value());
        return stream.status() == QDataStream::Ok ? ResultCodes::kSuccess : ResultCodes::kFailure;
    }
    int32_t MAPI_loadViaStream(QDataStream& stream) override
    {
        quint32 count = 0;
        stream >> count;
        QHash<uint32_t, int> values;
        for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
            quint32 key = 0;
            qint32 value = 0;
            stream >> key >> value;
            values.insert(key, value);
        }
        if (stream.status() != QDataStream::Ok || !stream.atEnd())
            return ResultCodes::kFailure;
        QMutexLocker locker(&objectMutex);
        m_values = values;
        return ResultCodes::kSuccess;
    }
    int32_t MAPI_getIndParamEditState(short, short, short, bool&, bool&) override { return ResultCodes::kFailure; }
    int32_t MAPI_saveIStream(IStream*) override { return ResultCodes::kNotImplemented; }
    int32_t MAPI_loadIStream(IStream*) override { return ResultCodes::kNotImplemented; }
    int32_t MAPI_readMIDIFromPort(int port, const void* data, int length, bool systemExclusive,
                                  bool channelMessage) override
    {
        return onReadFromPort ? onReadFromPort(port, data, length, systemExclusive, channelMessage)
                              : ResultCodes::kFailure;
    }
    int32_t MAPI_setPortsFromPreferences() override { return ResultCodes::kNotImplemented; }
    int32_t MAPI_uiEvent(unsigned event) override
    {
        if (onUiEvent)
            onUiEvent(event);
        return 0;
    }
    short MAPI_translateElementIndex(int, short element, int32_t* status) override
    {
        setStatus(status);
        return element;
    }
    int MAPI_getBlkAndParamDirtyFlag(unsigned, unsigned& blockFlags, unsigned char*& parameterFlags) override
    {
        blockFlags = 0;
        parameterFlags = nullptr;
        return 0;
    }
    int32_t MAPI_getIndParamDirtyFlag(int, unsigned char*) override { return 0; }
    int32_t MAPI_getParamAddress(unsigned, int, unsigned char*) override { return 1; }

private:
    QRecursiveMutex& initialisedMutex()
    {
        initialize();
        return *m_pMutex;
    }
    static void setStatus(int32_t* status, int32_t value = ResultCodes::kSuccess)
    {
        if (status)
            *status = value;
    }
    static int zero(int32_t* status)
    {
        setStatus(status);
        return 0;
    }

    QHash<uint32_t, int> m_values;
};
