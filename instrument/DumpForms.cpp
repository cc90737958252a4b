/*
 * Reads a definition file's header and footer forms and matches dump addresses against them.
 * read() builds each list from the section's "size" and its numbered items. match() scans a list
 * in order and returns the first form that fits, with the voice taken from the form's counting
 * byte. footerAddress() works the other way round: it writes a voice into the counting byte of the
 * paired footer.
 */
#include "DumpForms.h"

#include <CIniFileJob.h>
#include <CMem.h>

namespace {

uint8_t byteAt(const QByteArray& bytes, int k)
{
    // An index outside the array reads as 0. If a low or high field is shorter than the address,
    // low and high both read 0 there, so that byte must equal the form's own address byte.
    return k >= 0 && k < bytes.size() ? uint8_t(bytes.at(k)) : 0;
}

} // namespace

DumpForms::DumpForms(const QString& definitionPath, int addressLength)
    : m_headers(read(definitionPath, "header", addressLength))
    , m_footers(read(definitionPath, "hooter", addressLength))
{
}

QList<DumpForms::Form> DumpForms::read(const QString& path, const char* section, int addressLength)
{
    QList<Form> forms;
    CIniFileJob ini(path);
    int count = 0;
    // A file that does not open, or lacks the section or its "size", gives an empty list.
    if (!ini.Opened() || !ini.GetSection(section) || !ini.GetItem("size", count))
        return forms;
    for (int i = 0; i < count; ++i) {
        QByteArray text;
        // Items are keyed "0", "1" and so on. The first missing key ends the list, so items after
        // a gap are never read.
        if (!ini.GetItem(QByteArray::number(i), text))
            break;
        Form form;
        ini.FirstToken(text); // the MIDI type: both maps have one
        form.address = CMem::HexToBytes(ini.NextToken(), addressLength);
        form.low = CMem::HexToBytes(ini.NextToken(), addressLength);
        form.high = CMem::HexToBytes(ini.NextToken(), addressLength);
        form.numberPos = CIniFileJob::DecimalOf(ini.NextToken());
        form.headerNo = CIniFileJob::DecimalOf(ini.NextToken());
        forms.append(form);
    }
    return forms;
}

// Where a form's low and high bytes differ the address byte lies between them, elsewhere it is
// the form's own byte; the voice is the counting byte's distance from its low end.
DumpForms::Match DumpForms::match(const QList<Form>& forms, const QByteArray& address)
{
    for (int f = 0; f < forms.size(); ++f) {
        const Form& form = forms.at(f);
        // A form longer than the address, or one whose counting byte lies outside its own address,
        // can never match.
        if (address.size() < form.address.size() || form.numberPos >= form.address.size())
            continue;
        bool matches = true;
        for (int j = 0; matches && j < form.address.size(); ++j) {
            const uint8_t byte = uint8_t(address.at(j));
            const uint8_t low = byteAt(form.low, j);
            const uint8_t high = byteAt(form.high, j);
            matches = low != high ? (byte >= low && byte <= high) : byte == byteAt(form.address, j);
        }
        if (matches)
            return {f, form.headerNo, uint8_t(address.at(form.numberPos)) - byteAt(form.low, form.numberPos)};
    }
    return {};
}

QByteArray DumpForms::footerAddress(int form, int voice) const
{
    // A footer pairs with a header only at the same index and with the same headerNo.
    if (form < 0 || form >= m_footers.size() || form >= m_headers.size()
        || m_footers.at(form).headerNo != m_headers.at(form).headerNo)
        return QByteArray();
    const Form& footer = m_footers.at(form);
    QByteArray address = footer.address;
    if (footer.numberPos < address.size())
        address[footer.numberPos] = char(byteAt(footer.low, footer.numberPos) + voice);
    return address;
}
