#pragma once

#include <IStream.h>
#include <IUnknown.h>

#include <CoreFoundation.h>

#include <QtGlobal>

#include <cstdint>

// The standard COM and OLE interfaces of the host protocol: persistence, property pages and
// connection points. Every interface starts with IUnknown's three operations; the order of the
// operations after them is a binding contract with the host. Results are the 32-bit codes of
// ResultCodes.h. Window handles are the address of the host's container widget (QWidget*).

struct tagRECT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct tagSIZE {
    int32_t cx = 0;
    int32_t cy = 0;
};

// What the host shows of a property page. Texts are zero-terminated UTF-16 from CreateOLEString,
// which the host takes over.
struct tagPROPPAGEINFO {
    uint32_t cb = 0;
    uint16_t* pszTitle = nullptr;
    tagSIZE size;
    uint16_t* pszDocString = nullptr;
    uint16_t* pszHelpFile = nullptr;
    uint32_t dwHelpContext = 0;
};

// A counted array of identifiers; the array comes from malloc and the host frees it.
struct tagCAUUID {
    uint32_t cElems = 0;
    CFUUIDBytes* pElems = nullptr;
};

// The object that names the class of a persistent object.
class IPersist : public IUnknown {
public:
    virtual int32_t GetClassID(CFUUIDBytes* classId) = 0;

protected:
    ~IPersist() = default;
};

// Saving and loading an object's state on the host's project stream.
class IPersistStream : public IPersist {
public:
    virtual int32_t IsDirty() = 0;
    virtual int32_t Load(IStream* stream) = 0;
    virtual int32_t Save(IStream* stream, bool clearDirty) = 0;
    virtual int32_t GetSizeMax(uint64_t* size) = 0;

protected:
    ~IPersistStream() = default;
};

// The host's side of a property page; accepted and ignored by the component.
class IPropertyPageSite : public IUnknown {
public:
    virtual int32_t OnStatusChange(uint32_t flags) = 0;
    virtual int32_t GetLocaleID(uint32_t* locale) = 0;
    virtual int32_t GetPageContainer(IUnknown** container) = 0;
    virtual int32_t TranslateAccelerator(void* message) = 0;

protected:
    ~IPropertyPageSite() = default;
};

// A page of the component's user interface that the host embeds in one of its windows.
class IPropertyPage : public IUnknown {
public:
    virtual int32_t SetPageSite(IPropertyPageSite* site) = 0;
    virtual int32_t Activate(quintptr window, const tagRECT* rect, bool modal) = 0;
    virtual int32_t Deactivate() = 0;
    virtual int32_t GetPageInfo(tagPROPPAGEINFO* info) = 0;
    virtual int32_t SetObjects(uint32_t count, IUnknown** objects) = 0;
    virtual int32_t Show(uint32_t command) = 0;
    virtual int32_t Move(const tagRECT* rect) = 0;
    virtual int32_t IsPageDirty() = 0;
    virtual int32_t Apply() = 0;
    virtual int32_t Help(const uint16_t* helpDirectory) = 0;
    virtual int32_t TranslateAccelerator(void** message) = 0;

protected:
    ~IPropertyPage() = default;
};

// The component tells the host which property pages it has.
class ISpecifyPropertyPages : public IUnknown {
public:
    virtual int32_t GetPages(tagCAUUID* pages) = 0;

protected:
    ~ISpecifyPropertyPages() = default;
};

class IConnectionPointContainer;

// One outgoing interface of the host, to which sinks subscribe.
class IConnectionPoint : public IUnknown {
public:
    virtual int32_t GetConnectionInterface(CFUUIDBytes* interfaceId) = 0;
    virtual int32_t GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
    virtual int32_t Advise(IUnknown* sink, uint32_t* cookie) = 0;
    virtual int32_t Unadvise(uint32_t cookie) = 0;
    // Enumerations are not used by the component; the out pointer receives null.
    virtual int32_t EnumConnections(void** enumerator) = 0;

protected:
    ~IConnectionPoint() = default;
};

// The host's connection points (IConnectionPointContainerInterfaceID()).
class IConnectionPointContainer : public IUnknown {
public:
    // Enumerations are not used by the component; the out pointer receives null.
    virtual int32_t EnumConnectionPoints(void** enumerator) = 0;
    virtual int32_t FindConnectionPoint(CFUUIDBytes interfaceId, IConnectionPoint** point) = 0;

protected:
    ~IConnectionPointContainer() = default;
};
