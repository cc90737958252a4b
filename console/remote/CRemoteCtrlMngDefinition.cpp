/*
 * Finds the surface's definition file and fills the manager's tables from its sections, then reads
 * the category lists from parts.ini in the same folder. MakeList scans the folder's .tpr files in
 * a fixed order and keeps the first whose [Support] list matches the device. It then calls each
 * Read method once on that file. The order matters because later readers use tables that earlier
 * ones filled: WindowList looks up WindowFormat entries, and the window tree looks up WindowList
 * names. Readers report problems through ShowError and return 1 or 0, and MakeList runs all of
 * them even after a failure.
 */
#include "CRemoteCtrlMng.h"

#include "DefinitionText.h"

#include <CIniFileJob.h>
#include <NS_Utilities.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

using namespace DefinitionText;

namespace {

// Device names by device type.
const char* const _REMOTE_TYPE_NAME[] = {"NONE", "ZK9"};

// Exact item counts the key, fader and encoder ID lists must have, and the number of readers
// MakeList runs; kReaderCount must match the braced list there.
constexpr int kKeyCount = 61;
constexpr int kFaderCount = 9;
constexpr int kEncoderCount = 8;
constexpr int kReaderCount = 19;
// Caps in bytes on fill text and on a category's long and short names; longer text is cut, not
// refused.
constexpr qsizetype kFillTextMax = 57;
constexpr qsizetype kLongNameMax = 49;
constexpr qsizetype kShortNameMax = 29;
// Category sections ParamSelectType1 to ParamSelectType9 are tried in turn.
constexpr int kCategoryTypes = 9;

const char* const kNumberNotRight = "Number of \"%s\" is not right...(%d)\nSECTION [%s]";
const char* const kMustBeOne = "A value of \"%s\" must be 1, but becomes %d...\nSECTION [%s]";

// One of the surface's fixed-size hexadecimal lists; `record` makes item n's record of its value.
template <typename Record>
bool ReadIdList(CIniFileJob& job, const char* section, int count, const char* countMessage,
                std::vector<Record>& table, Record (*record)(int, int))
{
    table.clear();
    // Any size other than count is refused with countMessage, which takes the expected count as
    // its one argument.
    const auto checkSize = [&](int size) {
        if (size == count)
            return true;
        ShowError(countMessage, count);
        return false;
    };
    return ReadList(job, section, checkSize, [&](int n, const QByteArray& value) {
        // Each value is parsed as hexadecimal, and record turns item n and that number into one
        // table entry.
        table.push_back(record(n, Hex(value)));
        return true;
    });
}

// A list whose "Size" must be 1: its item "0".
bool ReadSingleItem(CIniFileJob& job, const char* section, QByteArray& item)
{
    // Any other size, 0 included, fails with the section's name in the message.
    const auto checkSize = [&](int size) {
        if (size == 1)
            return true;
        ShowError(kMustBeOne, "Size", size, section);
        return false;
    };
    return ReadList(job, section, checkSize, [&](int, const QByteArray& value) {
        item = value;
        return true;
    });
}

} // namespace

// ---- Finding the file ---------------------------------------------------------------------------

int CRemoteCtrlMng::MakeList(QString folder)
{
    // A device type of 2 or more falls back to index 0, the "NONE" name.
    const QString device = QString::fromLatin1(_REMOTE_TYPE_NAME[m_deviceType < 2 ? m_deviceType : 0]);
    // The module's folders are spelt either way; the listing needs the folder as it is on disk.
    const QString resolved = NS_Utilities::resolveCaseInsensitive(folder);
    // Only names matching *.tpr are listed; hidden and system entries count too, while . and ..
    // are left out.
    QFileInfoList entries = QDir(resolved).entryInfoList(
        {QStringLiteral("*.tpr")}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    // Largest first, equal sizes by name: the order does not depend on the file system's.
    std::sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        // For files c, b and a of 900, 400 and 400 bytes, the order is c, a, b.
        if (a.size() != b.size())
            return a.size() > b.size();
        return a.fileName() < b.fileName();
    });
    // Cleared so that a folder with no match leaves no file from an earlier call.
    m_definitionFile.clear();
    for (const QFileInfo& entry : entries) {
        const QString path = resolved + QLatin1Char('/') + entry.fileName();
        // The first file in that order whose [Support] list matches the device wins, and later
        // ones are not opened.
        if (CheckTempFileSupport(path, device) == 1) {
            m_definitionFile = path;
            break;
        }
    }
    if (m_definitionFile.isEmpty()) {
        // With no supporting file no reader runs and MakeList returns 0.
        MessageBox(nullptr, device, QStringLiteral("Not support"));
        return 0;
    }

    const QString file = m_definitionFile;
    // Every reader runs whatever the ones before it gave; a braced list runs them in its order.
    const int results[kReaderCount] = {
        ReadInitMsg(file),          ReadKeyID(file),           ReadFaderID(file),
        ReadEncoderID(file),        ReadBankGroupList(file),   ReadLcdAddrList(file),
        ReadWindowFormatList(file), ReadFaderMasterAddr(file), ReadWindowList(file),
        ReadWindowTreeList(file),   ReadFormSection(file),     ReadFaderAddrList(file),
        ReadDisplayTime(file),      ReadKeyOnJumpList(file),   ReadKnobCombList(file),
        ReadInvalidChar(file),      ReadInitDispWindowTree(file), ReadDispStyleList(file),
        ReadBitMaskPatternList(file),
    };
    // The category file's outcome is not checked: a missing parts.ini only leaves the category
    // lists empty.
    ReadParamSelectInfo(resolved + QStringLiteral("/parts.ini"));

    int ok = 1;
    // A failed reader is reported by its position in results, e.g. 8 for ReadWindowList; one
    // failure makes the result 0 while the other readers' tables stay filled.
    for (int index = 0; index < kReaderCount; ++index) {
        if (results[index] == 0) {
            ShowError("CRemoteCtrlMng::MakeList - %d", index);
            ok = 0;
        }
    }
    return ok;
}

int CRemoteCtrlMng::CheckTempFileSupport(QString file, QString device)
{
    CIniFileJob job(file);
    // A file without [Support] or its Size key does not match, so MakeList moves on to the next
    // file.
    if (!job.GetSection("Support")) {
        ShowError("A section was not found... : [%s]\n", "Support");
        return 0;
    }
    int size = 0;
    if (!job.GetItem("Size", size)) {
        ShowError("Keyword \"%s\" was not found...\nSECTION [%s]", "Size", "Support");
        return 0;
    }
    const QByteArray name = device.toLatin1();
    for (int n = 0; n < size; ++n) {
        QByteArray item;
        // Items are read as 0 to Size-1, and a missing one ends the check with 0 even if a later
        // item would match.
        if (!Item(job, n, item)) {
            ShowError(kNumberWasNotFound, "Support", "Size", n);
            return 0;
        }
        // An item matches when the device name begins with it: for device "ZK9", items "ZK9" and
        // "ZK" both match.
        if (name.startsWith(item))
            return 1;
    }
    return 0;
}

// ---- The surface's fixed side ---------------------------------------------------------------------

int CRemoteCtrlMng::ReadInitMsg(QString file)
{
    CIniFileJob job(file);
    if (!OpenSection(job, "InitItem"))
        return 0;
    // The key chosen by m_plugInMode names the section that holds the messages, so plug-in and
    // standalone runs can use different lists.
    const char* key = m_plugInMode ? "Plugin" : "Standalone";
    QByteArray section;
    if (!Item(job, key, section)) {
        ShowError("Keyword \"%s\" is not found...\nSECTION [%s]", key, "InitItem");
        return 0;
    }
    // Any size is accepted; this is also where the old messages are dropped.
    const auto checkSize = [&](int) {
        m_initMessages.clear();
        return true;
    };
    return ReadList(job, section.constData(), checkSize, [&](int n, const QByteArray& line) {
        // SetAt places each line at its item number.
        m_initMessages.SetAt(n, QString::fromLatin1(line));
        return true;
    });
}

int CRemoteCtrlMng::ReadKeyID(QString file)
{
    CIniFileJob job(file);
    // Exactly 61 keys; each entry gets its index and its 8-bit ID, with the two remaining fields
    // zero.
    return ReadIdList<KEY_INFO>(job, "KeyIDList", kKeyCount,
                                "Number of KEY ID is not right.\nYou must register %d ID by all means.", m_keys,
                                [](int n, int value) { return KEY_INFO{n, uint8_t(value), 0, 0}; });
}

int CRemoteCtrlMng::ReadFaderID(QString file)
{
    CIniFileJob job(file);
    // 0xE0 is added to the listed value and the sum is kept to 8 bits, so a listed 5 becomes 0xE5.
    return ReadIdList<FADER_INFO>(job, "FaderIDList", kFaderCount,
                                  "Number of FADER ID is not right.\nYou must register %d ID by all means.",
                                  m_faders, [](int n, int value) { return FADER_INFO{n, uint8_t(unsigned(value) + 0xE0)}; });
}

int CRemoteCtrlMng::ReadEncoderID(QString file)
{
    CIniFileJob job(file);
    // Exactly 8 encoders, each with its index, its 8-bit ID and a zero third field.
    return ReadIdList<ENCODER_INFO>(job, "EncoderIDList", kEncoderCount,
                                    "Number of ENCODER ID is not right.\nYou must register %d ID by all means.",
                                    m_encoders, [](int n, int value) { return ENCODER_INFO{n, uint8_t(value), 0}; });
}

int CRemoteCtrlMng::ReadBankGroupList(QString file)
{
    CIniFileJob job(file);
    // Every failure leaves one bank, so that the part table keeps its eight strips.
    m_bankGroups = 1;
    int size = 0;
    if (!OpenSection(job, "BankGroup") || !ReadNumber(job, "Size", "BankGroup", size))
        return 0;
    // A size of 0, below 0 or above kBankGroupsMax is refused, and the 1 set above stays.
    if (size <= 0 || size > kBankGroupsMax) {
        ShowError(kNumberNotRight, "Size", size, "BankGroup");
        return 0;
    }
    m_bankGroups = size;
    return 1;
}

int CRemoteCtrlMng::ReadLcdAddrList(QString file)
{
    CIniFileJob job(file);
    m_lcdCells.clear();
    return ReadList(job, "LcdAddrStruct", [&](int, const QByteArray& value) {
        // Each item is "upper,lower" in hex, each kept to 8 bits.
        const QList<QByteArray> rows = Fields(value, ",");
        LCD_ADDR_LIST cell;
        cell.upperAddress = uint8_t(Hex(rows.value(0)));
        cell.lowerAddress = uint8_t(Hex(rows.value(1)));
        m_lcdCells.push_back(cell);
        return true;
    });
}

int CRemoteCtrlMng::ReadWindowFormatList(QString file)
{
    CIniFileJob job(file);
    m_windowFormats.clear();
    return ReadList(job, "WindowFormat", [&](int, const QByteArray& value) {
        // An item's position gives the format number that WindowList items refer to; only the
        // decimal is read, and the second member starts empty.
        m_windowFormats.push_back({Decimal(value), {}});
        return true;
    });
}

int CRemoteCtrlMng::ReadFaderMasterAddr(QString file)
{
    CIniFileJob job(file);
    // Both outputs are reset so that any failure below leaves an empty address and MIDI type 0.
    m_masterFaderAddress = QByteArray();
    const char* section = "FaderMasterValueDisplay";
    int midiType = 0;
    QByteArray address;
    // The section needs a MidiFormat number and exactly one list item, the address written as hex
    // pairs.
    if (!OpenSection(job, section) || !ReadNumber(job, "MidiFormat", section, midiType)
        || !ReadSingleItem(job, section, address)) {
        m_masterMidiType = 0;
        return 0;
    }
    m_masterMidiType = int16_t(midiType);
    m_masterFaderAddress = HexPairs(address);
    return 1;
}

int CRemoteCtrlMng::ReadWindowList(QString file)
{
    CIniFileJob job(file);
    // Must run after ReadWindowFormatList, since each window takes its form type from
    // m_windowFormats.
    DeleteWindowList();
    return ReadList(job, "WindowList", [&](int n, const QByteArray& value) {
        // Fields are the format number, then the window's name; the name is what tree sections are
        // matched against.
        const QList<QByteArray> fields = Fields(value, kBlankFields);
        const int format = Decimal(fields.value(0));
        // A window takes its form type from its format; one outside the list has none to take.
        if (format < 0 || format >= int(m_windowFormats.size())) {
            ShowError(kValueNotRight, "WindowList", "Size", n);
            return false;
        }
        WINDOW_INFO window;
        window.name = QString::fromLatin1(fields.value(1));
        window.formType = m_windowFormats[size_t(format)].formType;
        // Windows keep their item order, and that index is what a tree node stores as its window.
        m_windows.push_back(std::move(window));
        return true;
    });
}

int CRemoteCtrlMng::ReadFaderAddrList(QString file)
{
    CIniFileJob job(file);
    m_faderAddresses.clear();
    const char* section = "FaderValueDisplay";
    int midiType = 0;
    // The three steps run in order and stop at the first one that fails.
    const bool ok = OpenSection(job, section) && ReadNumber(job, "MidiFormat", section, midiType)
                    && ReadList(job, section, [&](int, const QByteArray& value) {
                           const QList<QByteArray> fields = Fields(value, kBlankFields);
                           m_faderAddresses.push_back({HexPairs(fields.value(0)), HexPairs(fields.value(1))});
                           return true;
                       });
    // The MIDI type is kept only when the whole read succeeds; m_faderAddresses is not cleared
    // again on failure.
    m_faderMidiType = ok ? int16_t(midiType) : 0;
    return ok ? 1 : 0;
}

int CRemoteCtrlMng::ReadDisplayTime(QString file)
{
    CIniFileJob job(file);
    if (!OpenSection(job, "DisplayTime"))
        return 0;
    int time = 0;
    // A missing section returns 0 without touching m_displayTime, while a missing or non-positive
    // Time resets it to 0.
    if (!ReadNumber(job, "Time", "DisplayTime", time)) {
        m_displayTime = 0;
        return 0;
    }
    if (time <= 0) {
        ShowError(kNumberNotRight, "Time", time, "DisplayTime");
        m_displayTime = 0;
        return 0;
    }
    m_displayTime = time;
    return 1;
}

int CRemoteCtrlMng::ReadKeyOnJumpList(QString file)
{
    CIniFileJob job(file);
    m_keyOnJumps.clear();
    return ReadList(job, "KeyOnJump", [&](int, const QByteArray& value) {
        // Items are "a,b,c,route": three decimals, then a route that Route splits at '-'.
        const QList<QByteArray> fields = Fields(value, ",");
        // The route text ends at the first blank.
        const QByteArray route = Fields(fields.value(3), " \t\n").value(0);
        m_keyOnJumps.push_back(
            {Decimal(fields.value(0)), Decimal(fields.value(1)), Decimal(fields.value(2)), Route(route, "-")});
        return true;
    });
}

int CRemoteCtrlMng::ReadKnobCombList(QString file)
{
    CIniFileJob job(file);
    m_knobCombinations.clear();
    return ReadList(job, "KnobCombination", [&](int, const QByteArray& value) {
        const QList<QByteArray> fields = Fields(value, ",");
        m_knobCombinations.push_back({Decimal(fields.value(0)), Decimal(fields.value(1))});
        return true;
    });
}

int CRemoteCtrlMng::ReadInvalidChar(QString file)
{
    CIniFileJob job(file);
    const char* section = "InvalidChar";
    // Reset first, so every failure leaves a blank as the fill character.
    m_fillChar = ' ';
    QByteArray value;
    if (!ReadSingleItem(job, section, value))
        return 0;
    // The item is a type number and the fill text, separated by blanks.
    const QList<QByteArray> fields = Fields(value, kBlankFields);
    const int type = Decimal(fields.value(0));
    const QByteArray fill = fields.value(1);
    // Type 0 takes exactly one character: "0 *" gives '*', while "0 **" is refused.
    if (type == 0) {
        if (fill.size() != 1) {
            ShowError("I can register only character one...\nSECTION [%s]", section);
            return 0;
        }
        m_fillType = 0;
        m_fillChar = fill[0];
        return 1;
    }
    // Type 1 keeps up to 57 bytes of text, cutting longer text without an error; m_fillChar stays
    // the blank.
    if (type == 1) {
        m_fillType = 1;
        m_fillText = fill.left(kFillTextMax);
        return 1;
    }
    ShowError("<Type>=%d : This number is not defined...\nSECTION [%s]", type, section);
    // Other types fail, and the fill type is set back to 0.
    m_fillType = 0;
    return 0;
}

int CRemoteCtrlMng::ReadInitDispWindowTree(QString file)
{
    CIniFileJob job(file);
    QByteArray value;
    if (!ReadSingleItem(job, "InitDispWindowTree", value))
        return 0;
    // Route splits the value at blanks or '-'.
    const QByteArray route = Route(value, " -");
    // Zeroed first so that slots past the route's end read as 0.
    m_initialRoute.fill(0);
    std::copy(route.cbegin(), route.cend(), m_initialRoute.begin());
    return 1;
}

// ---- Display styles and masks ---------------------------------------------------------------------

int CRemoteCtrlMng::ReadDispStyleList(QString file)
{
    CIniFileJob job(file);
    m_dispStyles.clear();
    // Each list item is the name of another section that holds that style's rows.
    const auto take = [&](int, const QByteArray& name) {
        auto style = std::make_unique<DISP_STYLE_INFO>();
        style->name = QString::fromLatin1(name);
        // A style that cannot be read keeps its place, without rows.
        if (!ReadDispStyleSubList(file, style.get()))
            style->rows.clear();
        // Styles keep their list order whether or not their rows were read.
        m_dispStyles.push_back(std::move(style));
        return true;
    };
    // Any size is accepted and take never fails, so only a failing read of DispStyleList itself
    // makes this reader return 0.
    return ReadList(job, "DispStyleList", [](int) { return true; }, take, kNumberWasNotFound);
}

int CRemoteCtrlMng::ReadDispStyleSubList(QString file, DISP_STYLE_INFO* style)
{
    CIniFileJob job(file);
    // The style's name is also its section name in the same file.
    const QByteArray section = style->name.toLatin1();
    int paramSize = 0;
    if (!OpenSection(job, section.constData()) || !ReadNumber(job, "ParamSize", section.constData(), paramSize))
        return 0;
    // ParamSize is stored before it is checked, so a style with a non-positive value keeps that
    // value but gets no rows.
    style->paramSize = paramSize;
    if (paramSize <= 0) {
        ShowError(kNumberNotRight, "ParamSize", paramSize, section.constData());
        return 0;
    }
    return ReadList(job, section.constData(), [&](int, const QByteArray& row) {
        const QList<QByteArray> fields = Fields(row, kCommaFields);
        // Each row keeps its first two comma fields as text.
        style->rows.push_back({fields.value(0), fields.value(1)});
        return true;
    });
}

int CRemoteCtrlMng::ReadBitMaskPatternList(QString file)
{
    CIniFileJob job(file);
    m_bitMasks.clear();
    return ReadList(job, "BitMaskPattern", [&](int n, const QByteArray& value) {
        // Items are "count,digits", and count must equal half the number of hex digits.
        const QList<QByteArray> fields = Fields(value, kCommaFields);
        const QByteArray digits = fields.value(1);
        // "2,00FF" passes with 4 digits, while "3,00FFF" fails because 5 / 2 is 2 in integer
        // division.
        if (Decimal(fields.value(0)) != digits.size() / 2) {
            ShowError(kValueNotRight, "BitMaskPattern", "Size", n);
            return false;
        }
        // Each mask is kept both as bytes from the digit pairs and as one hex number.
        m_bitMasks.push_back({HexPairs(digits), Hex(digits)});
        return true;
    });
}

// ---- The category file ----------------------------------------------------------------------------

void CRemoteCtrlMng::ReadParamSelectInfo(QString file)
{
    // Emptied first, so a missing parts.ini leaves all nine lists empty.
    for (auto& list : m_categories)
        list.clear();
    CIniFileJob job(file);
    if (!job.Opened())
        return;
    for (int type = 1; type <= kCategoryTypes; ++type) {
        // A missing ParamSelectTypeN section ends the read, and later types stay empty even if
        // their sections exist.
        if (!job.GetSection(QByteArray("ParamSelectType" + QByteArray::number(type)).constData()))
            return;
        int count = 0;
        // A type without CategoryNum is skipped and the next type is tried.
        if (!job.GetItem("CategoryNum", count))
            continue;
        // Categories are numbered from 1; a missing one ends the whole read and keeps what was
        // taken so far.
        for (int n = 1; n <= count; ++n) {
            QByteArray line;
            if (!Item(job, n, line))
                return;
            // Fields are split at tabs or commas: a long name cut to 49 bytes, a short name cut to
            // 29, then three decimals; type N fills list N-1.
            const QList<QByteArray> fields = Fields(line, "\t,");
            m_categories[size_t(type - 1)].push_back({fields.value(0).left(kLongNameMax),
                                                      fields.value(1).left(kShortNameMax), Decimal(fields.value(2)),
                                                      Decimal(fields.value(3)), Decimal(fields.value(4))});
        }
    }
}
