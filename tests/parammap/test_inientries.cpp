#include <CIniFileJob.h>
#include <CIniFileJobCache.h>

#include "TempModuleDir.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Every entry of a parsed file in the order the table hands them out: "key|line|value".
QStringList entriesOf(const INI_FILE& file)
{
    QStringList list;
    for (auto entry = file.entries.constBegin(); entry != file.entries.constEnd(); ++entry)
        list << entry.key() + QLatin1Char('|') + QString::number(entry->line) + QLatin1Char('|') + entry->value;
    return list;
}

INI_FILE parsed(const TempModuleDir& dir, const QByteArray& bytes)
{
    INI_FILE file;
    EXPECT_TRUE(CIniFileJobCache::ReadFile(file, dir.write(QStringLiteral("entries.tpm"), bytes)));
    return file;
}

} // namespace

// ---- the table of entries -------------------------------------------------------------------

TEST(IniEntries, HandedOutInByteOrderOfTheirKeys)
{
    TempModuleDir dir;
    const INI_FILE file = parsed(dir, crlf("[b]\nz=1\na=2\na=3\n[a]\n\xe9=4\nZ=5\n"));
    // Digits sort before '[', upper case before lower case, Latin-1 letters after ASCII.
    EXPECT_EQ(entriesOf(file), (QStringList{
                                   QStringLiteral("1[b]a|4|3"),
                                   QStringLiteral("[a]|7|"),
                                   QStringLiteral("[a]Z|7|5"),
                                   QString::fromLatin1("[a]\xe9|6|4"),
                                   QStringLiteral("[b]|5|"),
                                   QStringLiteral("[b]a|3|2"),
                                   QStringLiteral("[b]z|2|1"),
                               }));
    EXPECT_TRUE(file.entries.contains(QStringLiteral("[b]z")));
    EXPECT_FALSE(file.entries.contains(QStringLiteral("[b]") + QChar(0x100)));
    QString composite;
    EXPECT_EQ(CIniFileJobCache::HasSection(&file, QString(QChar(0x100)), QString(), composite), 0);
}

TEST(IniEntries, ZeroByteEndsTheTextButNotTheLine)
{
    TempModuleDir dir;
    const char bytes[] = "[s]\r\na=1\0b=2\r\n\0c=3\r\nd=4\r\n";
    const INI_FILE file = parsed(dir, QByteArray(bytes, sizeof bytes - 1));
    // "b=2" stands after the zero byte; the line that begins with one is skipped but counted.
    EXPECT_EQ(entriesOf(file), (QStringList{QStringLiteral("[s]|4|"), QStringLiteral("[s]a|2|1"),
                                            QStringLiteral("[s]d|4|4")}));
}

TEST(IniEntries, ItemWithoutKeyKeepsTheSectionsName)
{
    TempModuleDir dir;
    const QString path = dir.write(QStringLiteral("nokey.tpm"), crlf(
        "[a]\n"       // 1
        "=first\n"    // 2: stored as "[a]", so the section itself is not
        "=again\n"    // 3: "1[a]"
        "[list]\n"    // 4
        "[a]\n"       // 5: "[a]" is taken: "[1][a]"
        "k=second\n"  // 6
        "[b]\n"));    // 7
    const INI_FILE* file = CIniFileJobCache::GetCacheEntry(path);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(entriesOf(*file), (QStringList{
                                    QStringLiteral("1[a]|3|again"),
                                    QStringLiteral("[1][a]|7|"),
                                    QStringLiteral("[1][a]k|6|second"),
                                    QStringLiteral("[a]|2|first"),
                                    QStringLiteral("[b]|7|"),
                                    QStringLiteral("[list]|5|"),
                                }));

    CIniFileJob ini(path);
    char buffer[512];
    ASSERT_EQ(ini.GetSection("a"), 1);
    ASSERT_EQ(ini.GetItem("", buffer, sizeof buffer, 1), 1);
    EXPECT_STREQ(buffer, "again");
    // The anchor compares with the line the item left on "[a]" (2), not an end line.
    ASSERT_EQ(ini.GetSection("a", "list"), 1);
    ASSERT_EQ(ini.GetItem("k", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "second");
}

TEST(IniEntries, RepeatsAreCountedPerSection)
{
    TempModuleDir dir;
    QByteArray text = "[s]\r\n";
    for (int i = 0; i < 300; ++i)
        text += "k=" + QByteArray::number(i) + "\r\nkey" + QByteArray::number(i) + "=x\r\n";
    text += "[t]\r\nk=t0\r\n[s]\r\nk=s0\r\nk=s1\r\n";
    const QString path = dir.write(QStringLiteral("repeats.tpm"), text);

    CIniFileJob ini(path);
    ASSERT_EQ(ini.GetSection("s"), 1);
    int number = -1;
    for (int occurrence : {0, 1, 63, 64, 150, 299}) {
        ASSERT_EQ(ini.GetItem("k", number, occurrence), 1) << occurrence;
        EXPECT_EQ(number, occurrence);
    }
    ASSERT_EQ(ini.GetItem("k", number, 5000), 1);
    EXPECT_EQ(number, 299);

    char buffer[512];
    ASSERT_EQ(ini.GetSection("t"), 1);
    ASSERT_EQ(ini.GetItem("k", buffer, sizeof buffer, 3), 1);
    EXPECT_STREQ(buffer, "t0"); // a new section counts afresh
    ASSERT_EQ(ini.GetSection("s", "t"), 1);
    ASSERT_EQ(ini.GetItem("k", buffer, sizeof buffer, 1), 1);
    EXPECT_STREQ(buffer, "s1");
}

TEST(IniEntries, LongSectionNamesOutgrowTheFileSize)
{
    TempModuleDir dir;
    // Every item repeats its section's 500-byte name, so the keys hold far more text than the
    // file: the table must grow while it is filled.
    const QByteArray name(500, 'n');
    QByteArray text = "[" + name + "]\r\n";
    for (int i = 0; i < 2000; ++i)
        text += QByteArray::number(i) + "=v" + QByteArray::number(i) + "\r\n";
    const QString path = dir.write(QStringLiteral("long.tpm"), text);

    CIniFileJob ini(path);
    ASSERT_EQ(ini.GetSection(name.constData()), 1);
    char buffer[512];
    for (int i : {0, 999, 1999}) {
        ASSERT_EQ(ini.GetItem(QByteArray::number(i).constData(), buffer, sizeof buffer), 1) << i;
        EXPECT_EQ(QByteArray(buffer), "v" + QByteArray::number(i));
    }
    EXPECT_EQ(ini.GetItem("2000", buffer, sizeof buffer), 0);
}
