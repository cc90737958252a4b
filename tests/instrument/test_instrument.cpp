/*
 * Drives an editor image against a SimulatedInstrument through an InstrumentPortProxy wired to a
 * fake memory-API object, and checks that requests and sends leave both images equal. The fixture
 * routes each answer from the instrument into the editor's parseBulkResponse inside
 * onReadFromPort, under the api's object mutex, recording the message with its F0 restored and the
 * thread that delivered it. Tests make editor calls under that same mutex, call settle() to wait
 * for the instrument to go idle, then lock again to compare images, progress reports and the
 * delivered messages. Further tests cover the instrument's test switches, which request forms it
 * answers, the proxy's refusal rules and where the instrument builds from.
 */
#include <CEditorBlk.h>
#include <CMidiCtrl.h>
#include <CPrmCtrl.h>
#include <CSynthMemory.h>
#include <ImageValues.h>
#include <InstrumentPortProxy.h>
#include <NS_Utilities.h>
#include <PRMINFO.h>
#include <ResultCodes.h>
#include <SimulatedInstrument.h>

#include "FakeMemAPI.h"
#include "ProgressReceiver.h"
#include "ShippedImages.h"

#include <QFile>
#include <QMutexLocker>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <thread>
#include <vector>

namespace {

using ImageValues::multiImage;
using ImageValues::voiceOf;

// F0 7D 20|device 5C, count 00 00, address 0E 00 00 (the multi), checksum, F7
const QByteArray kMultiRequest = bytesOf({0xF0, 0x7D, 0x20, 0x5C, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x72, 0xF7});

// The request's bytes with the address replaced and the checksum sealed again.
QByteArray requestFor(std::initializer_list<uint8_t> address)
{
    QByteArray request = kMultiRequest;
    // Bytes 6 to 8 are the three address bytes of the layout above; the size passed to bytesOf
    // must be three to keep the message length at 11.
    request.replace(6, 3, bytesOf(address));
    // The checksum covers the five bytes from index 4, the count and the address, and sits at
    // index 9 just before F7, as checksumHolds expects for an 11-byte message.
    request[9] = char(CMidiCtrl::GetCheckSum(reinterpret_cast<const uint8_t*>(request.constData()) + 4, 5));
    return request;
}

// Delivered messages carry their F0 again, so the address sits at the same offsets as in a
// request; a message shorter than 9 bytes gives a shorter result.
QByteArray addressOf(const QByteArray& message)
{
    return message.mid(6, 3);
}

bool checksumHolds(const QByteArray& message)
{
    // The checksum is the byte before the closing F7; the sum runs from index 4 up to it, so for
    // an 11-byte request c is 9 and five bytes are covered, and longer data messages include their
    // data.
    const int c = int(message.size()) - 2;
    return uint8_t(message.at(c))
        == CMidiCtrl::GetCheckSum(reinterpret_cast<const uint8_t*>(message.constData()) + 4, c - 4);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A missing file and an empty file both give an empty array, which is what the preset test's
    // isEmpty check relies on.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ==== The editor's image on port 0 of a memory-API object, the instrument at the other end ====

// The instrument's answers reach the editor's image through MAPI_readMIDIFromPort under the
// object's mutex, as the memory-API object takes them; the test's calls on the editor take the
// same mutex.
struct InstrumentSession : ::testing::Test {
    ShippedImages images;
    std::unique_ptr<SimulatedInstrument> instrument;
    std::unique_ptr<CSynthMemory> editor;
    FakeMemAPI api;
    // Collects the editor's receive progress and error codes; tests look for exactly one 100 and
    // no errors.
    ProgressReceiver progress;
    // Guarded by the object mutex.
    QList<QByteArray> delivered;
    // Lets tests check that answers arrive on the instrument's thread and never on the test
    // thread.
    std::set<std::thread::id> deliveringThreads;
    std::unique_ptr<InstrumentPortProxy> port;

    // The order matters: the callback is installed before the port exists, so every answer finds a
    // taker, and the controllers point at the port only once it is built.
    void SetUp() override
    {
        ASSERT_TRUE(images.installed);
        instrument = std::make_unique<SimulatedInstrument>();
        ASSERT_TRUE(instrument->isReady());
        editor = images.make();
        ASSERT_NE(editor->GetVoicePrmCtrl(), nullptr);
        // Runs on the instrument's thread; taking the object mutex serialises delivery with
        // onEditor calls and with tests reading delivered.
        api.onReadFromPort = [this](int index, const void* data, int length, bool sysex, bool channel) {
            QMutexLocker lock(&api.objectMutex);
            EXPECT_EQ(index, 0);
            EXPECT_TRUE(sysex);
            EXPECT_FALSE(channel);
            // The host hands over a system-exclusive event without its F0.
            delivered.append(QByteArray(1, char(0xF0)) + QByteArray(static_cast<const char*>(data), length));
            deliveringThreads.insert(std::this_thread::get_id());
            // The editor gets the bytes as the host hands them, without the F0 that delivered has
            // prepended.
            editor->parseBulkResponse(data, length, true);
            return ResultCodes::kSuccess;
        };
        // The proxy passes the instrument's answers to port 0 of api; without onReadFromPort set
        // it would refuse them.
        port = std::make_unique<InstrumentPortProxy>(*instrument, &api);
        editor->GetMultiPrmCtrl()->SetMIDI(port.get(), 0);
        editor->GetVoicePrmCtrl()->SetMIDI(port.get(), 0);
    }

    void TearDown() override
    {
        // Detaches both controllers before the port is destroyed so the editor holds no pointer to
        // it; the null checks cover a SetUp that stopped at a failed assertion.
        if (editor) {
            editor->GetMultiPrmCtrl()->SetMIDI(nullptr, 0);
            if (editor->GetVoicePrmCtrl())
                editor->GetVoicePrmCtrl()->SetMIDI(nullptr, 0);
        }
        port.reset();
    }

    // An editor call as the memory-API object makes it.
    template <typename Call>
    void onEditor(Call call)
    {
        // Holding the mutex keeps the callback from running parseBulkResponse in the middle of the
        // call.
        QMutexLocker lock(&api.objectMutex);
        call(*editor);
    }

    // Waits until the exchange is over; nothing is delivered afterwards.
    void settle() { ASSERT_TRUE(instrument->waitIdle(60000)); }

    // The value bytes of 40 00 05 in its edit voice, asked for through the port.
    QByteArray editVoiceValue(int size)
    {
        // The same address as the "edit voice" case, which is answered with 27 messages.
        const QByteArray request = requestFor({0x0E, 0x0F, 0x00});
        {
            QMutexLocker lock(&api.objectMutex);
            // Cleared under the mutex so only this exchange's answers are searched.
            delivered.clear();
        }
        // An accepted request makes write return 1; the answers arrive later on the instrument's
        // thread.
        EXPECT_EQ(port->write(int(request.size()), request.constData()), 1);
        settle();
        QMutexLocker lock(&api.objectMutex);
        for (const QByteArray& message : delivered) {
            // The answer block at 40 00 00 holds the value: data starts at index 9 after the
            // address, and the 5 is the parameter's offset 05 within that block, so the value
            // starts at index 14.
            if (addressOf(message) == bytesOf({0x40, 0x00, 0x00}))
                return message.mid(9 + 5, size);
        }
        // An empty result makes the callers' size and value comparisons fail.
        return QByteArray();
    }

    QString presetFile() const { return images.dir.filePath(QStringLiteral("WQEditor/PIREL-VORN/PIREL-VORNPRESETS")); }
};

TEST_F(InstrumentSession, MultiRequestLeavesTheEditorsMultiEqualToTheInstruments)
{
    // Makes the instrument's multi differ from the editor's, so that the check below can show the
    // request changed the editor.
    ASSERT_TRUE(instrument->changeMulti());
    const QByteArray expected = instrument->multiImage();
    onEditor([&](CSynthMemory& e) {
        EXPECT_NE(multiImage(e), expected);
        e.requestMultiBulk(&progress);
    });
    settle();

    // The lock stays held for the reads of editor and delivered, so a late delivery cannot race
    // them.
    QMutexLocker lock(&api.objectMutex);
    EXPECT_EQ(multiImage(*editor), expected);
    EXPECT_EQ(editor->GetIndParam(0x37, 5, 0x0E), 0x20);
    EXPECT_TRUE(progress.rcvErrors.isEmpty());
    // Exactly one completion report, so the transfer is not reported finished twice.
    EXPECT_EQ(progress.rcvProgress.count(100), 1);
    // Header, the 22 data sets, footer: nothing else, and nothing on the caller's thread.
    ASSERT_EQ(delivered.size(), 24);
    EXPECT_EQ(addressOf(delivered.first()), bytesOf({0x0E, 0x00, 0x00}));
    EXPECT_EQ(addressOf(delivered.last()), bytesOf({0x0F, 0x00, 0x00}));
    // Answers never run on the test thread, which is what makes the mutex in onEditor necessary.
    EXPECT_EQ(deliveringThreads.count(std::this_thread::get_id()), 0u);
}

// A request row of the voice map and the user banks it carries.
struct BankRow {
    const char* name;
    // Passed as is to requestUserVoiceBulk and sendUserVoiceBulk.
    int row;
    // The categories whose 128 voices must match after the exchange.
    std::vector<int16_t> carried;
    int16_t other; // a user bank the row leaves alone, -1 for none
};

// Lets gtest name the parameter in failure messages instead of dumping its bytes.
void PrintTo(const BankRow& row, std::ostream* out)
{
    *out << row.name;
}

// Row 2 carries both user banks, so there is no bank left alone and other is -1.
const BankRow kBankRows[] = {{"user 1", 0, {1}, 2}, {"user 2", 1, {2}, 1}, {"both user banks", 2, {1, 2}, -1}};

class InstrumentBankRequest : public InstrumentSession, public ::testing::WithParamInterface<BankRow> {};

TEST_P(InstrumentBankRequest, RequestedBanksEqualTheInstruments)
{
    const BankRow& r = GetParam();
    // Each category gets its own mark, 11 or 12; the check on r.other relies on the mark having
    // made the instrument's voices differ from the editor's.
    for (int16_t category = 1; category <= 2; ++category)
        instrument->markVoices(category, 10 + category);
    onEditor([&](CSynthMemory& e) { e.requestUserVoiceBulk(r.row, &progress); });
    settle();

    QMutexLocker lock(&api.objectMutex);
    CPrmCtrl* voices = editor->GetVoicePrmCtrl();
    for (const int16_t category : r.carried) {
        for (int16_t v = 0; v < 128; ++v)
            ASSERT_EQ(voiceOf(voices, category, v), instrument->voice(category, v)) << category << ' ' << v;
    }
    if (r.other >= 0) {
        EXPECT_NE(voiceOf(voices, r.other, 0), instrument->voice(r.other, 0));
    }
    EXPECT_TRUE(progress.rcvErrors.isEmpty());
    EXPECT_EQ(progress.rcvProgress.count(100), 1);
    // Each voice framed by its own header and footer: 0E 2b vv ... 0F 2b vv.
    const int perVoice = int(delivered.size() / (128 * qsizetype(r.carried.size())));
    ASSERT_EQ(delivered.size(), 128 * qsizetype(r.carried.size()) * perVoice);
    // Category 1 maps to bank byte 0x20 and category 2 to 0x21; for both banks the first carried
    // one, 0x20, comes first.
    const uint8_t bank = uint8_t(0x20 + r.carried.front() - 1);
    // Index perVoice*5 is the first message of voice 5 and perVoice*6-1 its last, so they must be
    // that voice's header and footer.
    EXPECT_EQ(addressOf(delivered.at(perVoice * 5)), bytesOf({0x0E, bank, 0x05}));
    EXPECT_EQ(addressOf(delivered.at(perVoice * 6 - 1)), bytesOf({0x0F, bank, 0x05}));
}

INSTANTIATE_TEST_SUITE_P(Rows, InstrumentBankRequest, ::testing::ValuesIn(kBankRows));

// The preset request writes the preset file of the module folder: the session's is a copy.
TEST_F(InstrumentSession, PresetRequestFillsThePresetBank)
{
    // Category 3 holds the preset bank, whose 32 voices the loops check.
    const int16_t presets = 3;
    const QByteArray before = fileBytes(presetFile());
    // Makes sure the copied preset file exists, so the later inequality shows a write and not a
    // created file.
    ASSERT_FALSE(before.isEmpty());
    instrument->markVoices(presets, 7);
    onEditor([&](CSynthMemory& e) { e.requestPresetVoiceBulk(&progress); });
    settle();

    QMutexLocker lock(&api.objectMutex);
    for (int16_t v = 0; v < 32; ++v)
        ASSERT_EQ(voiceOf(editor->GetVoicePrmCtrl(), presets, v), instrument->voice(presets, v)) << v;
    EXPECT_TRUE(progress.rcvErrors.isEmpty());
    EXPECT_EQ(progress.rcvProgress.count(100), 1);
    ASSERT_FALSE(delivered.isEmpty());
    EXPECT_EQ(addressOf(delivered.first()), bytesOf({0x0E, 0x30, 0x00}));
    // The last voice is 0x1F, which is voice 31, the end of the 32-voice bank.
    EXPECT_EQ(addressOf(delivered.last()), bytesOf({0x0F, 0x30, 0x1F}));
    EXPECT_NE(fileBytes(presetFile()), before);
    // A fresh editor from the same images reads the written file, so the presets persist beyond
    // this session.
    auto reopened = images.make();
    for (int16_t v = 0; v < 32; ++v)
        ASSERT_EQ(voiceOf(reopened->GetVoicePrmCtrl(), presets, v), instrument->voice(presets, v)) << v;
}

TEST_F(InstrumentSession, ValuesOfItsOwnReachTheEditor)
{
    ASSERT_TRUE(instrument->setParameter(0x37, 2, 0x0E, 0x33));
    QByteArray voice = instrument->voice(2, 7);
    ASSERT_FALSE(voice.isEmpty());
    for (int i = 0; i < voice.size(); ++i)
        voice[i] = char((i * 5 + 1) & 0x7F);
    ASSERT_TRUE(instrument->setVoice(2, 7, voice));
    // The short voice is refused, so the full patterned voice stays in place for the comparison
    // below.
    EXPECT_FALSE(instrument->setVoice(2, 7, voice.left(3)));
    ASSERT_TRUE(instrument->setVoiceName(1, 4, QStringLiteral("Glass Bell")));
    EXPECT_EQ(instrument->voiceName(1, 4).trimmed(), QStringLiteral("Glass Bell"));

    onEditor([&](CSynthMemory& e) { e.requestMultiBulk(nullptr); });
    settle();
    // Row 2 carries both user banks, which covers voice 7 of category 2 and the name set in
    // category 1.
    onEditor([&](CSynthMemory& e) { e.requestUserVoiceBulk(2, nullptr); });
    settle();

    QMutexLocker lock(&api.objectMutex);
    EXPECT_EQ(editor->GetIndParam(0x37, 2, 0x0E), 0x33);
    EXPECT_EQ(voiceOf(editor->GetVoicePrmCtrl(), 2, 7), voice);
    QString name;
    QString categoryCode;
    // A return of 1 means the name was found.
    ASSERT_EQ(editor->GetVoiceNameInBank(1, 4, name, categoryCode), 1);
    EXPECT_EQ(name.trimmed(), QStringLiteral("Glass Bell"));
}

// ==== What the editor sends changes the instrument's image ====================================

TEST_F(InstrumentSession, ParameterChangesChangeItsMulti)
{
    onEditor([&](CSynthMemory& e) { ASSERT_TRUE(ImageValues::changeMulti(e)); });
    settle();
    // The instrument's accessors are read without the object mutex, after settle has ended the
    // exchange.
    EXPECT_EQ(instrument->parameter(0x37, 5, 0x0E), 0x20);
    EXPECT_EQ(instrument->parameter(0x36, 0, 0x17), 5);
    QMutexLocker lock(&api.objectMutex);
    EXPECT_EQ(instrument->multiImage(), multiImage(*editor));
    // Parameter changes draw no answers from the instrument.
    EXPECT_TRUE(delivered.isEmpty());
}

// A voice parameter lands in the instrument's voice edit buffer: its edit voice, asked for
// afterwards, carries the new value.
TEST_F(InstrumentSession, VoiceParameterChangeChangesItsEditVoice)
{
    const uint8_t address[128] = {0x40, 0x00, 0x05}; // voice common; zeros behind for the lookups
    PRMINFO info;
    // A return of 1 means the parameter was found; info then gives its size and maximum.
    onEditor([&](CSynthMemory& e) { ASSERT_EQ(e.GetVoicePrmCtrl()->GetPrmInfo(0, address, info), 1); });
    const QByteArray maximum = bytesOf(info.maximum, info.size);
    const QByteArray before = editVoiceValue(info.size);
    ASSERT_EQ(before.size(), info.size);
    // The value must differ before, or the final check could not show a change.
    ASSERT_NE(before, maximum);
    onEditor([&](CSynthMemory& e) {
        bool changed = false;
        // MIDI_ON sends the change to the instrument as it is made.
        ASSERT_TRUE(e.GetVoicePrmCtrl()->SetData(0, address, info.maximum, changed, LINK_ON, MIDI_ON, false, 0));
    });
    settle();
    EXPECT_EQ(editVoiceValue(info.size), maximum);
}

TEST_F(InstrumentSession, SentEditVoiceChangesItsEditVoice)
{
    const uint8_t address[128] = {0x40, 0x00, 0x05};
    PRMINFO info;
    onEditor([&](CSynthMemory& e) { ASSERT_EQ(e.GetVoicePrmCtrl()->GetPrmInfo(0, address, info), 1); });
    const QByteArray maximum = bytesOf(info.maximum, info.size);
    ASSERT_NE(editVoiceValue(info.size), maximum);
    onEditor([&](CSynthMemory& e) {
        CPrmCtrl* voices = e.GetVoicePrmCtrl();
        // Only the dump carries the change.
        voices->SuppressMIDI(true);
        bool changed = false;
        // MIDI_OFF and the suppression together keep the change off the wire until the edit-buffer
        // dump.
        ASSERT_TRUE(voices->SetData(0, address, info.maximum, changed, LINK_ON, MIDI_OFF, false, 0));
        voices->SuppressMIDI(false);
        e.sendEditBufferBulk(nullptr);
        // Pumps the send until continueBulkSend returns false, all under one hold of the mutex.
        while (e.continueBulkSend()) {
        }
    });
    settle();
    EXPECT_EQ(editVoiceValue(info.size), maximum);
}

TEST_F(InstrumentSession, SentMultiChangesItsMulti)
{
    onEditor([&](CSynthMemory& e) {
        // Suppressed, so the changes reach the instrument only through the multi dump.
        e.GetMultiPrmCtrl()->SuppressMIDI(true);
        ASSERT_TRUE(ImageValues::changeMulti(e));
        e.GetMultiPrmCtrl()->SuppressMIDI(false);
        e.sendMultiBulk(nullptr);
        while (e.continueBulkSend()) {
        }
    });
    settle();
    QMutexLocker lock(&api.objectMutex);
    EXPECT_EQ(instrument->parameter(0x37, 5, 0x0E), 0x20);
    EXPECT_EQ(instrument->multiImage(), multiImage(*editor));
}

class InstrumentBankSend : public InstrumentSession, public ::testing::WithParamInterface<BankRow> {};

TEST_P(InstrumentBankSend, SentBankChangesItsVoices)
{
    const BankRow& r = GetParam();
    onEditor([&](CSynthMemory& e) {
        // The editor's voices get marks 21 and 22, unlike the instrument's, so a sent bank shows
        // up as equal and an unsent one as different.
        for (int16_t category = 1; category <= 2; ++category)
            ImageValues::markVoices(e, category, 20 + category);
        e.sendUserVoiceBulk(r.row, nullptr);
        while (e.continueBulkSend()) {
        }
    });
    settle();

    QMutexLocker lock(&api.objectMutex);
    CPrmCtrl* voices = editor->GetVoicePrmCtrl();
    for (const int16_t category : r.carried) {
        for (int16_t v = 0; v < 128; ++v)
            ASSERT_EQ(instrument->voice(category, v), voiceOf(voices, category, v)) << category << ' ' << v;
    }
    if (r.other >= 0) {
        EXPECT_NE(instrument->voice(r.other, 0), voiceOf(voices, r.other, 0));
    }
    // Sending a bank draws no answers back.
    EXPECT_TRUE(delivered.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Rows, InstrumentBankSend, ::testing::ValuesIn(kBankRows));

// ==== Test switches ===========================================================================

TEST_F(InstrumentSession, SilentInstrumentTakesTheRequestAndSendsNothing)
{
    // Recording keeps the received requests for inspection; silence keeps the instrument from
    // answering them.
    instrument->setRecording(true);
    instrument->setSilent(true);
    ASSERT_TRUE(instrument->changeMulti());
    QByteArray before;
    onEditor([&](CSynthMemory& e) {
        before = multiImage(e);
        e.requestMultiBulk(&progress);
    });
    settle();

    ASSERT_EQ(instrument->received().size(), 1);
    // The first nine bytes run from F0 through the address, leaving out the checksum.
    EXPECT_EQ(instrument->received().first().left(9), kMultiRequest.left(9));
    EXPECT_EQ(instrument->sentCount(), 0);
    QMutexLocker lock(&api.objectMutex);
    EXPECT_TRUE(delivered.isEmpty());
    // With no answer the transfer never completes, and the editor's multi stays as it was.
    EXPECT_FALSE(progress.rcvProgress.contains(100));
    EXPECT_EQ(multiImage(*editor), before);
}

TEST_F(InstrumentSession, SpoiledChecksumIsReportedAsCode1)
{
    ASSERT_TRUE(instrument->changeMulti());
    // The argument counts from 1: the third message, index 2, is the one whose checksum fails.
    instrument->spoilChecksum(3);
    onEditor([&](CSynthMemory& e) { e.requestMultiBulk(&progress); });
    settle();

    QMutexLocker lock(&api.objectMutex);
    ASSERT_EQ(delivered.size(), 24);
    for (int i = 0; i < delivered.size(); ++i)
        EXPECT_EQ(checksumHolds(delivered.at(i)), i != 2) << i;
    // One error report with code 1, and no completion.
    EXPECT_EQ(progress.rcvErrors, QList<int>{1});
    EXPECT_FALSE(progress.rcvProgress.contains(100));
    EXPECT_NE(multiImage(*editor), instrument->multiImage());
}

TEST_F(InstrumentSession, PausedAnswerGoesOnAfterResume)
{
    ASSERT_TRUE(instrument->changeMulti());
    // Stops the answer after five messages until resume.
    instrument->pauseAfter(5);
    onEditor([&](CSynthMemory& e) { e.requestMultiBulk(&progress); });
    ASSERT_TRUE(instrument->waitPaused());
    // A zero wait returns false while the instrument is paused.
    EXPECT_FALSE(instrument->waitIdle(0));
    EXPECT_EQ(instrument->sentCount(), 5);
    {
        QMutexLocker lock(&api.objectMutex);
        EXPECT_EQ(delivered.size(), 5);
        EXPECT_FALSE(progress.rcvProgress.contains(100));
        // After 5 of the 24 messages the value is not yet in the editor.
        EXPECT_NE(editor->GetIndParam(0x37, 5, 0x0E), 0x20);
    }

    // The remaining 19 messages follow and the transfer completes once.
    instrument->resume();
    settle();
    QMutexLocker lock(&api.objectMutex);
    EXPECT_EQ(delivered.size(), 24);
    EXPECT_EQ(progress.rcvProgress.count(100), 1);
    EXPECT_EQ(multiImage(*editor), instrument->multiImage());
}

// ==== Which requests it answers ===============================================================

TEST_F(InstrumentSession, RequestsOfItsHeaderFormsAreAnsweredAndNoOthers)
{
    QByteArray badChecksum = kMultiRequest;
    // Differs from the valid checksum 0x72, so only the checksum is wrong.
    badChecksum[9] = char(0x71);
    const struct {
        const char* name;
        QByteArray request;
        // The number of messages the instrument answers with; zero means it drops the request.
        int answered; // messages
    } cases[] = {
        {"multi", kMultiRequest, 24},
        {"edit voice", requestFor({0x0E, 0x0F, 0x00}), 27},
        // Its edit buffer holds a normal voice: the probes of the other kinds stay unanswered.
        {"drum edit buffer", requestFor({0x0E, 0x1F, 0x00}), 0},
        {"plug-in edit buffer", requestFor({0x0E, 0x2F, 0x00}), 0},
        {"address without a form", requestFor({0x0E, 0x40, 0x00}), 0},
        {"voice past the bank", requestFor({0x0E, 0x30, 0x20}), 0},
        {"wrong checksum", badChecksum, 0},
        {"cut short", kMultiRequest.left(8) + QByteArray(1, char(0xF7)), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QMutexLocker lock(&api.objectMutex);
            delivered.clear();
        }
        ASSERT_EQ(port->write(int(c.request.size()), c.request.constData()), 1);
        settle();
        QMutexLocker lock(&api.objectMutex);
        EXPECT_EQ(delivered.size(), c.answered);
        // Guards first() and last() when a count mismatch already left delivered empty.
        if (c.answered > 0 && !delivered.isEmpty()) {
            // An answer opens with the requested address and ends with a message whose byte 6 is
            // 0x0F, as the footer at 193 does.
            EXPECT_EQ(addressOf(delivered.first()), addressOf(c.request));
            EXPECT_EQ(uint8_t(delivered.last().at(6)), 0x0F);
        }
    }
}

// ==== The port-proxy adapter ==================================================================

TEST(InstrumentPortProxy, ReadPassesMessagesToPortZeroOfTheMemAPI)
{
    ShippedImages images;
    ASSERT_TRUE(images.installed);
    SimulatedInstrument instrument;
    FakeMemAPI api;
    InstrumentPortProxy port(instrument, &api);
    const QByteArray message = bytesOf({0xF0, 0x7D, 0x00, 0x5C, 0xF7});
    // Without a taker the object refuses it.
    EXPECT_EQ(port.read(int(message.size()), message.constData(), true, false), 0);

    QList<int> ports;
    QByteArray taken;
    api.onReadFromPort = [&](int index, const void* data, int length, bool, bool) {
        ports.append(index);
        taken = QByteArray(static_cast<const char*>(data), length);
        return ResultCodes::kSuccess;
    };
    // A taken message returns its length.
    EXPECT_EQ(port.read(int(message.size()), message.constData(), true, false), int(message.size()));
    EXPECT_EQ(ports, QList<int>{0});
    EXPECT_EQ(taken, message);
    // A zero length is refused on read and write, and so is null data on write.
    EXPECT_EQ(port.read(0, message.constData(), true, false), 0);
    EXPECT_EQ(port.write(0, message.constData()), 0);
    EXPECT_EQ(port.write(1, nullptr), 0);
}

// Nothing is answered inside write: every answer comes later, from the instrument's thread.
TEST(InstrumentPortProxy, AnswersComeFromTheInstrumentsThreadAfterWrite)
{
    ShippedImages images;
    ASSERT_TRUE(images.installed);
    SimulatedInstrument instrument;
    ASSERT_TRUE(instrument.isReady());
    FakeMemAPI api;
    // Its own mutex, since no editor or fixture is involved.
    QMutex mutex;
    QList<QByteArray> answers;
    std::set<std::thread::id> threads;
    bool writing = false;
    int insideWrite = 0;
    api.onReadFromPort = [&](int, const void* data, int length, bool, bool) {
        QMutexLocker lock(&mutex);
        answers.append(QByteArray(static_cast<const char*>(data), length));
        threads.insert(std::this_thread::get_id());
        insideWrite += writing ? 1 : 0;
        return ResultCodes::kSuccess;
    };
    InstrumentPortProxy port(instrument, &api);
    // Holds every answer until resume, so a delivery counted while writing is true could only come
    // from inside write.
    instrument.pauseAfter(0);
    {
        QMutexLocker lock(&mutex);
        writing = true;
    }
    EXPECT_EQ(port.write(int(kMultiRequest.size()), kMultiRequest.constData()), 1);
    {
        QMutexLocker lock(&mutex);
        writing = false;
    }
    ASSERT_TRUE(instrument.waitPaused());
    EXPECT_EQ(instrument.sentCount(), 0);
    instrument.resume();
    ASSERT_TRUE(instrument.waitIdle());

    QMutexLocker lock(&mutex);
    EXPECT_EQ(answers.size(), 24);
    EXPECT_EQ(insideWrite, 0);
    // All 24 answers came from one thread, and not the test's.
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

// ==== Building the image ======================================================================

TEST(SimulatedInstrument, BuildsFromTheFolderItIsGivenAndLeavesTheProcessFolderAlone)
{
    TempModuleDir shipped;
    ASSERT_TRUE(installModuleTree(shipped, QStringLiteral(VORN_DATA_DIR)));
    RecordingUserReporter reporter;
    // While the instrument lives, the process-wide module folder must still name this empty
    // folder, so building from shipped.path() must leave it alone.
    TempModuleDir empty;
    {
        SimulatedInstrument instrument(shipped.path());
        EXPECT_TRUE(instrument.isReady());
        EXPECT_EQ(NS_Utilities::moduleFolderOverride(), empty.path());
    }
    // Without definition files there is nothing to answer from; a request is taken and dropped.
    SimulatedInstrument instrument;
    EXPECT_FALSE(instrument.isReady());
    // Fed straight to the instrument, bypassing the proxy; it is dropped and the instrument still
    // goes idle.
    instrument.receive(kMultiRequest);
    ASSERT_TRUE(instrument.waitIdle());
    EXPECT_EQ(instrument.sentCount(), 0);
}

} // namespace
