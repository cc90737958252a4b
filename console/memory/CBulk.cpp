#include "CBulk.h"

#include "CEditorBlk.h"
#include "CIniFileJob.h"
#include "CLibraryFile.h"
#include "CMem.h"
#include "CMidiCtrl.h"
#include "CMidiFormat.h"
#include "CPrmCtrl.h"
#include "CVceMem.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr int kParts = 16;
constexpr size_t kSectionNameSize = 64;
// Room for the longest address a request or dump carries.
constexpr int kAddressRoom = 128;

QByteArray key(int i)
{
    return QByteArray::number(i);
}

// The next token as `length` address bytes.
QByteArray hexToken(CIniFileJob& ini, int length)
{
    return CMem::HexToBytes(ini.NextToken(), length);
}

// Visits the single addresses of a range, the last byte first: a byte whose low and high differ
// runs from low to high while the other bytes keep what they hold at that moment. A range whose
// low and high are equal everywhere is its start address alone. `visit` answers false to stop;
// the result is false when it stopped.
template <typename Visit>
bool forEachAddress(const QByteArray& start, const QByteArray& low, const QByteArray& high, Visit visit)
{
    const int length = int(std::min({start.size(), low.size(), high.size()}));
    const int size = int(start.size());
    // The lookups that take the address may read it with another type's address length; the
    // zeros behind it keep them inside the buffer.
    QByteArray address = start;
    address.resize(std::max(size, kAddressRoom), '\0');
    uint8_t* bytes = reinterpret_cast<uint8_t*>(address.data());
    if (low.left(length) == high.left(length))
        return visit(bytes, size);
    for (int k = length - 1; k >= 0; --k) {
        const int from = uint8_t(low.at(k));
        const int to = uint8_t(high.at(k));
        if (from == to)
            continue;
        // 0xFF closes the run: the byte cannot count past it.
        for (int value = from; value <= to && value <= 0xFF; ++value) {
            bytes[k] = uint8_t(value);
            if (!visit(bytes, size))
                return false;
        }
    }
    return true;
}

// A zero-padded copy of `length` bytes, at least `minimum` long, so that a template whose address
// is longer than the definition's never reads past it. Null when memory runs out.
std::unique_ptr<uint8_t[]> addressCopy(const uint8_t* address, int length, int minimum)
{
    const int size = std::max({length, minimum, 1});
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[size_t(size)]);
    if (!copy)
        return nullptr;
    std::memset(copy.get(), 0, size_t(size));
    if (address && length > 0)
        std::memcpy(copy.get(), address, size_t(length));
    return copy;
}

std::unique_ptr<uint8_t[]> addressCopy(const QByteArray& address, int minimum)
{
    return addressCopy(reinterpret_cast<const uint8_t*>(address.constData()), int(address.size()), minimum);
}

} // namespace

CBulk::CBulk()
{
    m_ProgressClock.start();
}

CBulk::~CBulk()
{
    FlushSendRequestList();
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

void CBulk::InitSet(CPrmCtrl* map, CEditorBlk* blocks, CVceMem* voices, CMidiFormat* templates)
{
    m_pPrmCtrl = map;
    m_pEditorBlk = blocks;
    m_pVceMem = voices;
    m_pMidiFormat = templates;
}

int CBulk::adrLen(int16_t type) const
{
    return m_pMidiFormat ? m_pMidiFormat->GetAdrLen(type) : 0;
}

// ---- Definition sections ----------------------------------------------------------------------

int CBulk::MakeList(const QString& path)
{
    m_Path = path;
    DeleteHeaderList();
    DeleteHooterList();
    DeleteBulkReqList();
    DeleteBulkOutList();
    DeleteBulkOutItemList();
    DeleteBulkOutCurrentVoiceItemList();
    DeleteEditBuffSelPrmChngList();
    DeleteBulkStrageList();
    DeletePresetBulkReqList();

    CIniFileJob ini(path);
    if (!ini.Opened() || !m_pMidiFormat)
        return CIniFileJob::FileJobErr();
    if (!MakeHeaderList(ini) || !MakeHooterList(ini) || !MakeBulkReqList(ini) || !MakeBulkOutList(ini)
        || !MakeBulkOutItemList(ini) || !MakeBulkOutCurrentVoiceItemList(ini) || !MakeEditBuffSelPrmChngList(ini)
        || !MakeBulkStrageList(ini) || !MakePresetBulkReqList(ini))
        return CIniFileJob::FileJobErr();
    return 1;
}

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
    if (current && ini.GetItem("ParameterChangeSize", number)) {
        if (!readRanges(number, 1, item.prmChanges))
            return 0;
        item.prmChangeCount = int16_t(item.prmChanges.size());
    }
    return 1;
}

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
            entry.data = hexToken(ini, entry.dataLength);
            const QByteArray value = ini.NextToken();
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
    const int categories = int(m_BulkOut.size());
    for (int i = 0; i < categories; ++i) {
        m_StrageHeaders.append(HEADERCTR());
        m_StrageFooters.append(HEADERCTR());
    }
    if (!ini.GetSection("multiple_bulk_control"))
        return 1;
    int number = 0;
    if (ini.GetItem("WaitTime", number))
        m_MultiWaitTime = number;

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
    m_PresetMode = (ini.GetSection("common_info") && ini.GetItem("preset_mode", number)) ? number : 0;
    if (m_PresetMode == 0)
        return 1;
    if (!ini.GetSection("preset_info") || !ini.GetItem("preset_file", m_PresetFile))
        return 1;
    m_ExplanationNo = ini.GetItem("explanation_no", number) ? number : 0;

    QList<BULKREQ> categories;
    int32_t timeOut = 0;
    int32_t waitTime = 0;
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
    return item && !item->header.isEmpty() && uint8_t(item->header.at(0)) != 0xFF;
}

int CBulk::GetBulkOutNum(int16_t category, int16_t i) const
{
    const BULKOUTITEM* item = outItem(category, i);
    if (!item)
        return 0;
    return item->blkSize + (IsBulkHeader(category, i) ? 2 : 0);
}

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

int CBulk::NewBULKADRSINFO(BULKADRSINFO** ranges, int16_t count)
{
    if (!ranges || count < 0)
        return 0;
    *ranges = new (std::nothrow) BULKADRSINFO[size_t(count)];
    return *ranges ? 1 : 0;
}

// ---- Building the queue -----------------------------------------------------------------------

void CBulk::queue(std::unique_ptr<uint8_t[]> bytes, int length)
{
    if (!bytes || length <= 0)
        return;
    MidiMessage message;
    message.length = length;
    message.bytes = std::move(bytes);
    m_SendQueue.push_back(std::move(message));
}

// Headers and footers are the dump template of MIDI type 0 with the address and no data.
void CBulk::queueHeaderFooter(CMidiCtrl& midi, const uint8_t* address, int length)
{
    queueBlock(midi, 0, address, length, nullptr, 0);
}

void CBulk::queueHeaderFooter(CMidiCtrl& midi, const QByteArray& address)
{
    queueHeaderFooter(midi, reinterpret_cast<const uint8_t*>(address.constData()), int(address.size()));
}

void CBulk::queueBlock(CMidiCtrl& midi, int16_t sendType, const uint8_t* address, int length, const uint8_t* data,
                       int size)
{
    const MIDI_TYPE type = m_pMidiFormat->GetMidiTypeInfo(sendType);
    const int templateLength = m_pMidiFormat->GetMidiFrmtInfo(type.format[MIDI_TYPE::BulkDump]).addressLength;
    const std::unique_ptr<uint8_t[]> padded = addressCopy(address, length, templateLength);
    if (!padded)
        return;
    int messageLength = 0;
    std::unique_ptr<uint8_t[]> message = midi.PreProcessBulkOut(sendType, padded.get(), data, size, messageLength);
    queue(std::move(message), messageLength);
}

void CBulk::queueParamChange(CMidiCtrl& midi, int16_t type, const uint8_t* address, const uint8_t* data, int size,
                             int rule)
{
    midi.PreProcessNextMessage();
    midi.ParamChange(type, address, data, size, rule);
    int length = 0;
    std::unique_ptr<uint8_t[]> message = midi.GetPreProcessedMessage(length);
    queue(std::move(message), length);
}

bool CBulk::queueFramedItem(CMidiCtrl& midi, const BULKOUTITEM& item, const BlockSupplier& supply)
{
    // An allocation failure here ends the build like a missing block.
    const std::unique_ptr<uint8_t[]> header = addressCopy(item.header, 0);
    const std::unique_ptr<uint8_t[]> footer = addressCopy(item.footer, 0);
    bool complete = header && footer;
    if (complete && item.controlSend)
        queueHeaderFooter(midi, header.get(), int(item.header.size()));
    for (int r = 0; complete && r < item.ranges.size(); ++r) {
        const BULKADRSINFO& range = item.ranges.at(r);
        complete = forEachAddress(range.start, range.low, range.high,
                                  [&](const uint8_t* address, int length) { return supply(range, address, length); });
    }
    if (complete && item.controlSend)
        queueHeaderFooter(midi, footer.get(), int(item.footer.size()));
    return complete;
}

int CBulk::SetBulkOutMidiHeaderFooter(const uint8_t* address)
{
    QMutexLocker lock(&m_QueueMutex);
    if (!m_pMidiFormat)
        return 1;
    CMidiCtrl midi(m_pPrmCtrl, 0);
    queueHeaderFooter(midi, address, adrLen(0));
    return 1;
}

int CBulk::SendEditBuffSelPrmChng(int16_t list, int, int16_t value)
{
    QMutexLocker lock(&m_QueueMutex);
    if (list < 0 || list >= m_SelLists.size() || !m_pMidiFormat)
        return 0;
    CMidiCtrl midi(m_pPrmCtrl, 0);
    for (const EDITBUFFSEL_DATA& entry : m_SelLists.at(list).entries) {
        const MIDI_TYPE type = m_pMidiFormat->GetMidiTypeInfo(entry.midiType);
        const MIDI_FRMT format = m_pMidiFormat->GetMidiFrmtInfo(type.format[MIDI_TYPE::ParamChange]);
        // A program change selects the voice being dumped; any other entry keeps its own data.
        const bool program = format.kind == MIDI_FRMT::ProgramChange && value != -1;
        const uint8_t selected = uint8_t(value);
        const std::unique_ptr<uint8_t[]> address = addressCopy(entry.address, format.addressLength);
        const std::unique_ptr<uint8_t[]> data =
            program ? addressCopy(&selected, 1, 1) : addressCopy(entry.data, entry.dataLength);
        if (!address || !data)
            continue;
        queueParamChange(midi, entry.midiType, address.get(), data.get(), program ? 1 : entry.dataLength, entry.value);
    }
    return 1;
}

void CBulk::queueSelect(int16_t byList, int16_t byCategory, int16_t value)
{
    if (m_SelMode == 0)
        SendEditBuffSelPrmChng(byList, 0, value);
    else if (m_SelMode == 1)
        SendEditBuffSelPrmChng(byCategory, 0, value);
}

void CBulk::startSend()
{
    m_State = 1;
    m_SendIndex = 0;
    ContinueSend();
}

bool CBulk::storedVoiceData(int16_t category, int16_t voice, int16_t type, const uint8_t* address, int length,
                            BLK& blk, BLKPRM& prm, uint8_t*& position, int16_t& stride) const
{
    uint8_t size = 0;
    return m_pEditorBlk->GetBlkPrm(type, address, blk, prm)
        && m_pVceMem->GetData(category, voice, address, position, size, stride, true, length);
}

int CBulk::BulkOutLibVce(int16_t category, int16_t voice)
{
    QMutexLocker lock(&m_QueueMutex);
    if (!m_pVceMem || !m_pEditorBlk || !m_pMidiFormat)
        return 0;
    const int16_t list = m_pVceMem->GetBulkOutListNo(category);
    if (list < 0 || list >= m_CurrentItems.size())
        return 0;
    const BULKOUTITEM item = m_CurrentItems.at(list);

    queueSelect(list, category, voice);
    CMidiCtrl midi(m_pPrmCtrl, 0);
    int voiceSize = 0;
    const uint8_t* voiceStart = m_pVceMem->GetVoiceMem(category, voice, &voiceSize);

    bool complete = queueFramedItem(midi, item, [&](const BULKADRSINFO& range, const uint8_t* address, int length) {
        BLK blk;
        BLKPRM prm;
        uint8_t* position = nullptr;
        int16_t stride = 0;
        if (!storedVoiceData(category, voice, range.midiType, address, length, blk, prm, position, stride))
            return false;
        if (!voiceStart || stride < 0 || position < voiceStart || position + stride > voiceStart + voiceSize)
            return false;
        midi.m_InsertValue0 = voice;
        queueBlock(midi, blk.sendType, address, length, position, stride);
        return true;
    });

    for (int r = 0; complete && r < item.prmChanges.size(); ++r) {
        const BULKADRSINFO& range = item.prmChanges.at(r);
        complete = forEachAddress(range.start, range.low, range.high, [&](const uint8_t* address, int length) {
            BLK blk;
            BLKPRM prm;
            uint8_t* position = nullptr;
            int16_t stride = 0;
            if (!storedVoiceData(category, voice, range.midiType, address, length, blk, prm, position, stride))
                return false;
            const std::unique_ptr<uint8_t[]> padded = addressCopy(address, length, adrLen(blk.sendType));
            if (!padded)
                return false;
            queueParamChange(midi, blk.sendType, padded.get(), position, prm.size, -1);
            return true;
        });
    }

    startSend();
    return 1;
}

int CBulk::BulkOutMulti()
{
    QMutexLocker lock(&m_QueueMutex);
    const int result = BulkOutLibVce(0, 0);
    // The end of a multi send re-sends the parts' mute and solo state.
    if (m_State == 1)
        m_State = 0;
    return result;
}

int CBulk::BulkOutEditBufVce(int16_t item, int, int compare, int category)
{
    QMutexLocker lock(&m_QueueMutex);
    if (item < 0 || item >= m_CurrentItems.size() || !m_pEditorBlk || !m_pMidiFormat)
        return 0;
    const BULKOUTITEM current = m_CurrentItems.at(item);
    m_SegmentBounds.clear();
    m_EditBuffTemplate = item;

    queueSelect(item, int16_t(category), m_EditBuffVoice);
    CMidiCtrl midi(m_pPrmCtrl, 0);
    queueFramedItem(midi, current, [&](const BULKADRSINFO& range, const uint8_t* address, int length) {
        BLK blk;
        BLKPRM prm;
        if (!m_pEditorBlk->GetBlkPrm(range.midiType, address, blk, prm))
            return false;
        int64_t offset = prm.offset;
        if (blk.adrsInfo && prm.rangeIndex < blk.adrsInfoSize) {
            const BLKADRINFO& info = blk.adrsInfo[prm.rangeIndex];
            const int32_t repeat = CEditorBlk::GetRepeatCount(address, length, info);
            if (repeat > 0)
                offset += int64_t(repeat) * info.stride;
        }
        const uint8_t* image = compare ? blk.cmpImage : blk.curImage;
        // A block whose lines would run past its image cannot be supplied.
        if (!image || blk.lineCount < 0 || offset < 0 || offset + blk.lineCount > blk.memSize)
            return false;
        queueBlock(midi, blk.sendType, address, length, image + offset, blk.lineCount);
        return true;
    });

    startSend();
    return 1;
}

int CBulk::BulkOutLibFileVce(CLibraryFile* file, int16_t category, int16_t voice)
{
    QMutexLocker lock(&m_QueueMutex);
    if (!file || !m_pVceMem || !m_pEditorBlk || !m_pMidiFormat || !m_pPrmCtrl)
        return 0;
    int32_t bank = -1;
    const uint8_t* position = file->GetVoiceAddress(category, voice, bank);
    const int16_t list = m_pVceMem->GetBulkOutListNo(category);
    if (!position || list < 0 || list >= m_CurrentItems.size())
        return 0;
    const BULKOUTITEM item = m_CurrentItems.at(list);
    m_SegmentBounds.clear();
    const int blocks = m_pPrmCtrl->GetBlkAdrs()->GetBlkAdrsSize(bank);

    queueSelect(list, category, -1);
    CMidiCtrl midi(m_pPrmCtrl, 0);
    const int length = adrLen(item.headerType);
    const std::unique_ptr<uint8_t[]> header = addressCopy(item.header.left(length), length);
    const std::unique_ptr<uint8_t[]> footer = addressCopy(item.footer.left(length), length);
    if (length > 0 && header && footer) {
        if (item.controlSend)
            queueHeaderFooter(midi, header.get(), length);
        bool complete = true;
        for (int i = 0; complete && i < blocks; ++i) {
            const LIBVCEDATA_ADRS block = file->GetVceDataFileBlk(bank, i);
            const int blockLength = adrLen(block.midiType);
            const std::unique_ptr<uint8_t[]> address = addressCopy(block.address.left(blockLength), blockLength);
            BLK blk;
            BLKPRM prm;
            complete = address != nullptr;
            if (complete) {
                // The file holds the mirror block's data under the address the instrument takes it at.
                m_pVceMem->CheckDuplicateAdrs(block.midiType, address.get(), blockLength, true);
                complete = m_pEditorBlk->GetBlkPrm(block.midiType, address.get(), blk, prm) && blk.lineCount >= 0;
            }
            if (complete) {
                queueBlock(midi, blk.midiType, address.get(), blockLength, position + prm.offset, blk.lineCount);
                position += prm.offset + blk.lineCount;
            }
        }
        if (complete && item.controlSend)
            queueHeaderFooter(midi, footer.get(), length);
    }

    startSend();
    return 1;
}

int CBulk::BulkOutCategory(int category, int)
{
    QMutexLocker lock(&m_QueueMutex);
    if (category < 0 || category >= m_BulkOut.size() || !m_pVceMem || !m_pEditorBlk || !m_pMidiFormat)
        return 0;
    const BULKOUT list = m_BulkOut.at(category);
    for (const uint8_t n : list.items) {
        if (n >= m_BulkOutItems.size())
            return 0;
    }

    CMidiCtrl midi(m_pPrmCtrl, 0);
    if (!m_MultipleBulk && IsBulkStrageHeader(category)) {
        const HEADERCTR& entry = m_StrageHeaders.at(category);
        queueHeaderFooter(midi, entry.address);
    }

    bool copied = true;
    for (int i = 0; copied && i < list.items.size(); ++i) {
        const BULKOUTITEM& item = m_BulkOutItems.at(list.items.at(i));
        const int length = adrLen(item.headerType);
        std::unique_ptr<uint8_t[]> header = addressCopy(item.header.left(length), length);
        std::unique_ptr<uint8_t[]> footer = addressCopy(item.footer.left(length), length);
        copied = header && footer;
        if (!copied || length == 0)
            continue;

        // The header's low and high bytes count the voices; the footer follows the header's count.
        const QByteArray low = item.headerLow.leftJustified(length, '\0', true);
        const QByteArray high = item.headerHigh.leftJustified(length, '\0', true);
        QList<int> countingBytes;
        for (int k = length - 1; k >= 0; --k) {
            if (low.at(k) != high.at(k))
                countingBytes.append(k);
        }
        if (countingBytes.isEmpty())
            countingBytes.append(length - 1);

        int16_t k = 0;
        for (const int byte : countingBytes) {
            for (int value = uint8_t(low.at(byte)); value <= uint8_t(high.at(byte)) && value <= 0xFF; ++value) {
                header[byte] = uint8_t(value);
                footer[byte] = uint8_t(value);
                if (item.controlSend)
                    queueHeaderFooter(midi, header.get(), length);
                for (const BULKADRSINFO& range : item.ranges) {
                    forEachAddress(range.start, range.low, range.high, [&](const uint8_t* address, int size) {
                        BLK blk;
                        BLKPRM prm;
                        uint8_t* position = nullptr;
                        uint8_t prmSize = 0;
                        int16_t stride = 0;
                        int voiceSize = 0;
                        const uint8_t* voiceStart = m_pVceMem->GetVoiceMem(item.category, k, &voiceSize);
                        // A block the voice or the editor blocks cannot supply is left out.
                        if (!m_pEditorBlk->GetBlkPrm(range.midiType, address, blk, prm)
                            || !m_pVceMem->GetData(item.category, k, address, position, prmSize, stride, false, 0)
                            || !voiceStart || stride < 0 || position < voiceStart
                            || position + stride > voiceStart + voiceSize)
                            return true;
                        midi.m_InsertValue0 = k;
                        queueBlock(midi, blk.sendType, address, size, position, stride);
                        return true;
                    });
                }
                if (item.controlSend)
                    queueHeaderFooter(midi, footer.get(), length);
                ++k;
            }
        }
    }

    if (m_MultipleBulk) {
        // The send starts from the multiple-bulk footer; each category closes a segment.
        m_SegmentBounds.append(int32_t(m_SendQueue.size()));
        return 1;
    }
    if (IsBulkStrageFooter(category)) {
        const HEADERCTR& entry = m_StrageFooters.at(category);
        queueHeaderFooter(midi, entry.address);
    }
    m_SendIndex = 0;
    m_State = 1;
    m_SegmentBounds.clear();
    ContinueSend();
    return 1;
}

int CBulk::BulkOutMultipleBulkHeader()
{
    QMutexLocker lock(&m_QueueMutex);
    m_SegmentBounds.clear();
    m_MultipleBulk = 1;
    if (IsBulkStrageHeader(0) && m_pMidiFormat) {
        CMidiCtrl midi(m_pPrmCtrl, 0);
        const HEADERCTR& entry = m_StrageHeaders.at(0);
        queueHeaderFooter(midi, entry.address);
    }
    return 1;
}

int CBulk::BulkOutMultipleBulkFooter()
{
    QMutexLocker lock(&m_QueueMutex);
    if (IsBulkStrageFooter(0) && m_pMidiFormat) {
        CMidiCtrl midi(m_pPrmCtrl, 0);
        const HEADERCTR& entry = m_StrageFooters.at(0);
        queueHeaderFooter(midi, entry.address);
    }
    m_SendIndex = 0;
    m_State = 1;
    m_MultipleBulk = 0;
    ContinueSend();
    return 1;
}

// ---- Sending ----------------------------------------------------------------------------------

unsigned CBulk::ContinueSend()
{
    QMutexLocker lock(&m_QueueMutex);
    const int32_t queued = int32_t(m_SendQueue.size());
    if ((m_State == 0 || m_State == 1) && m_SendIndex >= 0 && m_SendIndex < queued) {
        const MidiMessage& message = m_SendQueue[size_t(m_SendIndex)];
        CMidiCtrl midi(m_pPrmCtrl, 0);
        midi.SendExclMsg(message.bytes.get(), message.length);
        const int64_t sent = ++m_SendIndex;

        int64_t percent = 0;
        int segment = 0;
        if (m_MultipleBulk && !m_SegmentBounds.isEmpty()) {
            if (sent >= queued)
                return 1;
            const int bounds = int(m_SegmentBounds.size());
            segment = int(std::count_if(m_SegmentBounds.cbegin(), m_SegmentBounds.cend(),
                                        [sent](int32_t bound) { return bound <= sent; }));
            if (segment < bounds) {
                const int64_t start = segment > 0 ? m_SegmentBounds.at(segment - 1) : 0;
                const int64_t end = m_SegmentBounds.at(segment);
                percent = (sent - start) * 100 / (end - start);
            }
        } else {
            percent = sent * 100 / queued;
        }
        if (percent < 100)
            emit bulkSendProgressChanged(int(percent), segment);
        return 1;
    }

    const int32_t state = m_State;
    FlushSendRequestList();
    if (state == 0 && m_pPrmCtrl) {
        for (int part = 0; part < kParts; ++part) {
            m_pPrmCtrl->SetMuteStatus(part, m_pPrmCtrl->IsMuteStatus(part) != 0, true);
            m_pPrmCtrl->SetSoloStatus(part, m_pPrmCtrl->IsSoloStatus(part) != 0, true);
        }
    }
    if (state == 0 || state == 1) {
        m_State = 6;
        emit bulkSendProgressChanged(100, int(m_SegmentBounds.size()));
    } else {
        emit bulkSendProgressChanged(0, 0);
    }
    return 0;
}

void CBulk::FlushSendRequestList()
{
    QMutexLocker lock(&m_QueueMutex);
    m_SendQueue.clear();
    m_SendIndex = 0;
}

// ---- Requests ---------------------------------------------------------------------------------

namespace {

// The three kinds of edit buffer the probe asks for; a kind's position is its template number.
constexpr uint8_t kEditBuffAddress[3][3] = {{0x0E, 0x0F, 0x00}, {0x0E, 0x1F, 0x00}, {0x0E, 0x2F, 0x00}};
// Data messages between the header and the footer of a multi dump.
constexpr int32_t kMultiDataSets = 22;
constexpr qint64 kProgressInterval = 500;
// Header numbers above this one announce a voice that the instrument also holds in its edit buffer.
constexpr int16_t kLastStoredHeader = 10;
// Positions are counted in signed 16 bits: an end further on is never found.
constexpr int kMaxEndSearch = 32767;
// The instrument's identity in its reply: manufacturer, family (2), model (2), version (4).
constexpr uint8_t kIdentity[9] = {0x7D, 0x15, 0x00, 0x21, 0x00, 0x01, 0x00, 0x00, 0x00};

uint8_t byteAt(const QByteArray& bytes, int k)
{
    return k >= 0 && k < bytes.size() ? uint8_t(bytes.at(k)) : 0;
}

// The position of the first F7, or -1.
int endOf(const uint8_t* message, int length)
{
    const int limit = std::min(length, kMaxEndSearch);
    for (int i = 0; i < limit; ++i) {
        if (message[i] == 0xF7)
            return i;
    }
    return -1;
}

int requestTotal(const QList<BULKREQ>& categories, int row)
{
    if (row < 0 || row >= categories.size())
        return 0;
    int total = 0;
    for (const BULKREQADRS& entry : categories.at(row).entries) {
        const int length = int(std::min(entry.low.size(), entry.high.size()));
        int product = 1;
        for (int k = 0; k < length; ++k)
            product *= byteAt(entry.high, k) - byteAt(entry.low, k) + 1;
        total += product;
    }
    return total;
}

} // namespace

QString CBulk::GetBulkReqCategoryName(int row) const
{
    return (row >= 0 && row < m_ReqCategories.size()) ? m_ReqCategories.at(row).name : QString();
}

int CBulk::GetBulkReqTotalNum(int16_t row) const
{
    return requestTotal(m_ReqCategories, row);
}

int CBulk::GetPresetVoiceBulkReqTotalNum(int16_t row) const
{
    return requestTotal(m_PresetReqCategories, row);
}

void CBulk::SetBulkReqReady(bool ready)
{
    m_ReadyFlag = ready ? 1 : 0;
    if (ready)
        return;
    m_RxState = 0;
    m_Duplicate = 0;
    m_ErrorFlag = 0;
    m_ErrChecksum = 0;
    m_LastHeaderNo = -1;
    m_LastVoiceNo = -1;
}

void CBulk::ClearRxStatusAll()
{
    m_ReadyFlag = 1;
    m_ErrorFlag = 0;
    m_ErrChecksum = 0;
    m_ErrByteCount = 0;
    m_ErrDataSet = 0;
    m_RxState = 0;
    m_Duplicate = 0;
}

void CBulk::startRequest(const BULKREQ& category, int32_t state, int32_t expected)
{
    ClearRxStatusAll();
    m_StopFlag = 0;
    m_RunName = category.name;
    m_RunEntries = category.entries;
    m_RunCount = int16_t(m_RunEntries.size());
    m_State = state;
    m_ReqSent = 0;
    m_EntryIndex = 0;
    m_ByteStep = 0;
    m_CurValue = -1;
    m_ReqExpected = expected;
    m_NextReq = 1;
}

int CBulk::BulkReq(int row)
{
    if (row < 0 || row >= m_ReqCategories.size())
        return 0;
    startRequest(m_ReqCategories.at(row), 2, GetBulkReqTotalNum(int16_t(row)));
    m_RxHeaderNo = -1;
    m_RxVoiceNo = -1;
    m_LastHeaderNo = -1;
    m_LastVoiceNo = -1;
    ContinueRequest();
    return 1;
}

int CBulk::MultiReq()
{
    if (m_ReqCategories.isEmpty())
        return 0;
    startRequest(m_ReqCategories.at(0), 3, GetBulkReqTotalNum(0));
    m_RxHeaderNo = -1;
    m_RxVoiceNo = -1;
    m_LastHeaderNo = -1;
    m_LastVoiceNo = -1;
    ContinueRequest();
    return 1;
}

// The accepted and last completed numbers carry over from the request before.
int CBulk::PresetBulkReq(int row)
{
    if (row < 0 || row >= m_PresetReqCategories.size())
        return 0;
    startRequest(m_PresetReqCategories.at(row), 4, GetPresetVoiceBulkReqTotalNum(int16_t(row)));
    ContinueRequest();
    return 1;
}

void CBulk::PirelEditBuffBulkReq()
{
    ClearRxStatusAll();
    m_StopFlag = 0;
    m_RunCount = 0;
    m_State = 5;
    m_NextReq = 0;
    m_EditBuffTemplate = -1;
    m_Framed = 1;
    m_EntryIndex = 1;
    m_ReqSent = 1;
    m_ReqExpected = 1;
    // The instrument answers only for the kind its edit buffer holds, so all three are asked at
    // once; the replies are told apart by their header address, not by the requested one.
    const MIDI_FRMT request = m_pMidiFormat ? m_pMidiFormat->GetMidiFrmtInfo(
                                                  m_pMidiFormat->GetMidiTypeInfo(0).format[MIDI_TYPE::BulkRequest])
                                            : MIDI_FRMT();
    for (const auto& kind : kEditBuffAddress) {
        const std::unique_ptr<uint8_t[]> address = addressCopy(kind, 3, std::max<int>(kAddressRoom, request.addressLength));
        if (address)
            CMidiCtrl(m_pPrmCtrl, 0).BulkRequest(0, address.get(), nullptr, 0);
    }
}

void CBulk::sendRequest(int16_t type, const uint8_t* address, int length)
{
    ++m_ReqSent;
    m_ReqMidiType = type;
    m_ReqAdrsLen = int16_t(length);
    std::memset(m_ReqAdrs, 0, sizeof m_ReqAdrs);
    std::memcpy(m_ReqAdrs, address, size_t(length));
    if (!m_pMidiFormat)
        return;
    const MIDI_FRMT request =
        m_pMidiFormat->GetMidiFrmtInfo(m_pMidiFormat->GetMidiTypeInfo(type).format[MIDI_TYPE::BulkRequest]);
    // The request template may take more address bytes than the entry gives.
    const std::unique_ptr<uint8_t[]> padded = addressCopy(address, length, request.addressLength);
    if (padded)
        CMidiCtrl(m_pPrmCtrl, 0).BulkRequest(type, padded.get(), nullptr, 0);
}

int32_t CBulk::progressPercent() const
{
    if (m_ReqExpected <= 0)
        return 0;
    const int64_t percent = int64_t(m_ReqSent) * 100 / m_ReqExpected;
    return int32_t(std::clamp<int64_t>(percent, 0, 99));
}

bool CBulk::requestEntries()
{
    while (m_EntryIndex < m_RunCount && m_EntryIndex < m_RunEntries.size()) {
        if (m_ProgressClock.elapsed() > kProgressInterval) {
            emit bulkRcvProgressChanged(progressPercent());
            m_ProgressClock.restart();
        }
        // Each request waits for its reply.
        if (!m_NextReq)
            return false;
        m_NextReq = 0;

        const BULKREQADRS entry = m_RunEntries.at(m_EntryIndex);
        const int n = std::min(adrLen(entry.midiType), kAddressRoom);
        uint8_t address[kAddressRoom] = {};
        bool single = true;
        for (int k = 0; k < n; ++k) {
            address[k] = byteAt(entry.start, k);
            single = single && byteAt(entry.low, k) == byteAt(entry.high, k);
        }
        m_Framed = entry.framed;

        bool sent = false;
        if (single) {
            for (int k = 0; k < n; ++k)
                address[k] |= byteAt(entry.low, k);
            sendRequest(entry.midiType, address, n);
            sent = true;
            m_CurValue = -1;
            ++m_EntryIndex;
            m_ByteStep = 0;
        } else {
            // The last address byte runs first; each byte runs with the others at their start.
            const int k = n - 1 - m_ByteStep;
            if (k < 0) {
                ++m_ByteStep;
                m_CurValue = -1;
                m_NextReq = 1;
            } else {
                const int low = byteAt(entry.low, k);
                const int high = byteAt(entry.high, k);
                if (m_CurValue == -1)
                    m_CurValue = low;
                if (low != high) {
                    address[k] = uint8_t(m_CurValue);
                    sendRequest(entry.midiType, address, n);
                    sent = true;
                }
                ++m_CurValue;
                if (m_CurValue > high) {
                    m_CurValue = -1;
                    m_NextReq = 1;
                    ++m_ByteStep;
                }
            }
            if (m_ByteStep > n) {
                m_ByteStep = 0;
                m_CurValue = -1;
                ++m_EntryIndex;
                m_NextReq = 1;
            }
        }
        // A request that went out ends the step even when the next one may follow: going on at
        // once would send the next range (or finish) before the instrument answered this one.
        if (sent)
            return false;
    }
    return true;
}

void CBulk::finishRequest()
{
    if (m_pPrmCtrl) {
        if (m_State == 3) {
            // The multi arrived as voice 0 of category 0: make it the editor's state.
            m_pPrmCtrl->CopyToEditBuff(0, 0, false);
            m_pPrmCtrl->CopyParamSet();
            m_pPrmCtrl->ResetLink();
            m_pPrmCtrl->GetRemoteCtrlMng()->Refresh(15);
            m_pPrmCtrl->ResetSoloMuteMode();
        } else if (m_State == 4) {
            m_pPrmCtrl->StorePresetVoice();
        }
    }
    m_EntryIndex = 0;
    m_State = 6;
    SetBulkReqReady(false);
    emit bulkRcvProgressChanged(100);
}

void CBulk::ContinueRequest()
{
    if (m_State < 2 || m_State > 5)
        return;
    // One report per step; the error flag stays set, so that every later message is ignored.
    if (m_ErrChecksum) {
        m_ErrChecksum = 0;
        emit bulkRcvErrorOccurred(1);
        return;
    }
    if (m_ErrByteCount) {
        m_ErrByteCount = 0;
        emit bulkRcvErrorOccurred(2);
        return;
    }
    if (m_ErrDataSet) {
        m_ErrDataSet = 0;
        emit bulkRcvErrorOccurred(3);
        return;
    }
    if (!requestEntries())
        return;
    // A framed reply is complete only with its footer.
    if (m_Framed && m_RxState != 2)
        return;
    finishRequest();
}

void CBulk::StopRequests()
{
    {
        QMutexLocker lock(&m_QueueMutex);
        m_State = 6;
        FlushSendRequestList();
        m_MultipleBulk = 0;
    }
    disconnect();
}

// ---- Receiving --------------------------------------------------------------------------------

MIDI_FRMT CBulk::dumpFormat() const
{
    if (!m_pMidiFormat)
        return MIDI_FRMT();
    return m_pMidiFormat->GetMidiFrmtInfo(m_pMidiFormat->GetMidiTypeInfo(m_ReqMidiType).format[MIDI_TYPE::BulkDump]);
}

int CBulk::MidiRecieve(const uint8_t* message, int length)
{
    if (m_ErrorFlag)
        return 1;
    if (!message || length <= 0 || !TestBasicForm(message, length))
        return 0;
    bool changed = false;
    RxBulk(message, length, changed);
    ContinueRequest();
    return 1;
}

bool CBulk::TestBasicForm(const uint8_t* message, int length) const
{
    const MIDI_FRMT format = dumpFormat();
    const int size = int(std::min<qsizetype>(format.length, format.bytes.size()));
    if (size <= 0 || length < size)
        return false;
    const uint8_t device = m_pPrmCtrl ? m_pPrmCtrl->GetDeviceNo() : 0;
    for (int i = 0; i < size; ++i) {
        const uint8_t received = message[i];
        const uint8_t expected = uint8_t(format.bytes.at(i));
        if (i == format.devicePos) {
            if ((received != device && received != 0x7F) || (received & 0xF0) != expected)
                return false;
        } else if (received != expected) {
            return false;
        }
    }
    return true;
}

// A template without a checksum has nothing to test here; the message must still end.
bool CBulk::TestCheckSum(const uint8_t* message, int length) const
{
    const int end = endOf(message, length);
    if (end < 0)
        return false;
    const MIDI_FRMT format = dumpFormat();
    if (format.checksumStart < 0)
        return true;
    const int c = end - 1;
    if (c - format.checksumStart < 1)
        return false;
    return message[c] == CMidiCtrl::GetCheckSum(message + format.checksumStart, c - format.checksumStart);
}

// The count covers the data and the checksum behind the address; a template without a count
// has nothing to test here.
bool CBulk::TestByteCount(const uint8_t* message, int length) const
{
    const int end = endOf(message, length);
    if (end < 0)
        return false;
    const MIDI_FRMT format = dumpFormat();
    if (format.byteCountPos < 0)
        return true;
    if (format.byteCountPos + 1 >= length)
        return false;
    const int n = end - (format.addressPos + format.addressLength);
    return n - 1 == message[format.byteCountPos] * 256 + message[format.byteCountPos + 1];
}

bool CBulk::TestDataSetNum(int16_t header) const
{
    if (m_State == 3)
        return m_DataSetCount == kMultiDataSets;
    // A header number that names no category has no number to meet.
    if (!m_pVceMem || !m_pPrmCtrl || header < 0 || header >= m_pVceMem->GetVoiceMemCategorySize())
        return false;
    const int tpl = m_pVceMem->GetVoiceMemCategoryInfo(header).templateNo;
    return m_DataSetCount == m_pPrmCtrl->GetBlkAdrs()->GetBlkAdrsSize(tpl);
}

namespace {

// The first form the address matches: where a form's low and high bytes differ the address byte
// lies between them, elsewhere it equals the form's own byte. A form whose number position lies
// outside the compared bytes cannot give a voice number and does not match.
bool matchForm(const QList<HEADERCTR>& forms, const uint8_t* address, int length, int16_t& header, int16_t& voice)
{
    for (const HEADERCTR& form : forms) {
        const int compared = int(std::min({qsizetype(length), form.address.size(), form.low.size(), form.high.size()}));
        if (form.numberPos >= compared)
            continue;
        bool match = true;
        for (int j = 0; match && j < compared; ++j) {
            const uint8_t low = byteAt(form.low, j);
            const uint8_t high = byteAt(form.high, j);
            match = low != high ? (address[j] >= low && address[j] <= high) : address[j] == byteAt(form.address, j);
        }
        if (!match)
            continue;
        header = form.headerNo;
        voice = int16_t(address[form.numberPos] - byteAt(form.low, form.numberPos));
        return true;
    }
    return false;
}

} // namespace

bool CBulk::HeaderCtrl(const uint8_t* address, int length, int16_t& header, int16_t& voice) const
{
    return matchForm(m_Headers, address, length, header, voice);
}

bool CBulk::FooterCtrl(const uint8_t* address, int length, int16_t& header, int16_t& voice) const
{
    return matchForm(m_Footers, address, length, header, voice);
}

void CBulk::setError(int32_t& kind)
{
    m_ErrorFlag = 1;
    kind = 1;
}

CBulk::Stored CBulk::storeVoice(int16_t header, int16_t voice, const uint8_t* address, const uint8_t* data,
                                int available, bool& changed)
{
    if (!m_pVceMem)
        return Stored::Refused;
    uint8_t* position = nullptr;
    int16_t stride = 0;
    uint8_t size = 0;
    int voiceSize = 0;
    const uint8_t* start = m_pVceMem->GetVoiceMem(header, voice, &voiceSize);
    if (!start || !m_pVceMem->GetAdrsPos(header, voice, address, position, stride, size) || stride < 0
        || position + stride > start + voiceSize)
        return Stored::Refused;
    if (stride > available)
        return Stored::TooShort;
    return m_pVceMem->SetBulk(header, voice, address, data, changed) ? Stored::Done : Stored::Refused;
}

CBulk::Stored CBulk::storeBlock(const uint8_t* address, const uint8_t* data, int available)
{
    BLK blk;
    if (!m_pPrmCtrl || !m_pEditorBlk || !m_pEditorBlk->GetBlk(m_ReqMidiType, address, blk) || !blk.curImage
        || blk.memSize <= 0)
        return Stored::Refused;
    // The whole image is taken from the message.
    if (blk.memSize > available)
        return Stored::TooShort;
    return m_pPrmCtrl->SetBlkData(m_ReqMidiType, address, data) ? Stored::Done : Stored::Refused;
}

void CBulk::RxBulk(const uint8_t* message, int length, bool& changed)
{
    changed = false;
    if (m_State == 0 || m_State == 1 || m_State == 6)
        return;
    if (!TestCheckSum(message, length)) {
        setError(m_ErrChecksum);
        return;
    }
    if (!TestByteCount(message, length)) {
        setError(m_ErrByteCount);
        return;
    }

    const MIDI_FRMT format = dumpFormat();
    const int addressLength = std::clamp<int>(format.addressLength, 0, kAddressRoom);
    // A zero-padded copy: the lookups may read the address with a longer type's length.
    uint8_t address[kAddressRoom] = {};
    const int present = std::clamp(length - format.addressPos, 0, addressLength);
    if (present > 0)
        std::memcpy(address, message + format.addressPos, size_t(present));
    const int dataPos = format.addressPos + addressLength;
    // The data ends before the checksum byte and the closing F7: a reply cut short by a byte or
    // two must not store its checksum and F7 as data.
    const int trailer = 1 + (format.checksumStart != -1 ? 1 : 0);
    const int available = std::max(0, length - dataPos - trailer);
    const uint8_t* data = available > 0 ? message + dataPos : nullptr;

    if (!m_Framed) {
        const Stored stored = (m_RxHeaderNo == 1 || m_RxVoiceNo == -1)
            ? storeBlock(address, data, available)
            : storeVoice(m_RxHeaderNo, m_RxVoiceNo, address, data, available, changed);
        if (stored == Stored::TooShort) {
            setError(m_ErrByteCount);
            return;
        }
        m_NextReq = 1;
        m_RxState = 3;
        return;
    }

    int16_t header = -1;
    int16_t voice = -1;
    if (HeaderCtrl(address, addressLength, header, voice)) {
        m_Duplicate = (header == m_LastHeaderNo && voice == m_LastVoiceNo) ? 1 : 0;
        m_DataSetCount = 0;
        if (m_State == 5) {
            m_EditBuffTemplate = -1;
            int kind = -1;
            for (int i = 0; i < 3 && kind < 0; ++i) {
                if (std::memcmp(address, kEditBuffAddress[i], 3) == 0)
                    kind = i;
            }
            if (kind >= 0 && !m_Duplicate) {
                m_RxState = 1;
                m_RxHeaderNo = header;
                m_RxVoiceNo = voice;
                m_Duplicate = 0;
                m_EditBuffTemplate = kind;
                m_EditBuffCategory = -1;
                m_EditBuffVoice = -1;
                m_NextReq = 0;
                return;
            }
        } else if (std::memcmp(address, m_ReqAdrs, size_t(std::clamp<int>(m_ReqAdrsLen, 0, kAddressRoom))) == 0
                   && !m_Duplicate) {
            m_RxState = 1;
            m_RxHeaderNo = header;
            m_RxVoiceNo = voice;
            m_NextReq = 0;
            return;
        }
        m_NextReq = 0;
        m_RxState = 0;
        return;
    }

    if (FooterCtrl(address, addressLength, header, voice)) {
        if (!TestDataSetNum(header)) {
            setError(m_ErrDataSet);
            return;
        }
        if (m_RxState == 1 && header == m_RxHeaderNo && voice == m_RxVoiceNo && !m_Duplicate) {
            m_RxState = 2;
            m_LastHeaderNo = header;
            m_LastVoiceNo = voice;
            m_NextReq = 1;
            if (header > kLastStoredHeader && m_pPrmCtrl)
                m_pPrmCtrl->CopyToEditBuff(header, voice, false);
        } else {
            m_NextReq = 0;
        }
        return;
    }

    ++m_DataSetCount;
    if (m_RxState != 1)
        return;
    Stored stored = storeVoice(m_RxHeaderNo, m_RxVoiceNo, address, data, available, changed);
    if (stored == Stored::Refused)
        stored = storeBlock(address, data, available);
    if (stored == Stored::TooShort)
        setError(m_ErrByteCount);
}

// ---- Identity ---------------------------------------------------------------------------------

void CBulk::IdentityReq()
{
    ClearRxStatusAll();
    CMidiCtrl(m_pPrmCtrl, 0).IdentityRequest(m_pPrmCtrl ? m_pPrmCtrl->GetDeviceNo() : 0);
}

int CBulk::IsIdentityReply(const uint8_t* message, int length) const
{
    constexpr int kReplyLength = 15;
    if (!message || length < kReplyLength)
        return 0;
    const uint8_t device = m_pPrmCtrl ? m_pPrmCtrl->GetDeviceNo() : 0;
    if (message[0] != 0xF0 || message[1] != 0x7E || (message[2] != 0x7F && message[2] != device)
        || message[3] != 0x06 || message[4] != 0x02 || message[kReplyLength - 1] != 0xF7)
        return 0;
    return std::memcmp(message + 5, kIdentity, sizeof kIdentity) == 0 ? 1 : 0;
}
