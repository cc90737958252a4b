// Address resolution of the editor block model: which block, base address, parameter and repeat
// an address names, and the flat numbering of a block's parameters.

#include "CEditorBlk.h"

#include "CMem.h"
#include "CPlugInBoardBlk.h"

#include <cstring>

namespace {

// Holds each byte separately rather than comparing whole addresses: with first 10 00 00 and last
// 10 0F 7F, address 10 05 80 is outside because 80 > 7F, even though 10 05 80 sorts between them.
// A range missing either bound holds nothing.
bool rangeHolds(const BLKADRINFO& range, const uint8_t* address, int length)
{
    if (!range.first || !range.last)
        return false;
    for (int i = 0; i < length; ++i) {
        if (address[i] < range.first[i] || address[i] > range.last[i])
            return false;
    }
    return true;
}

// The address with every repeating byte of the range set to the range's first byte.
void baseOf(const BLKADRINFO& range, const uint8_t* address, int length, uint8_t* base)
{
    for (int i = 0; i < length; ++i) {
        // A byte repeats only where repeatLow and repeatHigh differ. With first 10 00 00,
        // repeatLow 00 00 00 and repeatHigh 00 0F 00, address 10 05 20 gets base 10 00 20.
        // range.first is not checked here, so callers pass only ranges that rangeHolds accepted.
        const bool repeats = range.repeatLow && range.repeatHigh && range.repeatLow[i] != range.repeatHigh[i];
        base[i] = repeats ? range.first[i] : address[i];
    }
}

} // namespace

// ---- Repeats ----------------------------------------------------------------------------------

int32_t CEditorBlk::GetRepeatCount(const uint8_t* low, const uint8_t* high, int length)
{
    if (!low || !high)
        return 0;
    // The product is kept in 64 bits so overflow can be seen. A byte with high below low gives a
    // factor of 0 or less, and so a result of 0. With low 00 00 and high 03 0F the count is 4 x 16
    // = 64. A length of 0 gives 1.
    int64_t count = 1;
    for (int i = 0; i < length; ++i) {
        count *= int64_t(high[i]) - int64_t(low[i]) + 1;
        if (count <= 0 || count > INT32_MAX)
            return 0;
    }
    return int32_t(count);
}

int32_t CEditorBlk::GetRepeatCount(const uint8_t* address, int length, const BLKADRINFO& info)
{
    return GetRepeatCount(address, length, info.first, info.repeatHigh, info.repeatLow);
}

int32_t CEditorBlk::GetRepeatCount(const uint8_t* address, int length, const uint8_t* first, const uint8_t* high,
                                   const uint8_t* low)
{
    if (!address || !first || !high || !low)
        return -1;
    // The span is a byte, as the instrument's tables count it: a byte repeating over all 256
    // values has span 0. The last byte only ever scales the one before it.
    int32_t repeat = 0;
    // Each byte's distance from the first address is scaled by the span of the byte after it. The
    // last byte's own distance is never added. With first 10 00 00, low 00 00 00, high 00 03 00
    // and address 10 02 05, the spans are 4 and 1, so the repeat is 0x4 + 2x1 = 2.
    for (int i = 0; i + 1 < length; ++i) {
        const uint8_t span = uint8_t(high[i + 1] - low[i + 1] + 1);
        repeat += (int32_t(address[i]) - int32_t(first[i])) * int32_t(span);
    }
    return repeat;
}

int32_t CEditorBlk::repeatsOf(const BLK& blk, const BLKPRM& prm, int length)
{
    // A block without ranges, or a rangeIndex past its last range, has no repeats.
    if (!blk.adrsInfo || prm.rangeIndex >= blk.adrsInfoSize)
        return 0;
    const BLKADRINFO& range = blk.adrsInfo[prm.rangeIndex];
    return GetRepeatCount(range.repeatLow, range.repeatHigh, length);
}

// ---- Resolving addresses ----------------------------------------------------------------------

bool CEditorBlk::findBlock(int16_t type, const uint8_t* address, int& blkIndex, int& rangeIndex) const
{
    const int length = adrLen(type);
    if (!address || length == 0)
        return false;
    // Blocks are tried in list order, and within a block its ranges in order; the first hit wins.
    // A type whose address length is 0 matches nothing.
    for (int b = 0; b < m_blkList.size(); ++b) {
        const BLK& blk = m_blkList.at(b);
        if (blk.midiType != type || !blk.adrsInfo)
            continue;
        for (int r = 0; r < blk.adrsInfoSize; ++r) {
            if (rangeHolds(blk.adrsInfo[r], address, length)) {
                blkIndex = b;
                rangeIndex = r;
                return true;
            }
        }
    }
    return false;
}

bool CEditorBlk::resolve(int16_t type, const uint8_t* address, Resolved& out) const
{
    int rangeIndex = 0;
    if (!findBlock(type, address, out.blkIndex, rangeIndex))
        return false;
    out.adrLen = adrLen(type);
    // out.blk is a copy of the record, but its prm pointer still names the arrays the record
    // points to (or whatever the board hook sets). Writes through out.prm, as SetBlkPrm makes,
    // therefore change the parameter that later lookups see.
    out.blk = m_blkList.at(out.blkIndex);
    QByteArray base(out.adrLen, '\0');
    // The base comes from the list record's range, before the hook may change the copy; rangeIndex
    // belongs to that record.
    baseOf(out.blk.adrsInfo[rangeIndex], address, out.adrLen, reinterpret_cast<uint8_t*>(base.data()));
    if (m_pPlugInBoardBlk)
        m_pPlugInBoardBlk->CheckPlugInBoardBlk(out.blk);

    for (int p = 0; out.blk.prm && p < out.blk.blkPrmSize; ++p) {
        BLKPRM& prm = out.blk.prm[p];
        // The parameter is found by exact match of the base address, so every repeat of an address
        // lands on the one record stored at its base.
        if (prm.address && std::memcmp(prm.address, base.constData(), size_t(out.adrLen)) == 0) {
            out.prm = &prm;
            out.prmIndex = p;
            break;
        }
    }
    if (!out.prm)
        return false;
    out.repeat = -1;
    // The repeat is measured in the parameter's own range, which need not be the range that
    // findBlock matched; it stays -1 when that range is missing.
    if (out.blk.adrsInfo && out.prm->rangeIndex < out.blk.adrsInfoSize)
        out.repeat = GetRepeatCount(address, out.adrLen, out.blk.adrsInfo[out.prm->rangeIndex]);
    return true;
}

// Unlike the other address overloads, this one returns the list record without the board hook.
int CEditorBlk::GetBlk(int16_t type, const uint8_t* address, BLK& blk) const
{
    int index = 0;
    int range = 0;
    if (!findBlock(type, address, index, range))
        return 0;
    blk = m_blkList.at(index);
    return 1;
}

int CEditorBlk::GetBlk(int16_t type, const uint8_t* address, BLK& blk, int& index) const
{
    int found = 0;
    int range = 0;
    if (!findBlock(type, address, found, range))
        return 0;
    blk = m_blkList.at(found);
    index = found;
    if (m_pPlugInBoardBlk)
        m_pPlugInBoardBlk->CheckPlugInBoardBlk(blk);
    return 1;
}

int CEditorBlk::GetBlk(int16_t type, const uint8_t* address, uint8_t* base, BLK& blk) const
{
    int found = 0;
    int range = 0;
    if (!base || !findBlock(type, address, found, range))
        return 0;
    blk = m_blkList.at(found);
    baseOf(blk.adrsInfo[range], address, adrLen(type), base);
    if (m_pPlugInBoardBlk)
        m_pPlugInBoardBlk->CheckPlugInBoardBlk(blk);
    return 1;
}

// Matches on size, type, line count and name, not on any address; the first match wins and no
// board hook applies.
int CEditorBlk::GetBlk(const BLK& key, BLK& blk) const
{
    for (const BLK& candidate : m_blkList) {
        if (candidate.memSize == key.memSize && candidate.midiType == key.midiType
            && candidate.lineCount == key.lineCount && candidate.name == key.name) {
            blk = candidate;
            return 1;
        }
    }
    return 0;
}

// Searches only this block's ranges, using the address length of the block's own type.
int CEditorBlk::GetBassAdrs(const uint8_t* address, const BLK& blk, uint8_t* base) const
{
    const int length = adrLen(blk.midiType);
    if (!address || !base || length == 0 || !blk.adrsInfo)
        return 0;
    for (int r = 0; r < blk.adrsInfoSize; ++r) {
        if (rangeHolds(blk.adrsInfo[r], address, length)) {
            baseOf(blk.adrsInfo[r], address, length, base);
            return 1;
        }
    }
    return 0;
}

int CEditorBlk::GetBlkPrm(int16_t type, const uint8_t* address, BLK& blk, BLKPRM& prm) const
{
    Resolved found;
    if (!resolve(type, address, found))
        return 0;
    blk = found.blk;
    prm = *found.prm;
    return 1;
}

int CEditorBlk::GetBlkPrm(int16_t type, const uint8_t* address, BLKPRM& prm) const
{
    Resolved found;
    if (!resolve(type, address, found))
        return 0;
    prm = *found.prm;
    return 1;
}

int CEditorBlk::GetBlkPrmAndOffset(int16_t type, const uint8_t* address, BLK& blk, BLKPRM& prm, int& index) const
{
    Resolved found;
    if (!resolve(type, address, found))
        return 0;
    blk = found.blk;
    prm = *found.prm;
    index = found.prmIndex;
    return 1;
}

int CEditorBlk::SetBlkPrm(int16_t type, const uint8_t* address, const BLKPRM& prm)
{
    Resolved found;
    if (!resolve(type, address, found))
        return 0;
    *found.prm = prm;
    return 1;
}

int CEditorBlk::IsParam(int16_t type, const uint8_t* address) const
{
    Resolved found;
    return resolve(type, address, found) ? 1 : 0;
}

// A size of 0 also means the address names no parameter.
int CEditorBlk::GetParamSize(int16_t type, const uint8_t* address) const
{
    Resolved found;
    return resolve(type, address, found) ? found.prm->size : 0;
}

int CEditorBlk::GetPrmInfo(int16_t type, const uint8_t* address, PRMINFO& info) const
{
    Resolved found;
    if (!resolve(type, address, found))
        return 0;
    const BLKPRM& prm = *found.prm;
    // Limits, names and styles exist once per repeat of the range; an address whose repeat
    // number falls outside them has no description.
    const int32_t r = found.repeat;
    // A range with 4 repeats accepts r from 0 to 3; a parameter whose range gives 0 repeats has no
    // description at all.
    if (r < 0 || r >= repeatsOf(found.blk, prm, found.adrLen))
        return 0;
    info.size = prm.size;
    info.link = prm.link;
    // Style lists shorter than the repeat count read as 0, but names is read with at(), so it must
    // hold an entry for every repeat.
    info.assignStyle = prm.assignStyles.value(r, 0);
    info.dispStyle = prm.dispStyles.value(r, 0);
    info.name = prm.names.at(r);
    // The limit arrays hold size bytes per repeat: for size 2 and r 3 the limits start 6 bytes in.
    const int64_t at = int64_t(r) * prm.size;
    info.minimum = prm.minimum ? prm.minimum + at : nullptr;
    info.maximum = prm.maximum ? prm.maximum + at : nullptr;
    return 1;
}

int CEditorBlk::GetBlkNumber(int16_t type, const uint8_t* address) const
{
    int index = 0;
    int range = 0;
    // A failed lookup also returns 0, which is also block 0's index.
    return findBlock(type, address, index, range) ? index : 0;
}

int CEditorBlk::GetAddress(int16_t type, const uint8_t* address, int k, uint8_t** out) const
{
    Resolved found;
    if (!out || !resolve(type, address, found))
        return 0;
    // k may be negative: from parameter 5, k -2 gives parameter 3. The target must lie inside the
    // block and have an address.
    const int64_t target = int64_t(found.prmIndex) + k;
    if (target < 0 || target >= found.blk.blkPrmSize || !found.blk.prm[target].address)
        return 0;
    if (!CMem::NewByte(out, found.adrLen))
        return 0;
    std::memcpy(*out, found.blk.prm[target].address, size_t(found.adrLen));
    return 1;
}

int CEditorBlk::GetParamAddress(int block, int32_t n, uint8_t* out) const
{
    if (!out || block < 0 || block >= m_blkList.size())
        return 0;
    const BLK& blk = m_blkList.at(block);
    // The walk writes exactly three address bytes; a block of another address length, or one
    // without parameters, has no flat numbering.
    constexpr int kWalkLength = 3;
    if (n < 0 || n >= blk.memSize || blk.blkPrmSize == 0 || !blk.prm || adrLen(blk.midiType) != kWalkLength)
        return 0;
    // Flat number n splits into parameter n mod blkPrmSize and repeat n / blkPrmSize. With 10
    // parameters, n 23 is parameter 3 at repeat 2; n must also be below memSize.
    const BLKPRM& prm = blk.prm[n % blk.blkPrmSize];
    const int32_t q = n / blk.blkPrmSize;
    if (!prm.address)
        return 0;
    std::memcpy(out, prm.address, kWalkLength);
    // Repeat 0, or a block without ranges, is the parameter's own address.
    if (q == 0 || blk.adrsInfoSize == 0 || !blk.adrsInfo)
        return 1;
    const BLKADRINFO& range = blk.adrsInfo[0];
    if (!range.repeatLow || !range.repeatHigh)
        return 1;
    // Only the first byte whose repeatHigh in range 0 is nonzero changes, to repeatLow + q.
    // Continuing the example, repeatLow 00 20 00 and repeatHigh 00 2F 00 set byte 1 to 0x22.
    for (int i = 0; i < kWalkLength; ++i) {
        if (range.repeatHigh[i] != 0) {
            out[i] = uint8_t(range.repeatLow[i] + q);
            break;
        }
    }
    return 1;
}
