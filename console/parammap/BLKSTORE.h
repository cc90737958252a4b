#pragma once

#include "BLK.h"
#include "BLKADRINFO.h"
#include "BLKPRM.h"

#include <cstdint>
#include <memory>
#include <vector>

// Owner of every array that block records point to: images, address ranges with their address
// bytes, parameter records with their address and limit bytes. The records themselves stay plain
// views, copied freely; the arrays live until Clear or the store's end. A store is copied only
// together with the records that point into it (CopyTo), so that no array has two owners.
class BLKSTORE {
public:
    BLKSTORE() = default;
    BLKSTORE(BLKSTORE&&) = default;
    BLKSTORE& operator=(BLKSTORE&&) = default;
    BLKSTORE(const BLKSTORE&) = delete;
    BLKSTORE& operator=(const BLKSTORE&) = delete;

    // Zeroed arrays; null when the count is unusable or memory runs out.
    uint8_t* NewBytes(int64_t count);
    BLKADRINFO* NewRanges(int count);
    BLKPRM* NewPrms(int count);
    void Clear();

    // Gives `to` a copy of every array and points the `count` records of `blocks`, which point
    // into this store, at the copies. False when memory runs out; `to` is then empty and the
    // records are left pointing into this store.
    bool CopyTo(BLKSTORE& to, BLK* blocks, size_t count) const;

private:
    template <typename T>
    struct Array {
        std::unique_ptr<T[]> data;
        int64_t count = 0;
    };
    template <typename T>
    class Copies;
    template <typename T>
    static T* add(std::vector<Array<T>>& arrays, int64_t count);

    std::vector<Array<uint8_t>> m_bytes;
    std::vector<Array<BLKADRINFO>> m_ranges;
    std::vector<Array<BLKPRM>> m_prms;
};
