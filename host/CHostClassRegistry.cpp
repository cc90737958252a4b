/*
 * Keeps one factory and type per class identifier; create() calls the stored factory with the
 * default allocator and the stored type.
 */
#include "CHostClassRegistry.h"

void CHostClassRegistry::add(const QUuid& classId, Factory factory, CFUUIDRef typeId)
{
    m_classes.insert(classId, {factory, typeId});
}

IUnknown* CHostClassRegistry::create(const QUuid& classId) const
{
    const auto found = m_classes.constFind(classId);
    if (found == m_classes.constEnd() || !found->factory)
        return nullptr;
    return found->factory(kCFAllocatorDefault, found->typeId);
}
