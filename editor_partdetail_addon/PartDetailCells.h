#pragma once

// The controls of the part-detail pages are not placed by hand: each page is a list of cells on a
// grid of eight columns, and the form builds each cell's widgets from its kind when it is made.
namespace PartDetailCells {

enum Kind {
    kBankLabel = 0,
    kVoiceLabel = 1,
    kValue = 2,
    // Laid out and bound exactly as kValue; the note limits carry it.
    kNoteValue = 3,
    kSwitch = 4,
    kEmpty = 5,
    kEndOfPage = 6,
    kDummyButton = 7,
};

struct Cell {
    int kind;
    // Null: the cell has no caption.
    const char* label;
    // Null: the cell binds nothing.
    const char* address;
    int tableId;
};

constexpr int kPageCount = 7;
constexpr int kCellsPerPage = 24;
constexpr int kColumns = 8;
constexpr int kColumnWidth = 76;
constexpr int kLineHeight = 68;

// Page p's cells, ended by a kEndOfPage cell.
extern const Cell kPages[kPageCount][kCellsPerPage];

} // namespace PartDetailCells
