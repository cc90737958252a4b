/*
 * Checks the Qt-side object behind MAPI_qself against a fixed contract. Its own public slots and
 * signals, in declaration order, must match kSlots and kSignals after normalisation, and it
 * declares no properties of its own. It must also cast by class name to its document base, and
 * every slot and signal must connect by the exact text listed. Sender supplies one signal per
 * argument list the slots take, picked by senderSignalFor, and Receiver counts and records what
 * the object emits. A parameterised suite repeats the lookup and connection for each signature on
 * its own.
 */
#include "MemAPIFixture.h"

#include <PirelQObj.h>
#include <ResultCodes.h>
#include <TDocuSaveLoad.h>

#include <QMetaMethod>
#include <QStringList>

#include <ostream>
#include <vector>

using namespace ResultCodes;

namespace {

// The add-ons connect to these by their texts, in this order.
const char* const kSlots[] = {
    "requestPresetVoiceBulk()",
    "requestMultiBulk()",
    "requestUserVoiceBulk(int)",
    "sendMultiBulk()",
    "sendUserVoiceBulk(int)",
    "bulkTimer()",
    "stopBulkRequest()",
    "cancelBulkReceive()",
    "onRcvIdentityReply()",
    "identityReplyTimeOut()",
    "specialBulkRequestTimeOuted()",
    "onRcvProgressChanged(int)",
    "onSendProgressChanged(int,int)",
    "OnRcvErrorOccured(int)",
    "onRcvBulk()",
    "getVoiceParameterData()",
    "resetVoiceParameterData()",
    "deleteVoiceParameterData()",
    "fileOpen(const QString&,const bool)",
    "fileSave(const QString&)",
    "fileNew()",
    "internalOpenGuiWindow(int,int,int)",
    "internalRemoteControlFocus(int,int,int)",
    "dirty(bool)",
    "voiceNameChangedNormal(int)",
    "voiceNameChangedDrum(int)",
    "voiceNameChangedPlugin(int)",
    "updateRemote()",
    "OnRecallComplete(bool,bool,bool)",
    "internalRemoteControlFocusSlot()",
    // Refused messages of a dump, told after the contract's own.
    "onSendErrorOccurred(int)",
};

// Signals in declaration order, compared the same way as kSlots.
const char* const kSignals[] = {
    "bulkRcvErrorOccurred(int)",
    "bulkProgressChanged(int)",
    "openGuiWindow(int,int,int)",
    "remoteControlFocus(int,int,int)",
    "voiceStored(int,int)",
    "voiceLibraryModified()",
    "newDoc()",
    "voiceLibraryOpened()",
    "enterCompareMode(bool)",
    "onDirty(bool)",
    "voiceLibrarySaved()",
    "editVoiceNameChanged(const QString&,int)",
    "currentFileNameChanged(const QString&)",
    "editBufferLoaded(short,short)",
    "signalDrumKeyNoteChange(int)",
    "identityReplyChecked(int)",
    "bulkSendErrorOccurred(int)",
};

// Normalises each text the way moc stores signatures, so "const QString&" compares as "QString"
// and spacing differences vanish.
QStringList normalised(const char* const* texts, size_t count)
{
    QStringList list;
    for (size_t i = 0; i < count; ++i)
        list << QString::fromLatin1(QMetaObject::normalizedSignature(texts[i]));
    return list;
}

// The class's own methods of one kind, in declaration order.
QStringList ownMethods(const QMetaObject& meta, QMetaMethod::MethodType type)
{
    QStringList list;
    // Starting at methodOffset skips every method inherited from base classes; only public methods
    // of the requested type are kept, in index order.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        if (meta.method(i).methodType() == type && meta.method(i).access() == QMetaMethod::Public)
            list << QString::fromLatin1(meta.method(i).methodSignature());
    }
    return list;
}

// Signals of every argument list a slot of the Qt-side object takes.
class Sender : public QObject {
    Q_OBJECT
signals:
    // Only the argument lists matter: each slot of the object is driven by the signal whose list
    // matches its own.
    void none();
    void oneInt(int);
    void twoInts(int, int);
    void threeInts(int, int, int);
    void oneBool(bool);
    void threeBools(bool, bool, bool);
    void text(const QString&);
    void textAndFlag(const QString&, bool);
    void textAndNumber(const QString&, int);
    void twoShorts(short, short);
};

// any() is connected to every signal of the object, and onFocus keeps the arguments of one of
// them.
class Receiver : public QObject {
    Q_OBJECT
public:
    // Counts calls of any() from all connected signals together.
    int calls = 0;
    // Element, channel and parameter of each focus signal, appended in turn.
    QList<int> focus;
public slots:
    void any() { ++calls; }
    void onFocus(int element, int channel, int parameter) { focus << element << channel << parameter; }
};

// Expects a normalised signature and matches only the text from '(' on. For example,
// fileOpen(const QString&,const bool) normalises to fileOpen(QString,bool), and its
// "(QString,bool)" picks textAndFlag. The result is SIGNAL macro text, and nullptr means no Sender
// signal has that list.
const char* senderSignalFor(const QByteArray& slot)
{
    const QByteArray arguments = slot.mid(slot.indexOf('('));
    if (arguments == "()")
        return SIGNAL(none());
    if (arguments == "(int)")
        return SIGNAL(oneInt(int));
    if (arguments == "(int,int)")
        return SIGNAL(twoInts(int, int));
    if (arguments == "(int,int,int)")
        return SIGNAL(threeInts(int, int, int));
    if (arguments == "(bool)")
        return SIGNAL(oneBool(bool));
    if (arguments == "(bool,bool,bool)")
        return SIGNAL(threeBools(bool, bool, bool));
    if (arguments == "(QString)")
        return SIGNAL(text(QString));
    if (arguments == "(QString,bool)")
        return SIGNAL(textAndFlag(QString, bool));
    if (arguments == "(QString,int)")
        return SIGNAL(textAndNumber(QString, int));
    if (arguments == "(short,short)")
        return SIGNAL(twoShorts(short, short));
    return nullptr;
}

using PirelIMemAPIQObjectTest = MemAPITest;

TEST_F(PirelIMemAPIQObjectTest, DeclaresItsSlotsAndSignalsInOrder)
{
    IMemAPI* api = createMemAPI();
    // The QObject from MAPI_qself supplies the meta-object inspected below.
    const QMetaObject& meta = *api->MAPI_qself()->metaObject();
    EXPECT_STREQ("PirelIMemAPIQObject", meta.className());
    EXPECT_EQ(normalised(kSlots, std::size(kSlots)), ownMethods(meta, QMetaMethod::Slot));
    EXPECT_EQ(normalised(kSignals, std::size(kSignals)), ownMethods(meta, QMetaMethod::Signal));
    // propertyOffset excludes inherited properties, so 0 means the class adds none.
    EXPECT_EQ(0, meta.propertyCount() - meta.propertyOffset());
    api->Release();
}

TEST_F(PirelIMemAPIQObjectTest, CastsToItsDocumentBaseByName)
{
    IMemAPI* api = createMemAPI();
    QObject* qself = api->MAPI_qself();
    // qt_metacast by name returns the pointer adjusted to that base, or nullptr when the class
    // does not declare it.
    auto* document = static_cast<NS_Utilities::TDocuSaveLoad*>(qself->qt_metacast("NS_Utilities::TDocuSaveLoad"));
    ASSERT_NE(nullptr, document);
    // Both routes must reach the same base subobject.
    EXPECT_EQ(static_cast<NS_Utilities::TDocuSaveLoad*>(pirel(api)->qself()), document);
    EXPECT_EQ(QStringLiteral("Pirel Editor"), document->DSL_moduleName());
    EXPECT_EQ(QStringLiteral("Pirel Editor Application Name"), document->DSL_hostAppName());
    api->Release();
}

// Every connection the add-ons make by text succeeds, in both directions.
TEST_F(PirelIMemAPIQObjectTest, EveryConnectionByTextSucceeds)
{
    IMemAPI* api = createMemAPI();
    Sender sender;
    Receiver receiver;
    for (const char* slot : kSlots) {
        SCOPED_TRACE(slot);
        // "1" is the prefix the SLOT macro adds, so the text is taken as a slot reference.
        const QByteArray slotText = QByteArray("1") + slot;
        const char* signal = senderSignalFor(QMetaObject::normalizedSignature(slot));
        ASSERT_NE(nullptr, signal);
        // MAPI_slotSignal must succeed for each slot with either value of the final flag.
        EXPECT_EQ(kSuccess, api->MAPI_slotSignal(slotText.constData(), &sender, signal, true));
        EXPECT_EQ(kSuccess, api->MAPI_slotSignal(slotText.constData(), &sender, signal, false));
    }
    for (const char* signal : kSignals) {
        SCOPED_TRACE(signal);
        const QByteArray signalText = QByteArray("2") + signal;
        // "2" marks a signal text, and any() takes no arguments, so this one slot fits every
        // signal.
        EXPECT_EQ(kSuccess, api->MAPI_signalSlot(signalText.constData(), &receiver, SLOT(any()), true));
    }
    EXPECT_EQ(kSuccess, api->MAPI_signalSlot(SIGNAL(remoteControlFocus(int, int, int)), &receiver,
                                             SLOT(onFocus(int, int, int)), true));
    // any() is connected to remoteControlFocus too, so this single emit gives one call and one
    // triple in focus.
    emit pirel(api)->qself()->remoteControlFocus(0x37, 4, 13);
    EXPECT_EQ(1, receiver.calls);
    EXPECT_EQ((QList<int>{0x37, 4, 13}), receiver.focus);
    api->Release();
}

// One signature text of the contract: a slot or a signal.
struct Signature {
    const char* text;
    bool slot;
};

// Lets gtest print a parameter by its text instead of its raw bytes.
void PrintTo(const Signature& signature, std::ostream* out)
{
    *out << signature.text;
}

// Slots first and then signals, each flagged with its kind.
std::vector<Signature> allSignatures()
{
    std::vector<Signature> all;
    for (const char* text : kSlots)
        all.push_back({text, true});
    for (const char* text : kSignals)
        all.push_back({text, false});
    return all;
}

class SignatureTextTest : public MemAPITest, public ::testing::WithParamInterface<Signature> {};

// The add-ons spell the texts exactly so, with their argument qualifiers and misspellings; a
// connection by the text as written must find the method of that kind.
TEST_P(SignatureTextTest, FoundByItsTextAndConnectable)
{
    const Signature& signature = GetParam();
    IMemAPI* api = createMemAPI();
    QObject* qself = api->MAPI_qself();
    const QMetaObject& meta = *qself->metaObject();
    const QByteArray normalized = QMetaObject::normalizedSignature(signature.text);
    // Looked up by the normalised text. A result below methodOffset, including -1 for a missing
    // method, fails the ASSERT, so the method must be the class's own.
    const int index = signature.slot ? meta.indexOfSlot(normalized) : meta.indexOfSignal(normalized);
    ASSERT_GE(index, meta.methodOffset());
    EXPECT_EQ(signature.slot ? QMetaMethod::Slot : QMetaMethod::Signal, meta.method(index).methodType());
    EXPECT_EQ(QMetaMethod::Public, meta.method(index).access());

    Sender sender;
    const QByteArray text = QByteArray(signature.slot ? "1" : "2") + signature.text;
    if (signature.slot) {
        const char* signal = senderSignalFor(normalized);
        ASSERT_NE(nullptr, signal);
        // Connects the Sender signal with matching arguments to the slot text as spelled, with its
        // "1" prefix.
        EXPECT_TRUE(QObject::connect(&sender, signal, qself, text.constData()));
    } else {
        // Relayed by a signal of the same arguments.
        const char* sameArguments = senderSignalFor(normalized);
        ASSERT_NE(nullptr, sameArguments);
        // QObject::connect returns true only if the text names a signal of the object and the
        // arguments fit the relay.
        EXPECT_TRUE(QObject::connect(qself, text.constData(), &sender, sameArguments));
    }
    api->Release();
}

// One instance per entry of allSignatures, 48 in all, each printed through PrintTo.
INSTANTIATE_TEST_SUITE_P(Contract, SignatureTextTest, ::testing::ValuesIn(allSignatures()));

} // namespace

#include "test_pirelqobj.moc"
