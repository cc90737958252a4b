// Reading the editor block model from its definition file, and the settings read with it.

#include "CEditorBlk.h"

#include "CIniFileJob.h"
#include "CMem.h"
#include "CMidiFormat.h"

#include <cstring>

namespace {

// Block section names are kept in buffers of this size, terminator included.
constexpr size_t kBlockNameSize = 64;

// The first token of the item, read as a decimal number.
bool readFirstNumber(CIniFileJob& ini, const char* key, int& number)
{
    QByteArray text;
    if (!ini.GetItem(key, text))
        return false;
    // The result is true whenever the item exists, even if its first token is not a number;
    // `number` then takes whatever Get1stNumToken yields for it.
    number = ini.Get1stNumToken(text.constData(), CIniFileJob::kFieldSeparators);
    return true;
}

// Any nonzero integer becomes 1, so these flags hold only 0 or 1. A missing item leaves `flag`
// untouched and returns false, which is why callers store the default first.
bool readFlag(CIniFileJob& ini, const char* key, int32_t& flag)
{
    int value = 0;
    if (!ini.GetItem(key, value))
        return false;
    flag = value ? 1 : 0;
    return true;
}

// One byte from the first two hexadecimal digits of the item's first token.
bool readHexByte(CIniFileJob& ini, const char* key, uint8_t& byte)
{
    QByteArray text;
    if (!ini.GetItem(key, text))
        return false;
    // The buffer holds the longest token text plus its terminator. SetByte then turns the token's
    // hexadecimal text into the single byte.
    char buffer[CIniFileJob::kTokenTextMax + 1];
    ini.Get1stStrToken(text.constData(), CIniFileJob::kFieldSeparators, buffer, sizeof buffer);
    CMem::SetByte(buffer, &byte, 1);
    return true;
}

// Converts a minimum or maximum limit token of a parameter line into its byte.
uint8_t hexByteOf(const QByteArray& token)
{
    uint8_t byte = 0;
    CMem::SetByte(token.constData(), &byte, 1);
    return byte;
}
} // namespace

CEditorBlk::CEditorBlk() = default;

CEditorBlk::~CEditorBlk()
{
    DeleteList();
}

// Must come before MakeList: adrLen asks the templates for address lengths, and without them every
// length is 0, so every block and part entry fails to read.
void CEditorBlk::InitSet(CPrmCtrl* map, CMidiFormat* templates)
{
    m_pPrmCtrl = map;
    m_pMidiFormat = templates;
}

int CEditorBlk::adrLen(int16_t type) const
{
    // A missing template or a non-positive length gives 0, which every caller treats as an unknown
    // MIDI type and a failed read.
    const int length = m_pMidiFormat ? m_pMidiFormat->GetAdrLen(type) : 0;
    return length > 0 ? length : 0;
}

// ---- Reading the model ------------------------------------------------------------------------

int CEditorBlk::MakeList(const QString& path)
{
    // The steps run in this order because readCommonInfo sets the voice_mode and part_mode flags
    // that decide whether those two sections are read at all; voice-name info is optional and its
    // result is ignored, while any other failed step fails the whole read. Nothing is cleared
    // here: readBlocks numbers the new blocks after those already in m_blkList.
    m_path = path;
    CIniFileJob ini(path);
    if (!ini.Opened())
        return CIniFileJob::FileJobErr();

    if (!readCommonInfo(ini))
        return CIniFileJob::FileJobErr();
    if (m_voiceMode && !readVoiceMode(ini))
        return CIniFileJob::FileJobErr();
    readVoiceNameInfo(ini);
    if (m_partMode && !readPartMode(ini))
        return CIniFileJob::FileJobErr();
    if (!readDisableCmd(ini) || !readAssignRules(ini) || !readBlocks(ini) || !readSaveInfo(ini)
        || !readSoloMuteInfo(ini))
        return CIniFileJob::FileJobErr();

    return m_initLink.MakeList(m_path, m_pMidiFormat);
}

int CEditorBlk::readCommonInfo(CIniFileJob& ini)
{
    // Of the common settings only edit_mode is required.
    if (!ini.GetSection("common_info") || !readFlag(ini, "edit_mode", m_editMode))
        return 0;

    // Optional settings fall back to their defaults, so that a model read again keeps nothing of
    // the file read before.
    m_initFile.clear();
    ini.GetItem("init_file", m_initFile);
    m_partMode = 0;
    readFlag(ini, "part_mode", m_partMode);

    QByteArray numbers;
    m_libMode = 0;
    if (ini.GetItem("lib_mode", numbers)) {
        // The first token of lib_mode becomes a 0 or 1 flag. The second token is stored as the
        // value even when that flag is 0.
        m_libMode = ini.Get1stNumToken(numbers.constData(), CIniFileJob::kFieldSeparators) ? 1 : 0;
        m_libModeValue = ini.Get2ndNumToken();
    }
    // Both stay -1 when initial_edit is absent.
    m_initialEdit[0] = m_initialEdit[1] = -1;
    if (ini.GetItem("initial_edit", numbers)) {
        m_initialEdit[0] = ini.Get1stNumToken(numbers.constData(), CIniFileJob::kFieldSeparators);
        m_initialEdit[1] = ini.Get2ndNumToken();
    }
    m_storeMode = 0;
    readFlag(ini, "store_mode", m_storeMode);
    m_voiceMode = 0;
    readFlag(ini, "voice_mode", m_voiceMode);
    return 1;
}

int CEditorBlk::readVoiceMode(CIniFileJob& ini)
{
    QByteArray text;
    if (!ini.GetSection("voice_mode") || !ini.GetItem("midi_format", text))
        return 0;
    // midi_format holds the byte count followed by the message's hexadecimal bytes; a negative
    // count fails the section.
    const int count = ini.Get1stNumToken(text.constData(), CIniFileJob::kFieldSeparators);
    if (count < 0)
        return 0;
    m_voiceModeMsg = CMem::HexToBytes(ini.NextToken(), count);

    int position = 0;
    if (!ini.GetItem("data_pos", position) || !readHexByte(ini, "mode_on", m_voiceModeOn)
        || !readHexByte(ini, "mode_off", m_voiceModeOff))
        return 0;
    // data_pos is the message index that GetVoiceModeData overwrites with the on or off byte. It
    // is range-checked there, not here.
    m_voiceModeDataPos = position;
    return 1;
}

void CEditorBlk::readVoiceNameInfo(CIniFileJob& ini)
{
    // The terminator stays a blank when the section or its terminator item is absent, because
    // readHexByte leaves the byte unchanged on a missing item.
    m_terminator = ' ';
    if (!ini.GetSection("voice_name_info"))
        return;
    readHexByte(ini, "terminator", m_terminator);

    int count = 0;
    // Characters are keyed "0" to "n-1". A missing key leaves a zero byte in the list, so
    // IsInvalidChar then reports byte 0 as invalid.
    if (ini.GetItem("invalid_num", count) && count > 0) {
        m_invalidChars = QByteArray(count, '\0');
        for (int i = 0; i < count; ++i) {
            uint8_t character = 0;
            if (readHexByte(ini, QByteArray::number(i).constData(), character))
                m_invalidChars[i] = char(character);
        }
    }
    count = 0;
    if (ini.GetItem("invalid_head_num", count) && count > 0) {
        m_invalidHeadChars = QByteArray(count, '\0');
        for (int i = 0; i < count; ++i) {
            uint8_t character = 0;
            // Head characters are keyed "head0", "head1" and so on.
            if (readHexByte(ini, ("head" + QByteArray::number(i)).constData(), character))
                m_invalidHeadChars[i] = char(character);
        }
    }
}

int CEditorBlk::readPartMode(CIniFileJob& ini)
{
    int number = 0;
    if (!ini.GetSection("part_mode") || !ini.GetItem("part_max", number))
        return 0;
    // part_max and board_max are cut to one byte each; automatic_midi_ch is optional and becomes 0
    // or 1.
    m_partMax = uint8_t(number);
    if (!ini.GetItem("board_max", number))
        return 0;
    m_boardMax = uint8_t(number);
    if (ini.GetItem("automatic_midi_ch", number))
        m_autoMidiCh = number ? 1 : 0;
    int size = 0;
    if (!ini.GetItem("data_pos", m_partDataPos) || !ini.GetItem("data_status", m_partDataStatus)
        || !ini.GetItem("waitTime", m_partWaitTime) || !ini.GetItem("size", size))
        return 0;

    for (int i = 0; i < size; ++i) {
        QByteArray text;
        if (!ini.GetItem(QByteArray::number(i).constData(), text))
            return 0;
        PARTASSIGN_DATA entry;
        // The tokens of an entry are, in order: MIDI type, address in hexadecimal of that type's
        // length, byte count, that many data bytes in hexadecimal, and an optional rule number
        // stored as -1 when absent.
        entry.midiType = int16_t(CIniFileJob::DecimalOf(ini.FirstToken(text)));
        const int length = adrLen(entry.midiType);
        // An entry whose MIDI type has no address length fails the whole part mode read.
        if (length == 0)
            return 0;
        entry.address = CMem::HexToBytes(ini.NextToken(), length);
        entry.count = uint8_t(CIniFileJob::DecimalOf(ini.NextToken()));
        entry.data = CMem::HexToBytes(ini.NextToken(), entry.count);
        const QByteArray rule = ini.NextToken();
        entry.rule = rule.isEmpty() ? int16_t(-1) : int16_t(CIniFileJob::DecimalOf(rule));
        m_partAssign.append(entry);
    }
    return 1;
}

int CEditorBlk::readDisableCmd(CIniFileJob& ini)
{
    // An absent section is accepted; a present one needs its size and every numbered item.
    if (!ini.GetSection("disable_cmd"))
        return 1;
    int size = 0;
    if (!ini.GetItem("size", size))
        return 0;
    for (int i = 0; i < size; ++i) {
        int command = 0;
        if (!ini.GetItem(QByteArray::number(i).constData(), command))
            return 0;
        m_disableCmd.append(command);
    }
    return 1;
}

int CEditorBlk::readAssignRules(CIniFileJob& ini)
{
    if (!ini.GetSection("AssignRule"))
        return 1;
    int size = 0;
    if (!ini.GetItem("size", size))
        return 0;
    // All names are collected first, because selecting each rule's section below would lose the
    // AssignRule section.
    QList<QString> names;
    for (int i = 0; i < size; ++i) {
        QString name;
        if (!ini.GetItem(QByteArray::number(i).constData(), name))
            return 0;
        names.append(name);
    }

    for (const QString& name : names) {
        ASSIGN_RULE_DATA rule;
        rule.name = name;
        // A rule whose section is missing is still appended with no pairs, so rule n keeps
        // matching name n of the list.
        if (ini.GetSection(name)) {
            int count = 0;
            if (!ini.GetItem("size", count))
                return 0;
            // A missing line repeats the pair before it, so a rule can leave out repeated entries.
            ASSIGN_RULE_INFO pair;
            // A missing first line gives the pair as default-constructed. For example, a size of 3
            // with only line "0" present yields three copies of that line's pair.
            for (int i = 0; i < count; ++i) {
                QByteArray text;
                if (ini.GetItem(QByteArray::number(i).constData(), text)) {
                    pair.position = ini.Get1stNumToken(text.constData(), CIniFileJob::kFieldSeparators);
                    pair.kind = ini.Get2ndNumToken();
                }
                rule.info.append(pair);
            }
        }
        m_assignRules.append(rule);
    }
    return 1;
}

int CEditorBlk::readBlocks(CIniFileJob& ini)
{
    QList<QByteArray> sections;
    if (!ReadBlkList(ini, sections))
        return 0;
    const int first = int(m_blkList.size());
    if (m_editMode) {
        // In edit mode each block gets a name list, so that block n's parameter names are found at
        // m_blkNames[n].
        for (int i = 0; i < sections.size(); ++i)
            m_blkNames.append(CStrArray());
    }
    for (int i = 0; i < sections.size(); ++i) {
        BLK blk;
        uint8_t prmSize = 0;
        // kBlkDirtyFlags allocates the per-byte dirty image. kBlkCheckAddress is not passed here,
        // so addresses are not validated as hexadecimal text.
        if (!ReadBlkSection(ini, sections.at(i), m_store, blk, prmSize, kBlkDirtyFlags))
            return 0;
        // The block joins the list before its parameters are read: a failure further on leaves
        // it there, with the parameters read so far, until DeleteList.
        m_blkList.append(blk);
        const int number = first + i;
        CStrArray* names = m_editMode && number < m_blkNames.size() ? &m_blkNames[number] : nullptr;
        if (!ReadBlkParams(ini, m_store, m_blkList[number], prmSize, names, 0))
            return 0;
    }
    return 1;
}

int CEditorBlk::ReadBlkList(CIniFileJob& ini, QList<QByteArray>& sections)
{
    int size = 0;
    if (!ini.GetSection("block_list") || !ini.GetItem("size", size))
        return 0;
    for (int i = 0; i < size; ++i) {
        // Section names longer than the 64-byte buffer cannot be held, terminator included.
        char name[kBlockNameSize];
        if (!ini.GetItem(QByteArray::number(i).constData(), name, sizeof name))
            return 0;
        sections.append(QByteArray(name));
    }
    return 1;
}

int CEditorBlk::ReadBlkSection(CIniFileJob& ini, const QByteArray& section, BLKSTORE& store, BLK& blk,
                               uint8_t& prmSize, int flags) const
{
    int number = 0;
    if (!ini.GetSection(section.constData()) || !ini.GetItem("MemSize", number))
        return 0;
    blk.memSize = number;
    // Three images of memSize bytes each come from the store: default, current and compare. They
    // live until the store is cleared.
    blk.defImage = store.NewBytes(blk.memSize);
    blk.curImage = store.NewBytes(blk.memSize);
    blk.cmpImage = store.NewBytes(blk.memSize);
    if (!blk.defImage || !blk.curImage || !blk.cmpImage)
        return 0;

    if (!readFirstNumber(ini, "midi", number))
        return 0;
    blk.midiType = int16_t(number);
    const int length = adrLen(blk.midiType);
    if (length == 0)
        return 0;
    // The send type falls back to the block's MIDI type when midiformat is absent.
    blk.sendType = readFirstNumber(ini, "midiformat", number) ? int16_t(number) : blk.midiType;

    if (!readFirstNumber(ini, "adrsInfoSize", number))
        return 0;
    blk.adrsInfoSize = uint8_t(number);
    blk.adrsInfo = store.NewRanges(blk.adrsInfoSize);
    if (!blk.adrsInfo)
        return 0;
    for (int r = 0; r < blk.adrsInfoSize; ++r) {
        QByteArray text;
        // A range without its line keeps no addresses and so holds nothing.
        if (!ini.GetItem(("info" + QByteArray::number(r)).constData(), text))
            continue;
        // Each range line has five tokens: first, last, repeat-low and repeat-high addresses of
        // the type's length, then a decimal stride. An empty token fails the block.
        QByteArray fields[5];
        fields[0] = ini.FirstToken(text);
        for (int f = 1; f < 5; ++f)
            fields[f] = ini.NextToken();
        for (const QByteArray& field : fields) {
            if (field.isEmpty())
                return 0;
        }
        BLKADRINFO& range = blk.adrsInfo[r];
        uint8_t** targets[4] = {&range.first, &range.last, &range.repeatLow, &range.repeatHigh};
        for (int f = 0; f < 4; ++f) {
            if ((flags & kBlkCheckAddress) && !CMem::IsHexText(fields[f].constData(), length))
                return 0;
            *targets[f] = store.NewBytes(length);
            if (!*targets[f])
                return 0;
            CMem::SetByte(fields[f].constData(), *targets[f], length);
        }
        range.stride = uint8_t(CIniFileJob::DecimalOf(fields[4]));
    }

    QString name;
    if (!ini.GetItem("Name", name))
        return 0;
    blk.name = name;
    if (!readFirstNumber(ini, "BlkPrmSize", number))
        return 0;
    prmSize = uint8_t(number);
    if (!readFirstNumber(ini, "size", number))
        return 0;
    // lineCount caps the numbered lines that ReadBlkParams may read for this block.
    blk.lineCount = int16_t(number);

    blk.prm = store.NewPrms(prmSize);
    if (!blk.prm)
        return 0;
    if (flags & kBlkDirtyFlags) {
        blk.paramDirtyFlags = store.NewBytes(blk.memSize);
        if (!blk.paramDirtyFlags)
            return 0;
    }
    return 1;
}

int CEditorBlk::ReadBlkParams(CIniFileJob& ini, BLKSTORE& store, BLK& blk, uint8_t prmSize, CStrArray* names,
                              int flags) const
{
    const int length = adrLen(blk.midiType);
    int line = 0;
    // Reading stops after prmSize parameters or lineCount lines, whichever comes first. Each
    // parameter uses max(size, 1) lines.
    while (blk.blkPrmSize < prmSize && line < blk.lineCount) {
        QByteArray text;
        if (!ini.GetItem(QByteArray::number(line).constData(), text))
            return 0;
        BLKPRM& prm = blk.prm[blk.blkPrmSize];
        // First-line tokens: address, range index, offset, size, minimum, maximum and default of
        // byte 0, assign style, display style, link, name.
        const QByteArray address = ini.FirstToken(text);
        prm.rangeIndex = uint8_t(CIniFileJob::DecimalOf(ini.NextToken()));
        prm.offset = int16_t(CIniFileJob::DecimalOf(ini.NextToken()));
        prm.size = uint8_t(CIniFileJob::DecimalOf(ini.NextToken()));
        QByteArray limits[3]; // minimum, maximum, default of byte 0
        for (QByteArray& limit : limits)
            limit = ini.NextToken();
        const int16_t assignStyle = int16_t(CIniFileJob::DecimalOf(ini.NextToken()));
        const int16_t dispStyle = int16_t(CIniFileJob::DecimalOf(ini.NextToken()));
        prm.link = int16_t(CIniFileJob::DecimalOf(ini.NextToken()));
        const QString name = QString::fromLatin1(ini.NextToken());

        if ((flags & kBlkCheckAddress) && !CMem::IsHexText(address.constData(), length))
            return 0;
        prm.address = store.NewBytes(length);
        if (!prm.address)
            return 0;
        CMem::SetByte(address.constData(), prm.address, length);

        const int32_t repeats = repeatsOf(blk, prm, length);
        // Limits hold prm.size bytes per repeat, with byte j of repeat r at r*size+j. For example,
        // size 2 with 3 repeats gives 6 bytes, and repeat 1 byte 1 sits at 3.
        const int64_t limitBytes = int64_t(repeats) * prm.size;
        prm.minimum = store.NewBytes(limitBytes);
        prm.maximum = store.NewBytes(limitBytes);
        if (!prm.minimum || !prm.maximum)
            return 0;
        // The stride of the parameter's range is used only when there are repeats.
        const uint8_t stride = repeats > 0 ? blk.adrsInfo[prm.rangeIndex].stride : 0;

        // Line j of a parameter gives byte j of its minimum, maximum and default.
        const int lines = prm.size > 1 ? prm.size : 1;
        for (int j = 0; j < lines; ++j) {
            if (j > 0) {
                if (!ini.GetItem(QByteArray::number(line + j).constData(), text))
                    return 0;
                // A continuation line's first four tokens are skipped; only its three limit tokens
                // are read.
                ini.FirstToken(text);
                for (int skip = 1; skip < 4; ++skip)
                    ini.NextToken();
                for (QByteArray& limit : limits)
                    limit = ini.NextToken();
            }
            const uint8_t minimum = hexByteOf(limits[0]);
            const uint8_t maximum = hexByteOf(limits[1]);
            for (int32_t r = 0; r < repeats; ++r) {
                const int64_t at = int64_t(r) * prm.size + j;
                if (at >= limitBytes)
                    return 0;
                prm.minimum[at] = minimum;
                prm.maximum[at] = maximum;
            }
            // Byte j of the default is written at offset+j of every repeat, in both the default
            // and current images.
            const int32_t position = prm.offset + j;
            const char* hex = limits[2].constData();
            if (!SetGmemRepeat(hex, blk.defImage, blk.memSize, position, 1, stride, repeats)
                || !SetGmemRepeat(hex, blk.curImage, blk.memSize, position, 1, stride, repeats))
                return 0;
            // The compare image receives only byte 0 of the default.
            if (j == 0 && !SetGmemRepeat(hex, blk.cmpImage, blk.memSize, position, 1, stride, repeats))
                return 0;
        }
        // Names and styles are appended once per repeat, so they are indexed by repeat number; the
        // editor name list gets the name once per parameter.
        for (int32_t r = 0; r < repeats; ++r) {
            prm.names.append(name);
            prm.assignStyles.append(assignStyle);
            prm.dispStyles.append(dispStyle);
        }
        if (names)
            names->append(name);

        line += lines;
        ++blk.blkPrmSize;
        // The count the memory-API walk takes its parameter numbers from.
        blk.paramCount = blk.blkPrmSize;
    }
    return 1;
}

int CEditorBlk::readSaveInfo(CIniFileJob& ini)
{
    if (!ini.GetSection("save_info"))
        return 1;
    // The section is optional, but when present both custom_mode and save_mode are required.
    return (readFlag(ini, "custom_mode", m_customMode) && ini.GetItem("save_mode", m_saveMode)) ? 1 : 0;
}

int CEditorBlk::readSoloMuteInfo(CIniFileJob& ini)
{
    if (!ini.GetSection("solo_mute_info"))
        return 1;
    int type = 0;
    int size = 0;
    if (!readFlag(ini, "solo_mode", m_soloMode) || !readFlag(ini, "mute_mode", m_muteMode)
        || !readFirstNumber(ini, "midi_format", type))
        return 0;
    m_volumeType = int16_t(type);
    const int length = adrLen(m_volumeType);
    if (length == 0 || !ini.GetItem("size", size))
        return 0;
    // Missing volume lines are skipped, so m_volumeAddresses can be shorter than `size`, while
    // each status array gets `size` bytes (none for a negative size).
    for (int i = 0; i < size; ++i) {
        QByteArray text;
        if (ini.GetItem(QByteArray::number(i).constData(), text))
            m_volumeAddresses.append(CMem::HexToBytes(ini.FirstToken(text), length));
    }
    m_soloStatus = QByteArray(qMax(size, 0), '\0');
    m_muteStatus = QByteArray(qMax(size, 0), '\0');
    return 1;
}

void CEditorBlk::DeleteList()
{
    // Block pointers point into m_store, so the block list is cleared together with the store.
    // Scalar settings are not reset here; readCommonInfo resets its own on the next read.
    m_blkList.clear();
    m_blkNames.clear();
    m_store.Clear();
    m_voiceModeMsg.clear();
    m_disableCmd.clear();
    m_assignRules.clear();
    m_partAssign.clear();
    m_invalidChars.clear();
    m_invalidHeadChars.clear();
    m_soloStatus.clear();
    m_muteStatus.clear();
    m_volumeAddresses.clear();
    m_initLink.DeleteList();
}

int CEditorBlk::SetGmemRepeat(const char* hex, uint8_t* image, int32_t imageSize, int32_t position, int32_t length,
                              int32_t stride, int32_t repeats)
{
    // Zero length or zero repeats succeeds without writing anything.
    if (!image || length < 0 || repeats < 0)
        return 0;
    if (length == 0 || repeats == 0)
        return 1;
    // Both the first and the last start are checked, so a negative stride is bounded too. For
    // example, position 4, stride 8, repeats 3 and length 1 give starts 4, 12 and 20, which fit
    // only in an image of at least 21 bytes.
    const int64_t firstStart = position;
    const int64_t lastStart = firstStart + int64_t(repeats - 1) * stride;
    const int64_t lowest = qMin(firstStart, lastStart);
    const int64_t highest = qMax(firstStart, lastStart);
    if (lowest < 0 || highest + length > imageSize)
        return 0;
    // The hexadecimal text is converted once at `position`, then copied to each later start;
    // memmove allows a stride shorter than the length.
    CMem::SetByte(hex, image + position, length);
    for (int32_t r = 1; r < repeats; ++r)
        std::memmove(image + position + int64_t(r) * stride, image + position, size_t(length));
    return 1;
}


// ---- Settings ---------------------------------------------------------------------------------

const uint8_t* CEditorBlk::GetVoiceModeData(bool on, int& length)
{
    // The on or off byte is written into the stored message on every call. The returned pointer
    // refers to m_voiceModeMsg, and `length` is set only when a message is returned.
    if (!m_voiceMode || m_voiceModeDataPos < 0 || m_voiceModeDataPos >= m_voiceModeMsg.size())
        return nullptr;
    m_voiceModeMsg[m_voiceModeDataPos] = char(on ? m_voiceModeOn : m_voiceModeOff);
    length = int(m_voiceModeMsg.size());
    return reinterpret_cast<const uint8_t*>(m_voiceModeMsg.constData());
}

int CEditorBlk::IsInvalidChar(uint8_t character, bool first) const
{
    // `first` selects the list for the first character of a name.
    const QByteArray& list = first ? m_invalidHeadChars : m_invalidChars;
    return list.contains(char(character)) ? 1 : 0;
}

const ASSIGN_RULE_DATA* CEditorBlk::GetAssignRuleData(int n) const
{
    // Rules are numbered in AssignRule list order, including rules that have no section.
    if (n < 0 || n >= m_assignRules.size())
        return nullptr;
    return &m_assignRules.at(n);
}
