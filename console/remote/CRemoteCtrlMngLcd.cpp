/*
 * Builds the system-exclusive messages that write text into the surface's two LCD rows, and keeps
 * a copy of each row in m_lcd so that a write can resend the whole row or only the changed run.
 * Cell positions come from m_lcdCells: every offset is measured from cell 0's address in the
 * chosen row, and the row ends six characters after the last cell's offset. Per-cell over-field
 * counts record that a text ran past its own cells, and the QString MakeLcdMsg uses them to move
 * the sent run toward the row end. The methods take m_lock again from inside one another, and
 * RedrawLcdPage resets the over-field counts and the fader flag after each full redraw.
 */
#include "CRemoteCtrlMng.h"

#include <QMutexLocker>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// System exclusive of the surface, then the LCD's write-characters command.
const uint8_t kLcdHeader[] = {0xF0, 0x43, 0x10, 0x3E, 0x0E, 0x60};
// A message is this header, one address byte, the row bytes and the end byte, so a full-row
// message takes 8 + kLcdRowLength bytes.
constexpr int kLcdHeaderLength = 6;
constexpr uint8_t kEndOfExclusive = 0xF7;
constexpr int kCellWidth = 7; // six characters and the blank between two cells
// A text needs at most this many cells; a longer one gets no over-field.
constexpr int kMaxOverField = 7;

// Characters a field of `cells` cells covers: the cells less the blank between two of them.
int FieldChars(int cells)
{
    // For example, one cell covers 6 characters, two cells cover 13 and kMaxOverField cells cover
    // 48.
    return kCellWidth * cells - 1;
}

} // namespace

// Returns -1 for a cell outside the table; otherwise the distance of the cell's address from cell
// 0's address. For example, cell 0 at 0x00 and cell 2 at 0x0E give 14. Callers hold m_lock.
int CRemoteCtrlMng::LcdCellOffset(int cell, bool upper) const
{
    if (cell < 0 || cell >= int(m_lcdCells.size()))
        return -1;
    const LCD_ADDR_LIST& first = m_lcdCells.front();
    const LCD_ADDR_LIST& at = m_lcdCells[size_t(cell)];
    // Addresses out of order must not put a text before the row.
    const int offset = upper ? at.upperAddress - first.upperAddress : at.lowerAddress - first.lowerAddress;
    return std::max(offset, 0);
}

// Gives the index of the row's last character, which is the last cell's offset plus 6. An empty
// table gives 0.
int CRemoteCtrlMng::LcdRowEnd(bool upper) const
{
    if (m_lcdCells.empty())
        return 0;
    return LcdCellOffset(int(m_lcdCells.size()) - 1, upper) + kCellWidth - 1;
}

// Pulls a text of `length` characters left so it ends at the row end. For example, with the row
// end at 55, a cell at 49 and a length of 13: 62 > 55, so the text starts at 42. A length of 0
// gives the cell's own offset, and a bad cell gives 0.
int CRemoteCtrlMng::GetLcdAddrOffset(int cell, bool upper, int length) const
{
    QMutexLocker locker(&m_lock);
    int offset = LcdCellOffset(cell, upper);
    if (offset < 0)
        return 0;
    const int end = LcdRowEnd(upper);
    if (offset + length > end)
        offset = end - length;
    return std::max(offset, 0);
}

// Returns 0 for a cell outside the table, which is the same as "no over-field recorded".
int CRemoteCtrlMng::GetLcdOverField(int cell, bool upper) const
{
    QMutexLocker locker(&m_lock);
    if (cell < 0 || cell >= int(m_lcdCells.size()))
        return 0;
    const LCD_ADDR_LIST& at = m_lcdCells[size_t(cell)];
    return upper ? at.upperOverField : at.lowerOverField;
}

void CRemoteCtrlMng::SetLcdOverField(int cell, bool upper, int cells)
{
    QMutexLocker locker(&m_lock);
    if (cell < 0 || cell >= int(m_lcdCells.size()))
        return;
    LCD_ADDR_LIST& at = m_lcdCells[size_t(cell)];
    int& count = upper ? at.upperOverField : at.lowerOverField;
    // The count only grows: a smaller or zero `cells` leaves it as it was. Only ClearLcdOverField
    // resets it.
    count = std::max(count, cells);
}

void CRemoteCtrlMng::ClearLcdOverField()
{
    // Takes no lock of its own. RedrawLcdPage calls it while holding m_lock.
    for (LCD_ADDR_LIST& cell : m_lcdCells) {
        cell.upperOverField = 0;
        cell.lowerOverField = 0;
    }
}

void CRemoteCtrlMng::ClearDispFaderFlg()
{
    QMutexLocker locker(&m_lock);
    m_faderDisplay = 0;
}

// Full-row variant: it updates the stored row at the cell's offset, then sends the whole stored
// row from cell 0's address. `clear` blanks the stored row first. `out` must hold 8 +
// kLcdRowLength bytes.
int CRemoteCtrlMng::MakeLcdMsg(uint8_t* out, int cell, bool upper, bool clear, const uint8_t* text, int length)
{
    QMutexLocker locker(&m_lock);
    const int cells = int(m_lcdCells.size());
    // Cell 0 gives the row's address: without cells there is no row to write.
    if (!out || !text || length < 1 || cells == 0 || cell < 0 || cell > cells)
        return -1;
    std::array<char, kLcdRowLength>& row = m_lcd[upper ? 0 : 1];
    if (clear)
        row.fill(' ');
    // A cell equal to the cell count is accepted and writes from the row start.
    const int offset = cell == cells ? 0 : LcdCellOffset(cell, upper);
    // Text past the row end is dropped, so an offset at or past the row end copies nothing but
    // still sends the row.
    const int copied = std::clamp(kLcdRowLength - offset, 0, length);
    if (copied > 0)
        std::memcpy(row.data() + offset, text, size_t(copied));

    std::memcpy(out, kLcdHeader, kLcdHeaderLength);
    out[6] = upper ? m_lcdCells.front().upperAddress : m_lcdCells.front().lowerAddress;
    std::memcpy(out + 7, row.data(), kLcdRowLength);
    out[7 + kLcdRowLength] = kEndOfExclusive;
    return 8 + kLcdRowLength;
}

// Partial variant: it writes the text into the stored row and sends only that run, starting from
// the cell's own address. The size returned is 6 + 1 + run + 1 for cell 0 and one byte more for
// any other cell.
int CRemoteCtrlMng::MakeLcdMsg(uint8_t* out, int cell, bool upper, const uint8_t* text, int length)
{
    QMutexLocker locker(&m_lock);
    if (!out || !text || length < 1 || cell < 0 || cell >= int(m_lcdCells.size()))
        return -1;
    const int offset = LcdCellOffset(cell, upper);
    // What would run past the row end is neither shown nor sent.
    const int run = std::min(length, kLcdRowLength - offset);
    // Happens when the cell's offset lies at or past the row end.
    if (run < 1)
        return -1;
    std::array<char, kLcdRowLength>& row = m_lcd[upper ? 0 : 1];
    std::memcpy(row.data() + offset, text, size_t(run));

    const LCD_ADDR_LIST& at = m_lcdCells[size_t(cell)];
    const uint8_t address = upper ? at.upperAddress : at.lowerAddress;
    std::memcpy(out, kLcdHeader, kLcdHeaderLength);
    int size = kLcdHeaderLength;
    if (cell == 0) {
        out[size++] = address;
    } else {
        // Past cell 0 the run starts on the blank before the cell.
        out[size++] = uint8_t(address - 1);
        out[size++] = ' ';
    }
    std::memcpy(out + size, text, size_t(run));
    size += run;
    out[size++] = kEndOfExclusive;
    return size;
}

// Sends a Latin-1 text in a field `width` cells wide. When the text needs more cells than that, an
// over-field is recorded, and a text that would pass the row end is moved so that its run starts
// at a cell nearer the end.
int CRemoteCtrlMng::MakeLcdMsg(uint8_t* out, int cell, bool upper, QString text, int width)
{
    QMutexLocker locker(&m_lock);
    const int cells = int(m_lcdCells.size());
    if (!out || cell < 0 || cell >= cells)
        return -1;
    const QByteArray bytes = text.toLatin1();
    const int length = int(bytes.size());

    // The smallest number of cells whose field holds the text. For example, 10 characters need 2
    // cells (13 characters). It stays 0 past 48 characters.
    int needed = 0;
    for (int i = 1; i <= kMaxOverField; ++i) {
        if (FieldChars(i) >= length) {
            needed = i;
            break;
        }
    }
    // If `needed` is 0 here, SetLcdOverField changes nothing, because the count keeps its larger
    // value.
    if (FieldChars(width) < FieldChars(needed != 0 ? needed : kMaxOverField))
        SetLcdOverField(cell, upper, needed);
    int base = GetLcdAddrOffset(cell, upper, 0);
    const int offset = GetLcdAddrOffset(cell, upper, length);
    bool shifted = false;
    // The text start was pulled left of its cell because it would have run past the row end.
    if (offset < base) {
        SetLcdOverField(cell, upper, needed);
        shifted = true;
    }
    const int over = GetLcdOverField(cell, upper);
    if (cell != cells - 1)
        shifted = shifted || cell + over - 1 >= cells;
    else
        shifted = shifted || over != 0;
    int target = cell;
    if (shifted) {
        // A cell outside the table makes the run below fail.
        target = cells - (over != 0 ? over : needed);
        base = std::max(LcdCellOffset(target, upper), 0);
    }

    // A blank row holding only this text. The run cut from it at `base` therefore also blanks the
    // neighbouring cells it covers, in the stored row too.
    QByteArray image(kLcdRowLength, ' ');
    const int copied = std::clamp(kLcdRowLength - offset, 0, length);
    if (copied > 0)
        image.replace(offset, copied, bytes.left(copied));
    const int run = std::min(over != 0 ? FieldChars(over) : FieldChars(width), kLcdRowLength - base);
    if (run < 1)
        return -1;
    return MakeLcdMsg(out, target, upper, reinterpret_cast<const uint8_t*>(image.constData()) + base, run);
}

// Clears the stored row and resends it whole from cell 0, cutting the image at the row length.
bool CRemoteCtrlMng::SendLcdRow(bool upper, const QByteArray& image)
{
    uint8_t message[kLcdMessageMax];
    const int size = MakeLcdMsg(message, 0, upper, true, reinterpret_cast<const uint8_t*>(image.constData()),
                                int(std::min<qsizetype>(image.size(), kLcdRowLength)));
    if (size < 0)
        return false;
    SendLongMessage(reinterpret_cast<const char*>(message), size);
    return true;
}

// Does nothing when the current route names no window.
void CRemoteCtrlMng::RedrawLcdPage()
{
    QMutexLocker locker(&m_lock);
    const int window = GetWindowNumber(m_cCurrentTreeRoute);
    if (window < 0)
        return;
    MakeLcdString(window);
    m_faderDisplay = 0;
    ClearLcdOverField();
}
