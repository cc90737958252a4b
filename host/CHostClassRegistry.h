#pragma once

#include <CoreFoundation.h>
#include <IUnknown.h>

#include <QHash>
#include <QUuid>

// The host's table of the classes it can make: a class identifier names the module factory that
// makes it and the type to ask that factory for. The host fills it when it loads a module; a
// component names its property pages by class identifier only, and the table makes them.
class CHostClassRegistry {
public:
    // A module's exported factory.
    using Factory = IUnknown* (*)(CFAllocatorRef allocator, CFUUIDRef typeId);

    // A later registration of the same class replaces the earlier one.
    void add(const QUuid& classId, Factory factory, CFUUIDRef typeId);
    // A new object of the class (with one reference), or null when the class is unknown or its
    // factory made nothing.
    IUnknown* create(const QUuid& classId) const;

private:
    struct Entry {
        Factory factory = nullptr;
        CFUUIDRef typeId = nullptr;
    };
    QHash<QUuid, Entry> m_classes;
};
