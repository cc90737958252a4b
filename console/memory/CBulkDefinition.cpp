/*
 * Loads a bulk definition file into the member tables that drive bulk requests and bulk output,
 * then answers lookups and message counts from those tables. MakeList empties every table and then
 * runs the section readers in a fixed order; each reader takes its section's items from the open
 * CIniFileJob cursor. Entries are lines of space-separated tokens: the first token is a MIDI type,
 * and adrLen of that type sets how many bytes each hex address field has. Multiple-bulk storage
 * entries are sized from the bulk-out categories, so they depend on the earlier bulk-out read. The
 * getters check indexes and return zero, null or default values when out of range.
 */
#include "CBulk.h"

#include "BulkBytes.h"
#include "CIniFileJob.h"
#include "CMem.h"
#include "CMidiFormat.h"

#include <algorithm>
#include <new>

using BulkBytes::byteAt;

namespace {

constexpr size_t kSectionNameSize = 64;

// Numbered entries are keyed by their plain decimal index; key(3) is "3". It also builds the
// "header3" and "footer3" keys of the multiple-bulk section.
QByteArray key(int i)
{
    return QByteArray::number(i);
}

// The next token as `length` address bytes.
QByteArray hexToken(CIniFileJob& ini, int length)
{
    return CMem::HexToBytes(ini.NextToken(), length);
}

// Counts the requests a category expands to: for each entry, multiply (high - low + 1) over its
// address bytes, then sum the entries. For example, low 00 10 and high 00 13 give 1 * 4 = 4. A row
// outside the list gives 0.
int requestTotal(const QList<BULKREQ>& categories, int row)
{
    if (row < 0 || row >= categories.size())
        return 0;
    int total = 0;
    for (const BULKREQADRS& entry : categories.at(row).entries) {
        // Only bytes present in both bounds count; a byte whose bounds are equal contributes a
        // factor of 1.
        const int length = int(std::min(entry.low.size(), entry.high.size()));
        int product = 1;
        for (int k = 0; k < length; ++k)
            product *= byteAt(entry.high, k) - byteAt(entry.low, k) + 1;
        total += product;
    }
    return total;
}

} // namespace

// ---- Definition sections ----------------------------------------------------------------------

void CBulk::DeleteLists()
{
    DeleteHeaderList();
    DeleteHooterList();
    DeleteBulkReqList();
    DeleteBulkOutList();
    DeleteBulkOutItemList();
    DeleteBulkOutCurrentVoiceItemList();
    DeleteEditBuffSelPrmChngList();
    DeleteBulkStrageList();
    DeletePresetBulkReqList();
}

int CBulk::MakeList(const QString& path)
{
    m_Path = path;
    // The readers append to the tables, so without this clear a second load would double every
    // list.
    DeleteLists();
    CIniFileJob ini(path);
    // The path is stored even when the file cannot be opened or no MIDI format is set.
    if (!ini.Opened() || !m_pMidiFormat)
        return CIniFileJob::FileJobErr();
    // The order matters: MakeBulkStrageList sizes its tables from m_BulkOut, so it must run after
    // MakeBulkOutList. The first reader that fails stops the load, and the tables read before it
    // stay filled.
    if (!MakeHeaderList(ini) || !MakeHooterList(ini) || !MakeBulkReqList(ini) || !MakeBulkOutList(ini)
        || !MakeBulkOutItemList(ini) || !MakeBulkOutCurrentVoiceItemList(ini) || !MakeEditBuffSelPrmChngList(ini)
        || !MakeBulkStrageList(ini) || !MakePresetBulkReqList(ini))
        return CIniFileJob::FileJobErr();
    return 1;
}

// Reads a "size" count, then entries "midiType address low high numberPos headerNo". A missing
// section, count or key gives 0, and entries appended before the failure stay in the list. A count
// of zero or less gives an empty list and success.
int CBulk::readHeaderCtrList(CIniFileJob& ini, const char* section, QList<HEADERCTR>& list) const
{
    int count = 0;
    if (!ini.GetSection(section) || !ini.GetItem("size", count))
        return 0;
    for (int i = 0; i < count; ++i) {
        QByteArray text;
        if (!ini.GetItem(key(i), text))
            return 0;
        HEADERCTR form;
        form.midiType = CIniFileJob::DecimalOf(ini.FirstToken(text));
        const int length = adrLen(int16_t(form.midiType));
        form.address = hexToken(ini, length);
        form.low = hexToken(ini, length);
        form.high = hexToken(ini, length);
        form.numberPos = uint8_t(CIniFileJob::DecimalOf(ini.NextToken()));
        form.headerNo = uint8_t(CIniFileJob::DecimalOf(ini.NextToken()));
        list.append(form);
    }
    return 1;
}

int CBulk::MakeHeaderList(CIniFileJob& ini)
{
    return readHeaderCtrList(ini, "header", m_Headers);
}

void CBulk::DeleteHeaderList()
{
    m_Headers.clear();
}

// The footers are "hooter" in the definition files.
int CBulk::MakeHooterList(CIniFileJob& ini)
{
    return readHeaderCtrList(ini, "hooter", m_Footers);
}

void CBulk::DeleteHooterList()
{
    m_Footers.clear();
}

// The section holds time_out, ReqWaitTime and a numbered list of category section names. Each
// category section has a name, a size and entries "midiType start low high framed". timeOut and
// waitTime are written before the categories are read, so they change even when a category fails.
int CBulk::readReqList(CIniFileJob& ini, const char* section, int32_t& timeOut, int32_t& waitTime,
                       QList<BULKREQ>& list) const
{
    int number = 0;
    if (!ini.GetSection(section) || !ini.GetItem("time_out", number))
        return 0;
    timeOut = number;
    if (!ini.GetItem("ReqWaitTime", number))
        return 0;
    waitTime = number;
    QList<QByteArray> names;
    if (!ini.GetNumberedList(names, kSectionNameSize))
        return 0;

    for (const QByteArray& name : names) {
        BULKREQ category;
        int entries = 0;
        if (!ini.GetSection(name.constData()) || !ini.GetItem("name", category.name)
            || !ini.GetItem("size", entries))
            return 0;
        for (int i = 0; i < entries; ++i) {
            QByteArray text;
            if (!ini.GetItem(key(i), text))
                return 0;
            BULKREQADRS entry;
            entry.midiType = int16_t(CIniFileJob::DecimalOf(ini.FirstToken(text)));
            const int length = adrLen(entry.midiType);
            entry.start = hexToken(ini, length);
            entry.low = hexToken(ini, length);
            entry.high = hexToken(ini, length);
            // Any nonzero flag is stored as 1.
            entry.framed = CIniFileJob::DecimalOf(ini.NextToken()) != 0 ? 1 : 0;
            category.entries.append(entry);
        }
        category.count = int16_t(category.entries.size());
        list.append(category);
    }
    return 1;
}

int CBulk::MakeBulkReqList(CIniFileJob& ini)
{
    return readReqList(ini, "bulk_req_list", m_ReqTimeOut, m_ReqWaitTime, m_ReqCategories);
}

void CBulk::DeleteBulkReqList()
{
    m_ReqCategories.clear();
}

// Each entry reads "name itemCount item…", with as many item tokens as the count says. The items
// are indexes into m_BulkOutItems, which outItem resolves.
int CBulk::MakeBulkOutList(CIniFileJob& ini)
{
    int count = 0;
    if (!ini.GetSection("bulk_out_list") || !ini.GetItem("size", count))
        return 0;
    for (int i = 0; i < count; ++i) {
        QByteArray text;
        if (!ini.GetItem(key(i), text))
            return 0;
        BULKOUT category;
        category.name = QString::fromLatin1(ini.FirstToken(text));
        category.itemCount = int16_t(CIniFileJob::DecimalOf(ini.NextToken()));
        for (int n = 0; n < category.itemCount; ++n)
            category.items.append(uint8_t(CIniFileJob::DecimalOf(ini.NextToken())));
        m_BulkOut.append(category);
    }
    return 1;
}

void CBulk::DeleteBulkOutList()
{
    m_BulkOut.clear();
}

// The header and "hooter" lines each give "type address low high". blkSize is required, and
// LibCateNo is read only for items that are not current-voice items. The ranges come from "size"
// and its numbered keys.
int CBulk::readOutItem(CIniFileJob& ini, const QByteArray& section, bool current, BULKOUTITEM& item) const
{
    if (!ini.GetSection(section.constData()))
        return 0;
    QByteArray text;
    if (!ini.GetItem(QByteArrayLiteral("header"), text))
        return 0;
    item.headerType = int16_t(CIniFileJob::DecimalOf(ini.FirstToken(text)));
    int length = adrLen(item.headerType);
    item.header = hexToken(ini, length);
    item.headerLow = hexToken(ini, length);
    item.headerHigh = hexToken(ini, length);
    if (!ini.GetItem(QByteArrayLiteral("hooter"), text))
        return 0;
    item.footerType = int16_t(CIniFileJob::DecimalOf(ini.FirstToken(text)));
    length = adrLen(item.footerType);
    item.footer = hexToken(ini, length);
    item.footerLow = hexToken(ini, length);
    item.footerHigh = hexToken(ini, length);

    int number = 0;
    if (!ini.GetItem("blkSize", number))
        return 0;
    item.blkSize = int16_t(number);
    if (!current) {
        if (!ini.GetItem("LibCateNo", number))
            return 0;
        item.category = int16_t(number);
    }
    // A missing BulkControlSend counts as 1; only an explicit 0 turns it off.
    item.controlSend = (!ini.GetItem("BulkControlSend", number) || number != 0) ? 1 : 0;

    // The parameter changes of a current-voice item repeat the range keys; they are their second
    // occurrence.
    auto readRanges = [&](int count, int occurrence, QList<BULKADRSINFO>& ranges) {
        for (int r = 0; r < count; ++r) {
            if (!ini.GetItem(key(r), text, occurrence))
                return false;
            BULKADRSINFO range;
            range.midiType = int16_t(CIniFileJob::DecimalOf(ini.FirstToken(text)));
            const int rangeLength = adrLen(range.midiType);
            range.start = hexToken(ini, rangeLength);
            range.low = hexToken(ini, rangeLength);
            range.high = hexToken(ini, rangeLength);
            ranges.append(range);
        }
        return true;
    };
    if (!ini.GetItem("size", number) || !readRanges(number, 0, item.ranges))
        return 0;
    item.rangeCount = int16_t(item.ranges.size());
    // ParameterChangeSize is optional; without it prmChanges stays empty and prmChangeCount is not
    // set here.
    if (current && ini.GetItem("ParameterChangeSize", number)) {
        if (!readRanges(number, 1, item.prmChanges))
            return 0;
        item.prmChangeCount = int16_t(item.prmChanges.size());
    }
    return 1;
}

// The section lists the item sections by number. The first item that fails to read aborts the
// whole list.
int CBulk::readOutItemList(CIniFileJob& ini, const char* section, bool current, QList<BULKOUTITEM>& list) const
{
    QList<QByteArray> names;
    if (!ini.GetSection(section) || !ini.GetNumberedList(names, kSectionNameSize))
        return 0;
    for (const QByteArray& name : names) {
        BULKOUTITEM item;
        if (!readOutItem(ini, name, current, item))
            return 0;
        list.append(item);
    }
    return 1;
}

int CBulk::MakeBulkOutItemList(CIniFileJob& ini)
{
    return readOutItemList(ini, "bulk_out_item_list", false, m_BulkOutItems);
}

void CBulk::DeleteBulkOutItemList()
{
    m_BulkOutItems.clear();
}

int CBulk::MakeBulkOutCurrentVoiceItemList(CIniFileJob& ini)
{
    return readOutItemList(ini, "bulk_out_current_list", true, m_CurrentItems);
}

void CBulk::DeleteBulkOutCurrentVoiceItemList()
{
    m_CurrentItems.clear();
}

int CBulk::MakeEditBuffSelPrmChngList(CIniFileJob& ini)
{
    QList<QByteArray> names;
    if (!ini.GetSection("EditBuffSelPrmChngList") || !ini.GetNumberedList(names, kSectionNameSize))
        return 0;
    int mode = 0;
    // mode is optional and defaults to 0. It is set before the lists are read, so it stays set
    // even if a list later fails.
    m_SelMode = ini.GetItem("mode", mode) ? mode : 0;

    for (const QByteArray& name : names) {
        EDITBUFFSEL list;
        int number = 0;
        if (!ini.GetSection(name.constData()) || !ini.GetItem("waitTime", number))
            return 0;
        list.waitTime = number;
        if (!ini.GetItem("size", number))
            return 0;
        for (int i = 0; i < number; ++i) {
            QByteArray text;
            if (!ini.GetItem(key(i), text))
                return 0;
            EDITBUFFSEL_DATA entry;
            entry.midiType = int16_t(CIniFileJob::DecimalOf(ini.FirstToken(text)));
            entry.address = hexToken(ini, adrLen(entry.midiType));
            entry.dataLength = uint8_t(CIniFileJob::DecimalOf(ini.NextToken()));
            // The length of the data bytes comes from the entry's own dataLength token, not from
            // the MIDI type.
            entry.data = hexToken(ini, entry.dataLength);
            const QByteArray value = ini.NextToken();
            // A line without a value token stores -1.
            entry.value = value.isEmpty() ? int16_t(-1) : int16_t(CIniFileJob::DecimalOf(value));
            list.entries.append(entry);
        }
        m_SelLists.append(list);
    }
    return 1;
}

void CBulk::DeleteEditBuffSelPrmChngList()
{
    m_SelLists.clear();
    m_SelMode = 0;
}

// Optional: without the section no category has a multiple-bulk header or footer.
int CBulk::MakeBulkStrageList(CIniFileJob& ini)
{
    // One default entry per bulk-out category is appended first, so index i always lines up with
    // category i, even when the section is absent.
    const int categories = int(m_BulkOut.size());
    for (int i = 0; i < categories; ++i) {
        m_StrageHeaders.append(HEADERCTR());
        m_StrageFooters.append(HEADERCTR());
    }
    if (!ini.GetSection("multiple_bulk_control"))
        return 1;
    int number = 0;
    // WaitTime is optional. When it is missing, m_MultiWaitTime keeps its value, which
    // DeleteBulkStrageList has reset to 0.
    if (ini.GetItem("WaitTime", number))
        m_MultiWaitTime = number;

    // A missing key leaves the default entry, whose empty address makes IsBulkStrageHeader and
    // IsBulkStrageFooter false. numberPos is not read for these entries.
    auto readEntry = [&](const QByteArray& name, HEADERCTR& entry) {
        QByteArray text;
        if (!ini.GetItem(name, text))
            return;
        entry.midiType = CIniFileJob::DecimalOf(ini.FirstToken(text));
        const int length = adrLen(int16_t(entry.midiType));
        entry.address = hexToken(ini, length);
        entry.low = hexToken(ini, length);
        entry.high = hexToken(ini, length);
        entry.headerNo = uint8_t(CIniFileJob::DecimalOf(ini.NextToken()));
    };
    for (int i = 0; i < categories; ++i) {
        readEntry("header" + key(i), m_StrageHeaders[i]);
        readEntry("footer" + key(i), m_StrageFooters[i]);
    }
    return 1;
}

void CBulk::DeleteBulkStrageList()
{
    m_StrageHeaders.clear();
    m_StrageFooters.clear();
    m_MultiWaitTime = 0;
}

// Optional as a whole: an instrument without preset voices has none of these sections.
int CBulk::MakePresetBulkReqList(CIniFileJob& ini)
{
    int number = 0;
    // A missing common_info section, a missing preset_mode item or a value of 0 all mean no preset
    // requests.
    m_PresetMode = (ini.GetSection("common_info") && ini.GetItem("preset_mode", number)) ? number : 0;
    if (m_PresetMode == 0)
        return 1;
    // Without preset_info or preset_file the load still succeeds, with m_PresetMode nonzero but no
    // preset categories.
    if (!ini.GetSection("preset_info") || !ini.GetItem("preset_file", m_PresetFile))
        return 1;
    m_ExplanationNo = ini.GetItem("explanation_no", number) ? number : 0;

    QList<BULKREQ> categories;
    int32_t timeOut = 0;
    int32_t waitTime = 0;
    // The list is read into locals and kept only when all of it reads. A failure leaves the preset
    // categories empty from DeleteLists and still returns success.
    if (readReqList(ini, "preset_bulk_req_list", timeOut, waitTime, categories)) {
        m_PresetTimeOut = timeOut;
        m_PresetWaitTime = waitTime;
        m_PresetReqCategories = categories;
    }
    return 1;
}

void CBulk::DeletePresetBulkReqList()
{
    m_PresetReqCategories.clear();
    m_PresetFile.clear();
    m_PresetMode = 0;
    m_ExplanationNo = 0;
}

// ---- The bulk-out tables ----------------------------------------------------------------------

QString CBulk::GetBulkOutCategoryName(int category) const
{
    return (category >= 0 && category < m_BulkOut.size()) ? m_BulkOut.at(category).name : QString();
}

int CBulk::GetBulkOutCategoryInfo(int16_t category, BULKOUT& info) const
{
    if (category < 0 || category >= m_BulkOut.size())
        return 0;
    info = m_BulkOut.at(category);
    return 1;
}

int CBulk::GetBulkOutItemNum(int16_t category) const
{
    return (category >= 0 && category < m_BulkOut.size()) ? m_BulkOut.at(category).itemCount : 0;
}

// Categories -1, -2 and -3 index the current-voice items directly. Any other category maps i
// through its item list into m_BulkOutItems; for example, items {5, 7} with i = 1 give
// m_BulkOutItems[7]. n is unsigned, so only its upper bound is checked.
const BULKOUTITEM* CBulk::outItem(int16_t category, int16_t i) const
{
    if (category == -1 || category == -2 || category == -3)
        return (i >= 0 && i < m_CurrentItems.size()) ? &m_CurrentItems.at(i) : nullptr;
    if (category < 0 || category >= m_BulkOut.size())
        return nullptr;
    const BULKOUT& list = m_BulkOut.at(category);
    if (i < 0 || i >= list.items.size())
        return nullptr;
    const int n = list.items.at(i);
    return n < m_BulkOutItems.size() ? &m_BulkOutItems.at(n) : nullptr;
}

int CBulk::GetBulkOutItemInfo(int16_t category, int16_t i, BULKOUTITEM& item) const
{
    const BULKOUTITEM* found = outItem(category, i);
    if (!found)
        return 0;
    item = *found;
    return 1;
}

BULKOUTITEM CBulk::GetBulkOutItemInfo(int16_t category, int16_t i) const
{
    const BULKOUTITEM* found = outItem(category, i);
    return found ? *found : BULKOUTITEM();
}

BULKOUTITEM CBulk::GetBulkOutEditBuffItemInfo(int16_t n) const
{
    return (n >= 0 && n < m_CurrentItems.size()) ? m_CurrentItems.at(n) : BULKOUTITEM();
}

bool CBulk::IsBulkHeader(int16_t category, int16_t i) const
{
    const BULKOUTITEM* item = outItem(category, i);
    // An item has a header only when its header bytes are present and the first byte is not 0xFF.
    return item && !item->header.isEmpty() && uint8_t(item->header.at(0)) != 0xFF;
}

int CBulk::GetBulkOutNum(int16_t category, int16_t i) const
{
    const BULKOUTITEM* item = outItem(category, i);
    if (!item)
        return 0;
    // An item with a header counts two messages more than its blkSize; blkSize 10 gives 12.
    return item->blkSize + (IsBulkHeader(category, i) ? 2 : 0);
}

// The number of voices is the product of (headerHigh - headerLow + 1) over the header bytes; low
// 00 00 and high 00 7F give 128. An item without a header gives 0.
int CBulk::GetBulkOutHdrNum(int16_t category, int16_t i) const
{
    if (!IsBulkHeader(category, i))
        return 0;
    const BULKOUTITEM* item = outItem(category, i);
    const int length = int(std::min(item->headerLow.size(), item->headerHigh.size()));
    int voices = 1;
    for (int k = 0; k < length; ++k)
        voices *= uint8_t(item->headerHigh.at(k)) - uint8_t(item->headerLow.at(k)) + 1;
    return voices;
}

int CBulk::GetBulkOutTotalNum(int16_t category) const
{
    int total = 0;
    // A category out of range has no items, so its total is 0.
    const int items = (category >= 0 && category < m_BulkOut.size()) ? int(m_BulkOut.at(category).items.size()) : 0;
    for (int i = 0; i < items; ++i)
        total += GetBulkOutNum(category, int16_t(i)) * GetBulkOutHdrNum(category, int16_t(i));
    return total;
}

bool CBulk::IsBulkStrageHeader(int i) const
{
    return i >= 0 && i < m_StrageHeaders.size() && !m_StrageHeaders.at(i).address.isEmpty();
}

bool CBulk::IsBulkStrageFooter(int i) const
{
    return i >= 0 && i < m_StrageFooters.size() && !m_StrageFooters.at(i).address.isEmpty();
}

HEADERCTR CBulk::GetBulkStrageHeaderInfo(int i) const
{
    return (i >= 0 && i < m_StrageHeaders.size()) ? m_StrageHeaders.at(i) : HEADERCTR();
}

HEADERCTR CBulk::GetBulkStrageFooterInfo(int i) const
{
    return (i >= 0 && i < m_StrageFooters.size()) ? m_StrageFooters.at(i) : HEADERCTR();
}

// Allocates count ranges with nothrow new, to be released by the caller with delete[]. A null
// output pointer or a negative count returns 0 without writing. A count of 0 allocates an empty
// array and returns 1.
int CBulk::NewBULKADRSINFO(BULKADRSINFO** ranges, int16_t count)
{
    if (!ranges || count < 0)
        return 0;
    *ranges = new (std::nothrow) BULKADRSINFO[size_t(count)];
    return *ranges ? 1 : 0;
}

// ---- The request tables -----------------------------------------------------------------------

QString CBulk::GetBulkReqCategoryName(int row) const
{
    return (row >= 0 && row < m_ReqCategories.size()) ? m_ReqCategories.at(row).name : QString();
}

int CBulk::GetBulkReqTotalNum(int16_t row) const
{
    // A row outside the request categories gives 0, as does an empty category.
    return requestTotal(m_ReqCategories, row);
}

int CBulk::GetPresetVoiceBulkReqTotalNum(int16_t row) const
{
    // Counts the same way as GetBulkReqTotalNum, but over the preset categories, which are empty
    // when no preset list was loaded.
    return requestTotal(m_PresetReqCategories, row);
}
