/*
 * Implements the reference counting and interface queries shared by the component's objects. While
 * an outer object aggregates this one, queries and AddRef go to the outer object. Otherwise the
 * object's own interlocked count and stored non-delegating query answer, and finalRelease runs
 * when the count reaches 0. plainQuery serves objects that answer only IUnknown and one interface
 * of their own.
 */
#include "CComponentObject.h"

#include <NS_Utilities.h>
#include <PirelIMemAPI.h>
#include <ResultCodes.h>

using namespace ResultCodes;

CComponentObject::CComponentObject(IUnknown* self, IUnknown* outer, NonDelegatingQuery query)
    : m_pSelf(self)
    , m_pOuter(outer)
    , m_pOuterObject(dynamic_cast<CComponentObject*>(outer))
    , m_pNonDelegatingQuery(query)
{
}

int32_t CComponentObject::refCount() const
{
    return __atomic_load_n(&m_cRef, __ATOMIC_SEQ_CST);
}

int32_t CComponentObject::nonDelegatingQuery(CFUUIDBytes interfaceId, void** out)
{
    if (!m_pNonDelegatingQuery) {
        if (out)
            *out = nullptr;
        return kNoInterface;
    }
    return m_pNonDelegatingQuery(m_pSelf, interfaceId, out);
}

int32_t CComponentObject::queryInterface(CFUUIDBytes interfaceId, void** out)
{
    if (m_pOuter)
        return m_pOuter->QueryInterface(interfaceId, out);
    return nonDelegatingQuery(interfaceId, out);
}

uint32_t CComponentObject::addRef()
{
    if (m_pOuter)
        return m_pOuter->AddRef();
    // InterlockedExchangeAdd answers the count before the add, so one is added to report the new
    // count: a count of 1 becomes 2 and returns 2.
    return uint32_t(InterlockedExchangeAdd(&m_cRef, 1) + 1);
}

uint32_t CComponentObject::release()
{
    // While the outer object lives, an aggregated object has no count of its own to the world;
    // once the outer count is 0, the outer object's destruction releases it through here.
    if (m_pOuter && (!m_pOuterObject || m_pOuterObject->refCount() != 0))
        return m_pOuter->Release();
    // The add answers the old count, so one is subtracted: from 1 this gives 0, and finalRelease
    // runs exactly once.
    const int32_t count = InterlockedExchangeAdd(&m_cRef, -1) - 1;
    if (count == 0)
        finalRelease();
    return uint32_t(count);
}

int32_t CComponentObject::plainQuery(IUnknown* self, CFUUIDRef ownInterface, CFUUIDBytes interfaceId, void** out)
{
    if (!out)
        return kNoInterface;
    if (isInterface(interfaceId, IUnknownInterfaceID()) || isInterface(interfaceId, ownInterface)) {
        // The caller receives its own reference and must release it.
        self->AddRef();
        *out = self;
        return kSuccess;
    }
    *out = nullptr;
    return kNoInterface;
}
