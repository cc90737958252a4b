#include <CAsgnStyle.h>
#include <CPlugInBoardBlk.h>

#include "TempModuleDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Runs one conversion into an output of exactly `in.size()` bytes pre-filled with EE, so that a
// byte the rule leaves alone stays EE and a write past the value trips the address sanitizer.
struct Conversion {
    int result;
    Bytes out;
};

Conversion toData(const CAsgnStyle& styles, int style, const Bytes& in)
{
    Bytes value(in); // exact size: reads past it are caught as well
    Bytes out(in.size(), 0xEE);
    const int result = styles.MidiToData(style, value.data(), out.data(), int(in.size()));
    return {result, out};
}

Conversion toMidi(const CAsgnStyle& styles, int style, const Bytes& in)
{
    Bytes value(in);
    Bytes out(in.size(), 0xEE);
    const int result = styles.DataToMidi(style, value.data(), out.data(), int(in.size()));
    return {result, out};
}

struct Case {
    int style;
    Bytes in;
    Bytes out;
};

std::string hexOf(const Bytes& bytes)
{
    std::string text;
    char part[4];
    for (uint8_t b : bytes) {
        std::snprintf(part, sizeof part, "%02X ", b);
        text += part;
    }
    return text;
}

// Builds the style tables of the shared fixture in a folder of the test's own.
class AsgnStyleTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = dir.copyFixture(QStringLiteral("parammap/styles.tpm"), QStringLiteral("model.tpm"));
        ASSERT_EQ(styles.MakeList(path, &boards), 1);
    }

    TempModuleDir dir;
    CPlugInBoardBlk boards; // no board folder: no board entries
    CAsgnStyle styles;
};

} // namespace

// ---- built-in styles --------------------------------------------------------------------------

TEST(AsgnStyle, BuiltInMidiToData)
{
    CAsgnStyle styles;
    const Case cases[] = {
        {1, {0x0A, 0x05, 0x03, 0x0C}, {0xA5, 0x3C, 0xEE, 0xEE}}, // nibbles to two bytes
        {1, {0x0A, 0x05}, {0xA5, 0x00}},                         // missing nibbles read as 0
        {2, {0x0A, 0x05}, {0xA5, 0xEE}},
        {2, {0x0A}, {0xA0}},
        {3, {0x05, 0x7F}, {0x05, 0x7F}},
        {3, {0x0C, 0x85}, {0x05, 0x05}}, // d0 = (m0 & 7) | (m1 >> 7)
        {4, {0x01, 0x7F}, {0x00, 0xFF}},
        {4, {0x7F, 0x7F}, {0x3F, 0xFF}},
        {4, {0x7F}, {0x3F}}, // one-byte value: m1 reads 0, d1 dropped
        {5, {0xFF, 0x80, 0x7F}, {0x7F, 0x00, 0x7F}},
        {6, {0x0A, 0x05, 0x03, 0x0C}, {0xA5, 0x3C, 0xEE, 0xEE}},
        {6, {0x0A, 0x05, 0x03}, {0xA5, 0xEE, 0xEE}},
        {7, {0x01, 0x00, 0x00}, {0x00, 0x40, 0x00}},
        {7, {0x7F, 0x7F, 0x7F}, {0x1F, 0xFF, 0xFF}},
        {7, {0x01, 0x00}, {0x00, 0x40}},
        {8, {0x7F, 0x7F, 0x7F, 0x7F}, {0x0F, 0xFF, 0xFF, 0xFF}},
        {8, {0x01, 0x02, 0x03, 0x04}, {0x00, 0x20, 0x81, 0x84}},
        {8, {0x7F, 0x7F}, {0x0F, 0xFF}},
        {0, {0x12, 0x34, 0x56}, {0x12, 0x34, 0x56}}, // no rule: plain copy
        {42, {0xFF, 0x80}, {0xFF, 0x80}},
        {99, {0x81}, {0x81}},
        {-1, {0x01, 0x02}, {0x01, 0x02}},
    };
    for (const Case& c : cases) {
        const Conversion got = toData(styles, c.style, c.in);
        EXPECT_EQ(got.result, 1) << "style " << c.style << " in " << hexOf(c.in);
        EXPECT_EQ(got.out, c.out) << "style " << c.style << " in " << hexOf(c.in) << "got " << hexOf(got.out);
    }
}

TEST(AsgnStyle, BuiltInDataToMidi)
{
    CAsgnStyle styles;
    const Case cases[] = {
        {1, {0xA5, 0x3C, 0x00, 0x00}, {0x0A, 0x05, 0x03, 0x0C}},
        {1, {0xA5, 0x3C}, {0x0A, 0x05}}, // the two low nibbles do not fit a two-byte value
        {2, {0xA5, 0x00}, {0x0A, 0x05}},
        {2, {0xA5}, {0x0A}},
        {3, {0x05, 0x05}, {0x05, 0x05}},
        {4, {0x3F, 0xFF}, {0x7F, 0x7F}},
        {4, {0x00, 0xFF}, {0x01, 0x7F}},
        {5, {0x80, 0xFF}, {0x00, 0x7F}},
        {6, {0xA5, 0x3C}, {0xA5, 0x3C}}, // no rule of its own: copy
        {7, {0x00, 0x40, 0x00}, {0x01, 0x00, 0x00}},
        {7, {0x1F, 0xFF, 0xFF}, {0x7F, 0x7F, 0x7F}},
        {7, {0xFF}, {0x7C}}, // w = FF0000, d1 and d2 read as 0
        {8, {0x0F, 0xFF, 0xFF, 0xFF}, {0x7F, 0x7F, 0x7F, 0x7F}},
        {8, {0x00, 0x20, 0x81, 0x84}, {0x01, 0x02, 0x03, 0x04}},
        {8, {0x00, 0x20}, {0x01, 0x00}},
        {0, {0x12, 0x34}, {0x12, 0x34}},
        {42, {0xFE}, {0xFE}},
    };
    for (const Case& c : cases) {
        const Conversion got = toMidi(styles, c.style, c.in);
        EXPECT_EQ(got.result, 1) << "style " << c.style << " in " << hexOf(c.in);
        EXPECT_EQ(got.out, c.out) << "style " << c.style << " in " << hexOf(c.in) << "got " << hexOf(got.out);
    }
}

TEST(AsgnStyle, BuiltInStylesConvertInPlace)
{
    CAsgnStyle styles;
    Bytes value{0x01, 0x00, 0x00};
    ASSERT_EQ(styles.MidiToData(7, value.data(), value.data(), 3), 1);
    EXPECT_EQ(value, (Bytes{0x00, 0x40, 0x00}));

    value = {0xA5, 0x3C, 0x00, 0x00};
    ASSERT_EQ(styles.DataToMidi(1, value.data(), value.data(), 4), 1);
    EXPECT_EQ(value, (Bytes{0x0A, 0x05, 0x03, 0x0C}));

    ASSERT_EQ(styles.MidiToData(6, value.data(), value.data(), 4), 1);
    EXPECT_EQ(value, (Bytes{0xA5, 0x3C, 0x03, 0x0C}));

    ASSERT_EQ(styles.MidiToData(0, value.data(), value.data(), 4), 1);
    EXPECT_EQ(value, (Bytes{0xA5, 0x3C, 0x03, 0x0C}));
}

TEST(AsgnStyle, BuiltInLimitsConvertTheMidiLimit)
{
    CAsgnStyle styles;
    const Bytes midiMax{0x7F, 0x7F};
    Bytes out(2, 0xEE);
    ASSERT_EQ(styles.MidiToDataMax(4, midiMax.data(), out.data(), 2), 1);
    EXPECT_EQ(out, (Bytes{0x3F, 0xFF}));
    ASSERT_EQ(styles.MidiToDataMin(0, midiMax.data(), out.data(), 2), 1);
    EXPECT_EQ(out, midiMax);
}

// ---- big-endian helpers -----------------------------------------------------------------------

TEST(AsgnStyle, IntToByteAndByteToUInt)
{
    struct {
        uint32_t n;
        Bytes bytes;
    } writes[] = {
        {0x12345, {0x23, 0x45}},
        {0x12345, {0x00, 0x00, 0x00, 0x01, 0x23, 0x45}}, // bytes above 32 bits are 0
        {uint32_t(-64), {0xFF, 0xC0}},
        {7, {}},
    };
    for (const auto& w : writes) {
        Bytes out(w.bytes.size(), 0xEE);
        CAsgnStyle::IntToByte(w.n, out.data(), int(out.size()));
        EXPECT_EQ(out, w.bytes) << std::hex << w.n;
    }

    const Bytes five{0x01, 0x02, 0x03, 0x04, 0x05};
    EXPECT_EQ(CAsgnStyle::ByteToUInt(five.data(), 5), 0x02030405u);
    EXPECT_EQ(CAsgnStyle::ByteToUInt(five.data(), 2), 0x0102u);
    EXPECT_EQ(CAsgnStyle::ByteToUInt(five.data(), 0), 0u);
}

// ---- table styles -----------------------------------------------------------------------------

TEST_F(AsgnStyleTables, ReadsListsBelowTheirAnchor)
{
    ASSERT_EQ(styles.GetAsgnInfoList().size(), 4);
    const AS_INFO& second = styles.GetAsgnInfoList().at(1);
    EXPECT_EQ(second.minimum, -64);
    EXPECT_EQ(second.maximum, 63);
    EXPECT_EQ(second.dataIndex, 1);

    ASSERT_EQ(styles.GetAsgnDataList().size(), 3);
    // "[10]" is the table after [AssignStyleDataList], not the one at the top of the file or
    // the display table of the same name.
    const AS_DATA& first = styles.GetAsgnDataList().at(0);
    EXPECT_EQ(first.count, 3);
    EXPECT_EQ(first.entrySize, 1);
    EXPECT_EQ(first.entries, (Bytes{0x00, 0x10, 0x20}));

    const AS_DATA& wide = styles.GetAsgnDataList().at(1);
    EXPECT_EQ(wide.entrySize, 2);
    EXPECT_EQ(wide.entries, (Bytes{0x01, 0x02, 0x7F, 0x7E}));

    // Without boards the board-type table holds the file's own entry alone.
    const AS_DATA& boardType = styles.GetAsgnDataList().at(2);
    EXPECT_EQ(boardType.count, 1);
    EXPECT_EQ(boardType.entries, (Bytes{0x00, 0x00, 0x00}));

    // A second build replaces the tables instead of adding to them.
    ASSERT_EQ(styles.MakeList(dir.filePath(QStringLiteral("model.tpm")), nullptr), 1);
    EXPECT_EQ(styles.GetAsgnInfoList().size(), 4);
    EXPECT_EQ(styles.GetAsgnDataList().size(), 3);

    styles.DeleteList();
    EXPECT_TRUE(styles.GetAsgnInfoList().isEmpty());
    EXPECT_TRUE(styles.GetAsgnDataList().isEmpty());
}

TEST_F(AsgnStyleTables, MidiToDataFindsTheEntryIndex)
{
    const struct {
        int style;
        Bytes in;
        int result;
        Bytes out;
    } cases[] = {
        {100, {0x10}, 1, {0x01}},
        {100, {0x15}, 0, {0xEE}}, // no entry: output untouched
        {101, {0x7F, 0x7E}, 1, {0x00, 0x01}},
        {101, {0x7F, 0x7F}, 0, {0xEE, 0xEE}},
        {103, {0x00, 0x00, 0x00}, 1, {0x00, 0x00, 0x00}},
        // Entries are compared value-size bytes apart; the table's three bytes hold one such
        // pair only, so "20 00" is never compared with bytes past the table.
        {100, {0x00, 0x10}, 1, {0x00, 0x00}},
        {100, {0x20, 0x00}, 0, {0xEE, 0xEE}},
        {102, {0x00}, 0, {0xEE}}, // data-table index beyond the tables
        {104, {0x00}, 0, {0xEE}}, // beyond the style list
    };
    for (const auto& c : cases) {
        const Conversion got = toData(styles, c.style, c.in);
        EXPECT_EQ(got.result, c.result) << "style " << c.style << " in " << hexOf(c.in);
        EXPECT_EQ(got.out, c.out) << "style " << c.style << " in " << hexOf(c.in);
    }
}

TEST_F(AsgnStyleTables, DataToMidiTakesTheEntryFittedToTheValue)
{
    const struct {
        int style;
        Bytes in;
        int result;
        Bytes out;
    } cases[] = {
        {100, {0x02}, 1, {0x20}},
        {100, {0x05}, 0, {0xEE}},
        {100, {0x00, 0x01}, 1, {0x00, 0x10}}, // narrow entry right-aligned
        {101, {0x00, 0x01}, 1, {0x7F, 0x7E}},
        {101, {0x01}, 1, {0x7E}}, // wide entry: its last bytes
        {101, {0x00, 0x02}, 0, {0xEE, 0xEE}},
        {101, {0x01, 0x00, 0x00, 0x00, 0x00}, 1, {0x00, 0x00, 0x00, 0x01, 0x02}}, // number kept to 32 bits
        {103, {0x01}, 0, {0xEE}},
        {102, {0x00}, 0, {0xEE}},
        {104, {0x00}, 0, {0xEE}},
    };
    for (const auto& c : cases) {
        const Conversion got = toMidi(styles, c.style, c.in);
        EXPECT_EQ(got.result, c.result) << "style " << c.style << " in " << hexOf(c.in);
        EXPECT_EQ(got.out, c.out) << "style " << c.style << " in " << hexOf(c.in);
    }
}

TEST_F(AsgnStyleTables, LimitsAreTheStylesOwnNumbers)
{
    const Bytes midi{0x7F, 0x7F}; // ignored for table styles
    Bytes out(2, 0xEE);
    ASSERT_EQ(styles.MidiToDataMin(101, midi.data(), out.data(), 2), 1);
    EXPECT_EQ(out, (Bytes{0xFF, 0xC0}));
    ASSERT_EQ(styles.MidiToDataMax(101, midi.data(), out.data(), 2), 1);
    EXPECT_EQ(out, (Bytes{0x00, 0x3F}));

    Bytes one(1, 0xEE);
    ASSERT_EQ(styles.MidiToDataMin(101, midi.data(), one.data(), 1), 1);
    EXPECT_EQ(one, (Bytes{0xC0}));

    out.assign(2, 0xEE);
    EXPECT_EQ(styles.MidiToDataMax(102, midi.data(), out.data(), 2), 0);
    EXPECT_EQ(styles.MidiToDataMin(104, midi.data(), out.data(), 2), 0);
    EXPECT_EQ(out, (Bytes{0xEE, 0xEE}));
}

TEST(AsgnStyle, TableStylesFailWithoutTables)
{
    CAsgnStyle styles; // as on the voice map, which reads no tables
    const Bytes in{0x00};
    Bytes out{0xEE};
    EXPECT_EQ(styles.MidiToData(100, in.data(), out.data(), 1), 0);
    EXPECT_EQ(styles.DataToMidi(100, in.data(), out.data(), 1), 0);
    EXPECT_EQ(styles.MidiToDataMax(100, in.data(), out.data(), 1), 0);
    EXPECT_EQ(out, (Bytes{0xEE}));
}

// ---- broken definition files ------------------------------------------------------------------

TEST(AsgnStyle, BrokenDefinitionFilesFailTheBuild)
{
    const char* fixtures[] = {
        "asgn_styles_missing_data_list.tpm",
        "asgn_styles_missing_style_item.tpm",
        "asgn_styles_missing_prmSize.tpm",
        "asgn_styles_missing_entry.tpm",
        "asgn_styles_table_only_before_list.tpm",
        "disp_styles_missing_entry.tpm", // no assign lists at all
    };
    for (const char* fixture : fixtures) {
        TempModuleDir dir;
        const QString path = dir.copyFixture(QStringLiteral("parammap/") + QLatin1String(fixture), QStringLiteral("model.tpm"));
        CAsgnStyle styles;
        EXPECT_EQ(styles.MakeList(path, nullptr), 0) << fixture;
    }

    TempModuleDir dir;
    CAsgnStyle styles;
    EXPECT_EQ(styles.MakeList(dir.filePath(QStringLiteral("absent.tpm")), nullptr), 0);
}
