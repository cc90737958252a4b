/*
 * Reads the PrmCopyInfo section. Its trigger type and stride expand the BankMSB, BankLSB and
 * Trigger base addresses into one address per repeat. A bank table maps MSB and LSB to a category
 * and a copy-list name, and each distinct name has an Info section listing source and destination
 * parameter addresses. Lookups go from a trigger address to its repeat, from MSB and LSB to a copy
 * list, and from a list and repeat to concrete addresses via the list's strides. InitSet must
 * supply the format before MakeList, and a failure after the address lists clears every list.
 */
#include "CCopyPrmInfo.h"

#include "CIniFileJob.h"
#include "CMem.h"
#include "CMidiFormat.h"
#include "ParamMapUtilities.h"

#include <QStringList>

#include <cstring>

namespace {

// `bytes` cut or zero-padded at the end to `length` bytes.
QByteArray fitted(const QByteArray& bytes, int length)
{
    // For example, 3 bytes at length 2 keep the first 2, and at length 4 gain one zero byte.
    if (bytes.size() >= length)
        return bytes.left(length);
    return bytes + QByteArray(length - bytes.size(), '\0');
}

const uint8_t* bytesOf(const QList<QByteArray>& list, int repeat)
{
    if (repeat < 0 || repeat >= list.size())
        return nullptr;
    // The pointer refers into the list's own byte array, so it stays usable only while that list
    // is unchanged.
    return reinterpret_cast<const uint8_t*>(list.at(repeat).constData());
}

} // namespace

CCopyPrmInfo::~CCopyPrmInfo()
{
    DeleteList();
}

void CCopyPrmInfo::InitSet(CMidiFormat* format, CPrmCtrl* map)
{
    m_pMidiFormat = format;
    m_pPrmCtrl = map;
}

int CCopyPrmInfo::MakeList(const QString& path)
{
    m_path = path;
    CIniFileJob ini(path);
    if (!ini.Opened())
        return CIniFileJob::FileJobErr();
    // A file without the section still counts as complete, and its lists stay empty.
    if (ini.GetSection("PrmCopyInfo"))
        readSection(ini);
    return 1;
}

QList<QByteArray> CCopyPrmInfo::repeatAddresses(CIniFileJob& ini, const QByteArray& value, int length,
                                                const QByteArray& stride, int repeats)
{
    QList<QByteArray> addresses;
    ini.FirstToken(value); // a number that no one reads
    QByteArray first;
    // An unreadable base address gives an empty list, so that kind of address then has no repeats.
    if (!CMem::ToAddress(ini.NextToken(), length, first))
        return addresses;
    // Repeat k is derived by AddRepeatStride from the base address, the stride and k.
    for (int k = 0; k < repeats; ++k)
        addresses.append(AddRepeatStride(first, stride, uint32_t(k)));
    return addresses;
}

void CCopyPrmInfo::readSection(CIniFileJob& ini)
{
    int repeats = 0;
    QByteArray value;
    // A failure here returns before any list is changed.
    if (!m_pMidiFormat || !ini.GetItem("repeat_cnt", repeats) || !ini.GetItem(QByteArrayLiteral("repeat_address"), value))
        return;
    m_triggerMidiType = CIniFileJob::DecimalOf(ini.FirstToken(value));
    // The trigger type's address length is used for every address in this section and in the Info
    // sections.
    const int length = m_pMidiFormat->GetAdrLen(int(m_triggerMidiType));
    QByteArray stride;
    if (!CMem::ToAddress(ini.NextToken(), length, stride))
        return;

    // The three lists belong together part by part; a table with one of them missing would copy
    // into parts whose bank it cannot read.
    QList<QByteArray>* lists[3] = {&m_bankMSBAddresses, &m_bankLSBAddresses, &m_triggerAddresses};
    static const char* const kKeys[3] = {"BankMSB", "BankLSB", "Trigger"};
    for (int i = 0; i < 3; ++i) {
        if (!ini.GetItem(QByteArray(kKeys[i]), value)) {
            DeleteList();
            return;
        }
        *lists[i] = repeatAddresses(ini, value, length, stride, repeats);
    }

    int bankSize = 0;
    if (!ini.GetItem("bank_size", bankSize)) {
        DeleteList();
        return;
    }
    QStringList names;
    for (int i = 0; i < bankSize; ++i) {
        QByteArray item;
        if (!ini.GetItem(QByteArray::number(i), item)) {
            DeleteList();
            return;
        }
        BANK_INFO bank;
        bank.msb = uint8_t(ini.Get1stHexToken(item.constData(), CIniFileJob::kFieldSeparators));
        bank.lsb = uint8_t(ini.Get2ndHexToken());
        bank.categoryNo = ini.Get2ndNumToken();
        ini.Get2ndStrToken(bank.name);
        m_banks.append(bank);
        // A name shared by several banks is kept once, so its copy list is read only once.
        if (!names.contains(bank.name))
            names.append(bank.name);
    }

    for (const QString& name : names) {
        if (!readCopyList(ini, name, length)) {
            DeleteList();
            return;
        }
    }
}

int CCopyPrmInfo::readCopyList(CIniFileJob& ini, const QString& name, int length)
{
    COPY_PRM_DATA list;
    list.name = name;
    QByteArray value;
    int size = 0;
    // Sources and destinations each have their own stride, read from the same item.
    if (!ini.GetSection(QStringLiteral("Info") + name) || !ini.GetItem(QByteArrayLiteral("repeat_address"), value)
        || !CMem::ToAddress(ini.FirstToken(value), length, list.sourceStride)
        || !CMem::ToAddress(ini.NextToken(), length, list.destinationStride) || !ini.GetItem("copy_param_size", size))
        return CIniFileJob::FileJobErr();

    for (int i = 0; i < size; ++i) {
        PRM_ADDRESS source;
        PRM_ADDRESS destination;
        if (!ini.GetItem(QByteArray::number(i), value))
            return CIniFileJob::FileJobErr();
        source.midiType = int16_t(CIniFileJob::DecimalOf(ini.FirstToken(value)));
        if (!CMem::ToAddress(ini.NextToken(), length, source.address))
            return CIniFileJob::FileJobErr();
        destination.midiType = int16_t(CIniFileJob::DecimalOf(ini.NextToken()));
        if (!CMem::ToAddress(ini.NextToken(), length, destination.address))
            return CIniFileJob::FileJobErr();
        list.sources.append(source);
        list.destinations.append(destination);
    }
    // A list is appended only when all its entries have been read.
    m_copyLists.append(list);
    return 1;
}

void CCopyPrmInfo::DeleteList()
{
    m_bankMSBAddresses.clear();
    m_bankLSBAddresses.clear();
    m_triggerAddresses.clear();
    m_banks.clear();
    m_copyLists.clear();
}

int CCopyPrmInfo::CheckTriggerAddres(int16_t type, const uint8_t* address, int length) const
{
    // Only the trigger type is recognised, and only repeats of its addresses count. A type
    // mismatch gives -1.
    if (type != m_triggerMidiType || !address || length < 0)
        return -1;
    for (int i = 0; i < m_triggerAddresses.size(); ++i) {
        const QByteArray& trigger = m_triggerAddresses.at(i);
        // Only the first `length` bytes are compared. For example, a 3-byte trigger 10 20 30
        // matches a 2-byte address 10 20.
        if (trigger.size() >= length && std::memcmp(trigger.constData(), address, size_t(length)) == 0)
            return i;
    }
    return -1;
}

const uint8_t* CCopyPrmInfo::GetTriggerAddress(int repeat) const
{
    return bytesOf(m_triggerAddresses, repeat);
}

const uint8_t* CCopyPrmInfo::GetBankMSB(int repeat) const
{
    return bytesOf(m_bankMSBAddresses, repeat);
}

const uint8_t* CCopyPrmInfo::GetBankLSB(int repeat) const
{
    return bytesOf(m_bankLSBAddresses, repeat);
}

int32_t CCopyPrmInfo::GetCategoryNo(uint8_t msb, uint8_t lsb) const
{
    // The first bank with this MSB and LSB gives the category.
    for (const BANK_INFO& bank : m_banks) {
        if (bank.msb == msb && bank.lsb == lsb)
            return bank.categoryNo;
    }
    return -1;
}

int CCopyPrmInfo::GetCopyParamInfoIndex(uint8_t msb, uint8_t lsb) const
{
    // Banks sharing an MSB and LSB are tried in order until one names a list that exists.
    for (const BANK_INFO& bank : m_banks) {
        if (bank.msb != msb || bank.lsb != lsb)
            continue;
        for (int j = 0; j < m_copyLists.size(); ++j) {
            if (m_copyLists.at(j).name == bank.name)
                return j;
        }
    }
    return -1;
}

int CCopyPrmInfo::GetPrmCopyAddress(int list, int repeat, int length, QList<PRM_ADDRESS>* sources,
                                    QList<PRM_ADDRESS>* destinations) const
{
    // Results are appended to the caller's lists, which are not cleared first.
    if (list < 0 || list >= m_copyLists.size() || repeat < 0 || length < 0 || !sources || !destinations)
        return 0;
    const COPY_PRM_DATA& data = m_copyLists.at(list);
    for (int i = 0; i < data.sources.size(); ++i) {
        PRM_ADDRESS source = data.sources.at(i);
        // For example, base 00 10 with stride 00 04 at repeat 2 is combined by AddRepeatStride,
        // and the result is cut or padded to `length`.
        source.address = fitted(AddRepeatStride(source.address, data.sourceStride, uint32_t(repeat)), length);
        PRM_ADDRESS destination = data.destinations.at(i);
        destination.address =
            fitted(AddRepeatStride(destination.address, data.destinationStride, uint32_t(repeat)), length);
        sources->append(source);
        destinations->append(destination);
    }
    return 1;
}

const BANK_INFO* CCopyPrmInfo::GetBankInfo(int n) const
{
    return (n >= 0 && n < m_banks.size()) ? &m_banks.at(n) : nullptr;
}
