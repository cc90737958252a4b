#include "CCopyBlkInfo.h"

#include "CIniFileJob.h"
#include "CMem.h"
#include "CMidiFormat.h"

namespace {

// Four addresses and a number. An absent item leaves the record as it is; false only for an
// address that does not convert.
bool readAddressRecord(CIniFileJob& ini, const char* key, int length, COPY_BLKADRINFO& record)
{
    QByteArray value;
    if (!ini.GetItem(QByteArray(key), value))
        return true;
    COPY_BLKADRINFO read;
    QByteArray token = ini.FirstToken(value);
    for (QByteArray& address : read.address) {
        if (!CMem::ToAddress(token, length, address))
            return false;
        token = ini.NextToken();
    }
    read.number = CIniFileJob::DecimalOf(token);
    record = read;
    return true;
}

} // namespace

CCopyBlkInfo::~CCopyBlkInfo()
{
    DeleteList();
}

void CCopyBlkInfo::InitSet(CMidiFormat* format, CPrmCtrl* map)
{
    m_pMidiFormat = format;
    m_pPrmCtrl = map;
}

int CCopyBlkInfo::MakeList(const QString& path)
{
    // A rebuild appends after the entries already held, so template numbers handed out before
    // keep naming the entries of the first build.
    m_path = path;
    for (int n = 0;; ++n) {
        COPY_BLK_INFO entry;
        if (!readEntry(n, entry))
            break;
        m_entries.append(entry);
    }
    return 1;
}

int CCopyBlkInfo::readEntry(int n, COPY_BLK_INFO& entry) const
{
    CIniFileJob ini(m_path);
    if (!m_pMidiFormat || !ini.Opened() || !ini.GetSection(QStringLiteral("PrmCopyInfo%1").arg(n)))
        return 0;
    const int bankLength = m_pMidiFormat->GetAdrLen(0);

    QByteArray value;
    if (ini.GetItem(QByteArrayLiteral("EmptyVoice"), value)) {
        QByteArray token = ini.FirstToken(value);
        for (uint8_t& byte : entry.emptyVoice) {
            byte = uint8_t(CIniFileJob::DecimalOf(token));
            token = ini.NextToken();
        }
    }

    static const char* const kBankKeys[4] = {"VoiceMSB", "VoiceLSB", "VoicePC", "Trigger"};
    for (int i = 0; i < 4; ++i) {
        if (!readAddressRecord(ini, kBankKeys[i], bankLength, entry.bankAddress[i]))
            return 0;
    }

    int triggerSize = 0;
    int blkSize = 0;
    if (!ini.GetItem("trigger_size", triggerSize) || !ini.GetItem("blk_size", blkSize))
        return 0;

    // Every trigger copies the same blocks, so the list is read once for all of them.
    QList<COPY_BLK_ADRS> blocks;
    int16_t lastBlockType = 0;
    for (int j = 0; j < triggerSize; ++j) {
        COPY_BLK_TRIGGER trigger;
        if (!ini.GetItem(QByteArray("trigger") + QByteArray::number(j), value))
            return 0;
        trigger.trigger = CIniFileJob::DecimalOf(ini.FirstToken(value));
        if (j == 0) {
            for (int b = 0; b < blkSize; ++b) {
                if (!ini.GetItem(QByteArray::number(b), value))
                    return 0;
                COPY_BLK_ADRS block;
                block.midiType = int16_t(CIniFileJob::DecimalOf(ini.FirstToken(value)));
                const int length = m_pMidiFormat->GetAdrLen(block.midiType);
                if (length == 0 || !CMem::ToAddress(ini.NextToken(), length, block.address))
                    return 0;
                lastBlockType = block.midiType;
                blocks.append(block);
            }
        }
        trigger.blocks = blocks;
        entry.triggers.append(trigger);
    }

    // The memory of a template is numbered only when it has a size; without one the other
    // memory items mean nothing.
    if (ini.GetItem("MemoryMaxSize", entry.memoryMaxSize)) {
        ini.GetItem("MemoryOffsetSize", entry.memoryOffsetSize);
        if (!readAddressRecord(ini, "MemoryCheckAddress", bankLength, entry.memoryCheckAddress)
            || !readAddressRecord(ini, "MemoryAddress", bankLength, entry.memoryAddress))
            return 0;
        if (ini.GetItem(QByteArrayLiteral("MemoryBlock"), value)) {
            entry.memoryBlockType = int16_t(CIniFileJob::DecimalOf(ini.FirstToken(value)));
            if (!CMem::ToAddress(ini.NextToken(), m_pMidiFormat->GetAdrLen(lastBlockType), entry.memoryBlock))
                return 0;
        }
    }

    int paramUpdate = 0;
    if (ini.GetItem("param_update", paramUpdate))
        entry.paramUpdate = paramUpdate != 0 ? 1 : 0;
    return 1;
}

void CCopyBlkInfo::DeleteList()
{
    m_entries.clear();
}

int32_t CCopyBlkInfo::GetMemoryOffsetSize(int n) const
{
    const COPY_BLK_INFO* entry = GetCopyBlkInfo(n);
    return entry ? entry->memoryOffsetSize : 0;
}

const COPY_BLK_INFO* CCopyBlkInfo::GetCopyBlkInfo(int n) const
{
    return (n >= 0 && n < m_entries.size()) ? &m_entries.at(n) : nullptr;
}
