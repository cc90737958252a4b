#include "PirelIMemAPI.h"

#include "EntrySelection.h"
#include "PirelQObj.h"
#include "SymbolicAddress.h"
#include "TotalRecall.h"

#include <CAppServer.h>
#include <CSynthMemory.h>
#include <InstrumentFacts.h>
#include <NS_LookupUtility.h>
#include <NS_Utilities.h>
#include <ParamMapUtilities.h>
#include <ResultCodes.h>
#include <CPrmCtrl.h>
#include <TMIDIProxyInOut.h>
#include <TMarshallEvent.h>
#include <TMemProxy.h>

#include <QCoreApplication>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QThread>
#include <QTranslator>
#include <QWidget>
#include <QtGlobal>

using namespace ResultCodes;

namespace {

// How long the final Release waits for the worker before it warns; it keeps waiting after the
// warning, because a thread killed in the middle could leave the object mutex, the task's queue or
// the observer registry locked.
constexpr unsigned long kTaskStopWarningMs = 10000;

// The part block's three receive-switch bytes; each bit is shown on its own through the virtual
// part-switch element.
constexpr int kPartRcvSw1 = 31;
constexpr int kPartRcvSw3 = 33;

void setStatus(int32_t* status, int32_t value)
{
    if (status)
        *status = value;
}

// Guards the process-wide factory pointer: a caller of MemAPI_Factory() must not meet a factory
// that another thread is deleting.
QMutex s_factoryMutex;
PirelMemAPIFactory* s_factory = nullptr;

bool sameBytes(const CFUUIDBytes& bytes, CFUUIDRef id)
{
    const CFUUIDBytes known = CFUUIDGetUUIDBytes(id);
    for (int i = 0; i < 16; ++i) {
        if (known.bytes[i] != bytes.bytes[i])
            return false;
    }
    return true;
}

// The objects that take events and timers live on the GUI thread; made elsewhere, they move there.
void moveToGuiThread(QObject* object)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && object->thread() != app->thread())
        object->moveToThread(app->thread());
}

// Disposes of an object of the GUI thread: at once on its own thread (or when there is no event
// loop to run a later deletion), else on its thread once it gets there.
void disposeOf(QObject* object)
{
    if (!QCoreApplication::instance() || object->thread() == QThread::currentThread())
        delete object;
    else
        object->deleteLater();
}

// Installing and removing a translator tells every window of the application, so both run on the
// GUI thread; `translator` already lives there. Once the application has gone, at once.
void runOnGuiThread(QTranslator* translator, void (*action)(QTranslator*))
{
    if (!QCoreApplication::instance() || NS_Utilities::mainThreadRunning())
        action(translator);
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), [translator, action] { action(translator); },
                                  Qt::QueuedConnection);
}

} // namespace

CFUUIDRef IMemAPIInterfaceID()
{
    return CFUUIDGetConstantUUIDWithBytes(kCFAllocatorDefault, 0x27, 0x6D, 0x36, 0xC7, 0xA7, 0x38, 0x44, 0x2A, 0xA2,
                                          0xE4, 0xA5, 0x4D, 0x6C, 0x41, 0xE3, 0x04);
}

// ---- The factory ---------------------------------------------------------------------------------

IUnknown* MemAPI_Factory()
{
    QMutexLocker locker(&s_factoryMutex);
    // A factory whose count already reached 0 is being deleted by its last Release: make a new one
    // rather than hand that one out again.
    if (s_factory && s_factory->tryAddRef())
        return s_factory;
    s_factory = new PirelMemAPIFactory;
    return s_factory;
}

PirelMemAPIFactory::PirelMemAPIFactory() = default;

PirelMemAPIFactory::~PirelMemAPIFactory()
{
    QMutexLocker locker(&s_factoryMutex);
    if (s_factory == this)
        s_factory = nullptr;
}

int32_t PirelMemAPIFactory::QueryInterface(CFUUIDBytes interfaceId, void** out)
{
    if (!out)
        return kNoInterface;
    *out = nullptr;
    if (!sameBytes(interfaceId, IMemAPIInterfaceID()))
        return kNoInterface;
    auto* api = new PirelIMemAPI;
    api->Init_PirelIMemAPI();
    *out = static_cast<IMemAPI*>(api);
    return kSuccess;
}

uint32_t PirelMemAPIFactory::AddRef()
{
    return uint32_t(m_cRef.fetchAndAddOrdered(1) + 1);
}

uint32_t PirelMemAPIFactory::Release()
{
    const int32_t count = m_cRef.fetchAndAddOrdered(-1) - 1;
    if (count == 0)
        delete this;
    return uint32_t(count);
}

bool PirelMemAPIFactory::tryAddRef()
{
    for (;;) {
        const int count = m_cRef.loadAcquire();
        if (count <= 0)
            return false;
        if (m_cRef.testAndSetOrdered(count, count + 1))
            return true;
    }
}

// ---- The object: component and life cycle ------------------------------------------------------

PirelIMemAPI::PirelIMemAPI(IUnknown* outer)
    : m_pOuter(outer)
{
}

PirelIMemAPI::~PirelIMemAPI() = default;

int32_t PirelIMemAPI::Init_PirelIMemAPI()
{
    NS_LookupUtility::AddRef();

    // The user texts stay untranslated without an application or without a file for the locale.
    const QString moduleFolder = GetModulePath();
    if (QCoreApplication::instance() && !moduleFolder.isEmpty()) {
        auto* translator = new QTranslator;
        const QString file =
            moduleFolder + QStringLiteral("/pirel_") + QLocale::system().name() + QStringLiteral(".qm");
        if (translator->load(file)) {
            moveToGuiThread(translator);
            m_pTranslator = translator;
            runOnGuiThread(translator, [](QTranslator* t) { QCoreApplication::installTranslator(t); });
        } else {
            delete translator;
        }
    }

    initialize();

    m_pSynthMemory = new CSynthMemory(this);
    m_pProxy1 = nullptr;

    auto* qobject = new PirelIMemAPIQObject(this);
    moveToGuiThread(qobject);
    m_pQObject = qobject;

    m_pRecallLogic = new RecallLogic;
    moveToGuiThread(m_pRecallLogic);
    m_pRecallLogic->initialise(m_pSynthMemory);
    return kSuccess;
}

void PirelIMemAPI::Destroy_PirelIMemAPI()
{
    // Its slots, events and marshalled calls test this pointer, so nothing of it reaches this
    // object from here on; the Qt-side object itself goes on the GUI thread below.
    PirelIMemAPIQObject* qobject = qself();
    m_pQObject = nullptr;
    if (qobject)
        qobject->clearMemAPI();

    if (m_pTask) {
        MemAPITask* task = m_pTask;
        task->requestTermination();
        if (!task->wait(kTaskStopWarningMs)) {
            qWarning("PirelIMemAPI: the worker task has not ended after %lu ms; waiting on", kTaskStopWarningMs);
            task->wait();
        }
        m_pTask = nullptr;
        delete task;
    }

    if (m_pRecallLogic) {
        RecallLogic* logic = m_pRecallLogic;
        m_pRecallLogic = nullptr;
        // Ends a running recall and lets its waiting caller go; the logic's events, still to
        // come on the GUI thread, no longer reach this object.
        logic->detach();
        disposeOf(logic);
    }

    // Under the object mutex, so that no operation holding it still uses the memory image.
    if (m_pMutex)
        m_pMutex->lock();
    delete m_pSynthMemory;
    m_pSynthMemory = nullptr;
    if (m_pMutex)
        m_pMutex->unlock();

    if (qobject)
        disposeOf(qobject);

    terminate();
    NS_LookupUtility::Release();

    if (m_pTranslator) {
        QTranslator* translator = m_pTranslator;
        m_pTranslator = nullptr;
        runOnGuiThread(translator, [](QTranslator* t) {
            QCoreApplication::removeTranslator(t);
            delete t;
        });
    }

    delete this;
}

int32_t PirelIMemAPI::QueryInterface(CFUUIDBytes interfaceId, void** out)
{
    if (m_pOuter)
        return m_pOuter->QueryInterface(interfaceId, out);
    return NonDelegatingQueryInterface(m_pOuter, interfaceId, out);
}

int32_t PirelIMemAPI::NonDelegatingQueryInterface(IUnknown*, CFUUIDBytes interfaceId, void** out)
{
    if (!out)
        return kNoInterface;
    CFUUIDRef requested = CFUUIDCreateFromUUIDBytes(kCFAllocatorDefault, interfaceId);
    int32_t result = kNoInterface;
    *out = nullptr;
    if (CFEqual(requested, IUnknownInterfaceID()) || CFEqual(requested, IMemAPIInterfaceID())) {
        AddRef();
        *out = static_cast<IMemAPI*>(this);
        result = kSuccess;
    }
    CFRelease(requested);
    return result;
}

uint32_t PirelIMemAPI::AddRef()
{
    if (m_pOuter)
        return m_pOuter->AddRef();
    return uint32_t(m_cRef.fetchAndAddOrdered(1) + 1);
}

uint32_t PirelIMemAPI::Release()
{
    if (m_pOuter)
        return m_pOuter->Release();
    const int32_t count = m_cRef.fetchAndAddOrdered(-1) - 1;
    if (count == 0) {
        CFUUIDRef factoryId = m_factoryId;
        Destroy_PirelIMemAPI();
        if (factoryId) {
            CFPlugInRemoveInstanceForFactory(factoryId);
            CFRelease(factoryId);
        }
    }
    return uint32_t(count);
}

PirelIMemAPIQObject* PirelIMemAPI::qself() const
{
    return static_cast<PirelIMemAPIQObject*>(m_pQObject);
}

int32_t PirelIMemAPI::MAPI_pairCopy(short, int, int, bool) { return kFailure; }
int32_t PirelIMemAPI::MAPI_pairBreak(short, int, int) { return kFailure; }

// ---- Parameters --------------------------------------------------------------------------------

int PirelIMemAPI::MAPI_getNumElements(int32_t* status)
{
    QMutexLocker locker(m_pMutex);
    setStatus(status, kSuccess);
    return m_pSynthMemory ? m_pSynthMemory->GetNumElements() : 0;
}

int PirelIMemAPI::MAPI_getNumParams(short element, int32_t* status)
{
    QMutexLocker locker(m_pMutex);
    setStatus(status, kSuccess);
    return m_pSynthMemory ? m_pSynthMemory->GetNumParams(unsigned(element)) : 0;
}

// Every element has the multi's 73 channels: 64 parts and the common blocks above them.
int PirelIMemAPI::MAPI_getNumChannels(short, int32_t* status)
{
    setStatus(status, kSuccess);
    return 73;
}

int32_t PirelIMemAPI::MAPI_getLibData(bool, int, short, short, unsigned char*, int, int*) { return kSuccess; }
int32_t PirelIMemAPI::MAPI_setLibData(int, short, short, const unsigned char*, int, bool) { return kSuccess; }

int32_t PirelIMemAPI::MAPI_getLibInfo(int, short, QObject**, TLibData*, bool, unsigned char)
{
    return kFailure;
}

// Resetting a bound control to its default therefore writes 0: the defaults are not looked up.
int PirelIMemAPI::MAPI_getIndParamDefault(short, short, short, bool, int32_t* status)
{
    setStatus(status, kSuccess);
    return 0;
}

int PirelIMemAPI::MAPI_getIndParamMin(short element, short parameter, short channel, int32_t* status)
{
    QMutexLocker locker(m_pMutex);
    setStatus(status, kSuccess);
    return m_pSynthMemory ? m_pSynthMemory->GetIndParamMin(unsigned(element), unsigned(channel), parameter) : 0;
}

int PirelIMemAPI::MAPI_getIndParamMax(short element, short parameter, short channel, int32_t* status)
{
    QMutexLocker locker(m_pMutex);
    setStatus(status, kSuccess);
    return m_pSynthMemory ? m_pSynthMemory->GetIndParamMax(unsigned(element), unsigned(channel), parameter) : 0;
}

int PirelIMemAPI::MAPI_getIndParam(short element, short parameter, short channel, bool, int32_t* status)
{
    QMutexLocker locker(m_pMutex);
    setStatus(status, kSuccess);
    return m_pSynthMemory ? m_pSynthMemory->GetIndParam(unsigned(element), unsigned(channel), parameter) : 0;
}

int32_t PirelIMemAPI::MAPI_setIndParam(short element, short parameter, short channel, int value, unsigned flags,
                                       EPostAction action)
{
    const uint32_t notifyBits = MAPI_smFlags(nullptr);
    flags &= ~notifyBits;
    QMutexLocker locker(m_pMutex);

    const int old = MAPI_getIndParam(element, parameter, channel, false, nullptr);
    // The instrument takes a bank select or program change as a request to load the voice again,
    // so these are sent even when the value is unchanged.
    const bool resent = element == InstrumentFacts::kPartBlock && parameter >= 0 && parameter <= InstrumentFacts::kPartPrgNo;
    if (value == old && !resent)
        return kSuccess;

    PirelIMemAPIQObject* qobject = qself();
    if (qobject)
        qobject->DSL_setDocumentDirty(true);

    // A refused write still marks the document and edit buffer and alerts: the observers then
    // show what the memory really holds.
    int32_t result = kSuccess;
    if (m_pSynthMemory) {
        result = m_pSynthMemory->SetIndParamAndDirty(element, unsigned(channel), unsigned(parameter), value, flags)
                     ? kSuccess
                     : kFailure;
        if (qobject)
            qobject->dirty(true);
    }

    const int now = MAPI_getIndParam(element, parameter, channel, false, nullptr);
    if (action == kPostNotify && now != old && m_pSynthMemory)
        m_pSynthMemory->SetIndParamDirty(element, unsigned(channel), unsigned(parameter), flags | notifyBits);

    if (MAPI_blocked() != 0)
        trigerMemAPITask(element, parameter, channel);
    return result;
}

uint32_t PirelIMemAPI::MAPI_dirtyAllFlags(int32_t* status)
{
    setStatus(status, kSuccess);
    return 0xFFFFFFFFu;
}

uint32_t PirelIMemAPI::MAPI_lcdFlags(int32_t* status)
{
    setStatus(status, kFailure);
    return 0;
}

// Bit 0 marks a parameter for a change notice.
uint32_t PirelIMemAPI::MAPI_smFlags(int32_t* status)
{
    setStatus(status, kSuccess);
    return 1;
}

int32_t PirelIMemAPI::MAPI_parse(TCompleteAddress& address, const QString* text)
{
    SymbolicAddress::parse(address, text ? text->toLatin1() : QByteArray(), *this);
    return kSuccess;
}

int32_t PirelIMemAPI::MAPI_assignServerChannel(TMemProxy* proxy, int channel)
{
    if (!proxy || channel < 0)
        return kFailure;
    QMutexLocker locker(m_pMutex);

    if (proxy->m_connected)
        proxy->disconnectMemAPI();
    proxy->m_pMemAPI = this;

    if (!proxy->m_filterInstalled) {
        proxy->m_filterInstalled = 1;
        auto* widget = dynamic_cast<QWidget*>(proxy);
        if (widget && qself())
            widget->installEventFilter(qself());
    }

    IMemAPI::TCompleteAddress& complete = proxy->m_completeAddress;
    if (!complete.entries && m_pSynthMemory) {
        const QString text = proxy->namedAddress();
        if (!text.isEmpty())
            MAPI_parse(complete, &text);
    }

    if (EntrySelection::resolve(complete, channel, *proxy))
        proxy->m_connected = 1;
    proxy->applyConnection(channel);
    return kSuccess;
}

void PirelIMemAPI::walkTree(QObject* node, TreePass pass, int channel)
{
    if (!node || MAPI_closingDown(false) == kSuccess)
        return;
    const QObjectList children = node->children();
    for (QObject* child : children) {
        walkTree(child, pass, channel);
        if (MAPI_closingDown(false) == kSuccess)
            return;
    }
    auto* proxy = dynamic_cast<TMemProxy*>(node);
    if (!proxy)
        return;
    ++proxy->m_nesting;
    switch (pass) {
    case TreePass::Block:
        node->blockSignals(true);
        break;
    case TreePass::Refresh:
        node->blockSignals(false);
        proxy->process(nullptr, 0, 1);
        break;
    case TreePass::Bind:
        MAPI_assignServerChannel(proxy, channel);
        break;
    }
    --proxy->m_nesting;
}

int32_t PirelIMemAPI::MAPI_assignServer(QObject* root, int channel)
{
    if (MAPI_closingDown(false) == kSuccess)
        return kSuccess;
    QMutexLocker locker(m_pMutex);
    PirelIMemAPIQObject* qobject = qself();
    const bool wasBlocked = qobject && qobject->blockSignals(true);
    walkTree(root, TreePass::Block, channel);
    walkTree(root, TreePass::Bind, channel);
    if (qobject)
        qobject->blockSignals(wasBlocked);
    walkTree(root, TreePass::Refresh, channel);
    return kSuccess;
}

// Incoming parameter changes reach the observers through the worker task instead.
int32_t PirelIMemAPI::MAPI_setIncomingMidiMsgParamChangeHandle(TResponseHandler*) { return kSuccess; }

MemAPITask* PirelIMemAPI::MAPI_memApiTaskObject(int32_t* status)
{
    setStatus(status, kSuccess);
    if (!m_pMutex)
        return nullptr;
    QMutexLocker locker(m_pMutex);
    if (!m_pTask) {
        m_pTask = new PirelMemAPITask(this);
        m_pTask->start();
    }
    return m_pTask;
}

// ---- MIDI, ports and the host ------------------------------------------------------------------

int32_t PirelIMemAPI::MAPI_writeMIDI(const void* data, int length)
{
    QMutexLocker locker(m_pMutex);
    if (m_pProxy0)
        m_pProxy0->write(length, data);
    return kSuccess;
}

int32_t PirelIMemAPI::MAPI_readMIDI(const void* data, int length, bool systemExclusive, bool channelMessage)
{
    QMutexLocker locker(m_pMutex);
    if (!m_pSynthMemory)
        return kSuccess;
    if (channelMessage)
        readRemoteControl(data, length, systemExclusive);
    else
        m_pSynthMemory->parseBulkResponse(data, length, systemExclusive);
    return kSuccess;
}

void PirelIMemAPI::readRemoteControl(const void* data, int length, bool systemExclusive)
{
    uint8_t* touched = nullptr;
    m_pSynthMemory->parseRemoteControl(data, length, systemExclusive, &touched);
    if (!touched)
        return;
    const int element = touched[0];
    const int channel = touched[1];
    const int parameter = touched[2];
    m_pSynthMemory->SetIndParamDirty(element, unsigned(channel), unsigned(parameter), MAPI_smFlags(nullptr));
    trigerMemAPITask(element, parameter, channel);
    if (PirelIMemAPIQObject* qobject = qself())
        qobject->internalRemoteControlFocus(element, channel, parameter);
}

// Index 0 is the tone generator's port proxy, index 1 the control surface's.
int PirelIMemAPI::MAPI_proxiesNeeded() { return 2; }

int32_t PirelIMemAPI::MAPI_getIndParamDirectMemAPI(int&, short, short, short) { return kSuccess; }
int32_t PirelIMemAPI::MAPI_getElementDirty(short, unsigned) { return 1; }
int32_t PirelIMemAPI::MAPI_getIndParamDirty(short element, short parameter, short, unsigned mask, bool)
{
    // The host component's MIDI thread asks this while it holds the lock through MAPI_lock.
    if (MAPI_lock(true) != kSuccess)
        return kFailure;
    const int flags = m_pSynthMemory ? m_pSynthMemory->GetParamDirtyFlag(unsigned(element), parameter) : 0;
    MAPI_lock(false);
    return (unsigned(flags) & mask) != 0 ? kSuccess : kFailure;
}
int PirelIMemAPI::MAPI_getIndFloatParam(int, float, int) { return 0; }

int32_t PirelIMemAPI::MAPI_getDisplayStringForValue(short channel, int kind, QString* text, QPixmap*, int value, int,
                                                   short element, short parameter)
{
    if (!text)
        return kSuccess;
    QMutexLocker locker(m_pMutex);
    CSynthMemory* memory = m_pSynthMemory;
    // Without a memory image only the plain value has a text.
    if (!memory) {
        if (kind < 1 || kind > 7)
            *text = QString::number(value);
        return kSuccess;
    }
    switch (kind) {
    case 1: memory->GetParameterNameString(element, channel, parameter, *text); break;
    case 2: memory->GetVoiceNameString(channel, value, *text); break;
    case 3: memory->GetVoiceBulkReceiveName(value, *text); break;
    case 4: memory->GetVoiceBulkSendName(value, *text); break;
    case 5: memory->GetBankNameString(channel, *text); break;
    case 6: memory->GetVoiceShortNameString(channel, value, *text); break;
    case 7: memory->GetVoiceNameString(channel, value, parameter, element, *text); break;
    default:
        if (!memory->GetDisplayString(element, channel, parameter, *text, value))
            *text = QString::number(value);
        break;
    }
    return kSuccess;
}

// The instrument runs at 48 kHz.
int PirelIMemAPI::MAPI_frequency(int32_t* status)
{
    setStatus(status, kSuccess);
    return 48000;
}

int32_t PirelIMemAPI::MAPI_faderConvertLinearToNonLinear(int&, short, short, int) { return kNotImplemented; }
int32_t PirelIMemAPI::MAPI_faderConvertNonLinearToLinear(int&, short, short, int) { return kNotImplemented; }

void* PirelIMemAPI::MAPI_xtndInterface(int32_t* status)
{
    setStatus(status, kSuccess);
    return nullptr;
}

int32_t PirelIMemAPI::MAPI_translateSymbolicNames(TSymbolQuery* query)
{
    if (!query || !query->name || query->element != -1)
        return kSuccess;
    for (;;) {
        SymbolicAddress::Row row;
        const bool found = SymbolicAddress::resolveName(query->name, row);
        query->element = MAPI_translateElementIndex(0, found ? short(row.highMid) : short(0), nullptr);
        query->member = found ? int16_t(row.low) : int16_t(0);
        // A member is one byte, so the walk stops after the first entry with a failure.
        if (query->member <= 0xFF)
            return kFailure;
        ++query;
        if (!query->name || query->element != -1)
            return kSuccess;
    }
}

int PirelIMemAPI::MAPI_maxAllChannels(int32_t* status)
{
    setStatus(status, kSuccess);
    return 0;
}

int32_t PirelIMemAPI::MAPI_postParamChangeMIDImsg(short, short, short, int) { return kSuccess; }

int PirelIMemAPI::MAPI_identicalElements(short, short, short, int32_t* status)
{
    setStatus(status, kSuccess);
    return 0;
}

// Host notifications are not acted on.
int32_t PirelIMemAPI::MAPI_MPNotify(const tagMPMSG&) { return 1; }

// ---- Streams -----------------------------------------------------------------------------------

int32_t PirelIMemAPI::MAPI_getIndParamEditState(short element, short parameter, short channel, bool& first,
                                                bool& second)
{
    QMutexLocker locker(m_pMutex);
    first = true;
    second = true;
    if (!m_pSynthMemory || !m_pSynthMemory->GetWidgetWindowState(element, channel, parameter, first, second))
        return kFailure;
    // The memory reports a lock; the caller asks whether the parameter may be edited.
    second = !second;
    return kSuccess;
}
int32_t PirelIMemAPI::MAPI_readMIDIFromPort(int port, const void* data, int length, bool systemExclusive,
                                            bool channelMessage)
{
    QMutexLocker locker(m_pMutex);
    if (!m_pSynthMemory)
        return kFailure;
    // Port 0 carries the instrument's bulk answers, the other port the control surface's moves.
    if (port == 0) {
        if (!channelMessage)
            m_pSynthMemory->parseBulkResponse(data, length, systemExclusive);
    } else if (channelMessage) {
        readRemoteControl(data, length, systemExclusive);
    }
    return kSuccess;
}
// The host may call from any thread and does not wait: the event reaches the Qt-side object on the
// GUI thread later, or not at all once the object has gone.
int32_t PirelIMemAPI::MAPI_uiEvent(unsigned event)
{
    PirelIMemAPIQObject* qobject = qself();
    if (qobject && CAppServer::s_marshallDispatcher) {
        const auto deliver = [](QObject* target, unsigned value) {
            if (auto* object = qobject_cast<PirelIMemAPIQObject*>(target))
                object->uiEvent(value);
        };
        QCoreApplication::postEvent(CAppServer::s_marshallDispatcher, new TMarshallEvent(qobject, deliver, event));
    }
    return kSuccess;
}

short PirelIMemAPI::MAPI_translateElementIndex(int, short element, int32_t* status)
{
    setStatus(status, kSuccess);
    return element;
}

int PirelIMemAPI::MAPI_getBlkAndParamDirtyFlag(unsigned element, unsigned& blockFlags,
                                              unsigned char*& parameterFlags)
{
    QMutexLocker locker(m_pMutex);
    blockFlags = 0;
    parameterFlags = nullptr;
    return m_pSynthMemory ? m_pSynthMemory->GetBlkAndParamDirtyFlag(element, blockFlags, parameterFlags) : 0;
}

int32_t PirelIMemAPI::MAPI_getIndParamDirtyFlag(int element, unsigned char* flags)
{
    QMutexLocker locker(m_pMutex);
    return m_pSynthMemory ? m_pSynthMemory->GetParamDirtyFlag(element, flags) : 0;
}

// 1: no such parameter.
int32_t PirelIMemAPI::MAPI_getParamAddress(unsigned element, int index, unsigned char* address)
{
    QMutexLocker locker(m_pMutex);
    return m_pSynthMemory && address && m_pSynthMemory->GetParamAddress(element, index, address) ? 0 : 1;
}

// ---- Change notices ----------------------------------------------------------------------------

void PirelIMemAPI::trigerMemAPITask(int element, int parameter, int channel)
{
    MemAPITask* task = MAPI_memApiTaskObject(nullptr);
    if (!task)
        return;
    if (element >= 0) {
        task->alertProxy(element, parameter, channel);
        // Each receive-switch byte is also shown as eight single switches of the virtual element.
        if (element == InstrumentFacts::kPartBlock && parameter >= kPartRcvSw1 && parameter <= kPartRcvSw3) {
            for (int i = 0; i < 8; ++i)
                task->alertProxy(InstrumentFacts::kPartSwitchElement, (parameter - kPartRcvSw1) * 8 + i, channel);
        }
    }
    task->alert();
}

void PirelIMemAPI::notifyAllObservers()
{
    if (NS_Utilities::mainThreadRunning())
        refreshAllObservers();
}

// ---- The worker task ---------------------------------------------------------------------------

PirelMemAPITask::PirelMemAPITask(PirelIMemAPI* api)
    : MemAPITask(api)
{
}

PirelMemAPITask::~PirelMemAPITask()
{
    stopThread();
}

void PirelMemAPITask::run()
{
    auto* api = dynamic_cast<PirelIMemAPI*>(m_pMemAPI);
    if (!api) {
        MemAPITask::run();
        return;
    }
    m_pending.storeRelease(0);
    CSynthMemory* memory = api->synthMemory();
    CPrmCtrl* multi = memory ? memory->GetMultiPrmCtrl() : nullptr;
    while (!terminationRequested()) {
        // The queue's lock is released before each entry is handed on: alerting fetches the task
        // under the object mutex, which a writer may hold while it queues.
        int type = 0;
        int part = 0;
        int parameter = 0;
        while (multi && !terminationRequested() && multi->GetEditorAddressChange(type, part, parameter))
            api->trigerMemAPITask(type, parameter, part);
        if (terminationRequested())
            return;
        waitForAlert();
        takeAlerts();
    }
}

void PirelMemAPITask::processSingleElement(int element)
{
    auto* api = dynamic_cast<PirelIMemAPI*>(m_pMemAPI);
    if (!api)
        return;
    unsigned blockFlags = 0;
    unsigned char* parameterFlags = nullptr;
    const int count = api->MAPI_getBlkAndParamDirtyFlag(unsigned(element), blockFlags, parameterFlags);
    if (count == 0 || (blockFlags & (api->MAPI_lcdFlags(nullptr) | api->MAPI_smFlags(nullptr))) == 0)
        return;
    for (int index = count - 1; index >= 0 && !terminationRequested(); --index) {
        while (api->MAPI_tryLock() != kSuccess)
            NS_Utilities::milisecondDelay(1);
        unsigned char address[3] = {0, 0, 0};
        if (api->MAPI_getParamAddress(unsigned(element), index, address) == 0)
            alertProxy(address[0], address[2], address[1]);
        api->MAPI_lock(false);
    }
}
