/*
 * Exercises the voice-library side of the memory API object against the shipped data. The areas
 * covered are bank and display-bank names, voice names, loading and storing the edit buffer, the
 * edit voice's name, clipboard copy, paste and moves, compare mode, paced monitor dumps, plug-in
 * board state, the native-parameter window registry, MIDI suppression and the monitor voice. Every
 * fixture derives from ShippedMemAPITest, whose core, app and flushWorker the tests use.
 * VoiceLibraryTest associates FakeClientServices so a test can read which editors the object
 * opened or closed. The derived fixtures add a two-type voice map, edit-name observation, a
 * cleared clipboard, renaming services or access to the bulk timer.
 */
#include "BulkPacing.h"
#include "FakeClientServices.h"
#include "ShippedMemAPITest.h"
#include "TreeCopy.h"

#include <CLibraryFile.h>
#include <CPlugInBoardBlk.h>
#include <EditorModules.h>
#include <IPirelVoiceData.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace {

// Categories of the shipped voice memory.
constexpr short kCurrent = 0;
constexpr short kUser1 = 1;
constexpr short kUser2 = 2;
constexpr short kPreset = 3;
constexpr short kGM = 4;
constexpr short kPresetDrum = 5;
// A voice number inside the preset bank, not a category; the tests expect this voice's name to
// read "Flute".
constexpr short kPresetFlute = 24;

// The voice-library side of the real object on the shipped data, with client services that
// record the editors opened and closed.
class VoiceLibraryTest : public ShippedMemAPITest {
protected:
    VoiceLibraryTest() = default;
    // Passes a function that fills a temporary folder and answers its path on to
    // ShippedMemAPITest; VoiceTypeTest uses it to lay down the two-type voice map.
    explicit VoiceLibraryTest(QString (*prepare)(const QTemporaryDir& folder))
        : ShippedMemAPITest(prepare)
    {
    }

    // The base setup has to come first, because the association below goes through core->api().
    void SetUp() override
    {
        ShippedMemAPITest::SetUp();
        // Hands the object the fake services, so editor opens and closes the object makes are
        // recorded where the tests can read them.
        core->api()->MAPI_associate(nullptr, nullptr, -1, &services);
    }

    // Both accessors answer the same core->qobject(): one as the QObject whose signals are spied
    // and whose library calls are made, one through the IPirelVoiceData interface.
    PirelIMemAPIQObject* lib() const { return core->qobject(); }
    IPirelVoiceData* data() const { return core->qobject(); }
    // Answers the voice's name with surrounding whitespace trimmed, and writes the category code
    // only when a pointer is given. A voice past a bank's end gives an empty name and an empty
    // code.
    QString nameAndCategory(short bank, short voice, QString* category = nullptr) const
    {
        QString code;
        const QString name = data()->voiceNameCategory(bank, voice, code).trimmed();
        if (category)
            *category = code;
        return name;
    }

    // Tests seed editorWidgets with the windows to hand out, and read openedEditors, openEditors
    // and closedEditors to see what the object did.
    FakeClientServices services;
};

// ---- Banks and names -------------------------------------------------------------------------------

TEST_F(VoiceLibraryTest, Banks_ShippedCategoriesAnswerNameTypeAndEditability)
{
    // Every shipped category with its expected name and editability; only the two user banks are
    // editable, and every valid bank reports type 0.
    const struct {
        short bank;
        const char* name;
        bool editable;
    } banks[] = {{kCurrent, "Normal Current", false},
                 {kUser1, "Normal User 1", true},
                 {kUser2, "Normal User 2", true},
                 {kPreset, "Normal Preset 1", false},
                 {kGM, "Normal GM", false},
                 {kPresetDrum, "Normal Preset Drum", false}};
    for (const auto& bank : banks) {
        SCOPED_TRACE(bank.name);
        EXPECT_EQ(QString::fromLatin1(bank.name), data()->bankName(bank.bank));
        EXPECT_EQ(0, data()->bankType(bank.bank));
        EXPECT_EQ(bank.editable, data()->isBankEditable(bank.bank));
    }
    // Out-of-range numbers on both sides, -1 and the first number past kPresetDrum: each answers
    // an empty name, type -1 and not editable.
    for (const short bad : {short(-1), short(6), short(99)}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(QString(), data()->bankName(bad));
        EXPECT_EQ(-1, data()->bankType(bad));
        EXPECT_FALSE(data()->isBankEditable(bad));
    }
}

// Walks the eight display banks: four presets, two user banks, GM and drum. Only five of them
// report a first value that bankName recognises.
TEST_F(VoiceLibraryTest, NthDisplayBank_VoiceMemoryBanksAnswerTheirCategoryAndEndEmpty)
{
    QStringList names;
    QStringList categories;
    // The -7 seeds show whether a call writes its outputs; the call past the end must reset all
    // three to 0.
    for (short n = 0; n < 8; ++n) {
        short first = -7;
        short second = -7;
        short third = -7;
        const QString name = data()->nthDisplayBank(n, first, second, third);
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(name.isEmpty());
        names.append(name);
        // Presets 2 to 4 report a first value that bankName does not know, so only five names join
        // categories while all eight join names.
        if (!data()->bankName(first).isEmpty()) {
            // A voice-memory bank answers its category, whose number comes in the first value.
            EXPECT_EQ(name, data()->bankName(first));
            categories.append(name);
        }
        // Every display bank, voice-memory or not, must yield a short name from its second and
        // third values.
        EXPECT_FALSE(data()->shortBankName(second, third).isEmpty());
    }
    EXPECT_EQ((QStringList{QStringLiteral("Normal Preset 1"), QStringLiteral("Normal User 1"),
                           QStringLiteral("Normal User 2"), QStringLiteral("Normal GM"),
                           QStringLiteral("Normal Preset Drum")}),
              categories);
    // The other banks' names read the same way.
    EXPECT_EQ((QStringList{QStringLiteral("Normal Preset 1"), QStringLiteral("Normal Preset 2"),
                           QStringLiteral("Normal Preset 3"), QStringLiteral("Normal Preset 4"),
                           QStringLiteral("Normal User 1"), QStringLiteral("Normal User 2"),
                           QStringLiteral("Normal GM"), QStringLiteral("Normal Preset Drum")}),
              names);

    // Asking past the last display bank answers an empty name and overwrites every -7 seed with 0.
    short first = -7;
    short second = -7;
    short third = -7;
    EXPECT_EQ(QString(), data()->nthDisplayBank(8, first, second, third));
    EXPECT_EQ(0, first);
    EXPECT_EQ(0, second);
    EXPECT_EQ(0, third);
}

// Looking up a voice by the bank's select numbers must agree with looking it up by category
// number.
TEST_F(VoiceLibraryTest, VoiceNameAndCategory_FindsTheDisplayBankByItsBankNumbers)
{
    int voiceBanks = 0;
    for (short n = 0; n < 8; ++n) {
        short category = 0;
        short msb = 0;
        short lsb = 0;
        // category, msb and lsb are the three values nthDisplayBank fills, in that order.
        const QString bank = data()->nthDisplayBank(n, category, msb, lsb);
        // Only the voice-memory banks name a category.
        if (data()->bankName(category).isEmpty())
            continue;
        SCOPED_TRACE(bank.toStdString());
        ++voiceBanks;
        QString code;
        QString expectedCode;
        // Voice 1 looked up through msb and lsb must give the same name and category code as voice
        // 1 looked up through the category.
        EXPECT_EQ(data()->voiceNameCategory(category, 1, expectedCode), data()->voiceNameAndCategory(msb, lsb, 1, code));
        EXPECT_EQ(expectedCode, code);
    }
    // Five display banks name a category, matching the five categories in the bank-name test.
    EXPECT_EQ(5, voiceBanks);
    // The pair 127/127 matches no display bank in this data, so the name is empty and the stale
    // code must be cleared.
    QString code = QStringLiteral("stale");
    EXPECT_EQ(QString(), data()->voiceNameAndCategory(127, 127, 0, code));
    EXPECT_EQ(QString(), code);
}

// The part mixer asks by part: each part answers the table of the bank its own bank select
// chooses, so that every display bank put into a part of its own comes back from that part.
TEST_F(VoiceLibraryTest, BankTableID_AnswersTheTableOfTheBankThePartSelects)
{
    struct Selection {
        short part;
        short table;
    };
    QList<Selection> selections;
    // Every display bank is put into a part of its own before any part is checked, so a part
    // cannot answer a later part's selection.
    for (short n = 0; n < 8; ++n) {
        short table = 0;
        short msb = 0;
        short lsb = 0;
        ASSERT_FALSE(data()->nthDisplayBank(n, table, msb, lsb).isEmpty());
        // Parts in the reverse order of the banks, so that no part number equals its table.
        const short part = short(15 - n);
        // Index 0 takes the bank's msb and index 1 its lsb, each written for this part.
        ASSERT_EQ(0, core->api()->MAPI_setIndParam(0x37, 0, part, msb, 0, IMemAPI::kPostNotify));
        ASSERT_EQ(0, core->api()->MAPI_setIndParam(0x37, 1, part, lsb, 0, IMemAPI::kPostNotify));
        selections.append({part, table});
    }
    for (const Selection& selection : selections) {
        SCOPED_TRACE(selection.part);
        EXPECT_EQ(selection.table, lib()->bankTableID(selection.part));
    }
    // A bank select that chooses no bank.
    ASSERT_EQ(0, core->api()->MAPI_setIndParam(0x37, 0, 0, 1, 0, IMemAPI::kPostNotify));
    ASSERT_EQ(0, core->api()->MAPI_setIndParam(0x37, 1, 0, 1, 0, IMemAPI::kPostNotify));
    // A part whose selection chooses no bank answers table 0.
    EXPECT_EQ(0, lib()->bankTableID(0));
}

TEST_F(VoiceLibraryTest, VoiceNames_ReadAndRenamed)
{
    QString category;
    EXPECT_EQ(QStringLiteral("Grand Pno"), nameAndCategory(kPreset, 0, &category));
    EXPECT_EQ(QStringLiteral("Ap"), category);
    // Only contains is checked, because voiceName may carry more than the bare trimmed name.
    EXPECT_TRUE(data()->voiceName(kPreset, 0).contains(QLatin1String("Grand Pno")));

    // Voice 32 lies past the preset bank's end; seeding the code with "stale" shows that the
    // category output is cleared, not left alone.
    category = QStringLiteral("stale");
    EXPECT_EQ(QString(), data()->voiceNameCategory(kPreset, 32, category));
    EXPECT_EQ(QString(), category);
    EXPECT_EQ(QString(), data()->voiceName(kPreset, 32));
    // Bank -1 is no category, so the name is empty.
    EXPECT_EQ(QString(), data()->voiceName(-1, 0));

    // The shipped data starts saved, and a single accepted rename marks it unsaved.
    ASSERT_FALSE(lib()->hasUnsavedChanges());
    ASSERT_TRUE(data()->setVoiceName(kUser1, 3, QStringLiteral("Renamed")));
    EXPECT_EQ(QStringLiteral("Renamed"), nameAndCategory(kUser1, 3));
    EXPECT_TRUE(lib()->hasUnsavedChanges());
}

TEST_F(VoiceLibraryTest, RenameAndInit_RefusedChangeNothingDoneMarkTheDocumentUnsaved)
{
    // Voice 500 is past any bank; a refused rename must leave the document marked as saved.
    EXPECT_FALSE(data()->setVoiceName(kUser1, 500, QStringLiteral("Nowhere")));
    EXPECT_FALSE(lib()->hasUnsavedChanges());
    ASSERT_TRUE(data()->initVoice(kUser1, 3));
    // The refused init cannot clear the mark, which the accepted init just before set.
    EXPECT_FALSE(data()->initVoice(kUser1, 500)); // past the bank's end: nothing initialised
    EXPECT_TRUE(lib()->hasUnsavedChanges());
}

// ---- Load and store of the edit buffer ---------------------------------------------------------------

TEST_F(VoiceLibraryTest, LoadAndStore_PresetVoiceReachesAUserBank)
{
    // The spies are made before the load, so every signal the load emits is caught.
    QSignalSpy loaded(lib(), SIGNAL(editBufferLoaded(short, short)));
    QSignalSpy compare(lib(), SIGNAL(enterCompareMode(bool)));
    QSignalSpy stored(lib(), SIGNAL(voiceStored(int, int)));

    // Loading without the library flag opens no editor and leaves the edit buffer clean.
    ASSERT_TRUE(data()->loadToEditBuffer(kPreset, kPresetFlute, false));
    // The flush announces the reload first, then the load names the voice.
    ASSERT_FALSE(loaded.isEmpty());
    EXPECT_EQ(kPreset, loaded.last().at(0).value<short>());
    EXPECT_EQ(kPresetFlute, loaded.last().at(1).value<short>());
    // A load emits exactly one compare-mode signal, false, as it leaves compare mode.
    ASSERT_EQ(1, compare.count());
    EXPECT_FALSE(compare.first().first().toBool());
    EXPECT_FALSE(data()->isEditBufferDirty());
    EXPECT_TRUE(services.openedEditors.isEmpty());

    short bank = -5;
    short voice = -5;
    bool flag = true;
    // getEditBufferVoice answers 0 and reports the loaded bank and voice, with its flag false; the
    // seeds of -5 and true prove each output was written.
    EXPECT_EQ(0, data()->getEditBufferVoice(bank, voice, flag));
    EXPECT_EQ(kPreset, bank);
    EXPECT_EQ(kPresetFlute, voice);
    EXPECT_FALSE(flag);

    ASSERT_FALSE(data()->isVoiceLibraryDirty());
    // Storing into user bank 2 emits voiceStored once with the target's bank and voice, and marks
    // the library and the document dirty. The stored voice keeps the name Flute.
    ASSERT_TRUE(data()->storeEditBuffer(kUser2, 7));
    ASSERT_EQ(1, stored.count());
    EXPECT_EQ(kUser2, stored.first().at(0).toInt());
    EXPECT_EQ(7, stored.first().at(1).toInt());
    EXPECT_TRUE(data()->isVoiceLibraryDirty());
    EXPECT_TRUE(lib()->hasUnsavedChanges());
    EXPECT_EQ(QStringLiteral("Flute"), nameAndCategory(kUser2, 7));
}

TEST_F(VoiceLibraryTest, LoadAndStore_RefusedCopiesChangeNothing)
{
    ASSERT_TRUE(data()->loadToEditBuffer(kPreset, 0, false));
    // The monitor voice is set before the refused calls, so the test can show they leave it as it
    // was, unlike an accepted load with the library flag.
    data()->setMonitorVoice(kUser1, 2, nullptr, true);
    QSignalSpy loaded(lib(), SIGNAL(editBufferLoaded(short, short)));
    QSignalSpy compare(lib(), SIGNAL(enterCompareMode(bool)));
    QSignalSpy stored(lib(), SIGNAL(voiceStored(int, int)));

    // Refused in turn: a voice past the preset bank's end, bank -1, and user voice 500. None may
    // emit, open editors or dirty the library.
    EXPECT_FALSE(data()->loadToEditBuffer(kPreset, 32, true));
    EXPECT_FALSE(data()->loadToEditBuffer(-1, 0, true));
    EXPECT_FALSE(data()->storeEditBuffer(kUser1, 500));
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_TRUE(compare.isEmpty());
    EXPECT_TRUE(stored.isEmpty());
    EXPECT_TRUE(services.openedEditors.isEmpty());
    EXPECT_FALSE(data()->isVoiceLibraryDirty());

    int bank = 0;
    int voice = 0;
    // Seeding library with this shows that getMonitorVoice wrote the null back.
    void* library = this;
    data()->getMonitorVoice(bank, voice, library);
    EXPECT_EQ(kUser1, bank);
    EXPECT_EQ(2, voice);
    EXPECT_EQ(nullptr, library);
    short editBank = -5;
    short editVoice = -5;
    bool flag = true;
    // The edit buffer still holds preset voice 0 from the accepted load at the top of the test.
    EXPECT_EQ(0, data()->getEditBufferVoice(editBank, editVoice, flag));
    EXPECT_EQ(kPreset, editBank);
    EXPECT_EQ(0, editVoice);
}

TEST_F(VoiceLibraryTest, LoadToEditBuffer_WithLibraryOpensItAndClearsTheMonitorVoice)
{
    data()->setMonitorVoice(kUser1, 2, nullptr, true);
    // With the library flag, a load opens instance 3 of the voice-library editor and resets the
    // monitor voice to bank -1, voice 0, with no library.
    ASSERT_TRUE(data()->loadToEditBuffer(kPreset, 1, true));
    EXPECT_EQ(QList<FakeClientServices::Editor>({{VoiceLibraryModule::guid, 3}}), services.openedEditors);
    int bank = 0;
    int voice = 0;
    void* library = this;
    data()->getMonitorVoice(bank, voice, library);
    EXPECT_EQ(-1, bank);
    EXPECT_EQ(0, voice);
    EXPECT_EQ(nullptr, library);
}

// The shipped data holds normal voices only: the first load settles the voice type, so the editors
// open then close once, and a later normal voice closes nothing.
TEST_F(VoiceLibraryTest, LoadToEditBuffer_ClosesEditorsOnlyWhenTheVoiceTypeChanges)
{
    // Three widgets stand in for editor windows; they are the pointers the object closes.
    QWidget element;
    QWidget detail;
    QWidget lfo;
    // Registers each widget under its editor key, then opens each through the services, so the
    // object has live windows to close.
    const auto openAll = [&] {
        services.editorWidgets[{NormalElementModule::guid, 2}] = &element;
        services.editorWidgets[{DetailDialogsModule::guid, 28}] = &detail;
        services.editorWidgets[{LFOModule::guid, 4}] = &lfo;
        for (auto it = services.editorWidgets.cbegin(); it != services.editorWidgets.cend(); ++it) {
            QWidget* widget = nullptr;
            services.CS_openEditor(it.key().first, it.key().second, &widget, nullptr, true);
        }
    };
    openAll();
    // The first load settles the voice type, so all three open editors are closed.
    ASSERT_TRUE(data()->loadToEditBuffer(kPreset, 0, false));
    EXPECT_EQ(3, services.closedEditors.size());
    EXPECT_TRUE(services.closedEditors.contains(&element));
    EXPECT_TRUE(services.closedEditors.contains(&detail));
    EXPECT_TRUE(services.closedEditors.contains(&lfo));

    // The same editors are reopened, so any close on the second load would show in closedEditors.
    services.closedEditors.clear();
    openAll();
    ASSERT_TRUE(data()->loadToEditBuffer(kPreset, 5, false));
    EXPECT_TRUE(services.closedEditors.isEmpty());
}

// The real object on a voice map with two voice types, normal voices in category 1 and drum
// voices in category 2: the library-file fixture with the voice map of "memapi/twovoicetypes".
class VoiceTypeTest : public VoiceLibraryTest {
protected:
    // Category numbers in the twovoicetypes voice map; the edit voice type is reported as 0 for
    // normal and 1 for drum.
    static constexpr short kNormal = 1;
    static constexpr short kDrum = 2;

    VoiceTypeTest()
        : VoiceLibraryTest(twoTypeTree)
    {
    }
    // Copies the library-file fixture and then the two-type tree into the same folder, answering
    // the folder's path. If either copy fails it answers an empty string.
    static QString twoTypeTree(const QTemporaryDir& folder)
    {
        if (!copyTree(fixturePath(QStringLiteral("memory/libraryfile")), folder.path()) ||
            !copyTree(fixturePath(QStringLiteral("memapi/twovoicetypes")), folder.path()))
            return QString();
        return folder.path();
    }
    // Opens `editor` with a window of its own, as the host component would.
    void open(const FakeClientServices::Editor& editor)
    {
        // m_windows owns each window, so the pointer in editorWidgets and closedEditors stays
        // valid for the fixture's lifetime.
        m_windows.push_back(std::make_unique<QWidget>());
        services.editorWidgets[editor] = m_windows.back().get();
        QWidget* widget = nullptr;
        services.CS_openEditor(editor.first, editor.second, &widget, nullptr, true);
    }

private:
    std::vector<std::unique_ptr<QWidget>> m_windows;
};

// Every editor of the four voice-type modules goes when the type changes; other editors and other
// instances stay, and a load of the same type, or one that fails, closes nothing.
TEST_F(VoiceTypeTest, LoadToEditBuffer_TypeChangeClosesTheVoiceTypeEditors)
{
    // Instances 1 to last of each voice-type module: 4 + 28 + 1 + 4, so 37 editors in all.
    QList<FakeClientServices::Editor> typeEditors;
    const struct {
        QUuid module;
        int last;
    } modules[] = {{NormalElementModule::guid, 4}, {DetailDialogsModule::guid, 28}, {DrumKeyModule::guid, 1},
                   {LFOModule::guid, 4}};
    for (const auto& module : modules) {
        for (int instance = 1; instance <= module.last; ++instance)
            typeEditors.append({module.module, instance});
    }
    // The instance just past each range, LFO instance 0 and two unrelated editors; none of them
    // may ever close.
    const QList<FakeClientServices::Editor> otherEditors{
        {NormalElementModule::guid, 5}, {DetailDialogsModule::guid, 29}, {DrumKeyModule::guid, 2},
        {LFOModule::guid, 0},           {VoiceLibraryModule::guid, 3},   {DialogsModule::guid, 36}};

    // Each step gives the load's expected answer, whether the type editors close, and the edit
    // voice type afterwards.
    const struct {
        const char* label;
        short bank;
        short voice;
        bool loaded;
        bool closes;
        int type;
    } steps[] = {
        {"first normal voice", kNormal, 0, true, true, 0},
        {"another normal voice", kNormal, 3, true, false, 0},
        {"drum voice", kDrum, 1, true, true, 1},
        {"normal voice past the end", kNormal, 4, false, false, 1},
        {"another drum voice", kDrum, 3, true, false, 1},
        {"normal voice again", kNormal, 2, true, true, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.label);
        // Clearing and reopening every editor before each step makes each step's closes its own.
        services.openEditors.clear();
        services.closedEditors.clear();
        for (const auto& editor : typeEditors + otherEditors)
            open(editor);
        // The failing step, normal voice 4, loads nothing, so the type stays 1 and no editor
        // closes.
        ASSERT_EQ(step.loaded, data()->loadToEditBuffer(step.bank, step.voice, false));

        int type = -1;
        QString text;
        data()->getEditVoiceType(type, text);
        EXPECT_EQ(step.type, type);
        for (const auto& editor : typeEditors) {
            SCOPED_TRACE(editor.second);
            // Each type editor is closed exactly when the step changes the type, and is still open
            // otherwise.
            EXPECT_EQ(step.closes, services.closedEditors.contains(services.editorWidgets.value(editor)));
            EXPECT_EQ(!step.closes, services.openEditors.contains(editor));
        }
        // When the type changes, exactly 37 windows close, one per type editor and none of the
        // others.
        EXPECT_EQ(step.closes ? typeEditors.size() : 0, services.closedEditors.size());
        for (const auto& editor : otherEditors)
            EXPECT_TRUE(services.openEditors.contains(editor)) << editor.second;
    }
}

// ---- The edit voice's name --------------------------------------------------------------------------

// The edit-buffer voice's name characters as the voice map holds them.
QByteArray editNameBytes(CPrmCtrl* voices)
{
    QByteArray bytes;
    // Reads ten consecutive name characters, the last address byte stepping from 0 to 9. Any
    // failed read or null data answers an empty array, which never equals a ten-byte expectation.
    for (uint8_t i = 0; i < 10; ++i) {
        const uint8_t address[3] = {0x40, 0x70, i};
        uint8_t* stored = nullptr;
        uint8_t size = 0;
        if (!voices->GetData(0, address, stored, size) || !stored)
            return QByteArray();
        // Only the first byte of each stored value is the character.
        bytes.append(char(stored[0]));
    }
    return bytes;
}

class EditVoiceNameTest : public VoiceLibraryTest {
protected:
    void SetUp() override
    {
        VoiceLibraryTest::SetUp();
        // Observation is switched on here because, without an observer, setting the edit name
        // writes nothing, as EditVoiceNameWithoutObservers shows.
        lib()->ObserveEditVoiceName();
    }
    // Waits until the last name announced is `name`.
    bool announced(QSignalSpy& spy, const QString& name)
    {
        for (int round = 0; round < 40; ++round) {
            if (!spy.isEmpty() && spy.last().at(0).toString() == name)
                return true;
            spy.wait(250);
        }
        return false;
    }
};

TEST_F(EditVoiceNameTest, EndToEnd_LoadRenameAndStoreUnderTheNewName)
{
    QSignalSpy names(lib(), SIGNAL(editVoiceNameChanged(QString, int)));
    ASSERT_TRUE(data()->loadToEditBuffer(kPreset, kPresetFlute, false));
    EXPECT_EQ(QStringLiteral("Flute"), data()->getEditVoiceName().trimmed());
    int type = -1;
    QString text;
    data()->getEditVoiceType(type, text);
    EXPECT_EQ(0, type);
    EXPECT_EQ(QStringLiteral("Normal"), text);

    // The second argument, 0, comes back as the signal's second value.
    data()->setEditVoiceName(QStringLiteral("Airy Flute"), 0);
    ASSERT_TRUE(announced(names, QStringLiteral("Airy Flute")));
    EXPECT_EQ(0, names.last().at(1).toInt());
    EXPECT_EQ(QStringLiteral("Airy Flute"), data()->getEditVoiceName());

    // Storing the edit buffer carries the new name into user bank 1, voice 9.
    ASSERT_TRUE(data()->storeEditBuffer(kUser1, 9));
    EXPECT_TRUE(data()->isVoiceLibraryDirty());
    EXPECT_EQ(QStringLiteral("Airy Flute"), nameAndCategory(kUser1, 9));
}

TEST_F(EditVoiceNameTest, SetEditVoiceName_WritesTenAsciiCharactersPaddedWithZeros)
{
    // Names shorter than ten characters are padded with zero bytes, and longer ones are cut at
    // ten. A character beyond ASCII becomes '?'; for example, the six characters "Café €" store
    // "Caf? ?" and then four zeros.
    const struct {
        const char* label;
        QString name;
        QByteArray stored;
    } cases[] = {
        {"short", QStringLiteral("Abc"), QByteArray("Abc\0\0\0\0\0\0\0", 10)},
        {"exact", QStringLiteral("ABCDEFGHIJ"), QByteArray("ABCDEFGHIJ")},
        {"long", QStringLiteral("ABCDEFGHIJK"), QByteArray("ABCDEFGHIJ")},
        {"beyond ASCII", QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC"), QByteArray("Caf? ?\0\0\0\0", 10)},
    };
    QSignalSpy names(lib(), SIGNAL(editVoiceNameChanged(QString, int)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        data()->setEditVoiceName(c.name, 0);
        // The worker is flushed before the stored bytes are read back.
        flushWorker();
        EXPECT_EQ(c.stored, editNameBytes(core->voice()));
        // The expected name is the stored bytes up to the first zero, at most ten, read as
        // Latin-1; for the short case that is "Abc".
        const QString expected = QString::fromLatin1(c.stored.constData(), int(qstrnlen(c.stored.constData(), 10)));
        EXPECT_EQ(expected, data()->getEditVoiceName());
        EXPECT_TRUE(announced(names, expected));
    }
}

// Builds its own QApplication and ShippedMemAPI outside any fixture, so nothing observes the edit
// voice name.
TEST(EditVoiceNameWithoutObservers, AnswersEmptyAndWritesNothing)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ShippedMemAPI core{QStringLiteral(VORN_DATA_DIR)};
    ASSERT_TRUE(core.ready());
    // With no observer, the ten stored bytes stay the same after setEditVoiceName, and the name
    // reads back empty.
    const QByteArray before = editNameBytes(core.voice());
    core.qobject()->setEditVoiceName(QStringLiteral("Other"), 0);
    EXPECT_EQ(before, editNameBytes(core.voice()));
    EXPECT_EQ(QString(), core.qobject()->getEditVoiceName());
}

// ---- Clipboard and moves ----------------------------------------------------------------------------------

class ClipboardTest : public VoiceLibraryTest {
protected:
    void SetUp() override
    {
        VoiceLibraryTest::SetUp();
        // Clearing it first means a clipboard left by another test cannot make a paste succeed.
        QGuiApplication::clipboard()->clear();
    }
    QByteArray clipboardBytes() const
    {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        // Reads only the editor's own MIME type, and answers an empty array when the clipboard has
        // no data.
        return mime ? mime->data(QStringLiteral("application/x-zantor-pirel-editor-2")) : QByteArray();
    }
    void rename(short bank, short voice, const char* name)
    {
        ASSERT_TRUE(data()->setVoiceName(bank, voice, QLatin1String(name)));
    }
};

TEST_F(ClipboardTest, CopyAndPaste_WithinAndAcrossBanks)
{
    rename(kUser1, 0, "First");
    rename(kUser1, 1, "Second");
    // Copies user bank 1 voices 0 through 1 from the main voices, with no library.
    ASSERT_TRUE(data()->copyToClipboard(kUser1, 0, 1, nullptr));
    const QByteArray bytes = clipboardBytes();
    ASSERT_GT(bytes.size(), 1);
    // The clipboard data's second byte carries the source bank number.
    EXPECT_EQ(kUser1, bytes.at(1));

    const struct {
        short bank;
        short voice;
    } targets[] = {{kUser1, 20}, {kUser2, 5}};
    for (const auto& target : targets) {
        SCOPED_TRACE(target.bank);
        EXPECT_TRUE(data()->canPasteFromClipboard(target.bank, target.voice));
        ASSERT_TRUE(data()->pasteFromClipboard(target.bank, target.voice));
        EXPECT_EQ(QStringLiteral("First"), nameAndCategory(target.bank, target.voice));
        EXPECT_EQ(QStringLiteral("Second"), nameAndCategory(target.bank, short(target.voice + 1)));
    }
    EXPECT_TRUE(lib()->hasUnsavedChanges());
}

// The library's voices reach the clipboard while the main voices keep their own.
TEST_F(ClipboardTest, CopyFromImportLibrary_LeavesTheMainVoicesAsTheyWere)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString original = nameAndCategory(kUser1, 4);
    // The library file is saved while voice 4 is named FromLib, and the main voice then gets its
    // old name back, so the two sources differ.
    rename(kUser1, 4, "FromLib");
    const QString path = folder.filePath(QStringLiteral("import.q3v"));
    ASSERT_TRUE(CLibraryFile(core->voice(), path).LibrarySaveAs());
    rename(kUser1, 4, original.toLatin1().constData());
    CLibraryFile* library = lib()->loadImportFile(path);
    ASSERT_NE(nullptr, library);

    // Copying from the library leaves the main voice as it was, and the paste brings the library's
    // name.
    ASSERT_TRUE(data()->copyToClipboard(kUser1, 4, 4, library));
    EXPECT_EQ(original, nameAndCategory(kUser1, 4));
    ASSERT_TRUE(data()->pasteFromClipboard(kUser2, 0));
    EXPECT_EQ(QStringLiteral("FromLib"), nameAndCategory(kUser2, 0));

    // A copy that puts nothing on the clipboard says so.
    QGuiApplication::clipboard()->clear();
    // The range 500 to 500 holds no voice, so the copy answers false and the cleared clipboard
    // stays empty.
    EXPECT_FALSE(data()->copyToClipboard(kUser1, 500, 500, library));
    EXPECT_TRUE(clipboardBytes().isEmpty());
    lib()->closeImportFile(library);
}

// After a save, a library voice copied into the main voices makes the document unsaved again;
// a copy that does not happen leaves it saved.
TEST_F(ClipboardTest, CopyToMainVoices_MarksTheDocumentUnsavedWhenItCopies)
{
    rename(kUser1, 0, "LibVoice");
    // The library file keeps LibVoice at user 1, voice 0. Saving the document afterwards clears
    // the unsaved mark, so only a copy can set it again.
    const QString path = core->dir().filePath(QStringLiteral("import.q3v"));
    ASSERT_TRUE(CLibraryFile(core->voice(), path).LibrarySaveAs());
    lib()->fileSave(core->dir().filePath(QStringLiteral("saved.c6w")));
    ASSERT_FALSE(lib()->hasUnsavedChanges());
    CLibraryFile* library = lib()->loadImportFile(path);
    ASSERT_NE(nullptr, library);
    const QString target = nameAndCategory(kUser2, 7);
    ASSERT_NE(QStringLiteral("LibVoice"), target);

    const struct {
        const char* label;
        void* library;
        short voice;
    } refused[] = {{"no library", nullptr, 0}, {"negative voice", library, -1}, {"past the bank", library, 500}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(0, data()->copyToMainVoices(c.library, kUser1, c.voice, kUser2, 7, true));
        EXPECT_EQ(target, nameAndCategory(kUser2, 7));
        EXPECT_FALSE(lib()->hasUnsavedChanges());
    }
    // A copy that happens answers 1, writes the library voice's name into the target, and marks
    // the document unsaved.
    EXPECT_EQ(1, data()->copyToMainVoices(library, kUser1, 0, kUser2, 7, false));
    EXPECT_EQ(QStringLiteral("LibVoice"), nameAndCategory(kUser2, 7));
    EXPECT_TRUE(lib()->hasUnsavedChanges());
    lib()->closeImportFile(library);
}

TEST_F(ClipboardTest, Paste_RefusedIntoReadOnlyBanksAndWithoutVoices)
{
    // With the clipboard cleared by SetUp, there is nothing to paste.
    EXPECT_FALSE(data()->canPasteFromClipboard(kUser2, 0));
    EXPECT_FALSE(data()->pasteFromClipboard(kUser2, 0));
    // Text-only MIME data lacks the editor's type, so it is refused too; the clipboard takes
    // ownership of the object.
    auto* other = new QMimeData;
    other->setText(QStringLiteral("not a voice"));
    QGuiApplication::clipboard()->setMimeData(other);
    EXPECT_FALSE(data()->canPasteFromClipboard(kUser2, 0));
    EXPECT_FALSE(data()->pasteFromClipboard(kUser2, 0));

    // A negative first or last voice puts nothing on the clipboard.
    EXPECT_FALSE(data()->copyToClipboard(kUser1, -1, 0, nullptr));
    EXPECT_FALSE(data()->copyToClipboard(kUser1, 0, -1, nullptr));
    // A valid copy is made, so the refusals below come from the target bank alone: preset and
    // current are not editable.
    ASSERT_TRUE(data()->copyToClipboard(kPreset, 0, 0, nullptr));
    const QString before = nameAndCategory(kPreset, 5);
    for (const short bank : {kPreset, kCurrent}) {
        SCOPED_TRACE(bank);
        EXPECT_FALSE(data()->canPasteFromClipboard(bank, 5));
        EXPECT_FALSE(data()->pasteFromClipboard(bank, 5));
    }
    EXPECT_EQ(before, nameAndCategory(kPreset, 5));
    EXPECT_FALSE(lib()->hasUnsavedChanges());
    // The same clipboard pastes into a user bank, so it did hold voices.
    EXPECT_TRUE(data()->canPasteFromClipboard(kUser1, 5));
}

TEST_F(ClipboardTest, MoveVoices_ReordersTheBankAndMarksTheDocumentUnsaved)
{
    rename(kUser1, 0, "Mover");
    // The dirty mark is cleared after the rename, so only the move can set it again.
    lib()->setDocDirty(false);
    const QString second = nameAndCategory(kUser1, 1);
    // The assertions below fix only that Mover leaves slot 0 for slot 1 or 2, and that the old
    // voice 1 moves up to slot 0.
    ASSERT_TRUE(data()->moveVoices(kUser1, 0, 0, 2));
    EXPECT_NE(QStringLiteral("Mover"), nameAndCategory(kUser1, 0));
    EXPECT_TRUE(nameAndCategory(kUser1, 1) == QStringLiteral("Mover") || nameAndCategory(kUser1, 2) == QStringLiteral("Mover"));
    EXPECT_EQ(second, nameAndCategory(kUser1, 0));
    EXPECT_TRUE(lib()->hasUnsavedChanges());
}

// ---- Compare mode --------------------------------------------------------------------------------------

// Client services that try to rename the edit voice whenever an editor opens.
class RenamingServices : public FakeClientServices {
public:
    // Left null until the end of CompareTest's setup, so the setup's own load and rename are not
    // disturbed.
    IPirelVoiceData* data = nullptr;
    // Tries a rename before each editor opens. The compare tests expect the edit name to stay as
    // compare mode leaves it despite this.
    int32_t CS_openEditor(const QUuid& classId, int instance, QWidget** out, const QRect* rect, bool show) override
    {
        if (data)
            data->setEditVoiceName(QStringLiteral("Intruder"), 0);
        return FakeClientServices::CS_openEditor(classId, instance, out, rect, show);
    }
};

class CompareTest : public VoiceLibraryTest {
protected:
    void SetUp() override
    {
        VoiceLibraryTest::SetUp();
        // Re-associating with renaming means these tests read openedEditors from renaming, not
        // from services.
        core->api()->MAPI_associate(nullptr, nullptr, -1, &renaming);
        lib()->ObserveEditVoiceName();
        // The edit name becomes Edited while the stored voice stays Flute, so compare mode has two
        // names to tell apart.
        ASSERT_TRUE(data()->loadToEditBuffer(kPreset, kPresetFlute, false));
        data()->setEditVoiceName(QStringLiteral("Edited"), 0);
        flushWorker();
        ASSERT_EQ(QStringLiteral("Edited"), data()->getEditVoiceName());
        renaming.data = data();
    }
    RenamingServices renaming;
};

TEST_F(CompareTest, SetCompareMode_SwapsInTheStoredVoiceAndRestoresTheEdit)
{
    QSignalSpy compare(lib(), SIGNAL(enterCompareMode(bool)));
    QSignalSpy loaded(lib(), SIGNAL(editBufferLoaded(short, short)));
    const QList<FakeClientServices::Editor> sendStored{{DialogsModule::guid, 36}};

    // Entering compare mode opens instance 36 of DialogsModule once and shows the stored voice's
    // name, Flute.
    data()->setCompareMode(true);
    EXPECT_TRUE(data()->compareMode());
    EXPECT_EQ(sendStored, renaming.openedEditors);
    EXPECT_EQ(QStringLiteral("Flute"), data()->getEditVoiceName().trimmed());
    // A second entry opens nothing new. Two compare signals arrive, the second true, along with
    // one editBufferLoaded whose bank is -2.
    data()->setCompareMode(true);
    EXPECT_EQ(sendStored, renaming.openedEditors);
    ASSERT_EQ(2, compare.count());
    EXPECT_TRUE(compare.at(1).first().toBool());
    ASSERT_EQ(1, loaded.count());
    EXPECT_EQ(-2, loaded.first().first().value<short>());

    // Leaving twice opens instance 34 once and restores the edited name. Four compare signals have
    // arrived by then, the last false.
    data()->setCompareMode(false);
    data()->setCompareMode(false);
    EXPECT_FALSE(data()->compareMode());
    EXPECT_EQ((QList<FakeClientServices::Editor>{{DialogsModule::guid, 36}, {DialogsModule::guid, 34}}),
              renaming.openedEditors);
    EXPECT_EQ(QStringLiteral("Edited"), data()->getEditVoiceName());
    ASSERT_EQ(4, compare.count());
    EXPECT_FALSE(compare.at(3).first().toBool());
}

TEST_F(CompareTest, LoadToEditBuffer_LeavesCompareMode)
{
    // Renaming is disarmed so that only the load acts on the edit voice.
    renaming.data = nullptr;
    data()->setCompareMode(true);
    ASSERT_TRUE(data()->loadToEditBuffer(kPreset, 0, false));
    EXPECT_FALSE(data()->compareMode());
}

// ---- Monitoring and bulk pacing --------------------------------------------------------------------------

class MonitorTest : public VoiceLibraryTest {
protected:
    QTimer* timer() const { return lib()->bulkTimerObject(); }
    // Hands the bulk timer and the fake port to runBulkTicks; the tests use its answer as the
    // number of ticks run.
    int runTicks() { return runBulkTicks(timer(), core->port); }
};

TEST_F(MonitorTest, MonitorVoice_SendsOneMessagePerTick)
{
    core->port.written.clear();
    data()->monitorVoice(kPreset, 0);
    // The dump is paced by a single-shot 30 ms timer. More than one tick from a single-shot timer
    // means each tick arms the next, until the timer stops when the dump ends.
    ASSERT_TRUE(timer()->isActive());
    EXPECT_TRUE(timer()->isSingleShot());
    EXPECT_EQ(30, timer()->interval());
    // The dump's first message leaves at once, the others one per tick.
    EXPECT_LE(core->port.written.size(), 1);
    EXPECT_GT(runTicks(), 1);
    EXPECT_FALSE(timer()->isActive());
    EXPECT_FALSE(core->port.written.isEmpty());
}

TEST_F(MonitorTest, MonitorVoice_FromAWorkerThreadRunsTheTimerOnTheGuiThread)
{
    QThread* tickThread = nullptr;
    // The lambda runs in the timer's context and records which thread delivered the timeout.
    QObject::connect(timer(), &QTimer::timeout, timer(), [&] { tickThread = QThread::currentThread(); });
    QSignalSpy ticks(timer(), &QTimer::timeout);
    std::unique_ptr<QThread> worker(QThread::create([this] { data()->monitorVoice(kPreset, 1); }));
    worker->start();
    // monitorVoice is called from another thread; that thread must finish, and a tick must then
    // arrive on the application's thread.
    ASSERT_TRUE(worker->wait(5000));
    ASSERT_TRUE(ticks.wait(5000));
    EXPECT_EQ(app.thread(), tickThread);
    // Runs the remaining ticks so the dump ends within this test.
    runTicks();
}

// The library's voice goes out, not the main voice of the same number, paced as any dump.
TEST_F(MonitorTest, MonitorImportVoice_SendsTheLibraryVoiceOneMessagePerTick)
{
    // First records the dump of the main voice while it is named FromLib.
    ASSERT_TRUE(data()->setVoiceName(kUser1, 4, QStringLiteral("FromLib")));
    core->port.written.clear();
    data()->monitorVoice(kUser1, 4);
    runTicks();
    const QList<QByteArray> libraryVoice = core->port.written;
    ASSERT_FALSE(libraryVoice.isEmpty());
    const QString path = core->dir().filePath(QStringLiteral("import.q3v"));
    // The library file keeps FromLib, and the main voice is then renamed, so the two dumps would
    // differ.
    ASSERT_TRUE(CLibraryFile(core->voice(), path).LibrarySaveAs());
    ASSERT_TRUE(data()->setVoiceName(kUser1, 4, QStringLiteral("MainVoice")));
    CLibraryFile* library = lib()->loadImportFile(path);
    ASSERT_NE(nullptr, library);

    core->port.written.clear();
    data()->monitorImportVoice(library, kUser1, 4);
    ASSERT_TRUE(timer()->isActive());
    EXPECT_TRUE(timer()->isSingleShot());
    EXPECT_EQ(30, timer()->interval());
    EXPECT_LE(core->port.written.size(), 1);
    EXPECT_GT(runTicks(), 1);
    // The import dump equals the recorded FromLib dump, not the renamed main voice's.
    EXPECT_EQ(libraryVoice, core->port.written);
    lib()->closeImportFile(library);
}

TEST_F(MonitorTest, MonitorEditBuffVoice_OnlyForARecordedVoice)
{
    // With nothing loaded into the edit buffer no dump starts; after a load the same call starts
    // the timer.
    data()->monitorEditBuffVoice(0, 0);
    EXPECT_FALSE(timer()->isActive());
    ASSERT_TRUE(data()->loadToEditBuffer(kPreset, 2, false));
    data()->monitorEditBuffVoice(0, 0);
    EXPECT_TRUE(timer()->isActive());
    EXPECT_GT(runTicks(), 0);
}

// ---- Plug-in boards and native-parameter windows -----------------------------------------------------

// The board operations act on the voice map, which holds no boards: only its board number and
// board state change. The multi map's board, which the native parameters are read through, stays
// as it was, its data included.
TEST_F(VoiceLibraryTest, PluginBoards_SelectAndInitialiseTheVoiceMapsBoardState)
{
    // The multi map's board block; its first block's data serves as the witness that the voice
    // map's board calls leave it alone.
    CPlugInBoardBlk* multiBoards = core->multi()->GetPlugInBoardBlk();
    const std::vector<BLK>* multiBlocks = multiBoards->GetPlugInBoardBlk(0);
    ASSERT_NE(nullptr, multiBlocks);
    ASSERT_FALSE(multiBlocks->empty());
    const BLK& native = multiBlocks->front();
    // The default image's first byte must differ from 0x11, so the marker written next is
    // distinguishable from the default.
    ASSERT_NE(native.defImage[0], 0x11);
    native.curImage[0] = 0x11;
    const int multiSelected = multiBoards->GetSelectedPlugInBoardNo();

    // Each step names the call, its argument and flag, and the voice map's expected selected board
    // and board state; for example, initialise answers selected -1 with state 1.
    enum Call { kSelect, kCheck, kInit };
    const struct {
        const char* label;
        Call call;
        int board;
        bool flag;
        int selected;
        int32_t state;
    } steps[] = {
        {"select with the board state", kSelect, 0, true, 0, 1},
        {"check off", kCheck, 0, false, 0, 0},
        {"check on", kCheck, 0, true, 0, 1},
        {"select without the board state", kSelect, 3, false, 3, 0},
        {"initialise", kInit, 0, false, -1, 1},
        {"select none", kSelect, -1, false, -1, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.label);
        switch (step.call) {
        case kSelect:
            data()->selectPluginBoard(step.board, step.flag);
            break;
        case kCheck:
            data()->setPluginBoardCheck(step.flag);
            break;
        case kInit:
            data()->initPluginBoardData();
            break;
        }
        EXPECT_EQ(step.selected, core->voice()->GetPlugInBoardBlk()->GetSelectedPlugInBoardNo());
        EXPECT_EQ(step.state, core->voice()->GetPlugInBoardState());
        // Every step leaves the multi board's selection and its marked byte as they were.
        EXPECT_EQ(multiSelected, multiBoards->GetSelectedPlugInBoardNo());
        EXPECT_EQ(0x11, native.curImage[0]);
    }
}

// The four forwards reach the object's registry with their arguments, the client services to
// close through among them.
TEST_F(VoiceLibraryTest, NativeParams_ForwardToTheWindowRegistry)
{
    QWidget kxb;
    QWidget kxe;
    // A name of dashes is refused with -1, and no dialog counts as open.
    EXPECT_EQ(-1, data()->NP_setCurrentNativeParamsEditor(QStringLiteral("----------"), &kxb));
    EXPECT_FALSE(data()->NP_anyPluginNativeParamsDialogsOpen());
    // A board name answers 3 and counts as an open dialog until editorClosing is called with the
    // same name.
    EXPECT_EQ(3, data()->NP_setCurrentNativeParamsEditor(QStringLiteral("QRB250-KXD"), &kxb));
    EXPECT_TRUE(data()->NP_anyPluginNativeParamsDialogsOpen());
    EXPECT_EQ(3, data()->NP_editorClosing(QStringLiteral("QRB250-KXD")));
    EXPECT_FALSE(data()->NP_anyPluginNativeParamsDialogsOpen());

    const struct {
        const char* label;
        bool kxbOpen;
        bool alsoThisOne;
        QWidget* closed;
        QWidget* answer;
        bool stillOpen;
    } cases[] = {
        // The walk stops at the first other board's window, before it meets the named one.
        {"another board first", true, false, &kxb, nullptr, true},
        {"only its own", false, false, nullptr, &kxe, true},
        {"its own too", false, true, &kxe, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        services.closedEditors.clear();
        data()->NP_setCurrentNativeParamsEditor(QStringLiteral("QRB250-KXB"), c.kxbOpen ? &kxb : nullptr);
        data()->NP_setCurrentNativeParamsEditor(QStringLiteral("QRB250-KXE"), &kxe);
        EXPECT_EQ(c.answer, data()->NP_closeAllButOneNativeParamsDialog(QStringLiteral("QRB250-KXE"), c.alsoThisOne,
                                                                         &services));
        // At most one window closes in each case, and it goes through the services that were
        // passed in.
        ASSERT_EQ(c.closed ? 1 : 0, services.closedEditors.size());
        if (c.closed) {
            EXPECT_EQ(c.closed, services.closedEditors.first());
        }
        EXPECT_EQ(c.stillOpen, data()->NP_anyPluginNativeParamsDialogsOpen());
    }
}

// ---- MIDI suppression ----------------------------------------------------------------------------------

TEST_F(VoiceLibraryTest, SuppressMIDI_NestsAndUnbalancedReleasesKeepItOff)
{
    char letter = 'A';
    // Each write changes the name's first character, so that an unsuppressed write always sends.
    const auto sendsName = [this, &letter] {
        core->port.written.clear();
        // Each write changes the name's first character, so an unsuppressed write always sends.
        EXPECT_EQ(0, core->api()->MAPI_setIndParam(0x40, 0, 0x70, letter++, 0, IMemAPI::kPostNotify));
        flushWorker();
        return !core->port.written.isEmpty();
    };
    // Two holds need two releases; a third, unbalanced release still leaves sending on.
    data()->suppressMIDI(true);
    data()->suppressMIDI(true);
    EXPECT_FALSE(sendsName());
    data()->suppressMIDI(false);
    EXPECT_FALSE(sendsName());
    data()->suppressMIDI(false);
    EXPECT_TRUE(sendsName());
    data()->suppressMIDI(false);
    EXPECT_TRUE(sendsName());
    // The extra release is owed: one more hold is only balanced, not yet suppressing.
    data()->suppressMIDI(true);
    EXPECT_TRUE(sendsName());
}

// ---- Monitor voice and the drum-key channel ------------------------------------------------------------

TEST_F(VoiceLibraryTest, SetMonitorVoice_SameVoiceNeedsForceAndBankMinusTwoMeansNone)
{
    // marker only supplies a distinct non-null library pointer.
    int marker = 0;
    const struct {
        int bank;
        int voice;
        void* library;
        bool force;
        bool answer;
    } steps[] = {
        {-2, -1, nullptr, false, false}, // the voice it starts with
        {-2, -1, nullptr, true, false},  // forced, but still no bank
        {1, 4, nullptr, false, true},    {1, 4, nullptr, false, false},
        {1, 4, nullptr, true, true},     {1, 4, &marker, false, true},
        {-1, 0, nullptr, false, true},
    };
    for (const auto& step : steps) {
        // The trace key is bank times 100 plus voice, for example 104 for bank 1, voice 4.
        SCOPED_TRACE(step.bank * 100 + step.voice);
        EXPECT_EQ(step.answer, data()->setMonitorVoice(step.bank, step.voice, step.library, step.force));
        int bank = 9;
        int voice = 9;
        void* library = this;
        data()->getMonitorVoice(bank, voice, library);
        EXPECT_EQ(step.bank, bank);
        EXPECT_EQ(step.voice, voice);
        EXPECT_EQ(step.library, library);
    }
}

TEST_F(VoiceLibraryTest, Flush_AnnouncesTheReloadByItsFlag)
{
    QSignalSpy loaded(lib(), SIGNAL(editBufferLoaded(short, short)));
    QSignalSpy keys(lib(), SIGNAL(signalDrumKeyNoteChange(int)));
    // Setting drum-key channel 5 reads back as 5 and emits signalDrumKeyNoteChange once with 5.
    data()->setCurrDrumKeyChannel(5);
    EXPECT_EQ(5, data()->getCurrDrumKeyChannel());
    ASSERT_EQ(1, keys.count());
    EXPECT_EQ(5, keys.first().first().toInt());
    // flush(true) announces a reload with -2 in both values, and flush(false) with -1 in both.
    data()->flush(true);
    data()->flush(false);
    ASSERT_EQ(2, loaded.count());
    EXPECT_EQ(-2, loaded.at(0).at(0).value<short>());
    EXPECT_EQ(-2, loaded.at(0).at(1).value<short>());
    EXPECT_EQ(-1, loaded.at(1).at(0).value<short>());
    EXPECT_EQ(-1, loaded.at(1).at(1).value<short>());
}

} // namespace
