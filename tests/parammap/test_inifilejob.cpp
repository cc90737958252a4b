/*
 * Tests CIniFileJob and the shared CIniFileJobCache. A reader is built on a path and selects a
 * section with GetSection, optionally anchored after another section. It then reads values with
 * GetItem by key and occurrence, and the underlying parse comes from the cache. The tests cover
 * line syntax, number parsing, lines longer than one 511-byte read, repeated keys and sections,
 * and the composite keys of the entry table. They also cover cache rules (a file is parsed once, a
 * missing file is remembered, Forget, case-insensitive paths, several threads) and the tokenizer
 * helpers, whose split state belongs to each reader.
 */
#include <CIniFileJob.h>
#include <CIniFileJobCache.h>

#include "TempModuleDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QThread>

#include <atomic>
#include <cstring>
#include <vector>

namespace {

// Reads `key` of `section` (no anchor) as text; "<absent>" when it is not there.
QString valueOf(const QString& path, const char* section, const char* key, int occurrence = 0)
{
    // Each call builds a fresh reader, so no selection or token state carries over between cases.
    CIniFileJob ini(path);
    // With no anchor, the first section of that name is selected.
    if (!ini.GetSection(section))
        return QStringLiteral("<absent>");
    char buffer[512];
    // GetItem also answers 0 when the value does not fit the buffer, so "<absent>" covers
    // over-long values too.
    if (!ini.GetItem(key, buffer, sizeof buffer, occurrence))
        return QStringLiteral("<absent>");
    // Latin-1 maps each byte to one character, so CR, LF and TAB left in a value show up as they
    // are.
    return QString::fromLatin1(buffer);
}

} // namespace

// ---- line syntax ----------------------------------------------------------------------------

TEST(IniReader, LineSyntaxRules)
{
    TempModuleDir dir;
    const QString path = dir.write(QStringLiteral("syntax.tpm"), crlf(
        "early=before any section\n"
        "[sec] ; a note after the header\n"
        "plain=value\n"
        "noted=value ; note\n"
        "; a=b\n"
        "a;b=c\n"
        "semi=b;c\n"
        "tabbed=one\ttwo\n"
        " spaced =x\n"
        "eq=a=b\n"
        "empty=\n"
        "no equals sign here\n"
        "[sec;x]\n"
        "afterbad=still sec\n"
        "x=[other]\n"
        "inother=1\n"
        "name=block[2]\n"
        "in2=2\n"));

    // Each row pairs a section and key with the text expected back, or "<absent>", next to the
    // syntax rule it checks.
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"sec", "early", "<absent>"},          // items before the first header are ignored
        {"sec", "plain", "value"},             // CR ends the value
        {"sec", "noted", "value "},            // ';' ends it, the blank stays
        {"sec", "; a", "<absent>"},            // comment line
        {"sec", " a", "<absent>"},
        {"sec", "a;b", "<absent>"},            // ';' before '=' makes a comment
        {"sec", "semi", "b"},
        {"sec", "tabbed", "one"},              // TAB ends the value
        {"sec", " spaced ", "x"},              // the key is not trimmed
        {"sec", "spaced", "<absent>"},
        {"sec", "eq", "a=b"},                  // the first '=' splits
        {"sec", "empty", ""},
        {"sec", "afterbad", "still sec"},      // '[sec;x]' is not a header
        {"sec;x", "afterbad", "<absent>"},
        {"other", "inother", "1"},             // a header may stand anywhere on the line
        {"sec", "inother", "<absent>"},
        {"2", "in2", "2"},                     // 'name=block[2]' is the header of [2]
    };
    for (const Case& c : cases)
        EXPECT_EQ(valueOf(path, c.section, c.key), QString::fromLatin1(c.expected)) << c.section << " / " << c.key;
}

TEST(IniReader, TabOrCarriageReturnBeforeEqualsKeepsWholeRest)
{
    TempModuleDir dir;
    // There is no CR/LF conversion here: the file holds exactly these bytes, so the value is
    // expected to keep the trailing "\r\n".
    const QString path = dir.write(QStringLiteral("tab.tpm"), QByteArray("[s]\r\n\tk=v;w\r\n"));
    // The first of TAB, ';' and CR stands before the '=', so the value runs to the end of the line.
    EXPECT_EQ(valueOf(path, "s", "\tk"), QStringLiteral("v;w\r\n"));
}

TEST(IniReader, LineFeedOnlyFilesKeepTheLineFeedInTextValues)
{
    TempModuleDir dir;
    // Only CR, TAB and ';' end a text value, so in a file with LF line ends "Piano" keeps its
    // "\n".
    const QString path = dir.write(QStringLiteral("lf.tpm"), QByteArray("[s]\nname=Piano\nsize= 12\nbad=12x\n"));
    EXPECT_EQ(valueOf(path, "s", "name"), QStringLiteral("Piano\n"));

    CIniFileJob ini(path);
    ASSERT_EQ(ini.GetSection("s"), 1);
    int number = -1;
    EXPECT_EQ(ini.GetItem("size", number), 1);
    EXPECT_EQ(number, 12); // trailing white space, the line feed included, is allowed
    number = -1;
    EXPECT_EQ(ini.GetItem("bad", number), 1);
    EXPECT_EQ(number, 0); // not a whole number: 0, but still found
    number = -1;
    // A missing item leaves the output number as it was, unlike a malformed one, which writes 0.
    EXPECT_EQ(ini.GetItem("missing", number), 0);
    EXPECT_EQ(number, -1);
}

TEST(IniReader, NumberItemsAcceptOnlyOneSignedDecimal)
{
    TempModuleDir dir;
    // " 42 " tolerates blanks around it; "0x10", "1 2", an empty value and 99999999999 (beyond int
    // range) all give 0 but still count as found.
    const QString path = dir.write(QStringLiteral("num.tpm"), crlf(
        "[n]\na= 42 \nb=-7\nc=+3\nd=0x10\ne=1 2\nf=\ng=99999999999\n"));
    struct Case {
        const char* key;
        int expected;
    } cases[] = {{"a", 42}, {"b", -7}, {"c", 3}, {"d", 0}, {"e", 0}, {"f", 0}, {"g", 0}};
    CIniFileJob ini(path);
    ASSERT_EQ(ini.GetSection("n"), 1);
    for (const Case& c : cases) {
        int number = -1;
        EXPECT_EQ(ini.GetItem(c.key, number), 1) << c.key;
        EXPECT_EQ(number, c.expected) << c.key;
    }
}

TEST(IniReader, LongLinesAreReadIn511ByteParts)
{
    TempModuleDir dir;
    // 5 + 506 = 511 bytes fill one read; "z=1" is read as a line of its own.
    const QByteArray longLine = "long=" + QByteArray(506, 'a') + "z=1\r\n";
    const QString path = dir.write(QStringLiteral("long.tpm"), "[s]\r\n" + longLine);
    EXPECT_EQ(valueOf(path, "s", "long"), QString(506, QLatin1Char('a')));
    // "z=1" sits at the start of the second 511-byte part, so it is parsed as its own item of [s].
    EXPECT_EQ(valueOf(path, "s", "z"), QStringLiteral("1"));
}

TEST(IniReader, TextValueThatDoesNotFitCountsAsMissing)
{
    TempModuleDir dir;
    const QString path = dir.write(QStringLiteral("fit.tpm"), crlf("[s]\nname=0123456789\n"));
    CIniFileJob ini(path);
    ASSERT_EQ(ini.GetSection("s"), 1);

    // Ten characters need eleven bytes with the terminator. With ten bytes the read fails and the
    // buffer is not touched; with eleven it succeeds.
    char small[10];
    std::memset(small, '#', sizeof small);
    EXPECT_EQ(ini.GetItem("name", small, sizeof small), 0);
    EXPECT_EQ(small[0], '#'); // untouched

    char exact[11];
    EXPECT_EQ(ini.GetItem("name", exact, sizeof exact), 1);
    EXPECT_STREQ(exact, "0123456789");
}

// ---- repeated keys and sections -------------------------------------------------------------

TEST(IniReader, RepeatedKeysAreReadByOccurrence)
{
    TempModuleDir dir;
    const QString path = dir.write(QStringLiteral("keys.tpm"), crlf("[s]\nk=1\nk=2\nonly=x\n"));
    struct Case {
        const char* key;
        int occurrence;
        const char* expected;
    } cases[] = {{"k", -1, "1"}, {"k", 0, "1"}, {"k", 1, "2"}, {"k", 5, "2"}, {"k", 2147483647, "2"}, {"only", 3, "x"}};
    for (const Case& c : cases)
        EXPECT_EQ(valueOf(path, "s", c.key, c.occurrence), QString::fromLatin1(c.expected)) << c.occurrence;
}

TEST(IniReader, RepeatedSectionsUseAnchor)
{
    TempModuleDir dir;
    const QString path = dir.write(QStringLiteral("anchor.tpm"), crlf(
        "[a]\n"       // 1
        "v=first\n"   // 2
        "\n"          // 3
        "\n"          // 4
        "[list]\n"    // 5
        "size=1\n"    // 6
        "[b]\n"       // 7
        "\n"          // 8
        "[a]\n"       // 9
        "v=second\n"  // 10
        "[list2]\n"   // 11
        "[a]\n"       // 12
        "v=third\n")); // 13

    CIniFileJob ini(path);
    char buffer[512];
    ASSERT_EQ(ini.GetSection("a", nullptr), 1);
    ASSERT_EQ(ini.GetItem("v", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "first");

    ASSERT_EQ(ini.GetSection("a", "list"), 1);
    ASSERT_EQ(ini.GetItem("v", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "second");

    ASSERT_EQ(ini.GetSection("a", "list2"), 1);
    ASSERT_EQ(ini.GetItem("v", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "third");

    EXPECT_EQ(ini.GetSection("a", "nolist"), 0); // an absent anchor makes the section absent
    EXPECT_EQ(ini.GetItem("v", buffer, sizeof buffer), 0); // and clears the selection
    EXPECT_EQ(ini.GetSection("b", "list2"), 0); // no [b] at or after the anchor
}

TEST(IniReader, CompositeKeysAndSectionEndLines)
{
    TempModuleDir dir;
    // The file has six lines. The last line has no '=', so it adds no entry but still counts
    // toward the line total.
    const QString path = dir.write(QStringLiteral("keys.tpm"), crlf("[a]\nk=1\nk=2\n[a]\nk=3\nskipped line\n"));
    const INI_FILE* file = CIniFileJobCache::GetCacheEntry(path);
    ASSERT_NE(file, nullptr);

    struct Case {
        const char* key;
        int line;
        const char* value;
    } cases[] = {
        {"[a]", 4, ""},         // ends at the next header's line
        {"[a]k", 2, "1"},
        {"1[a]k", 3, "2"},
        {"[1][a]", 6, ""},      // the last section ends at the number of lines read
        {"[1][a]k", 5, "3"},
    };
    // Exactly five entries: repeats get a count prefix ("1[a]k"), and a repeated section name gets
    // a bracketed one ("[1][a]").
    EXPECT_EQ(file->entries.size(), qsizetype(std::size(cases)));
    for (const Case& c : cases) {
        const auto entry = file->entries.constFind(QString::fromLatin1(c.key));
        ASSERT_NE(entry, file->entries.constEnd()) << c.key;
        EXPECT_EQ(entry->line, c.line) << c.key;
        EXPECT_EQ(entry->value, QString::fromLatin1(c.value)) << c.key;
    }
}

// ---- cache ----------------------------------------------------------------------------------

TEST(IniCache, MissingFileIsRecordedOnceAndNeverRetried)
{
    TempModuleDir dir;
    const QString path = dir.filePath(QStringLiteral("late.tpm"));
    {
        // The file does not exist yet; its absence is recorded in the cache.
        CIniFileJob ini(path);
        EXPECT_FALSE(ini.Opened());
        EXPECT_EQ(ini.GetSection("s"), 0);
        // A failed read must leave the caller's buffer as it was.
        char buffer[512] = "untouched";
        EXPECT_EQ(ini.GetItem("k", buffer, sizeof buffer), 0);
        EXPECT_STREQ(buffer, "untouched");
    }
    dir.write(QStringLiteral("late.tpm"), crlf("[s]\nk=v\n"));
    CIniFileJob again(path);
    // Creating the file later changes nothing, because the recorded absence is kept.
    EXPECT_FALSE(again.Opened());
}

TEST(IniCache, ParsedOnceEvenWhenTheFileChanges)
{
    TempModuleDir dir;
    const QString path = dir.write(QStringLiteral("once.tpm"), crlf("[s]\nk=old\n"));
    const INI_FILE* first = CIniFileJobCache::GetCacheEntry(path);
    dir.write(QStringLiteral("once.tpm"), crlf("[s]\nk=new\n"));
    // The same pointer comes back, so the rewritten file is not parsed again and "old" is still
    // read.
    EXPECT_EQ(CIniFileJobCache::GetCacheEntry(path), first);
    EXPECT_EQ(valueOf(path, "s", "k"), QStringLiteral("old"));
}

// Tests and fuzz targets drop a path once its readers are gone; the next reader parses it again,
// a missing file included, and nothing else the cache holds is touched.
TEST(IniCache, ForgottenPathIsParsedAgainByTheNextReader)
{
    TempModuleDir dir;
    const QString kept = dir.write(QStringLiteral("kept.tpm"), crlf("[s]\nk=kept\n"));
    const QString path = dir.write(QStringLiteral("again.tpm"), crlf("[s]\nk=old\n"));
    const QString late = dir.filePath(QStringLiteral("late.tpm"));
    EXPECT_EQ(valueOf(kept, "s", "k"), QStringLiteral("kept"));
    const INI_FILE* keptFile = CIniFileJobCache::GetCacheEntry(kept);
    EXPECT_EQ(valueOf(path, "s", "k"), QStringLiteral("old"));
    EXPECT_EQ(valueOf(late, "s", "k"), QStringLiteral("<absent>"));
    // Held includes kept, path and the missing late file, along with whatever earlier tests left
    // in the cache.
    const int held = CIniFileJobCache::CachedFileCount();

    dir.write(QStringLiteral("again.tpm"), crlf("[s]\nk=new\n"));
    dir.write(QStringLiteral("late.tpm"), crlf("[s]\nk=there\n"));
    CIniFileJobCache::Forget(path);
    CIniFileJobCache::Forget(late);
    CIniFileJobCache::Forget(dir.filePath(QStringLiteral("never-read.tpm")));
    // Only path and late were cached, so the count drops by 2. Forgetting a never-read path
    // removes nothing.
    EXPECT_EQ(CIniFileJobCache::CachedFileCount(), held - 2);

    EXPECT_EQ(valueOf(path, "s", "k"), QStringLiteral("new"));
    EXPECT_EQ(valueOf(late, "s", "k"), QStringLiteral("there"));
    EXPECT_EQ(CIniFileJobCache::CachedFileCount(), held);
    // The kept file's parse is untouched by the other Forget calls.
    EXPECT_EQ(CIniFileJobCache::GetCacheEntry(kept), keptFile);
}

TEST(IniCache, PathsResolveWithoutRegardToCase)
{
    TempModuleDir dir;
    dir.write(QStringLiteral("WQEditor/PIREL-VORN/model.tpm"), crlf("[s]\nk=v\n"));
    // The file was written with mixed-case directories, and the upper-case spelling still resolves
    // to it.
    EXPECT_EQ(valueOf(dir.filePath(QStringLiteral("WQEDITOR/PIREL-VORN/model.tpm")), "s", "k"), QStringLiteral("v"));
    EXPECT_EQ(valueOf(dir.filePath(QStringLiteral("WQEditor/PIREL-VORN/model.tpm")), "s", "k"), QStringLiteral("v"));
}

TEST(IniCache, ReadersOnSeveralThreadsSeeTheSameParse)
{
    TempModuleDir dir;
    // Each of the 200 items reads "iN=N,a,,2N", with an empty field between "a" and 2N.
    QByteArray text = "[list]\r\n";
    for (int i = 0; i < 200; ++i)
        text += "i" + QByteArray::number(i) + "=" + QByteArray::number(i) + ",a,," + QByteArray::number(i * 2) + "\r\n";
    const QString path = dir.write(QStringLiteral("shared.tpm"), text);

    std::atomic<int> mismatches{0};
    std::vector<QThread*> threads;
    for (int t = 0; t < 8; ++t) {
        // Eight threads each build their own reader over the same cached parse and count any value
        // or token that differs.
        threads.push_back(QThread::create([&] {
            CIniFileJob ini(path);
            if (!ini.GetSection("list"))
                ++mismatches;
            for (int i = 0; i < 200; ++i) {
                char item[512];
                if (!ini.GetItem(("i" + QByteArray::number(i)).constData(), item, sizeof item)) {
                    ++mismatches;
                    continue;
                }
                // Splitting continues per reader, so readers on other threads never interfere.
                const int first = ini.Get1stNumToken(item, CIniFileJob::kFieldSeparators);
                char word[512];
                ini.Get2ndStrToken(word, sizeof word);
                // The empty field is skipped because runs of separators count as one, so the last
                // number is 2N.
                const int last = ini.Get2ndNumToken();
                if (first != i || last != i * 2 || std::strcmp(word, "a") != 0)
                    ++mismatches;
            }
        }));
        threads.back()->start();
    }
    // Every thread is waited for before it is deleted, and before the atomic count is read.
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
    EXPECT_EQ(mismatches.load(), 0);
}

// ---- tokens ---------------------------------------------------------------------------------

TEST(IniTokens, RunsOfSeparatorsCountAsOne)
{
    // Tokenizing needs no file, so a nonexistent path is enough.
    CIniFileJob ini(QStringLiteral("/nonexistent/tokens"));
    QString token;
    ini.Get1stStrToken("a,,b", CIniFileJob::kFieldSeparators, token);
    EXPECT_EQ(token, QStringLiteral("a"));
    // "a,,b" gives "a", then "b", then an empty token once the text is used up.
    ini.Get2ndStrToken(token);
    EXPECT_EQ(token, QStringLiteral("b"));
    ini.Get2ndStrToken(token);
    EXPECT_TRUE(token.isEmpty());

    char buffer[512];
    // The leading TAB and comma are skipped as separators, but the blank before "first" is kept.
    ini.Get1stStrToken("\t, first\t,second,", CIniFileJob::kFieldSeparators, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, " first");
    ini.Get2ndStrToken(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "second");
    ini.Get2ndStrToken(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
}

TEST(IniTokens, NumbersAndHexNumbers)
{
    CIniFileJob ini(QStringLiteral("/nonexistent/tokens"));
    // "12, -3\t+4,,7x" yields 12, -3, 4 and 7, then 0 when nothing remains.
    EXPECT_EQ(ini.Get1stNumToken("12, -3\t+4,,7x", CIniFileJob::kFieldSeparators), 12);
    EXPECT_EQ(ini.Get2ndNumToken(), -3);
    EXPECT_EQ(ini.Get2ndNumToken2(), 4);
    EXPECT_EQ(ini.Get2ndNumToken(), 7); // stops at the first other character
    EXPECT_EQ(ini.Get2ndNumToken(), 0); // none left

    // Hex fields are read both with and without a "0x" prefix.
    EXPECT_EQ(ini.Get1stHexToken("F0,0x7d,10", CIniFileJob::kFieldSeparators), 0xF0);
    EXPECT_EQ(ini.Get2ndHexToken(), 0x7D);
    EXPECT_EQ(ini.Get2ndHexToken(), 0x10);
    EXPECT_EQ(ini.Get2ndHexToken(), 0);
}

TEST(IniTokens, EachReaderContinuesItsOwnText)
{
    CIniFileJob first(QStringLiteral("/nonexistent/one"));
    CIniFileJob second(QStringLiteral("/nonexistent/two"));
    // The two readers are interleaved, and each continues only its own text.
    EXPECT_EQ(first.Get1stNumToken("1,2,3", ","), 1);
    EXPECT_EQ(second.Get1stNumToken("10,20,30", ","), 10);
    EXPECT_EQ(first.Get2ndNumToken(), 2);
    EXPECT_EQ(second.Get2ndNumToken(), 20);
}

TEST(IniTokens, OverlongTextIsCutAt255Characters)
{
    CIniFileJob ini(QStringLiteral("/nonexistent/long"));
    const QByteArray text = QByteArray(300, 'x');
    char buffer[512];
    ini.Get1stStrToken(text.constData(), ",", buffer, sizeof buffer);
    EXPECT_EQ(std::strlen(buffer), 255u);
    // A buffer of 8 bytes holds 7 characters plus the terminator.
    ini.Get1stStrToken(text.constData(), ",", buffer, 8); // a small buffer is never overrun
    EXPECT_STREQ(buffer, "xxxxxxx");
}

TEST(IniTokens, FixedWidthFields)
{
    char field[8];
    std::memset(field, '#', sizeof field);
    // Field index 1 of width 2 starts at offset 2, so "BB" is copied and fills the width.
    CIniFileJob::GetStrToken("AABBCC", field, 1, 2);
    EXPECT_EQ(field[0], 'B');
    EXPECT_EQ(field[1], 'B');
    EXPECT_EQ(field[2], '#'); // a field that fills the width gets no terminator

    // Index 2 starts at offset 4, where only "C" is left, so it is copied with a terminator. Index
    // 5 starts past the end and gives "".
    CIniFileJob::GetStrToken("AABBC", field, 2, 2);
    EXPECT_STREQ(field, "C");
    CIniFileJob::GetStrToken("AABB", field, 5, 2);
    EXPECT_STREQ(field, "");

    struct Case {
        const char* text;
        int index;
        int width;
        int expected;
    } cases[] = {
        {"102030", 0, 2, 0x10},
        {"102030", 2, 2, 0x30},
        {"102030", 3, 2, 0x10}, // fewer than index * width + 2 characters: field 0
        {"1020304", 3, 2, 0x10},
        {"0A0B", 1, 2, 0x0B},
        {"7F40", 0, 4, 0x7F40},
    };
    // "102030" at index 3 needs 3 * 2 + 2 = 8 characters but has 6, so field 0 (0x10) is returned;
    // "1020304" with 7 characters does the same.
    for (const Case& c : cases)
        EXPECT_EQ(CIniFileJob::GetNumToken(c.text, c.index, c.width), c.expected) << c.text << " " << c.index;
}

TEST(IniTokens, DottedHexFields)
{
    struct Case {
        const char* text;
        int index;
        int expected;
    } cases[] = {
        {"12.34.56", 0, 0x12}, {"12.34.56", 1, 0x34}, {"12.34.56", 2, 0x56}, {"12.34.56", 5, 0x12},
        {"7F", 3, 0x7F}, {"001.0A2", 1, 0x0A2}, {"001.0A2", 2, 0x001},
    };
    // An index past the last dotted field returns field 0: "001.0A2" has two fields, so index 2
    // gives 0x001, and "7F" at index 3 gives 0x7F.
    for (const Case& c : cases)
        EXPECT_EQ(CIniFileJob::GetNumToken(c.text, c.index), c.expected) << c.text << " " << c.index;
}
