/*
 * Tests trigger copies on a part-status model. Writing a part's program and running
 * CPrmCtrl::CheckTriggerAddres on it copies values from the stored voice, for the category of the
 * part's bank, into that part; no MIDI goes out for the copied values. The fixture loads the model
 * and stores voice values through the voice map's SetData, and the helpers build per-part
 * addresses with partParam. Other tests cover the resend request, which makes a read of the
 * program send the part's own values, and CopyParamSet, which moves parts whose bank is not listed
 * to the first bank.
 */
#include "PartStatusModel.h"

#include <gtest/gtest.h>

namespace {

using Address = PartStatusModel::Address;
using Change = PartStatusModel::Change;

// Addresses of level and pan in the voice map, used with SetData to store each voice's own values.
const Address kVoiceLevel = {0x10, 0x00, 0x08};
const Address kVoicePan = {0x10, 0x00, 0x09};

// Each helper gives the address of one parameter of a part. Judging by their use below, offsets
// 0x00, 0x01 and 0x02 are bank MSB, bank LSB and program.
Address msb(int part) { return PartStatusModel::partParam(part, 0x00); }
Address lsb(int part) { return PartStatusModel::partParam(part, 0x01); }
Address program(int part) { return PartStatusModel::partParam(part, 0x02); }
Address level(int part) { return PartStatusModel::partParam(part, 0x10); }
Address pan(int part) { return PartStatusModel::partParam(part, 0x11); }

// Every part starts in bank 3F 00 (voice category 1, copying level and pan) at program 0, with
// level 0x64 and pan 0x40. Bank 3F 01 is category 2 and copies pan alone.
class TriggerCopyTest : public ::testing::Test {
protected:
    // Stores three voices: voices 5 and 0 of category 1, and voice 3 of category 2. The copy tests
    // expect exactly these values. An ASSERT failing here stops the test before its body runs.
    void SetUp() override
    {
        ASSERT_EQ(model.Load(fixtureBytes("part_status.tpm")), 1);
        storeVoice(1, 5, 0x21, 0x31);
        storeVoice(1, 0, 0x11, 0x12);
        storeVoice(2, 3, 0x51, 0x52);
    }

    // size and stride are outputs of SetData and are not checked here.
    void storeVoice(int16_t category, int16_t voice, uint8_t levelValue, uint8_t panValue)
    {
        uint8_t size = 0;
        int16_t stride = 0;
        ASSERT_EQ(model.voice.vce().SetData(category, voice, kVoiceLevel.data(), &levelValue, size, stride), 1);
        ASSERT_EQ(model.voice.vce().SetData(category, voice, kVoicePan.data(), &panValue, size, stride), 1);
    }

    // Writes the program the way a parameter write does, then runs the trigger check on it.
    int changeProgram(int part, uint8_t value)
    {
        // The write goes out first with MIDI_ON, so sent() holds it. CheckTriggerAddres then
        // receives the new program value as a one-byte buffer.
        model.write(program(part), value, MIDI_ON);
        return map().CheckTriggerAddres(0, program(part).data(), 3, 1, &value, false);
    }

    CPrmCtrl& map() { return model.map(); }
    QList<QByteArray>& sent() { return model.sent(); }

    PartStatusModel model;
};

} // namespace

// ---- Trigger copies ---------------------------------------------------------------------------

TEST_F(TriggerCopyTest, ProgramChangeCopiesTheVoiceWithoutMidiForTheCopy)
{
    // Part 2 is in bank 3F 00, which is category 1, so program 5 copies voice 5's level 0x21 and
    // pan 0x31.
    EXPECT_EQ(changeProgram(2, 5), 1);
    EXPECT_EQ(model.value(level(2)), 0x21);
    EXPECT_EQ(model.value(pan(2)), 0x31);
    EXPECT_EQ(model.value(level(1)), 0x64); // the other parts keep theirs
    // Only the program change itself went out.
    EXPECT_EQ(sent(), QList<QByteArray>{PartStatusModel::change(program(2), 0x05)});
    // Both copied values are reported as changes, even though neither went out as MIDI.
    EXPECT_EQ(model.drain(), (std::vector<Change>{{0x37, 2, 0x10}, {0x37, 2, 0x11}}));
}

TEST_F(TriggerCopyTest, EachBankUsesItsOwnCategoryAndCopyList)
{
    // Setting the LSB to 01 puts part 4 in bank 3F 01, category 2, whose list copies only pan;
    // program 3 then brings voice 3's pan, 0x52.
    model.write(lsb(4), 0x01);
    EXPECT_EQ(changeProgram(4, 3), 1);
    EXPECT_EQ(model.value(pan(4)), 0x52);
    EXPECT_EQ(model.value(level(4)), 0x64); // not in this bank's list
    EXPECT_EQ(model.drain(), (std::vector<Change>{{0x37, 4, 0x11}}));
}

TEST_F(TriggerCopyTest, WritesThatAreNoTriggerCopyNothing)
{
    // MSB 0x40 gives part 6 a bank that has no copy information.
    model.write(msb(6), 0x40); // a bank the list does not hold
    const uint8_t value = 5;
    struct Case {
        const char* what;
        int16_t type;
        Address address;
    };
    // Each case must return 0 and report no change: a bank without copy information, an address
    // that is not a trigger, and a MIDI type other than 0.
    const Case cases[] = {
        {"bank without copy information", 0, program(6)},
        {"not a trigger address", 0, level(2)},
        {"another MIDI type", 1, program(2)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map().CheckTriggerAddres(c.type, c.address.data(), 3, 1, &value, false), 0) << c.what;
        EXPECT_TRUE(model.drain().empty()) << c.what;
    }
    EXPECT_EQ(model.value(level(6)), 0x64);
    EXPECT_EQ(model.value(level(2)), 0x64);
}

TEST_F(TriggerCopyTest, OnTheVoiceMapParamCopyDoesNothing)
{
    PRM_ADDRESS source;
    source.address = QByteArray("\x10\x00\x08", 3);
    PRM_ADDRESS destination;
    destination.address = QByteArray("\x37\x02\x10", 3);
    // ParamCopy on the voice map returns 1 but records no editor address change, so
    // GetEditorAddressChange finds none.
    EXPECT_EQ(model.voice.map.ParamCopy(1, 5, &source, &destination, false), 1);
    int type = 0;
    int part = 0;
    int parameter = 0;
    EXPECT_EQ(model.voice.map.GetEditorAddressChange(type, part, parameter), 0);
}

TEST_F(TriggerCopyTest, ResendRequestSendsThePartsValuesInsteadOfCopying)
{
    // Level 0x44 differs from every stored voice, which shows that the resend sends the part's
    // current values rather than a voice's.
    model.write(level(1), 0x44);
    map().SetTriggerResendRequest(true);

    // The memory image reads the part's program while the request is set.
    uint8_t* data = nullptr;
    uint8_t size = 0;
    // With the request set, reading part 1's program sends its level and pan, reports both as
    // changes and clears the request.
    ASSERT_EQ(map().GetData(0, program(1).data(), data, size), 1);
    EXPECT_EQ(sent(), (QList<QByteArray>{PartStatusModel::change(level(1), 0x44),
                                         PartStatusModel::change(pan(1), 0x40)}));
    EXPECT_EQ(model.value(level(1)), 0x44);
    EXPECT_EQ(map().GetTriggerResendRequest(), 0);
    EXPECT_EQ(model.drain(), (std::vector<Change>{{0x37, 1, 0x10}, {0x37, 1, 0x11}}));

    // A read that stops before the copy step leaves the request for the next read.
    sent().clear();
    map().SetTriggerResendRequest(true);
    // MSB 0x40 puts part 1 in a bank without copy information, so the read stops before the copy
    // step: nothing is sent and the request stays set.
    model.write(msb(1), 0x40);
    ASSERT_EQ(map().GetData(0, program(1).data(), data, size), 1);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(map().GetTriggerResendRequest(), 1);
}

// ---- Reset to the first bank ------------------------------------------------------------------

TEST_F(TriggerCopyTest, CopyParamSetMovesPartsOutsideTheListToTheFirstBank)
{
    // Part 2 is given the unlisted bank 40 00 with program 7; part 9 is given 00 05, also
    // unlisted.
    model.write(msb(2), 0x40);
    model.write(program(2), 0x07);
    model.write(msb(9), 0x00);
    model.write(lsb(9), 0x05);

    // Each unlisted part is reset to bank 3F 00 and program 0, and voice 0 of category 1 is copied
    // in (level 0x11, pan 0x12). Only the bank and program writes go out as MIDI.
    EXPECT_EQ(map().CopyParamSet(), 1);
    for (int part : {2, 9}) {
        EXPECT_EQ(model.value(msb(part)), 0x3F) << part;
        EXPECT_EQ(model.value(lsb(part)), 0x00) << part;
        EXPECT_EQ(model.value(program(part)), 0x00) << part;
        EXPECT_EQ(model.value(level(part)), 0x11) << part; // voice 0 of category 1
        EXPECT_EQ(model.value(pan(part)), 0x12) << part;
    }
    EXPECT_EQ(sent(), (QList<QByteArray>{PartStatusModel::change(msb(2), 0x3F), PartStatusModel::change(lsb(2), 0x00),
                                         PartStatusModel::change(program(2), 0x00),
                                         PartStatusModel::change(msb(9), 0x3F), PartStatusModel::change(lsb(9), 0x00),
                                         PartStatusModel::change(program(9), 0x00)}));
    EXPECT_EQ(model.value(level(3)), 0x64); // a listed bank stays as it is

    sent().clear();
    // On the second call every part is already in a listed bank, so it returns 0 and sends
    // nothing.
    EXPECT_EQ(map().CopyParamSet(), 0);
    EXPECT_TRUE(sent().isEmpty());
}

TEST(TriggerCopy, EmptyBankListLeavesEveryPartAlone)
{
    PartStatusModel model;
    // bank_size 0 keeps the 16 triggers but leaves no banks, so no part can be moved and
    // CopyParamSet returns 0.
    ASSERT_EQ(model.Load(withItem(fixtureBytes("part_status.tpm"), "PrmCopyInfo", "bank_size", "0")), 1);
    ASSERT_EQ(model.map().GetCopyPrmInfo()->GetTriggerNum(), 16);
    ASSERT_EQ(model.map().GetCopyPrmInfo()->GetBankNum(), 0);

    EXPECT_EQ(model.map().CopyParamSet(), 0);
    EXPECT_TRUE(model.sent().isEmpty());
    EXPECT_EQ(model.value(msb(0)), 0x3F);
    EXPECT_TRUE(model.drain().empty());
}
