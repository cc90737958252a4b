#include <CBlkAdrs.h>
#include <CCopyBlkInfo.h>
#include <CCopyPrmInfo.h>
#include <CLibraryFile.h>
#include <CPrmCtrl.h>
#include <CSynthMemory.h>
#include <CVceMem.h>

#include "ProgressReceiver.h"
#include "ShippedImages.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(bulk->GetBulkOutTotalNum(0), 22 + 2);

    sender->sendMultiBulk(nullptr);
    while (sender->continueBulkSend()) {
    }
    const QList<QByteArray> sent = images.multiPort.written;
    ASSERT_GE(sent.size(), 24);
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
    changeMulti(*sender);
    ProgressReceiver sendProgress;
    sender->sendMultiBulk(&sendProgress);
    while (sender->continueBulkSend()) {
    }
    const QList<QByteArray> dump = images.multiPort.written;
    ASSERT_FALSE(sendProgress.sendProgress.isEmpty());
    EXPECT_EQ(sendProgress.sendProgress.last().first, 100);

    RecordingPortProxy requests;
    auto target = images.make();
    target->GetMultiPrmCtrl()->SetMIDI(&requests, 0);
    ASSERT_NE(multiImage(*target), multiImage(*sender));
    ProgressReceiver receiver;
    target->requestMultiBulk(&receiver);
    ASSERT_EQ(requests.written.size(), 1);
    EXPECT_EQ(requests.written.first().mid(0, 9), bytesOf({0xF0, 0x7D, 0x20, 0x5C, 0x00, 0x00, 0x0E, 0x00, 0x00}));
    for (const QByteArray& message : dump)
        target->parseBulkResponse(message.constData(), int(message.size()), false);

    EXPECT_EQ(multiImage(*target), multiImage(*sender));
    EXPECT_EQ(target->GetIndParam(0x37, 5, 0x0E), 0x20);
    EXPECT_TRUE(receiver.rcvErrors.isEmpty());
    ASSERT_FALSE(receiver.rcvProgress.isEmpty());
    EXPECT_EQ(receiver.rcvProgress.last(), 100);
    EXPECT_EQ(receiver.rcvProgress.count(100), 1);
}

// Both user banks: bulk-out list and request category b carry voice-map category b + 1.
class ShippedUserBank : public ::testing::TestWithParam<int16_t> {};

TEST_P(ShippedUserBank, SentAndReceivedLeavesTheVoicesIdentical)
{
    const int16_t bank = GetParam();
    const int16_t category = int16_t(bank + 1);
    ShippedImages images;
    ASSERT_TRUE(images.installed);
    auto sender = images.make();
    ASSERT_NE(sender->GetVoicePrmCtrl(), nullptr);
    CPrmCtrl* senderVoices = sender->GetVoicePrmCtrl();
    const int voices = senderVoices->GetLibCateInfo(category).voiceNum;
    ASSERT_EQ(voices, 128);
    markVoices(*sender, category, 1);
    ProgressReceiver sendProgress;
    sender->sendUserVoiceBulk(bank, &sendProgress);
    while (sender->continueBulkSend()) {
    }
    const QList<QByteArray> dump = images.voicePort.written;
    const int perVoice = senderVoices->GetBulk()->GetBulkOutNum(bank, 0);
    EXPECT_EQ(dump.size(), voices * perVoice);
    ASSERT_FALSE(sendProgress.sendProgress.isEmpty());
    EXPECT_EQ(sendProgress.sendProgress.last().first, 100);

    RecordingPortProxy requests;
    auto target = images.make();
    target->GetVoicePrmCtrl()->SetMIDI(&requests, 0);
    ProgressReceiver receiver;
    target->requestUserVoiceBulk(bank, &receiver);
    for (const QByteArray& message : dump)
        target->parseBulkResponse(message.constData(), int(message.size()), false);

    for (int16_t v = 0; v < voices; ++v)
        ASSERT_EQ(voiceOf(target->GetVoicePrmCtrl(), category, v), voiceOf(senderVoices, category, v)) << v;
    // The other user bank is not touched.
    const int16_t other = int16_t(3 - category);
    EXPECT_EQ(voiceOf(target->GetVoicePrmCtrl(), other, 0), voiceOf(images.make()->GetVoicePrmCtrl(), other, 0));
    EXPECT_EQ(requests.written.size(), voices);
    EXPECT_TRUE(receiver.rcvErrors.isEmpty());
    ASSERT_FALSE(receiver.rcvProgress.isEmpty());
    EXPECT_EQ(receiver.rcvProgress.last(), 100);
    EXPECT_EQ(receiver.rcvProgress.count(100), 1);
}

INSTANTIATE_TEST_SUITE_P(BothBanks, ShippedUserBank, ::testing::Values(int16_t(0), int16_t(1)));

TEST(ShippedBulk, EditBufferProbeAsksForTheThreeKindsThatHaveDumps)
{
    ShippedImages images;
    ASSERT_TRUE(images.installed);
    auto memory = images.make();
    ASSERT_NE(memory->GetVoicePrmCtrl(), nullptr);
    CBulk* bulk = memory->GetVoicePrmCtrl()->GetBulk();
    for (int16_t kind = 0; kind < 3; ++kind) {
        const BULKOUTITEM item = bulk->GetBulkOutEditBuffItemInfo(kind);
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
    changeMulti(*source);
    for (int16_t category = 1; category <= 2; ++category)
        markVoices(*source, category, category);
    const QString path = images.dir.filePath(QStringLiteral("song.c6w"));
    ASSERT_TRUE(source->saveFile(path));

    auto target = images.make();
    ASSERT_TRUE(target->loadFile(path));
    EXPECT_EQ(multiImage(*target), multiImage(*source));
    for (int16_t category = 1; category <= 2; ++category) {
        for (int16_t v = 0; v < 128; ++v)
            ASSERT_EQ(voiceOf(target->GetVoicePrmCtrl(), category, v), voiceOf(source->GetVoicePrmCtrl(), category, v))
                << category << ' ' << v;
    }
}

TEST(ShippedLibrary, VoiceLibrarySavedAndLoadedIsIdentical)
{
    ShippedImages images;
    ASSERT_TRUE(images.installed);
    auto source = images.make();
    ASSERT_NE(source->GetVoicePrmCtrl(), nullptr);
    markVoices(*source, 1, 9);
    markVoices(*source, 2, 4);
    const QString path = images.dir.filePath(QStringLiteral("voices.c6w"));
    {
        CLibraryFile file(source->GetVoicePrmCtrl(), path);
        ASSERT_TRUE(file.LibrarySaveAs());
    }

    auto target = images.make();
    CLibraryFile file(target->GetVoicePrmCtrl(), path);
    ASSERT_TRUE(file.LibraryLoad());
    for (int16_t category = 1; category <= 2; ++category) {
        for (int16_t v = 0; v < 128; ++v)
            ASSERT_EQ(voiceOf(target->GetVoicePrmCtrl(), category, v), voiceOf(source->GetVoicePrmCtrl(), category, v))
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
        ASSERT_TRUE(voices->GetData(1, 5, address, stored, size, stride)) << int(c.voiceLow);
        *stored = c.stored;
    }
    // Part 4 selects User 1, then its voice 6.
    ASSERT_EQ(memory->SetIndParamAndDirty(0x37, 3, 0x00, 0x3F, 0), 1);
    ASSERT_EQ(memory->SetIndParamAndDirty(0x37, 3, 0x01, 0x08, 0), 1);
    ASSERT_EQ(memory->SetIndParamAndDirty(0x37, 3, 0x02, 5, 0), 1);
    for (const Case& c : cases) {
        EXPECT_EQ(memory->GetIndParam(0x37, 3, int(c.partLow)), c.stored) << int(c.partLow);
        EXPECT_NE(memory->GetIndParam(0x37, 4, int(c.partLow)), c.stored) << int(c.partLow);
    }

    // A bank the editor holds no voices of copies nothing.
    const int before = memory->GetIndParam(0x37, 6, 0x12);
    ASSERT_EQ(memory->SetIndParamAndDirty(0x37, 6, 0x02, 5, 0), 1);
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
        ASSERT_EQ(blocks.size(), banks->GetBlkAdrsSize(0));
        for (int k = 0; k < blocks.size(); ++k)
            EXPECT_EQ(blocks.at(k).address, banks->GetVceDataFileBlk(0, k).address) << k;
    }

    const COPY_BLK_INFO* voice = memory->GetVoicePrmCtrl()->GetCopyBlkInfo()->GetCopyBlkInfo(0);
    const CCopyPrmInfo* parts = memory->GetMultiPrmCtrl()->GetCopyPrmInfo();
    EXPECT_EQ(voice->bankAddress[COPY_BLK_INFO::VoiceMSB].address[0], bytesOf(parts->GetBankMSB(0), 3));
    EXPECT_EQ(voice->bankAddress[COPY_BLK_INFO::VoiceLSB].address[0], bytesOf(parts->GetBankLSB(0), 3));
    EXPECT_EQ(voice->bankAddress[COPY_BLK_INFO::VoiceMSB].address[2], bytesOf(parts->GetBankMSB(15), 3));
    EXPECT_EQ(voice->bankAddress[COPY_BLK_INFO::VoiceMSB].number, 16);
}
