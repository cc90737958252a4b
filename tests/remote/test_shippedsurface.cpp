#include "RemoteCtrlMngProbe.h"
#include "SurfaceFixture.h"

#include <cstring>
#include <set>

// The shipped surface files read by the manager on the shipped maps: what they hold must agree
// with the state a start leaves and with the parameters they name.
class ShippedSurface : public SurfaceFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(build(QStringLiteral(VORN_DATA_DIR)));
        ASSERT_NE(nullptr, manager());
    }

    int prmInfo(int16_t type, const QByteArray& address, PRMINFO& info) const
    {
        return multi()->GetPrmInfo(type, reinterpret_cast<const uint8_t*>(address.constData()), info);
    }
};

TEST_F(ShippedSurface, ShippedSurface_StartShowsNoBox)
{
    EXPECT_TRUE(reporter.boxes.isEmpty());
    EXPECT_NE(0, manager()->TimerId());
}

// One note-on per key; lit exactly where a start leaves the surface lit: the selected strip, the
// status keys of sounding parts in mute mode, the master's status and the remote key.
TEST_F(ShippedSurface, InitMessages_LightWhatAStartLeavesLit)
{
    CRemoteCtrlMng& mng = *manager();
    ASSERT_TRUE(RemoteCtrlMngProbe::startState(mng));
    const std::vector<PART_INFO> parts = mng.Parts();
    ASSERT_LE(8u, parts.size());

    std::vector<int> expected(mng.KeyTable().size(), 0);
    expected[0] = 127;
    for (int strip = 0; strip < 8; ++strip)
        expected[size_t(9 + strip)] = parts[size_t(strip)].mute;
    expected[17] = 127;
    expected[41] = mng.RemoteOn() ? 127 : 0;

    const CStrArray& lines = mng.InitMessages();
    ASSERT_EQ(int(mng.KeyTable().size()), lines.size());
    std::set<int> keysSeen;
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        const QStringList fields = line.split(QLatin1Char(','));
        ASSERT_EQ(2, fields.size());
        EXPECT_EQ(QStringLiteral("3"), fields[0]);
        ASSERT_EQ(6, fields[1].size());
        bool ok = false;
        const uint message = fields[1].toUInt(&ok, 16);
        ASSERT_TRUE(ok);
        EXPECT_EQ(0x90u, message >> 16);
        const uint8_t note = uint8_t(message >> 8);
        int key = -1;
        for (const KEY_INFO& info : mng.KeyTable()) {
            if (info.note == note) {
                key = info.index;
                break;
            }
        }
        ASSERT_NE(-1, key);
        EXPECT_TRUE(keysSeen.insert(key).second) << "key " << key << " twice";
        EXPECT_EQ(expected[size_t(key)], int(message & 0xFF)) << "key " << key;
    }
    EXPECT_EQ(0, expected[26]);
}

// Select types 0 and 1 step through the reverb and the chorus type: their categories cover the
// parameter's range without a gap or an overlap and show it through the parameter's own table.
TEST_F(ShippedSurface, SelectTypes_CoverTheEffectTypesWithTheirTables)
{
    struct Case {
        int list;
        uint8_t mid;
    };
    for (const Case& c : {Case{0, 0x01}, Case{1, 0x02}}) {
        SCOPED_TRACE(c.list);
        const uint8_t address[3] = {0x36, c.mid, 0x00};
        PRMINFO info;
        ASSERT_EQ(1, multi()->GetPrmInfo(0, address, info));
        ASSERT_EQ(1, info.size);
        const int minimum = info.minimum[0];
        const int maximum = info.maximum[0];

        const std::vector<PARAM_SELECT_CATEGORY_DATA>& categories = manager()->Categories(c.list);
        ASSERT_FALSE(categories.empty());
        int next = minimum;
        for (const PARAM_SELECT_CATEGORY_DATA& category : categories) {
            EXPECT_FALSE(category.longName.isEmpty());
            EXPECT_FALSE(category.shortName.isEmpty());
            EXPECT_EQ(next, category.minimum) << category.longName.constData();
            EXPECT_LE(category.minimum, category.maximum);
            EXPECT_EQ(info.dispStyle, 100 + category.stringTable) << category.longName.constData();
            for (int value = category.minimum; value <= category.maximum; ++value)
                EXPECT_FALSE(multi()->GetStrTblKeyData(category.stringTable, value).isEmpty()) << value;
            next = category.maximum + 1;
        }
        EXPECT_EQ(maximum + 1, next);
    }
    for (int list = 2; list < 10; ++list)
        EXPECT_TRUE(manager()->Categories(list).empty()) << list;
}

namespace {

// Every field of a window's form, whichever kind of form it is.
std::vector<PARAM_STR_INFO> formFields(const WINDOW_INFO& window)
{
    std::vector<PARAM_STR_INFO> out;
    if (window.partMixer) {
        for (const auto* list : {&window.partMixer->valueVariables, &window.partMixer->nameVariables})
            out.insert(out.end(), list->begin(), list->end());
    }
    if (window.multiEdit)
        out.insert(out.end(), window.multiEdit->params.begin(), window.multiEdit->params.end());
    return out;
}

// The window a route of tree, category and page names, or -1.
int routeWindow(const CRemoteCtrlMng& mng, const uint8_t* route, int length)
{
    if (length != 3 || route[0] >= mng.WindowTree().size())
        return -1;
    const TOP_WINDOW_TREE& top = mng.WindowTree()[route[0]];
    if (!top.subTree || route[1] >= top.subTree->size())
        return -1;
    const windowTreeStruct& category = (*top.subTree)[route[1]];
    if (!category.children || route[2] >= category.children->size())
        return -1;
    return (*category.children)[route[2]].window;
}

// The windows of a tree's pages, category by category; -1 for a branch where a page should be.
std::vector<int> treePages(const TOP_WINDOW_TREE& tree)
{
    std::vector<int> out;
    if (tree.subTree) {
        for (const windowTreeStruct& category : *tree.subTree) {
            if (!category.children) {
                out.push_back(-1);
                continue;
            }
            for (const windowTreeStruct& page : *category.children)
                out.push_back(page.children ? -1 : page.window);
        }
    }
    return out;
}

int routeLength(const uint8_t* route, int size)
{
    for (int i = 0; i < size; ++i) {
        if (route[i] == 0xFF)
            return i;
    }
    return -1;
}

} // namespace

// Each window has the form its format asks for, and every field names a parameter of the map that
// is shown, a knob, LCD cells, a mask and a style that exist.
TEST_F(ShippedSurface, Windows_EveryFieldResolvesWithinTheSurfaceTables)
{
    const CRemoteCtrlMng& mng = *manager();
    ASSERT_FALSE(mng.WindowList().empty());
    for (const WINDOW_INFO& window : mng.WindowList()) {
        SCOPED_TRACE(window.name.toStdString());
        ASSERT_TRUE(window.formType == 0 ? bool(window.partMixer) : bool(window.multiEdit));
        const std::vector<PARAM_STR_INFO> fields = formFields(window);
        EXPECT_FALSE(fields.empty());
        for (const PARAM_STR_INFO& field : fields) {
            SCOPED_TRACE(field.address.toHex().toStdString());
            PRMINFO info;
            ASSERT_EQ(3, field.address.size());
            ASSERT_EQ(1, prmInfo(field.midiType, field.address, info));
            EXPECT_NE(int16_t(-1), info.dispStyle);
            EXPECT_LT(size_t(field.knob), mng.KnobCombinations().size());
            EXPECT_LE(1, field.width);
            EXPECT_LE(size_t(field.cell + field.width), mng.LcdCells().size());
            EXPECT_LT(field.bitMask, int(mng.BitMasks().size()));
            EXPECT_LE(-1, field.bitMask);
            EXPECT_LT(field.dispStyle, int(mng.DispStyles().size()));
            EXPECT_LE(-1, field.dispStyle);
        }
    }
    for (const auto& style : mng.DispStyles())
        EXPECT_FALSE(style->rows.empty()) << style->name.toStdString();
    // The faders drive parameters of the map too.
    PRMINFO info;
    EXPECT_EQ(1, prmInfo(mng.MasterFaderMidiType(), mng.MasterFaderAddress(), info));
    for (const FADER_ADDR_INFO& fader : mng.FaderAddresses()) {
        for (const QByteArray& address : {fader.first, fader.second})
            EXPECT_EQ(1, prmInfo(mng.FaderMidiType(), address, info)) << address.toHex().toStdString();
    }
    std::set<int> notes;
    for (const KEY_INFO& key : mng.KeyTable())
        EXPECT_TRUE(notes.insert(key.note).second) << int(key.note);
}

// Mixer pages give every strip one field per bank in either display mode, on that strip's part.
TEST_F(ShippedSurface, MixerPages_FieldPerStripAndBankInBothModes)
{
    const CRemoteCtrlMng& mng = *manager();
    const std::vector<int> pages = treePages(mng.WindowTree().at(0));
    EXPECT_FALSE(pages.empty());
    for (int page : pages) {
        ASSERT_LE(0, page);
        const WINDOW_INFO& window = mng.WindowList().at(size_t(page));
        SCOPED_TRACE(window.name.toStdString());
        ASSERT_TRUE(window.partMixer);
        for (const auto* list : {&window.partMixer->valueVariables, &window.partMixer->nameVariables}) {
            std::set<std::pair<int, int>> seats;
            for (const VARIA_STR_INFO& field : *list) {
                EXPECT_TRUE(seats.insert({field.bank, field.knob}).second);
                EXPECT_EQ(char(field.bank * 8 + field.knob), field.address[1]);
            }
            EXPECT_EQ(size_t(mng.BankGroups() * 8), seats.size());
        }
    }
}

// Trees in order mixer, master, parts 1 to 16: any selected channel 0 to 16 finds its tree in the
// selected-channel mode and the mixer serves the other; a tree's pages use its format's form and,
// for a part, only that part's parameters, its voice fields on the part's bank MSB.
TEST_F(ShippedSurface, Trees_ServeEveryChannelInBothModes)
{
    const CRemoteCtrlMng& mng = *manager();
    const std::vector<TOP_WINDOW_TREE>& trees = mng.WindowTree();
    ASSERT_EQ(18u, trees.size());
    EXPECT_EQ(0, trees[0].selectedChannel);
    EXPECT_EQ(0, trees[0].display);
    EXPECT_EQ(0, mng.WindowFormats().at(size_t(trees[0].windowFormat)).formType);
    std::set<int> formats;
    for (int channel = 0; channel <= 16; ++channel) {
        SCOPED_TRACE(channel);
        const size_t index = channel == 16 ? 1 : size_t(channel + 2);
        const TOP_WINDOW_TREE& tree = trees[index];
        EXPECT_EQ(1, tree.selectedChannel);
        EXPECT_EQ(channel == 16 ? 8 : channel % 8, tree.strip);
        EXPECT_EQ(channel == 16 ? -1 : channel / 8, tree.bank);
        EXPECT_EQ(channel == 16 ? 17 : channel + 1, tree.display);
        EXPECT_EQ(1, mng.WindowFormats().at(size_t(tree.windowFormat)).formType);
        formats.insert(tree.windowFormat);
        ASSERT_TRUE(tree.subTree);
        EXPECT_EQ(7u, tree.subTree->size());
        for (int page : treePages(tree)) {
            ASSERT_LE(0, page);
            const WINDOW_INFO& window = mng.WindowList().at(size_t(page));
            SCOPED_TRACE(window.name.toStdString());
            ASSERT_TRUE(window.multiEdit);
            for (const PARAM_STR_INFO& field : window.multiEdit->params) {
                const int special = field.special >> 16;
                if (channel < 16) {
                    EXPECT_EQ(QByteArray::fromHex("37") + char(channel), field.address.left(2));
                }
                if (special == 0x21 || special == 0x22) {
                    EXPECT_EQ(0, field.address[2]);
                }
            }
        }
    }
    formats.insert(trees[0].windowFormat);
    EXPECT_EQ(3u, formats.size()) << "mixer, part and common each keep their own route";
}

// The first route and every jump land on a window: keys 27 to 33 on the master's categories in
// order, key 34 on the mixer's first page, whatever the mode or modifier.
TEST_F(ShippedSurface, Routes_NameWindows)
{
    const CRemoteCtrlMng& mng = *manager();
    const RouteBytes& first = mng.InitialRoute();
    ASSERT_EQ(3, routeLength(first.data(), int(first.size())));
    EXPECT_LE(0, routeWindow(mng, first.data(), 3));
    EXPECT_EQ(0, first[0]);

    std::set<int> keys;
    for (const KEY_ON_JUMP_INFO& jump : mng.KeyOnJumps()) {
        SCOPED_TRACE(jump.key);
        EXPECT_EQ(-1, jump.mode);
        EXPECT_EQ(-1, jump.modifier);
        EXPECT_TRUE(keys.insert(jump.key).second);
        const auto* route = reinterpret_cast<const uint8_t*>(jump.route.constData());
        ASSERT_EQ(3, routeLength(route, int(jump.route.size())));
        EXPECT_LE(0, routeWindow(mng, route, 3));
        if (jump.key == 34) {
            EXPECT_EQ(0, std::memcmp(route, first.data(), 4));
        } else {
            EXPECT_EQ(1, route[0]);
            EXPECT_EQ(jump.key - 27, route[1]);
        }
    }
    EXPECT_EQ((std::set<int>{27, 28, 29, 30, 31, 32, 33, 34}), keys);
}
