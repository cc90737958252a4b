/*
 * Reads each window's form from a definition file through CIniFileJob. A window's section gives
 * its MIDI format and two message lists, followed either by part-mixer display modes (constant and
 * variable lines for value and for name) or by a multi-edit title and parameter lines. Parsed
 * lines become field records with knob, cell, width, address and bit mask, which the encoder code
 * looks up. Any missing key or bad line reports through ShowError and ends the whole read with 0.
 * A window's old form is dropped first and the new one installed only after every read succeeds,
 * so a failed read leaves none.
 */
#include "CRemoteCtrlMng.h"

#include "DefinitionText.h"

#include <CIniFileJob.h>

using namespace DefinitionText;

namespace {

const char* const kKeywordNotFound = "Keyword \"%s\" is not found...\nSECTION [%s]";
const char* const kSubKeywordNotFound = "Keyword \"%s\" is not found...\nSECTION [%s] - SUB SECTION [%s]";
const char* const kSubNumberNotFound =
    "This number is not found...\n SECTION [%s] - SUB SECTION [%s] - ITEM [%s] - NUMBER [%d]";

// The list items share their number keys: the first message list is the first occurrence of each
// number, the second list the second.
constexpr int kFirstOccurrence = 0;
constexpr int kSecondOccurrence = 1;

bool ReadLines(CIniFileJob& job, const QByteArray& window, const char* sizeKey, int occurrence, CStrArray& lines)
{
    int size = 0;
    if (!job.GetItem(sizeKey, size)) {
        ShowError(kKeywordNotFound, sizeKey, window.constData());
        return false;
    }
    if (size == 0)
        return true;
    lines.clear();
    for (int n = 0; n < size; ++n) {
        QByteArray line;
        if (!Item(job, n, line, occurrence)) {
            ShowError(kNumberNotFound, window.constData(), sizeKey, n);
            return false;
        }
        lines.SetAt(n, QString::fromLatin1(line));
    }
    return true;
}

// A field covers 7 x width - 1 characters of a row: at most the whole 55, at least one cell.
constexpr int kFieldCellsMin = 1;
// (55 + 1) / 7 = 8 cells, and 7 x 8 - 1 = 55 characters fill the row.
constexpr int kFieldCellsMax = (CRemoteCtrlMng::kLcdRowLength + 1) / 7;

// The fields of a parameter field from `first` on; the last (the fixed text) may be missing.
// False for a width that no row holds: the LCD code sums it unchecked.
bool ReadFieldLine(const QList<QByteArray>& fields, qsizetype first, PARAM_STR_INFO& out)
{
    // QList::value yields an empty array past the end instead of failing, which lets trailing
    // fields be absent.
    auto field = [&](qsizetype i) { return fields.value(first + i); };
    // Width is checked first. On failure no other member of out has been set.
    if (!DecimalWithin(field(3), kFieldCellsMin, kFieldCellsMax, out.width))
        return false;
    out.knob = Decimal(field(0));
    // Any nonzero flag is stored as 1.
    out.toggle = Decimal(field(1)) != 0 ? 1 : 0;
    out.cell = Decimal(field(2));
    out.address = HexPairs(field(4));
    out.special = Hex(field(5));
    out.bitMask = Decimal(field(6));
    out.dispStyle = Decimal(field(7));
    out.fixedTextFlag = Decimal(field(8)) != 0 ? 1 : 0;
    out.fixedText = field(9);
    return true;
}

} // namespace

// Windows of other form types are skipped as successes. The first failing window stops the rest.
int CRemoteCtrlMng::ReadFormSection(QString file)
{
    for (WINDOW_INFO& window : m_windows) {
        int result = 1;
        if (window.formType == 0)
            result = ReadPartMixerForm(file, &window);
        else if (window.formType == 1)
            result = ReadMultiEditForm(file, &window);
        if (result == 0)
            return 0;
    }
    return 1;
}

// An empty window name fails without a message. The second list is read only if the first
// succeeded. MidiFormat is narrowed to int16_t.
int CRemoteCtrlMng::ReadFormHead(CIniFileJob& job, const QString& window, int16_t& midiType, CStrArray& sendMsg1,
                                 CStrArray& sendMsg2)
{
    if (window.isEmpty())
        return 0;
    const QByteArray name = window.toLatin1();
    if (!job.GetSection(name.constData())) {
        ShowError("A section is not found... : [%s]\n", name.constData());
        return 0;
    }
    int format = 0;
    if (!job.GetItem("MidiFormat", format)) {
        ShowError(kKeywordNotFound, "MidiFormat", name.constData());
        return 0;
    }
    midiType = int16_t(format);
    return ReadLines(job, name, "SendMsg1Size", kFirstOccurrence, sendMsg1)
                   && ReadLines(job, name, "SendMsg2Size", kSecondOccurrence, sendMsg2)
               ? 1
               : 0;
}

// Reads a subsection of the window's section: constants at the first occurrence of the number keys
// and variables at the second. Parsed fields are appended to the lists, which start empty only
// because the form is fresh. Afterwards every variable takes the window's MIDI type.
int CRemoteCtrlMng::ReadDispMode(CIniFileJob& job, const QString& window, const char* sub, int16_t midiType,
                                 std::vector<CONST_STR_INFO>& constants, std::vector<VARIA_STR_INFO>& variables)
{
    const QByteArray name = window.toLatin1();
    if (!job.GetSection(sub, name.constData())) {
        ShowError(kKeywordNotFound, sub, name.constData());
        return 0;
    }
    // "count" lines at `occurrence` of the number keys, each parsed into `list` by `parse`.
    const auto readLines = [&](const char* count, int occurrence, auto& list, auto parse, const char* parseError) {
        int size = 0;
        if (!job.GetItem(count, size)) {
            ShowError(kSubKeywordNotFound, count, name.constData(), sub);
            return false;
        }
        for (int n = 0; n < size; ++n) {
            QByteArray line;
            if (!Item(job, n, line, occurrence)) {
                ShowError(kSubNumberNotFound, name.constData(), sub, count, n);
                return false;
            }
            // The element type comes from the list, so one lambda serves both constants and
            // variables with their own parse function.
            typename std::decay_t<decltype(list)>::value_type field;
            if (!(this->*parse)(line.data(), &field)) {
                ShowError("%s", parseError);
                return false;
            }
            list.push_back(std::move(field));
        }
        return true;
    };
    if (!readLines("ConstantSize", kFirstOccurrence, constants, &CRemoteCtrlMng::ReadConstLine,
                   "Function \"ReadConstLine\" gave back an error.")
        || !readLines("VariableSize", kSecondOccurrence, variables, &CRemoteCtrlMng::ReadVariaLine,
                      "Function \"ReadVariaLine\" gave back an error."))
        return 0;
    for (VARIA_STR_INFO& variable : variables)
        variable.midiType = midiType;
    return 1;
}

// Value mode is read before name mode. Each window opens the file anew.
int CRemoteCtrlMng::ReadPartMixerForm(QString file, WINDOW_INFO* window)
{
    window->partMixer.reset();
    CIniFileJob job(file);
    auto form = std::make_unique<FORM_PART_MIXER>();
    if (!ReadFormHead(job, window->name, form->midiType, form->sendMsg1, form->sendMsg2)
        || !ReadDispMode(job, window->name, "DispModeValue", form->midiType, form->valueConstants,
                         form->valueVariables)
        || !ReadDispMode(job, window->name, "DispModeName", form->midiType, form->nameConstants,
                         form->nameVariables))
        return 0;
    window->partMixer = std::move(form);
    window->multiEdit.reset();
    return 1;
}

// The title line is cell then text, and a missing field comes out empty. Each parameter inherits
// the form's MIDI type.
int CRemoteCtrlMng::ReadMultiEditForm(QString file, WINDOW_INFO* window)
{
    window->multiEdit.reset();
    CIniFileJob job(file);
    auto form = std::make_unique<FORM_MULTI_EDIT>();
    if (!ReadFormHead(job, window->name, form->midiType, form->sendMsg1, form->sendMsg2))
        return 0;
    const QByteArray name = window->name.toLatin1();
    QByteArray title;
    if (!Item(job, "ConstantStr", title)) {
        ShowError(kKeywordNotFound, "ConstantStr", name.constData());
        return 0;
    }
    const QList<QByteArray> titleFields = Fields(title, kCommaFields);
    form->titleCell = Decimal(titleFields.value(0));
    form->title = QString::fromLatin1(titleFields.value(1));
    int size = 0;
    if (!job.GetItem("ParamSize", size)) {
        ShowError(kKeywordNotFound, "ParamSize", name.constData());
        return 0;
    }
    // The parameter lines share the number keys with the first message list.
    for (int n = 0; n < size; ++n) {
        QByteArray line;
        if (!Item(job, n, line, kFirstOccurrence)) {
            ShowError(kNumberNotFound, name.constData(), "ParamSize", n);
            return 0;
        }
        PARAM_STR_INFO param;
        if (!ReadParamLine(line.data(), &param)) {
            ShowError("Function \"ReadParamLine\" gave back an error.");
            return 0;
        }
        param.midiType = form->midiType;
        form->params.push_back(std::move(param));
    }
    window->multiEdit = std::move(form);
    window->partMixer.reset();
    return 1;
}

// Needs at least three comma fields: bank, cell, text. Extra fields are ignored.
int CRemoteCtrlMng::ReadConstLine(char* line, CONST_STR_INFO* out)
{
    const QList<QByteArray> fields = Fields(QByteArray(line), kCommaFields);
    if (fields.size() < 3)
        return 0;
    out->bank = Decimal(fields[0]);
    out->cell = Decimal(fields[1]);
    out->text = fields[2];
    return 1;
}

// Bank comes first, then the parameter layout from field 1 on. With exactly 10 fields the fixed
// text is absent and stays empty.
int CRemoteCtrlMng::ReadVariaLine(char* line, VARIA_STR_INFO* out)
{
    const QList<QByteArray> fields = Fields(QByteArray(line), kCommaFields);
    if (fields.size() < 10)
        return 0;
    out->bank = Decimal(fields[0]);
    return ReadFieldLine(fields, 1, *out) ? 1 : 0;
}

// The parameter layout starts at field 0, with no bank. With exactly 9 fields the fixed text is
// empty.
int CRemoteCtrlMng::ReadParamLine(char* line, PARAM_STR_INFO* out)
{
    const QList<QByteArray> fields = Fields(QByteArray(line), kCommaFields);
    if (fields.size() < 9)
        return 0;
    return ReadFieldLine(fields, 0, *out) ? 1 : 0;
}
