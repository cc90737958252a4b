#pragma once

#include <MemAPITask.h>
#include <StdIMemAPI.h>

#include <QAtomicInt>
#include <QDataStream>
#include <QUuid>
#include <QVariant>

class CSynthMemory;
class PirelIMemAPIQObject;
class QTranslator;
class RecallLogic;

// The identifier of IMemAPI, made once per process (IUnknown's is in IUnknown.h).
CFUUIDRef IMemAPIInterfaceID();

// The core library's one exported entry: the process-wide factory of memory-API objects, with one
// reference for the caller, who gives it back with Release.
extern "C" IUnknown* MemAPI_Factory();

// The factory: asking it for IMemAPI makes and initialises a new memory-API object each time.
class PirelMemAPIFactory : public IUnknown {
public:
    PirelMemAPIFactory();
    // Clears the process-wide pointer when it still names this factory.
    virtual ~PirelMemAPIFactory();

    PirelMemAPIFactory(const PirelMemAPIFactory&) = delete;
    PirelMemAPIFactory& operator=(const PirelMemAPIFactory&) = delete;

    int32_t QueryInterface(CFUUIDBytes interfaceId, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    // A reference for a caller that met this factory through the process-wide pointer: false once
    // the count has reached 0, when the factory is already on its way out.
    bool tryAddRef();
    int32_t refCount() const { return m_cRef.loadAcquire(); }

private:
    QAtomicInt m_cRef{1};
};

// The memory-API object: the memory image, its Qt-side object on the GUI thread, the total-recall
// logic, the user-text translator and, from its first use on, the worker task, on top of the
// base's mutex, stores and observers. Made by the factory with one reference; the last Release
// stops the worker, frees everything and deletes the object on the releasing thread.
class PirelIMemAPI : public StdIMemAPI {
public:
    PirelIMemAPI(IUnknown* outer = nullptr);

    // Run once by the factory on the new object; answers 0.
    int32_t Init_PirelIMemAPI();

    // ---- The component ---------------------------------------------------------------------------
    int32_t QueryInterface(CFUUIDBytes interfaceId, void** out) override;
    int32_t NonDelegatingQueryInterface(IUnknown* outer, CFUUIDBytes interfaceId, void** out);
    uint32_t AddRef() override;
    uint32_t Release() override;
    PirelIMemAPIQObject* qself() const;

    // ---- Total recall ------------------------------------------------------------------------------
    int32_t MAPI_totalRecall(void* context, bool upload, unsigned features, IMPClientProgressHandler* handler,
                             int32_t* status) override;
    int32_t MAPI_recallFeatureSet(uint32_t* first, uint16_t** names, uint32_t* third, bool* flag,
                                  uint32_t* preferred) override;
    int32_t MAPI_cancelRecall() override;

    int32_t MAPI_pairCopy(short element, int from, int to, bool both) override;
    int32_t MAPI_pairBreak(short element, int from, int to) override;

    // ---- Parameters --------------------------------------------------------------------------------
    int MAPI_getNumElements(int32_t* status) override;
    int MAPI_getNumParams(short element, int32_t* status) override;
    int MAPI_getNumChannels(short element, int32_t* status) override;
    int32_t MAPI_getLibData(bool current, int bank, short element, short channel, unsigned char* data, int size,
                            int* written) override;
    int32_t MAPI_setLibData(int bank, short element, short channel, const unsigned char* data, int size,
                            bool notify) override;
    int32_t MAPI_getLibInfo(int bank, short element, QObject** owner, TLibData* info, bool current,
                            unsigned char kind) override;
    int MAPI_getIndParamDefault(short element, short parameter, short channel, bool alternative,
                                int32_t* status) override;
    int MAPI_getIndParamMin(short element, short parameter, short channel, int32_t* status) override;
    int MAPI_getIndParamMax(short element, short parameter, short channel, int32_t* status) override;
    int MAPI_getIndParam(short element, short parameter, short channel, bool flag, int32_t* status) override;
    int32_t MAPI_setIndParam(short element, short parameter, short channel, int value, unsigned flags,
                             EPostAction action) override;
    uint32_t MAPI_dirtyAllFlags(int32_t* status) override;
    uint32_t MAPI_lcdFlags(int32_t* status) override;
    uint32_t MAPI_smFlags(int32_t* status) override;
    int32_t MAPI_parse(TCompleteAddress& address, const QString* text) override;
    int32_t MAPI_assignServerChannel(TMemProxy* proxy, int channel) override;
    int32_t MAPI_assignServer(QObject* root, int channel) override;

    int32_t MAPI_setIncomingMidiMsgParamChangeHandle(TResponseHandler* handler) override;
    MemAPITask* MAPI_memApiTaskObject(int32_t* status) override;

    // ---- MIDI, ports and the host ------------------------------------------------------------------
    int32_t MAPI_writeMIDI(const void* data, int length) override;
    int32_t MAPI_readMIDI(const void* data, int length, bool systemExclusive, bool channelMessage) override;
    int32_t MAPI_associate(TMIDIProxyInOut* proxy, IPrefsQuery* prefs, int index, IClientServices* services) override;
    TMIDIProxyInOut* MAPI_ioProxy(int index) override;
    int MAPI_proxiesNeeded() override;

    int32_t MAPI_getIndParamDirectMemAPI(int& value, short element, short parameter, short channel) override;
    int32_t MAPI_getElementDirty(short element, unsigned mask) override;
    int32_t MAPI_getIndParamDirty(short element, short parameter, short channel, unsigned mask, bool flag) override;
    int MAPI_getIndFloatParam(int tableId, float number, int flag) override;
    int32_t MAPI_getDisplayStringForValue(short channel, int kind, QString* text, QPixmap* image, int value, int flag,
                                          short element, short parameter) override;
    int MAPI_frequency(int32_t* status) override;
    int32_t MAPI_faderConvertLinearToNonLinear(int& value, short element, short parameter, int flag) override;
    int32_t MAPI_faderConvertNonLinearToLinear(int& value, short element, short parameter, int flag) override;
    void* MAPI_xtndInterface(int32_t* status) override;
    int32_t MAPI_translateSymbolicNames(TSymbolQuery* query) override;
    int MAPI_maxAllChannels(int32_t* status) override;
    int32_t MAPI_postParamChangeMIDImsg(short element, short parameter, short channel, int value) override;
    int MAPI_identicalElements(short element, short parameter, short otherElement, int32_t* status) override;
    int32_t MAPI_MPNotify(const tagMPMSG& message) override;

    // ---- Streams -----------------------------------------------------------------------------------
    int32_t MAPI_saveViaStream(QDataStream& stream) override;
    int32_t MAPI_loadViaStream(QDataStream& stream) override;
    int32_t MAPI_getIndParamEditState(short element, short parameter, short channel, bool& first,
                                      bool& second) override;
    int32_t MAPI_saveIStream(IStream* stream) override;
    int32_t MAPI_loadIStream(IStream* stream) override;
    int32_t MAPI_readMIDIFromPort(int port, const void* data, int length, bool systemExclusive,
                                  bool channelMessage) override;
    int32_t MAPI_setPortsFromPreferences() override;
    int32_t MAPI_uiEvent(unsigned event) override;

    // ---- Ports, not in the interface ---------------------------------------------------------------
    // True when proxy `index` exists and has a port selected for `direction` (0 input, 1 output).
    bool connected_port(int index, int direction);
    // The name of the port with identifier `id` in the list of that direction of the proxy's
    // port-list side, or a null string.
    QVariant FindPortDescriptor(QUuid id, bool output, TMIDIProxyInOut* proxy);
    // A new document: the memory image's default settings, then both proxies associated again.
    void resetSettings();
    // The automatic choice of the control surface's ports on its first proxy: there is none.
    void autoSetRemotePorts();

    // The data-stream version and byte order of the host project's body, for saving and loading.
    static constexpr QDataStream::Version kHostStreamVersion = QDataStream::Qt_6_4;
    static void prepareHostStream(QDataStream& stream);

    short MAPI_translateElementIndex(int kind, short element, int32_t* status) override;
    int MAPI_getBlkAndParamDirtyFlag(unsigned element, unsigned& blockFlags,
                                     unsigned char*& parameterFlags) override;
    int32_t MAPI_getIndParamDirtyFlag(int element, unsigned char* flags) override;
    int32_t MAPI_getParamAddress(unsigned element, int index, unsigned char* address) override;

    // ---- Change notices ----------------------------------------------------------------------------
    // Queues the observers of the address (and, for a receive-switch byte, its eight single
    // switches) with the worker task and wakes it; a negative element only wakes it.
    void trigerMemAPITask(int element, int parameter, int channel);
    // Every observer shows the memory again; on the GUI thread only, elsewhere nothing.
    void notifyAllObservers();

    // ---- Owned parts, for the Qt-side object, the recall logic and the worker task -----------------
    CSynthMemory* synthMemory() const { return m_pSynthMemory; }
    RecallLogic* recallLogic() const { return m_pRecallLogic; }
    QTranslator* translator() const { return m_pTranslator; }

protected:
    // Only Release() ends the object.
    ~PirelIMemAPI() override;

private:
    // Ends what Init_PirelIMemAPI made and deletes the object; run by the final Release.
    void Destroy_PirelIMemAPI();
    // Both maps take the device number, unless it is outside 0 to 15.
    void applyDeviceNumber(int device);
    // The older project layout after its first four bytes.
    int32_t loadOlderLayout(IStream* stream, const uint8_t* start);
    // Writes the project body; `changes`, when given, receives the document's count of changes
    // taken under the object mutex together with the memory image.
    int32_t saveBody(QDataStream& stream, uint32_t* changes);

    enum class TreePass { Block, Refresh, Bind };
    // Children before their parent, depth first; stops once the object is closing down.
    void walkTree(QObject* node, TreePass pass, int channel);

    // A control-surface message: the parameter it touched is marked, alerted and reported.
    void readRemoteControl(const void* data, int length, bool systemExclusive);

    QAtomicInt m_cRef{1};
    // An aggregating owner; no creator in this system sets one.
    IUnknown* m_pOuter = nullptr;
    // Kept for a plug-in instance count; the factory never registers one.
    CFUUIDRef m_factoryId = nullptr;
    CSynthMemory* m_pSynthMemory = nullptr;
    // The control surface's port proxy; lent by the host, never freed here.
    TMIDIProxyInOut* m_pProxy1 = nullptr;
    RecallLogic* m_pRecallLogic = nullptr;
    QTranslator* m_pTranslator = nullptr;
};

// The worker thread that carries change notices to the observers; made on the first request for
// it and stopped before the memory image goes.
class PirelMemAPITask : public MemAPITask {
public:
    explicit PirelMemAPITask(PirelIMemAPI* api);
    ~PirelMemAPITask() override;

    PirelMemAPITask(const PirelMemAPITask&) = delete;
    PirelMemAPITask& operator=(const PirelMemAPITask&) = delete;

    // Alerts every parameter of a marked element, last to first.
    virtual void processSingleElement(int element);

protected:
    // Drains the multi map's changed-address queue into change notices, delivers them, and sleeps
    // until the next alert.
    void run() override;
};
