/*
 * Checks three things: how MAPI_parse turns an address text into entries, how
 * MAPI_translateSymbolicNames resolves block/member names, and what the voice-block tables hold. A
 * text holds one or more entries split by ';'. The first entry opens with two hex digits of
 * channel selector. Each later entry opens with two hex digits of channel count and then two of
 * selector, and every entry continues with block/member. The parse cases are built once into a
 * static table and walked in one test, each traced by its description, while the table test
 * compares each block against a name and row count listed in build order.
 */
#include "MemAPIFixture.h"

#include <ResultCodes.h>
#include <VoiceBlockTables.h>

#include <QString>

#include <cstring>
#include <vector>

using namespace ResultCodes;

namespace {

using Entry = IMemAPI::TSingleAddress;

// Builds an expected entry from plain ints, narrowing each to int16_t, so the cases can write
// values such as -1003 or 0x70 directly.
Entry entry(int element, int channel, int parameter, int firstChannel, int channelCount)
{
    Entry e;
    e.element = int16_t(element);
    e.channel = int16_t(channel);
    e.parameter = int16_t(parameter);
    e.firstChannel = int16_t(firstChannel);
    e.channelCount = int16_t(channelCount);
    return e;
}

// One parse case: the description passed to SCOPED_TRACE, the input text, and the entries the
// parse must yield, empty when the text must be refused.
struct ParseCase {
    const char* what;
    QString text;
    std::vector<Entry> entries;
};

// "@" and "#" as the widgets write them before a member name.
const QString kAt = QStringLiteral("@");

// n further entries of 2 channels each on kMixPart/kPartVolume, after a first entry.
QString withFurtherEntries(int n)
{
    // The first entry has no count digits; in every case it gets channel count 73 starting at
    // channel 0.
    QString text = QStringLiteral("00kMixPart/kPartPrgNo");
    for (int i = 0; i < n; ++i)
        text += QStringLiteral(";0201kMixPart/kPartVolume");
    return text;
}

std::vector<Entry> furtherEntries(int n)
{
    // Mirrors withFurtherEntries: "0201" reads as count 2 and selector 1, and entry i starts where
    // the ones before it end, so for n = 2 the further entries start at 73 and 75.
    std::vector<Entry> entries{entry(0x37, 0, 2, 0, 73)};
    for (int i = 0; i < n; ++i)
        entries.push_back(entry(0x37, 1, 13, 73 + 2 * i, 2));
    return entries;
}

const std::vector<ParseCase>& parseCases()
{
    // The expected values hold the parse rules. The selector's two hex digits form a signed byte
    // in either case, so FE gives -2 and 10 gives 0x10. An at-sign turns kPartPrgNo, parameter 2,
    // into -3, and a '#' turns it into -1003 and the block's first member into -1001. A later
    // entry's first channel is the sum of the counts before it: in the three-entry case that is 0,
    // 73, then 73 + 16 = 89. Any bad entry refuses the whole text.
    static const std::vector<ParseCase> cases = {
        // Selector forms.
        {"part block, channel selector 0", QStringLiteral("00kMixPart/kPartPrgNo"), {entry(0x37, 0, 2, 0, 73)}},
        {"selector FE is -2", QStringLiteral("FEkMixPart/kPartVolume"), {entry(0x37, -2, 13, 0, 73)}},
        {"lower-case digits", QStringLiteral("fekMixPart/kPartVolume"), {entry(0x37, -2, 13, 0, 73)}},
        {"selector 10", QStringLiteral("10kMixPart/kPartVolume"), {entry(0x37, 0x10, 13, 0, 73)}},
        {"a row naming element and channel overrides the selector", QStringLiteral("FCkCommonEQ/kEQFreq1"),
         {entry(0x36, 0x10, 1, 0, 73)}},
        {"master volume at 0/0/0", QStringLiteral("00kCommon/kCommMasterVol"), {entry(0, 0, 0, 0, 73)}},
        {"empty member: the block's first row", QStringLiteral("00kMixPart/"), {entry(0x37, 0, 0, 0, 73)}},
        {"trailing ';'", QStringLiteral("00kMixPart/kPartPrgNo;"), {entry(0x37, 0, 2, 0, 73)}},
        // At-sign and '#'.
        {"at-sign", QStringLiteral("00kMixPart/") + kAt + QStringLiteral("kPartPrgNo"),
         {entry(0x37, 0, -3, 0, 73)}},
        {"'#'", QStringLiteral("00kMixPart/#kPartPrgNo"), {entry(0x37, 0, -1003, 0, 73)}},
        {"'#' on the first member", QStringLiteral("FEkMixPart/#kPartBankSelMSB"),
         {entry(0x37, -2, -1001, 0, 73)}},
        // Several entries: each starts where the channels before it end.
        {"two entries", QStringLiteral("00kMixPart/kPartPrgNo;10FFkMixPart/kPartVolume"),
         {entry(0x37, 0, 2, 0, 73), entry(0x37, -1, 13, 73, 16)}},
        {"three entries", QStringLiteral("FEkMixPart/kPartVolume;1000kMixPart/kPartPrgNo;0801kMixPart/kPartVolume"),
         {entry(0x37, -2, 13, 0, 73), entry(0x37, 0, 2, 73, 16), entry(0x37, 1, 13, 89, 8)}},
        {"sixteen entries", withFurtherEntries(15), furtherEntries(15)},
        {"seventeen entries are refused", withFurtherEntries(16), {}},
        // Voice blocks: element and channel from the table where it names both.
        {"voice block naming its channel", QStringLiteral("00kNormalCommonExtra/kNrmComVoiceName3"),
         {entry(0x40, 0x70, 2, 0, 73)}},
        {"voice block with the selector's channel", QStringLiteral("03kNormalElementPitch/kNrmElmFineTune"),
         {entry(0x42, 3, 1, 0, 73)}},
        {"drum key", QStringLiteral("FEkDrumKey/kDrmKeyPan"), {entry(0x47, -2, 0x0B, 0, 73)}},
        {"audition phrase with '#'", QStringLiteral("00kNormalAudition/#kNrmAudPhraseNumber"),
         {entry(0x40, 0x07, -1001, 0, 73)}},
        {"voice block as a further entry",
         QStringLiteral("00kMixPart/kPartPrgNo;0800kDrumCommonExtra/kDrmComVoiceName1"),
         {entry(0x37, 0, 2, 0, 73), entry(0x46, 0x70, 0, 73, 8)}},
        // Texts that resolve nowhere give nothing.
        {"one character", QStringLiteral("0"), {}},
        {"empty", QString(), {}},
        {"selector only", QStringLiteral("00"), {}},
        {"unknown block", QStringLiteral("00kNoSuchBlock/kPartPrgNo"), {}},
        {"unknown member", QStringLiteral("00kMixPart/kNoSuchMember"), {}},
        {"unknown '#' member", QStringLiteral("00kMixPart/#kNoSuchMember"), {}},
        {"unknown at-sign member", QStringLiteral("00kMixPart/") + kAt + QStringLiteral("kNoSuchMember"), {}},
        {"a later entry unknown", QStringLiteral("00kMixPart/kPartPrgNo;1000kMixPart/kNoSuchMember"), {}},
        {"a later entry cut short", QStringLiteral("00kMixPart/kPartPrgNo;1"), {}},
        {"member of another block", QStringLiteral("00kMixPart/kEQFreq1"), {}},
    };
    return cases;
}

using MemAPIParse = MemAPITest;

TEST_F(MemAPIParse, TextsGiveTheirEntries)
{
    // The object comes from the MemAPITest fixture and is given back with Release at the end.
    IMemAPI* api = createMemAPI();
    ASSERT_NE(api, nullptr);
    for (const ParseCase& c : parseCases()) {
        SCOPED_TRACE(c.what);
        IMemAPI::TCompleteAddress address;
        // The count starts at 99, so a parse that never wrote it fails even for a case expecting
        // no entries.
        address.count = 99;
        // Refused texts also answer kSuccess; a refusal shows only as count 0 with null entries.
        EXPECT_EQ(kSuccess, api->MAPI_parse(address, &c.text));
        // ASSERT ends the test here, so the loop below never reads past a shorter array than
        // expected.
        ASSERT_EQ(int(c.entries.size()), address.count);
        if (c.entries.empty()) {
            EXPECT_EQ(nullptr, address.entries);
            continue;
        }
        ASSERT_NE(nullptr, address.entries);
        for (int i = 0; i < address.count; ++i) {
            SCOPED_TRACE(i);
            const Entry& got = address.entries[i];
            const Entry& want = c.entries[size_t(i)];
            EXPECT_EQ(want.element, got.element);
            EXPECT_EQ(want.channel, got.channel);
            EXPECT_EQ(want.parameter, got.parameter);
            EXPECT_EQ(want.firstChannel, got.firstChannel);
            EXPECT_EQ(want.channelCount, got.channelCount);
        }
        // The entries array belongs to the caller, which frees it with delete[].
        delete[] address.entries;
    }
    IMemAPI::TCompleteAddress address;
    // A null text pointer is a success as well, with no entries.
    EXPECT_EQ(kSuccess, api->MAPI_parse(address, nullptr));
    EXPECT_EQ(0, address.count);
    api->Release();
}

// Asking for names the tables lack adds nothing to them: the same question answers the same way.
TEST_F(MemAPIParse, UnknownNamesAreNotAddedToTheVoiceBlockMap)
{
    // The same unknown text is parsed twice, and the second pass checks that the first left
    // nothing behind in the map.
    IMemAPI* api = createMemAPI();
    const QString text = QStringLiteral("00kNoSuchBlock/kNoSuchMember");
    for (int i = 0; i < 2; ++i) {
        IMemAPI::TCompleteAddress address;
        api->MAPI_parse(address, &text);
        EXPECT_EQ(0, address.count);
        EXPECT_EQ(nullptr, VoiceBlockTables::find("kNoSuchBlock"));
    }
    api->Release();
}

// ---- Symbolic-name queries ----------------------------------------------------------------------

TEST_F(MemAPIParse, TranslateSymbolicNamesResolvesTheFirstQuery)
{
    // The walk reads each query's name and writes element and member back into it.
    IMemAPI* api = createMemAPI();
    IMemAPI::TSymbolQuery queries[3];
    queries[0].name = "kMixPart/kPartVolume";
    queries[1].name = "kCommonEQ/kEQFreq1";
    // The walk ends after the first entry, with the failure code.
    EXPECT_EQ(kFailure, api->MAPI_translateSymbolicNames(queries));
    // The first query gets element 0x37 and member 13, the same pair the parse cases give
    // kMixPart/kPartVolume.
    EXPECT_EQ(0x37, queries[0].element);
    EXPECT_EQ(13, queries[0].member);
    // The second query is not visited, so its element reads -1.
    EXPECT_EQ(-1, queries[1].element);

    IMemAPI::TSymbolQuery unknown;
    unknown.name = "kNoSuchBlock/kPartVolume";
    // An unknown block gives kFailure and leaves element and member at 0.
    EXPECT_EQ(kFailure, api->MAPI_translateSymbolicNames(&unknown));
    EXPECT_EQ(0, unknown.element);
    EXPECT_EQ(0, unknown.member);

    IMemAPI::TSymbolQuery voice;
    voice.name = "kDrumKey/kDrmKeyPan";
    // A voice-block name resolves as well, to the element 0x47 and member 0x0B of the drum-key
    // parse case, while the call still answers kFailure.
    EXPECT_EQ(kFailure, api->MAPI_translateSymbolicNames(&voice));
    EXPECT_EQ(0x47, voice.element);
    EXPECT_EQ(0x0B, voice.member);

    // Nothing to do: no query, no name, or an entry already resolved.
    EXPECT_EQ(kSuccess, api->MAPI_translateSymbolicNames(nullptr));
    IMemAPI::TSymbolQuery none;
    // A default-built query carries no name and counts as nothing to do.
    EXPECT_EQ(kSuccess, api->MAPI_translateSymbolicNames(&none));
    IMemAPI::TSymbolQuery resolved;
    resolved.name = "kMixPart/kPartVolume";
    resolved.element = 5;
    // A nonzero element marks the query as done, so it is neither resolved again nor overwritten,
    // and member stays 0.
    EXPECT_EQ(kSuccess, api->MAPI_translateSymbolicNames(&resolved));
    EXPECT_EQ(5, resolved.element);
    EXPECT_EQ(0, resolved.member);
    api->Release();
}

// ---- The voice-block tables ---------------------------------------------------------------------

struct BlockCount {
    // The block name as the table stores it.
    const char* name;
    // Named rows before the terminating row.
    int rows;
};

// In the order the map is built from; the map itself is ordered by name.
const BlockCount kBlockCounts[] = {
    {"kNormalCommonExtra", 53},    {"kNormalCommon", 15},          {"kNormalCommonReverb", 19},
    {"kNormalCommonChorus", 20},   {"kNormalCommonInsA", 17},      {"kNormalCommonInsB", 17},
    {"kNormalCommonController", 18}, {"kNormalCommonLFO", 35},     {"kNormalElement", 17},
    {"kNormalElementAmplitude", 24}, {"kNormalElementPitch", 24},  {"kNormalElementFilter", 35},
    {"kNormalElementEQ", 6},       {"kNormalElementLFO", 12},      {"kDrumCommonExtra", 47},
    {"kDrumCommon", 8},            {"kDrumCommonReverb", 19},      {"kDrumCommonChorus", 20},
    {"kDrumCommonInsA", 17},       {"kDrumCommonInsB", 17},        {"kDrumCommonController", 18},
    {"kDrumKey", 14},              {"kDrumKeyAmplitude", 6},       {"kDrumKeyPitch", 3},
    {"kDrumKeyFilter", 4},         {"kDrumKeyEQ", 6},              {"kPluginCommonExtra", 48},
    {"kPluginCommon", 9},          {"kPluginCommonReverb", 19},    {"kPluginCommonChorus", 20},
    {"kPluginCommonInsA", 17},     {"kPluginCommonInsB", 17},      {"kPluginCommonController", 6},
    {"kPluginElement", 32},        {"kPluginNative", 1},           {"kPluginNativeKXA", 32},
    {"kPluginNativeKXB", 16},      {"kPluginNativeKXC", 32},       {"kPluginNativeKXD", 20},
    {"kPluginNativeKXE", 32},      {"kPluginNativeKXF", 24},       {"kPluginNativeKXG", 22},
    {"kNormalAudition", 3},        {"kDrumAudition", 3},           {"kPluginAudition", 3},
};

// Counts rows up to the first one with a null name, so each table must end in such a row.
int rowsOf(const valentry* rows)
{
    int n = 0;
    while (rows[n].name)
        ++n;
    return n;
}

TEST(VoiceBlockTables, EveryTableHoldsItsRowsInOrder)
{
    // ASSERT first, because the loop indexes kBlockCounts, which has 45 entries, by kBlockCount.
    ASSERT_EQ(45, VoiceBlockTables::kBlockCount);
    int total = 0;
    for (int i = 0; i < VoiceBlockTables::kBlockCount; ++i) {
        const VoiceBlockTables::BLOCK_TABLE& block = VoiceBlockTables::blocks[i];
        SCOPED_TRACE(block.name);
        EXPECT_STREQ(kBlockCounts[i].name, block.name);
        EXPECT_EQ(kBlockCounts[i].rows, rowsOf(block.rows));
        // find must return the block's own row array, the same pointer, not a copy.
        EXPECT_EQ(block.rows, VoiceBlockTables::find(block.name));
        // The row after the last named one is the terminator, and its highMid and low must carry
        // the fixed values each table ends with.
        const valentry& end = block.rows[rowsOf(block.rows)];
        EXPECT_EQ(0xFFFF, end.highMid);
        EXPECT_EQ(0xFF, end.low);
        for (const valentry* row = block.rows; row->name; ++row) {
            EXPECT_EQ(1, row->size) << row->name;
            // findMember must return the exact row for each member name, which also fails if two
            // rows of a block share a name.
            EXPECT_EQ(row, VoiceBlockTables::findMember(block.name, row->name));
        }
        total += rowsOf(block.rows);
    }
    // 847 is the sum of the row counts in kBlockCounts.
    EXPECT_EQ(847, total);
}

} // namespace
