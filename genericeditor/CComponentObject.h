#pragma once

#include <IUnknown.h>

#include <CoreFoundation.h>

#include <cstdint>

// The words every component object of the component carries after its interface table: the
// reference count (changed only by interlocked adds; a new object starts at 1), the outer object
// that aggregates it (or null) and its own non-delegating query, kept as a function so that the
// outer object can ask it directly. The COM rules live here once; TComponentObject<Interface>
// puts them behind an interface's IUnknown operations.
class CComponentObject {
public:
    using NonDelegatingQuery = int32_t (*)(IUnknown* self, CFUUIDBytes interfaceId, void** out);

    // The current count, read atomically (another thread may be releasing).
    int32_t refCount() const;
    // This object's own query, for an outer object that aggregates it.
    int32_t nonDelegatingQuery(CFUUIDBytes interfaceId, void** out);

protected:
    CComponentObject(IUnknown* self, IUnknown* outer, NonDelegatingQuery query);
    virtual ~CComponentObject() = default;

    CComponentObject(const CComponentObject&) = delete;
    CComponentObject& operator=(const CComponentObject&) = delete;

    int32_t queryInterface(CFUUIDBytes interfaceId, void** out);
    uint32_t addRef();
    uint32_t release();
    // The class's Destroy_ operation, run when the count reaches 0.
    virtual void finalRelease() = 0;

    // The query of a plain object: IUnknown and `ownInterface` answer `self` with a reference;
    // anything else stores null and answers 0x80000004.
    static int32_t plainQuery(IUnknown* self, CFUUIDRef ownInterface, CFUUIDBytes interfaceId, void** out);

    IUnknown* outer() const { return m_pOuter; }

private:
    IUnknown* m_pSelf;
    int32_t m_cRef = 1;
    IUnknown* m_pOuter;
    // The outer object seen as one of ours, whose count a release must read; null for an outer
    // object from elsewhere, which is always released through its own Release.
    CComponentObject* m_pOuterObject;
    NonDelegatingQuery m_pNonDelegatingQuery;
};

// A component object implementing `Interface`: its IUnknown operations follow the component
// rules of CComponentObject.
template <class Interface>
class TComponentObject : public Interface, public CComponentObject {
public:
    int32_t QueryInterface(CFUUIDBytes interfaceId, void** out) override { return queryInterface(interfaceId, out); }
    uint32_t AddRef() override { return addRef(); }
    uint32_t Release() override { return release(); }

protected:
    TComponentObject(IUnknown* outer, NonDelegatingQuery query)
        : CComponentObject(this, outer, query)
    {
    }
    ~TComponentObject() override = default;
};

// A component object that answers only IUnknown and its own interface, whose identifier
// `ownInterface` gives.
template <class Interface, CFUUIDRef (*ownInterface)()>
class TPlainComponentObject : public TComponentObject<Interface> {
public:
    static int32_t NonDelegatingQueryInterface(IUnknown* self, CFUUIDBytes interfaceId, void** out)
    {
        return CComponentObject::plainQuery(self, ownInterface(), interfaceId, out);
    }

protected:
    explicit TPlainComponentObject(IUnknown* outer)
        : TComponentObject<Interface>(outer, &TPlainComponentObject::NonDelegatingQueryInterface)
    {
    }
    ~TPlainComponentObject() override = default;
};
