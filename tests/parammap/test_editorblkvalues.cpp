/*
 * Exercises how the editor blocks of a loaded parameter map read, write and send values, using the
 * fixture midi_writes.tpm. The fixture loads that map into a PrmCtrlModel and sets device 3 and
 * channel 2. Its helpers then write through SetData and read back both the current and the default
 * image. Each test checks the stored bytes, the parameter descriptions and the messages recorded
 * on port 0. Link, solo, mute and part-assign behaviour all depend on the outcome of earlier
 * writes in the same test, so each test starts from a fresh fixture.
 */
#include "EditorBlkModel.h"
#include "PrmCtrlModel.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Address = std::array<uint8_t, 3>;

// Addresses of the fixture midi_writes.tpm (MIDI type 0 unless said otherwise).
const Address kMasterVolume = {0x00, 0x00, 0x00};
const Address kMasterTune = {0x00, 0x00, 0x01}; // two bytes
const Address kFxType = {0x00, 0x00, 0x03};     // link 0
const Address kFxTime = {0x47, 0x00, 0x05};
const Address kFxMode = {0x47, 0x00, 0x06};
const Address kFxDepth = {0x47, 0x00, 0x07}; // two bytes
const uint8_t kExpression[] = {0x07};        // MIDI type 3, a control change

// Part parameters sit in block 0x10 with the part number in the middle address byte, so
// partVolume(5) is 10 05 00 and partPan(5) is 10 05 01.
Address partVolume(uint8_t part)
{
    return {0x10, part, 0x00};
}

Address partPan(uint8_t part)
{
    return {0x10, part, 0x01};
}

// The multi map of midi_writes.tpm with device 3 on channel 2.
class EditorBlkValuesTest : public ::testing::Test {
protected:
    // A failed Load stops the test here, so later helpers never run against an empty model.
    void SetUp() override
    {
        ASSERT_EQ(model.Load(fixtureBytes("midi_writes.tpm")), 1);
        model.map.SetDeviceNo(0x03);
        model.map.SetMidiCh(0x02);
    }

    // A live reference to port 0's record, so tests can both read it and clear it between phases.
    QList<QByteArray>& sent() { return model.port0.written; }

    // Resets linked before each call, so a test sees only this write's link result and not one
    // left over from an earlier write.
    int set(const Address& address, std::initializer_list<uint8_t> value, LINKFLAG link = LINK_ON,
            MIDIFLAG midi = MIDI_ON)
    {
        linked = false;
        return model.blocks().SetData(0, address.data(), std::data(value), linked, link, midi, false, 0);
    }

    // The buffer is zeroed and trimmed to the size GetData returns, so a failed read yields an
    // empty array rather than stale bytes.
    QByteArray current(const Address& address, int16_t type = 0)
    {
        uint8_t out[8] = {};
        const int size = model.blocks().GetData(type, address.data(), out);
        return bytesOf(out, size);
    }

    // An empty array stands for "no default found", which keeps failures distinguishable from real
    // one-byte defaults.
    QByteArray byDefault(const Address& address)
    {
        uint8_t* data = nullptr;
        uint8_t size = 0;
        if (!model.blocks().GetDef(0, address.data(), data, size))
            return QByteArray();
        return bytesOf(data, size);
    }

    // EXPECT_EQ is used because gtest's ASSERT macros cannot return from a function that returns a
    // value. On failure, the default-constructed PRMINFO is returned.
    PRMINFO info(const Address& address)
    {
        PRMINFO result;
        EXPECT_EQ(model.blocks().GetPrmInfo(0, address.data(), result), 1);
        return result;
    }

    // The plain change the fixture's type 0 builds: F0 7D 13 4C, address, value, F7.
    static QByteArray plainChange(const Address& address, std::initializer_list<uint8_t> value)
    {
        // Unlike the part block's messages, this form has no checksum byte. A two-byte value gives
        // 4 + 3 + 2 + 1 = 10 bytes.
        return bytesOf({0xF0, 0x7D, 0x13, 0x4C}) + bytesOf(address.data(), 3) + bytesOf(value) + bytesOf({0xF7});
    }

    PrmCtrlModel model;
    bool linked = false;
};

} // namespace

// ---- Reading values ---------------------------------------------------------------------------

TEST_F(EditorBlkValuesTest, ValuesAreReadFromEachImageAtTheirRepeat)
{
    CEditorBlk& blocks = model.blocks();
    uint8_t* data = nullptr;
    uint8_t size = 0;
    // The pointer overload hands out the address of the value inside the current image. Writing
    // through it changes the value without SetData, without MIDI and without touching the default
    // image.
    ASSERT_EQ(blocks.GetData(0, partVolume(5).data(), data, size), 1);
    EXPECT_EQ(size, 1);
    *data = 0x21; // the pointer is the current image itself

    EXPECT_EQ(current(partVolume(5)), bytesOf({0x21}));
    EXPECT_EQ(current(kMasterTune), bytesOf({0x04, 0x00}));
    // The default image is separate: it still holds 0x64 after the current value became 0x21.
    EXPECT_EQ(byDefault(partVolume(5)), bytesOf({0x64}));
    uint8_t out[2] = {};
    // GetDataRef copies from the default image, not the current one.
    EXPECT_EQ(blocks.GetDataRef(0, partVolume(5).data(), out), 1);
    EXPECT_EQ(out[0], 0x64);

    // An explicit repeat overrides the one the address gives.
    EXPECT_EQ(blocks.GetData(0, 5, partVolume(0).data(), out), 1);
    EXPECT_EQ(out[0], 0x21);
    EXPECT_EQ(blocks.GetData(0, partVolume(0).data(), 5, data, size), 1);
    EXPECT_EQ(*data, 0x21);

    // A shifted read takes the bytes before the value: FxMode lies at 6, FxTime at 5.
    EXPECT_EQ(blocks.GetData(0, kFxMode.data(), out, -1), 1);
    EXPECT_EQ(out[0], 0x10);
}

TEST_F(EditorBlkValuesTest, ReadsOutsideTheModelAnswerNothing)
{
    CEditorBlk& blocks = model.blocks();
    uint8_t out[8] = {};
    uint8_t* data = nullptr;
    uint8_t size = 0;
    const Address nowhere = {0x20, 0x00, 0x00};
    // Offset 02 is the second byte of MasterTune, which starts at 01. It is inside a value but is
    // not the start of one, so every lookup fails.
    const Address insideATwoByteValue = {0x00, 0x00, 0x02};
    for (const Address& address : {nowhere, insideATwoByteValue}) {
        EXPECT_EQ(blocks.GetData(0, address.data(), data, size), 0);
        EXPECT_EQ(blocks.GetData(0, address.data(), out), 0);
        EXPECT_EQ(blocks.GetDef(0, address.data(), data, size), 0);
        EXPECT_EQ(blocks.GetDataRef(0, address.data(), out), 0);
    }
    // MasterVolume is at offset 0, so one byte back falls before the image.
    EXPECT_EQ(blocks.GetData(0, kMasterVolume.data(), out, -1), 0); // before the image
    EXPECT_EQ(blocks.GetData(0, kFxDepth.data(), out, 8), 0);       // past it
    // GetVolumeNum reports 8 parts, numbered 0 to 7, so both repeat 8 and repeat -1 are refused.
    EXPECT_EQ(blocks.GetData(0, 8, partVolume(0).data(), out), 0);  // a ninth part would lie past the image
    EXPECT_EQ(blocks.GetData(0, -1, partVolume(0).data(), out), 0);
}

// ---- Writing values ---------------------------------------------------------------------------

TEST_F(EditorBlkValuesTest, WrittenValueIsStoredAndSentWithTheBlocksSendType)
{
    // Part volume has no link, so linked is cleared even though LINK_ON was asked for.
    EXPECT_EQ(set(partVolume(5), {0x20}), 1);
    EXPECT_FALSE(linked);
    EXPECT_EQ(current(partVolume(5)), bytesOf({0x20}));
    EXPECT_EQ(set(kMasterTune, {0x05, 0x01}), 1);
    // Starting at true shows that SetData clears the flag on an unlinked write rather than leaving
    // it alone.
    bool expressionLinked = true;
    EXPECT_EQ(model.blocks().SetData(3, kExpression, std::data({uint8_t(0x55)}), expressionLinked, LINK_ON, MIDI_ON,
                                     false, 0),
              1);
    EXPECT_FALSE(expressionLinked);

    ASSERT_EQ(sent().size(), 3);
    // The byte 0x4B fits 0x80 minus the sum of address and value: 0x10+0x05+0x00+0x20 = 0x35, and
    // 0x80 − 0x35 = 0x4B.
    EXPECT_EQ(sent().at(0), bytesOf({0xF0, 0x7D, 0x13, 0x4C, 0x10, 0x05, 0x00, 0x20,
                                     0x4B, // the part block sends with the checksum template
                                     0xF7}));
    EXPECT_EQ(sent().at(1), plainChange(kMasterTune, {0x05, 0x01}));
    EXPECT_EQ(sent().at(2), bytesOf({0xB2, 0x07, 0x55})); // control change on channel 2
    // Writes of both type 0 and type 3 went out on port 0 only.
    EXPECT_TRUE(model.port1.written.isEmpty());
}

TEST_F(EditorBlkValuesTest, WriteWithoutMidiOnlyChangesTheImage)
{
    // With MIDI_OFF the current image still takes the value while the default keeps 0x64.
    EXPECT_EQ(set(partVolume(1), {0x33}, LINK_ON, MIDI_OFF), 1);
    EXPECT_EQ(current(partVolume(1)), bytesOf({0x33}));
    EXPECT_EQ(byDefault(partVolume(1)), bytesOf({0x64}));
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(model.port1.written.isEmpty());
}

TEST_F(EditorBlkValuesTest, WriteToNoParameterChangesNothing)
{
    // The block is snapshotted through its curImage pointer, so the final comparison proves that
    // no failed write touched any byte of it.
    BLK common;
    ASSERT_EQ(model.blocks().GetBlk(0, kMasterVolume.data(), common), 1);
    const QByteArray before = bytesOf(common.curImage, common.memSize);
    const Address nowhere = {0x20, 0x00, 0x00};
    const Address insideATwoByteValue = {0x00, 0x00, 0x02};
    for (const Address& address : {nowhere, insideATwoByteValue}) {
        linked = true;
        // Every failed lookup also resets linked, which was preset to true.
        EXPECT_EQ(model.blocks().SetData(0, address.data(), std::data({uint8_t(0x01)}), linked, LINK_ON, MIDI_ON,
                                         false, 0),
                  0);
        EXPECT_FALSE(linked);
    }
    EXPECT_EQ(model.blocks().SetData(9, kMasterVolume.data(), std::data({uint8_t(0x01)}), linked, LINK_ON, MIDI_ON,
                                     false, 0),
              0); // a type without templates has no blocks
    EXPECT_EQ(bytesOf(common.curImage, common.memSize), before);
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(EditorBlkValuesTest, WholeBlockAndBuiltMessages)
{
    CEditorBlk& blocks = model.blocks();
    // SetBlkData copies a whole 16-byte block image. MasterTune at offset 1 therefore reads bytes
    // 1 and 2, which are 06 07.
    QByteArray image(16, '\0');
    image[1] = '\x06';
    image[2] = '\x07';
    EXPECT_EQ(blocks.SetBlkData(0, kMasterTune.data(), reinterpret_cast<const uint8_t*>(image.constData())), 1);
    EXPECT_EQ(current(kMasterTune), bytesOf({0x06, 0x07}));
    const Address nowhere = {0x20, 0x00, 0x00};
    EXPECT_EQ(blocks.SetBlkData(0, nowhere.data(), reinterpret_cast<const uint8_t*>(image.constData())), 0);

    EXPECT_EQ(blocks.SetParamDirtyFlag(0, kMasterTune.data(), 1), 1);
    EXPECT_EQ(blocks.SetParamDirtyFlag(0, nowhere.data(), 1), 0);

    // 10 bytes = 4 header bytes + 3 address bytes + 2 value bytes + F7, with no checksum for this
    // block.
    ASSERT_EQ(blocks.GetPrmChngSize(0, kMasterTune.data()), 10);
    EXPECT_EQ(blocks.GetPrmChngSize(0, nowhere.data()), 0);
    uint8_t out[10] = {};
    const uint8_t value[] = {0x05, 0x01};
    // FormPrmChngBuffer only fills the caller's buffer, as the empty port record below confirms.
    EXPECT_EQ(blocks.FormPrmChngBuffer(0, kMasterTune.data(), value, 2, out), 10);
    EXPECT_EQ(bytesOf(out, 10), plainChange(kMasterTune, {0x05, 0x01}));
    EXPECT_TRUE(sent().isEmpty());
}

// ---- Initialisation links -----------------------------------------------------------------------

TEST_F(EditorBlkValuesTest, LinkedValueRewritesItsDependentsAndSendsThem)
{
    // Value 01 of FxType has a data set. Its dependents take new values in both images, plus new
    // descriptions, and each dependent is sent.
    EXPECT_EQ(set(kFxType, {0x01}), 1);
    EXPECT_TRUE(linked);

    // The type change itself goes out first, then every dependent the data set gives a value.
    ASSERT_EQ(sent().size(), 4);
    EXPECT_EQ(sent().at(0), plainChange(kFxType, {0x01}));
    EXPECT_EQ(sent().at(1), plainChange(kFxTime, {0x20}));
    EXPECT_EQ(sent().at(2), plainChange(kFxMode, {0x02}));
    EXPECT_EQ(sent().at(3), plainChange(kFxDepth, {0x01, 0x02}));

    EXPECT_EQ(current(kFxTime), bytesOf({0x20}));
    EXPECT_EQ(byDefault(kFxTime), bytesOf({0x20}));
    EXPECT_EQ(current(kFxDepth), bytesOf({0x01, 0x02}));
    EXPECT_EQ(byDefault(kFxDepth), bytesOf({0x01, 0x02}));

    // The description itself is replaced: name, display style and range all come from the data set
    // of value 01.
    const PRMINFO time = info(kFxTime);
    EXPECT_EQ(time.name, QStringLiteral("PlateTime"));
    EXPECT_EQ(time.dispStyle, 31);
    EXPECT_EQ(time.maximum[0], 0x3F);
    const PRMINFO depth = info(kFxDepth);
    EXPECT_EQ(depth.name, QStringLiteral("PlateDepth"));
    EXPECT_EQ(bytesOf(depth.maximum, 2), bytesOf({0x7F, 0x7F}));
}

TEST_F(EditorBlkValuesTest, LinkThatKeepsValuesClampsThemAndResendsOnly47xx06)
{
    // Value 02 keeps the existing values and narrows the range to 00–0A. FxTime's 0x10 and
    // FxMode's value are both cut down to 0x0A, but only FxMode is sent again.
    EXPECT_EQ(set(kFxType, {0x02}), 1);
    EXPECT_TRUE(linked);
    ASSERT_EQ(sent().size(), 2);
    EXPECT_EQ(sent().at(0), plainChange(kFxType, {0x02}));
    EXPECT_EQ(sent().at(1), plainChange(kFxMode, {0x0A}));

    // Both kept values fell into the new range 00-0A; only the current image changed.
    EXPECT_EQ(current(kFxTime), bytesOf({0x0A}));
    EXPECT_EQ(current(kFxMode), bytesOf({0x0A}));
    EXPECT_EQ(byDefault(kFxTime), bytesOf({0x10}));
    EXPECT_EQ(info(kFxTime).name, QStringLiteral("KeepTime"));
    // Three targets, two items: the third target keeps its description and value.
    EXPECT_EQ(info(kFxDepth).name, QStringLiteral("FxDepth"));
    EXPECT_EQ(current(kFxDepth), bytesOf({0x00, 0x30}));
}

TEST_F(EditorBlkValuesTest, LinkIsAppliedOnlyWhenAskedAndFound)
{
    // LINK_OFF skips the link entirely: linked stays false and FxTime keeps 0x10.
    EXPECT_EQ(set(kFxType, {0x01}, LINK_OFF), 1);
    EXPECT_FALSE(linked);
    EXPECT_EQ(current(kFxTime), bytesOf({0x10}));

    // A value without a data set still counts as linked, and changes no dependent.
    EXPECT_EQ(set(kFxType, {0x03}), 1);
    // Value 03 has no data set, yet the write still reports linked, and FxTime keeps both its
    // value and its name.
    EXPECT_TRUE(linked);
    EXPECT_EQ(current(kFxTime), bytesOf({0x10}));
    EXPECT_EQ(info(kFxTime).name, QStringLiteral("FxTime"));
    EXPECT_EQ(sent().size(), 2); // the two type changes only

    const uint8_t value[] = {0x01};
    // Called directly with these arguments, both link calls return 0 and leave FxTime's value as
    // it was.
    EXPECT_EQ(model.blocks().Setlink(0, kFxType.data(), value, 1, -1, 0), 0);
    EXPECT_EQ(model.blocks().ResetLink(0, kFxType.data(), value, 1, -1), 0);
    EXPECT_EQ(current(kFxTime), bytesOf({0x10}));
}

TEST_F(EditorBlkValuesTest, ResetLinkRedescribesWithoutTouchingCurrentValues)
{
    // A loaded image sets the type without a write.
    uint8_t* type = nullptr;
    uint8_t size = 0;
    // The type is changed through the image pointer, so no link runs until ResetLink below.
    ASSERT_EQ(model.blocks().GetData(0, kFxType.data(), type, size), 1);
    *type = 0x01;

    // The no-argument ResetLink reapplies the link descriptions from the values already in the
    // image. It does not overwrite current values and sends nothing.
    model.blocks().ResetLink();
    EXPECT_EQ(info(kFxTime).name, QStringLiteral("PlateTime"));
    EXPECT_EQ(info(kFxDepth).name, QStringLiteral("PlateDepth"));
    EXPECT_EQ(current(kFxTime), bytesOf({0x10}));
    EXPECT_EQ(byDefault(kFxTime), bytesOf({0x10})); // no voice map linked: defaults stay
    EXPECT_TRUE(sent().isEmpty());

    // The multi map, with its voice map linked, also takes the linked defaults.
    CPrmCtrl voiceMap;
    // Once a voice map is set, ResetLink also copies the linked defaults, here 0x20 for FxTime and
    // 01 02 for FxDepth. Current values are still left as they were.
    model.map.SetVoicePrmCtrl(&voiceMap);
    model.blocks().ResetLink();
    EXPECT_EQ(byDefault(kFxTime), bytesOf({0x20}));
    EXPECT_EQ(byDefault(kFxDepth), bytesOf({0x01, 0x02}));
    EXPECT_EQ(current(kFxTime), bytesOf({0x10}));
    EXPECT_TRUE(sent().isEmpty());
}

TEST(EditorBlkValues, ResetLinkWalksEveryRepeatOfALinkedParameter)
{
    // PartPan takes FxType's link: the part whose pan reads 02 redescribes the effect.
    PrmCtrlModel model;
    // withItem adds a PartPan item to kPart before loading. Only with that item does a pan value
    // feed FxType's link.
    ASSERT_EQ(model.Load(withItem(fixtureBytes("midi_writes.tpm"), "kPart", "1",
                                  "100001,0,1,1,00,7F,40,0,0,0,PartPan")),
              1);
    uint8_t* pan = nullptr;
    uint8_t size = 0;
    ASSERT_EQ(model.blocks().GetData(0, partPan(6).data(), pan, size), 1);
    *pan = 0x02;

    // Part 6 is not the first repeat, so KeepTime appearing proves every repeat is checked. Pan 02
    // selects the same data set as FxType value 02.
    model.blocks().ResetLink();
    PRMINFO time;
    ASSERT_EQ(model.blocks().GetPrmInfo(0, kFxTime.data(), time), 1);
    EXPECT_EQ(time.name, QStringLiteral("KeepTime"));
    EXPECT_TRUE(model.port0.written.isEmpty());
}

// ---- Solo and mute ------------------------------------------------------------------------------

TEST_F(EditorBlkValuesTest, SoloHoldsBackTheVolumesOfTheOtherParts)
{
    CEditorBlk& blocks = model.blocks();
    // Soloing part 3 turns on solo mode, after which volume writes for other parts are stored but
    // held back.
    ASSERT_EQ(blocks.SetSoloStatus(3, true), 1);
    EXPECT_EQ(blocks.IsSoloMode(), 1);

    EXPECT_EQ(set(partVolume(5), {0x30}), 1);
    EXPECT_EQ(current(partVolume(5)), bytesOf({0x30}));
    EXPECT_TRUE(sent().isEmpty());

    // The soloed part's own volume goes out, and so do non-volume parameters of other parts, such
    // as part 5's pan.
    EXPECT_EQ(set(partVolume(3), {0x31}), 1);
    EXPECT_EQ(set(partPan(5), {0x32}), 1);
    ASSERT_EQ(sent().size(), 2);
    // mid(4, 4) skips the four header bytes and compares the three address bytes plus the value.
    EXPECT_EQ(sent().at(0).mid(4, 4), bytesOf({0x10, 0x03, 0x00, 0x31}));
    EXPECT_EQ(sent().at(1).mid(4, 4), bytesOf({0x10, 0x05, 0x01, 0x32}));

    // A soloed part is heard even when it is muted.
    ASSERT_EQ(blocks.SetMuteStatus(3, true), 1);
    // The message count rising from 2 to 3 shows that solo overrides mute for part 3.
    EXPECT_EQ(set(partVolume(3), {0x34}), 1);
    EXPECT_EQ(sent().size(), 3);
}

TEST_F(EditorBlkValuesTest, MutedVolumeIsSentWhenThePartIsHeardAgain)
{
    CEditorBlk& blocks = model.blocks();
    // Mute without solo holds back only the muted part's own volume.
    ASSERT_EQ(blocks.SetMuteStatus(2, true), 1);
    EXPECT_EQ(blocks.IsMuteMode(), 1);
    EXPECT_EQ(blocks.IsSoloMode(), 0);
    EXPECT_EQ(set(partVolume(2), {0x11}), 1);
    EXPECT_EQ(set(partVolume(4), {0x12}), 1); // other parts are not held back
    ASSERT_EQ(sent().size(), 1);
    EXPECT_EQ(sent().at(0).mid(4, 4), bytesOf({0x10, 0x04, 0x00, 0x12}));

    sent().clear();
    ASSERT_EQ(blocks.SetMuteStatus(2, false), 1);
    EXPECT_EQ(blocks.IsMuteMode(), 0);
    // SendVolumeParam(2, false) resends the stored 0x11. With true, part 6 is sent 0x00. Part 8 is
    // outside the 8 volumes and sends nothing.
    blocks.SendVolumeParam(2, false);
    blocks.SendVolumeParam(6, true);
    blocks.SendVolumeParam(8, false); // no such volume address
    ASSERT_EQ(sent().size(), 2);
    // The checksum fits the same rule: 0x10+0x02+0x00+0x11 = 0x23, and 0x80 − 0x23 = 0x5D. For
    // part 6, 0x80 − 0x16 = 0x6A.
    EXPECT_EQ(sent().at(0), bytesOf({0xF0, 0x7D, 0x13, 0x4C, 0x10, 0x02, 0x00, 0x11, 0x5D, 0xF7}));
    EXPECT_EQ(sent().at(1), bytesOf({0xF0, 0x7D, 0x13, 0x4C, 0x10, 0x06, 0x00,
                                     0x00, // silence
                                     0x6A, 0xF7}));
}

TEST_F(EditorBlkValuesTest, VolumeAddressesAndStatesHaveTheirRange)
{
    CEditorBlk& blocks = model.blocks();
    EXPECT_EQ(blocks.GetVolumeNum(), 8);
    // CheckVolumeAddress returns the part only when the address is that same part's volume. A pan
    // address, or a part number that does not match, gives -1.
    EXPECT_EQ(blocks.CheckVolumeAddress(0, partVolume(3).data(), 3), 3);
    EXPECT_EQ(blocks.CheckVolumeAddress(0, partPan(3).data(), 3), -1);
    EXPECT_EQ(blocks.CheckVolumeAddress(0, partVolume(3).data(), 2), -1);
    // Parts outside 0–7 are refused by every solo and mute call, and none of them turns a mode on.
    for (int part : {-1, 8}) {
        EXPECT_EQ(blocks.SetSoloStatus(part, true), 0);
        EXPECT_EQ(blocks.SetMuteStatus(part, true), 0);
        EXPECT_EQ(blocks.IsSoloStatus(part), 0);
        EXPECT_EQ(blocks.IsMuteStatus(part), 0);
    }
    EXPECT_EQ(blocks.IsSoloMode(), 0);
    EXPECT_EQ(blocks.IsMuteMode(), 0);
}

TEST(EditorBlkValues, SoloAndMuteNeedTheirModeFlags)
{
    PrmCtrlModel model;
    // With solo_mode and mute_mode set to 0, both status setters refuse and report 0.
    QByteArray text = withItem(fixtureBytes("midi_writes.tpm"), "solo_mute_info", "solo_mode", "0");
    text = withItem(text, "solo_mute_info", "mute_mode", "0");
    ASSERT_EQ(model.Load(text), 1);
    CEditorBlk& blocks = model.blocks();
    EXPECT_EQ(blocks.SetSoloStatus(3, true), 0);
    EXPECT_EQ(blocks.SetMuteStatus(2, true), 0);
    EXPECT_EQ(blocks.IsSoloStatus(3), 0);
    EXPECT_EQ(blocks.IsSoloMode(), 0);
    // Without solo or mute, a volume address still counts as sendable.
    EXPECT_TRUE(blocks.CheckSoloMuteStatus(0, partVolume(2).data(), 3));
}

// ---- Part assignment ----------------------------------------------------------------------------

TEST_F(EditorBlkValuesTest, PartAssignMessagesGoOutInListOrder)
{
    model.map.SetMidiCh(0x05);
    // Part-assign messages are sent at once in the map's list order. The first of them uses the
    // current channel, 5.
    model.blocks().SendPartAssignPrmChng();
    ASSERT_EQ(sent().size(), 2);
    EXPECT_EQ(sent().at(0), bytesOf({0xF0, 0x7D, 0x13, 0x4C,
                                     0x40, 0x05, 0x00, // the rule puts the channel into address byte 1
                                     0x01,
                                     0x3A, // checksum over the finished bytes
                                     0xF7}));
    // The last byte, 0x03, does not fit the checksum rule of the first message (0x80 − 0x43 =
    // 0x3D), so this entry is built differently.
    EXPECT_EQ(sent().at(1), bytesOf({0xF0, 0x7D, 0x13, 0x4C, 0x40, 0x01, 0x00, 0x02, 0x03, 0xF7}));
}

TEST(EditorBlkValues, PartAssignNeedsPartMode)
{
    PrmCtrlModel model;
    ASSERT_EQ(model.Load(withItem(fixtureBytes("midi_writes.tpm"), "common_info", "part_mode", "0")), 1);
    // With part_mode at 0, SendPartAssignPrmChng sends nothing.
    model.blocks().SendPartAssignPrmChng();
    EXPECT_TRUE(model.port0.written.isEmpty());
}

// ---- The map's side -----------------------------------------------------------------------------

TEST(PrmCtrl, PortSlotsAnswerOnlyWhileMidiIsOn)
{
    RecordingPortProxy tone;
    RecordingPortProxy surface;
    CPrmCtrl map;
    // A slot without a port answers nullptr.
    EXPECT_EQ(map.MIDI(0), nullptr);
    map.SetMIDI(&tone, 0);
    map.SetMIDI(&surface, 1);
    // Only slots 0 and 1 exist, so this call stores nothing, and slots 2 and -1 keep answering
    // nullptr.
    map.SetMIDI(&tone, 2); // no such slot
    EXPECT_EQ(map.MIDI(0), &tone);
    EXPECT_EQ(map.MIDI(1), &surface);
    EXPECT_EQ(map.MIDI(2), nullptr);
    EXPECT_EQ(map.MIDI(-1), nullptr);
    // Suppression hides every slot without forgetting the ports, so turning it off brings them
    // back.
    map.SuppressMIDI(true);
    EXPECT_EQ(map.MIDI(0), nullptr);
    EXPECT_EQ(map.MIDI(1), nullptr);
    map.SuppressMIDI(false);
    EXPECT_EQ(map.MIDI(1), &surface);
}

TEST(PrmCtrl, ValuesAsBigEndianNumbers)
{
    CPrmCtrl map;
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05};
    // Bytes are combined most significant first: two bytes 01 02 give 0x0102.
    EXPECT_EQ(map.GetCnvData(1, bytes), 0x01);
    EXPECT_EQ(map.GetCnvData(2, bytes), 0x0102);
    EXPECT_EQ(map.GetCnvData(4, bytes), 0x01020304);
    EXPECT_EQ(map.GetCnvData(5, bytes), 0x02030405); // only the last four bytes stay
    EXPECT_EQ(map.GetCnvData(0, bytes), 0);
    const uint8_t high[] = {0xFF, 0xFF, 0xFF, 0xFE};
    // 0xFFFFFFFE read as a signed 32-bit number is -2.
    EXPECT_EQ(map.GetData(high, 4), -2);
}

TEST(PrmCtrl, MultiMapIsTheControlSurfaceMap)
{
    CPrmCtrl map;
    _RCPARAM_INFO change;
    // A new map is in remote-control mode, and ChangeParam returns 0 both in that mode and after
    // SetKind(1).
    EXPECT_TRUE(map.IsRemoteCtrlMode());
    EXPECT_EQ(map.ChangeParam(&change), 0);
    map.SetKind(1);
    EXPECT_FALSE(map.IsRemoteCtrlMode());
    EXPECT_EQ(map.ChangeParam(&change), 0);

    map.SetDeviceNo(0x05);
    map.SetMidiCh(0x09);
    // Init puts kind, device number, channel and insert value back to 0, overriding the earlier
    // setters.
    map.Init();
    EXPECT_EQ(map.GetKind(), 0);
    EXPECT_EQ(map.GetDeviceNo(), 0);
    EXPECT_EQ(map.GetMidiCh(), 0);
    EXPECT_EQ(map.GetInsertValue(0), 0);
}
