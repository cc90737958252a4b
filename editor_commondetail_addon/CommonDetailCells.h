#pragma once

// The common-detail form is laid out by this table, not by hand: each page is a grid of eight
// cells per row, and each record names the cell's widget kind, its label and the address of the
// parameter it edits.
struct CommonDetailCell {
    int kind;
    const char* label;
    const char* address;
    // 1: the label carries the address as its object name, so that it can be renamed after the
    // parameter's name for the current effect type.
    int namedLabel;
};

namespace CommonDetailCells {

enum Kind {
    kArpTypeDisplay = 0,
    kBankPopup = 1,
    kTypePopup = 2,
    kSliderAndDialFirst = 3,
    kSliderAndDialLast = 6,
    kSwitch = 7,
    kNameEditor = 8,
    kEmpty = 9,
    kEndOfPage = 10,
    kDummyButton = 11,
};

// Cells per page at most; a record of kind kEndOfPage ends a page earlier.
constexpr int kMaxCells = 40;
constexpr int kPageCount = 7;
constexpr int kCellWidth = 76;
constexpr int kCellHeight = 68;

// The records of page 0 to 6, each ending with a kEndOfPage record; null outside.
const CommonDetailCell* page(int number);

} // namespace CommonDetailCells
