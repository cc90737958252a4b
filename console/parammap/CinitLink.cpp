/*
 * Reads the initialisation-link tables of a map from an ini file in four passes: link list,
 * init-address tables, init-data sets, data maps. It then answers lookups on them. MakeList must
 * run before any Get call, and the templates it keeps are what MakeInitAdrsList sizes address
 * masks by. GetLink joins the tables. The link entry picks an address table and a data map, the
 * parameter's new value is looked up in that map, and the index found selects the data set.
 */
#include "CinitLink.h"

#include "CEditorBlk.h"
#include "CIniFileJob.h"
#include "CMem.h"
#include "CMidiFormat.h"

#include <cstdlib>

namespace {

// Largest value size a parameter can have (its size field is one byte).
constexpr int kMaxValueSize = 255;

} // namespace

CinitLink::~CinitLink()
{
    DeleteList();
}

int CinitLink::MakeList(const QString& path, CMidiFormat* templates)
{
    // Both are kept before the file is read, because MakeInitAdrsList needs the templates to know
    // how many bytes each address has.
    m_path = path;
    m_pMidiFormat = templates;
    CIniFileJob ini(path);
    if (!ini.Opened())
        return CIniFileJob::FileJobErr();
    // The four readers run in this order and stop at the first that fails, and the tables already
    // read stay filled. Nothing is cleared first, so a second MakeList appends to the tables
    // unless DeleteList ran before it.
    if (!MakeLinkList(ini) || !MakeInitAdrsList(ini) || !MakeInitDataList(ini) || !MakeInitDataMapList(ini))
        return CIniFileJob::FileJobErr();
    return 1;
}

void CinitLink::DeleteList()
{
    DeleteLinkList();
    DeleteInitAdrsList();
    DeleteInitDataList();
    DeleteInitDataMapList();
}

void CinitLink::DeleteLinkList()
{
    m_linkList.clear();
}

void CinitLink::DeleteInitAdrsList()
{
    m_initAdrs.clear();
}

void CinitLink::DeleteInitDataList()
{
    m_initData.clear();
}

void CinitLink::DeleteInitDataMapList()
{
    m_dataMaps.clear();
}

// ---- Reading the tables -----------------------------------------------------------------------

int CinitLink::MakeLinkList(CIniFileJob& ini)
{
    int size = 0;
    // Item i, from 0 to size − 1, holds two numbers: the init-address table and the data map of
    // link i. For example, item 3 reading 2 and 5 makes link 3 use table 2 and map 5.
    if (!ini.GetSection("InitLinkList") || !ini.GetItem("size", size))
        return 0;
    for (int i = 0; i < size; ++i) {
        QByteArray text;
        if (!ini.GetItem(QByteArray::number(i), text))
            return 0;
        INITLINK link;
        link.initAdrs = int16_t(ini.Get1stNumToken(text.constData(), CIniFileJob::kFieldSeparators));
        link.dataMap = int16_t(ini.Get2ndNumToken());
        m_linkList.append(link);
    }
    return 1;
}

int CinitLink::MakeInitAdrsList(CIniFileJob& ini)
{
    QList<QByteArray> sections;
    // "Init adrs" lists the sections that each hold one table, and a table's place in that list is
    // the index INITLINK.initAdrs refers to.
    if (!(ini.GetSection("Init adrs") && ini.GetNumberedList(sections)))
        return 0;
    for (const QByteArray& section : sections) {
        int size = 0;
        if (!ini.GetSection(section.constData()) || !ini.GetItem("size", size))
            return 0;
        INITADRS table;
        for (int i = 0; i < size; ++i) {
            QByteArray text;
            if (!ini.GetItem(QByteArray::number(i), text))
                return 0;
            INITADRS_DATA target;
            target.midiType = int16_t(CIniFileJob::DecimalOf(ini.FirstToken(text)));
            // The address length of the target's MIDI type sizes both masks. With no templates or
            // an unknown type the length is not positive and the whole read fails.
            const int length = m_pMidiFormat ? m_pMidiFormat->GetAdrLen(target.midiType) : 0;
            if (length <= 0)
                return 0;
            target.orBytes = CMem::HexToBytes(ini.NextToken(), length);
            target.andBytes = CMem::HexToBytes(ini.NextToken(), length);
            table.append(target);
        }
        m_initAdrs.append(table);
    }
    return 1;
}

int CinitLink::MakeInitDataList(CIniFileJob& ini)
{
    QList<QByteArray> sections;
    if (!(ini.GetSection("Init data") && ini.GetNumberedList(sections)))
        return 0;
    for (const QByteArray& section : sections) {
        if (!ini.GetSection(section.constData()))
            return 0;
        INITDATA data;
        if (!readInitData(ini, data))
            return 0;
        m_initData.append(data);
    }
    return 1;
}

int CinitLink::readInitData(CIniFileJob& ini, INITDATA& data)
{
    QByteArray text;
    int lineCount = 0;
    if (!ini.GetItem("prmSize", text) || !ini.GetItem("size", lineCount))
        return 0;
    // prmSize gives the number of items and the send flag, and size gives the number of lines. Any
    // non-zero flag becomes 1.
    const int itemCount = ini.Get1stNumToken(text.constData(), CIniFileJob::kFieldSeparators);
    data.send = ini.Get2ndNumToken() ? 1 : 0;

    int line = 0;
    while (data.items.size() < itemCount && line < lineCount) {
        if (!ini.GetItem(QByteArray::number(line), text))
            return 0;
        INITDATAITEM item;
        item.count = uint8_t(ini.Get1stHexToken(text.constData(), CIniFileJob::kFieldSeparators));
        QByteArray bytes[3]; // minimum, maximum, data of byte 0
        for (QByteArray& field : bytes)
            field = ini.NextToken();
        item.assignStyle = int16_t(CIniFileJob::DecimalOf(ini.NextToken()));
        item.dispStyle = int16_t(CIniFileJob::DecimalOf(ini.NextToken()));
        item.name = QString::fromLatin1(ini.NextToken());
        // An item of no bytes has nowhere to keep the bytes its line gives.
        if (item.count == 0)
            return 0;
        item.minimum = QByteArray(item.count, '\0');
        item.maximum = QByteArray(item.count, '\0');
        item.data = QByteArray(item.count, '\0');

        // Line j of an item gives byte j of its minimum, maximum and data.
        for (int j = 0; j < item.count; ++j) {
            if (j > 0) {
                if (!ini.GetItem(QByteArray::number(line + j), text))
                    return 0;
                // A continuation line starts with a column that is skipped, and its next three
                // tokens are byte j's minimum, maximum and data. Its style and name columns are
                // not read.
                ini.FirstToken(text);
                for (QByteArray& field : bytes)
                    field = ini.NextToken();
            }
            // Each field is converted to one byte, and only that byte is kept.
            item.minimum[j] = CMem::HexToBytes(bytes[0], 1).at(0);
            item.maximum[j] = CMem::HexToBytes(bytes[1], 1).at(0);
            item.data[j] = CMem::HexToBytes(bytes[2], 1).at(0);
        }
        line += item.count;
        data.items.append(item);
    }
    return 1;
}

int CinitLink::MakeInitDataMapList(CIniFileJob& ini)
{
    QList<QByteArray> sections;
    if (!(ini.GetSection("InitDataMapList") && ini.GetNumberedList(sections)))
        return 0;
    for (const QByteArray& section : sections) {
        int size = 0;
        if (!ini.GetSection(section.constData()) || !ini.GetItem("size", size))
            return 0;
        // Keys are value texts. On a repeated key the first index read is kept.
        QMap<QString, int16_t> map;
        for (int i = 0; i < size; ++i) {
            QByteArray text;
            if (!ini.GetItem(QByteArray::number(i), text))
                return 0;
            const QString value = QString::fromLatin1(ini.FirstToken(text));
            const int16_t index = int16_t(CIniFileJob::DecimalOf(ini.NextToken()));
            if (!map.contains(value))
                map.insert(value, index);
        }
        m_dataMaps.append(map);
    }
    return 1;
}

// ---- Finding a data set -----------------------------------------------------------------------

int CinitLink::GetInitAdrs(int n, INITADRS& adrs) const
{
    // Out of range returns 0 and leaves adrs as it was.
    if (n < 0 || n >= m_initAdrs.size())
        return 0;
    adrs = m_initAdrs.at(n);
    return 1;
}

int CinitLink::GetInitData(int n, INITDATA& data) const
{
    if (n < 0 || n >= m_initData.size())
        return 0;
    data = m_initData.at(n);
    return 1;
}

int CinitLink::GetInitDataLinkNum(const uint8_t* bytes, int count, int n, int16_t& index) const
{
    // A miss returns 0 and leaves index as it was. The key is CMem::GetByteToStr's text of the
    // bytes.
    if (!bytes || count <= 0 || n < 0 || n >= m_dataMaps.size())
        return 0;
    const QMap<QString, int16_t>& map = m_dataMaps.at(n);
    const auto found = map.constFind(CMem::GetByteToStr(bytes, count, false));
    if (found == map.constEnd())
        return 0;
    index = found.value();
    return 1;
}

int CinitLink::GetLink(const CEditorBlk& blocks, int16_t type, const uint8_t* address, const uint8_t* value, int size,
                       int16_t link, INITADRS& adrs, INITDATA& data) const
{
    // Both the link and the init-address table it names must exist. The data-map index is checked
    // inside GetInitDataLinkNum.
    if (link < 0 || link >= m_linkList.size())
        return 0;
    const INITLINK& entry = m_linkList.at(link);
    if (entry.initAdrs < 0 || entry.initAdrs >= m_initAdrs.size())
        return 0;

    int16_t index = -1;
    if (!GetInitDataLinkNum(value, size, entry.dataMap, index)) {
        // A one-byte parameter can be the low byte of a two-byte type number whose high byte is
        // the parameter stored just before it.
        if (size != 1)
            return 0;
        // Sized one past the largest value a parameter can have. Only the first two bytes form the
        // retry key.
        uint8_t key[kMaxValueSize + 1] = {};
        if (!blocks.GetData(type, address, key, -1))
            return 0;
        // key[0] keeps the stored high byte and key[1] takes the new value, so stored 0x01 with
        // new value 0x23 gives the two-byte key 01 23.
        key[1] = value[0];
        if (!GetInitDataLinkNum(key, 2, entry.dataMap, index))
            return 0;
    }
    // The data map may give an index for which no set was read, and that is refused here.
    if (index < 0 || index >= m_initData.size())
        return 0;
    // adrs and data are written only when every lookup has succeeded.
    adrs = m_initAdrs.at(entry.initAdrs);
    data = m_initData.at(index);
    return 1;
}
