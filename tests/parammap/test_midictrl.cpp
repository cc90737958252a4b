/*
 * Tests CMidiCtrl, which builds MIDI messages from MIDI_FRMT templates using the device number and
 * channel of a CPrmCtrl map, then writes them to one port proxy of that map. MidiForm copies the
 * template, ORs the device into its byte and then adds address, data, an optional checksum and a
 * closing F7. GetMidiBuffSize gives the same length, or 0 when the template does not fit its
 * message. ParamChange chooses the message kind from the MIDI type's entry in the fixture.
 * PreProcessNextMessage holds back the next message, and GetPreProcessedMessage hands it out once.
 * MidiCtrlTest loads midi_writes.tpm into a PrmCtrlModel whose port0 and port1 record what is
 * written.
 */
#include "EditorBlkModel.h"
#include "PrmCtrlModel.h"

#include <CMidiCtrl.h>

#include <gtest/gtest.h>

#include <array>

namespace {

// MIDI types of the fixture midi_writes.tpm.
enum : int16_t {
    // These values index the fixture's type list, so they must follow the order of its entries.
    kPlain = 0,
    kWithChecksum = 1,
    kWithRule = 2,
    kControl1 = 3,
    kControl2 = 4,
    kProgram = 5,
    kProgramNoAddress = 6,
    kUnfit = 7,
    kUnknownKind = 8,
    kNoTemplates = 9,
};

// Device 3 turns template byte 0x10 into 0x13, and channel 2 turns status 0xB0 into 0xB2.
constexpr uint8_t kDevice = 0x03;
constexpr uint8_t kChannel = 0x02;

// A map read from midi_writes.tpm, device 3 and channel 2, with recording proxies in both slots.
class MidiCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Load returns 1 on success, and the ASSERT in SetUp stops the test before a half-read map
        // is used.
        ASSERT_EQ(model.Load(fixtureBytes("midi_writes.tpm")), 1);
        model.map.SetDeviceNo(kDevice);
        model.map.SetMidiCh(kChannel);
    }

    // Returned by reference so tests can clear the record between steps.
    QList<QByteArray>& sent() { return model.port0.written; }

    void paramChange(int16_t type, std::initializer_list<uint8_t> address, std::initializer_list<uint8_t> value,
                     int rule = -1)
    {
        // A new builder on port 0 for each change, so it reads the map's device and channel as
        // they are now.
        CMidiCtrl(&model.map, 0)
            .ParamChange(type, std::data(address), std::data(value), int(value.size()), rule);
    }

    PrmCtrlModel model;
};

// A template of four bytes F0 7D 10 4C with the device at byte 2 and a three-byte address at 4.
MIDI_FRMT fourByteTemplate()
{
    // byteCountPos and checksumStart of -1 mean neither is used, and addressPos 4 equals the
    // length, so the address follows the template directly.
    MIDI_FRMT format;
    format.bytes = bytesOf({0xF0, 0x7D, 0x10, 0x4C});
    format.length = 4;
    format.devicePos = 2;
    format.byteCountPos = -1;
    format.addressPos = 4;
    format.addressLength = 3;
    format.checksumStart = -1;
    return format;
}

} // namespace

// ---- The builder ----------------------------------------------------------------------------

TEST(MidiCtrl, BuildsTemplateDeviceAddressDataAndChecksum)
{
    CPrmCtrl map;
    map.SetDeviceNo(kDevice);
    CMidiCtrl builder(&map, 0);
    const uint8_t address[] = {0x01, 0x02, 0x03};
    const uint8_t value[] = {0x04};

    MIDI_FRMT format = fourByteTemplate();
    // 4 template bytes, 3 address bytes, 1 value and F7 make 9.
    ASSERT_EQ(CMidiCtrl::GetMidiBuffSize(format, 1), 9);
    std::array<uint8_t, 9> out{};
    ASSERT_EQ(builder.MidiForm(out.data(), format, address, value, 1), 9);
    EXPECT_EQ(bytesOf(out.data(), 9), bytesOf({
                                          0xF0, 0x7D, 0x13, 0x4C, // template, device ORed into byte 2
                                          0x01, 0x02, 0x03,       // address
                                          0x04,                   // value
                                          0xF7,
                                      }));

    // The checksum from the address on covers address and value only.
    format.checksumStart = 4;
    // The checksum adds one byte, so 10; its value is 0x01 + 0x02 + 0x03 + 0x04 = 0x0A, negated
    // 0xF6, masked 0x76.
    ASSERT_EQ(CMidiCtrl::GetMidiBuffSize(format, 1), 10);
    std::array<uint8_t, 10> summed{};
    ASSERT_EQ(builder.MidiForm(summed.data(), format, address, value, 1), 10);
    EXPECT_EQ(bytesOf(summed.data(), 10), bytesOf({
                                              0xF0, 0x7D, 0x13, 0x4C, 0x01, 0x02, 0x03, 0x04,
                                              0x76, // (-(01 + 02 + 03 + 04)) & 7F
                                              0xF7,
                                          }));
}

TEST(MidiCtrl, ChecksumIsTheSevenBitNegatedSum)
{
    const uint8_t addressAndData[] = {0x00, 0x00, 0x01, 0x7F};
    // The sum 0x80 negates to 0x80, and the mask leaves 0x00.
    EXPECT_EQ(CMidiCtrl::GetCheckSum(addressAndData, 4), 0x00);
    const uint8_t wraps[] = {0xFF, 0xFF, 0x03}; // sum 0x201 modulo 256 = 0x01
    // 0x01 negated in eight bits is 0xFF, masked 0x7F.
    EXPECT_EQ(CMidiCtrl::GetCheckSum(wraps, 3), 0x7F);
    // No bytes gives a sum of 0 and a checksum of 0.
    EXPECT_EQ(CMidiCtrl::GetCheckSum(nullptr, 0), 0x00);
}

TEST(MidiCtrl, InsertedValueGoesIntoItsByteOrNibble)
{
    CPrmCtrl map;
    // The value put in is insertValue0 plus offset, for example 0x21 + 0x01 = 0x22. Length status
    // 1 puts its low nibble 2 into the high nibble of 0x55, giving 0x25, and status 2 puts it into
    // the low nibble, giving 0x52. 0xFF + 0x02 wraps to 0x01. With data status 0 the result 0x01
    // is just the offset.
    struct Case {
        const char* what;
        int16_t dataStatus;
        int16_t dataLenStatus;
        int16_t insertValue0;
        int16_t offset;
        uint8_t expected; // at the data position, whose template byte is 55
    } cases[] = {
        {"insertion value 0, whole byte", 1, 0, 0x21, 0x01, 0x22},
        {"insertion value 0, high nibble", 1, 1, 0x21, 0x01, 0x25},
        {"insertion value 0, low nibble", 1, 2, 0x21, 0x01, 0x52},
        {"unknown length status leaves the byte", 1, 3, 0x21, 0x01, 0x55},
        {"offset wraps in eight bits", 1, 0, 0xFF, 0x02, 0x01},
        {"data status 0 takes insertion value 1, never set", 0, 0, 0x21, 0x01, 0x01},
    };
    for (const Case& c : cases) {
        MIDI_FRMT format = fourByteTemplate();
        // A fifth template byte 0x55 at data position 4 takes the value; the address moves to 5,
        // so the message is 5 + 3 + 1 + F7 = 10 bytes.
        format.bytes = bytesOf({0xF0, 0x7D, 0x10, 0x4C, 0x55});
        format.length = 5;
        format.addressPos = 5;
        format.dataPos = 4;
        format.dataStatus = c.dataStatus;
        format.dataLenStatus = c.dataLenStatus;
        format.dataOffset = c.offset;
        CMidiCtrl builder(&map, 0);
        builder.m_InsertValue0 = c.insertValue0;
        const uint8_t address[] = {0x01, 0x02, 0x03};
        const uint8_t value[] = {0x04};
        std::array<uint8_t, 10> out{};
        ASSERT_EQ(builder.MidiForm(out.data(), format, address, value, 1), 10) << c.what;
        EXPECT_EQ(out[4], c.expected) << c.what;
    }
}

TEST(MidiCtrl, TemplateThatDoesNotFitItsMessageBuildsNothing)
{
    CPrmCtrl map;
    CMidiCtrl builder(&map, 0);
    // Each case changes one field of the valid template, or passes a negative data size; every
    // case must make both the size and the build give 0.
    struct Case {
        const char* what;
        void (*change)(MIDI_FRMT&);
        int size;
    } cases[] = {
        {"device position past the message", [](MIDI_FRMT& f) { f.devicePos = 20; }, 1},
        {"negative device position", [](MIDI_FRMT& f) { f.devicePos = -1; }, 1},
        {"byte count on the closing byte", [](MIDI_FRMT& f) { f.byteCountPos = 8; }, 1},
        {"negative byte-count position", [](MIDI_FRMT& f) { f.byteCountPos = -2; }, 1},
        {"data position past the message", [](MIDI_FRMT& f) { f.dataPos = 9; }, 1},
        {"negative data position", [](MIDI_FRMT& f) { f.dataPos = -3; }, 1},
        {"checksum starting past the data", [](MIDI_FRMT& f) { f.checksumStart = 9; }, 1},
        {"negative checksum start", [](MIDI_FRMT& f) { f.checksumStart = -2; }, 1},
        {"negative address position", [](MIDI_FRMT& f) { f.addressPos = -1; }, 1},
        {"template longer than the message",
         [](MIDI_FRMT& f) {
             f.bytes = QByteArray(12, '\x11');
             f.length = 12;
         },
         1},
        {"length beyond the template bytes", [](MIDI_FRMT& f) { f.length = 5; }, 1},
        {"negative data size", [](MIDI_FRMT&) {}, -1},
    };
    const uint8_t address[] = {0x01, 0x02, 0x03};
    const uint8_t value[] = {0x04};
    for (const Case& c : cases) {
        MIDI_FRMT format = fourByteTemplate();
        c.change(format);
        EXPECT_EQ(CMidiCtrl::GetMidiBuffSize(format, c.size), 0) << c.what;
        std::array<uint8_t, 32> out;
        // Filled with 0xAA so that any byte a failed build writes is caught.
        out.fill(0xAA);
        EXPECT_EQ(builder.MidiForm(out.data(), format, address, value, c.size), 0) << c.what;
        for (uint8_t byte : out)
            ASSERT_EQ(byte, 0xAA) << c.what;
    }
}

// ---- Parameter changes through the map --------------------------------------------------------

TEST_F(MidiCtrlTest, SystemExclusiveChangesCarryDeviceAddressValueAndChecksum)
{
    // The second change sums 0x00 + 0x00 + 0x01 + 0x7F = 0x80, which gives checksum 0x00.
    paramChange(kPlain, {0x00, 0x00, 0x03}, {0x05});
    paramChange(kWithChecksum, {0x00, 0x00, 0x01}, {0x7F});
    paramChange(kWithChecksum, {0x10, 0x02, 0x00}, {0x01, 0x02});
    ASSERT_EQ(sent().size(), 3);
    EXPECT_EQ(sent().at(0), bytesOf({0xF0, 0x7D, 0x13, 0x4C, // template, device 3 in byte 2
                                     0x00, 0x00, 0x03,       // address
                                     0x05,                   // value
                                     0xF7}));
    EXPECT_EQ(sent().at(1), bytesOf({0xF0, 0x7D, 0x13, 0x4C, 0x00, 0x00, 0x01, 0x7F,
                                     0x00, // checksum of address and value
                                     0xF7}));
    // 0x10 + 0x02 + 0x00 + 0x01 + 0x02 = 0x15, negated 0xEB, masked 0x6B.
    EXPECT_EQ(sent().at(2), bytesOf({0xF0, 0x7D, 0x13, 0x4C, 0x10, 0x02, 0x00,
                                     0x01, 0x02, // two-byte value, most significant first
                                     0x6B,       // (-(10 + 02 + 01 + 02)) & 7F
                                     0xF7}));
    // All these builders use port 0, so port 1 must stay empty.
    EXPECT_TRUE(model.port1.written.isEmpty());
}

TEST_F(MidiCtrlTest, AssignRuleBytesAreCoveredByTheChecksum)
{
    // Channel 5 makes the byte the rule writes easy to see.
    model.map.SetMidiCh(0x05);
    paramChange(kWithRule, {0x40, 0x00, 0x00}, {0x01}, 0);
    ASSERT_EQ(sent().size(), 1);
    // 0x40 + 0x05 + 0x00 + 0x01 = 0x46, negated 0xBA, masked 0x3A.
    EXPECT_EQ(sent().at(0), bytesOf({0xF0, 0x7D, 0x13, 0x4C,
                                     0x40, 0x05, 0x00, // rule position 1: the channel into address byte 1
                                     0x01,
                                     0x3A, // (-(40 + 05 + 00 + 01)) & 7F; rule position 4 writes nothing here
                                     0xF7})); // nor position 5 here

    // Without a rule the kind builds the plain message; a rule number without a rule adds nothing.
    sent().clear();
    paramChange(kWithRule, {0x40, 0x00, 0x00}, {0x01}, -1);
    paramChange(kWithChecksum, {0x40, 0x00, 0x00}, {0x01});
    paramChange(kWithRule, {0x40, 0x00, 0x00}, {0x01}, 7);
    ASSERT_EQ(sent().size(), 3);
    // 0x40 + 0x01 = 0x41, negated 0xBF, masked 0x3F; rule -1 and rule 7 both give this same
    // message.
    EXPECT_EQ(sent().at(0), bytesOf({0xF0, 0x7D, 0x13, 0x4C, 0x40, 0x00, 0x00, 0x01, 0x3F, 0xF7}));
    EXPECT_EQ(sent().at(1), sent().at(0));
    EXPECT_EQ(sent().at(2), sent().at(0));
}

TEST_F(MidiCtrlTest, ControlChangesOnTheMapsChannel)
{
    struct Case {
        const char* what;
        int16_t type;
        QByteArray address;
        QByteArray value;
        QByteArray expected;
    } cases[] = {
        {"one-byte address: status from the template", kControl1, bytesOf({0x07}), bytesOf({0x40}),
         bytesOf({0xB2, 0x07, 0x40})},
        {"two-byte address: status and controller from the address", kControl2, bytesOf({0xB0, 0x0A}),
         bytesOf({0x40}), bytesOf({0xB2, 0x0A, 0x40})},
        {"two-byte value: status from the address, both data from the value", kControl1, bytesOf({0xB0}),
         bytesOf({0x0B, 0x7F}), bytesOf({0xB2, 0x0B, 0x7F})},
        {"three-byte value sends nothing", kControl1, bytesOf({0x07}), bytesOf({0x01, 0x02, 0x03}), QByteArray()},
    };
    for (const Case& c : cases) {
        sent().clear();
        // The QByteArray data is passed as raw bytes, and the value's size picks between one and
        // two data bytes.
        CMidiCtrl(&model.map, 0)
            .ParamChange(c.type, reinterpret_cast<const uint8_t*>(c.address.constData()),
                         reinterpret_cast<const uint8_t*>(c.value.constData()), int(c.value.size()), -1);
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(sent().isEmpty()) << c.what;
            continue;
        }
        ASSERT_EQ(sent().size(), 1) << c.what;
        EXPECT_EQ(sent().at(0), c.expected) << c.what;
    }

    // The channel is read from the map when the message goes out, not when the builder was made.
    sent().clear();
    // The builder is made before the channel changes, and it must still send on the new channel.
    CMidiCtrl builder(&model.map, 0);
    // 0x1F & 0x0F is 0xF, so the status becomes 0xBF.
    model.map.SetMidiCh(0x1F); // only the low four bits count
    const uint8_t address[] = {0x07};
    const uint8_t value[] = {0x40};
    builder.ParamChange(kControl1, address, value, 1, -1);
    ASSERT_EQ(sent().size(), 1);
    EXPECT_EQ(sent().at(0), bytesOf({0xBF, 0x07, 0x40}));
}

TEST_F(MidiCtrlTest, ProgramChangeTakesTheAddressForValuesWithTheTopBit)
{
    // 0x05 has no top bit and is sent as it is; 0x85 has it, so type kProgram sends the address
    // byte 0x07 instead.
    paramChange(kProgram, {0x07}, {0x05});
    paramChange(kProgram, {0x07}, {0x85});
    paramChange(kProgramNoAddress, {0x07}, {0x85});
    ASSERT_EQ(sent().size(), 3);
    EXPECT_EQ(sent().at(0), bytesOf({0xC2, 0x05}));
    EXPECT_EQ(sent().at(1), bytesOf({0xC2, 0x07}));
    EXPECT_EQ(sent().at(2), bytesOf({0xC2, 0x85})); // no address to take it from
}

TEST_F(MidiCtrlTest, TypesThatBuildNothingSendNothing)
{
    // Unfit, unknown-kind and empty types, 10 past the list and -1 must all be dropped without
    // sending.
    paramChange(kUnfit, {0x00, 0x00, 0x03}, {0x05});
    paramChange(kUnknownKind, {0x00, 0x00, 0x03}, {0x05});
    paramChange(kNoTemplates, {0x00, 0x00, 0x03}, {0x05});
    paramChange(10, {0x00, 0x00, 0x03}, {0x05}); // past the type list
    paramChange(-1, {0x00, 0x00, 0x03}, {0x05});
    CMidiCtrl builder(&model.map, 0);
    const uint8_t address[] = {0x00, 0x00, 0x03};
    const uint8_t value[] = {0x05};
    builder.PrmChng(kUnfit, address, value, 1);
    builder.ParamRequest(kNoTemplates, address, nullptr, 0);
    // kUnfit + 10 is 17, far past the type list.
    builder.BulkOut(kUnfit + 10, address, value, 1);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(builder.GetPrmChngSize(kUnfit, 1), 0);
    EXPECT_EQ(builder.GetPrmChngSize(kNoTemplates, 1), 0);
    // A fitting type still gives its size: 4 + 3 address + 2 data + checksum + F7 = 11.
    EXPECT_EQ(builder.GetPrmChngSize(kWithChecksum, 2), 11);
}

// ---- Requests and dumps -----------------------------------------------------------------------

TEST_F(MidiCtrlTest, RequestsDumpsAndIdentity)
{
    CMidiCtrl builder(&model.map, 0);
    const uint8_t address[] = {0x10, 0x00, 0x00};
    // The two requests use other templates of kPlain, whose byte 2 becomes 0x33 and 0x23 once
    // device 3 is ORed in.
    builder.ParamRequest(kPlain, address, nullptr, 0);
    builder.BulkRequest(kPlain, address, nullptr, 0);
    const QByteArray data(300, '\x01');
    builder.BulkOut(kPlain, address, reinterpret_cast<const uint8_t*>(data.constData()), int(data.size()));
    builder.IdentityRequest(0x10);
    ASSERT_EQ(sent().size(), 4);
    EXPECT_EQ(sent().at(0), bytesOf({0xF0, 0x7D, 0x33, 0x4C, 0x10, 0x00, 0x00, 0xF7}));
    EXPECT_EQ(sent().at(1), bytesOf({0xF0, 0x7D, 0x23, 0x4C, 0x10, 0x00, 0x00, 0xF7}));
    // The count 0x01 0x2C is 300. The checksum covers count, address and data: 0x01 + 0x2C + 0x10
    // + 300 = 0x169, low byte 0x69, negated 0x97, masked 0x17.
    const QByteArray dump = bytesOf({0xF0, 0x7D, 0x03, 0x4C,
                                     0x01, 0x2C,        // 300 data bytes, whole bytes
                                     0x10, 0x00, 0x00}) // address
        + data
        + bytesOf({0x17, // (-(01 + 2C + 10 + 300 x 01)) & 7F
                   0xF7});
    EXPECT_EQ(sent().at(2), dump);
    // The identity request carries the device 0x10 given in the call, not the map's device.
    EXPECT_EQ(sent().at(3), bytesOf({0xF0, 0x7E, 0x10, 0x06, 0x01, 0xF7}));

    // Built for a queue, not sent.
    sent().clear();
    int length = 0;
    // The bulk dump is built into a buffer the caller owns, together with its length, and is not
    // sent.
    const std::unique_ptr<uint8_t[]> queued =
        builder.PreProcessBulkOut(kPlain, address, reinterpret_cast<const uint8_t*>(data.constData()),
                                  int(data.size()), length);
    ASSERT_TRUE(queued);
    EXPECT_EQ(bytesOf(queued.get(), length), dump);
    const std::unique_ptr<uint8_t[]> request = builder.PreProcessBulkRequest(kPlain, address, nullptr, 0, length);
    ASSERT_TRUE(request);
    EXPECT_EQ(bytesOf(request.get(), length), bytesOf({0xF0, 0x7D, 0x23, 0x4C, 0x10, 0x00, 0x00, 0xF7}));
    // A type that builds nothing returns null and sets the length to 0.
    EXPECT_FALSE(builder.PreProcessBulkOut(kNoTemplates, address, nullptr, 0, length));
    EXPECT_EQ(length, 0);
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(MidiCtrlTest, FormedBufferIsTheMessageThatWouldBeSent)
{
    CMidiCtrl builder(&model.map, 0);
    const uint8_t address[] = {0x10, 0x02, 0x00};
    const uint8_t value[] = {0x01, 0x02};
    const int size = builder.GetPrmChngSize(kWithChecksum, 2);
    ASSERT_EQ(size, 11);
    std::array<uint8_t, 11> out{};
    // The same bytes go into the caller's buffer, and the call returns the 11 bytes it wrote.
    EXPECT_EQ(builder.FormPrmChngBuffer(kWithChecksum, address, value, out.data(), 2), 11);
    builder.PrmChng(kWithChecksum, address, value, 2);
    ASSERT_EQ(sent().size(), 1);
    EXPECT_EQ(bytesOf(out.data(), 11), sent().at(0));
}

// ---- Capture and ports ------------------------------------------------------------------------

TEST_F(MidiCtrlTest, CaptureHoldsTheNextMessageOnly)
{
    CMidiCtrl builder(&model.map, 0);
    const uint8_t address[] = {0x00, 0x00, 0x03};
    const uint8_t value[] = {0x05};
    // The next message is captured in the builder and not sent.
    builder.PreProcessNextMessage();
    builder.ParamChange(kPlain, address, value, 1, -1);
    EXPECT_TRUE(sent().isEmpty());
    int length = 0;
    std::unique_ptr<uint8_t[]> message = builder.GetPreProcessedMessage(length);
    ASSERT_TRUE(message);
    EXPECT_EQ(bytesOf(message.get(), length), bytesOf({0xF0, 0x7D, 0x13, 0x4C, 0x00, 0x00, 0x03, 0x05, 0xF7}));
    // Once taken, a second call returns null with length 0.
    EXPECT_FALSE(builder.GetPreProcessedMessage(length)); // handed over once
    EXPECT_EQ(length, 0);

    // With the capture used up, the next change goes to the port as usual.
    builder.ParamChange(kPlain, address, value, 1, -1);
    EXPECT_EQ(sent().size(), 1);

    // Channel messages are held the same way.
    const uint8_t controller[] = {0x07};
    builder.PreProcessNextMessage();
    builder.ParamChange(kControl1, controller, value, 1, -1);
    message = builder.GetPreProcessedMessage(length);
    ASSERT_TRUE(message);
    EXPECT_EQ(bytesOf(message.get(), length), bytesOf({0xB2, 0x07, 0x05}));
    EXPECT_EQ(sent().size(), 1);
}

TEST_F(MidiCtrlTest, UntakenCaptureBelongsToTheBuilder)
{
    // Run under the leak checker: a capture replaced or never taken is freed by the builder.
    const uint8_t address[] = {0x00, 0x00, 0x03};
    const uint8_t first[] = {0x01};
    const uint8_t second[] = {0x02};
    {
        // A second capture replaces the first, so the held value byte at index 7 is 0x02.
        CMidiCtrl builder(&model.map, 0);
        builder.PreProcessNextMessage();
        builder.ParamChange(kPlain, address, first, 1, -1);
        builder.PreProcessNextMessage();
        builder.ParamChange(kPlain, address, second, 1, -1);
        int length = 0;
        const std::unique_ptr<uint8_t[]> message = builder.GetPreProcessedMessage(length);
        ASSERT_EQ(length, 9);
        EXPECT_EQ(message[7], 0x02);
    }
    {
        // This capture is never taken; the builder frees it when it goes out of scope.
        CMidiCtrl builder(&model.map, 0);
        builder.PreProcessNextMessage();
        builder.ParamChange(kPlain, address, first, 1, -1);
    }
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(MidiCtrlTest, MessagesGoToTheBuildersPortUnlessSuppressed)
{
    const uint8_t address[] = {0x00, 0x00, 0x03};
    const uint8_t value[] = {0x05};
    // A builder on port 1 writes only to port1's proxy.
    CMidiCtrl(&model.map, 1).ParamChange(kPlain, address, value, 1, -1);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(model.port1.written.size(), 1);

    // While MIDI is suppressed, nothing is written, identity requests included.
    model.map.SuppressMIDI(true);
    CMidiCtrl(&model.map, 0).ParamChange(kPlain, address, value, 1, -1);
    CMidiCtrl(&model.map, 0).IdentityRequest(0x10);
    EXPECT_TRUE(sent().isEmpty());
    model.map.SuppressMIDI(false);

    // With no proxy in slot 0, with port 2 or with a null map, each message is dropped and nothing
    // else is written.
    model.map.SetMIDI(nullptr, 0); // no proxy: dropped
    CMidiCtrl(&model.map, 0).ParamChange(kPlain, address, value, 1, -1);
    CMidiCtrl(&model.map, 2).ParamChange(kPlain, address, value, 1, -1); // no such port
    CMidiCtrl(nullptr, 0).ParamChange(kPlain, address, value, 1, -1);    // no map
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(model.port1.written.size(), 1);
}
