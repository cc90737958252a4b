/*
 * Round-trip tests over the installed shipped images. Each test builds fresh memories with
 * ShippedImages::make() and drives multi, user-bank and preset transfers to completion by calling
 * continueBulkSend() until it returns false. It captures what was sent through the recording
 * ports, or through a RecordingPortProxy set with SetMIDI, and feeds the captured dump into a
 * second memory with parseBulkResponse(). The target's images must then match the sender's, and
 * ProgressReceiver must report no errors and exactly one 100. Further tests check library and
 * document save/load round trips, and the tables that copy stored voice settings into parts.
 */
#include <CBlkAdrs.h>
#include <CCopyBlkInfo.h>
#include <CCopyPrmInfo.h>
#include <CLibraryFile.h>
#include <CPrmCtrl.h>
#include <CSynthMemory.h>
#include <CVceMem.h>

#include "ProgressReceiver.h"
#include "ShippedImages.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// ==== Bulk transfers and library files over the shipped data =================================

TEST(ShippedBulk, MultiDumpIsFramedWithTwentyTwoDataSets)
{
    ShippedImages images;
    ASSERT_TRUE(images.installed);
    auto sender = images.make();
    ASSERT_NE(sender->GetVoicePrmCtrl(), nullptr);
    CBulk* bulk = sender->GetMultiPrmCtrl()->GetBulk();
    EXPECT_EQ(bulk->GetBulkReqCategorySize(), 1);
    EXPECT_EQ(bulk->GetBulkReqTotalNum(0), 1);
    // The 24 messages are 22 data sets framed by one header and one footer message.
    EXPECT_EQ(bulk->GetBulkOutTotalNum(0), 22 + 2);

    // Without a progress receiver; the loop keeps calling continueBulkSend() until it returns
    // false, and every message lands in images.multiPort.written.
    sender->sendMultiBulk(nullptr);
    while (sender->continueBulkSend()) {
    }
    const QList<QByteArray> sent = images.multiPort.written;
    ASSERT_GE(sent.size(), 24);
    // Bytes 6 to 8 hold the message address: the first message is the 0E 00 00 header and message
    // 23 the 0F 00 00 footer, so messages 1 through 22 are the data sets checked below.
    EXPECT_EQ(sent.first().mid(6, 3), bytesOf({0x0E, 0x00, 0x00}));
    EXPECT_EQ(sent.at(23).mid(6, 3), bytesOf({0x0F, 0x00, 0x00}));
    for (int i = 1; i < 23; ++i)
        EXPECT_EQ(sent.at(i).mid(0, 4), bytesOf({0xF0, 0x7D, 0x00, 0x5C})) << i;
}

TEST(ShippedBulk, MultiDumpSentAndReceivedLeavesTheImagesIdentical)
{
    ShippedImages images;
    ASSERT_TRUE(images.installed);
    auto sender = images.make();
    ASSERT_NE(sender->GetVoicePrmCtrl(), nullptr);
    // Changes the sender's multi image so that the comparison at the end has a difference to
    // detect; the check at 63 confirms a fresh target really differs before the dump arrives.
    ASSERT_TRUE(ImageValues::changeMulti(*sender));
    ProgressReceiver sendProgress;
    sender->sendMultiBulk(&sendProgress);
    while (sender->continueBulkSend()) {
    }
    const QList<QByteArray> dump = images.multiPort.written;
    ASSERT_FALSE(sendProgress.sendProgress.isEmpty());
    EXPECT_EQ(sendProgress.sendProgress.last().first, 100);

    RecordingPortProxy requests;
    auto target = images.make();
    // Routes the target's multi requests into the recorder instead of a real port, so the single
    // request can be inspected.
    target->GetMultiPrmCtrl()->SetMIDI(&requests, 0);
    ASSERT_NE(ImageValues::multiImage(*target), ImageValues::multiImage(*sender));
    ProgressReceiver receiver;
    target->requestMultiBulk(&receiver);
    ASSERT_EQ(requests.written.size(), 1);
    // The request asks for the same 0E 00 00 address that heads the dump captured from the sender.
    EXPECT_EQ(requests.written.first().mid(0, 9), bytesOf({0xF0, 0x7D, 0x20, 0x5C, 0x00, 0x00, 0x0E, 0x00, 0x00}));
    for (const QByteArray& message : dump)
        target->parseBulkResponse(message.constData(), int(message.size()), false);

    EXPECT_EQ(ImageValues::multiImage(*target), ImageValues::multiImage(*sender));
    // One parameter of part block 37 05 is checked directly after the parse, besides the
    // whole-image comparison.
    EXPECT_EQ(target->GetIndParam(0x37, 5, 0x0E), 0x20);
    EXPECT_TRUE(receiver.rcvErrors.isEmpty());
    ASSERT_FALSE(receiver.rcvProgress.isEmpty());
    EXPECT_EQ(receiver.rcvProgress.last(), 100);
    // Completion must be reported once only, even though the dump holds 24 messages.
    EXPECT_EQ(receiver.rcvProgress.count(100), 1);
}

// The voice map's bank transfers: bulk-out category i dumps what request category i asks for.
struct BankTransfer {
    const char* name;
    int transfer;
    // Each entry is a voice-map category of 128 voices; the test checks that count before relying
    // on it.
    std::vector<int16_t> categories; // voice-map categories it carries
    // Compared against a freshly made image to show the transfer did not write into it.
    int16_t untouched;               // a user bank it leaves alone, -1 for none
};

// Lets gtest print the parameter by its name.
void PrintTo(const BankTransfer& t, std::ostream* out)
{
    *out << t.name;
}

// The address of every message that is a dump header (0E ...), in order.
QList<QByteArray> headerAddresses(const QList<QByteArray>& messages)
{
    QList<QByteArray> addresses;
    for (const QByteArray& message : messages) {
        // The size guard keeps the reads of bytes 6 to 8 in range; only messages whose byte 6 is
        // 0E are kept, so data and footer messages are skipped.
        if (message.size() > 9 && uint8_t(message.at(6)) == 0x0E)
            addresses.append(message.mid(6, 3));
    }
    return addresses;
}

class ShippedBankTransfer : public ::testing::TestWithParam<BankTransfer> {};

TEST_P(ShippedBankTransfer, SentAndRequestedInOneRunLeavesTheVoicesIdentical)
{
    const BankTransfer& t = GetParam();
    ShippedImages images;
    ASSERT_TRUE(images.installed);
    auto sender = images.make();
    ASSERT_NE(sender->GetVoicePrmCtrl(), nullptr);
    CPrmCtrl* senderVoices = sender->GetVoicePrmCtrl();
    int voices = 0;
    for (const int16_t category : t.categories) {
        ASSERT_EQ(senderVoices->GetLibCateInfo(category).voiceNum, 128);
        voices += 128;
        // Marks every voice of the category on the sender before the dump, so the per-voice
        // comparison after the transfer can tell sender and target apart.
        ImageValues::markVoices(*sender, category, category);
    }
    ProgressReceiver sendProgress;
    sender->sendUserVoiceBulk(t.transfer, &sendProgress);
    while (sender->continueBulkSend()) {
    }
    const QList<QByteArray> dump = images.voicePort.written;
    // Messages per voice in the transfer's first item; with "both user banks" the dump must then
    // hold 256 times that many messages.
    const int perVoice = senderVoices->GetBulk()->GetBulkOutNum(int16_t(t.transfer), 0);
    EXPECT_EQ(dump.size(), voices * perVoice);
    EXPECT_EQ(dump.size(), senderVoices->GetBulk()->GetBulkOutTotalNum(int16_t(t.transfer)));
    ASSERT_FALSE(sendProgress.sendProgress.isEmpty());
    EXPECT_EQ(sendProgress.sendProgress.last().first, 100);

    RecordingPortProxy requests;
    auto target = images.make();
    target->GetVoicePrmCtrl()->SetMIDI(&requests, 0);
    // One request per voice: 128 for a single bank, 256 for both.
    EXPECT_EQ(target->GetVoicePrmCtrl()->GetBulk()->GetBulkReqTotalNum(int16_t(t.transfer)), voices);
    ProgressReceiver receiver;
    target->requestUserVoiceBulk(t.transfer, &receiver);
    for (const QByteArray& message : dump)
        target->parseBulkResponse(message.constData(), int(message.size()), false);

    // One request per voice, for exactly the voices the dump carries, in its order.
    QList<QByteArray> asked;
    for (const QByteArray& request : requests.written)
        asked.append(request.mid(6, 3));
    // Every request's address bytes must equal the dump's header addresses in the same order, so
    // the engine asks for exactly the voices the dump carries, one at a time.
    EXPECT_EQ(asked, headerAddresses(dump));
    for (const int16_t category : t.categories) {
        for (int16_t v = 0; v < 128; ++v)
            ASSERT_EQ(ImageValues::voiceOf(target->GetVoicePrmCtrl(), category, v), ImageValues::voiceOf(senderVoices, category, v))
                << category << ' ' << v;
    }
    // Skipped when the transfer covers both user banks, since none is left out.
    if (t.untouched >= 0) {
        // A fresh image from the same installed files gives the untouched bank's shipped contents.
        EXPECT_EQ(ImageValues::voiceOf(target->GetVoicePrmCtrl(), t.untouched, 0),
                  ImageValues::voiceOf(images.make()->GetVoicePrmCtrl(), t.untouched, 0));
    }
    EXPECT_TRUE(receiver.rcvErrors.isEmpty());
    ASSERT_FALSE(receiver.rcvProgress.isEmpty());
    EXPECT_EQ(receiver.rcvProgress.last(), 100);
    EXPECT_EQ(receiver.rcvProgress.count(100), 1);
}

// Transfer 0 carries category 1 and leaves 2 alone, transfer 1 the reverse, and transfer 2 carries
// both.
INSTANTIATE_TEST_SUITE_P(UserBanks, ShippedBankTransfer,
                         ::testing::Values(BankTransfer{"user 1", 0, {1}, 2}, BankTransfer{"user 2", 1, {2}, 1},
                                           BankTransfer{"both user banks", 2, {1, 2}, -1}));

// ==== The preset voices ==========================================================================

const int kPresetCategory = 3;
// The preset bank holds only the first 32 voice slots, so the preset dump is cut after 32 voices.
const int kPresetVoices = 32;

QString presetFile(const ShippedImages& images)
{
    // The preset file inside the installed module folder; the received preset test expects it to
    // change and a later image to start from it.
    return images.dir.filePath(QStringLiteral("WQEditor/PIREL-VORN/PIREL-VORNPRESETS"));
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // Returns an empty array when the file cannot be opened, which the preset test rules out
    // before relying on it.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the instrument answers to the preset request: voices 0 to 31 of a user bank 1 dump, framed
// as preset dumps (header 0E 30 vv, footer 0F 30 vv).
QList<QByteArray> presetDump(const QList<QByteArray>& userBankDump, int perVoice)
{
    QList<QByteArray> dump;
    // Takes only the first 32 voices' messages: with perVoice messages per voice that is 32 times
    // perVoice messages of the user bank 1 dump.
    for (QByteArray message : userBankDump.mid(0, kPresetVoices * perVoice)) {
        const uint8_t kind = uint8_t(message.at(6));
        // Only header and footer messages whose byte 7 is 20 are reframed; data messages pass
        // through unchanged.
        if ((kind == 0x0E || kind == 0x0F) && uint8_t(message.at(7)) == 0x20) {
            message[7] = char(0x30);
            int sum = 0;
            for (int i = 4; i < message.size() - 2; ++i)
                sum += uint8_t(message.at(i));
            // Byte 7 changed, so the checksum at size - 2 is recomputed over bytes 4 to size - 3:
            // a sum of 0x1A3 (419) gives (-419) & 0x7F = 0x5D (93), and 419 + 93 = 512, a multiple
            // of 128.
            message[message.size() - 2] = char((-sum) & 0x7F);
        }
        dump.append(message);
    }
    return dump;
}

// Fixture that builds the preset dump once per test from a user bank 1 dump of the sender, whose
// category 1 voices are marked first.
struct ShippedPresets : ::testing::Test {
    ShippedImages images;
    QList<QByteArray> dump;
    std::unique_ptr<CSynthMemory> sender;

    void SetUp() override
    {
        ASSERT_TRUE(images.installed);
        sender = images.make();
        ASSERT_NE(sender->GetVoicePrmCtrl(), nullptr);
        ImageValues::markVoices(*sender, 1, 5);
        sender->sendUserVoiceBulk(0, nullptr);
        while (sender->continueBulkSend()) {
        }
        // Uses the messages-per-voice count of transfer 0's first item, the same transfer just
        // sent, to cut the dump at the right message.
        dump = presetDump(images.voicePort.written, sender->GetVoicePrmCtrl()->GetBulk()->GetBulkOutNum(0, 0));
        // Clears the sender's messages so a test reading the voice port sees only its own traffic.
        images.voicePort.written.clear();
    }
};

TEST_F(ShippedPresets, RequestAsksForTheFirstPresetVoiceAndWaitsForItsReply)
{
    RecordingPortProxy requests;
    auto target = images.make();
    target->GetVoicePrmCtrl()->SetMIDI(&requests, 0);
    CBulk* bulk = target->GetVoicePrmCtrl()->GetBulk();
    EXPECT_EQ(bulk->GetPresetVoiceBulkReqTotalNum(0), kPresetVoices);
    // Asking for preset voice 0 writes one request and returns 1.
    ASSERT_EQ(bulk->PresetBulkReq(0), 1);
    ASSERT_EQ(requests.written.size(), 1);
    // F0 7D 20|device 5C, count, address 0E 30 00
    EXPECT_EQ(requests.written.first().mid(0, 9), bytesOf({0xF0, 0x7D, 0x20, 0x5C, 0x00, 0x00, 0x0E, 0x30, 0x00}));
    // Asking for the next voice before voice 0's reply has been parsed returns 0.
    EXPECT_EQ(bulk->PresetBulkReq(1), 0);
}

TEST_F(ShippedPresets, ReceivedDumpFillsThePresetBankAndWritesThePresetFile)
{
    // The file must exist and be readable, otherwise the later inequality would prove nothing.
    const QByteArray before = fileBytes(presetFile(images));
    ASSERT_FALSE(before.isEmpty());
    RecordingPortProxy requests;
    auto target = images.make();
    target->GetVoicePrmCtrl()->SetMIDI(&requests, 0);
    ProgressReceiver receiver;
    target->requestPresetVoiceBulk(&receiver);
    for (const QByteArray& message : dump)
        target->parseBulkResponse(message.constData(), int(message.size()), false);

    // The engine sends one request per preset voice, each one only after the previous reply is
    // parsed, so feeding the whole dump yields 32 requests.
    EXPECT_EQ(requests.written.size(), kPresetVoices);
    EXPECT_TRUE(receiver.rcvErrors.isEmpty());
    ASSERT_FALSE(receiver.rcvProgress.isEmpty());
    EXPECT_EQ(receiver.rcvProgress.last(), 100);
    EXPECT_EQ(receiver.rcvProgress.count(100), 1);
    CPrmCtrl* source = sender->GetVoicePrmCtrl();
    for (int16_t v = 0; v < kPresetVoices; ++v)
        ASSERT_EQ(ImageValues::voiceOf(target->GetVoicePrmCtrl(), kPresetCategory, v), ImageValues::voiceOf(source, 1, v)) << v;
    // The user banks are not touched.
    EXPECT_EQ(ImageValues::voiceOf(target->GetVoicePrmCtrl(), 1, 0), ImageValues::voiceOf(images.make()->GetVoicePrmCtrl(), 1, 0));

    // The module folder's preset file holds the received voices: the next image starts with them.
    EXPECT_NE(fileBytes(presetFile(images)), before);
    // A new image reads the installed files again, so this checks that the preset file now holds
    // the received voices and sets the preset voice flag.
    auto reopened = images.make();
    EXPECT_EQ(reopened->GetVoicePrmCtrl()->GetPresetVoiceFlag(), 1);
    for (int16_t v = 0; v < kPresetVoices; ++v)
        ASSERT_EQ(ImageValues::voiceOf(reopened->GetVoicePrmCtrl(), kPresetCategory, v), ImageValues::voiceOf(source, 1, v)) << v;
}

// Nothing asked for them: an idle engine, or one that waits for a user bank.
TEST_F(ShippedPresets, DumpThatNobodyAskedForIsIgnored)
{
    const QByteArray before = fileBytes(presetFile(images));
    // Runs once with an idle engine and once with a user bank 1 request waiting; neither should
    // accept a preset dump.
    for (const bool userBankRunning : {false, true}) {
        SCOPED_TRACE(userBankRunning ? "user bank request running" : "idle");
        auto target = images.make();
        const QByteArray first = ImageValues::voiceOf(target->GetVoicePrmCtrl(), kPresetCategory, 0);
        RecordingPortProxy requests;
        target->GetVoicePrmCtrl()->SetMIDI(&requests, 0);
        if (userBankRunning)
            target->requestUserVoiceBulk(0, nullptr);
        for (const QByteArray& message : dump)
            target->parseBulkResponse(message.constData(), int(message.size()), false);
        EXPECT_EQ(ImageValues::voiceOf(target->GetVoicePrmCtrl(), kPresetCategory, 0), first);
        EXPECT_EQ(requests.written.size(), userBankRunning ? 1 : 0);
    }
    // The preset file is left as it was after both runs.
    EXPECT_EQ(fileBytes(presetFile(images)), before);
}

TEST(ShippedBulk, EditBufferProbeAsksForTheThreeKindsThatHaveDumps)
{
    ShippedImages images;
    ASSERT_TRUE(images.installed);
    auto memory = images.make();
    ASSERT_NE(memory->GetVoicePrmCtrl(), nullptr);
    CBulk* bulk = memory->GetVoicePrmCtrl()->GetBulk();
    for (int16_t kind = 0; kind < 3; ++kind) {
        const BULKOUTITEM item = bulk->GetBulkOutEditBuffItemInfo(kind);
        // The header is 0E, then 0F plus 10 times the kind, then 00: kind 0 gives 0E 0F 00, kind 1
        // gives 0E 1F 00, and kind 2 gives 0E 2F 00.
        EXPECT_EQ(item.header, bytesOf({0x0E, uint8_t(0x0F + 0x10 * kind), 0x00})) << kind;
        EXPECT_GT(item.blkSize, 0) << kind;
    }
}

TEST(ShippedLibrary, DocumentSavedAndLoadedIsIdentical)
{
    ShippedImages images;
    ASSERT_TRUE(images.installed);
    auto source = images.make();
    ASSERT_NE(source->GetVoicePrmCtrl(), nullptr);
    ASSERT_TRUE(ImageValues::changeMulti(*source));
    for (int16_t category = 1; category <= 2; ++category)
        ImageValues::markVoices(*source, category, category);
    const QString path = images.dir.filePath(QStringLiteral("song.c6w"));
    // The document saves the multi image together with the marked user banks 1 and 2, and loading
    // it into a fresh image must restore both.
    ASSERT_TRUE(source->saveFile(path));

    auto target = images.make();
    ASSERT_TRUE(target->loadFile(path));
    EXPECT_EQ(ImageValues::multiImage(*target), ImageValues::multiImage(*source));
    for (int16_t category = 1; category <= 2; ++category) {
        for (int16_t v = 0; v < 128; ++v)
            ASSERT_EQ(ImageValues::voiceOf(target->GetVoicePrmCtrl(), category, v), ImageValues::voiceOf(source->GetVoicePrmCtrl(), category, v))
                << category << ' ' << v;
    }
}

TEST(ShippedLibrary, VoiceLibrarySavedAndLoadedIsIdentical)
{
    ShippedImages images;
    ASSERT_TRUE(images.installed);
    auto source = images.make();
    ASSERT_NE(source->GetVoicePrmCtrl(), nullptr);
    ImageValues::markVoices(*source, 1, 9);
    ImageValues::markVoices(*source, 2, 4);
    const QString path = images.dir.filePath(QStringLiteral("voices.c6w"));
    {
        // The scope ends this file object before the same path is opened again for loading.
        CLibraryFile file(source->GetVoicePrmCtrl(), path);
        ASSERT_TRUE(file.LibrarySaveAs());
    }

    auto target = images.make();
    CLibraryFile file(target->GetVoicePrmCtrl(), path);
    ASSERT_TRUE(file.LibraryLoad());
    for (int16_t category = 1; category <= 2; ++category) {
        for (int16_t v = 0; v < 128; ++v)
            ASSERT_EQ(ImageValues::voiceOf(target->GetVoicePrmCtrl(), category, v), ImageValues::voiceOf(source->GetVoicePrmCtrl(), category, v))
                << category << ' ' << v;
    }
    // The directory names every voice by its name bytes.
    CLibraryFile open(target->GetVoicePrmCtrl(), path);
    ASSERT_TRUE(open.OpenLibraryFile2());
    EXPECT_EQ(open.GetDirectorySize(1), 128);
}

// ==== Program changes on the parts ==============================================================

TEST(ShippedCopy, ProgramChangeCopiesTheStoredVoicesSettingsIntoThePart)
{
    ShippedImages images;
    ASSERT_TRUE(images.installed);
    auto memory = images.make();
    ASSERT_NE(memory->GetVoicePrmCtrl(), nullptr);
    CVceMem* voices = memory->GetVoicePrmCtrl()->GetVceMem();
    struct Case {
        // The stored byte is written into category 1, voice 5, at 40 00 voiceLow; after the
        // program change it must appear in part block 37 03 at partLow.
        uint8_t voiceLow; // in the voice's common block 40 00
        unsigned partLow; // in the part's block 37 pp
        uint8_t stored;
    };
    const Case cases[] = {{0x05, 0x09, 0x44}, {0x06, 0x0A, 0x3A}, {0x08, 0x1A, 0x01},
                          {0x09, 0x1B, 0x21}, {0x0B, 0x12, 0x33}, {0x0C, 0x13, 0x17}};
    for (const Case& c : cases) {
        const uint8_t address[] = {0x40, 0x00, c.voiceLow};
        uint8_t* stored = nullptr;
        uint8_t size = 0;
        int16_t stride = 0;
        // GetData hands back a pointer into the stored voice, so the write below changes the
        // memory the program change copies from.
        ASSERT_TRUE(voices->GetData(1, 5, address, stored, size, stride)) << int(c.voiceLow);
        *stored = c.stored;
    }
    // Part 4 selects User 1, then its voice 6.
    ASSERT_EQ(memory->SetIndParamAndDirty(0x37, 3, 0x00, 0x3F, 0), 1);
    ASSERT_EQ(memory->SetIndParamAndDirty(0x37, 3, 0x01, 0x08, 0), 1);
    ASSERT_EQ(memory->SetIndParamAndDirty(0x37, 3, 0x02, 5, 0), 1);
    for (const Case& c : cases) {
        EXPECT_EQ(memory->GetIndParam(0x37, 3, int(c.partLow)), c.stored) << int(c.partLow);
        // Part 5, index 4, must not pick up the values, so the copy reaches only the part that
        // changed its program.
        EXPECT_NE(memory->GetIndParam(0x37, 4, int(c.partLow)), c.stored) << int(c.partLow);
    }

    // A bank the editor holds no voices of, or holds only for their names (GM, where part 7
    // starts), copies nothing.
    const int before = memory->GetIndParam(0x37, 6, 0x12);
    ASSERT_EQ(memory->SetIndParamAndDirty(0x37, 6, 0x02, 5, 0), 1);
    // Part 7 starts in a bank without stored voices, so the same program change leaves its 0x12
    // value as it was.
    EXPECT_EQ(memory->GetIndParam(0x37, 6, 0x12), before);
}

TEST(ShippedCopy, EveryPartStartsInAListedBank)
{
    ShippedImages images;
    ASSERT_TRUE(images.installed);
    auto memory = images.make();
    ASSERT_NE(memory->GetVoicePrmCtrl(), nullptr);
    const CCopyPrmInfo* table = memory->GetMultiPrmCtrl()->GetCopyPrmInfo();
    ASSERT_GT(table->GetBankNum(), 0);
    for (unsigned part = 0; part < 16; ++part) {
        // Parameters 00 and 01 of each part block are the bank MSB and LSB compared against the
        // table's bank list.
        const int msb = memory->GetIndParam(0x37, part, 0);
        const int lsb = memory->GetIndParam(0x37, part, 1);
        bool listed = false;
        for (int n = 0; n < table->GetBankNum(); ++n)
            listed = listed || (table->GetBankInfo(n)->msb == msb && table->GetBankInfo(n)->lsb == lsb);
        EXPECT_TRUE(listed) << part;
    }
    // Every bank has its copy list.
    for (int n = 0; n < table->GetBankNum(); ++n)
        EXPECT_GE(table->GetCopyParamInfoIndex(table->GetBankInfo(n)->msb, table->GetBankInfo(n)->lsb), 0) << n;
}

// ==== Block copy entries ==========================================================================

// Each map's one template has its entry: the blocks of a stored item in dump order, the size of
// its memory; a voice is selected through the parts' bank and program parameters.
TEST(ShippedCopy, BlockCopyEntriesFollowTheTemplates)
{
    ShippedImages images;
    ASSERT_TRUE(images.installed);
    auto memory = images.make();
    ASSERT_NE(memory->GetVoicePrmCtrl(), nullptr);
    struct Case {
        CPrmCtrl* map;
        int32_t memorySize;
    };
    // The multi map stores one item and the voice map 128, one per voice slot.
    const Case cases[] = {{memory->GetMultiPrmCtrl(), 1}, {memory->GetVoicePrmCtrl(), 128}};
    for (const Case& c : cases) {
        const CCopyBlkInfo* table = c.map->GetCopyBlkInfo();
        ASSERT_EQ(table->GetCopyBlkInfoNum(), 1);
        const COPY_BLK_INFO* entry = table->GetCopyBlkInfo(0);
        EXPECT_EQ(entry->memoryMaxSize, c.memorySize);
        EXPECT_EQ(table->GetMemoryOffsetSize(0), 0);
        ASSERT_EQ(entry->triggers.size(), 1);
        const CBlkAdrs* banks = c.map->GetBlkAdrs();
        const QList<COPY_BLK_ADRS>& blocks = entry->triggers.at(0).blocks;
        // The trigger's blocks must be bank 0's block addresses, in the same order and count, so a
        // copy walks the stored item in dump order.
        ASSERT_EQ(blocks.size(), banks->GetBlkAdrsSize(0));
        for (int k = 0; k < blocks.size(); ++k)
            EXPECT_EQ(blocks.at(k).address, banks->GetVceDataFileBlk(0, k).address) << k;
    }

    const COPY_BLK_INFO* voice = memory->GetVoicePrmCtrl()->GetCopyBlkInfo()->GetCopyBlkInfo(0);
    const CCopyPrmInfo* parts = memory->GetMultiPrmCtrl()->GetCopyPrmInfo();
    // bytesOf(..., 3) takes the three address bytes of part 0's bank MSB parameter, which must
    // equal the first MSB address of the voice entry.
    EXPECT_EQ(voice->bankAddress[COPY_BLK_INFO::VoiceMSB].address[0], bytesOf(parts->GetBankMSB(0), 3));
    EXPECT_EQ(voice->bankAddress[COPY_BLK_INFO::VoiceLSB].address[0], bytesOf(parts->GetBankLSB(0), 3));
    EXPECT_EQ(voice->bankAddress[COPY_BLK_INFO::VoiceMSB].address[2], bytesOf(parts->GetBankMSB(15), 3));
    // One bank address per part, so all 16 parts can trigger the voice copy.
    EXPECT_EQ(voice->bankAddress[COPY_BLK_INFO::VoiceMSB].number, 16);
}
