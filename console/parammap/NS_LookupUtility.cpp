#include "NS_LookupUtility.h"

#include "NS_LookupTables.h"

#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <cstring>
#include <map>

namespace {

struct NameLess {
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

using ElementMap = std::map<const char*, const valentry*, NameLess>;

ElementMap buildElementMap()
{
    ElementMap map;
    for (const NS_LookupTables::ELEMENT_TABLE& element : NS_LookupTables::elements)
        map.emplace(element.name, element.rows);
    return map;
}

// Built when the library loads and kept until it unloads, whoever holds a use.
const ElementMap s_elements = buildElementMap();

// Guards the count and the moves of the pointer; lookup reads the pointer without it, so the
// pointer is atomic to keep those reads well defined.
QMutex s_useMutex;
int32_t s_useCount = 0;
std::atomic<const ElementMap*> s_lookup{nullptr};

} // namespace

int NS_LookupUtility::AddRef()
{
    QMutexLocker locker(&s_useMutex);
    ++s_useCount;
    if (s_lookup.load(std::memory_order_relaxed) == nullptr)
        initializeLookup();
    return s_useCount;
}

int NS_LookupUtility::Release()
{
    QMutexLocker locker(&s_useMutex);
    if (s_useCount-- == 1) {
        terminateLookup();
        return 0;
    }
    return s_useCount;
}

int NS_LookupUtility::lookup(element_s& out, const char* element, const char* member)
{
    // Without a use there is no map to read: answer "not found" rather than follow a null pointer.
    const ElementMap* map = s_lookup.load(std::memory_order_acquire);
    if (map == nullptr || element == nullptr)
        return 0;

    const auto found = map->find(element);
    if (found == map->end())
        return 0;

    const valentry* row = found->second;
    if (member != nullptr) {
        while (row->name != nullptr && std::strcmp(row->name, member) != 0)
            ++row;
        if (row->name == nullptr)
            return 0;
    }

    out.highMid = row->highMid;
    out.low = row->low;
    out.size = row->size;
    return 1;
}

void NS_LookupUtility::initializeLookup()
{
    s_lookup.store(&s_elements, std::memory_order_release);
}

void NS_LookupUtility::terminateLookup()
{
    s_lookup.store(nullptr, std::memory_order_release);
}
