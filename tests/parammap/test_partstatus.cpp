/*
 * Tests the solo, mute, insertion-effect and part-switch state of CPrmCtrl through
 * PartStatusModel, which loads a part-status fixture, records every message the map sends (sent)
 * and hands out the queued change entries (drain). Each test checks both the messages and the
 * queue. In a queued Change, the first value is 1 for solo, mute and insertion changes, 2 for part
 * switches and 0x37 for a cleared special parameter. It is followed by the part. The last value is
 * 0 for mute, 1 for solo and 2 for insertion, the switch number for part switches, or the
 * parameter for special parameters.
 */
#include "PartStatusModel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Change = PartStatusModel::Change;

// Parts 0 to 3 have volumes (all 0x64); part 0 holds insertion slot 1, the other slots are empty.
class PartStatusTest : public ::testing::Test {
protected:
    // Load returns 1 on success; gtest builds a fresh model for each test, so no test sees
    // another's sent messages or queued changes.
    void SetUp() override { ASSERT_EQ(model.Load(fixtureBytes("part_status.tpm")), 1); }

    CPrmCtrl& map() { return model.map(); }
    QList<QByteArray>& sent() { return model.sent(); }

    // The result is the exact change message a write of `value` to that part's volume address
    // produces, so expectations compare whole messages.
    static QByteArray volume(int part, uint8_t value)
    {
        return PartStatusModel::change(PartStatusModel::volume(part), value);
    }
    // Values are numbered from part 0. For example, volumes({0x00, 0x64, 0x00, 0x00}) expects part
    // 0 silent, part 1 at 0x64 and parts 2 and 3 silent, in that send order.
    static QList<QByteArray> volumes(std::initializer_list<uint8_t> values)
    {
        QList<QByteArray> out;
        int part = 0;
        for (uint8_t value : values)
            out.append(volume(part++, value));
        return out;
    }

    PartStatusModel model;
};

} // namespace

// ---- Solo and mute ----------------------------------------------------------------------------

TEST_F(PartStatusTest, SoloSilencesOtherParts)
{
    // The third argument asks for messages. With no other solo active, every part gets its volume:
    // the stored 0x64 for the soloed part and 0 for the rest.
    map().SetSoloStatus(1, true, true);
    EXPECT_EQ(sent(), volumes({0x00, 0x64, 0x00, 0x00}));
    EXPECT_EQ(map().IsSoloStatus(1), 1);
    // The single entry {1, 1, 1} is a status change of part 1, item 1 for solo.
    EXPECT_EQ(model.drain(), (std::vector<Change>{{1, 1, 1}}));
}

TEST_F(PartStatusTest, SoloAndUnsoloSequenceSendsWhatEachStepDemands)
{
    // Part 3 is muted beforehand so that the last step shows mute taking effect again. The
    // messages and queue entry this causes are cleared first.
    map().SetMuteStatus(3, true, true);
    sent().clear();
    model.drain();

    struct Step {
        int part;
        bool solo;
        QList<QByteArray> messages;
    };
    // The first solo and the last unsolo resend all four volumes. The steps in between send only
    // the part whose audibility changed.
    const Step steps[] = {
        {1, true, volumes({0x00, 0x64, 0x00, 0x00})}, // the first solo: only part 1 sounds
        {2, true, {volume(2, 0x64)}},                  // a second solo adds part 2
        {1, false, {volume(1, 0x00)}},                 // part 2 still soloed: part 1 falls silent
        {2, false, volumes({0x64, 0x64, 0x64, 0x00})}, // the last solo gone: mute decides again
    };
    for (const Step& step : steps) {
        sent().clear();
        map().SetSoloStatus(step.part, step.solo, true);
        EXPECT_EQ(sent(), step.messages) << "part " << step.part << (step.solo ? " solo" : " unsolo");
        EXPECT_EQ(map().IsSoloStatus(step.part), step.solo ? 1 : 0);
        EXPECT_EQ(model.drain(), (std::vector<Change>{{1, step.part, 1}}));
    }
}

TEST_F(PartStatusTest, MuteIsHeldBackWhileAPartIsSoloed)
{
    // With no solo active, muting sends that part's volume as 0 at once and queues item 0.
    map().SetMuteStatus(2, true, true);
    EXPECT_EQ(sent(), QList<QByteArray>{volume(2, 0x00)});
    EXPECT_EQ(model.drain(), (std::vector<Change>{{1, 2, 0}}));

    map().SetSoloStatus(0, true, true);
    sent().clear();
    map().SetMuteStatus(3, true, true);
    // While part 0 is soloed, mute changes are stored but send nothing, because the solo alone
    // decides what sounds.
    map().SetMuteStatus(2, false, true);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(map().IsMuteStatus(3), 1);
    EXPECT_EQ(map().IsMuteStatus(2), 0);

    // A volume written for a muted part stays in the image.
    EXPECT_EQ(model.write(PartStatusModel::volume(3), 0x22, MIDI_ON), 1);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(model.value(PartStatusModel::volume(3)), 0x22);
}

TEST_F(PartStatusTest, StatusWithoutSendChangesOnlyTheState)
{
    // With false as the send argument, the state changes and the change is queued, but no message
    // is built.
    map().SetMuteStatus(1, true, false);
    map().SetSoloStatus(2, true, false);
    map().SetSoloStatus(2, false, false);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(map().IsMuteStatus(1), 1);
    // The solo and unsolo of part 2 leave a single entry {1, 2, 1}, so a repeated change of the
    // same part and item is queued once.
    EXPECT_EQ(model.drain(), (std::vector<Change>{{1, 1, 0}, {1, 2, 1}}));
}

TEST_F(PartStatusTest, PartOutOfRangeChangesNothingButIsQueued)
{
    // Parts -1, 4 and 15 lie outside the four parts that have volumes. Their state stays 0 and
    // nothing is sent, yet both changes are still queued.
    for (int part : {-1, 4, 15}) {
        map().SetMuteStatus(part, true, true);
        map().SetSoloStatus(part, true, true);
        EXPECT_EQ(map().IsMuteStatus(part), 0);
        EXPECT_EQ(map().IsSoloStatus(part), 0);
        // The drain goes on after the last part's entries, so the order may wrap.
        std::vector<Change> queued = model.drain();
        std::sort(queued.begin(), queued.end());
        // part & 0xFF turns -1 into 255, the part number the queue reports for it.
        EXPECT_EQ(queued, (std::vector<Change>{{1, part & 0xFF, 0}, {1, part & 0xFF, 1}})) << part;
    }
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(PartStatusTest, ResetSoloMuteModeLetsEveryPartSoundWithoutQueueing)
{
    map().SetSoloStatus(1, true, true);
    map().SetMuteStatus(2, true, true);
    model.write(PartStatusModel::volume(3), 0x33);
    sent().clear();
    model.drain();

    // ResetSoloMuteMode clears every solo and mute and resends each part's stored volume,
    // including part 3's freshly written 0x33. It queues nothing.
    map().ResetSoloMuteMode();
    EXPECT_EQ(sent(), volumes({0x64, 0x64, 0x64, 0x33}));
    for (int part = 0; part < 4; ++part) {
        EXPECT_EQ(map().IsSoloStatus(part), 0);
        EXPECT_EQ(map().IsMuteStatus(part), 0);
    }
    EXPECT_TRUE(model.drain().empty());

    // Nothing was soloed or muted: nothing to send.
    sent().clear();
    map().ResetSoloMuteMode();
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(PartStatusTest, SendVolumeParamFollowsSoloAndMute)
{
    // ResetMuteStatus(true) marks every part muted, which the second send shows: once the solo is
    // cleared, only part 0, unmuted again, sounds. SendVolumeParam always sends all four volumes
    // from the current state.
    map().ResetMuteStatus(true);
    map().SetSoloStatus(2, true, false);
    map().SendVolumeParam();
    EXPECT_EQ(sent(), volumes({0x00, 0x00, 0x64, 0x00}));

    sent().clear();
    map().ResetSoloStatus(false);
    map().SetMuteStatus(0, false, false);
    map().SendVolumeParam();
    EXPECT_EQ(sent(), volumes({0x64, 0x00, 0x00, 0x00}));
}

// ---- Insertion effect -------------------------------------------------------------------------

TEST_F(PartStatusTest, InsertionTakesTheFirstEmptySlotAndGivesItBack)
{
    // The fixture's part 0 is in slot index 0. Part 5 therefore takes index 1, the first empty
    // slot, and the change is queued with item 2.
    map().SetInsertStatus(5, true);
    EXPECT_EQ(sent(), QList<QByteArray>{PartStatusModel::change(PartStatusModel::insertSlot(1), 0x05)});
    EXPECT_EQ(map().IsInsertStatus(5), 1);
    EXPECT_EQ(model.drain(), (std::vector<Change>{{1, 5, 2}}));

    sent().clear();
    map().SetInsertStatus(0, false);
    // Releasing a slot writes 0x7F into it, the value an empty slot holds. This is why part 127
    // never counts as inserted.
    EXPECT_EQ(sent(), QList<QByteArray>{PartStatusModel::change(PartStatusModel::insertSlot(0), 0x7F)});
    EXPECT_EQ(map().IsInsertStatus(0), 0);
    EXPECT_EQ(model.drain(), (std::vector<Change>{{1, 0, 2}}));

    // Parts 96 and 97 take an insertion effect too; the freed first slot is the first empty one.
    sent().clear();
    // Index 0, freed just above, is now the first empty slot, so part 97 lands there and not after
    // index 1.
    map().SetInsertStatus(97, true);
    EXPECT_EQ(sent(), QList<QByteArray>{PartStatusModel::change(PartStatusModel::insertSlot(0), 97)});
    EXPECT_EQ(map().IsInsertStatus(97), 1);
}

TEST_F(PartStatusTest, InsertionThatChangesNothingQueuesNothing)
{
    // Parts 1 to 3 fill the remaining slots, so indexes 0 to 3 hold parts 0 to 3, as checked after
    // the cases.
    map().SetInsertStatus(1, true);
    map().SetInsertStatus(2, true);
    map().SetInsertStatus(3, true);
    sent().clear();
    model.drain();

    struct Case {
        const char* what;
        int part;
        bool on;
    };
    const Case cases[] = {
        {"part 0 already holds a slot", 0, true},
        {"all four slots busy", 9, true},
        {"part 9 holds no slot", 9, false},
        {"part 20 takes no insertion", 20, true},
        {"negative part", -1, true},
    };
    // Each of these requests leaves the slots as they were, and such requests send and queue
    // nothing.
    for (const Case& c : cases) {
        map().SetInsertStatus(c.part, c.on);
        EXPECT_TRUE(sent().isEmpty()) << c.what;
        EXPECT_TRUE(model.drain().empty()) << c.what;
    }
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(model.value(PartStatusModel::insertSlot(n)), n) << n;
}

TEST_F(PartStatusTest, EmptySlotsDoNotCountAsAPart)
{
    EXPECT_EQ(map().IsInsertStatus(0), 1);
    EXPECT_EQ(map().IsInsertStatus(127), 0);
    EXPECT_EQ(map().IsInsertStatus(1), 0);
    EXPECT_EQ(map().IsInsertStatus(20), 0);
}

// ---- Part switches ----------------------------------------------------------------------------

TEST_F(PartStatusTest, PartSwitchesAreBitsOfTheReceiveSwitchBytes)
{
    // RcvSw1 0x05, RcvSw2 0x02, RcvSw3 0x00 in every part.
    const int expected[24] = {1, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    // Switch n is bit n % 8 of receive-switch byte n / 8. Byte 0x05 sets switches 0 and 2, byte
    // 0x02 sets switch 9, and the third byte sets none.
    for (int n = 0; n < 24; ++n)
        EXPECT_EQ(map().IsPartSwitchStatus(6, n), expected[n]) << n;
    EXPECT_EQ(map().IsPartSwitchStatus(6, 24), 0); // no fourth byte
    EXPECT_EQ(map().IsPartSwitchStatus(6, -1), 0);
    EXPECT_EQ(map().IsPartSwitchStatus(16, 0), 0); // no such part
}

TEST_F(PartStatusTest, PartSwitchWritesItsByteAndQueuesTheSwitch)
{
    // Each switch writes its whole byte at parameter 0x1F + n / 8. For example, setting bit 1 of
    // 0x05 gives 0x07, then clearing bit 0 gives 0x06. Switch 17 is bit 1 of the byte at 0x21,
    // which gives 0x02.
    map().SetPartSwitchStatus(3, 1, true);
    map().SetPartSwitchStatus(3, 0, false);
    map().SetPartSwitchStatus(3, 17, true);
    EXPECT_EQ(sent(), (QList<QByteArray>{PartStatusModel::change(PartStatusModel::partParam(3, 0x1F), 0x07),
                                         PartStatusModel::change(PartStatusModel::partParam(3, 0x1F), 0x06),
                                         PartStatusModel::change(PartStatusModel::partParam(3, 0x21), 0x02)}));
    EXPECT_EQ(map().IsPartSwitchStatus(3, 1), 1);
    EXPECT_EQ(map().IsPartSwitchStatus(3, 0), 0);
    EXPECT_EQ(map().IsPartSwitchStatus(4, 1), 0); // other parts keep theirs
    // Part-switch entries carry 2, the part and the switch number.
    EXPECT_EQ(model.drain(), (std::vector<Change>{{2, 3, 0}, {2, 3, 1}, {2, 3, 17}}));
}

TEST_F(PartStatusTest, PartSwitchWithoutParameterChangesNothing)
{
    // Switches 24 and -1 and parts 16 and 256 have no receive-switch byte to change.
    for (const auto& [part, n] : {std::pair{3, 24}, std::pair{3, -1}, std::pair{16, 0}, std::pair{256, 0}})
        map().SetPartSwitchStatus(part, n, true);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(model.drain().empty());
}

// ---- Special-parameter rules ------------------------------------------------------------------

TEST_F(PartStatusTest, SettingAnArpeggioSwitchClearsAnotherGroupsAndQueuesIt)
{
    // Parts 0 and 3 get different values at parameter 0x12, and part 3's parameter 0x1E is set to
    // 0x03.
    model.write(PartStatusModel::partParam(0, 0x12), 1);
    model.write(PartStatusModel::partParam(3, 0x12), 2);
    model.write(PartStatusModel::partParam(3, 0x1E), 0x03);
    model.drain();

    // Setting bit 0x02 in part 0 clears that bit in part 3, whose 0x12 value differs: 0x03 becomes
    // 0x01. Only part 3's parameter is queued, as {0x37, 3, 0x1E}.
    model.write(PartStatusModel::partParam(0, 0x1E), 0x02);
    EXPECT_EQ(model.value(PartStatusModel::partParam(3, 0x1E)), 0x01);
    EXPECT_EQ(model.value(PartStatusModel::partParam(0, 0x1E)), 0x02);
    EXPECT_EQ(model.drain(), (std::vector<Change>{{0x37, 3, 0x1E}}));
}

TEST_F(PartStatusTest, ArpeggioSwitchesOfOneGroupStayTogether)
{
    // With equal 0x12 values, both parts may hold the same 0x1E bit, and nothing is cleared or
    // queued.
    model.write(PartStatusModel::partParam(0, 0x12), 1);
    model.write(PartStatusModel::partParam(3, 0x12), 1);
    model.write(PartStatusModel::partParam(3, 0x1E), 0x02);
    model.write(PartStatusModel::partParam(0, 0x1E), 0x02);
    EXPECT_EQ(model.value(PartStatusModel::partParam(3, 0x1E)), 0x02);
    EXPECT_TRUE(model.drain().empty());

    // Moving part 0 to another group clears its own switch.
    model.write(PartStatusModel::partParam(0, 0x12), 5);
    EXPECT_EQ(model.value(PartStatusModel::partParam(0, 0x1E)), 0x00);
    EXPECT_EQ(model.value(PartStatusModel::partParam(3, 0x1E)), 0x02);
    EXPECT_EQ(model.drain(), (std::vector<Change>{{0x37, 0, 0x1E}}));
}
