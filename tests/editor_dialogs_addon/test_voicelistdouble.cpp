// The voice picker where the memory API's voice data is missing or thin: the IMemAPI double with
// a Qt side of the test's own.

#include "FakeMemAPI.h"
#include "DialogRun.h"
#include "VoiceListControls.h"

#include <DialogsIEditorExtensions.h>
#include <IPirelVoiceData.h>
#include <PartVoiceDialog.h>
#include <StoredSettings.h>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace VoiceListControls;

namespace {

// kPart is the part's channel, and kPartElement is the element that holds its bank MSB, bank LSB
// and program at parameters 0, 1 and 2.
constexpr int kPart = 4;
constexpr short kPartElement = 0x37;

// The Qt side's snapshot slots, counted.
class SnapshotSide : public QObject {
    Q_OBJECT

public:
    // Each counter counts calls to the matching slot below and nothing else.
    int taken = 0;
    int putBack = 0;
    int dropped = 0;

public slots:
    void getVoiceParameterData() { ++taken; }
    void resetVoiceParameterData() { ++putBack; }
    void deleteVoiceParameterData() { ++dropped; }
};

// A Qt side with voice data: the display banks a test lists, each with no categories.
class VoiceDataSide : public SnapshotSide, public IPirelVoiceData {
    Q_OBJECT

public:
    // One display bank: its name plus the MSB and LSB that select it.
    struct Bank {
        QString name;
        short msb, lsb;
    };
    QList<Bank> banks;

    // All out-parameters are zeroed first, so an out-of-range n yields zeros and an empty name.
    // With banks = {{"First", 1, 2}}, n = 0 gives first 0, second 1, third 2 and "First"; n = 1
    // gives zeros and "".
    QString nthDisplayBank(short n, short& first, short& second, short& third) override
    {
        first = second = third = 0;
        if (n < 0 || n >= banks.size())
            return QString();
        first = n;
        second = banks[n].msb;
        third = banks[n].lsb;
        return banks[n].name;
    }
    QString shortBankName(int, int) override { return QStringLiteral("B"); }
    // Every voice reports category "Ap" and an empty name, whatever bank or number is asked for.
    QString voiceNameCategory(short, short, QString& category) override
    {
        category = QStringLiteral("Ap");
        return QString();
    }

    // Each override from here to the end does nothing and returns null, zero, false, an empty
    // string or -1.
    CLibraryFile* loadImportFile(QString) override { return nullptr; }
    void closeImportFile(void*) override {}
    int copyToMainVoices(void*, short, short, short, short, bool) override { return 0; }
    QString importBankName(void*, short) override { return QString(); }
    int importBankType(void*, short) override { return 0; }
    QString importVoiceName(void*, short, short) override { return QString(); }
    QString bankName(short) override { return QString(); }
    int bankType(short) override { return 0; }
    bool isBankEditable(short) override { return false; }
    QString voiceName(short, short) override { return QString(); }
    bool setVoiceName(short, short, const QString&) override { return false; }
    bool initVoice(short, short) override { return false; }
    bool loadToEditBuffer(short, short, bool) override { return false; }
    bool storeEditBuffer(short, short) override { return false; }
    void setCompareMode(bool) override {}
    bool compareMode() override { return false; }
    void setMonitorMode(bool) override {}
    bool monitorMode() const override { return false; }
    bool copyToClipboard(short, short, short, void*) override { return false; }
    bool pasteFromClipboard(short, short) override { return false; }
    bool moveVoices(short, short, short, short) override { return false; }
    void monitorImportVoice(void*, short, short) override {}
    void monitorVoice(short, short) override {}
    void monitorEditBuffVoice(short, short) override {}
    int getEditBufferVoice(short&, short&, bool&) override { return -1; }
    void setCurrDrumKeyChannel(int) override {}
    int getCurrDrumKeyChannel() const override { return 0; }
    bool isEditBufferDirty() const override { return false; }
    void setEditBufferDirty(bool) override {}
    bool isVoiceLibraryDirty() const override { return false; }
    void setVoiceLibraryDirty(bool) override {}
    bool isDocDirty() const override { return false; }
    void setDocDirty(bool) override {}
    bool canPasteFromClipboard(short, short) override { return false; }
    QString getEditVoiceName() override { return QString(); }
    void setEditVoiceName(const QString&, int) override {}
    int getEditVoiceType(int&, QString&) override { return 0; }
    void ObserveEditVoiceName() override {}
    void setCurrentFileName(const QString&) override {}
    QString getCurrentFileName() const override { return QString(); }
    bool getVoiceData(short, short, short, QByteArray&) override { return false; }
    bool setVoiceData(short, short, const QByteArray&) override { return false; }
    void selectPluginBoard(int, bool) override {}
    void initPluginBoardData() override {}
    void setPluginBoardCheck(bool) override {}
    int NP_editorClosing(const QString&) override { return 0; }
    int NP_setCurrentNativeParamsEditor(const QString&, QWidget*) override { return 0; }
    bool NP_anyPluginNativeParamsDialogsOpen() override { return false; }
    QWidget* NP_closeAllButOneNativeParamsDialog(const QString&, bool, IClientServices*) override { return nullptr; }
    bool setMonitorVoice(int, int, void*, bool) override { return false; }
    // Reports no monitored voice: bank and voice -1, library null.
    void getMonitorVoice(int& bank, int& voice, void*& library) override
    {
        bank = voice = -1;
        library = nullptr;
    }
    void flush(bool) override {}
    void suppressMIDI(bool) override {}
    void stopBulkRequest() override {}
    QString voiceNameAndCategory(short, short, short, QString& category) override
    {
        category.clear();
        return QString();
    }
};

using VoiceListEditor = DialogsIEditorExtensions<VoiceList>;

class VoiceListDoubleTest : public ::testing::Test {
protected:
    // The settings directory must exist; user-scope native settings are redirected into it so
    // stored settings stay inside the test. The three part parameter names resolve to kPartElement
    // with parameters 0, 1 and 2.
    void SetUp() override
    {
        ASSERT_TRUE(m_settings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        api.addresses.insert(QStringLiteral("00kMixPart/kPartBankSelMSB"), address(0));
        api.addresses.insert(QStringLiteral("00kMixPart/kPartBankSelLSB"), address(1));
        api.addresses.insert(QStringLiteral("00kMixPart/kPartPrgNo"), address(2));
    }

    static IMemAPI::TSingleAddress address(short parameter)
    {
        IMemAPI::TSingleAddress entry;
        entry.element = kPartElement;
        entry.parameter = parameter;
        return entry;
    }

    // The part's voice before the dialog opens; the writes list starts empty.
    void setPartVoice(int msb, int lsb, int program)
    {
        // These slots match the addresses registered in SetUp, so the dialog reads this voice as
        // the part's current one.
        api.setValue(kPartElement, 0, kPart, msb);
        api.setValue(kPartElement, 1, kPart, lsb);
        api.setValue(kPartElement, 2, kPart, program);
    }

    // Installs the given Qt side, builds the editor with null arguments, binds it to kPart and
    // post-initialises it with the fake API. Writes are cleared afterwards so only writes made
    // while the dialog is open count. After the modal run and deferred deletes, the guard must be
    // null, meaning the dialog deleted itself on close.
    void run(QObject* side, const std::function<void(VoiceList&)>& act)
    {
        api.setQtObject(side);
        auto* dialog = new VoiceListEditor(nullptr, nullptr, nullptr, nullptr, QString());
        dialog->setChannel(kPart);
        dialog->EX_postInitialize(&api);
        QPointer<QWidget> guard(dialog);
        api.writes.clear();
        EXPECT_TRUE(runModal([&] { dialog->EX_execute(); }, [&](QDialog&) { act(*dialog); }));
        runDeferredDeletes();
        EXPECT_TRUE(guard.isNull());
    }

    // Stores the search mode the dialog reads when it opens; every test here stores 0.
    static void storeSearchMode(int mode)
    {
        StoredSettings::open()->setValue(QLatin1String(StoredSettings::kVoiceSeachMode), mode);
    }

    FakeMemAPI api;

private:
    // The settings directory lives as long as the fixture and is removed with it.
    QTemporaryDir m_settings;
};

} // namespace

TEST_F(VoiceListDoubleTest, VoiceList_ABankListsItsVoicesUpToTheFirstWithoutText)
{
    VoiceDataSide side;
    side.banks = {{QStringLiteral("First"), 1, 2}};
    // Values 0 to 36 get text and 37 does not, so the list holds exactly 37 voices, V0 to V36.
    // Program 36 then selects the last row.
    api.displayText = [](int, int value, int) { return value < 37 ? QStringLiteral("V%1").arg(value) : QString(); };
    setPartVoice(1, 2, 36);
    storeSearchMode(0);
    run(&side, [&](VoiceList& dialog) {
        // The snapshot is taken once when the dialog opens.
        EXPECT_EQ(side.taken, 1);
        EXPECT_EQ(voiceList(dialog)->count(), 37);
        EXPECT_EQ(voiceList(dialog)->item(36)->text(), QStringLiteral("V36"));
        EXPECT_EQ(voiceList(dialog)->currentRow(), 36);
        // Each text asked for names the part, the bank's LSB as element and its MSB as parameter.
        ASSERT_FALSE(api.displayQueries.isEmpty());
        const FakeMemAPI::DisplayQuery query = api.displayQueries.last();
        EXPECT_EQ(query.channel, kPart);
        EXPECT_EQ(query.tableId, 7);
        EXPECT_EQ(query.element, 2);
        EXPECT_EQ(query.parameter, 1);
        okButton(dialog)->click();
    });
    // OK drops the snapshot once and never puts it back.
    EXPECT_EQ(side.dropped, 1);
    EXPECT_EQ(side.putBack, 0);
    // OK wrote the whole voice, with the part as channel.
    ASSERT_EQ(api.writes.size(), 3);
    // Writes come in parameter order MSB, LSB, program, each posted with notification.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(api.writes[i].element, kPartElement);
        EXPECT_EQ(api.writes[i].parameter, i);
        EXPECT_EQ(api.writes[i].channel, kPart);
        EXPECT_EQ(api.writes[i].action, IMemAPI::kPostNotify);
    }
}

TEST_F(VoiceListDoubleTest, VoiceList_WithoutVoiceDataBothListsStayEmptyAndNothingIsWritten)
{
    // A side without IPirelVoiceData gives the dialog no banks at all.
    SnapshotSide side;
    api.displayText = [](int, int value, int) { return QStringLiteral("V%1").arg(value); };
    setPartVoice(0, 0, 3);
    storeSearchMode(0);
    run(&side, [&](VoiceList& dialog) {
        EXPECT_EQ(bankBox(dialog)->count(), 0);
        EXPECT_EQ(voiceList(dialog)->count(), 0);
        EXPECT_FALSE(okButton(dialog)->isEnabled());
        // Mode 1 fills the bank box with 17 categories, yet each one lists no voices.
        pick(modeBox(dialog), 1);
        EXPECT_EQ(bankBox(dialog)->count(), 17);
        for (int category = 0; category < 17; ++category) {
            pick(bankBox(dialog), category);
            EXPECT_EQ(voiceList(dialog)->count(), 0);
            EXPECT_FALSE(okButton(dialog)->isEnabled());
        }
        pick(modeBox(dialog), 0);
        EXPECT_EQ(voiceList(dialog)->count(), 0);
        EXPECT_FALSE(okButton(dialog)->isEnabled());
        EXPECT_TRUE(api.writes.isEmpty());
        // OK is disabled, so the test accepts directly; accepting with no voice still writes
        // nothing.
        dialog.accept();
    });
    EXPECT_TRUE(api.writes.isEmpty());
    EXPECT_EQ(side.taken, 1);
}

TEST_F(VoiceListDoubleTest, VoiceList_FirstBankWithoutVoicesOpensEmptyInsteadOfRecursing)
{
    VoiceDataSide side;
    // The part's voice 5/5 matches neither bank, and every display text is empty, so each bank
    // lists no voices.
    side.banks = {{QStringLiteral("Empty"), 1, 0}, {QStringLiteral("Other"), 2, 0}};
    api.displayText = [](int, int, int) { return QString(); };
    setPartVoice(5, 5, 0);
    storeSearchMode(0);
    // runModal returning at all shows that opening on an empty first bank ends instead of moving
    // on through the banks.
    run(&side, [&](VoiceList& dialog) {
        EXPECT_EQ(bankBox(dialog)->currentIndex(), 0);
        EXPECT_EQ(voiceList(dialog)->count(), 0);
        EXPECT_FALSE(okButton(dialog)->isEnabled());
        EXPECT_TRUE(api.writes.isEmpty()) << "nothing to audition";
        // The first bank picked by hand, its only voice being none.
        pick(bankBox(dialog), 0);
        EXPECT_EQ(voiceList(dialog)->count(), 0);
        EXPECT_TRUE(api.writes.isEmpty());
        dialog.accept();
    });
    EXPECT_TRUE(api.writes.isEmpty());
}
#include "test_voicelistdouble.moc"
