/*
 * Tests how CRemoteCtrlMng reads a surface definition (ZK9.tpr) and its category file (parts.ini)
 * through SurfaceFixture. A whole-fixture test pins every table the reader fills. Parameterised
 * tables then change the fixture through DefinitionVariant and compare the warning boxes collected
 * in the fixture's reporter, in order. Further tests cover route texts cut to their length, the
 * choice of a file in a folder, InitSet run again on new folders, and the shipped definitions
 * against the simulator's layout. All cases rely on the shared reporter.boxes, manager() and
 * multi(); initSetOn clears the boxes first, so boxes() holds only what that run reported.
 */
#include "DefinitionVariant.h"
#include "RemoteCtrlMngProbe.h"
#include "SurfaceFixture.h"

#include <QTemporaryDir>

#include <functional>

namespace {

using Box = QPair<QString, QString>;

// Every reader's warning and every summary is compared as a caption/text pair whose text is always
// "ERROR", so one helper builds the expected pair from the caption alone.
Box error(const char* caption)
{
    return {QString::fromLatin1(caption), QStringLiteral("ERROR")};
}

const QByteArray kRouteEndByte(1, char(kRouteEnd));

// Each int is narrowed to a char, so 0xFF becomes the byte 0xFF; this lets addresses and routes be
// written as plain numbers, e.g. bytes({0x37, 0x03, 0x0B}) is three bytes.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out.append(char(value));
    return out;
}

// Returns the named file of the remote fixture folder unchanged, as the bytes DefinitionVariant
// holds before any set or drop.
QByteArray fixtureBytes(const QString& name)
{
    return DefinitionVariant::fixture(QStringLiteral("remote/") + name).bytes();
}

// A RouteBytes keeps bytes after its end marker, but the key-on jumps hold only the used part;
// copying up to and including the first kRouteEnd makes the two comparable, e.g. {0, 1, kRouteEnd,
// ...} gives three bytes. Without a marker the whole array is copied.
QByteArray routeOf(const RouteBytes& route)
{
    QByteArray out;
    for (uint8_t index : route) {
        out.append(char(index));
        // The marker itself is kept before stopping, which is why every expected route in these
        // tests ends in 0xFF.
        if (index == kRouteEnd)
            break;
    }
    return out;
}

} // namespace

// A memory image whose surface files are the test's own; InitSet again on a fresh folder reads a
// changed definition (the reader never reads a path twice).
class SurfaceDefinition : public SurfaceFixture {
protected:
    // Builds the memory image on the "prmctrl" folder with the two surface files given as
    // name/bytes pairs; a test that changes only the definition keeps the fixture's own category
    // file by default. Returns what build returns, so callers can ASSERT on it.
    bool buildWith(const QByteArray& definition, const QByteArray& parts = fixtureBytes(QStringLiteral("parts.ini")))
    {
        return build(QStringLiteral("prmctrl"), {{QStringLiteral("ZK9.tpr"), definition},
                                                 {QStringLiteral("parts.ini"), parts}});
    }

    // Runs InitSet on a new folder holding `files` (name -> bytes); `folder` is the name InitSet
    // is given below the new folder, `onDisk` the one the files are written to.
    void initSetOn(const QList<QPair<QString, QByteArray>>& files, const QString& folder = QStringLiteral("surface"),
                   const QString& onDisk = QString())
    {
        // Each call gets its own temporary folder, kept in folders until the fixture is destroyed
        // so the path handed to InitSet stays on disk while the manager may still use it.
        folders.push_back(std::make_unique<QTemporaryDir>());
        const QDir root(folders.back()->path());
        // When onDisk is given the files land under that spelling while InitSet is still handed
        // folder, which is how the either-spelling test gives the two different cases.
        const QString written = root.filePath(onDisk.isEmpty() ? folder : onDisk);
        // mkpath creates every level, so a two-level name such as "WQEditor/PIREL-VORN" works as
        // well as a single one.
        QDir().mkpath(written);
        for (const auto& file : files) {
            QFile out(written + QLatin1Char('/') + file.first);
            // A fatal assertion here leaves only this helper, so InitSet is not reached with a
            // half-written folder; the test's later expectations then fail on the old state.
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(file.second);
        }
        // Boxes from the earlier build would otherwise lead the list, and the search and re-read
        // tests compare the whole list.
        reporter.boxes.clear();
        manager()->InitSet(multi(), 1, root.filePath(folder));
    }

    // Drops each box's kind, details and parent so cases can be written as caption/text pairs; the
    // fault test checks those three fields separately on reporter.boxes.
    QList<Box> boxes() const
    {
        QList<Box> out;
        for (const auto& box : reporter.boxes)
            out.append({box.caption, box.text});
        return out;
    }

    // Owns every temporary folder made by initSetOn; each is removed from disk when the fixture is
    // destroyed.
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
};

// ---- The fixture read whole ---------------------------------------------------------------------

TEST_F(SurfaceDefinition, SurfaceDefinition_FixtureReadsWholeWithoutABox)
{
    // The whole fixture read with no change: no box at all, and the assertions below pin each
    // table it fills.
    ASSERT_TRUE(buildWith(fixtureBytes(QStringLiteral("ZK9.tpr"))));
    EXPECT_EQ(QList<Box>(), boxes());
    const CRemoteCtrlMng& mng = *manager();
    EXPECT_NE(0, mng.TimerId());
    EXPECT_TRUE(mng.DefinitionFile().endsWith(QStringLiteral("/ZK9.tpr")));

    // Standalone: InitSet clears the plug-in flag before the definition is read.
    EXPECT_EQ(QStringList({QStringLiteral("3,B07F00"), QStringLiteral("3,904F7F")}), QStringList(mng.InitMessages()));

    // The key table always holds 61 entries (the KeyIDSize60 case shows the count is enforced),
    // and each entry's index is its position, e.g. entry 59 has index 59.
    ASSERT_EQ(61u, mng.KeyTable().size());
    EXPECT_EQ(0x18, mng.KeyTable()[0].note);
    EXPECT_EQ(59, mng.KeyTable()[59].index);
    EXPECT_EQ(0x7F, mng.KeyTable()[60].note);
    // Nine faders whose statuses run from 0xE0 to 0xE8, the status plus the fader's channel.
    ASSERT_EQ(9u, mng.FaderTable().size());
    EXPECT_EQ(0xE0, mng.FaderTable()[0].status);
    EXPECT_EQ(0xE8, mng.FaderTable()[8].status);
    ASSERT_EQ(8u, mng.EncoderTable().size());
    EXPECT_EQ(0x17, mng.EncoderTable()[7].id);
    // Two bank groups give 16 parts: the part table holds eight parts per group, so 2 x 8 = 16
    // (and 3 gives 24 in the re-read test).
    EXPECT_EQ(2, mng.BankGroups());
    EXPECT_EQ(16u, mng.Parts().size());
    ASSERT_EQ(8u, mng.LcdCells().size());
    // Cell 7 sits at upper address 49 = 7 x 7, and the lower row adds 0x40 to it, giving 0x40 +
    // 49.
    EXPECT_EQ(49, mng.LcdCells()[7].upperAddress);
    EXPECT_EQ(0x40 + 49, mng.LcdCells()[7].lowerAddress);

    ASSERT_EQ(3u, mng.WindowFormats().size());
    EXPECT_EQ(1, mng.WindowFormats()[1].formType);
    // A format whose route memory holds nothing compares equal to a default RouteBytes.
    EXPECT_EQ(RouteBytes{}, mng.WindowFormats()[1].routeMemory);
    EXPECT_EQ(bytes({0, 0, 0}), mng.MasterFaderAddress());
    EXPECT_EQ(0, mng.MasterFaderMidiType());

    // The window list keeps all four windows even though the fourth, of form type 2, gets neither
    // a part-mixer nor a multi-edit form.
    ASSERT_EQ(4u, mng.WindowList().size());
    const QStringList names = {QStringLiteral("MIXA"), QStringLiteral("MIXB"), QStringLiteral("EDIT"),
                               QStringLiteral("OTHER")};
    const int formTypes[] = {0, 0, 1, 2};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(names[qsizetype(i)], mng.WindowList()[i].name);
        EXPECT_EQ(formTypes[i], mng.WindowList()[i].formType);
    }
    EXPECT_EQ(nullptr, mng.WindowList()[3].partMixer);
    EXPECT_EQ(nullptr, mng.WindowList()[3].multiEdit);

    ASSERT_EQ(8u, mng.FaderAddresses().size());
    EXPECT_EQ(bytes({0x37, 0x03, 0x0B}), mng.FaderAddresses()[3].first);
    EXPECT_EQ(bytes({0x37, 0x0B, 0x0B}), mng.FaderAddresses()[3].second);
    EXPECT_EQ(1500, mng.DisplayTime());

    ASSERT_EQ(2u, mng.KeyOnJumps().size());
    EXPECT_EQ(-1, mng.KeyOnJumps()[0].mode);
    EXPECT_EQ(38, mng.KeyOnJumps()[0].key);
    EXPECT_EQ(-1, mng.KeyOnJumps()[0].modifier);
    EXPECT_EQ(bytes({0, 1, 0xFF}), mng.KeyOnJumps()[0].route); // the text ends at its first blank
    EXPECT_EQ(1, mng.KeyOnJumps()[1].mode);
    EXPECT_EQ(44, mng.KeyOnJumps()[1].modifier);
    // A jump may name a mode and a modifier; the first jump's -1 in both places means it applies
    // regardless of either.
    EXPECT_EQ(bytes({1, 0, 2, 0xFF}), mng.KeyOnJumps()[1].route);
    ASSERT_EQ(8u, mng.KnobCombinations().size());
    EXPECT_EQ(25, mng.KnobCombinations()[7].pushKey);
    EXPECT_EQ(7, mng.KnobCombinations()[7].encoderId);

    // Fill type 1 keeps its text, and the fill character stays a blank.
    EXPECT_EQ(1, mng.FillType());
    EXPECT_EQ(QByteArray("---"), mng.FillText());
    EXPECT_EQ(' ', mng.FillChar());
    // A start leaves the current route equal to the initial one, so both give the same three
    // bytes.
    EXPECT_EQ(bytes({0, 1, 0xFF}), routeOf(mng.InitialRoute()));
    EXPECT_EQ(bytes({0, 1, 0xFF}), routeOf(RemoteCtrlMngProbe::currentRoute(*manager())));

    ASSERT_EQ(2u, mng.DispStyles().size());
    EXPECT_EQ(QStringLiteral("StyleOctave"), mng.DispStyles()[1]->name);
    EXPECT_EQ(1, mng.DispStyles()[1]->paramSize);
    ASSERT_EQ(2u, mng.DispStyles()[1]->rows.size());
    EXPECT_EQ(QByteArray("-1"), mng.DispStyles()[1]->rows[0].value);
    EXPECT_EQ(QByteArray("Oct -1"), mng.DispStyles()[1]->rows[0].text);

    // Each mask keeps its bytes in the file's order; the word reads them with the first byte high,
    // so F0 then 0F gives 0xF00F.
    ASSERT_EQ(2u, mng.BitMasks().size());
    EXPECT_EQ(bytes({0x0F}), mng.BitMasks()[0].bytes);
    EXPECT_EQ(bytes({0xF0, 0x0F}), mng.BitMasks()[1].bytes);
    EXPECT_EQ(0xF00F, mng.BitMasks()[1].word);

    // Types 1 to 4 (the third without a count); the missing fifth ends the reading.
    const size_t categories[] = {2, 1, 0, 1, 0, 0, 0, 0, 0, 0};
    // List n holds category type n + 1, so types 1, 2 and 4 give lists 0, 1 and 3, and type 3,
    // without a count, leaves list 2 empty.
    for (int list = 0; list < 10; ++list)
        EXPECT_EQ(categories[list], mng.Categories(list).size()) << list;
    // The first category of type 1 comes from the fixture's parts.ini, not from the definition.
    const PARAM_SELECT_CATEGORY_DATA& piano = mng.Categories(0)[0];
    EXPECT_EQ(QByteArray("Acoustic Piano"), piano.longName);
    EXPECT_EQ(QByteArray("Piano"), piano.shortName);
    EXPECT_EQ(0, piano.minimum);
    EXPECT_EQ(7, piano.maximum);
    EXPECT_EQ(100, piano.stringTable);
}

TEST_F(SurfaceDefinition, SurfaceDefinition_TreeHoldsBranchesWindowsAndShiftNumbers)
{
    // The tree fixture has two top-level trees: one of branches and one that is itself a window.
    ASSERT_TRUE(buildWith(fixtureBytes(QStringLiteral("ZK9.tpr"))));
    const std::vector<TOP_WINDOW_TREE>& tree = manager()->WindowTree();
    ASSERT_EQ(2u, tree.size());

    const TOP_WINDOW_TREE& mix = tree[0];
    EXPECT_EQ(QStringLiteral("TreeMix"), mix.name);
    EXPECT_EQ(0, mix.display);
    EXPECT_EQ(0, mix.windowFormat);
    EXPECT_EQ(1, mix.selectedChannel);
    // A top-level tree that has a subtree names no strip, bank or window of its own; all three
    // stay -1.
    EXPECT_EQ(-1, mix.strip);
    EXPECT_EQ(-1, mix.bank);
    EXPECT_EQ(-1, mix.window);
    ASSERT_EQ(3u, mix.subTree->size());
    const windowTreeStruct& sub = (*mix.subTree)[0];
    ASSERT_NE(nullptr, sub.children);
    EXPECT_EQ(-1, sub.window);
    // The shift number is read from the branch's "DispShiftNum", so a branch without it keeps -1.
    EXPECT_EQ(3, sub.shift);
    ASSERT_EQ(2u, sub.children->size());
    EXPECT_EQ(1, (*sub.children)[0].window);
    EXPECT_EQ(3, (*sub.children)[1].window);
    // A window after a branch has no shift number of its own.
    const windowTreeStruct& leaf = (*mix.subTree)[1];
    EXPECT_EQ(nullptr, leaf.children);
    EXPECT_EQ(0, leaf.window);
    EXPECT_EQ(-1, leaf.shift);
    // A branch without "DispShiftNum".
    const windowTreeStruct& plain = (*mix.subTree)[2];
    EXPECT_EQ(-1, plain.shift);
    ASSERT_EQ(1u, plain.children->size());
    EXPECT_EQ(2, (*plain.children)[0].window);

    // A top-level tree that is itself a window.
    const TOP_WINDOW_TREE& edit = tree[1];
    // This tree shows window 2 directly, with strip 8 and bank 0, and so has an empty subtree.
    EXPECT_EQ(5, edit.display);
    EXPECT_EQ(2, edit.window);
    EXPECT_EQ(8, edit.strip);
    EXPECT_EQ(0, edit.bank);
    EXPECT_TRUE(edit.subTree->empty());
}

TEST_F(SurfaceDefinition, SurfaceDefinition_FormsReadTheirOwnSectionsAndOccurrences)
{
    // Each window's form is read from its own section and sub-sections.
    ASSERT_TRUE(buildWith(fixtureBytes(QStringLiteral("ZK9.tpr"))));
    const std::vector<WINDOW_INFO>& windows = manager()->WindowList();

    const FORM_PART_MIXER* mixa = windows[0].partMixer.get();
    ASSERT_NE(nullptr, mixa);
    EXPECT_EQ(nullptr, windows[0].multiEdit);
    // The enter lines and the leave lines are read as separate lists of "channel,hex" texts, kept
    // as written.
    EXPECT_EQ(QStringList({QStringLiteral("3,B00101"), QStringLiteral("3,B00202")}), QStringList(mixa->sendMsg1));
    EXPECT_EQ(QStringList({QStringLiteral("3,B00303")}), QStringList(mixa->sendMsg2));
    ASSERT_EQ(1u, mixa->valueConstants.size());
    // A constant text with bank -1 is shown in every bank.
    EXPECT_EQ(-1, mixa->valueConstants[0].bank);
    EXPECT_EQ(0, mixa->valueConstants[0].cell);
    EXPECT_EQ(QByteArray("VOLUME"), mixa->valueConstants[0].text);
    ASSERT_EQ(2u, mixa->valueVariables.size());
    const VARIA_STR_INFO& volume = mixa->valueVariables[0];
    EXPECT_EQ(bytes({0x37, 0x00, 0x0D}), volume.address);
    EXPECT_EQ(-1, volume.bitMask);
    EXPECT_EQ(0, volume.fixedTextFlag);
    EXPECT_TRUE(volume.fixedText.isEmpty());
    const VARIA_STR_INFO& pan = mixa->valueVariables[1];
    EXPECT_EQ(1, pan.bank);
    EXPECT_EQ(1, pan.knob);
    EXPECT_EQ(1, pan.toggle);
    EXPECT_EQ(1, pan.cell);
    EXPECT_EQ(2, pan.width);
    // The special field keeps a kind in its high 16 bits and a number in its low 16, here 0x11 and
    // 3.
    EXPECT_EQ(0x11, pan.special >> 16);
    EXPECT_EQ(3, pan.special & 0xFFFF);
    EXPECT_EQ(0, pan.bitMask);
    EXPECT_EQ(0, pan.dispStyle);
    EXPECT_EQ(1, pan.fixedTextFlag);
    EXPECT_EQ(QByteArray("Pan L/R"), pan.fixedText);
    // No constants: the variable line is the first occurrence of its number.
    EXPECT_TRUE(mixa->nameConstants.empty());
    ASSERT_EQ(1u, mixa->nameVariables.size());
    EXPECT_EQ(bytes({0x37, 0x00, 0x0E}), mixa->nameVariables[0].address);

    const FORM_PART_MIXER* mixb = windows[1].partMixer.get();
    ASSERT_NE(nullptr, mixb);
    // MIXB's MidiFormat value lands in the form's midiType, so fields on that window use type 1.
    EXPECT_EQ(1, mixb->midiType);
    // Without a second occurrence the leave line is the enter line.
    EXPECT_EQ(QStringList({QStringLiteral("3,B00404")}), QStringList(mixb->sendMsg2));
    ASSERT_EQ(1u, mixb->valueConstants.size());
    EXPECT_EQ(QByteArray("MIXB VALUE"), mixb->valueConstants[0].text);
    ASSERT_EQ(1u, mixb->nameConstants.size());
    EXPECT_EQ(QByteArray("MIXB NAME"), mixb->nameConstants[0].text);
    EXPECT_EQ(1, mixb->nameConstants[0].bank);

    const FORM_MULTI_EDIT* edit = windows[2].multiEdit.get();
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(nullptr, windows[2].partMixer);
    // A multi-edit form may have no enter lines while still having leave lines.
    EXPECT_TRUE(edit->sendMsg1.isEmpty());
    EXPECT_EQ(QStringList({QStringLiteral("3,B00505")}), QStringList(edit->sendMsg2));
    EXPECT_EQ(2, edit->titleCell);
    EXPECT_EQ(QStringLiteral("EDIT TITLE"), edit->title);
    ASSERT_EQ(2u, edit->params.size());
    EXPECT_EQ(bytes({0x37, 0x00, 0x11}), edit->params[0].address);
    EXPECT_EQ(0, edit->params[0].dispStyle);
    EXPECT_TRUE(edit->params[0].fixedText.isEmpty());
    const PARAM_STR_INFO& cutoff = edit->params[1];
    EXPECT_EQ(1, cutoff.knob);
    EXPECT_EQ(1, cutoff.toggle);
    EXPECT_EQ(3, cutoff.cell);
    EXPECT_EQ(1, cutoff.width);
    // 0x20001 is kind 2 in the high half and number 1 in the low half of the special field.
    EXPECT_EQ(0x20001, cutoff.special);
    EXPECT_EQ(1, cutoff.bitMask);
    // -1 here means the field uses no display style, unlike the first parameter's style 0.
    EXPECT_EQ(-1, cutoff.dispStyle);
    EXPECT_EQ(QByteArray("Cutoff"), cutoff.fixedText);
}

// ---- One fault at a time --------------------------------------------------------------------------

struct FaultCase {
    // Also serves as the gtest case name, so each name must be unique and use only letters, digits
    // or underscores.
    const char* name;
    // Applied to a fresh copy of the fixture, so every case starts from the definition that reads
    // without a box.
    std::function<void(DefinitionVariant&)> change;
    QList<const char*> errors;  // the readers' own boxes, in order
    // Each number appears in a "CRemoteCtrlMng::MakeList - n" box, and one "RemoteCtrl-MakeList"
    // box follows them all.
    QList<int> failedReaders;   // the summary boxes; none: the definition is read
};

// Adds the FaultCase parameter to SurfaceDefinition, so each case gets buildWith and boxes().
class SurfaceDefinitionFault : public SurfaceDefinition, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SurfaceDefinitionFault, SurfaceDefinition_FaultShowsItsBoxesThenTheSummary)
{
    // The definition is changed before the build so the manager's first InitSet already reads the
    // faulty file.
    const FaultCase& test = GetParam();
    DefinitionVariant variant = DefinitionVariant::fixture(QStringLiteral("remote/ZK9.tpr"));
    test.change(variant);
    ASSERT_TRUE(buildWith(variant.bytes()));

    // The expected list is the readers' own boxes in the order they ran, then one summary per
    // failed reader, then a single closing box only when any reader failed.
    QList<Box> expected;
    for (const char* caption : test.errors)
        expected.append(error(caption));
    for (int reader : test.failedReaders)
        expected.append(error(QByteArray("CRemoteCtrlMng::MakeList - " + QByteArray::number(reader)).constData()));
    if (!test.failedReaders.isEmpty())
        expected.append(error("RemoteCtrl-MakeList"));
    EXPECT_EQ(expected, boxes());
    // Every box, reader or summary alike, is a postWarning with one OK button and no parent
    // window.
    for (const auto& box : reporter.boxes) {
        EXPECT_EQ(QStringLiteral("postWarning"), box.kind);
        EXPECT_EQ(QStringList({QStringLiteral("OK")}), box.details);
        EXPECT_EQ(nullptr, box.parent);
    }
    // A failed definition leaves the manager without a timer.
    EXPECT_EQ(test.failedReaders.isEmpty(), manager()->TimerId() != 0);
}

// The tree builder reports each level it backs out of, so these two captions recur, with the top
// level named twice at the end.
const char* const kCannotTreeMix = "Cannot build a Window-Tree...\n SECTION [TreeMix]";
const char* const kCannotSubMix = "Cannot build a Window-Tree...\n SECTION [SubMix]";

// The summary numbers show which reader failed: 0 the start lines, 1 keys, 2 faders, 3 encoders, 4
// bank groups, 5 LCD cells, 7 the master fader, 8 the window list, 9 the tree, 10 the forms, 11
// the fader values, 12 the display time, 13 the key-on jumps, 14 the knobs, 15 the fill, 16 the
// initial route, 17 the style list and 18 the bit masks. A style that fails has no summary, and a
// width of 8 (7 x 8 - 1 = 55 characters) is read without a box.
const FaultCase kFaults[] = {
    // [InitItem] and its section
    {"InitItemWithoutStandalone", [](DefinitionVariant& v) { v.dropKey("InitItem", "Standalone"); },
     {"Keyword \"Standalone\" is not found...\nSECTION [InitItem]"}, {0}},
    {"InitSectionMissing", [](DefinitionVariant& v) { v.dropSection("InitStandalone"); },
     {"A section is not found... : [InitStandalone]\n"}, {0}},
    {"InitLineMissing", [](DefinitionVariant& v) { v.dropKey("InitStandalone", "1"); },
     {"This number is not found...\n SECTION [InitStandalone] - ITEM [Size] - NUMBER [1]"}, {0}},
    // The fixed counts
    {"KeyIDSize60", [](DefinitionVariant& v) { v.set("KeyIDList", "Size", "60"); },
     {"Number of KEY ID is not right.\nYou must register 61 ID by all means."}, {1}},
    {"KeyIDListMissing", [](DefinitionVariant& v) { v.dropSection("KeyIDList"); },
     {"A section is not found... : [KeyIDList]\n"}, {1}},
    {"FaderIDSize8", [](DefinitionVariant& v) { v.set("FaderIDList", "Size", "8"); },
     {"Number of FADER ID is not right.\nYou must register 9 ID by all means."}, {2}},
    {"EncoderIDItemMissing", [](DefinitionVariant& v) { v.dropKey("EncoderIDList", "5"); },
     {"This number is not found...\n SECTION [EncoderIDList] - ITEM [Size] - NUMBER [5]"}, {3}},
    {"EncoderIDSize9", [](DefinitionVariant& v) { v.set("EncoderIDList", "Size", "9"); },
     {"Number of ENCODER ID is not right.\nYou must register 8 ID by all means."}, {3}},
    {"BankGroupZero", [](DefinitionVariant& v) { v.set("BankGroup", "Size", "0"); },
     {"Number of \"Size\" is not right...(0)\nSECTION [BankGroup]"}, {4}},
    {"BankGroupWithoutSize", [](DefinitionVariant& v) { v.dropKey("BankGroup", "Size"); },
     {"Keyword \"Size\" is not found...\nSECTION [BankGroup]"}, {4}},
    // The part table holds 8 x Size parts, numbered by one data byte.
    {"BankGroupAbove16", [](DefinitionVariant& v) { v.set("BankGroup", "Size", "17"); },
     {"Number of \"Size\" is not right...(17)\nSECTION [BankGroup]"}, {4}},
    {"BankGroupHuge", [](DefinitionVariant& v) { v.set("BankGroup", "Size", "2147483647"); },
     {"Number of \"Size\" is not right...(2147483647)\nSECTION [BankGroup]"}, {4}},
    {"LcdAddrStructMissing", [](DefinitionVariant& v) { v.dropSection("LcdAddrStruct"); },
     {"A section is not found... : [LcdAddrStruct]\n"}, {5}},
    {"MasterSize2", [](DefinitionVariant& v) { v.set("FaderMasterValueDisplay", "Size", "2"); },
     {"A value of \"Size\" must be 1, but becomes 2...\nSECTION [FaderMasterValueDisplay]"}, {7}},
    {"MasterWithoutMidiFormat", [](DefinitionVariant& v) { v.dropKey("FaderMasterValueDisplay", "MidiFormat"); },
     {"Keyword \"MidiFormat\" is not found...\nSECTION [FaderMasterValueDisplay]"}, {7}},
    {"MasterAddressMissing", [](DefinitionVariant& v) { v.dropKey("FaderMasterValueDisplay", "0"); },
     {"This number is not found...\n SECTION [FaderMasterValueDisplay] - ITEM [Size] - NUMBER [0]"}, {7}},
    // A window whose format is not in the list: the window list stops, so the tree's leaf OTHER
    // names no window.
    {"WindowFormatOutside", [](DefinitionVariant& v) { v.set("WindowList", "3", "3,OTHER"); },
     {"A value is not right...\n SECTION [WindowList] - ITEM [Size] - NUMBER [3]",
      "[OTHER] is not registered with [WindowList]...", kCannotSubMix, kCannotTreeMix, kCannotTreeMix},
     {8, 9}},
    // The tree: the specific box, one for each branch level up to the top, then the top again.
    {"TreeLeafNamesNoWindow",
     [](DefinitionVariant& v) { v.set("SubMix", "1", "NOWIN").addSection("NOWIN", {"MidiFormat=0"}); },
     {"[NOWIN] is not registered with [WindowList]...", kCannotSubMix, kCannotTreeMix, kCannotTreeMix}, {9}},
    {"TreeSectionMissing", [](DefinitionVariant& v) { v.set("SubMix", "1", "GONE"); },
     {"A section is not found... : [GONE]\n", kCannotSubMix, kCannotTreeMix, kCannotTreeMix}, {9}},
    {"TreeItemMissing", [](DefinitionVariant& v) { v.dropKey("SubMix", "1"); },
     {"This number was not found...\n SECTION [SubMix] - ITEM [Size] - NUMBER [1]", kCannotTreeMix,
      kCannotTreeMix},
     {9}},
    {"TreeSizeNegative", [](DefinitionVariant& v) { v.set("SubPlain", "Size", "-1"); },
     {"A value of \"Size\" is a minus...(-1) : [SubPlain]\n", kCannotTreeMix, kCannotTreeMix}, {9}},
    {"TreeNamesItsAncestor", [](DefinitionVariant& v) { v.set("SubMix", "1", "TreeMix"); },
     {kCannotTreeMix, kCannotSubMix, kCannotTreeMix, kCannotTreeMix}, {9}},
    {"TreeNamesItself", [](DefinitionVariant& v) { v.set("SubPlain", "0", "SubPlain"); },
     {"Cannot build a Window-Tree...\n SECTION [SubPlain]", "Cannot build a Window-Tree...\n SECTION [SubPlain]",
      kCannotTreeMix, kCannotTreeMix},
     {9}},
    {"TreeListItemMissing", [](DefinitionVariant& v) { v.dropKey("WindowTreeList", "1"); },
     {"This number is not found...\n SECTION [WindowTreeList] - ITEM [Size] - NUMBER [1]"}, {9}},
    // A top-level tree's strip and bank name a part: a strip of eight or the master, a bank of 16.
    {"TreeStripPastTheMaster", [](DefinitionVariant& v) { v.set("WindowTreeList", "1", "5,EDIT,1,0,9,0"); },
     {"A value is not right...\n SECTION [WindowTreeList] - ITEM [Size] - NUMBER [1]"}, {9}},
    {"TreeStripBelowAny", [](DefinitionVariant& v) { v.set("WindowTreeList", "1", "5,EDIT,1,0,-2,0"); },
     {"A value is not right...\n SECTION [WindowTreeList] - ITEM [Size] - NUMBER [1]"}, {9}},
    {"TreeBankHuge", [](DefinitionVariant& v) { v.set("WindowTreeList", "1", "5,EDIT,1,0,8,400000000"); },
     {"A value is not right...\n SECTION [WindowTreeList] - ITEM [Size] - NUMBER [1]"}, {9}},
    {"TreeBankPastAnInt", [](DefinitionVariant& v) { v.set("WindowTreeList", "0", "0,TreeMix,0,1,-1,4294967296"); },
     {"A value is not right...\n SECTION [WindowTreeList] - ITEM [Size] - NUMBER [0]"}, {9}},
    // The window forms
    {"FormWithoutMidiFormat", [](DefinitionVariant& v) { v.dropKey("MIXB", "MidiFormat"); },
     {"Keyword \"MidiFormat\" is not found...\nSECTION [MIXB]"}, {10}},
    {"FormWithoutSendMsg1Size", [](DefinitionVariant& v) { v.dropKey("MIXA", "SendMsg1Size"); },
     {"Keyword \"SendMsg1Size\" is not found...\nSECTION [MIXA]"}, {10}},
    {"FormEnterLineMissing", [](DefinitionVariant& v) { v.set("MIXA", "SendMsg1Size", "3"); },
     {"This number is not found...\n SECTION [MIXA] - ITEM [SendMsg1Size] - NUMBER [2]"}, {10}},
    {"FormLeaveLineMissing", [](DefinitionVariant& v) { v.set("MIXA", "SendMsg2Size", "3"); },
     {"This number is not found...\n SECTION [MIXA] - ITEM [SendMsg2Size] - NUMBER [2]"}, {10}},
    // The only [DispModeValue] left stands before [MIXB].
    {"FormSubSectionBeforeItsWindow", [](DefinitionVariant& v) { v.dropSection("DispModeValue", "MIXB"); },
     {"Keyword \"DispModeValue\" is not found...\nSECTION [MIXB]"}, {10}},
    {"FormWithoutDispModeName", [](DefinitionVariant& v) { v.dropSection("DispModeName", "MIXB"); },
     {"Keyword \"DispModeName\" is not found...\nSECTION [MIXB]"}, {10}},
    {"FormWithoutConstantSize", [](DefinitionVariant& v) { v.dropKey("DispModeName", "ConstantSize", 0, "MIXA"); },
     {"Keyword \"ConstantSize\" is not found...\nSECTION [MIXA] - SUB SECTION [DispModeName]"}, {10}},
    {"FormWithoutVariableSize", [](DefinitionVariant& v) { v.dropKey("DispModeValue", "VariableSize", 0, "MIXA"); },
     {"Keyword \"VariableSize\" is not found...\nSECTION [MIXA] - SUB SECTION [DispModeValue]"}, {10}},
    {"FormConstantLineMissing", [](DefinitionVariant& v) { v.set("DispModeValue", "ConstantSize", "2", 0, "MIXB"); },
     {"This number is not found...\n SECTION [MIXB] - SUB SECTION [DispModeValue] - ITEM [ConstantSize] - NUMBER [1]"},
     {10}},
    {"FormVariableLineMissing", [](DefinitionVariant& v) { v.set("DispModeValue", "VariableSize", "3", 0, "MIXA"); },
     {"This number is not found...\n SECTION [MIXA] - SUB SECTION [DispModeValue] - ITEM [VariableSize] - NUMBER [2]"},
     {10}},
    {"FormConstantLineShort", [](DefinitionVariant& v) { v.set("DispModeValue", "0", "0,3", 0, "MIXB"); },
     {"Function \"ReadConstLine\" gave back an error."}, {10}},
    {"FormVariableLineShort",
     [](DefinitionVariant& v) { v.set("DispModeValue", "0", "-1,0,0,0,1,37000D,0,-1,-1", 1, "MIXA"); },
     {"Function \"ReadVariaLine\" gave back an error."}, {10}},
    // A field covers 7 x width - 1 characters: from one cell up to the whole 55-character row.
    {"FormVariableWidthPastTheRow",
     [](DefinitionVariant& v) { v.set("DispModeValue", "0", "-1,0,0,0,9,37000D,0,-1,-1,0", 1, "MIXA"); },
     {"Function \"ReadVariaLine\" gave back an error."}, {10}},
    {"FormVariableWidthHuge",
     [](DefinitionVariant& v) { v.set("DispModeValue", "0", "-1,0,0,0,400000000,37000D,0,-1,-1,0", 1, "MIXA"); },
     {"Function \"ReadVariaLine\" gave back an error."}, {10}},
    {"FormVariableWidthNegative",
     [](DefinitionVariant& v) { v.set("DispModeName", "0", "-1,2,0,2,-400000000,37000E,0,-1,-1,1", 1, "MIXA"); },
     {"Function \"ReadVariaLine\" gave back an error."}, {10}},
    {"FormVariableWidthWholeRow",
     [](DefinitionVariant& v) { v.set("DispModeValue", "0", "-1,0,0,0,8,37000D,0,-1,-1,0", 1, "MIXA"); }, {}, {}},
    {"FormVariableWidthZero",
     [](DefinitionVariant& v) { v.set("DispModeValue", "0", "-1,0,0,0,0,37000D,0,-1,-1,0", 1, "MIXA"); },
     {"Function \"ReadVariaLine\" gave back an error."}, {10}},
    {"FormParamWidthPastTheRow", [](DefinitionVariant& v) { v.set("EDIT", "0", "0,0,0,9,370011,0,-1,0,0"); },
     {"Function \"ReadParamLine\" gave back an error."}, {10}},
    {"FormParamWidthPastAnInt", [](DefinitionVariant& v) { v.set("EDIT", "0", "0,0,0,4294967297,370011,0,-1,0,0"); },
     {"Function \"ReadParamLine\" gave back an error."}, {10}},
    {"FormWithoutTitle", [](DefinitionVariant& v) { v.dropKey("EDIT", "ConstantStr"); },
     {"Keyword \"ConstantStr\" is not found...\nSECTION [EDIT]"}, {10}},
    {"FormWithoutParamSize", [](DefinitionVariant& v) { v.dropKey("EDIT", "ParamSize"); },
     {"Keyword \"ParamSize\" is not found...\nSECTION [EDIT]"}, {10}},
    {"FormParamLineMissing", [](DefinitionVariant& v) { v.set("EDIT", "ParamSize", "3"); },
     {"This number is not found...\n SECTION [EDIT] - ITEM [ParamSize] - NUMBER [2]"}, {10}},
    // The parameter lines share the first occurrences with the enter lines.
    {"FormParamLineIsTheEnterLine",
     [](DefinitionVariant& v) { v.set("EDIT", "SendMsg1Size", "1").set("EDIT", "0", "3,B00606"); },
     {"Function \"ReadParamLine\" gave back an error."}, {10}},
    // The rest of the readers
    {"FaderValueItemMissing", [](DefinitionVariant& v) { v.dropKey("FaderValueDisplay", "7"); },
     {"This number is not found...\n SECTION [FaderValueDisplay] - ITEM [Size] - NUMBER [7]"}, {11}},
    {"DisplayTimeZero", [](DefinitionVariant& v) { v.set("DisplayTime", "Time", "0"); },
     {"Number of \"Time\" is not right...(0)\nSECTION [DisplayTime]"}, {12}},
    {"DisplayTimeWithoutTime", [](DefinitionVariant& v) { v.dropKey("DisplayTime", "Time"); },
     {"Keyword \"Time\" is not found...\nSECTION [DisplayTime]"}, {12}},
    {"DisplayTimeMissing", [](DefinitionVariant& v) { v.dropSection("DisplayTime"); },
     {"A section is not found... : [DisplayTime]\n"}, {12}},
    // A huge count fails at its first missing item, without a table of that size.
    {"KeyOnJumpHugeSize", [](DefinitionVariant& v) { v.set("KeyOnJump", "Size", "2000000000"); },
     {"This number is not found...\n SECTION [KeyOnJump] - ITEM [Size] - NUMBER [2]"}, {13}},
    {"KnobCombinationMissing", [](DefinitionVariant& v) { v.dropSection("KnobCombination"); },
     {"A section is not found... : [KnobCombination]\n"}, {14}},
    {"InvalidCharTwoCharacters", [](DefinitionVariant& v) { v.set("InvalidChar", "0", "0,**"); },
     {"I can register only character one...\nSECTION [InvalidChar]"}, {15}},
    {"InvalidCharType2", [](DefinitionVariant& v) { v.set("InvalidChar", "0", "2,*"); },
     {"<Type>=2 : This number is not defined...\nSECTION [InvalidChar]"}, {15}},
    {"InvalidCharSize2", [](DefinitionVariant& v) { v.set("InvalidChar", "Size", "2"); },
     {"A value of \"Size\" must be 1, but becomes 2...\nSECTION [InvalidChar]"}, {15}},
    {"InvalidCharItemMissing", [](DefinitionVariant& v) { v.dropKey("InvalidChar", "0"); },
     {"This number is not found...\n SECTION [InvalidChar] - ITEM [Size] - NUMBER [0]"}, {15}},
    {"InitRouteSize0", [](DefinitionVariant& v) { v.set("InitDispWindowTree", "Size", "0"); },
     {"A value of \"Size\" must be 1, but becomes 0...\nSECTION [InitDispWindowTree]"}, {16}},
    {"DispStyleNameMissing", [](DefinitionVariant& v) { v.dropKey("DispStyleList", "1"); },
     {"This number was not found...\n SECTION [DispStyleList] - ITEM [Size] - NUMBER [1]"}, {17}},
    {"BitMaskCountNotPairs", [](DefinitionVariant& v) { v.set("BitMaskPattern", "1", "2,F0"); },
     {"A value is not right...\n SECTION [BitMaskPattern] - ITEM [Size] - NUMBER [1]"}, {18}},
    // A style that cannot be read shows its box and stays in the list: the definition is read.
    {"StyleParamSizeZero", [](DefinitionVariant& v) { v.set("StyleOnOff", "ParamSize", "0"); },
     {"Number of \"ParamSize\" is not right...(0)\nSECTION [StyleOnOff]"}, {}},
    {"StyleSectionMissing", [](DefinitionVariant& v) { v.dropSection("StyleOctave"); },
     {"A section is not found... : [StyleOctave]\n"}, {}},
    {"StyleRowMissing", [](DefinitionVariant& v) { v.dropKey("StyleOnOff", "1"); },
     {"This number is not found...\n SECTION [StyleOnOff] - ITEM [Size] - NUMBER [1]"}, {}},
    // Several readers fail: each shows its boxes as it runs, the summaries come last in order.
    {"TwoReaders",
     [](DefinitionVariant& v) { v.set("BitMaskPattern", "0", "3,0F").set("KeyIDList", "Size", "62"); },
     {"Number of KEY ID is not right.\nYou must register 61 ID by all means.",
      "A value is not right...\n SECTION [BitMaskPattern] - ITEM [Size] - NUMBER [0]"},
     {1, 18}},
};

// The name generator makes each case run as Variants/SurfaceDefinitionFault.<test>/<name>, so a
// failure names the fault it came from.
INSTANTIATE_TEST_SUITE_P(Variants, SurfaceDefinitionFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// A fader channel is taken to its low eight bits with the status added, whatever number the item
// holds.
TEST_F(SurfaceDefinition, SurfaceDefinition_FaderIdOfAnyNumberKeepsItsLowBits)
{
    DefinitionVariant variant = DefinitionVariant::fixture(QStringLiteral("remote/ZK9.tpr"));
    // Both items hold more than eight bits, one of them with the sign bit set in 32 bits.
    variant.set("FaderIDList", "3", "7FFFFFFF").set("FaderIDList", "4", "FFFFFFFF");
    ASSERT_TRUE(buildWith(variant.bytes()));
    // An out-of-range channel is not a fault: no box is shown and the table keeps its nine faders.
    EXPECT_EQ(QList<Box>(), boxes());
    ASSERT_EQ(9u, manager()->FaderTable().size());
    // Only the low eight bits, 0xFF, are kept; 0xE0 + 0xFF = 0x1DF, which as a byte is 0xDF, and
    // 0xFFFFFFFF ends the same way.
    EXPECT_EQ(0xDF, manager()->FaderTable()[3].status);
    EXPECT_EQ(0xDF, manager()->FaderTable()[4].status);
}

// What a failing reader leaves behind.
TEST_F(SurfaceDefinition, SurfaceDefinition_FailedReadersLeaveTheirFallbacks)
{
    DefinitionVariant variant = DefinitionVariant::fixture(QStringLiteral("remote/ZK9.tpr"));
    // Several readers fail in one build, so each fallback below is checked in a single manager.
    variant.set("BankGroup", "Size", "-3")
        .set("DisplayTime", "Time", "-1")
        .set("InvalidChar", "0", "7,x")
        .set("FaderMasterValueDisplay", "MidiFormat", "5")
        .set("FaderMasterValueDisplay", "Size", "0")
        .set("FaderValueDisplay", "MidiFormat", "3")
        .dropKey("FaderValueDisplay", "4")
        .set("StyleOctave", "ParamSize", "0");
    ASSERT_TRUE(buildWith(variant.bytes()));
    const CRemoteCtrlMng& mng = *manager();
    // A negative bank-group count leaves one group.
    EXPECT_EQ(1, mng.BankGroups());
    // A negative time leaves the display time at 0.
    EXPECT_EQ(0, mng.DisplayTime());
    // Fill type 7 is not one the reader knows, so the fill type falls back to 0.
    EXPECT_EQ(0, mng.FillType());
    EXPECT_EQ(0, mng.MasterFaderMidiType());
    // With the master's size at 0 no address is read, and a null array is what remains, not an
    // empty one.
    EXPECT_TRUE(mng.MasterFaderAddress().isNull());
    EXPECT_EQ(0, mng.FaderMidiType());
    // The fader addresses read before the missing item 4 stay in the table, so four of the eight
    // are there.
    EXPECT_EQ(4u, mng.FaderAddresses().size()); // the items before the missing one
    // The style whose ParamSize is 0 stays in the list under its name but with no rows.
    ASSERT_EQ(2u, mng.DispStyles().size());
    EXPECT_EQ(QStringLiteral("StyleOctave"), mng.DispStyles()[1]->name);
    EXPECT_TRUE(mng.DispStyles()[1]->rows.empty());
}

// The first window whose form fails ends the forms: the windows after it get none.
TEST_F(SurfaceDefinition, SurfaceDefinition_FailedFormLeavesTheLaterWindowsWithout)
{
    DefinitionVariant variant = DefinitionVariant::fixture(QStringLiteral("remote/ZK9.tpr"));
    // A variable count of 4 on MIXA's DispModeName names lines the section does not have, so
    // MIXA's form fails.
    variant.set("DispModeName", "VariableSize", "4", 0, "MIXA");
    ASSERT_TRUE(buildWith(variant.bytes()));
    const std::vector<WINDOW_INFO>& windows = manager()->WindowList();
    // The window list itself is read whole; only the forms are absent, and MIXA is first, so no
    // window gets one.
    ASSERT_EQ(4u, windows.size());
    for (const WINDOW_INFO& window : windows) {
        EXPECT_EQ(nullptr, window.partMixer) << window.name.toStdString();
        EXPECT_EQ(nullptr, window.multiEdit) << window.name.toStdString();
    }
}

// ---- Bounded texts --------------------------------------------------------------------------------

struct RouteCase {
    // Used as the gtest case name, so it follows the same rules as in FaultCase.
    const char* name;
    const char* jump;      // the route field of a key-on jump
    const char* initial;   // the initial route
    QByteArray expected;   // for both
};

// Adds the RouteCase parameter to SurfaceDefinition, so each case gets buildWith and boxes().
class SurfaceDefinitionRoute : public SurfaceDefinition, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(SurfaceDefinitionRoute, SurfaceDefinition_RoutesHoldOnlyTheirIndicesAndAtMost15)
{
    const RouteCase& test = GetParam();
    DefinitionVariant variant = DefinitionVariant::fixture(QStringLiteral("remote/ZK9.tpr"));
    // The jump line is mode -1, key 38, modifier -1 and then the route text; the initial route is
    // item 0 of InitDispWindowTree, whose text in these cases separates indices with blanks or
    // dashes.
    variant.set("KeyOnJump", "0", QByteArray("-1,38,-1,") + test.jump).set("InitDispWindowTree", "0", test.initial);
    ASSERT_TRUE(buildWith(variant.bytes()));
    EXPECT_EQ(QList<Box>(), boxes());
    // Key 38's jump is the first in the list, so entry 0 holds the changed route.
    EXPECT_EQ(test.expected, manager()->KeyOnJumps()[0].route);
    // routeOf cuts the initial route at its marker so it compares with the same bytes as the jump.
    EXPECT_EQ(test.expected, routeOf(manager()->InitialRoute()));
}

// "Twenty" gives 15 indices and then the marker, 16 bytes in all: indices past the 15th are
// dropped rather than reported.
const RouteCase kRoutes[] = {
    {"OneIndex", "2", "2", bytes({2, 0xFF})},
    {"ThreeIndices", "1-0-2", "1 0-2", bytes({1, 0, 2, 0xFF})},
    // Multi-digit indices: fewer indices than the length asks for.
    {"MultiDigit", "12-3", "12 3", bytes({12, 3, 0xFF})},
    {"OneMultiDigit", "123", "123", bytes({123, 0xFF})},
    {"Twenty", "0-1-2-3-4-5-6-7-8-9-0-1-2-3-4-5-6-7-8-9", "0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9",
     bytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 0xFF})},
};

INSTANTIATE_TEST_SUITE_P(Texts, SurfaceDefinitionRoute, ::testing::ValuesIn(kRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SurfaceDefinition, SurfaceDefinition_FillTextAndCategoryNamesAreCutToTheirFields)
{
    DefinitionVariant variant = DefinitionVariant::fixture(QStringLiteral("remote/ZK9.tpr"));
    // Seventy characters, longer than the fill field keeps.
    const QByteArray longText(70, 'x');
    variant.set("InvalidChar", "0", "1," + longText);
    // A category line with a 60-character long name and a 40-character short name, followed by
    // three numbers of which the last becomes the string table.
    QByteArray parts = "[ParamSelectType1]\r\nCategoryNum=1\r\n1=" + QByteArray(60, 'L') + ',' + QByteArray(40, 'S')
                       + ",0,1,2\r\n";
    ASSERT_TRUE(buildWith(variant.bytes(), parts));
    // The fill text keeps its first 57 characters of the 70.
    EXPECT_EQ(QByteArray(57, 'x'), manager()->FillText());
    ASSERT_EQ(1u, manager()->Categories(0).size());
    // The long name keeps 49 of 60 characters and the short name 29 of 40; the numbers after them
    // are still read.
    EXPECT_EQ(QByteArray(49, 'L'), manager()->Categories(0)[0].longName);
    EXPECT_EQ(QByteArray(29, 'S'), manager()->Categories(0)[0].shortName);
    EXPECT_EQ(2, manager()->Categories(0)[0].stringTable);
}

// ---- Finding the file -----------------------------------------------------------------------------

namespace {

// Replaces the fixture's [Support] section with items written as "key=value" joined by '|', then
// appends padding, which changes the file's size and so its place in the search order.
QByteArray supporting(const QByteArray& items, const QByteArray& padding = {})
{
    DefinitionVariant variant = DefinitionVariant::fixture(QStringLiteral("remote/ZK9.tpr"));
    variant.dropSection("Support").addSection("Support", items.split('|'));
    return variant.bytes() + padding;
}

} // namespace

struct SearchCase {
    const char* name;
    QList<QPair<QString, QByteArray>> files;
    // The file name the manager ends on, compared with the file part of DefinitionFile().
    const char* chosen;           // null: none
    QList<const char*> errors;    // boxes of the search itself
};

// Adds the SearchCase parameter to SurfaceDefinition, so each case gets initSetOn and boxes().
class SurfaceDefinitionSearch : public SurfaceDefinition, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SurfaceDefinitionSearch, SurfaceDefinition_SearchTakesTheFirstSupportingFile)
{
    const SearchCase& test = GetParam();
    // The first build only gives the test a manager; the case's folder is then read by initSetOn.
    ASSERT_TRUE(buildWith(fixtureBytes(QStringLiteral("ZK9.tpr"))));
    initSetOn(test.files);

    QList<Box> expected;
    for (const char* caption : test.errors)
        expected.append(error(caption));
    // When no file is taken, one box captioned "ZK9" with the text "Not support" and the closing
    // summary follow the search's own boxes.
    if (!test.chosen) {
        expected.append({QStringLiteral("ZK9"), QStringLiteral("Not support")});
        expected.append(error("RemoteCtrl-MakeList"));
    }
    EXPECT_EQ(expected, boxes());
    if (test.chosen) {
        EXPECT_EQ(QFileInfo(manager()->DefinitionFile()).fileName(), QString::fromLatin1(test.chosen));
        // The chosen file is the fixture definition, so it fills the full 61-entry key table.
        EXPECT_EQ(61u, manager()->KeyTable().size());
    } else {
        EXPECT_TRUE(manager()->DefinitionFile().isEmpty());
        // With no file taken nothing is read, so the key table stays empty rather than keeping the
        // first build's entries.
        EXPECT_TRUE(manager()->KeyTable().empty());
    }
}

// The cases show how the search works: only .tpr files are tried, larger ones first and equal
// sizes by name. A file is taken when a [Support] item is a prefix of the device name, so "ZK" and
// an empty item match while "ZK9X" does not. A file whose search fails shows its box and the next
// file is tried.
const SearchCase kSearches[] = {
    {"NoFile", {}, nullptr, {}},
    {"OtherExtensionOnly", {{QStringLiteral("ZK9.ini"), supporting("Size=1|0=ZK9")}}, nullptr, {}},
    {"LargerFirst",
     {{QStringLiteral("a.tpr"), supporting("Size=1|0=ZK9")},
      {QStringLiteral("b.tpr"), supporting("Size=1|0=ZK9", "; padding\r\n")}},
     "b.tpr", {}},
    {"EqualSizesByName",
     {{QStringLiteral("b.tpr"), supporting("Size=1|0=ZK9")}, {QStringLiteral("a.tpr"), supporting("Size=1|0=ZK9")}},
     "a.tpr", {}},
    {"PrefixOfTheDevice", {{QStringLiteral("s.tpr"), supporting("Size=2|0=QX|1=ZK")}}, "s.tpr", {}},
    {"EmptyItemMatchesAll", {{QStringLiteral("s.tpr"), supporting("Size=1|0=")}}, "s.tpr", {}},
    {"DeviceWithMore", {{QStringLiteral("s.tpr"), supporting("Size=1|0=ZK9X")}}, nullptr, {}},
    // The larger file fails its search and the next one is taken.
    {"ItemMissingThenNext",
     {{QStringLiteral("big.tpr"), supporting("Size=3|0=QX|1=XQ", "; padding padding padding\r\n")},
      {QStringLiteral("small.tpr"), supporting("Size=1|0=ZK9")}},
     "small.tpr", {"This number was not found...\n SECTION [Support] - ITEM [Size] - NUMBER [2]"}},
    {"NoSupportSection",
     {{QStringLiteral("big.tpr"), QByteArray("[Other]\r\nSize=1\r\n0=ZK9\r\n") + QByteArray(9000, ';')}},
     nullptr, {"A section was not found... : [Support]\n"}},
    {"SupportWithoutSize", {{QStringLiteral("s.tpr"), supporting("0=ZK9")}}, nullptr,
     {"Keyword \"Size\" was not found...\nSECTION [Support]"}},
};

// Each folder case runs under its own name, e.g.
// Folders/SurfaceDefinitionSearch.<test>/LargerFirst.
INSTANTIATE_TEST_SUITE_P(Folders, SurfaceDefinitionSearch, ::testing::ValuesIn(kSearches),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a definition the manager stays inert: no timer, and nothing sent, not even on
// destruction.
TEST_F(SurfaceDefinition, SurfaceDefinition_NoSupportingFileLeavesTheManagerInert)
{
    // The only file names no matching device, so the first build already ends without a
    // definition.
    ASSERT_TRUE(buildWith(supporting("Size=1|0=XQ")));
    EXPECT_EQ(QList<Box>({{QStringLiteral("ZK9"), QStringLiteral("Not support")}, error("RemoteCtrl-MakeList")}),
              boxes());
    EXPECT_EQ(0, manager()->TimerId());
    // A refresh asked for without a definition sets no pending flag.
    manager()->StartRefreshTimer(1, 100);
    EXPECT_EQ(0ul, manager()->PendingRefreshFlags());
    // Destroying the memory image destroys the manager, and even then nothing reaches the surface.
    memory.reset();
    EXPECT_TRUE(surface.written().isEmpty());
}

TEST_F(SurfaceDefinition, SurfaceDefinition_FolderIsFoundInEitherSpelling)
{
    ASSERT_TRUE(buildWith(fixtureBytes(QStringLiteral("ZK9.tpr"))));
    // InitSet is handed the upper-case spelling while the files are on disk under the mixed-case
    // one; the path the manager keeps uses the spelling found on disk.
    initSetOn({{QStringLiteral("ZK9.tpr"), fixtureBytes(QStringLiteral("ZK9.tpr"))},
               {QStringLiteral("parts.ini"), fixtureBytes(QStringLiteral("parts.ini"))}},
              QStringLiteral("WQEDITOR/PIREL-VORN"), QStringLiteral("WQEditor/PIREL-VORN"));
    EXPECT_EQ(QList<Box>(), boxes());
    EXPECT_TRUE(manager()->DefinitionFile().contains(QStringLiteral("/WQEditor/PIREL-VORN/")));
    // Two categories in list 0 show that parts.ini was found in the same folder.
    EXPECT_EQ(2u, manager()->Categories(0).size());
}

// ---- Reading again ----------------------------------------------------------------------------------

TEST_F(SurfaceDefinition, SurfaceDefinition_RepeatedInitSetReplacesEveryTable)
{
    ASSERT_TRUE(buildWith(fixtureBytes(QStringLiteral("ZK9.tpr"))));
    // tableEntries counts the entries of the manager's tables, so an equal count after reading
    // again shows that nothing was appended twice.
    const size_t entries = RemoteCtrlMngProbe::tableEntries(*manager());

    // The same files again: nothing doubles.
    initSetOn({{QStringLiteral("ZK9.tpr"), fixtureBytes(QStringLiteral("ZK9.tpr"))},
               {QStringLiteral("parts.ini"), fixtureBytes(QStringLiteral("parts.ini"))}});
    EXPECT_EQ(QList<Box>(), boxes());
    EXPECT_EQ(entries, RemoteCtrlMngProbe::tableEntries(*manager()));
    EXPECT_EQ(2u, manager()->Categories(0).size());
    EXPECT_EQ(4u, manager()->WindowList().size());
    // The enter lines are also replaced, not appended: still two.
    EXPECT_EQ(2u, manager()->WindowList()[0].partMixer->sendMsg1.size());

    // Changed files: the tables are what the new ones hold.
    DefinitionVariant variant = DefinitionVariant::fixture(QStringLiteral("remote/ZK9.tpr"));
    // One jump, one start line and three bank groups, so the re-read must show each count.
    variant.set("KeyOnJump", "Size", "1").set("InitStandalone", "Size", "1").set("BankGroup", "Size", "3");
    initSetOn({{QStringLiteral("ZK9.tpr"), variant.bytes()},
               {QStringLiteral("parts.ini"), "[ParamSelectType1]\r\nCategoryNum=1\r\n1=One,1,0,0,0\r\n"}});
    EXPECT_EQ(QList<Box>(), boxes());
    EXPECT_EQ(1u, manager()->KeyOnJumps().size());
    EXPECT_EQ(1, manager()->InitMessages().size());
    // Three bank groups give 3 x 8 = 24 parts.
    EXPECT_EQ(24u, manager()->Parts().size());
    EXPECT_EQ(1u, manager()->Categories(0).size());
    // The new category file has only type 1, so list 1 loses the categories it held before.
    EXPECT_TRUE(manager()->Categories(1).empty());

    // A folder without its category file empties the lists.
    initSetOn({{QStringLiteral("ZK9.tpr"), variant.bytes()}});
    // Without parts.ini every category list is emptied, not left as it was.
    for (int list = 0; list < 10; ++list)
        EXPECT_TRUE(manager()->Categories(list).empty());
}

// ---- The shipped definition ---------------------------------------------------------------------------

const QString kShippedData = QStringLiteral(VORN_DATA_DIR);

// The parameter is the data folder: the "prmctrl" test tree or the shipped data.
class SurfaceShipped : public SurfaceFixture, public ::testing::WithParamInterface<QString> {};

TEST_P(SurfaceShipped, SurfaceDefinition_ShippedFileDescribesTheSurface)
{
    ASSERT_TRUE(build(GetParam()));
    EXPECT_TRUE(reporter.boxes.isEmpty());
    const CRemoteCtrlMng& mng = *manager();
    ASSERT_NE(0, mng.TimerId());

    // The layout the manager reads must match the simulator's default, or the simulator would
    // press keys and read cells the definition does not name.
    const SurfaceSimulator::Layout layout = SurfaceSimulator::layoutOf(mng);
    const SurfaceSimulator::Layout simulated = SurfaceSimulator::defaultLayout();
    EXPECT_EQ(simulated.keyNotes, layout.keyNotes);
    EXPECT_EQ(simulated.faderChannels, layout.faderChannels);
    EXPECT_EQ(simulated.encoderIds, layout.encoderIds);
    EXPECT_EQ(simulated.upperRowAddress, layout.upperRowAddress);
    EXPECT_EQ(simulated.lowerRowAddress, layout.lowerRowAddress);

    ASSERT_EQ(8u, mng.KnobCombinations().size());
    for (int n = 0; n < 8; ++n) {
        // Encoder n is pushed by key 18 + n, so keys 18 to 25 belong to encoders 0 to 7.
        EXPECT_EQ(18 + n, mng.KnobCombinations()[size_t(n)].pushKey);
        EXPECT_EQ(n, mng.KnobCombinations()[size_t(n)].encoderId);
    }
    EXPECT_EQ(2, mng.BankGroups());
    ASSERT_EQ(8u, mng.LcdCells().size());
    for (int cell = 0; cell < 8; ++cell) {
        // Cells are seven characters apart: cell 3 starts at upper address 21 and lower address
        // 0x40 + 21.
        EXPECT_EQ(7 * cell, mng.LcdCells()[size_t(cell)].upperAddress);
        EXPECT_EQ(0x40 + 7 * cell, mng.LcdCells()[size_t(cell)].lowerAddress);
    }
    EXPECT_LT(0, mng.DisplayTime());

    // The faders drive the parts' and the master's volumes (the test tree's map is the smaller
    // one: only the shipped map has them all).
    ASSERT_EQ(8u, mng.FaderAddresses().size());
    for (int strip = 0; strip < 8; ++strip) {
        // Strip n's two fader addresses name part n and part n + 8, one in each bank group.
        EXPECT_EQ(bytes({0x37, strip, 0x0D}), mng.FaderAddresses()[size_t(strip)].first);
        EXPECT_EQ(bytes({0x37, strip + 8, 0x0D}), mng.FaderAddresses()[size_t(strip)].second);
    }
    EXPECT_EQ(bytes({0, 0, 0}), mng.MasterFaderAddress());
    // Only the shipped map knows these parameters, so their names are checked there alone.
    if (GetParam() == kShippedData) {
        for (const FADER_ADDR_INFO& strip : mng.FaderAddresses()) {
            for (const QByteArray& address : {strip.first, strip.second}) {
                PRMINFO info;
                ASSERT_EQ(1, multi()->GetPrmInfo(mng.FaderMidiType(), reinterpret_cast<const uint8_t*>(address.constData()), info));
                EXPECT_EQ(QStringLiteral("Volume"), info.name);
            }
        }
        PRMINFO master;
        ASSERT_EQ(1, multi()->GetPrmInfo(mng.MasterFaderMidiType(),
                                         reinterpret_cast<const uint8_t*>(mng.MasterFaderAddress().constData()), master));
        EXPECT_EQ(QStringLiteral("Master Volume"), master.name);
    }

    // The shipped LED lines and pages are checked in test_shippedsurface.cpp; the test tree has none.
    if (GetParam() != kShippedData) {
        // The test tree's definition has no start lines, forms, windows, tree, jumps, styles or
        // masks, and the manager still starts.
        EXPECT_TRUE(mng.InitMessages().isEmpty());
        EXPECT_TRUE(mng.WindowFormats().empty());
        EXPECT_TRUE(mng.WindowList().empty());
        EXPECT_TRUE(mng.WindowTree().empty());
        EXPECT_TRUE(mng.KeyOnJumps().empty());
        EXPECT_TRUE(mng.DispStyles().empty());
        EXPECT_TRUE(mng.BitMasks().empty());
    }
}

// No name generator is given, so gtest numbers the two folders' cases 0 and 1.
INSTANTIATE_TEST_SUITE_P(Trees, SurfaceShipped,
                         ::testing::Values(QStringLiteral("prmctrl"), kShippedData));
