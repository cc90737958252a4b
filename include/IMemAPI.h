#pragma once

#include <IUnknown.h>

#include <QtContainerFwd>

#include <cstdint>

class IClientServices;
class IMPClientProgressHandler;
class IPrefsQuery;
class IStream;
class MemAPITask;
class QBuffer;
class QDataStream;
class QMdiArea;
class QObject;
class QPixmap;
class QString;
class QUuid;
class QWidget;
class TMIDIProxyInOut;
class TMemProxy;
class TMemProxyBasic;
class TObserverProxy;
class TResponseHandler;
struct tagMPMSG;

// The memory-API interface: the one component object through which the host component, the
// add-ons and the widgets reach the instrument's memory image. The slot order is a binding
// contract with the other libraries. Results are the 32-bit codes of ResultCodes.h unless a value
// is named; a trailing status pointer, where present and non-null, receives the status.
// Parameters are addressed as (element, parameter, channel), three signed 16-bit values.
class IMemAPI : public IUnknown {
public:
    // The part of an address that names one parameter.
    struct TSingleBaseAddress {
        int16_t element = 0;
        int16_t channel = 0;
        int16_t parameter = 0;
    };
    // One entry of a parsed address text; a proxy keeps the entry selected for its channel.
    struct TSingleAddress : TSingleBaseAddress {
        int16_t firstChannel = 0;
        int16_t channelCount = 0;
    };
    // A parsed address text: `count` entries allocated with new[] by the parser and owned by the
    // holder of the address.
    struct TCompleteAddress {
        int32_t count = 0;
        TSingleAddress* entries = nullptr;
    };
    // One entry of a symbolic-name query: "block/member" in, element and member out.
    struct TSymbolQuery {
        const char* name = nullptr;
        int16_t element = -1;
        int16_t member = 0;
    };
    struct TLibData;
    // What a write does after storing: every caller passes kPostNotify, which marks a changed
    // parameter for notification.
    enum EPostAction : int32_t { kPostNone = 0, kPostNotify = 1 };

    // ---- Lists, errors, editors and undo --------------------------------------------------------
    virtual int32_t MAPI_stringList(int tableId, QStringList* list) const = 0;
    virtual int32_t MAPI_translateErrorCode(int32_t code, QString* text) = 0;
    virtual int32_t MAPI_forceRecursiveUpdate(QWidget* root) = 0;
    virtual int32_t MAPI_associateEditor(short element, short parameter, short channel, int kind,
                                         const QUuid& classId, int instance) = 0;
    virtual int32_t MAPI_getAssociatedEditor(short element, short parameter, short channel, int kind, QUuid& classId,
                                             int& instance) = 0;
    virtual int32_t MAPI_registerWindowControl(const char* name, const QUuid& classId, int argument) = 0;
    virtual int32_t MAPI_sendWindowControl(const char* name, unsigned short argument) = 0;
    virtual int32_t MAPI_performUndoRedo(bool redo) = 0;
    virtual int32_t MAPI_save4undo(TMemProxy* proxy) = 0;
    virtual int32_t MAPI_pushUndoObject(QBuffer* object) = 0;
    virtual int32_t MAPI_flushUndoBuffers() = 0;

    // ---- Total recall ------------------------------------------------------------------------
    virtual int32_t MAPI_totalRecall(void* context, bool upload, unsigned features, IMPClientProgressHandler* handler,
                                     int32_t* status) = 0;
    virtual int32_t MAPI_recallFeatureSet(uint32_t* count, uint16_t** description, uint32_t* preferred,
                                          bool* upload, uint32_t* interval) = 0;
    virtual int32_t MAPI_cancelRecall() = 0;

    // ---- Object state ------------------------------------------------------------------------
    virtual bool MAPI_ignoreIntermediateChanges() const = 0;
    virtual int32_t MAPI_setIgnoreIntermediateChanges(bool ignore) const = 0;
    // True marks the object as closing down; false asks: 0 while closing down, 0x80000008 while
    // running.
    virtual int32_t MAPI_closingDown(bool closing) const = 0;
    virtual QObject* MAPI_qself() const = 0;
    virtual uint32_t MAPI_online() const = 0;
    virtual int32_t MAPI_setOnline(unsigned online) = 0;
    virtual int32_t MAPI_pairCopy(short element, int from, int to, bool both) = 0;
    virtual int32_t MAPI_pairBreak(short element, int from, int to) = 0;

    // ---- Parameters --------------------------------------------------------------------------
    // Every value operation with a trailing status writes 0 into a non-null status on success.
    virtual int MAPI_getNumElements(int32_t* status) = 0;
    virtual int MAPI_getNumParams(short element, int32_t* status) = 0;
    virtual int MAPI_getNumChannels(short element, int32_t* status) = 0;
    virtual int32_t MAPI_getLibData(bool current, int bank, short element, short channel, unsigned char* data,
                                    int size, int* written) = 0;
    virtual int32_t MAPI_setLibData(int bank, short element, short channel, const unsigned char* data, int size,
                                    bool notify) = 0;
    virtual int32_t MAPI_getLibInfo(int bank, short element, QObject** owner, TLibData* info, bool current,
                                    unsigned char kind) = 0;
    // Observer key: (element << 22) | (parameter << 11) | channel.
    virtual int32_t MAPI_registerObserver(TMemProxyBasic* proxy, unsigned key, TObserverProxy* observer) = 0;
    virtual int32_t MAPI_unregisterObserver(TMemProxyBasic* proxy, unsigned key) = 0;
    virtual TMemProxyBasic* MAPI_findObserver(unsigned int key, int32_t* status) const = 0;
    virtual int MAPI_getIndParamDefault(short element, short parameter, short channel, bool alternative,
                                        int32_t* status) = 0;
    virtual int MAPI_getIndParamMin(short element, short parameter, short channel, int32_t* status) = 0;
    virtual int MAPI_getIndParamMax(short element, short parameter, short channel, int32_t* status) = 0;
    virtual int MAPI_getIndParam(short element, short parameter, short channel, bool flag, int32_t* status) = 0;
    virtual int32_t MAPI_setIndParam(short element, short parameter, short channel, int value, unsigned flags,
                                     EPostAction action) = 0;
    virtual uint32_t MAPI_dirtyAllFlags(int32_t* status) = 0;
    virtual uint32_t MAPI_lcdFlags(int32_t* status) = 0;
    virtual uint32_t MAPI_smFlags(int32_t* status) = 0;
    virtual int32_t MAPI_parse(TCompleteAddress& address, const QString* text) = 0;
    virtual int32_t MAPI_assignServerChannel(TMemProxy* proxy, int channel) = 0;
    virtual int32_t MAPI_assignServer(QObject* root, int channel) = 0;

    // ---- Locking and the worker task ---------------------------------------------------------
    // The object mutex is recursive: true takes it, false gives it back.
    virtual int32_t MAPI_lock(bool take) const = 0;
    // 0 when the mutex was taken (give it back with MAPI_lock(false)), non-zero when another
    // thread holds it.
    virtual int32_t MAPI_tryLock() const = 0;
    virtual int32_t MAPI_suspendNotifications(bool suspend) const = 0;
    virtual int32_t MAPI_setIncomingMidiMsgParamChangeHandle(TResponseHandler* handler) = 0;
    // The worker task that delivers queued address changes to the observers; the object creates
    // and starts it on the first call. Null when the object has none.
    virtual MemAPITask* MAPI_memApiTaskObject(int32_t* status) = 0;
    // Non-zero when a parameter write is to alert the worker task.
    virtual int32_t MAPI_blocked() const = 0;

    // ---- MIDI, ports and the host ------------------------------------------------------------
    virtual int32_t MAPI_writeMIDI(const void* data, int length) = 0;
    virtual int32_t MAPI_readMIDI(const void* data, int length, bool systemExclusive, bool channelMessage) = 0;
    virtual int32_t MAPI_associate(TMIDIProxyInOut* proxy, IPrefsQuery* prefs, int index,
                                   IClientServices* services) = 0;
    virtual int32_t MAPI_setWorkspace(QMdiArea* workspace) = 0;
    virtual QMdiArea* MAPI_workspace(int32_t* status) const = 0;
    virtual TMIDIProxyInOut* MAPI_ioProxy(int index) = 0;
    virtual int MAPI_proxiesNeeded() = 0;
    virtual IClientServices* MAPI_cs() const = 0;
    virtual IPrefsQuery* MAPI_prefs() const = 0;

    // ---- More parameters ---------------------------------------------------------------------
    virtual int32_t MAPI_getIndParamDirectMemAPI(int& value, short element, short parameter, short channel) = 0;
    virtual int32_t MAPI_getElementDirty(short element, unsigned mask) = 0;
    virtual int32_t MAPI_getIndParamDirty(short element, short parameter, short channel, unsigned mask,
                                          bool flag) = 0;
    virtual int MAPI_getIndFloatParam(int tableId, float number, int flag) = 0;
    virtual int32_t MAPI_getDisplayStringForValue(short channel, int kind, QString* text, QPixmap* image, int value,
                                                  int flag, short element, short parameter) = 0;
    virtual int MAPI_frequency(int32_t* status) = 0;
    virtual int32_t MAPI_faderConvertLinearToNonLinear(int& value, short element, short parameter, int flag) = 0;
    virtual int32_t MAPI_faderConvertNonLinearToLinear(int& value, short element, short parameter, int flag) = 0;
    virtual void* MAPI_xtndInterface(int32_t* status) = 0;
    virtual int32_t MAPI_translateSymbolicNames(TSymbolQuery* query) = 0;
    virtual int MAPI_maxAllChannels(int32_t* status) = 0;
    virtual int32_t MAPI_blinkingTimer(bool* phase, int32_t* status) const = 0;
    virtual int32_t MAPI_postParamChangeMIDImsg(short element, short parameter, short channel, int value) = 0;
    virtual int MAPI_identicalElements(short element, short parameter, short otherElement, int32_t* status) = 0;

    // ---- Qt connections ----------------------------------------------------------------------
    // A signal of the Qt-side object ("2" + signature) to a slot of `receiver` ("1" + signature);
    // false disconnects. 0x80000008 when the connection could not be made or undone.
    virtual int32_t MAPI_signalSlot(const char* signal, QObject* receiver, const char* slot, bool connect) = 0;
    // A signal of `sender` to a slot of the Qt-side object, run at once on the emitting thread.
    virtual int32_t MAPI_slotSignal(const char* slot, QObject* sender, const char* signal, bool connect) = 0;
    virtual int32_t MAPI_serviceFrequentTasks() = 0;
    virtual int32_t MAPI_MPNotify(const tagMPMSG& message) = 0;

    // ---- Streams and ports -------------------------------------------------------------------
    virtual int32_t MAPI_saveViaStream(QDataStream& stream) = 0;
    virtual int32_t MAPI_loadViaStream(QDataStream& stream) = 0;
    virtual int32_t MAPI_getIndParamEditState(short element, short parameter, short channel, bool& first,
                                              bool& second) = 0;
    virtual int32_t MAPI_saveIStream(IStream* stream) = 0;
    virtual int32_t MAPI_loadIStream(IStream* stream) = 0;
    virtual int32_t MAPI_readMIDIFromPort(int port, const void* data, int length, bool systemExclusive,
                                          bool channelMessage) = 0;
    virtual int32_t MAPI_setPortsFromPreferences() = 0;

    // ---- Instrument extras -------------------------------------------------------------------
    virtual int32_t MAPI_getQH716FromInpatch(short element, short parameter, short channel, bool* found,
                                             TSingleBaseAddress* address, int32_t* status) = 0;
    virtual int32_t MAPI_setQH716FromInpatch(short element, short parameter, short channel, int value) = 0;
    virtual int32_t MAPI_reqMeterData(bool start, TMemProxyBasic* proxy, short element, short parameter,
                                      short channel) const = 0;
    virtual const int* MAPI_meterTable(int kind, int& size, int32_t* status) const = 0;
    virtual int32_t MAPI_reqTimeCodeCounter(bool start, TMemProxyBasic* proxy) const = 0;
    virtual QObject* MAPI_fsNotifier(int32_t* status) const = 0;
    virtual int32_t MAPI_uiEvent(unsigned event) = 0;

    // Reference-counted by its own object: nobody deletes it through this interface.
protected:
    virtual ~IMemAPI() = default;

public:
    virtual int32_t MAPI_suspended() const = 0;
    virtual int32_t initialize() = 0;
    virtual int32_t terminate() = 0;
    virtual short MAPI_translateElementIndex(int kind, short element, int32_t* status) = 0;
    virtual int MAPI_getBlkAndParamDirtyFlag(unsigned element, unsigned& blockFlags,
                                             unsigned char*& parameterFlags) = 0;
    virtual int32_t MAPI_getIndParamDirtyFlag(int element, unsigned char* flags) = 0;
    virtual int32_t MAPI_getParamAddress(unsigned element, int index, unsigned char* address) = 0;
};
