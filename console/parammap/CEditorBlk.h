#pragma once

#include "ASSIGN_RULE_DATA.h"
#include "ASSIGN_RULE_INFO.h"
#include "BLK.h"
#include "BLKADRINFO.h"
#include "BLKPRM.h"
#include "BLKSTORE.h"
#include "CStrArray.h"
#include "CinitLink.h"
#include "PARTASSIGN_DATA.h"
#include "PRMINFO.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

class CIniFileJob;
class CMidiFormat;
class CPlugInBoardBlk;
class CPrmCtrl;

// Two-valued arguments of SetData: apply the parameter's initialisation link / send the change.
enum LINKFLAG { LINK_OFF = 0, LINK_ON = 1 };
enum MIDIFLAG { MIDI_OFF = 0, MIDI_ON = 1 };

// The parameter model of one memory map: the blocks of the instrument's memory with their
// parameters, the address ranges over which parameters repeat, and the default, current and
// compare images, read from the map's definition file. Every lookup resolves an address to its
// block, base address, parameter and repeat number the same way.
class CEditorBlk {
public:
    CEditorBlk();
    virtual ~CEditorBlk();

    CEditorBlk(const CEditorBlk&) = delete;
    CEditorBlk& operator=(const CEditorBlk&) = delete;

    void InitSet(CPrmCtrl* map, CMidiFormat* templates);
    // The plug-in board table consulted for board blocks; null when the map reads no boards.
    void SetPlugInBoardBlk(CPlugInBoardBlk* boards) { m_pPlugInBoardBlk = boards; }
    const CPlugInBoardBlk* GetPlugInBoardBlk() const { return m_pPlugInBoardBlk; }

    int MakeList(const QString& path);
    void DeleteList();

    int GetBlkCount() const { return int(m_blkList.size()); }
    // Block n's record as the list holds it (no board hook); null when n is out of range.
    const BLK* GetBlkInfo(int n) const { return (n >= 0 && n < m_blkList.size()) ? &m_blkList.at(n) : nullptr; }
    int GetBlk(int16_t type, const uint8_t* address, BLK& blk) const;
    int GetBlk(int16_t type, const uint8_t* address, BLK& blk, int& index) const;
    int GetBlk(int16_t type, const uint8_t* address, uint8_t* base, BLK& blk) const;
    int GetBlk(const BLK& key, BLK& blk) const;
    int GetBassAdrs(const uint8_t* address, const BLK& blk, uint8_t* base) const;
    int GetBlkPrm(int16_t type, const uint8_t* address, BLK& blk, BLKPRM& prm) const;
    int GetBlkPrm(int16_t type, const uint8_t* address, BLKPRM& prm) const;
    int GetBlkPrmAndOffset(int16_t type, const uint8_t* address, BLK& blk, BLKPRM& prm, int& index) const;
    int SetBlkPrm(int16_t type, const uint8_t* address, const BLKPRM& prm);
    int IsParam(int16_t type, const uint8_t* address) const;
    int GetParamSize(int16_t type, const uint8_t* address) const;

    // Number of repeats of a range: the product over the bytes of (high - low + 1). 0 for a range
    // without addresses or a product that is no usable count.
    static int32_t GetRepeatCount(const uint8_t* low, const uint8_t* high, int length);
    // Repeat number of an address in a range; -1 for a range without addresses.
    static int32_t GetRepeatCount(const uint8_t* address, int length, const BLKADRINFO& info);
    static int32_t GetRepeatCount(const uint8_t* address, int length, const uint8_t* first, const uint8_t* high,
                                  const uint8_t* low);
    // ---- Block sections ----
    // The block-section format is shared with the plug-in boards' definition files, which keep
    // their blocks in stores of their own and fail a board on a malformed address.
    enum BlkReadFlags {
        kBlkDirtyFlags = 1,   // give the block its parameter dirty flags
        kBlkCheckAddress = 2, // an address field that is not hexadecimal of the address length fails
    };
    // The section names of [block_list] (each shorter than 64 characters); 1 or 0.
    static int ReadBlkList(CIniFileJob& ini, QList<QByteArray>& sections);
    // The block section's images, ranges, name and counts into `blk`, its arrays in `store`;
    // `prmSize` receives the number of parameter records to read. 1 or 0.
    int ReadBlkSection(CIniFileJob& ini, const QByteArray& section, BLKSTORE& store, BLK& blk, uint8_t& prmSize,
                       int flags) const;
    // The parameter lines of the block section selected last: parameters are read while fewer
    // than `prmSize` are held and lines are left; `names` (may be null) receives each name. 1 or 0.
    int ReadBlkParams(CIniFileJob& ini, BLKSTORE& store, BLK& blk, uint8_t prmSize, CStrArray* names,
                      int flags) const;

    // Writes `length` bytes of the hexadecimal text at `position` of the image and copies them to
    // every further repeat, `stride` bytes apart. 0, writing nothing, when any repeat would fall
    // outside the image's `imageSize` bytes.
    static int SetGmemRepeat(const char* hex, uint8_t* image, int32_t imageSize, int32_t position, int32_t length,
                             int32_t stride, int32_t repeats);

    int GetPrmInfo(int16_t type, const uint8_t* address, PRMINFO& info) const;
    int GetBlkNumber(int16_t type, const uint8_t* address) const;
    // A new buffer (freed with CMem::DeleteByte) with the base address of the parameter k places
    // after the address's parameter in its block.
    int GetAddress(int16_t type, const uint8_t* address, int k, uint8_t** out) const;
    // The three-byte address of flat parameter number n of a block.
    int GetParamAddress(int block, int32_t n, uint8_t* out) const;

    // ---- Values ----
    // Every value lies at the parameter's image offset + repeat x the stride of its range; a
    // value that would lie outside the block's images is not there, as if the address named no
    // parameter.

    // The value in the current image and the parameter's size; 1 or 0.
    int GetData(int16_t type, const uint8_t* address, uint8_t*& data, uint8_t& size) const;
    // Copies the current value; the size, 0 when there is none.
    int GetData(int16_t type, const uint8_t* address, uint8_t* out) const;
    // The forms above for an explicit repeat number.
    int GetData(int16_t type, const uint8_t* address, int32_t repeat, uint8_t*& data, uint8_t& size) const;
    int GetData(int16_t type, int32_t repeat, const uint8_t* address, uint8_t* out) const;
    // Copies the parameter's size bytes of the current image, starting `shift` bytes from the
    // address's value; 0 when that lies outside the image or the address names no parameter.
    int GetData(int16_t type, const uint8_t* address, uint8_t* out, int shift) const;
    int GetDef(int16_t type, const uint8_t* address, uint8_t*& data, uint8_t& size) const;
    // Copies the compare image's value; the size.
    int GetDataRef(int16_t type, const uint8_t* address, uint8_t* out) const;

    // Stores the value in the current image, then (MIDI_ON) sends it unless solo or mute holds it
    // back and tells the map, then (LINK_ON) applies the parameter's link, `extra` becoming the
    // flag of the link's dirty marks. The image holds the new value before the message is built
    // and the link applied, so that a link's own reads see it. 1, or 0 when no parameter.
    int SetData(int16_t type, const uint8_t* address, const uint8_t* value, bool& linked, LINKFLAG link,
                MIDIFLAG midi, bool fromSurface, uint8_t extra);
    // Copies a whole block's image (from a bulk dump) into the current image.
    int SetBlkData(int16_t type, const uint8_t* address, const uint8_t* bytes);
    // 1 when the address names a parameter; no dirty state is kept.
    int SetParamDirtyFlag(int16_t type, const uint8_t* address, uint8_t flag);
    int GetPrmChngSize(int16_t type, const uint8_t* address) const;
    // Builds the parameter-change message into `out` (GetPrmChngSize bytes) without sending it;
    // the message length, 0 when nothing was built.
    int FormPrmChngBuffer(int16_t type, const uint8_t* address, const uint8_t* value, int size, uint8_t* out) const;

    // ---- Initialisation links ----
    // Applies link `link` after a change of the value at `address`; 0 for link -1, else 1.
    int Setlink(int16_t type, const uint8_t* address, const uint8_t* value, int size, int16_t link, uint8_t extra);
    // Gives one dependent parameter its new description and, unless the item keeps it, its value.
    int SetInitData(int16_t type, const uint8_t* target, const INITDATAITEM& item, bool send);
    // Re-applies one link's descriptions without touching current values or sending anything.
    int ResetLink(int16_t type, const uint8_t* address, const uint8_t* value, int size, int16_t link);
    // Re-applies every link of every parameter from the current values.
    void ResetLink();

    // ---- Solo, mute and part assignment ----
    int SetSoloStatus(int i, bool on);
    int SetMuteStatus(int i, bool on);
    int IsSoloStatus(int i) const;
    int IsMuteStatus(int i) const;
    int IsSoloMode() const;
    int IsMuteMode() const;
    // Index of the volume address equal to the address's `length` bytes, -1 when none.
    int CheckVolumeAddress(int16_t type, const uint8_t* address, int length) const;
    // Whether a change of the address may reach the instrument: a silenced part's volume stays
    // in the image until the part is heard again.
    bool CheckSoloMuteStatus(int16_t type, const uint8_t* address, int length) const;
    // Sends volume address i: zeros with `silence`, else its current value.
    void SendVolumeParam(int i, bool silence) const;
    // In part mode, sends every part-assign message in list order.
    void SendPartAssignPrmChng() const;

    int IsVoiceMode() const { return m_voiceMode; }
    const uint8_t* GetVoiceModeData(bool on, int& length);
    uint8_t GetVoiceNameTerminator() const { return m_terminator; }
    int IsInvalidChar(uint8_t character, bool first) const;
    const ASSIGN_RULE_DATA* GetAssignRuleData(int n) const;

    int GetVolumeNum() const { return int(m_volumeAddresses.size()); }
    // Volume address i and the volume address type; null when i is out of range.
    const uint8_t* GetVolumeAddress(int i, int16_t& type) const;

private:
    // One address resolved down to its parameter.
    struct Resolved {
        BLK blk;              // after the board hook
        int blkIndex = -1;    // in the map's block list
        BLKPRM* prm = nullptr;
        int prmIndex = -1;
        int32_t repeat = -1;  // in the parameter's own range; -1 when it has none
        int adrLen = 0;
    };

    int adrLen(int16_t type) const;
    // Image position of repeat `repeat` of the resolved parameter; false when the value would
    // not lie wholly inside the block's images.
    static bool valuePosition(const Resolved& found, int32_t repeat, int64_t& position);
    // A parameter change through port 0 of the owning map, the address widened to the send
    // type's address length.
    void sendParamChange(int16_t sendType, int16_t type, const uint8_t* address, const uint8_t* value,
                         int size) const;
    // Minimum, maximum, styles and name of the target's repeat from the item.
    static void describe(const Resolved& target, const INITDATAITEM& item);
    // The link's targets, each given to `apply` with its type and address.
    template <typename Apply>
    int forEachLinkTarget(int16_t type, const uint8_t* address, const uint8_t* value, int size, int16_t link,
                          Apply apply);
    // The first block of `type` with a range that holds the address, and that range.
    bool findBlock(int16_t type, const uint8_t* address, int& blkIndex, int& rangeIndex) const;
    bool resolve(int16_t type, const uint8_t* address, Resolved& out) const;
    // Repeats of the parameter's own range; 0 when its range index names no range.
    static int32_t repeatsOf(const BLK& blk, const BLKPRM& prm, int length);

    int readCommonInfo(CIniFileJob& ini);
    int readVoiceMode(CIniFileJob& ini);
    void readVoiceNameInfo(CIniFileJob& ini);
    int readPartMode(CIniFileJob& ini);
    int readDisableCmd(CIniFileJob& ini);
    int readAssignRules(CIniFileJob& ini);
    int readBlocks(CIniFileJob& ini);
    int readSaveInfo(CIniFileJob& ini);
    int readSoloMuteInfo(CIniFileJob& ini);

    QString m_path;
    CinitLink m_initLink;
    CPrmCtrl* m_pPrmCtrl = nullptr;
    int32_t m_editMode = 0;
    int32_t m_voiceMode = 0;
    int32_t m_partMode = 0;
    int32_t m_libMode = 0;
    int32_t m_libModeValue = 0;
    int32_t m_initialEdit[2] = {-1, -1};
    int32_t m_storeMode = 0;
    QString m_initFile;
    int32_t m_customMode = 0;
    int32_t m_saveMode = 0;
    QList<BLK> m_blkList;
    QList<CStrArray> m_blkNames; // edit mode: per block its parameters' names
    CMidiFormat* m_pMidiFormat = nullptr;
    CPlugInBoardBlk* m_pPlugInBoardBlk = nullptr;
    int32_t m_voiceModeDataPos = 0;
    uint8_t m_voiceModeOn = 0;
    uint8_t m_voiceModeOff = 0;
    QByteArray m_voiceModeMsg;
    QList<int32_t> m_disableCmd;
    QList<ASSIGN_RULE_DATA> m_assignRules;
    uint8_t m_partMax = 0;
    uint8_t m_boardMax = 0;
    int32_t m_autoMidiCh = 0;
    int32_t m_partDataPos = 0;
    int32_t m_partDataStatus = 0;
    int32_t m_partWaitTime = 0;
    QList<PARTASSIGN_DATA> m_partAssign;
    uint8_t m_terminator = ' ';
    QByteArray m_invalidChars;
    QByteArray m_invalidHeadChars;
    int32_t m_soloMode = 0;
    int32_t m_muteMode = 0;
    int16_t m_volumeType = 0;
    QByteArray m_soloStatus;
    QByteArray m_muteStatus;
    QList<QByteArray> m_volumeAddresses;

    // Every array the block records point to; it lives until DeleteList, so records handed out
    // stay valid as long as the list does.
    BLKSTORE m_store;
};
