/*
 * Loads rules from an INI file: section param_special_func names the rule sections. Each rule
 * turns every item into paired entries of list A and list B, one per repeated part. FindSpParam
 * returns the first rule and index holding an address. CheckSpParam acts only on
 * arpeggio-exclusive rules: when a part with its list-A arpeggio switch on disagrees in its list-B
 * value with another part whose switch is on, one switch is cleared in the stored data and the
 * address goes onto CPrmCtrl's changed-address queue. Without InitSet's CPrmCtrl, values read as
 * absent and no check changes anything.
 */
#include "CSpecialPrmInfo.h"

#include "CIniFileJob.h"
#include "CMem.h"
#include "CPrmCtrl.h"
#include "ParamMapUtilities.h"

#include <QByteArrayList>

#include <cstring>
#include <utility>

namespace {

// The arpeggio switch of a part's switch parameter.
constexpr uint8_t kArpeggioBit = 0x02;
// Clears the switch; the top bit goes too, as a MIDI data byte never has it.
constexpr uint8_t kArpeggioClear = 0x7D;

bool listsAddress(const PRM_ADDRESS& entry, int type, const uint8_t* address, int length)
{
    // An entry longer than length still matches on its first length bytes.
    return entry.midiType == type && entry.address.size() >= length
        && std::memcmp(entry.address.constData(), address, size_t(length)) == 0;
}

} // namespace

CSpecialPrmInfo::~CSpecialPrmInfo()
{
    DeleteList();
}

void CSpecialPrmInfo::InitSet(CMidiFormat* format, CPrmCtrl* map)
{
    m_pMidiFormat = format;
    m_pPrmCtrl = map;
}

int CSpecialPrmInfo::MakeList(const QString& path)
{
    // A rebuild appends the rules again; the first match decides, so the copies change nothing.
    m_path = path;
    CIniFileJob ini(path);
    if (!ini.Opened())
        return CIniFileJob::FileJobErr();

    QByteArrayList sections;
    int size = 0;
    if (ini.GetSection("param_special_func") && ini.GetItem("size", size)) {
        for (int i = 0; i < size; ++i) {
            QByteArray name;
            if (ini.GetItem(QByteArray::number(i), name))
                sections.append(name);
        }
    }
    for (const QByteArray& section : std::as_const(sections)) {
        SPECIAL_PRM_DATA rule;
        if (readRule(ini, QString::fromLatin1(section), rule))
            m_rules.append(rule);
    }
    return 1;
}

int CSpecialPrmInfo::readRule(CIniFileJob& ini, const QString& section, SPECIAL_PRM_DATA& rule)
{
    int funcType = 0;
    int repeats = 0;
    int size = 0;
    QByteArray value;
    if (!ini.GetSection(section) || !ini.GetItem("func_type", funcType) || !ini.GetItem("repeat_cnt", repeats)
        || !ini.GetItem(QByteArrayLiteral("repeat_address"), value))
        return 0;

    // The second stride fixes the address length of the whole section.
    const QByteArray strideAText = ini.FirstToken(value);
    const QByteArray strideBText = ini.NextToken();
    // The length is half the text length of the second stride; for example "000100" gives three
    // bytes.
    const int length = int(strideBText.size() / 2);
    QByteArray strideA;
    QByteArray strideB;
    if (length <= 0 || !CMem::ToAddress(strideAText, length, strideA) || !CMem::ToAddress(strideBText, length, strideB)
        || !ini.GetItem("param_size", size))
        return 0;

    // Every item spreads over all parts; several items follow one another in the lists.
    rule.funcType = funcType;
    // A repeat count of zero or less still yields one part.
    const int parts = repeats > 0 ? repeats : 1;
    for (int i = 0; i < size; ++i) {
        PRM_ADDRESS a;
        PRM_ADDRESS b;
        if (!ini.GetItem(QByteArray::number(i), value))
            return 0;
        a.midiType = int16_t(CIniFileJob::DecimalOf(ini.FirstToken(value)));
        if (!CMem::ToAddress(ini.NextToken(), length, a.address))
            return 0;
        b.midiType = int16_t(CIniFileJob::DecimalOf(ini.NextToken()));
        if (!CMem::ToAddress(ini.NextToken(), length, b.address))
            return 0;
        const QByteArray firstA = a.address;
        const QByteArray firstB = b.address;
        // Entry k of each list comes from AddRepeatStride applied to the item's first address, its
        // stride and k. Items follow one another, so with 16 parts item 1, part 3 sits at index
        // 19.
        for (int k = 0; k < parts; ++k) {
            a.address = AddRepeatStride(firstA, strideA, uint32_t(k));
            b.address = AddRepeatStride(firstB, strideB, uint32_t(k));
            rule.listA.append(a);
            rule.listB.append(b);
        }
    }
    return 1;
}

void CSpecialPrmInfo::DeleteList()
{
    m_rules.clear();
}

const SPECIAL_PRM_DATA* CSpecialPrmInfo::GetSpecialPrmData(int n) const
{
    return (n >= 0 && n < m_rules.size()) ? &m_rules.at(n) : nullptr;
}

int CSpecialPrmInfo::FindSpParam(int type, const uint8_t* address, int length, bool& inListB, int& repeat) const
{
    if (!address || length < 0)
        return -1;
    // Rules are searched in file order and list A before list B, so the first hit decides. The
    // repeat is the list index, not a part number.
    for (int r = 0; r < m_rules.size(); ++r) {
        const SPECIAL_PRM_DATA& rule = m_rules.at(r);
        for (int k = 0; k < rule.listA.size(); ++k) {
            if (listsAddress(rule.listA.at(k), type, address, length)) {
                inListB = false;
                repeat = k;
                return r;
            }
        }
        for (int k = 0; k < rule.listB.size(); ++k) {
            if (listsAddress(rule.listB.at(k), type, address, length)) {
                inListB = true;
                repeat = k;
                return r;
            }
        }
    }
    return -1;
}

int CSpecialPrmInfo::CheckSpParam(int type, const uint8_t* address, int length)
{
    bool inListB = false;
    int repeat = -1;
    const int r = FindSpParam(type, address, length, inListB, repeat);
    if (r < 0 || m_rules.at(r).funcType != kArpeggioExclusive)
        return 0;
    return checkArpeggio(m_rules.at(r), inListB, repeat);
}

int CSpecialPrmInfo::checkArpeggio(const SPECIAL_PRM_DATA& rule, bool inListB, int k)
{
    // Acts only when the part's own switch is on and at least one other part also has its switch
    // on.
    if (k < 0 || k >= rule.listA.size() || k >= rule.listB.size())
        return 0;
    uint8_t* own = valueOf(rule.listA.at(k));
    if (!own || !(*own & kArpeggioBit))
        return 0;

    QList<std::pair<int, uint8_t*>> others;
    for (int i = 0; i < rule.listA.size(); ++i) {
        if (i == k)
            continue;
        uint8_t* other = valueOf(rule.listA.at(i));
        if (other && (*other & kArpeggioBit))
            others.append({i, other});
    }
    if (others.isEmpty())
        return 0;

    const uint8_t* ownSecond = valueOf(rule.listB.at(k));
    if (!ownSecond)
        return 0;
    // The part's list-B value is what every other switched-on part must match.
    const uint8_t shared = *ownSecond;

    int result = 0;
    for (const auto& [i, otherSwitch] : std::as_const(others)) {
        if (i >= rule.listB.size())
            return 0;
        const uint8_t* second = valueOf(rule.listB.at(i));
        if (!second)
            return 0;
        if (*second == shared)
            continue;
        // Changing the second parameter takes the arpeggio away from the part that changed;
        // switching the arpeggio on takes it away from every part that disagrees.
        if (inListB) {
            *own &= kArpeggioClear;
            queue(rule.listA.at(k));
            return 1;
        }
        *otherSwitch &= kArpeggioClear;
        queue(rule.listA.at(i));
        result = 1;
    }
    return result;
}

uint8_t* CSpecialPrmInfo::valueOf(const PRM_ADDRESS& parameter) const
{
    // Callers use only the first byte; the pointer refers to CPrmCtrl's stored value, so writes
    // through it change that value in place.
    if (!m_pPrmCtrl)
        return nullptr;
    uint8_t* data = nullptr;
    uint8_t size = 0;
    if (!m_pPrmCtrl->GetData(parameter.midiType, reinterpret_cast<const uint8_t*>(parameter.address.constData()), data,
                             size)
        || !data || size == 0)
        return nullptr;
    return data;
}

void CSpecialPrmInfo::queue(const PRM_ADDRESS& parameter)
{
    if (!m_pPrmCtrl)
        return;
    const QByteArray& bytes = parameter.address;
    CPrmCtrl::EditorAddressChange change;
    // Same mapping as changeOf in CPrmCtrlPartStatus: the high byte becomes the type, the mid byte
    // the part and the low byte the parameter, with missing bytes read as 0.
    change.type = bytes.size() > 0 ? uint8_t(bytes.at(0)) : 0;
    change.part = bytes.size() > 1 ? uint8_t(bytes.at(1)) : 0;
    change.parameter = bytes.size() > 2 ? uint8_t(bytes.at(2)) : 0;
    m_pPrmCtrl->EditorAddressChanged(change);
}
