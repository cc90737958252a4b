#include <CBulk.h>
#include <CPrmCtrl.h>

#include "RecordingPortProxy.h"
#include "TempModuleDir.h"
#include "TestBytes.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace {

using Address = std::array<uint8_t, 3>;

// A voice map built from bulk_receive.tpm by the map's own build, in a module folder of its
// own, with recording proxies in its port slots.
struct RxModel {
    TempModuleDir dir;
    RecordingPortProxy port0;
    RecordingPortProxy port1;
    CPrmCtrl map;

    // `from` in the definition text is replaced by `to` first, when given.
    int Build(const QByteArray& from = QByteArray(), const QByteArray& to = QByteArray())
    {
        QFile file(fixturePath(QStringLiteral("memory/bulk_receive.tpm")));
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        QByteArray text = file.readAll();
        if (!from.isEmpty()) {
            if (!text.contains(from))
                return -1;
            text.replace(from, to);
        }
        dir.write(QStringLiteral("WQEditor/PIREL-VORN/PIREL-VORN(Voice)/PIREL-VORN.tpm"), text);
        const int result = map.CreatePrmCtrl(1);
        map.SetMIDI(&port0, 0);
        map.SetMIDI(&port1, 1);
        return result;
    }

    CBulk& bulk() { return *map.GetBulk(); }

    int receive(const QByteArray& message)
    {
        return bulk().MidiRecieve(reinterpret_cast<const uint8_t*>(message.constData()), int(message.size()));
    }
    void receiveAll(const QList<QByteArray>& messages)
    {
        for (const QByteArray& message : messages)
            receive(message);
    }

    QByteArray voice(int16_t category, int16_t number)
    {
        int size = 0;
        const uint8_t* bytes = map.GetVoiceMem(category, number, &size);
        return bytes ? bytesOf(bytes, size) : QByteArray();
    }
    QByteArray image(Address address)
    {
        BLK blk;
        return map.GetEditorBlk()->GetBlk(0, address.data(), blk) ? bytesOf(blk.curImage, blk.memSize) : QByteArray();
    }
};

// `count` bytes counting up from `first`.
QByteArray run(int first, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char(first + i));
    return bytes;
}

// A reply in the dump template: F0 7D dd 02 | count (2) | address (3) | data | checksum | F7.
// The count is the number of data bytes; the checksum covers count, address and data.
QByteArray dump(Address address, const QByteArray& data = QByteArray(), uint8_t device = 0x00)
{
    QByteArray message = bytesOf({0xF0, 0x7D, device, 0x02, uint8_t(data.size() >> 8), uint8_t(data.size() & 0xFF),
                                  address[0], address[1], address[2]});
    message += data;
    uint8_t sum = 0;
    for (int i = 4; i < message.size(); ++i)
        sum = uint8_t(sum + uint8_t(message.at(i)));
    message += char((-sum) & 0x7F);
    message += char(0xF7);
    return message;
}

// The framed dump of one voice: header 0E kk vv, the common block and both elements (four bytes
// each, counting up from `fill`), footer 0F kk vv.
QList<QByteArray> voiceDump(uint8_t kind, uint8_t voice, int fill)
{
    return {dump({0x0E, kind, voice}), dump({0x10, 0x00, 0x00}, run(fill, 4)), dump({0x11, 0x00, 0x00}, run(fill + 4, 4)),
            dump({0x11, 0x01, 0x00}, run(fill + 8, 4)), dump({0x0F, kind, voice})};
}

// The framed multi: header 0E 00 00, `parts` data sets of two bytes, footer 0F 00 00.
QList<QByteArray> multiDump(int parts)
{
    QList<QByteArray> messages{dump({0x0E, 0x00, 0x00})};
    for (int p = 0; p < parts; ++p)
        messages.append(dump({0x30, uint8_t(p), 0x00}, run(0x40 + 2 * p, 2)));
    messages.append(dump({0x0F, 0x00, 0x00}));
    return messages;
}

// F0 7D 20 00 | address (3) | F7
QByteArray request(Address address)
{
    return bytesOf({0xF0, 0x7D, 0x20, 0x00, address[0], address[1], address[2], 0xF7});
}

// A stored voice before anything arrived: the blocks' defaults, common 40..43 and both elements
// 50..53.
const QByteArray kDefaultVoice =
    bytesOf({0x40, 0x41, 0x42, 0x43, 0x50, 0x51, 0x52, 0x53, 0x50, 0x51, 0x52, 0x53});

// F0 7D 00 02 | count 00 00 | address 0E 20 00 | checksum 52 | F7: the header of user voice 0.
const QByteArray kUserHeader0 = bytesOf({0xF0, 0x7D, 0x00, 0x02, 0x00, 0x00, 0x0E, 0x20, 0x00, 0x52, 0xF7});

QList<int> values(const QSignalSpy& spy)
{
    QList<int> list;
    for (const QList<QVariant>& arguments : spy)
        list.append(arguments.at(0).toInt());
    return list;
}

// Interim progress (below 100) comes at most twice a second, so how much of it a test sees
// depends on the machine's speed; what is fixed is the single 100 at the end.
QList<int> completions(const QSignalSpy& spy)
{
    QList<int> list;
    for (int value : values(spy)) {
        if (value >= 100)
            list.append(value);
    }
    return list;
}

} // namespace

// ---- Request sequencing ------------------------------------------------------------------------

TEST(BulkRequest, ReadsCategoriesAndCountsExpectedReplies)
{
    RxModel model;
    ASSERT_EQ(model.Build(), 1);
    CBulk& bulk = model.bulk();
    EXPECT_EQ(bulk.GetBulkReqCategorySize(), 5);
    EXPECT_EQ(bulk.GetBulkReqCategoryName(1), QStringLiteral("User"));
    EXPECT_EQ(bulk.GetBulkReqTotalNum(1), 4);
    EXPECT_EQ(bulk.GetBulkReqTotalNum(3), 3 + 3 * 2); // the product of the running bytes
    EXPECT_EQ(bulk.GetPresetVoiceBulkReqTotalNum(0), 2);
}

TEST(BulkRequest, SendsOneRequestPerReplyLastByteFirst)
{
    RxModel model;
    ASSERT_EQ(model.Build(), 1);
    QSignalSpy progress(&model.bulk(), &CBulk::bulkRcvProgressChanged);
    ASSERT_EQ(model.bulk().BulkReq(3), 1);

    // Low 10 00 10, high 10 00 12: three requests. Low 20 00 00, high 20 02 01: the last byte
    // runs with the middle one at its start, then the middle one with the last at its start.
    const QList<QByteArray> expected{request({0x10, 0x00, 0x10}), request({0x10, 0x00, 0x11}),
                                     request({0x10, 0x00, 0x12}), request({0x20, 0x00, 0x00}),
                                     request({0x20, 0x00, 0x01}), request({0x20, 0x00, 0x00}),
                                     request({0x20, 0x01, 0x00}), request({0x20, 0x02, 0x00})};
    for (int i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(model.port0.written.size(), i + 1) << "request " << i << " waits for the reply before it";
        EXPECT_EQ(model.port0.written.at(i), expected.at(i));
        EXPECT_TRUE(completions(progress).isEmpty());
        model.receive(dump({0x10, 0x00, 0x00}, run(1, 4)));
    }
    EXPECT_EQ(model.port0.written.size(), expected.size());
    EXPECT_EQ(completions(progress), QList<int>{100});

    // Idle again: a late reply changes nothing.
    model.receive(dump({0x10, 0x00, 0x00}, run(9, 4)));
    EXPECT_EQ(model.image({0x10, 0x00, 0x00}), run(1, 4));
    EXPECT_EQ(completions(progress), QList<int>{100});
}

TEST(BulkRequest, TheLastReplyOfARangeIsAwaited)
{
    RxModel model;
    ASSERT_EQ(model.Build(), 1);
    QSignalSpy progress(&model.bulk(), &CBulk::bulkRcvProgressChanged);
    model.bulk().BulkReq(1); // 0E 20 00 .. 0E 20 03, framed
    for (uint8_t v = 0; v < 3; ++v)
        model.receiveAll(voiceDump(0x20, v, 0x10 * (v + 1)));
    ASSERT_EQ(model.port0.written.size(), 4);
    EXPECT_TRUE(completions(progress).isEmpty());

    model.receiveAll(voiceDump(0x20, 3, 0x40));
    EXPECT_EQ(completions(progress), QList<int>{100});
    EXPECT_EQ(model.voice(1, 3), run(0x40, 12));
}

TEST(BulkRequest, ProgressAtMostTwiceASecondAndHundredOnlyAtTheEnd)
{
    RxModel model;
    ASSERT_EQ(model.Build(), 1);
    qint64 now = 0;
    model.bulk().SetProgressClock([&now] { return now; });
    QSignalSpy progress(&model.bulk(), &CBulk::bulkRcvProgressChanged);
    model.bulk().BulkReq(3);
    now = 500;
    model.receive(dump({0x10, 0x00, 0x00}, run(1, 4)));
    EXPECT_TRUE(progress.isEmpty()) << "500 ms is not past the interval";
    now = 501;
    model.receive(dump({0x10, 0x00, 0x00}, run(1, 4)));
    // Two requests of nine expected had gone out when the step found the clock past 500 ms.
    EXPECT_EQ(values(progress), QList<int>{22});
    for (int i = 0; i < 6; ++i)
        model.receive(dump({0x10, 0x00, 0x00}, run(1, 4)));
    EXPECT_EQ(values(progress), (QList<int>{22, 100})) << "the interval starts again at each report";
}

TEST(BulkRequest, UnknownCategoriesAreRefused)
{
    RxModel model;
    ASSERT_EQ(model.Build(), 1);
    EXPECT_EQ(model.bulk().BulkReq(5), 0);
    EXPECT_EQ(model.bulk().BulkReq(-1), 0);
    EXPECT_EQ(model.bulk().PresetBulkReq(1), 0);
    EXPECT_TRUE(model.port0.written.isEmpty());
    // Nothing was started: a reply is not taken.
    model.receive(dump({0x10, 0x00, 0x00}, run(1, 4)));
    EXPECT_EQ(model.image({0x10, 0x00, 0x00}), bytesOf({0x40, 0x41, 0x42, 0x43}));
}

// ---- Storing -------------------------------------------------------------------------------------

TEST(BulkReceive, PlainRepliesGoIntoTheEditorBlocks)
{
    RxModel model;
    ASSERT_EQ(model.Build(), 1);
    QSignalSpy progress(&model.bulk(), &CBulk::bulkRcvProgressChanged);
    model.bulk().BulkReq(2);
    EXPECT_EQ(model.receive(dump({0x10, 0x00, 0x00}, run(0x20, 4))), 1);
    EXPECT_EQ(model.port0.written.last(), request({0x11, 0x00, 0x00}));
    model.receive(dump({0x11, 0x00, 0x00}, run(0x30, 8)));

    EXPECT_EQ(model.image({0x10, 0x00, 0x00}), run(0x20, 4));
    EXPECT_EQ(model.image({0x11, 0x00, 0x00}), run(0x30, 8));
    EXPECT_EQ(completions(progress), QList<int>{100});
}

TEST(BulkReceive, FramedVoicesGoIntoTheVoiceMemory)
{
    RxModel model;
    ASSERT_EQ(model.Build(), 1);
    model.bulk().BulkReq(1);
    EXPECT_EQ(model.port0.written, QList<QByteArray>{request({0x0E, 0x20, 0x00})});
    ASSERT_EQ(model.receive(kUserHeader0), 1);
    for (const QByteArray& message : voiceDump(0x20, 0, 0x10).mid(1))
        model.receive(message);
    for (uint8_t v = 1; v < 4; ++v) {
        EXPECT_EQ(model.port0.written.last(), request({0x0E, 0x20, v}));
        model.receiveAll(voiceDump(0x20, v, 0x10 * (v + 1)));
    }
    for (int16_t v = 0; v < 4; ++v)
        EXPECT_EQ(model.voice(1, v), run(0x10 * (v + 1), 12)) << "voice " << v;
    // Category 1 is no edit-buffer voice: the editor blocks keep their defaults.
    EXPECT_EQ(model.image({0x10, 0x00, 0x00}), bytesOf({0x40, 0x41, 0x42, 0x43}));
}

TEST(BulkReceive, MessagesOfOtherKindsAreLeftAlone)
{
    RxModel model;
    ASSERT_EQ(model.Build(), 1);
    QSignalSpy errors(&model.bulk(), &CBulk::bulkRcvErrorOccurred);
    model.bulk().BulkReq(1);
    const QList<QByteArray> dumpOfVoice0 = voiceDump(0x20, 0, 0x10);
    const QList<QByteArray> others{
        bytesOf({0xF0, 0x7D, 0x10, 0x00, 0x10, 0x00, 0x00, 0x05, 0xF7}), // parameter change of 10 00 00
        bytesOf({0xF0, 0x7E, 0x00, 0x06, 0x02, 0x7D, 0x15, 0x00, 0x21, 0x00, 0x01, 0x00, 0x00, 0x00, 0xF7}), // identity
        bytesOf({0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}), // another maker's message
        bytesOf({0xF0, 0x7D}),                                             // a stump
    };
    for (const QByteArray& message : dumpOfVoice0) {
        model.receive(message);
        for (const QByteArray& other : others)
            EXPECT_EQ(model.receive(other), 0);
    }
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(model.voice(1, 0), run(0x10, 12));
    EXPECT_EQ(model.port0.written.last(), request({0x0E, 0x20, 0x01}));
}

TEST(BulkReceive, DeviceByteIsTheMapsNumberWithTheTemplatesHighBits)
{
    struct Case {
        uint8_t device;
        int answer;
    };
    const Case cases[] = {{0x03, 1}, {0x05, 0}, {0x7F, 0}, {0x13, 0}};
    for (const Case& c : cases) {
        RxModel model;
        ASSERT_EQ(model.Build(), 1);
        model.map.SetDeviceNo(3);
        model.bulk().BulkReq(2);
        EXPECT_EQ(model.port0.written.first(), bytesOf({0xF0, 0x7D, 0x23, 0x00, 0x10, 0x00, 0x00, 0xF7}));
        EXPECT_EQ(model.receive(dump({0x10, 0x00, 0x00}, run(0x20, 4), c.device)), c.answer) << int(c.device);
        EXPECT_EQ(model.image({0x10, 0x00, 0x00}) == run(0x20, 4), c.answer == 1) << int(c.device);
    }
}

TEST(BulkReceive, HeadersNotRequestedOrRepeatedAreNotAccepted)
{
    RxModel model;
    ASSERT_EQ(model.Build(), 1);
    QSignalSpy progress(&model.bulk(), &CBulk::bulkRcvProgressChanged);

    // Voice 0 is requested; a dump of voice 2 is passed over, data and footer alike.
    model.bulk().BulkReq(1);
    model.receiveAll(voiceDump(0x20, 2, 0x60));
    EXPECT_EQ(model.voice(1, 2), kDefaultVoice);
    EXPECT_EQ(model.port0.written.size(), 1);

    // Both entries of category 4 ask for voice 1: the second dump repeats the numbers of the
    // first one, so it is neither stored nor does its footer complete anything.
    model.bulk().BulkReq(4);
    model.receiveAll(voiceDump(0x20, 1, 0x20));
    ASSERT_EQ(model.port0.written.size(), 3);
    EXPECT_EQ(model.port0.written.last(), request({0x0E, 0x20, 0x01}));
    model.receiveAll(voiceDump(0x20, 1, 0x70));
    EXPECT_EQ(model.voice(1, 1), run(0x20, 12));
    EXPECT_TRUE(completions(progress).isEmpty());
    EXPECT_EQ(model.bulk().IsBulkReceiveError(), 0);
}

// ---- Errors ----------------------------------------------------------------------------------------

TEST(BulkReceive, FaultyDataSetReportsItsCodeOnceAndStopsTheTransfer)
{
    QByteArray badChecksum = dump({0x11, 0x00, 0x00}, run(0x14, 4));
    badChecksum[badChecksum.size() - 2] = char(badChecksum.at(badChecksum.size() - 2) ^ 0x01);
    QByteArray wrongCount = dump({0x11, 0x00, 0x00}, run(0x14, 4));
    wrongCount[5] = 0x05; // count 00 05 with 4 data bytes: the checksum is made to match
    wrongCount[wrongCount.size() - 2] = char((wrongCount.at(wrongCount.size() - 2) - 1) & 0x7F);
    const QByteArray full = dump({0x11, 0x00, 0x00}, run(0x14, 4));

    struct Case {
        const char* what;
        QByteArray message;
        int length; // -1: the whole message
        int code;
    };
    const Case cases[] = {
        {"bad checksum", badChecksum, -1, 1},
        {"wrong byte count", wrongCount, -1, 2},
        {"cut before F7", full.left(full.size() - 1), -1, 1},
        {"F7 behind the given length", full, int(full.size()) - 1, 1},
        // Count and checksum agree, but one data byte, the checksum and F7 are fewer than the
        // four bytes of an element.
        {"too few data bytes", dump({0x11, 0x00, 0x00}, run(0x14, 1)), -1, 2},
        // Two data bytes plus checksum and F7 make four bytes; the checksum and F7 are no data.
        {"two data bytes short", dump({0x11, 0x00, 0x00}, run(0x14, 2)), -1, 2},
        {"one data byte short", dump({0x11, 0x00, 0x00}, run(0x14, 3)), -1, 2},
    };
    for (const Case& c : cases) {
        RxModel model;
        ASSERT_EQ(model.Build(), 1);
        QSignalSpy errors(&model.bulk(), &CBulk::bulkRcvErrorOccurred);
        QSignalSpy progress(&model.bulk(), &CBulk::bulkRcvProgressChanged);
        model.bulk().BulkReq(1);
        const QList<QByteArray> good = voiceDump(0x20, 0, 0x10);
        model.receive(good.at(0));
        model.receive(good.at(1));
        EXPECT_TRUE(errors.isEmpty()) << c.what;

        const int length = c.length < 0 ? int(c.message.size()) : c.length;
        model.bulk().MidiRecieve(reinterpret_cast<const uint8_t*>(c.message.constData()), length);
        EXPECT_EQ(values(errors), QList<int>{c.code}) << c.what;
        const qsizetype progressBeforeFault = progress.size();
        EXPECT_EQ(model.bulk().IsBulkReceiveError(), 1) << c.what;

        // From now on everything is ignored: no store, no request, no second report.
        for (const QByteArray& message : good.mid(2))
            EXPECT_EQ(model.receive(message), 1) << c.what;
        EXPECT_EQ(values(errors), QList<int>{c.code}) << c.what;
        EXPECT_EQ(progress.size(), progressBeforeFault) << c.what;
        EXPECT_TRUE(completions(progress).isEmpty()) << c.what;
        EXPECT_EQ(model.port0.written.size(), 1) << c.what;
        // What arrived before the fault stays.
        EXPECT_EQ(model.voice(1, 0), run(0x10, 4) + kDefaultVoice.mid(4)) << c.what;

        // A new start takes replies again.
        model.bulk().BulkReq(1);
        model.receiveAll(good);
        EXPECT_EQ(model.voice(1, 0), run(0x10, 12)) << c.what;
        EXPECT_EQ(values(errors), QList<int>{c.code}) << c.what;
    }
}

TEST(BulkReceive, ShortPlainReplyIsAByteCountError)
{
    RxModel model;
    ASSERT_EQ(model.Build(), 1);
    QSignalSpy errors(&model.bulk(), &CBulk::bulkRcvErrorOccurred);
    model.bulk().BulkReq(2);
    model.receive(dump({0x10, 0x00, 0x00}, run(0x20, 4)));
    // The element block takes eight bytes; this reply carries four.
    model.receive(dump({0x11, 0x00, 0x00}, run(0x30, 4)));
    EXPECT_EQ(values(errors), QList<int>{2});
    EXPECT_EQ(model.image({0x10, 0x00, 0x00}), run(0x20, 4));
    EXPECT_EQ(model.image({0x11, 0x00, 0x00}), bytesOf({0x50, 0x51, 0x52, 0x53, 0x50, 0x51, 0x52, 0x53}));
}

TEST(BulkReceive, FooterOfNoCategoryIsIgnoredOutsideTheMulti)
{
    // A footer form whose header number, 40, names no voice-memory category: there is no number
    // of data sets for it to meet. It arrives in the middle of the awaited dump.
    const QByteArray strayForm = "[hooter]\r\nsize=7\r\n6=0,0F5000,0F5000,0F5000,2,40\r\n";
    const QByteArray stray = dump({0x0F, 0x50, 0x00});
    struct Case {
        const char* what;
        std::function<void(CBulk&)> start;
        uint8_t kind;     // the dump's header and footer byte
        int16_t category; // where the voice goes
        QByteArray lastRequest;
    };
    const Case cases[] = {
        {"user voices", [](CBulk& bulk) { bulk.BulkReq(1); }, 0x20, 1, request({0x0E, 0x20, 0x01})},
        {"preset voices", [](CBulk& bulk) { bulk.PresetBulkReq(0); }, 0x40, 2, request({0x0E, 0x40, 0x01})},
        {"edit-buffer probe", [](CBulk& bulk) { bulk.PirelEditBuffBulkReq(); }, 0x1F, 11, request({0x0E, 0x2F, 0x00})},
    };
    for (const Case& c : cases) {
        RxModel model;
        ASSERT_EQ(model.Build("[hooter]\r\nsize=6\r\n", strayForm), 1) << c.what;
        QSignalSpy errors(&model.bulk(), &CBulk::bulkRcvErrorOccurred);
        c.start(model.bulk());
        QList<QByteArray> messages = voiceDump(c.kind, 0, 0x10);
        messages.insert(2, stray);
        model.receiveAll(messages);

        EXPECT_TRUE(errors.isEmpty()) << c.what;
        EXPECT_EQ(model.bulk().IsBulkReceiveError(), 0) << c.what;
        // Neither the end of the dump nor one of its data sets: the real footer completes it.
        EXPECT_EQ(model.voice(c.category, 0), run(0x10, 12)) << c.what;
        EXPECT_EQ(model.port0.written.last(), c.lastRequest) << c.what;
    }

    // Inside the multi every footer has 22 data sets to meet.
    RxModel model;
    ASSERT_EQ(model.Build("[hooter]\r\nsize=6\r\n", strayForm), 1);
    QSignalSpy errors(&model.bulk(), &CBulk::bulkRcvErrorOccurred);
    model.bulk().MultiReq();
    QList<QByteArray> messages = multiDump(22);
    messages.insert(2, stray);
    model.receiveAll(messages);
    EXPECT_EQ(values(errors), QList<int>{3});
}

// ---- The multi --------------------------------------------------------------------------------------

TEST(BulkReceive, MultiDumpBecomesTheEditorsState)
{
    RxModel model;
    ASSERT_EQ(model.Build(), 1);
    QSignalSpy errors(&model.bulk(), &CBulk::bulkRcvErrorOccurred);
    QSignalSpy progress(&model.bulk(), &CBulk::bulkRcvProgressChanged);
    ASSERT_EQ(model.bulk().MultiReq(), 1);
    EXPECT_EQ(model.port0.written, QList<QByteArray>{request({0x0E, 0x00, 0x00})});
    model.receiveAll(multiDump(22));

    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(completions(progress), QList<int>{100});
    EXPECT_EQ(model.voice(0, 0), run(0x40, 44));
    EXPECT_EQ(model.image({0x30, 0x00, 0x00}), run(0x40, 44));
}

TEST(BulkReceive, MultiDumpWithAMissingDataSetReportsCode3)
{
    RxModel model;
    ASSERT_EQ(model.Build(), 1);
    QSignalSpy errors(&model.bulk(), &CBulk::bulkRcvErrorOccurred);
    QSignalSpy progress(&model.bulk(), &CBulk::bulkRcvProgressChanged);
    model.bulk().MultiReq();
    const QList<QByteArray> messages = multiDump(21);
    for (int i = 0; i < messages.size() - 1; ++i)
        model.receive(messages.at(i));
    EXPECT_TRUE(errors.isEmpty());
    model.receive(messages.last());
    EXPECT_EQ(values(errors), QList<int>{3});

    // The footer completed nothing: the editor keeps its state; later messages are ignored.
    EXPECT_EQ(model.image({0x30, 0x00, 0x00}).left(2), bytesOf({0x64, 0x40}));
    model.receiveAll(multiDump(22));
    EXPECT_EQ(values(errors), QList<int>{3});
    EXPECT_TRUE(completions(progress).isEmpty());
}

// ---- Edit-buffer probe and presets --------------------------------------------------------------------

TEST(BulkReceive, ProbeAsksForAllThreeEditBuffersAndTakesTheFirstComplete)
{
    RxModel model;
    ASSERT_EQ(model.Build(), 1);
    QSignalSpy progress(&model.bulk(), &CBulk::bulkRcvProgressChanged);
    model.bulk().PirelEditBuffBulkReq();
    EXPECT_EQ(model.port0.written, (QList<QByteArray>{request({0x0E, 0x0F, 0x00}), request({0x0E, 0x1F, 0x00}),
                                                      request({0x0E, 0x2F, 0x00})}));
    EXPECT_EQ(model.bulk().GetEditBuffCategory(), -1);

    model.receiveAll(voiceDump(0x1F, 0, 0x20));
    EXPECT_EQ(model.bulk().GetEditBuffCategory(), 1);
    EXPECT_EQ(completions(progress), QList<int>{100});
    // Header number 11: the voice went into category 11 and from there into the edit buffer.
    EXPECT_EQ(model.voice(11, 0), run(0x20, 12));
    EXPECT_EQ(model.image({0x10, 0x00, 0x00}), run(0x20, 4));
    EXPECT_EQ(model.image({0x11, 0x00, 0x00}), run(0x24, 8));

    // The probe has ended: another edit buffer's reply is ignored.
    model.receiveAll(voiceDump(0x2F, 0, 0x50));
    EXPECT_EQ(model.bulk().GetEditBuffCategory(), 1);
    EXPECT_EQ(model.voice(11, 0), run(0x20, 12));
    EXPECT_EQ(model.port0.written.size(), 3);
}

TEST(BulkReceive, PresetRequestStoresThePresetVoices)
{
    RxModel model;
    ASSERT_EQ(model.Build(), 1);
    ASSERT_EQ(model.map.GetPresetVoiceFlag(), 0);
    ASSERT_EQ(model.bulk().PresetBulkReq(0), 1);
    model.receiveAll(voiceDump(0x40, 0, 0x10));
    EXPECT_EQ(model.port0.written.last(), request({0x0E, 0x40, 0x01}));
    EXPECT_EQ(model.map.GetPresetVoiceFlag(), 0);
    model.receiveAll(voiceDump(0x40, 1, 0x20));

    EXPECT_EQ(model.voice(2, 0), run(0x10, 12));
    EXPECT_EQ(model.voice(2, 1), run(0x20, 12));
    EXPECT_EQ(model.map.GetPresetVoiceFlag(), 1);
    EXPECT_TRUE(QFile::exists(model.dir.filePath(QStringLiteral("WQEditor/PIREL-VORN/PIREL-VORNPRESETS")))
                || QFile::exists(model.dir.filePath(QStringLiteral("WQEDITOR/PIREL-VORN/PIREL-VORNPRESETS"))));
}

// ---- Stopping -------------------------------------------------------------------------------------------

TEST(BulkReceive, StopRequestsEndsTheTransferAndDisconnectsReceivers)
{
    RxModel model;
    ASSERT_EQ(model.Build(), 1);
    // A clock that stands still: no interim report reaches the receiver before the stop, however
    // long the build took; the one the new transfer makes (its 100) must not reach it after.
    model.bulk().SetProgressClock([] { return qint64(0); });
    int reports = 0;
    QObject::connect(&model.bulk(), &CBulk::bulkRcvProgressChanged, [&reports](int) { ++reports; });
    model.bulk().BulkReq(1);
    model.receive(kUserHeader0);
    model.bulk().StopRequests();

    model.receiveAll(voiceDump(0x20, 0, 0x10).mid(1));
    EXPECT_EQ(model.voice(1, 0), kDefaultVoice);
    EXPECT_EQ(model.port0.written.size(), 1);

    // A new transfer runs to its end without the old receiver.
    QSignalSpy progress(&model.bulk(), &CBulk::bulkRcvProgressChanged);
    model.bulk().BulkReq(2);
    model.receive(dump({0x10, 0x00, 0x00}, run(0x20, 4)));
    model.receive(dump({0x11, 0x00, 0x00}, run(0x30, 8)));
    EXPECT_EQ(model.image({0x11, 0x00, 0x00}), run(0x30, 8));
    EXPECT_EQ(values(progress), QList<int>{100});
    EXPECT_EQ(reports, 0);
}

// ---- Identity -----------------------------------------------------------------------------------------

TEST(BulkIdentity, RequestAndReply)
{
    RxModel model;
    ASSERT_EQ(model.Build(), 1);
    model.map.SetDeviceNo(2);
    model.bulk().IdentityReq();
    EXPECT_EQ(model.port0.written, QList<QByteArray>{bytesOf({0xF0, 0x7E, 0x02, 0x06, 0x01, 0xF7})});

    // F0 7E dd 06 02 | 7D | family 15 00 | model 21 00 | version 01 00 00 00 | F7
    QByteArray reply =
        bytesOf({0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x7D, 0x15, 0x00, 0x21, 0x00, 0x01, 0x00, 0x00, 0x00, 0xF7});
    const auto isReply = [&model](const QByteArray& bytes, int length) {
        return model.bulk().IsIdentityReply(reinterpret_cast<const uint8_t*>(bytes.constData()), length);
    };
    EXPECT_EQ(isReply(reply, 15), 1);
    EXPECT_EQ(isReply(reply, 14), 0);
    reply[2] = 0x02;
    EXPECT_EQ(isReply(reply, 15), 1);
    reply[2] = 0x03;
    EXPECT_EQ(isReply(reply, 15), 0);
    reply[2] = 0x02;
    reply[7] = 0x01;
    EXPECT_EQ(isReply(reply, 15), 0);
}
