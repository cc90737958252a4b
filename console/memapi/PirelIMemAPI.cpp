#include "PirelIMemAPI.h"

#include "PirelQObj.h"
#include "SymbolicAddress.h"
#include "TotalRecall.h"

#include <CSynthMemory.h>
#include <NS_LookupUtility.h>
#include <NS_Utilities.h>
#include <ParamMapUtilities.h>
#include <ResultCodes.h>

#include <QCoreApplication>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QThread>
#include <QTranslator>
#include <QtGlobal>

using namespace ResultCodes;

namespace {

// How long the final Release waits for the worker before it warns; it keeps waiting after the
// warning, because a thread killed in the middle could leave the object mutex, the task's queue or
// the observer registry locked.
constexpr unsigned long kTaskStopWarningMs = 10000;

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

CFUUIDRef IUnknownInterfaceID()
{
    return CFUUIDGetConstantUUIDWithBytes(kCFAllocatorDefault, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0,
                                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
}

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
        logic->cancel();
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
    setStatus(status, kFailure);
    return 0;
}

int PirelIMemAPI::MAPI_getNumParams(short, int32_t* status)
{
    setStatus(status, kFailure);
    return 0;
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

int PirelIMemAPI::MAPI_getIndParamMin(short, short, short, int32_t* status)
{
    setStatus(status, kFailure);
    return 0;
}

int PirelIMemAPI::MAPI_getIndParamMax(short, short, short, int32_t* status)
{
    setStatus(status, kFailure);
    return 0;
}

int PirelIMemAPI::MAPI_getIndParam(short, short, short, bool, int32_t* status)
{
    setStatus(status, kFailure);
    return 0;
}

int32_t PirelIMemAPI::MAPI_setIndParam(short, short, short, int, unsigned, EPostAction) { return kFailure; }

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

int32_t PirelIMemAPI::MAPI_assignServerChannel(TMemProxy*, int) { return kFailure; }
int32_t PirelIMemAPI::MAPI_assignServer(QObject*, int) { return kFailure; }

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

int32_t PirelIMemAPI::MAPI_writeMIDI(const void*, int) { return kFailure; }
int32_t PirelIMemAPI::MAPI_readMIDI(const void*, int, bool, bool) { return kFailure; }

// Index 0 is the tone generator's port proxy, index 1 the control surface's.
int PirelIMemAPI::MAPI_proxiesNeeded() { return 2; }

int32_t PirelIMemAPI::MAPI_getIndParamDirectMemAPI(int&, short, short, short) { return kSuccess; }
int32_t PirelIMemAPI::MAPI_getElementDirty(short, unsigned) { return 1; }
int32_t PirelIMemAPI::MAPI_getIndParamDirty(short, short, short, unsigned, bool) { return kFailure; }
int PirelIMemAPI::MAPI_getIndFloatParam(int, float, int) { return 0; }

int32_t PirelIMemAPI::MAPI_getDisplayStringForValue(short, int, QString*, QPixmap*, int, int, short, short)
{
    return kFailure;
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

int32_t PirelIMemAPI::MAPI_getIndParamEditState(short, short, short, bool&, bool&) { return kFailure; }
int32_t PirelIMemAPI::MAPI_readMIDIFromPort(int, const void*, int, bool, bool) { return kFailure; }
int32_t PirelIMemAPI::MAPI_uiEvent(unsigned) { return kSuccess; }

short PirelIMemAPI::MAPI_translateElementIndex(int, short element, int32_t* status)
{
    setStatus(status, kSuccess);
    return element;
}

int PirelIMemAPI::MAPI_getBlkAndParamDirtyFlag(unsigned, unsigned& blockFlags, unsigned char*& parameterFlags)
{
    blockFlags = 0;
    parameterFlags = nullptr;
    return 0;
}

int32_t PirelIMemAPI::MAPI_getIndParamDirtyFlag(int, unsigned char*) { return kFailure; }

// 1: no such parameter.
int32_t PirelIMemAPI::MAPI_getParamAddress(unsigned, int, unsigned char*) { return 1; }

// ---- Change notices ----------------------------------------------------------------------------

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

void PirelMemAPITask::processSingleElement(int) {}
