/*
 * Allocates zero-initialised arrays of bytes, address ranges and parameter records, each owned by
 * a unique_ptr in one of three vectors until Clear or the store's end. CopyTo duplicates all three
 * kinds through Copies, which records where each original array starts. It then rewrites every
 * pointer held by the copied ranges, the copied parameter records and the caller's block records
 * to the same element of the matching copy. The copy is built in a local store and moved into the
 * target only after every allocation succeeded.
 */
#include "BLKSTORE.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <new>

template <typename T>
T* BLKSTORE::add(std::vector<Array<T>>& arrays, int64_t count)
{
    // A count that is negative or above INT32_MAX is refused with null. A count of 0 still
    // allocates and registers an array of that count.
    if (count < 0 || count > INT32_MAX)
        return nullptr;
    // The trailing () value-initialises: bytes start at zero and BLKPRM records start with their
    // default member values, such as link -1.
    T* data = new (std::nothrow) T[size_t(count)]();
    // Only a successful allocation is registered, so a null result leaves the vector unchanged.
    if (data)
        arrays.push_back(Array<T>{std::unique_ptr<T[]>(data), count});
    return data;
}

uint8_t* BLKSTORE::NewBytes(int64_t count)
{
    return add(m_bytes, count);
}

BLKADRINFO* BLKSTORE::NewRanges(int count)
{
    return add(m_ranges, count);
}

BLKPRM* BLKSTORE::NewPrms(int count)
{
    return add(m_prms, count);
}

// Every pointer handed out by the New functions dangles afterwards, as does any record still
// pointing into the store.
void BLKSTORE::Clear()
{
    m_prms.clear();
    m_ranges.clear();
    m_bytes.clear();
}

// Copies of one kind of array, and the place in them that a pointer into the originals had.
template <typename T>
class BLKSTORE::Copies {
public:
    Copies(const std::vector<Array<T>>& from, std::vector<Array<T>>& to)
        : m_from(from)
        , m_to(to)
    {
        // Copies are added in the order of the originals, so copy i belongs to original i. The
        // first failed allocation stops the loop and marks the whole set as failed.
        for (size_t i = 0; i < from.size(); ++i) {
            T* copy = add(to, from[i].count);
            if (!copy) {
                m_ok = false;
                return;
            }
            std::copy(from[i].data.get(), from[i].data.get() + from[i].count, copy);
            // Keyed by start address, so a lookup can find the array that contains any given
            // pointer.
            m_start.emplace(address(from[i].data.get()), i);
        }
    }

    bool ok() const { return m_ok; }

    // Null for null and for a pointer into none of the originals.
    T* operator()(const T* old) const
    {
        if (!old || m_start.empty())
            return nullptr;
        // upper_bound gives the first array starting after the pointer, and stepping back gives
        // the last one starting at or before it. For example, with originals at 0x1000 (16 bytes)
        // and 0x2000, pointer 0x1008 yields 0x2000 and then 0x1000, offset 8, so the result is
        // copy 0 plus 8.
        auto it = m_start.upper_bound(address(old));
        if (it == m_start.begin())
            return nullptr;
        --it;
        const uintptr_t offset = (address(old) - it->first) / sizeof(T);
        const Array<T>& source = m_from[it->second];
        // A pointer past the array's end maps to null. Offset 0 passes even for an array of count
        // 0, so its start still maps to its copy's start.
        if (offset > 0 && int64_t(offset) >= source.count)
            return nullptr;
        return m_to[it->second].data.get() + offset;
    }

private:
    static uintptr_t address(const T* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

    const std::vector<Array<T>>& m_from;
    std::vector<Array<T>>& m_to;
    std::map<uintptr_t, size_t> m_start; // first address of each original -> its index
    bool m_ok = true;
};

bool BLKSTORE::CopyTo(BLKSTORE& to, BLK* blocks, size_t count) const
{
    // Built apart from `to` so a failure cannot leave `to` holding a partial set; on failure `to`
    // is cleared instead.
    BLKSTORE copy;
    const Copies<uint8_t> bytes(m_bytes, copy.m_bytes);
    const Copies<BLKADRINFO> ranges(m_ranges, copy.m_ranges);
    const Copies<BLKPRM> prms(m_prms, copy.m_prms);
    if (!bytes.ok() || !ranges.ok() || !prms.ok()) {
        to.Clear();
        return false;
    }
    // Ranges and parameter records point only into byte arrays, so only the byte lookup is applied
    // to them.
    for (Array<BLKADRINFO>& array : copy.m_ranges) {
        for (int64_t i = 0; i < array.count; ++i) {
            BLKADRINFO& range = array.data[i];
            range.first = bytes(range.first);
            range.last = bytes(range.last);
            range.repeatLow = bytes(range.repeatLow);
            range.repeatHigh = bytes(range.repeatHigh);
        }
    }
    for (Array<BLKPRM>& array : copy.m_prms) {
        for (int64_t i = 0; i < array.count; ++i) {
            BLKPRM& prm = array.data[i];
            prm.address = bytes(prm.address);
            prm.minimum = bytes(prm.minimum);
            prm.maximum = bytes(prm.maximum);
        }
    }
    // A null `blocks` skips this step, so only the store itself is copied.
    for (size_t b = 0; blocks && b < count; ++b) {
        BLK& blk = blocks[b];
        blk.adrsInfo = ranges(blk.adrsInfo);
        blk.defImage = bytes(blk.defImage);
        blk.curImage = bytes(blk.curImage);
        blk.cmpImage = bytes(blk.cmpImage);
        blk.prm = prms(blk.prm);
        blk.paramDirtyFlags = bytes(blk.paramDirtyFlags);
    }
    // The move replaces whatever arrays `to` held, freeing them.
    to = std::move(copy);
    return true;
}
