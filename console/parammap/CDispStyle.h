#pragma once

#include "DSOBJ.h"

#include <QList>
#include <QString>

#include <cstdint>

class CIniFileJob;
class CPlugInBoardBlk;

// The display texts of parameter values: built-in arithmetic rules for styles below 100, text
// tables of the multi map's definition file from 100, and the selected plug-in board's tables
// from 500. Numbers are always written in the C locale.
class CDispStyle {
public:
    static constexpr int kFirstTableStyle = 100;
    static constexpr int kFirstBoardStyle = 500;

    CDispStyle() = default;
    virtual ~CDispStyle();

    CDispStyle(const CDispStyle&) = delete;
    CDispStyle& operator=(const CDispStyle&) = delete;

    // Reads the text tables; `boards` (may be null) adds one entry per board to the board-name
    // tables.
    int MakeList(const QString& path, const CPlugInBoardBlk* boards);
    void DeleteList();

    // The text of `count` value bytes in `style`; 1 when a text was produced, else 0. `boards`
    // (may be null) serves the styles from 500.
    int GetDispStyle(int style, const uint8_t* bytes, int count, QString& text, const CPlugInBoardBlk* boards) const;
    // Built-in rules; `text` is set only when the style has a rule.
    int DispStyleSys(int style, const uint8_t* bytes, int count, QString& text) const;
    // Table look-up. When the key is not found, `text` is left holding the last value byte in
    // lower-case hexadecimal (it is the work area of the key).
    int DispStyleUser(int style, const uint8_t* bytes, int count, QString& text, const CPlugInBoardBlk* boards) const;

    // The first min(count, 4) bytes as one big-endian number.
    static uint32_t BYTEToDWORD(const uint8_t* bytes, int count);

    // Reads the table list of the file `ini` reads, [DispStyleList] and the table sections after it,
    // appending to `tables`. The model file's tables replace an entry by a later one of the same
    // key and extend the board-name tables by `boards` (may be null), whose index goes to
    // `boardNameTable` (may be null); a board file's tables keep the first of equal keys. 1 or 0.
    static int ReadDispStyleList(CIniFileJob& ini, QList<DSOBJ>& tables, bool boardFile,
                                 const CPlugInBoardBlk* boards, int32_t* boardNameTable);

    int GetDispStyleNum() const { return int(m_tables.size()); }
    // Table `index`, or null when there is none.
    const DSOBJ* GetDispStyleObj(int index) const;
    // Index of the table that names the plug-in boards; -1 when the file has none.
    int GetBoardNameTable() const { return m_boardNameTable; }

private:
    static int readTable(CIniFileJob& ini, const QString& name, bool boardFile, const CPlugInBoardBlk* boards,
                         DSOBJ& table);

    QString m_path;
    QList<DSOBJ> m_tables;
    int32_t m_boardNameTable = -1;
};
