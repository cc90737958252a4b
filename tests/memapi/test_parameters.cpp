/*
 * Tests the memory-API object against the shipped maps through the fixture's `core`. Writes must
 * reach the port as one system-exclusive message, mark the document and edit buffer dirty, and
 * alert matching observers on the worker thread. Reads, parameter addresses, edit states and
 * display texts must match what the memory image itself answers. `observe` registers a recording
 * widget for an element, parameter and channel, and `flushWorker` runs before alert counts are
 * checked.
 */
#include "ShippedMemAPITest.h"

#include <ResultCodes.h>
#include <SymbolicAddress.h>
#include <TestBytes.h>

#include <QSignalSpy>

using namespace ResultCodes;

namespace {

// The MAPI calls take element, parameter, channel, but the written address is element, channel,
// parameter: part volume on channel 5 goes out as 37 05 0D.
constexpr short kPart = 0x37;
constexpr short kPartVolume = 13;
constexpr short kPartRcvSw2 = 32;
// An element neither map holds.
constexpr short kNowhere = 0x7E;

// Snapshot of the multi map's memory at index 0, read after CopyFromEditBuff(0, 0). A null pointer
// yields an empty array, so before and after comparisons still work.
QByteArray multiImage(CPrmCtrl* multi)
{
    multi->CopyFromEditBuff(0, 0);
    int size = 0;
    const uint8_t* bytes = multi->GetVoiceMem(0, 0, &size);
    return bytes ? bytesOf(bytes, size) : QByteArray();
}

} // namespace

// ---- Writes ---------------------------------------------------------------------------------------

TEST_F(ShippedMemAPITest, MemAPIWrite_ReachesPortMarksDocumentAndAlertsEachObserverOnceOnWorker)
{
    PirelIMemAPI* api = core->api();
    // Bound by symbolic name: after assignServerChannel with channel 5, its element, parameter and
    // channel fields name the same address as `second`. Channel 6 checks that a neighbouring part
    // is not alerted.
    RecordingProxyWidget bound(QStringLiteral("FEkMixPart/kPartVolume"));
    ASSERT_EQ(kSuccess, api->MAPI_assignServerChannel(&bound, 5));
    RecordingProxyWidget second;
    observe(second, kPart, kPartVolume, 5);
    RecordingProxyWidget otherPart;
    observe(otherPart, kPart, kPartVolume, 6);
    QSignalSpy dirtySpy(core->qobject(), SIGNAL(onDirty(bool)));
    ASSERT_FALSE(core->qobject()->DSL_documentDirty());

    // Precondition: the stored 100 differs from 0x20, so the write is a real change.
    ASSERT_EQ(100, api->MAPI_getIndParam(kPart, kPartVolume, 5, false, nullptr));
    EXPECT_EQ(kSuccess, api->MAPI_setIndParam(bound.element, bound.parameter, bound.channel, 0x20, 0,
                                              IMemAPI::kPostNotify));
    flushWorker();

    // F0 7D 10 5C | 00 01 | address 37 05 0D | value 20 | checksum 16 | F7
    EXPECT_EQ(core->port.written,
              QList<QByteArray>{bytesOf({0xF0, 0x7D, 0x10, 0x5C, 0x00, 0x01, 0x37, 0x05, 0x0D, 0x20, 0x16, 0xF7})});
    // The new value reads back, and both dirty flags are set by a single onDirty emission.
    EXPECT_EQ(0x20, api->MAPI_getIndParam(kPart, kPartVolume, 5, false, nullptr));
    EXPECT_TRUE(core->qobject()->DSL_documentDirty());
    EXPECT_TRUE(core->qobject()->isEditBufferDirty());
    EXPECT_EQ(1, dirtySpy.count());

    // Each alert must arrive exactly once, with extra 1, on the task thread rather than the
    // calling thread.
    QThread* worker = api->MAPI_memApiTaskObject(nullptr);
    for (RecordingProxyWidget* proxy : {&bound, &second}) {
        const QList<RecordingProxyWidget::Call> calls = proxy->calls();
        ASSERT_EQ(1, calls.size());
        EXPECT_EQ(1u, calls.first().extra);
        EXPECT_EQ(worker, calls.first().thread);
    }
    EXPECT_TRUE(otherPart.calls().isEmpty());
}

// Parameter 32 of the part block is a byte of eight receive switches, observed here as element 2
// parameters 8 to 15 on the same channel.
TEST_F(ShippedMemAPITest, MemAPIWrite_ReceiveSwitchByteAlsoAlertsItsEightSwitches)
{
    PirelIMemAPI* api = core->api();
    RecordingProxyWidget byte;
    observe(byte, kPart, kPartRcvSw2, 4);
    RecordingProxyWidget switches[10];
    // Switches 7 to 16 of element 2: 8 to 15 belong to the second byte, 7 and 16 to its neighbours.
    for (int i = 0; i < 10; ++i)
        observe(switches[i], 2, 7 + i, 4);

    // XOR with 1 flips one bit, so the write always changes the value whatever it held. Index i
    // stands for switch 7 + i, so indices 1 to 8 expect one alert and 0 and 9 none.
    const int old = api->MAPI_getIndParam(kPart, kPartRcvSw2, 4, false, nullptr);
    EXPECT_EQ(kSuccess, api->MAPI_setIndParam(kPart, kPartRcvSw2, 4, old ^ 1, 0, IMemAPI::kPostNotify));
    flushWorker();

    EXPECT_EQ(1, byte.alerts());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(i >= 1 && i <= 8 ? 1 : 0, switches[i].alerts()) << "switch " << 7 + i;
}

// A part-block parameter and whether writing its current value back must still send, mark and
// alert.
struct UnchangedCase {
    short parameter;
    bool resent;
};

class UnchangedWrite : public ShippedMemAPITest, public ::testing::WithParamInterface<UnchangedCase> {};

// Bank select and program number are sent again even when unchanged: the instrument reloads the
// voice. Any other unchanged value does nothing at all.
TEST_P(UnchangedWrite, MemAPIWrite_OnlyBankAndProgramAreResentWhenUnchanged)
{
    PirelIMemAPI* api = core->api();
    const short parameter = GetParam().parameter;
    RecordingProxyWidget observer;
    observe(observer, kPart, parameter, 5);
    const int value = api->MAPI_getIndParam(kPart, parameter, 5, false, nullptr);

    // Writes back exactly the value just read.
    EXPECT_EQ(kSuccess, api->MAPI_setIndParam(kPart, parameter, 5, value, 0, IMemAPI::kPostNotify));
    flushWorker();

    EXPECT_EQ(GetParam().resent ? 1 : 0, core->port.written.size());
    EXPECT_EQ(GetParam().resent, core->qobject()->DSL_documentDirty());
    EXPECT_EQ(GetParam().resent, core->qobject()->isEditBufferDirty());
    EXPECT_EQ(GetParam().resent ? 1 : 0, observer.alerts());
    // Bytes 6 to 8 of the message are the address; parameter 2 on channel 5 should read 37 05 02.
    if (GetParam().resent && !core->port.written.isEmpty()) {
        EXPECT_EQ(core->port.written.first().mid(6, 3), bytesOf({0x37, 0x05, uint8_t(parameter)}));
    }
}

// Parameters 0 to 2 expect a resend; 3 and volume expect no message, no marking and no alert.
INSTANTIATE_TEST_SUITE_P(PartBlock, UnchangedWrite,
                         ::testing::Values(UnchangedCase{0, true}, UnchangedCase{1, true}, UnchangedCase{2, true},
                                           UnchangedCase{3, false}, UnchangedCase{kPartVolume, false}));

// Nothing is lost by marking: a refused write still marks the document and alerts, so the
// observers show what the memory really holds.
TEST_F(ShippedMemAPITest, MemAPIWrite_RefusedWriteAnswersFailureYetMarksAndAlerts)
{
    PirelIMemAPI* api = core->api();
    RecordingProxyWidget observer;
    observe(observer, kNowhere, 1, 0);
    // An element neither map holds answers 0x80000008 and sends nothing, yet the document and edit
    // buffer are still marked and the observer is alerted.
    EXPECT_EQ(int32_t(0x80000008), api->MAPI_setIndParam(kNowhere, 1, 0, 5, 0, IMemAPI::kPostNotify));
    flushWorker();
    EXPECT_TRUE(core->port.written.isEmpty());
    EXPECT_TRUE(core->qobject()->DSL_documentDirty());
    EXPECT_TRUE(core->qobject()->isEditBufferDirty());
    EXPECT_EQ(1, observer.alerts());
}

TEST_F(ShippedMemAPITest, MemAPIWrite_SuspendedNotificationsAlertNothing)
{
    PirelIMemAPI* api = core->api();
    RecordingProxyWidget observer;
    observe(observer, kPart, kPartVolume, 2);
    // The message still goes out while notifications are suspended. No alert follows even after
    // resuming and flushing, so suspended alerts are dropped, not queued.
    api->MAPI_suspendNotifications(true);
    EXPECT_EQ(kSuccess, api->MAPI_setIndParam(kPart, kPartVolume, 2, 7, 0, IMemAPI::kPostNotify));
    api->MAPI_suspendNotifications(false);
    flushWorker();
    EXPECT_EQ(1, core->port.written.size());
    EXPECT_EQ(0, observer.alerts());
}

// The edit-voice name binds a voice-block address that only the voice map holds.
TEST_F(ShippedMemAPITest, VoiceBlockAddress_ReadAndWrittenOnTheVoiceMapOnly)
{
    PirelIMemAPI* api = core->api();
    // The name resolves to element 0x40, channel 0x70, parameter 0, hence the MAPI arguments 0x40,
    // 0, 0x70.
    RecordingProxyWidget name(QStringLiteral("00kNormalCommonExtra/kNrmComVoiceName1"));
    ASSERT_EQ(kSuccess, api->MAPI_assignServerChannel(&name, 3));
    ASSERT_TRUE(name.m_connected);
    EXPECT_EQ(0x40, name.element);
    EXPECT_EQ(0x70, name.channel);
    EXPECT_EQ(0, name.parameter);
    // Taken before the write to prove the multi map is left untouched.
    const QByteArray multiBefore = multiImage(core->multi());

    const uint8_t address[3] = {0x40, 0x70, 0x00};
    uint8_t* stored = nullptr;
    uint8_t size = 0;
    // GetData takes the address in element, channel, parameter order, like the wire message.
    ASSERT_TRUE(core->voice()->GetData(0, address, stored, size));
    EXPECT_EQ(int(stored[0]), api->MAPI_getIndParam(0x40, 0, 0x70, false, nullptr));
    // Name characters end at '~'; the multi map would answer 0.
    EXPECT_EQ('~', api->MAPI_getIndParamMax(0x40, 0, 0x70, nullptr));

    // 'Q' is 0x51, the value byte expected in the message.
    EXPECT_EQ(kSuccess, api->MAPI_setIndParam(0x40, 0, 0x70, 'Q', 0, IMemAPI::kPostNotify));
    flushWorker();

    // F0 7D 10 5C | 00 01 | address 40 70 00 | value 51 | checksum 7E | F7
    EXPECT_EQ(core->port.written,
              QList<QByteArray>{bytesOf({0xF0, 0x7D, 0x10, 0x5C, 0x00, 0x01, 0x40, 0x70, 0x00, 0x51, 0x7E, 0xF7})});
    ASSERT_TRUE(core->voice()->GetData(0, address, stored, size));
    EXPECT_EQ('Q', stored[0]);
    EXPECT_EQ('Q', api->MAPI_getIndParam(0x40, 0, 0x70, false, nullptr));
    EXPECT_EQ(1, name.alerts());
    EXPECT_EQ(multiBefore, multiImage(core->multi()));

    QString text;
    // Argument order is channel, kind, text, then value, element and parameter; kind 1 asks for a
    // name.
    EXPECT_EQ(kSuccess, api->MAPI_getDisplayStringForValue(0x70, 1, &text, nullptr, 0, 0, 0x40, 0));
    EXPECT_FALSE(text.isEmpty());
    bool shown = false;
    bool editable = false;
    EXPECT_EQ(kSuccess, api->MAPI_getIndParamEditState(0x40, 0, 0x70, shown, editable));
    EXPECT_TRUE(editable);
}

// The multi map's own board block under 4C 20 stays on the multi map.
TEST_F(ShippedMemAPITest, VoiceBlockAddress_MultiMapAddressesStayOnTheMultiMap)
{
    const uint8_t address[3] = {0x4C, 0x20, 0x00};
    PRMINFO info;
    // Skipped rather than failed when the shipped multi map lacks the address.
    if (!core->multi()->GetPrmInfo(0, address, info))
        GTEST_SKIP() << "the shipped multi map has no board block";
    PirelIMemAPI* api = core->api();
    const int old = api->MAPI_getIndParam(0x4C, 0, 0x20, false, nullptr);
    // Choose whichever bound differs from the current value: if it sits at the minimum, write the
    // maximum, otherwise the minimum.
    const int value = old == api->MAPI_getIndParamMin(0x4C, 0, 0x20, nullptr)
                          ? api->MAPI_getIndParamMax(0x4C, 0, 0x20, nullptr)
                          : api->MAPI_getIndParamMin(0x4C, 0, 0x20, nullptr);
    ASSERT_NE(old, value);
    // Empty when the voice map has no data at that address, so equality still holds if it never
    // had any.
    const QByteArray voiceBefore = [&] {
        uint8_t* stored = nullptr;
        uint8_t size = 0;
        return core->voice()->GetData(0, address, stored, size) && stored ? bytesOf(stored, size) : QByteArray();
    }();
    EXPECT_EQ(kSuccess, api->MAPI_setIndParam(0x4C, 0, 0x20, value, 0, IMemAPI::kPostNotify));
    uint8_t* stored = nullptr;
    uint8_t size = 0;
    ASSERT_TRUE(core->multi()->GetData(0, address, stored, size));
    EXPECT_EQ(value, api->MAPI_getIndParam(0x4C, 0, 0x20, false, nullptr));
    const QByteArray voiceAfter =
        core->voice()->GetData(0, address, stored, size) && stored ? bytesOf(stored, size) : QByteArray();
    EXPECT_EQ(voiceBefore, voiceAfter);
}

// ---- Reads and addresses --------------------------------------------------------------------------

TEST_F(ShippedMemAPITest, MemAPIRead_CountsAndAddressesAreTheMultiMaps)
{
    PirelIMemAPI* api = core->api();
    int32_t status = -1;
    // Element and parameter counts come from the memory image; status is set to 0 on success.
    EXPECT_EQ(core->memory()->GetNumElements(), api->MAPI_getNumElements(&status));
    EXPECT_EQ(0, status);
    ASSERT_GT(api->MAPI_getNumElements(nullptr), 0);
    const int params = api->MAPI_getNumParams(0, &status);
    EXPECT_EQ(core->memory()->GetNumParams(0), params);
    ASSERT_GT(params, 0);

    uint8_t address[3] = {0, 0, 0};
    uint8_t expected[3] = {0, 0, 0};
    // Index params - 1 is the last valid one and returns 0; one past the end returns 1.
    EXPECT_EQ(0, api->MAPI_getParamAddress(0, params - 1, address));
    ASSERT_TRUE(core->memory()->GetParamAddress(0, params - 1, expected));
    EXPECT_EQ(bytesOf(expected, 3), bytesOf(address, 3));
    EXPECT_EQ(1, api->MAPI_getParamAddress(0, params, address));

    unsigned blockFlags = 0;
    unsigned char* parameterFlags = nullptr;
    // Returns the parameter count and hands back a pointer to the per-parameter flags.
    EXPECT_EQ(params, api->MAPI_getBlkAndParamDirtyFlag(0, blockFlags, parameterFlags));
    EXPECT_NE(nullptr, parameterFlags);
    // The virtual elements count as marked for every bit.
    EXPECT_EQ(kSuccess, api->MAPI_getIndParamDirty(1, 1, 0, 0x80, false));
}

TEST_F(ShippedMemAPITest, MemAPIRead_EditStateOfAnUnknownAddressFails)
{
    bool first = false;
    bool second = false;
    // Unknown element fails with 0x80000008; for part volume the second flag reports it editable.
    EXPECT_EQ(int32_t(0x80000008), core->api()->MAPI_getIndParamEditState(kNowhere, 0, 0, first, second));
    EXPECT_EQ(kSuccess, core->api()->MAPI_getIndParamEditState(kPart, kPartVolume, 0, first, second));
    EXPECT_TRUE(second);
}

// ---- Display texts --------------------------------------------------------------------------------

struct DisplayCase {
    // Kind selects the memory call; the other fields feed its arguments in that call's own order.
    int kind;
    short channel;
    int value;
    short element;
    short parameter;
};

class DisplayKind : public ShippedMemAPITest, public ::testing::WithParamInterface<DisplayCase> {};

// Each kind asks the memory image the question of its own, with the arguments in its order.
TEST_P(DisplayKind, MemAPIDisplay_KindAsksItsMemoryCall)
{
    const DisplayCase c = GetParam();
    CSynthMemory* memory = core->memory();
    // A call that finds nothing leaves the text alone.
    const QString unset = QStringLiteral("unset");
    QString expected = unset;
    // Kinds 1 to 7 each map to one memory call; any other kind, here 0 and 9, falls back to
    // GetDisplayString.
    switch (c.kind) {
    case 1: memory->GetParameterNameString(c.element, c.channel, c.parameter, expected); break;
    case 2: memory->GetVoiceNameString(c.channel, c.value, expected); break;
    case 3: memory->GetVoiceBulkReceiveName(c.value, expected); break;
    case 4: memory->GetVoiceBulkSendName(c.value, expected); break;
    case 5: memory->GetBankNameString(c.channel, expected); break;
    case 6: memory->GetVoiceShortNameString(c.channel, c.value, expected); break;
    case 7: memory->GetVoiceNameString(c.channel, c.value, c.parameter, c.element, expected); break;
    default: memory->GetDisplayString(c.element, c.channel, c.parameter, expected, c.value); break;
    }
    // The shipped banks have no short names.
    if (c.kind != 6) {
        EXPECT_NE(unset, expected);
    }
    QString text = unset;
    EXPECT_EQ(kSuccess, core->api()->MAPI_getDisplayStringForValue(c.channel, c.kind, &text, nullptr, c.value, 0,
                                                                    c.element, c.parameter));
    EXPECT_EQ(expected, text);
}

// The last two cases share arguments and differ only in kind, both reaching the default branch.
INSTANTIATE_TEST_SUITE_P(ShippedMaps, DisplayKind,
                         ::testing::Values(DisplayCase{1, 5, 0, kPart, kPartVolume}, DisplayCase{2, 0, 1, 0, 0},
                                           DisplayCase{3, 0, 0, 0, 0}, DisplayCase{4, 0, 0, 0, 0},
                                           DisplayCase{5, 0, 0, 0, 0}, DisplayCase{6, 0, 1, 0, 0},
                                           DisplayCase{7, 0, 1, 0, 0}, DisplayCase{0, 5, 64, kPart, 14},
                                           DisplayCase{9, 5, 64, kPart, 14}));

TEST_F(ShippedMemAPITest, MemAPIDisplay_WithoutDisplayTextTheDecimalValue)
{
    QString text = QStringLiteral("old");
    // An element without display text formats the value in decimal and replaces the old text;
    // negatives keep their sign, so -3 gives "-3".
    EXPECT_EQ(kSuccess, core->api()->MAPI_getDisplayStringForValue(0, 0, &text, nullptr, 64, 0, kNowhere, 0));
    EXPECT_EQ(QStringLiteral("64"), text);
    EXPECT_EQ(kSuccess, core->api()->MAPI_getDisplayStringForValue(0, 0, &text, nullptr, -3, 0, kNowhere, 0));
    EXPECT_EQ(QStringLiteral("-3"), text);
}
