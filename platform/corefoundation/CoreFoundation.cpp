/*
 * Implements the identifier objects behind the CoreFoundation declarations. Every object is a
 * tagged CFUUIDOpaque holding sixteen bytes and a reference count. Constant identifiers come from
 * one process-wide table searched by bytes, so equal bytes answer the same pointer, and counting
 * skips them. Created identifiers start with one reference and are deleted when CFRelease drops
 * the last. CFEqual first compares pointers, then compares bytes when both sides carry the tag.
 */
#include "CoreFoundation.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

// Every object handed out is one of these; the tag tells an identifier from anything else that a
// caller might pass to CFEqual.
struct CFUUIDOpaque {
    static constexpr uint32_t kTag = 0x55554944u; // "UUID"

    uint32_t tag = kTag;
    bool constant = false;
    // Starts at one, the caller's reference from CFUUIDCreateFromUUIDBytes; constant objects keep
    // this value because retain and release skip them.
    std::atomic<int32_t> references{1};
    CFUUIDBytes bytes{};
};

namespace {

const CFUUIDOpaque* asUuid(CFTypeRef object)
{
    auto* uuid = static_cast<const CFUUIDOpaque*>(object);
    // Any pointer without the tag, null included, answers null, so the callers below treat it as a
    // non-identifier.
    return uuid && uuid->tag == CFUUIDOpaque::kTag ? uuid : nullptr;
}

bool sameBytes(const CFUUIDBytes& first, const CFUUIDBytes& second)
{
    return std::memcmp(first.bytes, second.bytes, sizeof first.bytes) == 0;
}

// The constant identifiers live as long as the process, as their callers keep them in statics.
struct ConstantTable {
    std::mutex lock;
    std::vector<std::unique_ptr<CFUUIDOpaque>> entries;
};

ConstantTable& constants()
{
    static ConstantTable* table = new ConstantTable; // never destroyed: statics may use it at exit
    return *table;
}

} // namespace

CFUUIDRef CFUUIDGetConstantUUIDWithBytes(CFAllocatorRef, uint8_t byte0, uint8_t byte1, uint8_t byte2, uint8_t byte3,
                                         uint8_t byte4, uint8_t byte5, uint8_t byte6, uint8_t byte7, uint8_t byte8,
                                         uint8_t byte9, uint8_t byte10, uint8_t byte11, uint8_t byte12,
                                         uint8_t byte13, uint8_t byte14, uint8_t byte15)
{
    const CFUUIDBytes wanted{{byte0, byte1, byte2, byte3, byte4, byte5, byte6, byte7, byte8, byte9, byte10, byte11,
                              byte12, byte13, byte14, byte15}};
    ConstantTable& table = constants();
    std::lock_guard<std::mutex> guard(table.lock);
    // A linear search under the lock, so two threads asking for the same bytes get one object.
    for (const auto& entry : table.entries) {
        if (sameBytes(entry->bytes, wanted))
            return entry.get();
    }
    auto entry = std::make_unique<CFUUIDOpaque>();
    entry->constant = true;
    entry->bytes = wanted;
    // The vector owns unique_ptrs, so growing it moves only the pointers: the address handed out
    // stays valid for the process's life.
    table.entries.push_back(std::move(entry));
    return table.entries.back().get();
}

CFUUIDRef CFUUIDCreateFromUUIDBytes(CFAllocatorRef, CFUUIDBytes bytes)
{
    auto* uuid = new CFUUIDOpaque;
    uuid->bytes = bytes;
    return uuid;
}

CFUUIDBytes CFUUIDGetUUIDBytes(CFUUIDRef uuid)
{
    const CFUUIDOpaque* object = asUuid(uuid);
    // Null and untagged objects give all-zero bytes.
    return object ? object->bytes : CFUUIDBytes{};
}

Boolean CFEqual(CFTypeRef first, CFTypeRef second)
{
    if (!first || !second)
        return false;
    // The same pointer is equal even when it is not an identifier.
    if (first == second)
        return true;
    const CFUUIDOpaque* a = asUuid(first);
    const CFUUIDOpaque* b = asUuid(second);
    return a && b && sameBytes(a->bytes, b->bytes);
}

CFTypeRef CFRetain(CFTypeRef object)
{
    if (const CFUUIDOpaque* uuid = asUuid(object); uuid && !uuid->constant)
        const_cast<CFUUIDOpaque*>(uuid)->references.fetch_add(1);
    return object;
}

void CFRelease(CFTypeRef object)
{
    const CFUUIDOpaque* uuid = asUuid(object);
    if (!uuid || uuid->constant)
        return;
    // fetch_sub answers the count before the decrement, so 1 means this call gave back the last
    // reference.
    if (const_cast<CFUUIDOpaque*>(uuid)->references.fetch_sub(1) == 1)
        delete uuid;
}

// Both plug-in counting calls are no-ops.
void CFPlugInAddInstanceForFactory(CFUUIDRef) {}

void CFPlugInRemoveInstanceForFactory(CFUUIDRef) {}
