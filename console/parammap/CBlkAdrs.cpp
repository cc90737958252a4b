/*
 * Reads, for each bank, the list of block types and addresses from the definition file. InitSet
 * must supply the templates first: they give each block type's address length, which is needed to
 * parse its hex address. The sections named in the bank_block_adrs_list list become banks in
 * order. Each holds a `size` and items "0" to "size-1", each with a type and an address.
 */
#include "CBlkAdrs.h"

#include "CIniFileJob.h"
#include "CMem.h"
#include "CMidiFormat.h"

namespace {

constexpr size_t kItemSize = 512;

} // namespace

CBlkAdrs::~CBlkAdrs() = default;

int CBlkAdrs::MakeList(const QString& path)
{
    DeleteList();
    m_path = path;
    CIniFileJob ini(path);
    QList<QByteArray> sections;
    // Without templates nothing is read; the lists were already cleared.
    if (!m_templates || !ini.Opened() || !ini.GetSection("bank_block_adrs_list") || !ini.GetNumberedList(sections))
        return CIniFileJob::FileJobErr();

    char item[kItemSize];
    for (const QByteArray& section : sections) {
        int blocks = 0;
        if (!ini.GetSection(section.constData()) || !ini.GetItem("size", blocks))
            return CIniFileJob::FileJobErr();
        QList<LIBVCEDATA_ADRS> bank;
        for (int k = 0; k < blocks; ++k) {
            if (!ini.GetItem(QByteArray::number(k).constData(), item, sizeof item))
                return CIniFileJob::FileJobErr();
            LIBVCEDATA_ADRS block;
            block.midiType = int16_t(ini.Get1stNumToken(item, CIniFileJob::kFieldSeparators));
            const int length = m_templates->GetAdrLen(block.midiType);
            char field[kItemSize];
            ini.Get2ndStrToken(field, sizeof field);
            // An address length of 0 rejects the block type. An address that is not hex text of
            // that length also fails, leaving banks read so far in place.
            if (length == 0 || !CMem::IsHexText(field, length))
                return CIniFileJob::FileJobErr();
            block.address = CMem::HexToBytes(field, length);
            bank.append(block);
        }
        m_banks.append(bank);
    }
    return 1;
}

void CBlkAdrs::DeleteList()
{
    m_banks.clear();
}

int CBlkAdrs::GetBlkAdrsSize(int b) const
{
    return (b >= 0 && b < m_banks.size()) ? int(m_banks.at(b).size()) : 0;
}

LIBVCEDATA_ADRS CBlkAdrs::GetVceDataFileBlk(int b, int k) const
{
    // A missing bank has size 0, so this single check also rejects it.
    if (k < 0 || k >= GetBlkAdrsSize(b))
        return LIBVCEDATA_ADRS();
    return m_banks.at(b).at(k);
}
