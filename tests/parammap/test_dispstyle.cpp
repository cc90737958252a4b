#include <CDispStyle.h>
#include <CPlugInBoardBlk.h>

#include "TempModuleDir.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The text of a value when the result is 1; "<none>" for result 0 with the text left alone, and
// "<0:text>" for result 0 with the text changed.
std::string textOf(const CDispStyle& styles, int style, const Bytes& value, const CPlugInBoardBlk* boards = nullptr)
{
    Bytes bytes(value); // exact size: a read past the value trips the address sanitizer
    const QString untouched = QStringLiteral("<none>");
    QString text = untouched;
    const int result = styles.GetDispStyle(style, bytes.data(), int(bytes.size()), text, boards);
    if (result == 1)
        return text.toStdString();
    if (result != 0)
        return "<result " + std::to_string(result) + ">";
    return text == untouched ? "<none>" : "<0:" + text.toStdString() + ">";
}

// Uses a locale whose decimal separator is a comma, to show that texts keep the C locale.
class GermanDefaultLocale {
public:
    GermanDefaultLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~GermanDefaultLocale() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

class DispStyleTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = dir.copyFixture(QStringLiteral("parammap/styles.tpm"), QStringLiteral("model.tpm"));
        ASSERT_EQ(styles.MakeList(path, &boards), 1);
    }

    TempModuleDir dir;
    CPlugInBoardBlk boards; // no board folder: nothing from 500 up
    CDispStyle styles;
};

} // namespace

// ---- built-in styles --------------------------------------------------------------------------

TEST(DispStyle, BuiltInTexts)
{
    GermanDefaultLocale german;
    CDispStyle styles;
    const struct {
        int style;
        Bytes value;
        const char* text;
    } cases[] = {
        // Nibble values centred at 1024 and 128; below the centre the offset is negative.
        {1, {0x00, 0x04, 0x00, 0x05}, "5"},
        {1, {0x00, 0x04, 0x00, 0x00}, "0"},
        {1, {0x00, 0x03, 0x0F, 0x0F}, "-1"},
        {1, {0x00, 0x00, 0x00, 0x00}, "-1024"},
        {1, {0x00, 0x04}, "0"}, // missing nibbles read as 0
        {2, {0x08, 0x00}, "0"},
        {2, {0x0F, 0x0F}, "127"},
        {2, {0x07, 0x0F}, "-1"},
        {2, {0x00, 0x00}, "-128"},
        {2, {0x09}, "16"},
        // Widths fill with blanks on the left.
        {3, {0x05}, "  6"},
        {3, {0x7F}, "128"},
        {3, {}, "  1"},
        {4, {0x05, 0x99}, "  5"},
        {4, {0xFF}, "255"},
        {5, {0x7F}, "127"},
        // Fixed point, always with a '.'.
        {6, {0x01, 0x2C}, "30.0"},
        {6, {0x00, 0x05}, "0.5"},
        {6, {0xFF, 0xFF, 0xFF, 0xF6}, "-1.0"},
        {7, {0x04, 0xD2}, "12.34"},
        {7, {0x00, 0x05}, "0.05"},
        {7, {0xFF, 0xFF, 0xFF, 0x9C}, "-1.00"},
        // Offsets and factors.
        {8, {0x20}, "-32"},
        {8, {0x40}, "0"},
        {8, {0x00, 0x00, 0x00, 0x40, 0xFF}, "0"}, // only the first four bytes count
        {9, {0x00}, "-128"},
        {10, {0x01, 0x00}, "0"},
        {11, {0x40}, "0"},
        {11, {0x00}, "-192"},
        {12, {0x00}, "-100"},
        {13, {0x00, 0xC8}, "0"},
        {14, {0xFF, 0xFF, 0xFF, 0xFE}, "-4"},
        {15, {0x03}, "9"},
        {16, {0x00}, "64"},
        {17, {0x01}, "129"},
        {18, {0x00}, "256"},
        {19, {0x01}, "195"},
        {20, {0x00}, "100"},
        {21, {0x05}, "205"},
        {22, {0x00}, "1"},
        {23, {0x05}, "-5"},
        {23, {0x00}, "0"},
        {23, {0xFF, 0xFF, 0xFF, 0xFB}, "5"},
        {24, {0x00}, "-512"},
        {25, {0x04, 0x00}, "0"},
        {26, {0x00}, "-2048"},
        {27, {0x00}, "-4096"},
        {28, {0x00}, "-8192"},
        {29, {0x00}, "-16384"},
        {30, {0x00}, "-32768"},
        {31, {0x01, 0x00, 0x00}, "0"},
        {33, {0x00}, "-262144"},
        {34, {0x00}, "-524288"},
        {35, {0x10, 0x00, 0x00}, "0"},
        {36, {0x00, 0x0C}, "120"},
        {37, {0xFF, 0xFF, 0xFF, 0xFF}, "-100"},
        // 32-bit arithmetic wraps as the value's own type does.
        {37, {0x7F, 0xFF, 0xFF, 0xFF}, "-100"},
        {11, {0x7F, 0xFF, 0xFF, 0xFF}, "2147483453"},
        // No rule: no text.
        {0, {0x01}, "<none>"},
        {32, {0x01}, "<none>"},
        {38, {0x01}, "<none>"},
        {99, {0x01}, "<none>"},
        {-1, {0x01}, "<none>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textOf(styles, c.style, c.value), c.text) << "style " << c.style;
}

TEST(DispStyle, ByteToDwordTakesAtMostFourBytes)
{
    const Bytes value{0x01, 0x02, 0x03, 0x04, 0x05};
    EXPECT_EQ(CDispStyle::BYTEToDWORD(value.data(), 5), 0x01020304u);
    EXPECT_EQ(CDispStyle::BYTEToDWORD(value.data(), 2), 0x0102u);
    EXPECT_EQ(CDispStyle::BYTEToDWORD(value.data(), 0), 0u);
}

// ---- table styles -----------------------------------------------------------------------------

TEST_F(DispStyleTables, ReadsTablesBelowTheirAnchor)
{
    ASSERT_EQ(styles.GetDispStyleNum(), 6);
    const DSOBJ* first = styles.GetDispStyleObj(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, QStringLiteral("10"));
    EXPECT_EQ(first->keyWidth, 1);

    // A table of size 0 stays empty and nameless.
    const DSOBJ* empty = styles.GetDispStyleObj(2);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->name.isEmpty());
    EXPECT_TRUE(empty->entries.isEmpty());

    // The board-name tables read their first item only; the later one is remembered.
    EXPECT_EQ(styles.GetDispStyleObj(3)->entries.size(), 1);
    EXPECT_EQ(styles.GetBoardNameTable(), 5);

    EXPECT_EQ(styles.GetDispStyleObj(6), nullptr);
    EXPECT_EQ(styles.GetDispStyleObj(-1), nullptr);

    // A second build replaces the tables instead of adding to them.
    ASSERT_EQ(styles.MakeList(dir.filePath(QStringLiteral("model.tpm")), nullptr), 1);
    EXPECT_EQ(styles.GetDispStyleNum(), 6);

    styles.DeleteList();
    EXPECT_EQ(styles.GetDispStyleNum(), 0);
    EXPECT_EQ(styles.GetBoardNameTable(), -1);
}

TEST_F(DispStyleTables, LooksUpTheKeyOfTheValue)
{
    const struct {
        int style;
        Bytes value;
        const char* text;
    } cases[] = {
        {100, {0x00}, "Off"},             // not the "Decoy" above the list
        {100, {0x00, 0x0A}, "Toggle"},    // key width 1: the last byte; the later "0A" wins
        {101, {0x01, 0x02}, "Wide"},      // key width 0: every byte
        {101, {0x7F}, ""},                // entry without a text
        {103, {0x00, 0x00, 0x00}, "No board"},
        {104, {0x00, 0x12, 0x34}, "Twelve"},
        {105, {0x00, 0x00, 0x00}, "none.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textOf(styles, c.style, c.value, &boards), c.text) << "style " << c.style;
}

// The key is built in the text argument, so a miss leaves the last value byte there.
TEST_F(DispStyleTables, MissingKeyLeavesTheLastByteAsWorkText)
{
    const struct {
        int style;
        Bytes value;
        const char* text;
    } cases[] = {
        {100, {0x0B}, "<0:0b>"},
        {100, {0x12, 0xAB}, "<0:ab>"},
        {101, {0x02}, "<0:02>"},
        {102, {0x00}, "<0:00>"}, // the empty table
        {106, {0xC3}, "<0:c3>"}, // beyond the tables, below the board styles
        {500, {0x5E}, "<0:5e>"}, // no board selected
        {600, {}, "<0:>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textOf(styles, c.style, c.value, &boards), c.text) << "style " << c.style;
}

TEST(DispStyle, TableStylesWithoutTablesGiveNoText)
{
    CDispStyle styles; // as on the voice map: no tables at all
    CPlugInBoardBlk boards;
    EXPECT_EQ(textOf(styles, 100, {0x00}), "<0:00>");
    EXPECT_EQ(textOf(styles, 500, {0x00}), "<0:00>");
    EXPECT_EQ(textOf(styles, 500, {0x00}, &boards), "<0:00>");
    EXPECT_EQ(textOf(styles, 8, {0x40}, &boards), "0"); // built-in rules need no table
}

// ---- broken definition files ------------------------------------------------------------------

TEST(DispStyle, BrokenDefinitionFilesFailTheBuild)
{
    const char* fixtures[] = {
        "disp_styles_table_only_before_list.tpm",
        "disp_styles_missing_entry.tpm",
        "disp_styles_missing_szPrm.tpm",
        "disp_styles_missing_name_item.tpm",
        "asgn_styles_missing_entry.tpm", // no display list at all
    };
    for (const char* fixture : fixtures) {
        TempModuleDir dir;
        const QString path = dir.copyFixture(QStringLiteral("parammap/") + QLatin1String(fixture), QStringLiteral("model.tpm"));
        CDispStyle styles;
        EXPECT_EQ(styles.MakeList(path, nullptr), 0) << fixture;
    }

    TempModuleDir dir;
    CDispStyle styles;
    EXPECT_EQ(styles.MakeList(dir.filePath(QStringLiteral("absent.tpm")), nullptr), 0);
}
