// The value side of the editor block model: reading and writing values in the block images, the
// messages a change produces, the initialisation links it triggers, and solo, mute and part
// assignment.

#include "CEditorBlk.h"

#include "CMidiCtrl.h"
#include "CPrmCtrl.h"

#include <cstring>

// ---- Values -----------------------------------------------------------------------------------

bool CEditorBlk::valuePosition(const Resolved& found, int32_t repeat, int64_t& position)
{
    // The value of repeat r starts at the parameter's offset plus r times the stride of the
    // parameter's address range. Example: offset 4, stride 16, repeat 2 gives 36. The result is
    // false when there is no parameter, the repeat is negative, the block has no address table or
    // the range index lies outside it. It is also false unless all size bytes fit in memSize; for
    // a 2-byte value at 36 that needs memSize of at least 38.
    const BLK& blk = found.blk;
    if (!found.prm || repeat < 0 || !blk.adrsInfo || found.prm->rangeIndex >= blk.adrsInfoSize)
        return false;
    // Works in 64 bits so that a large repeat times stride cannot overflow before the bounds
    // check.
    position = int64_t(found.prm->offset) + int64_t(repeat) * blk.adrsInfo[found.prm->rangeIndex].stride;
    return position >= 0 && position + found.prm->size <= blk.memSize;
}

// Resolves once only to learn the repeat the address itself encodes, then hands over to the
// explicit-repeat overload, which resolves again. On success data points into the current image
// itself, not a copy, so writing through it changes the stored value.
int CEditorBlk::GetData(int16_t type, const uint8_t* address, uint8_t*& data, uint8_t& size) const
{
    Resolved found;
    if (!resolve(type, address, found))
        return 0;
    return GetData(type, address, found.repeat, data, size);
}

// Copies the value into out, which must hold at least the parameter's size. Returns the byte
// count, or 0 on any failure.
int CEditorBlk::GetData(int16_t type, const uint8_t* address, uint8_t* out) const
{
    uint8_t* data = nullptr;
    uint8_t size = 0;
    if (!out || !GetData(type, address, data, size))
        return 0;
    std::memcpy(out, data, size);
    return size;
}

// The given repeat replaces the one the address resolved to, so one address can reach any repeat
// of the same parameter. Returns 1 or 0, not a size.
int CEditorBlk::GetData(int16_t type, const uint8_t* address, int32_t repeat, uint8_t*& data, uint8_t& size) const
{
    Resolved found;
    int64_t position = 0;
    if (!resolve(type, address, found) || !found.blk.curImage || !valuePosition(found, repeat, position))
        return 0;
    data = found.blk.curImage + position;
    size = found.prm->size;
    return 1;
}

// Copying form of the explicit-repeat read; in this overload the repeat comes before the address.
int CEditorBlk::GetData(int16_t type, int32_t repeat, const uint8_t* address, uint8_t* out) const
{
    uint8_t* data = nullptr;
    uint8_t size = 0;
    if (!out || !GetData(type, address, repeat, data, size))
        return 0;
    std::memcpy(out, data, size);
    return size;
}

// Reads size bytes at the value's position moved by shift bytes, for example shift -2 from
// position 20 reads bytes 18 and 19. Unlike the other copying reads, it returns 1 rather than the
// byte count.
int CEditorBlk::GetData(int16_t type, const uint8_t* address, uint8_t* out, int shift) const
{
    Resolved found;
    int64_t position = 0;
    if (!out || !resolve(type, address, found) || !found.blk.curImage || found.repeat < 0 || !found.blk.adrsInfo
        || found.prm->rangeIndex >= found.blk.adrsInfoSize)
        return 0;
    // The shifted window, not the value itself, has to lie inside the image.
    position = int64_t(found.prm->offset) + int64_t(found.repeat) * found.blk.adrsInfo[found.prm->rangeIndex].stride
        + shift;
    if (position < 0 || position + found.prm->size > found.blk.memSize)
        return 0;
    std::memcpy(out, found.blk.curImage + position, found.prm->size);
    return 1;
}

// Same lookup as the current value, but reads from the default image.
int CEditorBlk::GetDef(int16_t type, const uint8_t* address, uint8_t*& data, uint8_t& size) const
{
    Resolved found;
    int64_t position = 0;
    if (!resolve(type, address, found) || !found.blk.defImage || !valuePosition(found, found.repeat, position))
        return 0;
    data = found.blk.defImage + position;
    size = found.prm->size;
    return 1;
}

// Copies from cmpImage at the value's position and returns the parameter's size, or 0.
int CEditorBlk::GetDataRef(int16_t type, const uint8_t* address, uint8_t* out) const
{
    Resolved found;
    int64_t position = 0;
    if (!out || !resolve(type, address, found) || !found.blk.cmpImage
        || !valuePosition(found, found.repeat, position))
        return 0;
    std::memcpy(out, found.blk.cmpImage + position, found.prm->size);
    return found.prm->size;
}

// The new value is written to the current image before anything is sent, so later reads and the
// link step see it. memmove lets value overlap the image. Returns 0 without writing when the
// address does not resolve or the value would not fit.
int CEditorBlk::SetData(int16_t type, const uint8_t* address, const uint8_t* value, bool& linked, LINKFLAG link,
                        MIDIFLAG midi, bool fromSurface, uint8_t extra)
{
    linked = false;
    Resolved found;
    int64_t position = 0;
    if (!value || !resolve(type, address, found) || !found.blk.curImage
        || !valuePosition(found, found.repeat, position))
        return 0;
    const BLKPRM& prm = *found.prm;
    std::memmove(found.blk.curImage + position, value, prm.size);

    if (midi == MIDI_ON) {
        // Only addresses that solo and mute let through are sent; any address that is not a volume
        // always passes.
        if (CheckSoloMuteStatus(type, address, found.adrLen))
            sendParamChange(found.blk.sendType, type, address, value, prm.size);

        PRMINFO info;
        // The remote controller hears only changes that did not come from the surface, so a
        // surface move is not echoed back to it.
        if (m_pPrmCtrl && m_pPrmCtrl->IsRemoteCtrlMode() && !fromSurface && GetPrmInfo(type, address, info)) {
            _RCPARAM_INFO change;
            change.midiType = type;
            change.address = address;
            change.specialFunction = 0;
            change.specialArgument = 1;
            change.value = m_pPrmCtrl->GetCnvData(prm.size, value);
            change.fromSurface = 0;
            m_pPrmCtrl->ChangeParam(&change);
        }
    }

    // A link of -1 means none. The link runs with the block's own MIDI type, not the type the
    // caller gave.
    if (link == LINK_ON && prm.link != -1) {
        Setlink(found.blk.midiType, address, value, prm.size, prm.link, extra);
        // Set even when no link targets are found, because Setlink returns 1 in that case as well.
        linked = true;
    }
    return 1;
}

// Overwrites the whole current image of the block holding the address with memSize bytes, so bytes
// must hold that many. Nothing is sent and no link runs.
int CEditorBlk::SetBlkData(int16_t type, const uint8_t* address, const uint8_t* bytes)
{
    BLK blk;
    if (!bytes || !GetBlk(type, address, blk) || !blk.curImage || blk.memSize <= 0)
        return 0;
    std::memcpy(blk.curImage, bytes, size_t(blk.memSize));
    return 1;
}

// Stores nothing; it only reports whether the address is a parameter, and the last argument is
// ignored.
int CEditorBlk::SetParamDirtyFlag(int16_t type, const uint8_t* address, uint8_t)
{
    return IsParam(type, address);
}

// 0 for an unknown address; otherwise the message length CMidiCtrl gives for this type and value
// size.
int CEditorBlk::GetPrmChngSize(int16_t type, const uint8_t* address) const
{
    const int size = GetParamSize(type, address);
    if (size == 0)
        return 0;
    return CMidiCtrl(m_pPrmCtrl, 0).GetPrmChngSize(type, size);
}

// Builds the message into out through CMidiCtrl, but only for a known parameter. The call passes
// out before size, unlike this method's own order.
int CEditorBlk::FormPrmChngBuffer(int16_t type, const uint8_t* address, const uint8_t* value, int size,
                                  uint8_t* out) const
{
    if (!IsParam(type, address))
        return 0;
    return CMidiCtrl(m_pPrmCtrl, 0).FormPrmChngBuffer(type, address, value, out, size);
}

// The address is copied into a zero-filled buffer as long as the longer of the two address
// lengths. Example: a 3-byte address sent as a 4-byte type becomes those 3 bytes plus a zero. The
// message goes out with a rule of -1.
void CEditorBlk::sendParamChange(int16_t sendType, int16_t type, const uint8_t* address, const uint8_t* value,
                                 int size) const
{
    if (!m_pPrmCtrl || !address)
        return;
    // The send type's template may take a longer address than the type the address was given in.
    const int given = adrLen(type);
    QByteArray widened(qMax(given, adrLen(sendType)), '\0');
    std::memcpy(widened.data(), address, size_t(given));
    CMidiCtrl(m_pPrmCtrl, 0)
        .ParamChange(sendType, reinterpret_cast<const uint8_t*>(widened.constData()), value, size, -1);
}

// ---- Initialisation links ---------------------------------------------------------------------

template <typename Apply>
int CEditorBlk::forEachLinkTarget(int16_t type, const uint8_t* address, const uint8_t* value, int size,
                                  int16_t link, Apply apply)
{
    // Returns 0 only when there is no link. It returns 1 when GetLink finds nothing. Target
    // addresses and data items are paired by index, and the loop stops at the shorter list.
    if (link == -1)
        return 0;
    INITADRS adrs;
    INITDATA data;
    if (!address || !m_initLink.GetLink(*this, type, address, value, size, link, adrs, data))
        return 1;
    const int length = adrLen(type);
    for (int i = 0; i < adrs.size() && i < data.items.size(); ++i) {
        const INITADRS_DATA& entry = adrs.at(i);
        // The AND bytes carry the part or element of the change over, the OR bytes fix the rest.
        QByteArray target(qMax(length, adrLen(entry.midiType)), '\0');
        // A mask byte that is absent counts as 0, so that address byte becomes 0. Example: address
        // 30 02 10, AND 00 FF 00 and OR 31 00 20 give 31 02 20. Only the source type's length is
        // built; any extra target bytes stay zero.
        for (int j = 0; j < length; ++j) {
            const uint8_t orByte = j < entry.orBytes.size() ? uint8_t(entry.orBytes.at(j)) : 0;
            const uint8_t andByte = j < entry.andBytes.size() ? uint8_t(entry.andBytes.at(j)) : 0;
            target[j] = char(orByte | (address[j] & andByte));
        }
        apply(entry.midiType, reinterpret_cast<const uint8_t*>(target.constData()), data.items.at(i), data.send != 0);
    }
    return 1;
}

// Each target first gets its initial data, then the dirty step for the same target and extra.
int CEditorBlk::Setlink(int16_t type, const uint8_t* address, const uint8_t* value, int size, int16_t link,
                        uint8_t extra)
{
    return forEachLinkTarget(type, address, value, size, link,
                             [this, extra](int16_t targetType, const uint8_t* target, const INITDATAITEM& item,
                                           bool send) {
                                 SetInitData(targetType, target, item, send);
                                 SetParamDirtyFlag(targetType, target, extra);
                             });
}

// Rewrites the target repeat's range, styles and name from the link item. The minimum and maximum
// are indexed at repeat times item.count and written only when that span fits. The limit is
// repeats times the parameter size, and the item must supply count bytes of each. Example: 4
// repeats of 1 byte, repeat 3, count 1 gives offset 3, which fits.
void CEditorBlk::describe(const Resolved& target, const INITDATAITEM& item)
{
    BLKPRM& prm = *target.prm;
    const int32_t r = target.repeat;
    const int k = item.count;
    const int64_t limitBytes = int64_t(repeatsOf(target.blk, prm, target.adrLen)) * prm.size;
    const int64_t at = int64_t(r) * k;
    if (k > 0 && at + k <= limitBytes && item.minimum.size() >= k && item.maximum.size() >= k) {
        std::memcpy(prm.minimum + at, item.minimum.constData(), size_t(k));
        std::memcpy(prm.maximum + at, item.maximum.constData(), size_t(k));
    }
    // A repeat index past the end of a style list appends at the end rather than at that index.
    if (r < prm.assignStyles.size())
        prm.assignStyles[r] = item.assignStyle;
    else
        prm.assignStyles.append(item.assignStyle);
    if (r < prm.dispStyles.size())
        prm.dispStyles[r] = item.dispStyle;
    else
        prm.dispStyles.append(item.dispStyle);
    prm.names.SetAt(r, item.name);
}

// The target's description is updated first in every case. When the item's first data byte is not
// 0xFF, count bytes go into both the current and the default image and are sent on request.
// Otherwise the current value stays. Returns 1 whenever the target resolves, even when nothing is
// written.
int CEditorBlk::SetInitData(int16_t type, const uint8_t* target, const INITDATAITEM& item, bool send)
{
    Resolved found;
    if (!resolve(type, target, found) || found.repeat < 0)
        return 0;
    describe(found, item);

    const int k = item.count;
    int64_t position = 0;
    // The fit is checked for item.count bytes, which may differ from the parameter's own size.
    const bool inImage = valuePosition(found, found.repeat, position) && position + k <= found.blk.memSize;
    const bool keepsValue = !item.data.isEmpty() && uint8_t(item.data.at(0)) == 0xFF;
    if (!keepsValue) {
        if (!inImage || item.data.size() < k)
            return 1;
        std::memcpy(found.blk.curImage + position, item.data.constData(), size_t(k));
        std::memcpy(found.blk.defImage + position, item.data.constData(), size_t(k));
        if (send)
            sendParamChange(found.blk.sendType, type, target, found.blk.curImage + position, k);
        return 1;
    }

    if (!inImage)
        return 1;
    // A kept one-byte value is pulled into the item's range. Example: 130 with range 0 to 127
    // becomes 127.
    if (k == 1 && !item.minimum.isEmpty() && !item.maximum.isEmpty()) {
        uint8_t& current = found.blk.curImage[position];
        const uint8_t minimum = uint8_t(item.minimum.at(0));
        const uint8_t maximum = uint8_t(item.maximum.at(0));
        if (current < minimum)
            current = minimum;
        if (current > maximum)
            current = maximum;
    }
    // The instrument resets this parameter by itself when its type changes, so it has to hear the
    // value the editor keeps.
    if (send && found.adrLen >= 3 && target[0] == 0x47 && target[2] == 0x06)
        sendParamChange(found.blk.sendType, type, target, found.blk.curImage + position, k);
    return 1;
}

int CEditorBlk::ResetLink(int16_t type, const uint8_t* address, const uint8_t* value, int size, int16_t link)
{
    // Only the multi map's model takes the linked defaults: there the voice map is linked.
    const bool takesDefaults = m_pPrmCtrl && m_pPrmCtrl->GetVoicePrmCtrl();
    // The description step runs whatever the model. Only the default image takes the item data
    // here; the current image is never touched and nothing is sent.
    return forEachLinkTarget(type, address, value, size, link,
                             [this, takesDefaults](int16_t targetType, const uint8_t* target,
                                                   const INITDATAITEM& item, bool) {
                                 Resolved found;
                                 if (!resolve(targetType, target, found) || found.repeat < 0)
                                     return;
                                 describe(found, item);
                                 const int k = item.count;
                                 int64_t position = 0;
                                 const bool keepsValue = !item.data.isEmpty() && uint8_t(item.data.at(0)) == 0xFF;
                                 if (!takesDefaults || keepsValue || item.data.size() < k
                                     || !valuePosition(found, found.repeat, position)
                                     || position + k > found.blk.memSize)
                                     return;
                                 std::memcpy(found.blk.defImage + position, item.data.constData(), size_t(k));
                             });
}

// Visits every linked parameter of every block. It re-reads the parameter's current value and
// replays its link into the defaults, once per address the sweep below produces.
void CEditorBlk::ResetLink()
{
    for (int b = 0; b < m_blkList.size(); ++b) {
        const BLK blk = m_blkList.at(b);
        const int length = adrLen(blk.midiType);
        for (int p = 0; blk.prm && p < blk.blkPrmSize; ++p) {
            const BLKPRM& prm = blk.prm[p];
            if (prm.link == -1 || !prm.address || length == 0)
                continue;
            QByteArray working(reinterpret_cast<const char*>(prm.address), length);
            auto reapply = [&]() {
                const uint8_t* address = reinterpret_cast<const uint8_t*>(working.constData());
                uint8_t* data = nullptr;
                uint8_t size = 0;
                if (!GetData(blk.midiType, address, data, size))
                    return;
                // The value is copied out of the image, so the bytes handed to the link step do
                // not point into the block image.
                const QByteArray value(reinterpret_cast<const char*>(data), size);
                ResetLink(blk.midiType, address, reinterpret_cast<const uint8_t*>(value.constData()), size,
                          prm.link);
            };

            // Without an address table the parameter counts as not repeating and is replayed once,
            // at its template address.
            const BLKADRINFO* range =
                (blk.adrsInfo && prm.rangeIndex < blk.adrsInfoSize) ? &blk.adrsInfo[prm.rangeIndex] : nullptr;
            bool repeats = false;
            // Bytes are swept from the last to the first, and each swept byte keeps its high value
            // afterwards. Example: byte 2 ranging 0 to 3 and byte 1 ranging 0 to 1 give 4 replays,
            // then 2 more with byte 2 at 3. That is 6 in all, not every one of the 8 combinations.
            for (int j = length - 1; range && range->repeatLow && range->repeatHigh && j >= 0; --j) {
                if (range->repeatLow[j] == range->repeatHigh[j])
                    continue;
                repeats = true;
                // Each repeating byte runs on its own; the others keep the value they last had.
                for (int v = range->repeatLow[j]; v <= range->repeatHigh[j]; ++v) {
                    working[j] = char(v);
                    reapply();
                }
            }
            if (!repeats)
                reapply();
        }
    }
}

// ---- Solo, mute and part assignment -----------------------------------------------------------

const uint8_t* CEditorBlk::GetVolumeAddress(int i, int16_t& type) const
{
    // Every volume address shares the one type m_volumeType. type is left untouched when the index
    // is out of range.
    if (i < 0 || i >= m_volumeAddresses.size())
        return nullptr;
    type = m_volumeType;
    return reinterpret_cast<const uint8_t*>(m_volumeAddresses.at(i).constData());
}

// Returns 0 and changes nothing when solo mode is off or the index lies outside the address or
// status list.
int CEditorBlk::SetSoloStatus(int i, bool on)
{
    if (!m_soloMode || i < 0 || i >= m_volumeAddresses.size() || i >= m_soloStatus.size())
        return 0;
    m_soloStatus[i] = char(on ? 1 : 0);
    return 1;
}

int CEditorBlk::SetMuteStatus(int i, bool on)
{
    if (!m_muteMode || i < 0 || i >= m_volumeAddresses.size() || i >= m_muteStatus.size())
        return 0;
    m_muteStatus[i] = char(on ? 1 : 0);
    return 1;
}

// Always 0 while solo mode is off, whatever the stored status.
int CEditorBlk::IsSoloStatus(int i) const
{
    if (!m_soloMode || i < 0 || i >= m_volumeAddresses.size() || i >= m_soloStatus.size())
        return 0;
    return m_soloStatus.at(i) ? 1 : 0;
}

int CEditorBlk::IsMuteStatus(int i) const
{
    if (!m_muteMode || i < 0 || i >= m_volumeAddresses.size() || i >= m_muteStatus.size())
        return 0;
    return m_muteStatus.at(i) ? 1 : 0;
}

// 1 when any volume is soloed.
int CEditorBlk::IsSoloMode() const
{
    for (int i = 0; i < m_volumeAddresses.size(); ++i) {
        if (IsSoloStatus(i))
            return 1;
    }
    return 0;
}

int CEditorBlk::IsMuteMode() const
{
    for (int i = 0; i < m_volumeAddresses.size(); ++i) {
        if (IsMuteStatus(i))
            return 1;
    }
    return 0;
}

// The type is ignored. A match needs the same length and the same bytes, and the index of the
// first match is returned, or -1.
int CEditorBlk::CheckVolumeAddress(int16_t, const uint8_t* address, int length) const
{
    if (!address || length <= 0)
        return -1;
    for (int i = 0; i < m_volumeAddresses.size(); ++i) {
        const QByteArray& volume = m_volumeAddresses.at(i);
        if (volume.size() == length && std::memcmp(volume.constData(), address, size_t(length)) == 0)
            return i;
    }
    return -1;
}

// A volume is heard when it is soloed, or when nothing is soloed and it is not muted. Example:
// with volume 1 of 3 soloed, volumes 0 and 2 are silent even if unmuted. A volume that is both
// soloed and muted is heard.
bool CEditorBlk::CheckSoloMuteStatus(int16_t type, const uint8_t* address, int length) const
{
    const int i = CheckVolumeAddress(type, address, length);
    if (i < 0)
        return true;
    return IsSoloStatus(i) || (!IsSoloMode() && !IsMuteStatus(i));
}

// Sends either zeros of the parameter's size or the current value, without changing the image and
// without the solo and mute check.
void CEditorBlk::SendVolumeParam(int i, bool silence) const
{
    int16_t type = 0;
    const uint8_t* address = GetVolumeAddress(i, type);
    Resolved found;
    int64_t position = 0;
    if (!address || !resolve(type, address, found) || !found.blk.curImage
        || !valuePosition(found, found.repeat, position))
        return;
    const int size = found.prm->size;
    const QByteArray value = silence ? QByteArray(size, '\0')
                                     : QByteArray(reinterpret_cast<const char*>(found.blk.curImage + position), size);
    sendParamChange(found.blk.sendType, type, address, reinterpret_cast<const uint8_t*>(value.constData()), size);
}

// Each stored entry goes out with its own rule, and its count is cut to the data it actually
// holds.
void CEditorBlk::SendPartAssignPrmChng() const
{
    if (!m_partMode || !m_pPrmCtrl)
        return;
    for (const PARTASSIGN_DATA& entry : m_partAssign) {
        const int count = qMin(int(entry.count), int(entry.data.size()));
        CMidiCtrl(m_pPrmCtrl, 0)
            .ParamChange(entry.midiType, reinterpret_cast<const uint8_t*>(entry.address.constData()),
                         reinterpret_cast<const uint8_t*>(entry.data.constData()), count, entry.rule);
    }
}
