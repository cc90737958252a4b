#include "RemoteCtrlMngProbe.h"
#include "SurfaceFixture.h"

#include <CVoiceBanks.h>

#include <QSignalSpy>

#include <array>
#include <deque>
#include <set>
#include <vector>

namespace {

const QString kDataTree = QStringLiteral(VORN_DATA_DIR);
// A map with what the shipped one lacks: a four-slot parameter repeated over the middle byte
// (30 0n 00) and a part parameter 27 that is not shown.
const QString kBridgeTree = QStringLiteral("remote/bridge");

constexpr unsigned long kRelative = 0;
constexpr unsigned long kAbsolute = 1;
constexpr unsigned long kDefault = 2;

constexpr uint8_t kPart = 0x37;
constexpr uint8_t kVolume = 0x0D;
constexpr uint8_t kOutputSelect = 0x1E;
constexpr uint8_t kInsertionFirst = 0x4D;

using Address = std::array<int, 3>;

} // namespace

// A memory image whose surface fields are read and changed through the manager, with the window
// requests it raises and what reached the instrument's port.
class BridgeTest : public SurfaceFixture {
protected:
    bool start(const QString& tree)
    {
        if (!build(tree) || !manager())
            return false;
        requests = std::make_unique<QSignalSpy>(manager(), &CRemoteCtrlMng::openGuiWindow);
        drainQueue();
        return requests->isValid();
    }

    // A field as the surface's pages fill it: the value, the further words and shown 0.
    _RCPARAM_INFO& field(uint8_t high, uint8_t mid, uint8_t low, uint16_t function = 0, uint16_t argument = 0)
    {
        m_fields.emplace_back();
        Field& f = m_fields.back();
        f.address = {high, mid, low};
        f.info.midiType = 0;
        f.info.address = f.address.data();
        f.info.specialFunction = function;
        f.info.specialArgument = argument;
        return f.info;
    }

    // The stored byte at the address, -1 when there is none.
    int stored(uint8_t high, uint8_t mid, uint8_t low) const
    {
        const uint8_t address[3] = {high, mid, low};
        uint8_t bytes[8] = {};
        return multi()->GetData(0, address, bytes) ? bytes[0] : -1;
    }
    // Stores a byte as a dump would: nothing sent, nothing reported.
    void store(uint8_t high, uint8_t mid, uint8_t low, uint8_t value)
    {
        const uint8_t address[3] = {high, mid, low};
        bool linked = false;
        ASSERT_TRUE(multi()->SetData(0, address, &value, linked, LINK_OFF, MIDI_OFF, true, 0));
    }

    // Every address the map has queued as changed since the last drain.
    std::set<Address> drainQueue()
    {
        std::set<Address> queued;
        int type = 0;
        int part = 0;
        int parameter = 0;
        while (multi()->GetEditorAddressChange(type, part, parameter))
            queued.insert({type, part, parameter});
        return queued;
    }

    // Whether a message to the instrument carries the address followed by the value.
    static bool carries(const QByteArray& message, const _RCPARAM_INFO& info, uint8_t value)
    {
        QByteArray expected(reinterpret_cast<const char*>(info.address), 3);
        expected.append(char(value));
        return message.contains(expected);
    }

    int reported() { return RemoteCtrlMngProbe::reportedChanges(*manager()); }

    std::unique_ptr<QSignalSpy> requests;

private:
    struct Field {
        std::array<uint8_t, 3> address{};
        _RCPARAM_INFO info;
    };
    std::deque<Field> m_fields;
};

// ---- Numbers ----------------------------------------------------------------------------------

// Values of any size: only the bytes present are read or written, so a one- to three-byte value
// never reaches before its buffer (each buffer is exactly its size, for the address checker).
TEST(ParamBridgeNumbers, ParamBridge_NumbersTouchOnlyTheBytesPresent)
{
    struct Case {
        int length;
        std::vector<uint8_t> bytes;
        int value;
        std::vector<uint8_t> written; // 0x11223344 written back
    };
    const Case cases[] = {
        {1, {0x7F}, 0x7F, {0x44}},
        {2, {0x01, 0x02}, 0x0102, {0x33, 0x44}},
        {3, {0x01, 0x02, 0x03}, 0x010203, {0x22, 0x33, 0x44}},
        {4, {0xFF, 0xFF, 0xFF, 0xFE}, -2, {0x11, 0x22, 0x33, 0x44}},
        {6, {0xAA, 0xBB, 0x01, 0x02, 0x03, 0x04}, 0x01020304, {0, 0, 0x11, 0x22, 0x33, 0x44}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::unique_ptr<uint8_t[]> bytes(new uint8_t[size_t(c.length)]);
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.get());
        EXPECT_EQ(c.value, CRemoteCtrlMng::GetCnvData(c.length, bytes.get()));
        CRemoteCtrlMng::ConvDwordToData(c.length, 0x11223344ul, bytes.get());
        EXPECT_EQ(c.written, std::vector<uint8_t>(bytes.get(), bytes.get() + c.length));
    }
    EXPECT_EQ(0, CRemoteCtrlMng::GetCnvData(0, nullptr));
}

// ---- Failures ---------------------------------------------------------------------------------

TEST_F(BridgeTest, ParamBridge_UnknownAddressOrNoMapAnswersZero)
{
    ASSERT_TRUE(start(kDataTree));
    CRemoteCtrlMng unbound;
    struct Target {
        const char* name;
        CRemoteCtrlMng* manager;
        std::array<uint8_t, 3> address;
    };
    const Target targets[] = {
        {"address not in the map", manager(), {0x7F, 0x7F, 0x7F}},
        {"no map", &unbound, {kPart, 0x00, kVolume}},
    };
    const qsizetype sent = port0.written.size();
    for (const Target& target : targets) {
        SCOPED_TRACE(target.name);
        _RCPARAM_INFO info;
        info.address = target.address.data();
        QString text = QStringLiteral("before");
        long min = -5;
        long max = -5;
        EXPECT_EQ(0, target.manager->GetParam(&info, text, 1, 0));
        EXPECT_EQ(0, target.manager->GetParam(&info, text, 1, kDefault));
        EXPECT_EQ(0, target.manager->GetParamName(&info, text, 0));
        EXPECT_EQ(0, target.manager->GetParamRange(&info, min, max));
        for (unsigned long kind : {kRelative, kAbsolute, kDefault}) {
            info.value = 3;
            EXPECT_EQ(0, target.manager->ChangeDocumentParam(&info, text, 1, kind));
        }
        EXPECT_EQ(0, info.shown);
        EXPECT_EQ(QStringLiteral("before"), text);
        EXPECT_EQ(-5, min);
        EXPECT_EQ(nullptr, target.manager->LastChangedAddress());
    }
    EXPECT_EQ(sent, port0.written.size());
    EXPECT_EQ(0, requests->count());
}

// ---- Reads ------------------------------------------------------------------------------------

TEST_F(BridgeTest, ParamBridge_ReadsValueTextNameAndRange)
{
    ASSERT_TRUE(start(kDataTree));
    CRemoteCtrlMng& mng = *manager();
    store(kPart, 0x02, kOutputSelect, 3); // "Assign L&R", ten characters

    struct Case {
        const char* name;
        uint8_t mid;
        uint8_t low;
        unsigned long longText;
        int value;
        const char* text;
    };
    const Case cases[] = {
        {"display text, short", 0x02, kOutputSelect, 0, 3, "Assign"},
        {"display text, long", 0x02, kOutputSelect, 1, 3, "Assign L&R"},
        {"number style", 0x02, kVolume, 0, 100, "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _RCPARAM_INFO& info = field(kPart, c.mid, c.low);
        QString text;
        ASSERT_EQ(1, mng.GetParam(&info, text, c.longText, 0));
        EXPECT_EQ(c.value, info.value);
        EXPECT_EQ(QString::fromLatin1(c.text), text);
        EXPECT_EQ(1, info.shown);
    }

    // The default is a number only: the text on the field stays, uncut.
    _RCPARAM_INFO& output = field(kPart, 0x02, kOutputSelect);
    QString text = QStringLiteral("0123456789");
    ASSERT_EQ(1, mng.GetParam(&output, text, 0, kDefault));
    EXPECT_EQ(0, output.value);
    EXPECT_EQ(1, output.shown);
    EXPECT_EQ(QStringLiteral("0123456789"), text);

    _RCPARAM_INFO& volume = field(kPart, 0x02, kVolume);
    ASSERT_EQ(1, mng.GetParamName(&volume, text, 0));
    EXPECT_EQ(QStringLiteral("Volume"), text);
    EXPECT_EQ(1, volume.shown);
    long min = -1;
    long max = -1;
    ASSERT_EQ(1, mng.GetParamRange(&volume, min, max));
    EXPECT_EQ(0, min);
    EXPECT_EQ(127, max);
}

// A parameter without a display style reads as its number and is not shown.
TEST_F(BridgeTest, ParamBridge_HiddenParameterReadsItsNumberNotShown)
{
    ASSERT_TRUE(start(kBridgeTree));
    _RCPARAM_INFO& hold = field(kPart, 0x01, 0x27);
    hold.shown = 1;
    QString text;
    ASSERT_EQ(1, manager()->GetParam(&hold, text, 0, 0));
    EXPECT_EQ(0x40, hold.value);
    EXPECT_EQ(QStringLiteral("64"), text);
    EXPECT_EQ(0, hold.shown);
    hold.shown = 1;
    ASSERT_EQ(1, manager()->GetParamName(&hold, text, 0));
    EXPECT_EQ(QStringLiteral("PartHold"), text);
    EXPECT_EQ(0, hold.shown);
}

// ---- Changes ----------------------------------------------------------------------------------

// Each change stores the value once with its message to the instrument, is the last changed
// address, asks for the document's redraw and is not reported back as a change of the map.
TEST_F(BridgeTest, ParamBridge_ChangesStoreOnceAndRequestARedraw)
{
    ASSERT_TRUE(start(kDataTree));
    CRemoteCtrlMng& mng = *manager();
    struct Case {
        const char* name;
        int before;
        unsigned long kind;
        int value;
        int after;
    };
    const Case cases[] = {
        {"relative up", 100, kRelative, 5, 105},
        {"relative down", 100, kRelative, -7, 93},
        {"clamped at the maximum", 120, kRelative, 100, 127},
        {"clamped at the minimum", 0, kRelative, -10, 0},
        {"absolute", 100, kAbsolute, 42, 42},
        {"default", 7, kDefault, 99, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store(kPart, 0x03, kVolume, uint8_t(c.before));
        _RCPARAM_INFO& info = field(kPart, 0x03, kVolume);
        info.value = c.value;
        const qsizetype sent = port0.written.size();
        const int requested = requests->count();
        const int reportedBefore = reported();
        QString text;
        ASSERT_EQ(1, mng.ChangeDocumentParam(&info, text, 0, c.kind));
        EXPECT_EQ(c.after, stored(kPart, 0x03, kVolume));
        EXPECT_EQ(c.after, info.value);
        EXPECT_EQ(QString::asprintf("%3d", c.after), text); // the volume style pads to three
        EXPECT_EQ(1, info.shown);
        ASSERT_EQ(sent + 1, port0.written.size());
        EXPECT_TRUE(carries(port0.written.last(), info, uint8_t(c.after)));
        EXPECT_EQ(info.address, mng.LastChangedAddress());
        ASSERT_EQ(requested + 1, requests->count());
        EXPECT_EQ((QList<QVariant>{-1, -1, -1}), requests->last());
        EXPECT_EQ(reportedBefore, reported());
    }
    _RCPARAM_INFO& info = field(kPart, 0x03, kVolume);
    QString text;
    EXPECT_EQ(0, mng.ChangeDocumentParam(&info, text, 0, 3)); // no such kind
}

// ---- Select type: steps that walk category by category ------------------------------------------

// The reverb type's categories: Off 0, Hall 1-2, Room 3-4, Stage 5, Plate 6.
TEST_F(BridgeTest, SelectType_StepsWalkTheCategories)
{
    ASSERT_TRUE(start(kDataTree));
    CRemoteCtrlMng& mng = *manager();
    struct Case {
        int from;
        int step;
        int to;
    };
    const Case cases[] = {
        {0, 1, 1},   {0, 5, 1},   {1, 1, 2},   {2, 1, 3},   {2, 9, 3},  {4, 1, 5},  {5, 3, 6},
        {6, 1, 6},   {6, 10, 6},  {3, -1, 2},  {3, -7, 2},  {1, -1, 0}, {1, -4, 0}, {0, -1, 0},
        {4, -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " by " << c.step);
        store(0x36, 0x01, 0x00, uint8_t(c.from));
        _RCPARAM_INFO& info = field(0x36, 0x01, 0x00, 0x11, 0);
        info.value = c.step;
        QString text;
        ASSERT_EQ(1, mng.ChangeDocumentParam(&info, text, 1, kRelative));
        EXPECT_EQ(c.to, stored(0x36, 0x01, 0x00));
        EXPECT_EQ(c.to, info.value);
        EXPECT_EQ(1, info.shown);
    }
}

TEST_F(BridgeTest, SelectType_TextIsTheCategoryAndTheTablesText)
{
    ASSERT_TRUE(start(kDataTree));
    CRemoteCtrlMng& mng = *manager();
    store(0x36, 0x01, 0x00, 2);
    _RCPARAM_INFO& info = field(0x36, 0x01, 0x00, 0x11, 0);
    QString text;
    ASSERT_EQ(1, mng.GetParam(&info, text, 1, 0));
    EXPECT_EQ(QStringLiteral("Hall:Hall 2"), text);
    EXPECT_EQ(2, info.value);
    EXPECT_EQ(1, info.shown);
    ASSERT_EQ(1, mng.GetParam(&info, text, 0, 0));
    EXPECT_EQ(QStringLiteral("H:Hall"), text);

    // A step answers the new category's text, as the field asked for it.
    info.value = 1;
    ASSERT_EQ(1, mng.ChangeDocumentParam(&info, text, 1, kRelative));
    EXPECT_EQ(QStringLiteral("Room:Room 1"), text);
    ASSERT_EQ(1, mng.ChangeDocumentParam(&info, text, 0, kDefault));
    EXPECT_EQ(0, stored(0x36, 0x01, 0x00));
    EXPECT_EQ(QStringLiteral("-:No Effect"), text);

    // An absolute value is the plain parameter's, shown through the categories again.
    info.value = 5;
    ASSERT_EQ(1, mng.ChangeDocumentParam(&info, text, 1, kAbsolute));
    EXPECT_EQ(5, stored(0x36, 0x01, 0x00));
    EXPECT_EQ(QStringLiteral("Stage:Stage"), text);

    // A list without categories leaves the field to the plain parameter.
    _RCPARAM_INFO& plain = field(0x36, 0x01, 0x00, 0x11, 5);
    ASSERT_EQ(1, mng.GetParam(&plain, text, 1, 0));
    EXPECT_EQ(QStringLiteral("Stage"), text);
}

// ---- Insertion switches -----------------------------------------------------------------------

// Parts go into the four insertion slots and out again; a fifth part finds no free slot.
TEST_F(BridgeTest, Insertion_ToggleFillsAndFreesTheFourSlots)
{
    ASSERT_TRUE(start(kDataTree));
    CRemoteCtrlMng& mng = *manager();
    for (uint8_t slot = 0; slot < 4; ++slot)
        store(0x36, 0x00, uint8_t(kInsertionFirst + slot), 127);

    struct Case {
        int part;
        unsigned long kind;
        int step;
        int value;
        std::array<int, 4> held;
    };
    const Case cases[] = {
        {0, kAbsolute, 0, 1, {0, 127, 127, 127}},
        {1, kAbsolute, 0, 1, {0, 1, 127, 127}},
        {2, kRelative, 1, 1, {0, 1, 2, 127}},
        {3, kAbsolute, 0, 1, {0, 1, 2, 3}},
        {4, kAbsolute, 0, 0, {0, 1, 2, 3}},
        {1, kAbsolute, 0, 0, {0, 127, 2, 3}},
        {4, kRelative, 1, 1, {0, 4, 2, 3}},
        {2, kRelative, -1, 0, {0, 4, 127, 3}},
        {0, kDefault, 0, 0, {127, 4, 127, 3}},
        {3, kRelative, 5, 1, {127, 4, 127, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "part " << c.part << " kind " << c.kind << " step " << c.step);
        _RCPARAM_INFO& info = field(0x36, 0x00, kInsertionFirst, 0x25, uint16_t(c.part));
        info.value = c.step;
        const int requested = requests->count();
        QString text;
        ASSERT_EQ(1, mng.ChangeDocumentParam(&info, text, 0, c.kind));
        EXPECT_EQ(c.value, info.value);
        EXPECT_EQ(QString::number(c.value), text);
        EXPECT_EQ(1, info.shown);
        EXPECT_EQ(info.address, mng.LastChangedAddress());
        EXPECT_EQ(requested + 1, requests->count());
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_EQ(c.held[size_t(slot)], stored(0x36, 0x00, uint8_t(kInsertionFirst + slot))) << "slot " << slot;

        _RCPARAM_INFO& read = field(0x36, 0x00, kInsertionFirst, 0x25, uint16_t(c.part));
        ASSERT_EQ(1, mng.GetParam(&read, text, 0, 0));
        EXPECT_EQ(c.value, read.value);
        EXPECT_EQ(1, read.shown);
    }
    // The slots' own writes are reported back through the map, as any of its writes.
    EXPECT_LT(0, reported());
}

// The other reading: the field's parameter and its next three repeats compared with the part.
TEST_F(BridgeTest, Insertion_ReadsTheFourRepeatsOfTheField)
{
    ASSERT_TRUE(start(kBridgeTree));
    CRemoteCtrlMng& mng = *manager();
    const uint8_t values[4] = {5, 127, 9, 2};
    for (uint8_t r = 0; r < 4; ++r)
        store(0x30, r, 0x00, values[r]);

    struct Case {
        int part;
        int value;
    };
    for (const Case& c : {Case{5, 1}, Case{9, 1}, Case{2, 1}, Case{127, 1}, Case{3, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.part);
        _RCPARAM_INFO& info = field(0x30, 0x00, 0x00, 0x20, uint16_t(c.part));
        QString text;
        ASSERT_EQ(1, mng.GetParam(&info, text, 0, 0));
        EXPECT_EQ(c.value, info.value);
        EXPECT_EQ(QString::number(c.value), text);
        EXPECT_EQ(1, info.shown);
    }

    // A repeat that cannot be read ends the search with nothing set: the parts' level has two
    // repeats only.
    _RCPARAM_INFO& level = field(kPart, 0x00, 0x30, 0x20, 99);
    level.value = -4;
    QString text = QStringLiteral("as before");
    ASSERT_EQ(1, mng.GetParam(&level, text, 1, 0));
    EXPECT_EQ(-4, level.value);
    EXPECT_EQ(0, level.shown);
    EXPECT_EQ(QStringLiteral("as before"), text);
}

// ---- Sustain ----------------------------------------------------------------------------------

TEST_F(BridgeTest, Sustain_FilledWhenThePartHasNoSustainShown)
{
    ASSERT_TRUE(start(kBridgeTree));
    CRemoteCtrlMng& mng = *manager();
    _RCPARAM_INFO& info = field(kPart, 0x01, 0x30, 0x23, 0);
    info.shown = 1;
    QString text = QStringLiteral("kept");
    ASSERT_EQ(1, mng.GetParam(&info, text, 1, 0));
    EXPECT_EQ(0, info.shown);
    EXPECT_EQ(QStringLiteral("kept"), text);

    const qsizetype sent = port0.written.size();
    info.value = 5;
    ASSERT_EQ(1, mng.ChangeDocumentParam(&info, text, 1, kRelative));
    EXPECT_EQ(0x11, stored(kPart, 0x01, 0x30));
    EXPECT_EQ(sent, port0.written.size());
    EXPECT_EQ(0, info.shown);
}

// On the shipped map the part's parameter 27 is shown, so the field is its own parameter.
TEST_F(BridgeTest, Sustain_ShowsTheFieldsOwnParameterOtherwise)
{
    ASSERT_TRUE(start(kDataTree));
    CRemoteCtrlMng& mng = *manager();
    _RCPARAM_INFO& info = field(kPart, 0x01, kVolume, 0x23, 0);
    QString text;
    ASSERT_EQ(1, mng.GetParam(&info, text, 1, 0));
    EXPECT_EQ(100, info.value);
    EXPECT_EQ(1, info.shown);
    info.value = 5;
    ASSERT_EQ(1, mng.ChangeDocumentParam(&info, text, 1, kRelative));
    EXPECT_EQ(105, stored(kPart, 0x01, kVolume));
}

// ---- Voice number and voice bank --------------------------------------------------------------

// The shipped voice-bank table, as the steps across its ends need it.
class VoiceFieldTest : public BridgeTest {
protected:
    struct Bank {
        int msb;
        int lsb;
        int voices;
    };

    void SetUp() override
    {
        ASSERT_TRUE(start(kDataTree));
        banks = memory->GetVoiceBanks();
        ASSERT_NE(nullptr, banks);
        ASSERT_EQ(banks, manager()->VoiceBanks());
        for (int id = 0; id < banks->GetBankCount(); ++id) {
            int kind = 0;
            Bank bank{};
            QString name;
            QString second;
            ASSERT_TRUE(banks->GetBankByID(id, kind, bank.msb, bank.lsb, name, second, nullptr));
            bank.voices = banks->GetNumVoices(bank.msb, bank.lsb);
            list.push_back(bank);
        }
        // Stored voices in the first bank and the two user banks; the others name none.
        ASSERT_EQ(8u, list.size());
        ASSERT_EQ(32, list[kPreset1].voices);
        ASSERT_EQ(0, list[kPreset2].voices);
        ASSERT_EQ(0, list[kUser1 - 1].voices);
        ASSERT_EQ(128, list[kUser1].voices);
        ASSERT_EQ(128, list[kUser2].voices);
    }

    static constexpr size_t kPreset1 = 0;
    static constexpr size_t kPreset2 = 1;
    static constexpr size_t kUser1 = 4;
    static constexpr size_t kUser2 = 5;

    // Puts part `part` on voice (bank id, program) without a message.
    void select(int part, int id, int program)
    {
        store(kPart, uint8_t(part), 0, uint8_t(list[size_t(id)].msb));
        store(kPart, uint8_t(part), 1, uint8_t(list[size_t(id)].lsb));
        store(kPart, uint8_t(part), 2, uint8_t(program));
    }
    std::array<int, 3> voiceOf(int part) const
    {
        return {stored(kPart, uint8_t(part), 0), stored(kPart, uint8_t(part), 1), stored(kPart, uint8_t(part), 2)};
    }
    std::array<int, 3> voiceAt(int id, int program) const
    {
        return {list[size_t(id)].msb, list[size_t(id)].lsb, program};
    }
    QString shortName(int id, int program) const
    {
        QString name;
        banks->GetVoiceNameShort(list[size_t(id)].msb, list[size_t(id)].lsb, program, name);
        return name;
    }
    // Every part's voice but `part`'s.
    std::vector<std::array<int, 3>> otherParts(int part) const
    {
        std::vector<std::array<int, 3>> voices;
        for (int p = 0; p < 16; ++p) {
            if (p != part)
                voices.push_back(voiceOf(p));
        }
        return voices;
    }

    CVoiceBanks* banks = nullptr;
    std::vector<Bank> list;
};

// Part 5's voice stepped across both ends of the banks; the other parts keep theirs.
TEST_F(VoiceFieldTest, VoiceNumber_StepsAcrossBankEnds)
{
    CRemoteCtrlMng& mng = *manager();
    const int part = 5;
    struct Case {
        const char* name;
        int id;
        int program;
        unsigned long kind;
        int step;
        int toId;
        int toProgram;
    };
    const Case cases[] = {
        {"one up", kPreset1, 0, kRelative, 1, kPreset1, 1},
        {"many up", kUser1, 3, kRelative, 100, kUser1, 103},
        {"below the first bank", kPreset1, 0, kRelative, -1, kPreset1, 0},
        {"below another bank", kUser2, 0, kRelative, -1, kUser1, 127},
        {"below a bank after one without voices", kUser1, 0, kRelative, -1, kUser1, 0},
        {"past a bank's last voice", kUser1, 127, kRelative, 1, kUser2, 0},
        {"far past a bank's last voice", kUser1, 100, kRelative, 50, kUser2, 0},
        {"into a bank without named voices", kPreset1, 31, kRelative, 1, kPreset2, 0},
        {"default", kUser2, 9, kDefault, 0, kUser2, 0},
        {"absolute writes the voice back", kPreset1, 1, kAbsolute, 0, kPreset1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(part, c.id, c.program);
        const auto others = otherParts(part);
        _RCPARAM_INFO& info = field(kPart, uint8_t(part), 0, 0x21, 0);
        info.value = c.step;
        const qsizetype sent = port0.written.size();
        QString text;
        ASSERT_EQ(1, mng.ChangeDocumentParam(&info, text, 1, c.kind));
        EXPECT_EQ(voiceAt(c.toId, c.toProgram), voiceOf(part));
        EXPECT_EQ(c.toProgram, info.value);
        EXPECT_EQ(shortName(c.toId, c.toProgram), text);
        EXPECT_EQ(1, info.shown);
        EXPECT_EQ(others, otherParts(part));
        // Bank MSB, bank LSB and program reach the instrument in that order, unchanged ones too.
        ASSERT_LE(sent + 3, port0.written.size());
        const auto expected = voiceAt(c.toId, c.toProgram);
        for (int k = 0; k < 3; ++k) {
            _RCPARAM_INFO& sentField = field(kPart, uint8_t(part), uint8_t(k));
            EXPECT_TRUE(carries(port0.written.at(sent + k), sentField, uint8_t(expected[size_t(k)]))) << "byte " << k;
        }
        EXPECT_EQ(info.address, mng.LastChangedAddress());

        // Read back; a voice without a name reads as the plain bank MSB.
        _RCPARAM_INFO& read = field(kPart, uint8_t(part), 0, 0x21, 0);
        ASSERT_EQ(1, mng.GetParam(&read, text, 1, 0));
        if (list[size_t(c.toId)].voices > 0) {
            EXPECT_EQ(c.toProgram, read.value);
            EXPECT_EQ(shortName(c.toId, c.toProgram), text);
        } else {
            EXPECT_EQ(list[size_t(c.toId)].msb, read.value);
        }
    }
}

// The program is written last and runs the trigger rules: a stored voice's settings come into
// the part; the three voice addresses are queued as changed.
TEST_F(VoiceFieldTest, VoiceNumber_ProgramRunsTheTriggerAndQueuesThreeAddresses)
{
    CRemoteCtrlMng& mng = *manager();
    const int part = 9;
    // The first shipped bank holds stored voices: its program change copies them.
    select(part, kPreset1, 0);
    drainQueue();
    _RCPARAM_INFO& info = field(kPart, uint8_t(part), 0, 0x21, 0);
    info.value = 1;
    QString text;
    ASSERT_EQ(1, mng.ChangeDocumentParam(&info, text, 1, kRelative));
    const std::set<Address> queued = drainQueue();
    for (int low = 0; low < 3; ++low)
        EXPECT_EQ(1u, queued.count({kPart, part, low})) << "low " << low;
    // Reverb send is one of the settings a stored voice brings along.
    EXPECT_EQ(1u, queued.count({kPart, part, 0x12}));
    for (const Address& address : queued)
        EXPECT_EQ(part, address[1]);
}

TEST_F(VoiceFieldTest, VoiceBank_StepsClampAndWriteProgramZero)
{
    CRemoteCtrlMng& mng = *manager();
    const int part = 12;
    const int last = int(list.size()) - 1;
    ASSERT_LT(2, last);
    struct Case {
        const char* name;
        int id;
        unsigned long kind;
        int step;
        int toId;
        bool written;
    };
    const Case cases[] = {
        {"one up", 0, kRelative, 1, 1, true},
        {"clamped below", 2, kRelative, -100, 0, true},
        {"at bank 0 nothing moves", 0, kRelative, -1, 0, false},
        {"clamped above", 1, kRelative, 100, last, true},
        {"at the last bank nothing moves", last, kRelative, 3, last, false},
        {"default", 2, kDefault, 0, 0, true},
        {"absolute keeps the bank", 1, kAbsolute, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(part, c.id, 1);
        const auto others = otherParts(part);
        _RCPARAM_INFO& info = field(kPart, uint8_t(part), 0, 0x22, 0);
        info.value = c.step;
        const qsizetype sent = port0.written.size();
        drainQueue();
        QString text;
        ASSERT_EQ(1, mng.ChangeDocumentParam(&info, text, 1, c.kind));
        EXPECT_EQ(c.toId, info.value);
        EXPECT_EQ(1, info.shown);
        EXPECT_EQ(others, otherParts(part));
        if (c.written) {
            EXPECT_EQ(voiceAt(c.toId, 0), voiceOf(part));
            EXPECT_LE(sent + 3, port0.written.size());
            EXPECT_EQ(1u, drainQueue().count({kPart, part, 2}));
        } else {
            EXPECT_EQ(voiceAt(c.id, 1), voiceOf(part));
            EXPECT_EQ(sent, port0.written.size());
            EXPECT_TRUE(drainQueue().empty());
        }

        _RCPARAM_INFO& read = field(kPart, uint8_t(part), 0, 0x22, 0);
        ASSERT_EQ(1, mng.GetParam(&read, text, 1, 0));
        EXPECT_EQ(c.toId, read.value);
        QString name;
        int id = -1;
        banks->GetBankNameID(list[size_t(c.toId)].msb, list[size_t(c.toId)].lsb, name, id);
        EXPECT_EQ(name, text);
    }
}

// A bank the table does not hold reads as an empty name at the bank count, and is not stepped.
TEST_F(VoiceFieldTest, VoiceBank_UnknownBankReadsAsTheBankCount)
{
    CRemoteCtrlMng& mng = *manager();
    store(kPart, 4, 0, 0x55);
    store(kPart, 4, 1, 0x55);
    _RCPARAM_INFO& info = field(kPart, 4, 0, 0x22, 0);
    QString text = QStringLiteral("x");
    ASSERT_EQ(1, mng.GetParam(&info, text, 1, 0));
    EXPECT_EQ(int(list.size()), info.value);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(1, info.shown);

    const qsizetype sent = port0.written.size();
    info.value = 1;
    ASSERT_EQ(1, mng.ChangeDocumentParam(&info, text, 1, kRelative));
    EXPECT_EQ(sent, port0.written.size());
    EXPECT_EQ(0x55, stored(kPart, 4, 0));
}

// Without the table both fields are the plain bank MSB.
TEST_F(VoiceFieldTest, VoiceFields_WithoutTableShowTheNumber)
{
    CRemoteCtrlMng& mng = *manager();
    select(6, kUser1, 2);
    mng.SetVoiceBanks(nullptr);
    for (uint16_t function : {uint16_t(0x21), uint16_t(0x22)}) {
        SCOPED_TRACE(function);
        _RCPARAM_INFO& info = field(kPart, 6, 0, function, 0);
        QString text;
        ASSERT_EQ(1, mng.GetParam(&info, text, 1, 0));
        EXPECT_EQ(list[kUser1].msb, info.value);
        EXPECT_EQ(QString::asprintf("%3d", list[kUser1].msb), text);
        EXPECT_EQ(1, info.shown);
    }
}
