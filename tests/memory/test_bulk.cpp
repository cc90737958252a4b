#include <algorithm>
#include "BulkModel.h"

#include "FakeMemAPI.h"
#include "FinishOrAbort.h"

#include <CLibraryFile.h>

#include <QMetaMethod>
#include <QMutexLocker>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <utility>

namespace {

using Progress = QList<std::pair<int, int>>;

// Every bulkSendProgressChanged(percent, segment), in order.
struct ProgressLog {
    Progress values;
    explicit ProgressLog(CBulk& bulk)
    {
        QObject::connect(&bulk, &CBulk::bulkSendProgressChanged,
                         [this](int percent, int segment) { values.append({percent, segment}); });
    }
};

// The address bytes of a framing message (dump template of type 0) or a block message (type 1).
QByteArray addressOf(const QByteArray& message)
{
    return message.at(3) == 0x02 ? message.mid(6, 3) : message.mid(7, 3);
}

// ---- The stored voice's messages ----

// F0 7D 00 02 | count 00 00 | address 0E 10 00 | checksum | F7
const QByteArray kCurrentHeader = bytesOf({0xF0, 0x7D, 0x00, 0x02, 0x00, 0x00, 0x0E, 0x10, 0x00, 0x62, 0xF7});
const QByteArray kCurrentFooter = bytesOf({0xF0, 0x7D, 0x00, 0x02, 0x00, 0x00, 0x0F, 0x10, 0x00, 0x61, 0xF7});
// Program change on channel 0 (program 02), control change 07 = 64.
const QByteArray kProgram2 = bytesOf({0xC0, 0x02});
const QByteArray kVolume = bytesOf({0xB0, 0x07, 0x64});

// Stored voice 2 of category 1: select, header, blocks, footer, parameter changes.
QList<QByteArray> storedVoice12()
{
    return {
        kProgram2,
        kVolume,
        kCurrentHeader,
        // F0 7D 00 03 | voice 02 | count 00 04 | address 10 00 00 | data 30..33 | checksum | F7
        bytesOf({0xF0, 0x7D, 0x00, 0x03, 0x02, 0x00, 0x04, 0x10, 0x00, 0x00, 0x30, 0x31, 0x32, 0x33, 0x26, 0xF7}),
        // element 0: address 11 00 00, data 34..37
        bytesOf({0xF0, 0x7D, 0x00, 0x03, 0x02, 0x00, 0x04, 0x11, 0x00, 0x00, 0x34, 0x35, 0x36, 0x37, 0x15, 0xF7}),
        // element 1: address 11 01 00, data 38..3B
        bytesOf({0xF0, 0x7D, 0x00, 0x03, 0x02, 0x00, 0x04, 0x11, 0x01, 0x00, 0x38, 0x39, 0x3A, 0x3B, 0x04, 0xF7}),
        kCurrentFooter,
        // F0 7D 10 04 | address 10 00 02 | value 32 | F7
        bytesOf({0xF0, 0x7D, 0x10, 0x04, 0x10, 0x00, 0x02, 0x32, 0xF7}),
        bytesOf({0xF0, 0x7D, 0x10, 0x04, 0x10, 0x00, 0x03, 0x33, 0xF7}),
    };
}

} // namespace

// ---- The class ------------------------------------------------------------------------------

TEST(BulkEngine, IsQObjectWithItsSignalsInOrder)
{
    const QMetaObject& meta = CBulk::staticMetaObject;
    EXPECT_STREQ(meta.className(), "CBulk");
    QList<QByteArray> signalList;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        if (meta.method(i).methodType() == QMetaMethod::Signal)
            signalList.append(meta.method(i).methodSignature());
    }
    EXPECT_EQ(signalList,
              (QList<QByteArray>{"bulkRcvProgressChanged(int)", "bulkSendProgressChanged(int,int)",
                                 "bulkRcvErrorOccurred(int)", "identityReplyRecieved()", "bulkRecieved()",
                                 // Refused messages of a dump, after the five the dialogs and the
                                 // recall connect to.
                                 "bulkSendErrorOccurred(int)"}));
}

// ---- Reading the definition ----------------------------------------------------------------

TEST(BulkDefinition, ReadsCategoriesItemsAndCurrentVoiceItems)
{
    BulkModel model;
    ASSERT_EQ(model.Load(bulkFixture()), 1);
    CBulk& bulk = model.bulk();

    ASSERT_EQ(bulk.GetBulkOutCategorySize(), 3);
    EXPECT_EQ(bulk.GetBulkOutCategoryName(1), QStringLiteral("Both"));
    EXPECT_EQ(bulk.GetBulkOutItemNum(1), 2);

    BULKOUTITEM item;
    ASSERT_EQ(bulk.GetBulkOutItemInfo(1, 1, item), 1);
    EXPECT_EQ(item.category, 2);
    EXPECT_EQ(item.header, bytesOf({0x0E, 0x30, 0x00}));
    EXPECT_EQ(item.headerHigh, bytesOf({0x0E, 0x30, 0x01}));
    EXPECT_EQ(item.controlSend, 1);

    // The parameter changes are the second occurrence of the range keys.
    const BULKOUTITEM current = model.map.GetBulkOutEditBuffItemInfo(0);
    ASSERT_EQ(current.rangeCount, 2);
    ASSERT_EQ(current.prmChangeCount, 2);
    EXPECT_EQ(current.ranges.at(1).high, bytesOf({0x11, 0x01, 0x00}));
    EXPECT_EQ(current.prmChanges.at(0).start, bytesOf({0x10, 0x00, 0x02}));
    EXPECT_EQ(current.prmChanges.at(1).start, bytesOf({0x10, 0x00, 0x03}));
    EXPECT_EQ(bulk.GetBulkOutItemInfo(-2, 2).controlSend, 0);
}

TEST(BulkDefinition, CountsMessagesAndVoicesOfCategories)
{
    BulkModel model;
    ASSERT_EQ(model.Load(bulkFixture()), 1);
    CBulk& bulk = model.bulk();

    EXPECT_TRUE(bulk.IsBulkHeader(0, 0));
    EXPECT_FALSE(bulk.IsBulkHeader(-1, 2)); // header FF 00 00
    EXPECT_EQ(bulk.GetBulkOutNum(0, 0), 5);    // three blocks, header and footer
    EXPECT_EQ(bulk.GetBulkOutHdrNum(0, 0), 4); // 0E 20 00 .. 0E 20 03
    EXPECT_EQ(bulk.GetBulkOutTotalNum(1), 5 * 4 + 4 * 2);
    EXPECT_EQ(bulk.GetBulkOutNum(-1, 2), 1);
    EXPECT_EQ(bulk.GetBulkOutHdrNum(-1, 2), 0);

    EXPECT_TRUE(bulk.IsBulkStrageHeader(1));
    EXPECT_TRUE(bulk.IsBulkStrageFooter(0));
    EXPECT_FALSE(bulk.IsBulkStrageHeader(2)); // no header2 key
    EXPECT_EQ(bulk.GetBulkStrageFooterInfo(1).address, bytesOf({0x0F, 0x7F, 0x01}));
    EXPECT_EQ(bulk.GetBulkStrageHeaderInfo(1).headerNo, 1);
}

TEST(BulkDefinition, RequiredSectionsFailTheBuildOptionalOnesDoNot)
{
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        int result;
    };
    const Case cases[] = {
        {"no header forms", "[header]", "[headerX]", 0},
        {"no footer forms", "[hooter]", "[hooterX]", 0},
        {"no request time-out", "time_out=3000\r\nReqWaitTime=20\r\nsize=1\r\n0=ReqVoice",
         "ReqWaitTime=20\r\nsize=1\r\n0=ReqVoice", 0},
        {"no request category", "[ReqVoice]", "[ReqVoiceX]", 0},
        {"no bulk-out list", "[bulk_out_list]", "[bulk_out_listX]", 0},
        {"no listed item section", "[ItemShort]", "[ItemShortX]", 0},
        {"no item category", "LibCateNo=2", "LibCateNoX=2", 0},
        {"no current-voice list", "[bulk_out_current_list]", "[bulk_out_current_listX]", 0},
        {"no select list", "[EditBuffSelPrmChngList]", "[EditBuffSelPrmChngListX]", 0},
        {"no select wait time", "[SelSysEx]\r\nwaitTime=5", "[SelSysEx]\r\nwait=5", 0},
        {"no multiple-bulk control", "[multiple_bulk_control]", "[multiple_bulk_controlX]", 1},
        {"no preset request list", "[preset_bulk_req_list]", "[preset_bulk_req_listX]", 1},
        {"no preset file", "preset_file=", "preset_fileX=", 1},
    };
    for (const Case& c : cases) {
        QByteArray text = bulkFixture();
        ASSERT_TRUE(text.contains(c.from)) << c.what;
        text.replace(c.from, c.to);
        BulkModel model;
        EXPECT_EQ(model.Load(text), c.result) << c.what;
    }

    CBulk missing;
    EXPECT_EQ(missing.MakeList(QStringLiteral("/nonexistent/bulk.tpm")), 0);
}

// ---- Stored voices ----------------------------------------------------------------------------

TEST(BulkSend, StoredVoiceQueuesSelectHeaderBlocksFooterParameterChanges)
{
    BulkModel model;
    ASSERT_EQ(model.Load(bulkFixture()), 1);
    model.markVoices();
    ProgressLog progress(model.bulk());

    ASSERT_EQ(model.bulk().BulkOutLibVce(1, 2), 1);
    // The first message goes out at once.
    ASSERT_EQ(model.port0.written.size(), 1);
    const QList<QByteArray> sent = model.sendAll();

    const QList<QByteArray> expected = storedVoice12();
    EXPECT_EQ(sent, expected);
    // f x 100 / 9 after each message but the last, then the end of the send.
    EXPECT_EQ(progress.values,
              (Progress{{11, 0}, {22, 0}, {33, 0}, {44, 0}, {55, 0}, {66, 0}, {77, 0}, {88, 0}, {100, 0}}));

    // Back to idle: a further call finds nothing to do.
    EXPECT_EQ(model.bulk().ContinueSend(), 0u);
    EXPECT_EQ(progress.values.last(), std::make_pair(0, 0));
    EXPECT_EQ(model.port0.written.size(), expected.size());
}

TEST(BulkSend, StoredVoiceEndsAtTheFirstBlockTheVoiceLacks)
{
    BulkModel model;
    ASSERT_EQ(model.Load(bulkFixture()), 1);
    model.markVoices();

    ASSERT_EQ(model.bulk().BulkOutLibVce(2, 0), 1);
    const QList<QByteArray> expected = {
        // select list 1: F0 7D 10 00 | address 7F 00 01 | data 02 | F7
        bytesOf({0xF0, 0x7D, 0x10, 0x00, 0x7F, 0x00, 0x01, 0x02, 0xF7}),
        // header 0E 11 00
        bytesOf({0xF0, 0x7D, 0x00, 0x02, 0x00, 0x00, 0x0E, 0x11, 0x00, 0x61, 0xF7}),
        // voice 00, address 10 00 00, data 10..13; the element block is not in these voices
        bytesOf({0xF0, 0x7D, 0x00, 0x03, 0x00, 0x00, 0x04, 0x10, 0x00, 0x00, 0x10, 0x11, 0x12, 0x13, 0x26, 0xF7}),
    };
    EXPECT_EQ(model.sendAll(), expected);
}

TEST(BulkSend, SelectModeChoosesTheListAndProgramChangesCarryTheVoice)
{
    struct Case {
        const char* mode;
        int16_t category;
        int16_t voice;
        QList<QByteArray> selects;
    };
    const QByteArray sysExSelect = bytesOf({0xF0, 0x7D, 0x10, 0x00, 0x7F, 0x00, 0x01, 0x02, 0xF7});
    const QList<Case> cases = {
        {"mode=0", 1, 5, {bytesOf({0xC0, 0x05}), kVolume}}, // list = bulk-out list 0
        {"mode=1", 1, 2, {sysExSelect}},                    // list = category 1
        {"mode=1", 0, 1, {bytesOf({0xC0, 0x01}), kVolume}}, // list = category 0
        {"mode=2", 1, 2, {}},                               // no select messages
    };
    for (const Case& c : cases) {
        QByteArray text = bulkFixture();
        text.replace("mode=0", c.mode);
        BulkModel model;
        ASSERT_EQ(model.Load(text), 1) << c.mode;
        ASSERT_EQ(model.bulk().BulkOutLibVce(c.category, c.voice), 1) << c.mode;
        const QList<QByteArray> sent = model.sendAll();
        EXPECT_EQ(sent.mid(0, c.selects.size()), c.selects) << c.mode;
        EXPECT_EQ(sent.value(c.selects.size()), kCurrentHeader) << c.mode;
    }
}

TEST(BulkSend, MultiDumpEndsWithTheFullReportAndGoesIdle)
{
    BulkModel model;
    ASSERT_EQ(model.Load(bulkFixture()), 1);
    ProgressLog progress(model.bulk());

    ASSERT_EQ(model.bulk().BulkOutMulti(), 1);
    const QList<QByteArray> sent = model.sendAll();
    ASSERT_EQ(sent.size(), 9);
    EXPECT_EQ(sent.at(0), bytesOf({0xC0, 0x00})); // voice 0 of category 0
    EXPECT_EQ(progress.values.last(), std::make_pair(100, 0));
    EXPECT_EQ(model.bulk().ContinueSend(), 0u);
    EXPECT_EQ(progress.values.last(), std::make_pair(0, 0));
}

TEST(BulkSend, MultiDumpEndsByResendingThePartStatus)
{
    // Two volume addresses (Level and Pan of the common block stand in for two parts' volumes).
    QByteArray text = bulkFixture();
    text.replace("[InitLinkList]", "[solo_mute_info]\r\nsolo_mode=1\r\nmute_mode=1\r\nmidi_format=0\r\n"
                                   "size=2\r\n0=100000\r\n1=100001\r\n\r\n[InitLinkList]");
    BulkModel model;
    ASSERT_EQ(model.Load(text), 1);
    ASSERT_EQ(model.map.GetEditorBlk()->GetVolumeNum(), 2);
    model.map.SetMuteStatus(1, true, false); // muted without a message of its own

    ASSERT_EQ(model.bulk().BulkOutMulti(), 1);
    const QList<QByteArray> sent = model.sendAll();
    ASSERT_GT(sent.size(), 9); // the dump's nine messages, then the part status

    // The last word on each volume: part 0 sounds with its stored level, part 1 is silenced.
    QByteArray lastPart0;
    QByteArray lastPart1;
    for (const QByteArray& message : sent.mid(9)) {
        if (message.contains(bytesOf({0x10, 0x00, 0x00})))
            lastPart0 = message;
        if (message.contains(bytesOf({0x10, 0x00, 0x01})))
            lastPart1 = message;
    }
    EXPECT_TRUE(lastPart0.contains(bytesOf({0x10, 0x00, 0x00, 0x40}))) << lastPart0.toHex(' ').constData();
    EXPECT_TRUE(lastPart1.contains(bytesOf({0x10, 0x00, 0x01, 0x00}))) << lastPart1.toHex(' ').constData();
    EXPECT_EQ(model.map.IsMuteStatus(1), 1);
}

// ---- The edit buffer --------------------------------------------------------------------------

TEST(BulkSend, EditBufferSendsTheCurrentOrCompareImage)
{
    struct Case {
        int compare;
        QByteArray elementOne;
    };
    const Case cases[] = {
        // voice 00 (the builder's own value), address 11 01 00, data 60..63
        {0, bytesOf({0xF0, 0x7D, 0x00, 0x03, 0x00, 0x00, 0x04, 0x11, 0x01, 0x00, 0x60, 0x61, 0x62, 0x63, 0x64, 0xF7})},
        // data 70..73 from the compare image
        {1, bytesOf({0xF0, 0x7D, 0x00, 0x03, 0x00, 0x00, 0x04, 0x11, 0x01, 0x00, 0x70, 0x71, 0x72, 0x73, 0x24, 0xF7})},
    };
    for (const Case& c : cases) {
        BulkModel model;
        ASSERT_EQ(model.Load(bulkFixture()), 1);
        const BLK element = model.block({0x11, 0x00, 0x00});
        for (int i = 0; i < 4; ++i) {
            element.curImage[4 + i] = uint8_t(0x60 + i);
            element.cmpImage[4 + i] = uint8_t(0x70 + i);
        }

        ASSERT_EQ(model.bulk().BulkOutEditBufVce(0, 3, c.compare, 1), 1);
        const QList<QByteArray> sent = model.sendAll();
        // No voice in the edit buffer: the program change keeps its own data. No parameter
        // changes follow the footer.
        ASSERT_EQ(sent.size(), 7) << c.compare;
        EXPECT_EQ(sent.at(0), bytesOf({0xC0, 0x00}));
        EXPECT_EQ(sent.at(2), kCurrentHeader);
        EXPECT_EQ(sent.at(5), c.elementOne) << c.compare;
        EXPECT_EQ(sent.at(6), kCurrentFooter);
    }
}

TEST(BulkSend, ItemWithoutControlSendHasNoHeaderOrFooter)
{
    BulkModel model;
    ASSERT_EQ(model.Load(bulkFixture()), 1);

    ASSERT_EQ(model.bulk().BulkOutEditBufVce(2, 0, 0, 0), 1);
    const QList<QByteArray> expected = {
        // address 10 00 00, the common block's defaults 40..43
        bytesOf({0xF0, 0x7D, 0x00, 0x03, 0x00, 0x00, 0x04, 0x10, 0x00, 0x00, 0x40, 0x41, 0x42, 0x43, 0x66, 0xF7}),
    };
    EXPECT_EQ(model.sendAll(), expected);
}

// ---- Categories and multiple bulks ------------------------------------------------------------

TEST(BulkSend, CategoryDumpQueuesHeaderBlocksFooterPerVoiceInsideItsOwnFrame)
{
    BulkModel model;
    ASSERT_EQ(model.Load(bulkFixture()), 1);
    model.markVoices();
    ProgressLog progress(model.bulk());

    ASSERT_EQ(model.bulk().BulkOutCategory(0, 0), 1);
    const QList<QByteArray> sent = model.sendAll();
    ASSERT_EQ(sent.size(), 22);

    // 0E 7F 00 (the category's multiple-bulk header), per voice k: 0E 20 k, the three blocks,
    // 0F 20 k; 0F 7F 00 last.
    QList<QByteArray> addresses;
    QList<int> voices;
    for (const QByteArray& message : sent) {
        addresses.append(addressOf(message));
        if (message.at(3) == 0x03)
            voices.append(message.at(4));
    }
    QList<QByteArray> expectedAddresses = {bytesOf({0x0E, 0x7F, 0x00})};
    for (uint8_t k = 0; k < 4; ++k) {
        expectedAddresses += {bytesOf({0x0E, 0x20, k}), bytesOf({0x10, 0x00, 0x00}), bytesOf({0x11, 0x00, 0x00}),
                              bytesOf({0x11, 0x01, 0x00}), bytesOf({0x0F, 0x20, k})};
    }
    expectedAddresses.append(bytesOf({0x0F, 0x7F, 0x00}));
    EXPECT_EQ(addresses, expectedAddresses);
    EXPECT_EQ(voices, (QList<int>{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}));

    // F0 7D 00 02 | 00 00 | 0E 7F 00 | checksum | F7
    EXPECT_EQ(sent.at(0), bytesOf({0xF0, 0x7D, 0x00, 0x02, 0x00, 0x00, 0x0E, 0x7F, 0x00, 0x73, 0xF7}));
    // voice 03, address 11 01 00, data 48..4B of voice 3
    EXPECT_EQ(sent.at(19),
              bytesOf({0xF0, 0x7D, 0x00, 0x03, 0x03, 0x00, 0x04, 0x11, 0x01, 0x00, 0x48, 0x49, 0x4A, 0x4B, 0x44, 0xF7}));
    EXPECT_EQ(sent.at(20), bytesOf({0xF0, 0x7D, 0x00, 0x02, 0x00, 0x00, 0x0F, 0x20, 0x03, 0x4E, 0xF7}));
    EXPECT_EQ(sent.at(21), bytesOf({0xF0, 0x7D, 0x00, 0x02, 0x00, 0x00, 0x0F, 0x7F, 0x00, 0x72, 0xF7}));
    EXPECT_EQ(progress.values.size(), 22);
    EXPECT_EQ(progress.values.first(), std::make_pair(4, 0));
    EXPECT_EQ(progress.values.last(), std::make_pair(100, 0));
}

TEST(BulkSend, CategoryDumpSkipsBlocksTheVoicesLack)
{
    BulkModel model;
    ASSERT_EQ(model.Load(bulkFixture()), 1);
    ASSERT_EQ(model.bulk().BulkOutCategory(1, 0), 1);
    const QList<QByteArray> sent = model.sendAll();
    // Frame, 4 x 5 of the first item, 2 x (header, common block, footer) of the second.
    ASSERT_EQ(sent.size(), 2 + 20 + 6);
    EXPECT_EQ(addressOf(sent.at(0)), bytesOf({0x0E, 0x7F, 0x01}));
    EXPECT_EQ(addressOf(sent.at(21)), bytesOf({0x0E, 0x30, 0x00}));
    EXPECT_EQ(addressOf(sent.at(22)), bytesOf({0x10, 0x00, 0x00}));
    EXPECT_EQ(addressOf(sent.at(23)), bytesOf({0x0F, 0x30, 0x00}));
    EXPECT_EQ(addressOf(sent.at(27)), bytesOf({0x0F, 0x7F, 0x01}));
}

TEST(BulkSend, MultipleBulkWrapsCategoriesInEntryZerosFrameAndStartsAtTheFooter)
{
    BulkModel model;
    ASSERT_EQ(model.Load(bulkFixture()), 1);
    ProgressLog progress(model.bulk());

    ASSERT_EQ(model.bulk().BulkOutMultipleBulkHeader(), 1);
    ASSERT_EQ(model.bulk().BulkOutCategory(0, 0), 1);
    ASSERT_EQ(model.bulk().BulkOutCategory(1, 0), 1);
    EXPECT_TRUE(model.port0.written.isEmpty());
    ASSERT_EQ(model.bulk().BulkOutMultipleBulkFooter(), 1);

    const QList<QByteArray> sent = model.sendAll();
    // Entry 0's header, 20 + 26 category messages without their own frames, entry 0's footer.
    ASSERT_EQ(sent.size(), 48);
    EXPECT_EQ(addressOf(sent.first()), bytesOf({0x0E, 0x7F, 0x00}));
    EXPECT_EQ(addressOf(sent.at(1)), bytesOf({0x0E, 0x20, 0x00}));
    EXPECT_EQ(addressOf(sent.at(21)), bytesOf({0x0E, 0x20, 0x00}));
    EXPECT_EQ(addressOf(sent.last()), bytesOf({0x0F, 0x7F, 0x00}));
    // Although the flag is cleared as the send starts, the send reports per segment (boundaries
    // 21 and 47): the header and the first category, the second category, then only the footer.
    ASSERT_EQ(progress.values.size(), 48);
    EXPECT_EQ(progress.values.at(9), std::make_pair(10 * 100 / 21, 0));  // f = 10
    EXPECT_EQ(progress.values.at(20), std::make_pair(0, 1));             // f = 21: segment 1 starts
    EXPECT_EQ(progress.values.at(33), std::make_pair(13 * 100 / 26, 1)); // f = 34
    EXPECT_EQ(progress.values.at(46), std::make_pair(0, 2));             // f = 47: the footer is left
    // The end reports the number of segments.
    EXPECT_EQ(progress.values.last(), std::make_pair(100, 2));

    // A plain dump after it counts the whole queue again.
    progress.values.clear();
    ASSERT_EQ(model.bulk().BulkOutCategory(1, 0), 1);
    model.sendAll();
    EXPECT_TRUE(std::all_of(progress.values.cbegin(), progress.values.cend(),
                            [](const std::pair<int, int>& value) { return value.second == 0; }));
}

TEST(BulkSend, OpenMultipleBulkReportsPercentOfTheCurrentSegment)
{
    BulkModel model;
    ASSERT_EQ(model.Load(bulkFixture()), 1);
    ProgressLog progress(model.bulk());

    // A send still running (22 messages, 1 gone) when a multiple bulk is opened behind it: the
    // steps in between count in segments.
    ASSERT_EQ(model.bulk().BulkOutCategory(0, 0), 1);
    ASSERT_EQ(model.bulk().BulkOutMultipleBulkHeader(), 1);
    ASSERT_EQ(model.bulk().BulkOutCategory(0, 0), 1); // boundary 43
    ASSERT_EQ(model.bulk().BulkOutCategory(1, 0), 1); // boundary 69
    progress.values.clear();
    for (int i = 0; i < 68; ++i)
        ASSERT_EQ(model.bulk().ContinueSend(), 1u);
    ASSERT_EQ(progress.values.size(), 67);                        // the last message is not reported
    EXPECT_EQ(progress.values.at(0), std::make_pair(2 * 100 / 43, 0)); // f = 2 of 0..43
    EXPECT_EQ(progress.values.at(41), std::make_pair(0, 1));           // f = 43: segment 1 starts
    EXPECT_EQ(progress.values.at(54), std::make_pair(13 * 100 / 26, 1));
    EXPECT_EQ(model.bulk().ContinueSend(), 0u);
    EXPECT_EQ(progress.values.last(), std::make_pair(100, 2));
}

// ---- Idle engine and numbers out of range -----------------------------------------------------

TEST(BulkSend, IdleEngineReportsZeroAndSendsNothing)
{
    BulkModel model;
    ASSERT_EQ(model.Load(bulkFixture()), 1);
    ProgressLog progress(model.bulk());

    EXPECT_EQ(model.bulk().ContinueSend(), 0u);
    EXPECT_EQ(progress.values, (Progress{{0, 0}}));
    EXPECT_TRUE(model.port0.written.isEmpty());
}

TEST(BulkSend, NumbersOutsideTheTablesQueueNothingAndAnswerZero)
{
    BulkModel model;
    ASSERT_EQ(model.Load(bulkFixture()), 1);
    CBulk& bulk = model.bulk();
    CLibraryFile library; // holds no voice

    const std::pair<const char*, std::function<int()>> cases[] = {
        {"category without bulk-out list", [&] { return bulk.BulkOutLibVce(3, 0); }},
        {"category past the voice memory", [&] { return bulk.BulkOutLibVce(9, 0); }},
        {"negative category", [&] { return bulk.BulkOutLibVce(-1, 0); }},
        {"edit-buffer item past the end", [&] { return bulk.BulkOutEditBufVce(3, 0, 0, 0); }},
        {"negative edit-buffer item", [&] { return bulk.BulkOutEditBufVce(-1, 0, 0, 0); }},
        {"bulk-out category past the end", [&] { return bulk.BulkOutCategory(3, 0); }},
        {"negative bulk-out category", [&] { return bulk.BulkOutCategory(-1, 0); }},
        {"item number past the items", [&] { return bulk.BulkOutCategory(2, 0); }},
        {"select list past the end", [&] { return bulk.SendEditBuffSelPrmChng(2, 0, 1); }},
        {"negative select list", [&] { return bulk.SendEditBuffSelPrmChng(-1, 0, 1); }},
        {"no library file", [&] { return bulk.BulkOutLibFileVce(nullptr, 1, 0); }},
        {"library file without the voice", [&] { return bulk.BulkOutLibFileVce(&library, 1, 0); }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.second(), 0) << c.first;
        // Nothing went out and nothing waits: the next call finds an idle engine.
        EXPECT_EQ(bulk.ContinueSend(), 0u) << c.first;
        EXPECT_TRUE(model.port0.written.isEmpty()) << c.first;
    }

    BULKOUTITEM item;
    EXPECT_EQ(bulk.GetBulkOutItemInfo(0, 1, item), 0);
    EXPECT_EQ(bulk.GetBulkOutItemInfo(2, 0, item), 0); // item number 9
    EXPECT_EQ(bulk.GetBulkOutItemInfo(-1, 3).ranges.size(), 0);
    EXPECT_TRUE(bulk.GetBulkOutCategoryName(3).isEmpty());
    EXPECT_EQ(bulk.GetBulkOutItemNum(-1), 0);
    EXPECT_EQ(bulk.GetBulkOutTotalNum(7), 0);
    EXPECT_FALSE(bulk.IsBulkHeader(0, 4));
    EXPECT_EQ(model.map.GetBulkOutEditBuffItemInfo(3).rangeCount, 0);
}

// ---- The queue mutex and the memory-API object's lock ------------------------------------------

namespace {

// A memory-API object that tells, once armed, when a thread comes for its lock, before that
// thread waits for it.
struct GatedMemAPI : FakeMemAPI {
    std::atomic<bool> armed{false};
    std::promise<void> arrived;

    MemAPITask* MAPI_memApiTaskObject(int32_t* status) override
    {
        if (armed.exchange(false))
            arrived.set_value();
        return FakeMemAPI::MAPI_memApiTaskObject(status);
    }
};

} // namespace

TEST(BulkQueue, StepOnOneThreadWhileAnOuterLockHolderStopsAndQueuesLosesAndRepeatsNothing)
{
    // Each case: what runs before (on this thread, nothing held), and the step that runs on a
    // thread of its own until it comes for the memory-API object's lock. Meanwhile another
    // thread holds that lock, stops the transfer and queues a dump of stored voice (1, 2), as
    // the memory-API object does; the messages at the port are those sent before the stop,
    // then the whole new dump, each once.
    struct Case {
        const char* what;
        std::function<void(BulkModel&, GatedMemAPI&)> before;
        std::function<int(CBulk&)> step;
        int sentByStep; // messages of the old transfer that go out in the step
    };
    const auto takesTheLockOnProgress = [](BulkModel& model, GatedMemAPI& api) {
        // A receiver that stops the transfer under the memory-API object's lock.
        QObject::connect(
            &model.bulk(), &CBulk::bulkSendProgressChanged, &model.bulk(),
            [&api](int, int) { api.MAPI_memApiTaskObject(nullptr); }, Qt::DirectConnection);
    };
    const Case cases[] = {
        {"the end of a multi send re-sends the part status",
         [](BulkModel& model, GatedMemAPI&) {
             ASSERT_EQ(model.bulk().BulkOutMulti(), 1);
             for (int i = 1; i < 9; ++i)
                 ASSERT_EQ(model.bulk().ContinueSend(), 1u);
         },
         [](CBulk& bulk) { return int(bulk.ContinueSend()); }, 0},
        {"a send step reports its progress",
         [&](BulkModel& model, GatedMemAPI& api) {
             takesTheLockOnProgress(model, api);
             ASSERT_EQ(model.bulk().BulkOutLibVce(1, 2), 1);
         },
         [](CBulk& bulk) { return int(bulk.ContinueSend()); }, 1},
        {"a dump sends its first message and reports it", takesTheLockOnProgress,
         [](CBulk& bulk) { return bulk.BulkOutLibVce(1, 2); }, 1},
    };
    for (const Case& c : cases) {
        GatedMemAPI api;
        BulkModel model(&api);
        ASSERT_EQ(model.Load(bulkFixture()), 1) << c.what;
        model.markVoices();
        CBulk& bulk = model.bulk();
        c.before(model, api);
        const QList<QByteArray> before = model.port0.written;

        std::future<void> arrived = api.arrived.get_future();
        std::future<int> step;
        std::future<void> done = std::async(std::launch::async, [&] {
            QMutexLocker outer(&api.objectMutex);
            api.armed = true;
            step = std::async(std::launch::async, [&] { return c.step(bulk); });
            arrived.wait();
            bulk.StopRequests();
            bulk.BulkOutLibVce(1, 2);
            outer.unlock();
            step.wait();
        });
        finishOrAbort(done, c.what);

        const QList<QByteArray> voice = storedVoice12();
        const QList<QByteArray> sent = model.sendAll();
        EXPECT_EQ(sent.mid(0, before.size()), before) << c.what;
        EXPECT_EQ(sent.mid(before.size(), c.sentByStep), voice.mid(before.size(), c.sentByStep)) << c.what;
        EXPECT_EQ(sent.mid(before.size() + c.sentByStep), voice) << c.what;
        EXPECT_EQ(bulk.ContinueSend(), 0u) << c.what;
    }
}
