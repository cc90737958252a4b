/*
 * Tests the CMem buffer helpers, CStrArray::SetAt, StringTrimRight and GetModulePath. SetByte
 * reads hex text, two digits per byte, into a buffer of a given length. Digits that are missing
 * give 0, and nothing is written past the length. SetChar always ends its copy with a terminator.
 * The NewSet helpers allocate a buffer, return 1, and their buffers are freed with DeleteByte.
 */
#include <CMem.h>
#include <CStrArray.h>
#include <ParamMapUtilities.h>

#include "TempModuleDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

// ---- byte buffers ---------------------------------------------------------------------------

TEST(Mem, HexTextToBytes)
{
    // In "F0123" with length 3, the lone digit 3 becomes the third byte, 0x03.
    struct Case {
        const char* text;
        int length;
        std::vector<uint8_t> expected;
    } cases[] = {
        {"F01234", 3, {0xF0, 0x12, 0x34}},
        {"f07d", 2, {0xF0, 0x7D}},
        {"F0123", 3, {0xF0, 0x12, 0x03}}, // a lone last digit
        {"F0", 3, {0xF0, 0x00, 0x00}},    // missing digits give 0, never a read past the text
        {"", 0, {}},
    };
    for (const Case& c : cases) {
        // One extra guard byte of 0xEE sits after the buffer and must survive each call.
        std::vector<uint8_t> bytes(size_t(c.length) + 1, 0xEE);
        CMem::SetByte(c.text, bytes.data(), c.length);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + c.length), c.expected) << c.text;
        EXPECT_EQ(bytes[size_t(c.length)], 0xEE) << c.text; // nothing written past the length
    }

    uint8_t* owned = nullptr;
    ASSERT_EQ(CMem::NewSetByte("F7", &owned, 1), 1);
    EXPECT_EQ(owned[0], 0xF7);
    CMem::DeleteByte(owned);
    // DeleteByte must accept a null pointer.
    CMem::DeleteByte(static_cast<uint8_t*>(nullptr));
}

TEST(Mem, BytesToText)
{
    const uint8_t bytes[] = {0xF0, 0x0A, 0x7D};
    // With spacing on, every byte is followed by a space, the last one too; a length of 0 gives a
    // null QString.
    EXPECT_EQ(CMem::GetByteToStr(bytes, 2, true), QStringLiteral("F0 0A "));
    EXPECT_EQ(CMem::GetByteToStr(bytes, 3, false), QStringLiteral("F00A7D"));
    EXPECT_EQ(CMem::GetByteToStr(bytes, 0, true), QString());
}

TEST(Mem, CharCopiesAlwaysTerminate)
{
    char buffer[4];
    // A buffer of 4 holds 3 characters and the terminator, so "abcdef" is cut to "abc".
    CMem::SetChar("abcdef", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "abc");
    CMem::SetChar("ab", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "ab");

    char* owned = nullptr;
    // The length counts the terminator, so only "na" of "name" fits in 3.
    ASSERT_EQ(CMem::NewSetChar("name", &owned, 3), 1);
    EXPECT_STREQ(owned, "na");
    CMem::DeleteByte(owned);
}

// ---- string helpers -------------------------------------------------------------------------

TEST(StrArray, SetAtPastTheEndAppends)
{
    CStrArray names;
    names.SetAt(0, QStringLiteral("a"));
    names.SetAt(0, QStringLiteral("b"));
    names.SetAt(1, QStringLiteral("c"));
    // An index past the end appends, so "s" lands at index 2 and no gap is filled; at() answers an
    // empty string outside the array.
    names.SetAt(7, QStringLiteral("s"));
    ASSERT_EQ(names.size(), 3);
    EXPECT_EQ(names.at(0), QStringLiteral("b"));
    EXPECT_EQ(names.at(2), QStringLiteral("s"));
    EXPECT_EQ(names.at(3), QString());
    EXPECT_EQ(names.at(-1), QString());
}

TEST(StringTrimRight, RemovesTrailingWhiteSpaceOnly)
{
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {{"Piano  \r\n", "Piano"}, {"   ", ""}, {"", ""}, {" a b\t", " a b"}};
    for (const Case& c : cases) {
        QString text = QString::fromLatin1(c.text);
        StringTrimRight(text);
        EXPECT_EQ(text, QString::fromLatin1(c.expected));
    }
}

TEST(ModulePath, IsTheFolderOfTheConsoleLibrary)
{
    {
        TempModuleDir dir;
        // While the temporary folder exists, GetModulePath answers that folder in clean form.
        EXPECT_EQ(GetModulePath(), QDir::cleanPath(dir.path()));
    }
    qunsetenv("VORN_MODULE_DIR");
    // With the variable unset, the path must be a real folder that holds the console library file.
    const QString loaded = GetModulePath();
    ASSERT_FALSE(loaded.isEmpty());
    EXPECT_TRUE(QFileInfo(loaded).isDir());
    EXPECT_FALSE(QDir(loaded).entryList({QStringLiteral("libvorn_xpq21_console.so*")}).isEmpty());
}
