// The arpeggio, phrase and wave pickers on the real memory-API object and the shipped data: what
// they list and highlight, the one change each highlight sends, and what OK and Cancel leave.

#include "DialogsAddOnFixture.h"
#include "DialogRun.h"
#include "ReferenceImage.h"

#include <DialogsIEditorExtensions.h>
#include <IPirelVoiceData.h>
#include <ValuePickerList.h>
#include <arpselectdialog.h>
#include <waveselectDialog.h>

#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Editor indices handed to GP_create; the element wave editors are consecutive, so element e (1 to
// 4) opens index 42 + e - 1, that is 42 to 45.
constexpr int kArpEditor = 10;
constexpr int kNormalPhraseEditor = 39;
constexpr int kDrumKeyWaveEditor = 38;
constexpr int kFirstElementWaveEditor = 42;

// How a picker is left.
enum class Close { OK, Cancel, Escape, CloseBox };

// Each test opens editors through the add-on exactly as the host would, then inspects the outgoing
// port messages and the memory API's stored values to see what the picker changed.
class ValuePickerTest : public DialogsAddOnTest {
protected:
    // Opens a picker as the host does (without the memory API when `bind` is false) and acts on
    // it while it runs.
    void run(int index, const std::function<void(QDialog&)>& act, bool bind = true)
    {
        // The status GP_create is given is never checked; only a non-null editor is required.
        int32_t status = -1;
        QWidget* editor = addOn->GP_create(index, &status);
        ASSERT_NE(editor, nullptr);
        // Pickers are reached only through IEditorExtensions, so a created widget that lacks it
        // fails here rather than later inside runModal.
        auto* extensions = dynamic_cast<IEditorExtensions*>(editor);
        ASSERT_NE(extensions, nullptr);
        // With bind false EX_postInitialize is skipped, so the picker runs with no memory API at
        // all; the no-API test relies on this to expect an empty list.
        if (bind) {
            ASSERT_EQ(0, extensions->EX_postInitialize(api()));
        }
        // The QPointer turns null once the editor is destroyed, so the check after
        // runDeferredDeletes proves the picker disposes of itself after closing rather than
        // leaking.
        QPointer<QWidget> guard(editor);
        // Cleared so that every message counted afterwards was sent while this picker was running.
        core->port.written.clear();
        EXPECT_TRUE(runModal([&] { extensions->EX_execute(); }, act));
        runDeferredDeletes();
        EXPECT_TRUE(guard.isNull());
    }

    static QListWidget* list(QDialog& d) { return d.findChild<QListWidget*>(); }

    // The element, parameter and channel of each message sent since the picker opened.
    QList<QByteArray> sentAddresses() const
    {
        // Bytes 6 to 8 of each written message are kept, so a single arp highlight yields the one
        // entry 36 00 14 that the arp test expects.
        QList<QByteArray> addresses;
        for (const QByteArray& message : core->port.written)
            addresses.append(message.mid(6, 3));
        return addresses;
    }

    int value(const ValuePickerList::Parameter& p, short channel) const
    {
        return api()->MAPI_getIndParam(p.element, p.parameter, channel, false, nullptr);
    }
    QString text(const ValuePickerList::Parameter& p, short channel, int v) const
    {
        QString shown;
        // Asks the memory API for the text it shows for value v, so list entries can be compared
        // with what the API itself would display.
        api()->MAPI_getDisplayStringForValue(channel, 0, &shown, nullptr, v, 0, p.element, p.parameter);
        return shown;
    }

    // OK and Cancel are found by object name, Escape goes to the list widget, and CloseBox closes
    // the dialog as the window button would; all four must leave it hidden.
    static void close(QDialog& d, Close how)
    {
        switch (how) {
        case Close::OK:
            d.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
            break;
        case Close::Cancel:
            d.findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
            break;
        case Close::Escape:
            QTest::keyClick(list(d), Qt::Key_Escape);
            break;
        case Close::CloseBox:
            d.close();
            break;
        }
    }

    // Opens the picker, checks the opening, moves the highlight one entry down and closes it as
    // told; answers the value found at opening and the value highlighted.
    void browse(int index, const ValuePickerList::Parameter& p, short channel, const QByteArray& address, Close how,
                int& opening, int& highlighted)
    {
        // Read before the picker opens, so it is the value a non-OK close must restore.
        opening = value(p, channel);
        highlighted = -1;
        run(index, [&](QDialog& d) {
            QListWidget* values = list(d);
            ASSERT_NE(values, nullptr);
            // Every parameter tested against the shipped data lists 128 entries.
            EXPECT_EQ(values->count(), 128);
            ASSERT_GE(values->currentRow(), 0);
            EXPECT_EQ(values->currentItem()->text(), text(p, channel, opening));
            EXPECT_TRUE(core->port.written.isEmpty());

            // Moves to the next row, wrapping to 0 from the last, so the new highlight always
            // differs from the opening one; with 128 rows, row 127 moves to row 0.
            const int row = values->currentRow() + 1 < values->count() ? values->currentRow() + 1 : 0;
            values->setCurrentRow(row);
            // Each highlight change must send exactly one message, at the parameter's own address.
            ASSERT_EQ(sentAddresses(), QList<QByteArray>{address});
            highlighted = value(p, channel);
            EXPECT_NE(highlighted, opening);
            EXPECT_EQ(text(p, channel, highlighted), values->item(row)->text());
            // Cleared so the assertions below count only what closing sends.
            core->port.written.clear();
            close(d, how);
            EXPECT_FALSE(d.isVisible());
            // OK keeps the highlighted value and sends nothing more; every other close sends one
            // message at the same address, which the check after run confirms put the opening
            // value back.
            if (how == Close::OK)
                EXPECT_TRUE(core->port.written.isEmpty());
            else
                EXPECT_EQ(sentAddresses(), QList<QByteArray>{address});
        });
        EXPECT_EQ(value(p, channel), how == Close::OK ? highlighted : opening);
    }
};

} // namespace

TEST_F(ValuePickerTest, ArpSelectDialog_HighlightsSendAndCloseKeepsOrRestores)
{
    // parse turns the text address into element, parameter and channel; found is false when the
    // address is unknown.
    const ValuePickerList::Parameter arp = ValuePickerList::parse(api(), QStringLiteral("00kCommon/kCommARPType"));
    ASSERT_TRUE(arp.found);
    // All four close ways run in sequence on one fixture; each browse rereads its opening value,
    // so it starts from whatever the previous close left.
    for (Close how : {Close::OK, Close::Cancel, Close::Escape, Close::CloseBox}) {
        SCOPED_TRACE(int(how));
        int opening = 0;
        int highlighted = 0;
        browse(kArpEditor, arp, arp.channel, QByteArray::fromHex("360014"), how, opening, highlighted);
    }
    // This extra run checks only the title; its action does not close the dialog itself.
    run(kArpEditor, [&](QDialog& d) { EXPECT_EQ(d.windowTitle(), QStringLiteral("Arp Select Dialog")); });
}

TEST_F(ValuePickerTest, ArpSelectDialog_NormalPhraseHighlightsSendAndCancelRestores)
{
    const ValuePickerList::Parameter phrase =
        ValuePickerList::parse(api(), QStringLiteral("00kNormalAudition/kNrmAudPhraseNumber"));
    ASSERT_TRUE(phrase.found);
    int opening = 0;
    int highlighted = 0;
    browse(kNormalPhraseEditor, phrase, phrase.channel, QByteArray::fromHex("400700"), Close::Cancel, opening, highlighted);
    run(kNormalPhraseEditor, [&](QDialog& d) { EXPECT_EQ(d.windowTitle(), QStringLiteral("Audition Phrase List")); });
}

TEST_F(ValuePickerTest, WaveSelectDialog_ElementTwoHighlightsSendToTheVoiceMapOnly)
{
    // Channel 1 is passed explicitly because element two's picker addresses channel 1, as the next
    // test shows for element e using channel e - 1.
    const ValuePickerList::Parameter wave = ValuePickerList::parse(api(), QStringLiteral("FEkNormalElement/kNrmElmWaveNumber"));
    ASSERT_TRUE(wave.found);
    // The part data image is captured so that OK on a wave can be shown to leave it byte for byte
    // unchanged.
    const QByteArray multiBefore = multiImage(core->multi());
    int opening = 0;
    int highlighted = 0;
    browse(kFirstElementWaveEditor + 1, wave, 1, QByteArray::fromHex("410103"), Close::OK, opening, highlighted);
    EXPECT_EQ(multiImage(core->multi()), multiBefore);
    // The second browse starts from the value OK just kept, and Cancel must bring exactly that
    // value back.
    browse(kFirstElementWaveEditor + 1, wave, 1, QByteArray::fromHex("410103"), Close::Cancel, opening, highlighted);
    run(kFirstElementWaveEditor + 1, [&](QDialog& d) { EXPECT_EQ(d.windowTitle(), QStringLiteral("Wave Select")); });
}

TEST_F(ValuePickerTest, WaveSelectDialog_AddressesItsElementOrTheDrumKeyBeingEdited)
{
    for (int element = 1; element <= 4; ++element) {
        run(kFirstElementWaveEditor + element - 1, [&](QDialog& d) {
            auto* picker = dynamic_cast<WaveSelectDialog*>(&d);
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->channel(), element - 1);
        });
    }
    // The drum-key wave editor takes its channel from the current drum key, so each key is set
    // before its picker is opened; key 60 must open with channel 60 and normal element 0.
    IPirelVoiceData* voices = core->qobject();
    for (int key : {0, 13, 60}) {
        voices->setCurrDrumKeyChannel(key);
        run(kDrumKeyWaveEditor, [&](QDialog& d) {
            auto* picker = dynamic_cast<WaveSelectDialog*>(&d);
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->normalElement(), 0);
            EXPECT_EQ(picker->channel(), key);
            EXPECT_TRUE(core->port.written.isEmpty());
        });
    }
}

TEST_F(ValuePickerTest, Pickers_WithoutMemoryApiListNothingAndWriteNothing)
{
    // Each of four editors is opened unbound and closed both by OK and by Cancel; with no memory
    // API the list is empty and neither the port nor the part data may change.
    for (int index : {kArpEditor, kNormalPhraseEditor, kDrumKeyWaveEditor, kFirstElementWaveEditor}) {
        for (Close how : {Close::OK, Close::Cancel}) {
            SCOPED_TRACE(index);
            const QByteArray multiBefore = multiImage(core->multi());
            run(index,
                [&](QDialog& d) {
                    EXPECT_EQ(list(d)->count(), 0);
                    close(d, how);
                },
                false);
            EXPECT_TRUE(core->port.written.isEmpty());
            EXPECT_EQ(multiImage(core->multi()), multiBefore);
        }
    }
}

TEST_F(ValuePickerTest, Pickers_MatchTheirReferencePictures)
{
    // Each picker is compared with its stored reference image while it is open.
    run(kArpEditor, [&](QDialog& d) {
        EXPECT_TRUE(matchesReference(d, QStringLiteral("screens"), QStringLiteral("arp-select")));
    });
    run(kFirstElementWaveEditor, [&](QDialog& d) {
        EXPECT_TRUE(matchesReference(d, QStringLiteral("screens"), QStringLiteral("wave-select")));
    });
}
