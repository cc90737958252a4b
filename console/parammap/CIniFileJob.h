#pragma once

#include "CIniFileJobCache.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdio>

// Reader of one definition file, created by a definition table for the length of its MakeList.
//
// It selects a section and reads items and tokens from the parsed file that the process-wide
// cache holds; destroying the reader leaves the cache untouched. Token splitting continues the
// text that this reader started last (each reader keeps its own state, so two maps can be built
// on two threads at once).
class CIniFileJob {
public:
    // Separators of the fields in model and preset definition files.
    static constexpr const char* kFieldSeparators = "\t,";
    // Largest text or separator set a token reader takes; longer ones are cut.
    static constexpr int kTokenTextMax = 255;

    explicit CIniFileJob(const QString& path);
    virtual ~CIniFileJob();

    CIniFileJob(const CIniFileJob&) = delete;
    CIniFileJob& operator=(const CIniFileJob&) = delete;

    bool Opened() const { return m_file != nullptr; }
    const QString& Path() const { return m_path; }

    // Selects section `name` (without brackets), with the anchor rule when `anchor` is not null.
    // The previous selection is cleared first. 1 found, 0 absent.
    int GetSection(const char* name, const char* anchor = nullptr);
    int GetSection(const QString& name, const QString& anchor = QString());

    // The value of `key` in the selected section as 8-bit text with a terminating zero. A value
    // that does not fit `size` bytes with its terminator counts as missing. 1 found, 0 not
    // (buffer untouched).
    int GetItem(const char* key, char* buffer, size_t size, int occurrence = 0);
    // The same as a string.
    int GetItem(const char* key, QString& value, int occurrence = 0);
    // The same as Latin-1 bytes.
    int GetItem(const QByteArray& key, QByteArray& value, int occurrence = 0);
    // The value as a decimal integer; a value that is not one number reads as 0 (still found).
    // 1 found, 0 not (number untouched).
    int GetItem(const char* key, int& number, int occurrence = 0);

    // The numbered list of the selected section: "size" = n, then the items "0" to "n-1", each of
    // which must fit `slot` bytes with its terminator. 1, or 0 when the size or an item is missing.
    int GetNumberedList(QList<QByteArray>& items, size_t slot = 512);

    // Token splitting: separators work as a set and a run of them counts as one.
    void Get1stStrToken(const char* text, const char* separators, char* buffer, size_t size);
    void Get1stStrToken(const char* text, const char* separators, QString& token);
    void Get2ndStrToken(char* buffer, size_t size);
    void Get2ndStrToken(QString& token);
    int Get1stNumToken(const char* text, const char* separators);
    int Get2ndNumToken();
    int Get2ndNumToken2();
    int Get1stHexToken(const char* text, const char* separators);
    int Get2ndHexToken();
    // Splitting at the definition files' field separators, tokens as Latin-1 bytes.
    QByteArray FirstToken(const QByteArray& text);
    QByteArray NextToken();
    // A token read as a decimal number (0 when it starts with no digit).
    static int DecimalOf(const QByteArray& token);

    // Fixed-width fields: field `index` of `width` characters. The text form copies at most width
    // characters and adds no terminator when the field fills the width.
    static void GetStrToken(const char* text, char* buffer, int index, int width);
    static int GetNumToken(const char* text, int index, int width);
    // Dotted hexadecimal fields ("12.34.56"): field `index`, or field 0 when the text is too short.
    static int GetNumToken(const char* text, int index);

    // The result a definition table returns when a required section or item is missing.
    static int FileJobErr() { return 0; }

    // Reads one line (at most size - 1 characters, up to and including the line feed).
    static char* fgetstr(char* buffer, int size, FILE* stream);

private:
    // Takes the next token of the text being split, or null when none is left.
    const char* nextToken();
    void startTokens(const char* text, const char* separators);

    // The value of `key` in the selected section, or null.
    const CIniFileJobEntries::Slot* findItem(const char* key, int occurrence) const;

    QString m_path;
    QByteArray m_section; // composite name, Latin-1
    const INI_FILE* m_file = nullptr;

    char m_separators[kTokenTextMax + 1] = {};
    char m_tokenText[kTokenTextMax + 1] = {};
    size_t m_tokenPos = 0;
};
