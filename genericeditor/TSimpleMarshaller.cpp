/*
 * Runs host calls on the GUI thread through posted records, with no waiting by the poster. The
 * constructor counts the target and moves the record to the application's thread. post() queues a
 * TMarshallEvent carrying the record and its kind's static marshall function, then answers
 * statusCode(true), which drops the poster's holder. On the GUI thread marshall() uses runRecord
 * to check the kinds, runs the call and passes its result to complete(), which drops the call's
 * holder. Whichever of the two drops last queues deleteLater(), and the destructor releases the
 * target.
 */
#include "TSimpleMarshaller.h"

#include "CompIPersistStream.h"
#include "CompIPropertyPage.h"

#include <CAppServer.h>
#include <NS_Utilities.h>
#include <ResultCodes.h>
#include <TMarshallEvent.h>

#include <QCoreApplication>
#include <QThread>

using namespace ResultCodes;

namespace {

// Runs `call` with the record and its target when `object` is a record of kind `Record` whose
// target is a `Target`; anything else is left alone.
template <class Record, class Target, class Call>
void runRecord(QObject* object, Call call)
{
    // qobject_cast checks the record's own kind, and dynamic_cast checks that its target has the
    // interface the call needs; if either check fails, call is not run.
    auto* record = qobject_cast<Record*>(object);
    auto* target = record ? dynamic_cast<Target*>(record->target()) : nullptr;
    if (target)
        call(*record, *target);
}

} // namespace

TSimpleMarshaller::TSimpleMarshaller(IUnknown* target)
    : m_pTarget(target)
{
    // Paired with the Release in the destructor, so the target lives as long as the record.
    if (m_pTarget)
        m_pTarget->AddRef();
    // Made on a host thread the record would keep that thread, whose loop never serves the
    // deferred deletion: the target would never be released.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        if (thread() != application->thread())
            moveToThread(application->thread());
    }
}

TSimpleMarshaller::~TSimpleMarshaller()
{
    // Marks the record as run while it is deleted, so completed() answers true from here on.
    InterlockedExchangeAdd(&m_completion, 1);
    if (m_pTarget)
        m_pTarget->Release();
}

void TSimpleMarshaller::releaseWaitCondition()
{
    InterlockedExchangeAdd(&m_completion, 1);
}

bool TSimpleMarshaller::completed()
{
    // Adding zero reads the plain int32 field with interlocked semantics, since both threads
    // change it.
    return InterlockedExchangeAdd(&m_completion, 0) != 0;
}

void TSimpleMarshaller::complete(int32_t result)
{
    // The result is stored before the run mark, so a poster that sees completed() reads this
    // result and not the initial 0.
    m_result.store(result);
    releaseWaitCondition();
    // This may be the last holder, after which the record can be deleted, so nothing may touch it
    // past this line.
    dropHolder();
}

void TSimpleMarshaller::dropHolder()
{
    // The add returns the count before it. With m_holders starting at 2, the first party to finish
    // takes it 2→1 and nothing happens; the second takes it 1→0, sees 1 and queues the deletion,
    // in either order.
    if (InterlockedExchangeAdd(&m_holders, -1) == 1)
        deleteLater();
}

int32_t TSimpleMarshaller::statusCode(bool release)
{
    // When NS_Utilities::mainThreadRunning() is true, the answer is kFailure, and neither the
    // result nor the holders are touched.
    if (NS_Utilities::mainThreadRunning())
        return kFailure;
    // A call that has not run yet answers kSuccess, because the poster never waits for it.
    const int32_t answer = completed() ? m_result.load() : kSuccess;
    if (release)
        dropHolder();
    return answer;
}

int32_t TSimpleMarshaller::post(void (*marshall)(QObject*))
{
    // The call may run before postEvent returns to this thread, but the record cannot be deleted
    // yet, because the poster's holder is only dropped by the statusCode below.
    QCoreApplication::postEvent(CAppServer::s_marshallDispatcher, new TMarshallEvent(this, marshall));
    return statusCode(true);
}

// ---- The page's calls ----------------------------------------------------------------------------

IPropertyPage_Activate_params::IPropertyPage_Activate_params(IPropertyPage* page, quintptr window,
                                                             const tagRECT& rect)
    : TSimpleMarshaller(page)
    , m_window(window)
    , m_rect(rect)
{
}

void IPropertyPage_Activate_params::marshall(QObject* object)
{
    runRecord<IPropertyPage_Activate_params, IPropertyPage>(object, [](auto& record, IPropertyPage& page) {
        // The rectangle is passed by address from the record, which lives until complete() and the
        // poster's release have both happened.
        record.complete(page.Activate(record.m_window, &record.m_rect, false));
    });
}

IPropertyPage_Show_params::IPropertyPage_Show_params(IPropertyPage* page, uint32_t command)
    : TSimpleMarshaller(page)
    , m_command(command)
{
}

void IPropertyPage_Show_params::marshall(QObject* object)
{
    runRecord<IPropertyPage_Show_params, IPropertyPage>(
        object, [](auto& record, IPropertyPage& page) { record.complete(page.Show(record.m_command)); });
}

IPropertyPage_Move_params::IPropertyPage_Move_params(IPropertyPage* page, const tagRECT& rect)
    : TSimpleMarshaller(page)
    , m_rect(rect)
{
}

void IPropertyPage_Move_params::marshall(QObject* object)
{
    runRecord<IPropertyPage_Move_params, IPropertyPage>(
        object, [](auto& record, IPropertyPage& page) { record.complete(page.Move(&record.m_rect)); });
}

IPropertyPage_removeUI_params::IPropertyPage_removeUI_params(CompIPropertyPage* page)
    : TSimpleMarshaller(page)
{
}

void IPropertyPage_removeUI_params::marshall(QObject* object)
{
    runRecord<IPropertyPage_removeUI_params, CompIPropertyPage>(object, [](auto& record, CompIPropertyPage& page) {
        page.removeUI();
        // Not deleted at once: the poster may still be about to ask the record for its status.
        record.complete(kSuccess);
    });
}

// ---- The early project load ----------------------------------------------------------------------

IPersistStream_Load_params::IPersistStream_Load_params(CompIPersistStream* persist, IStream* stream)
    : TSimpleMarshaller(static_cast<IPersistStream*>(persist))
    , m_pStream(stream)
{
    // Counted so the stream outlives the poster's own reference until the load has run.
    if (m_pStream)
        m_pStream->AddRef();
}

IPersistStream_Load_params::~IPersistStream_Load_params()
{
    // A no-op when marshall() already released the stream, because releaseStream clears the
    // pointer.
    releaseStream();
}

void IPersistStream_Load_params::releaseStream()
{
    // Cleared before Release, so a second call (from the destructor) finds null and does not
    // release twice.
    IStream* stream = m_pStream;
    m_pStream = nullptr;
    if (stream)
        stream->Release();
}

void IPersistStream_Load_params::marshall(QObject* object)
{
    runRecord<IPersistStream_Load_params, CompIPersistStream>(object, [](auto& record, CompIPersistStream& persist) {
        const int32_t result = persist.Load(record.m_pStream);
        // The stream is given back as soon as Load returns, rather than when the record is
        // deleted, which may be later.
        record.releaseStream();
        record.complete(result);
    });
}
