/*
 * Checks InstrumentMIDIBackend from the host's side. It lists one input and one output port under
 * fixed identifiers. It takes SysEx bytes on the output and hands the simulated instrument's
 * answers to a listener, tagged with the input's number. It starts from a memory that differs from
 * a plain SimulatedInstrument's; start() takes sends while the image is still being built, and
 * create() on a folder without data gives no backend but a message. Tests that talk to it keep one
 * order: attach the listener, send, wait for the instrument to go idle, wait for input, then
 * detach the listener before reading.
 */
#include <InstrumentMIDIBackend.h>
#include <SimulatedInstrument.h>

#include "RecordingMIDIListener.h"
#include "ShippedImages.h"
#include "TestBytes.h"

#include <StoredSettings.h>

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// F0 7D 20|device 5C, count 00 00, address 0E 00 00 (the multi), checksum, F7
const QByteArray kMultiRequest = bytesOf({0xF0, 0x7D, 0x20, 0x5C, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x72, 0xF7});

// Each direction lists exactly one port; both ports share a display name and differ only by
// identifier. A send to number 2 and an empty send to the listed output are both expected to be
// refused.
TEST(InstrumentBackend, OnePortPerDirectionUnderFixedIdentifiers)
{
    ShippedImages images;
    ASSERT_TRUE(images.installed);
    QString message;
    // An empty folder string is passed; if creation fails, the assertion prints the message filled
    // in through the pointer.
    const auto backend = InstrumentMIDIBackend::create(QString(), &message);
    ASSERT_TRUE(backend) << qPrintable(message);
    const QVector<IMIDIBackend::Port> inputs = backend->ports(false);
    const QVector<IMIDIBackend::Port> outputs = backend->ports(true);
    ASSERT_EQ(inputs.size(), 1);
    ASSERT_EQ(outputs.size(), 1);
    EXPECT_EQ(inputs.at(0).name, QStringLiteral("PIREL-VORN (simulated)"));
    EXPECT_EQ(outputs.at(0).name, QStringLiteral("PIREL-VORN (simulated)"));
    EXPECT_EQ(inputs.at(0).identifier, InstrumentMIDIBackend::kInput);
    EXPECT_EQ(outputs.at(0).identifier, InstrumentMIDIBackend::kOutput);
    // Literal strings, not the constants, are the reference here, so any edit to either constant
    // fails one of these two checks.
    EXPECT_EQ(QUuid::fromString(QStringLiteral("{9b2f6a41-0c7d-4e58-8f13-2a6ed4905b71}")), InstrumentMIDIBackend::kInput)
        << "stored settings name this identifier: it must never change";
    EXPECT_EQ(QUuid::fromString(QStringLiteral("{e4a81c06-57b9-4d2a-b36c-910f7e28c53d}")), InstrumentMIDIBackend::kOutput);
    EXPECT_FALSE(backend->send(2, kMultiRequest));
    EXPECT_FALSE(backend->send(outputs.at(0).number, QByteArray()));
}

TEST(InstrumentBackend, AnswersComeBackOnTheInputThroughTheHostQueue)
{
    ShippedImages images;
    ASSERT_TRUE(images.installed);
    const auto backend = InstrumentMIDIBackend::create(QString(), nullptr);
    ASSERT_TRUE(backend);
    RecordingMIDIListener listener;
    backend->setInputListener(&listener);
    // Recording makes received() list every message the instrument was sent; below, that list must
    // hold the single request and nothing else.
    backend->instrument().setRecording(true);

    ASSERT_TRUE(backend->send(backend->ports(true).at(0).number, kMultiRequest));
    // The instrument finishes answering first, then the host queue is drained until at least one
    // piece reaches the listener. The listener is detached afterwards so its record stops growing
    // while it is read.
    ASSERT_TRUE(backend->instrument().waitIdle());
    ASSERT_TRUE(listener.waitInput(1));
    backend->setInputListener(nullptr);

    EXPECT_EQ(backend->instrument().received(), QList<QByteArray>{kMultiRequest});
    const QVector<RecordingMIDIListener::Input> input = listener.input();
    QByteArray answer;
    // The answer may come in several pieces. Each must carry the input port's number, and their
    // bytes are joined in arrival order before the dump is checked.
    for (const RecordingMIDIListener::Input& piece : input) {
        EXPECT_EQ(piece.first, backend->ports(false).at(0).number);
        answer += piece.second;
    }
    // The multi's dump: its first message starts with the request's header form.
    ASSERT_GE(answer.size(), 11);
    EXPECT_EQ(uint8_t(answer.at(0)), 0xF0);
    // Bytes 6 to 8 of the joined answer must hold the same address the request carried, in the
    // layout given for kMultiRequest.
    EXPECT_EQ(answer.mid(6, 3), bytesOf({0x0E, 0x00, 0x00}));
    EXPECT_EQ(uint8_t(answer.at(answer.size() - 1)), 0xF7);
    // One delivered piece per message the instrument sent, so the host queue neither splits nor
    // merges messages.
    EXPECT_EQ(int(input.size()), backend->instrument().sentCount());
}

// The host's instrument holds a memory of its own, where an instrument made alone holds what a new
// editor holds: its user voices are named, its multi is its own.
TEST(InstrumentBackend, StartsFromAMemoryOfItsOwn)
{
    ShippedImages images;
    ASSERT_TRUE(images.installed);
    const auto backend = InstrumentMIDIBackend::create(QString(), nullptr);
    ASSERT_TRUE(backend);
    SimulatedInstrument plain;
    ASSERT_TRUE(plain.isReady());
    SimulatedInstrument& own = backend->instrument();

    EXPECT_NE(own.multiImage(), plain.multiImage());
    // Only user categories 1 and 2 must differ. Slot 0 is renamed from the plain instrument's
    // name, slots 0 and 127 carry different names, and voice 5's data differs; names are trimmed
    // before the plain comparison.
    for (int16_t category : {int16_t(1), int16_t(2)}) {
        SCOPED_TRACE(category);
        EXPECT_EQ(plain.voiceName(category, 0).trimmed(), QStringLiteral("Init Voice"));
        EXPECT_NE(own.voiceName(category, 0).trimmed(), QStringLiteral("Init Voice"));
        EXPECT_NE(own.voiceName(category, 0), own.voiceName(category, 127));
        EXPECT_NE(own.voice(category, 5), plain.voice(category, 5));
    }
    EXPECT_NE(own.voiceName(1, 0), own.voiceName(2, 0));
    // The presets are the shipped ones on both.
    EXPECT_EQ(own.voice(3, 0), plain.voice(3, 0));
    EXPECT_EQ(own.voice(4, 127), plain.voice(4, 127));
}

// Started, the instrument builds its image beside its owner: what it is sent meanwhile waits for
// the image and is answered from it.
TEST(InstrumentBackend, StartedItAnswersWhatItIsSentWhileItsImageIsBuilt)
{
    ShippedImages images;
    ASSERT_TRUE(images.installed);
    // start() returns before the image exists, and the request is sent at once. It must still be
    // answered from the finished image, and ready() then reports success with an empty message.
    const auto backend = InstrumentMIDIBackend::start(QString());
    ASSERT_TRUE(backend);
    RecordingMIDIListener listener;
    backend->setInputListener(&listener);
    ASSERT_TRUE(backend->send(backend->ports(true).at(0).number, kMultiRequest));

    QString message;
    EXPECT_TRUE(backend->ready(&message));
    EXPECT_TRUE(message.isEmpty()) << qPrintable(message);
    ASSERT_TRUE(backend->instrument().waitIdle());
    // Waiting for as many pieces as the instrument reports sent makes sure the whole dump is
    // joined, not only its first message.
    ASSERT_TRUE(listener.waitInput(backend->instrument().sentCount()));
    backend->setInputListener(nullptr);
    QByteArray answer;
    for (const RecordingMIDIListener::Input& piece : listener.input())
        answer += piece.second;
    // The multi's dump, from the memory the instrument starts from.
    ASSERT_GE(answer.size(), 11);
    EXPECT_EQ(answer.mid(6, 3), bytesOf({0x0E, 0x00, 0x00}));
    SimulatedInstrument plain;
    // The answered multi came from the backend's own memory, which differs from a plain
    // instrument's.
    EXPECT_NE(backend->instrument().multiImage(), plain.multiImage());
}

// start() gets an empty folder string, yet the expected message names the TempModuleDir's path.
// send() accepts the request, but sentCount() stays 0 after waitIdle(), so nothing queued before
// the failed build is answered.
TEST(InstrumentBackend, StartedOnAFolderWithoutDataIsNeverReady)
{
    TempModuleDir empty;
    RecordingUserReporter reporter;
    const auto backend = InstrumentMIDIBackend::start(QString());
    ASSERT_TRUE(backend);
    // Sent before the build has failed: taken, and never answered.
    EXPECT_TRUE(backend->send(backend->ports(true).at(0).number, kMultiRequest));
    QString message;
    EXPECT_FALSE(backend->ready(&message));
    EXPECT_EQ(message, QStringLiteral("the simulated instrument found no readable data in %1").arg(empty.path()));
    EXPECT_TRUE(backend->instrument().waitIdle());
    EXPECT_EQ(backend->instrument().sentCount(), 0);
}

TEST(InstrumentBackend, FolderWithoutDataGivesAMessageAndNoBackend)
{
    TempModuleDir empty;
    RecordingUserReporter reporter;
    QString message;
    // create() on a folder without data returns no backend and fills in the message naming that
    // folder.
    EXPECT_FALSE(InstrumentMIDIBackend::create(empty.path(), &message));
    EXPECT_EQ(message, QStringLiteral("the simulated instrument found no readable data in %1").arg(empty.path()));
}

TEST(InstrumentBackend, NamesItsPortsInStoredSettingsOnlyWhenNoneAreNamed)
{
    QTemporaryDir folder;
    // Native user-scope settings are redirected into the temporary folder before any are read, so
    // every case writes only there.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    const QString elsewhere = QUuid::createUuid().toString();
    const struct {
        const char* stored;
        QString in;
        QString out;
        bool written;
    } cases[] = {
        {"nothing stored", QString(), QString(), true},
        {"an input named", elsewhere, QString(), false},
        {"an output named", QString(), elsewhere, false},
    };
    // Each case clears the store, names the ports it lists, then calls nameInStoredSettings(). For
    // example, with only an input named it returns false. The input key still holds the random
    // UUID, and the output key stays unset. QUuid::fromString turns that unset key into a null
    // UUID, which matches the case's empty out field.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        StoredSettings::open()->clear();
        if (!c.in.isEmpty())
            StoredSettings::open()->setValue(QLatin1String(StoredSettings::kInGuid), c.in);
        if (!c.out.isEmpty())
            StoredSettings::open()->setValue(QLatin1String(StoredSettings::kOutGuid), c.out);
        EXPECT_EQ(InstrumentMIDIBackend::nameInStoredSettings(), c.written);
        const auto settings = StoredSettings::open();
        const QUuid in = QUuid::fromString(settings->value(QLatin1String(StoredSettings::kInGuid)).toString());
        const QUuid out = QUuid::fromString(settings->value(QLatin1String(StoredSettings::kOutGuid)).toString());
        EXPECT_EQ(in, c.written ? InstrumentMIDIBackend::kInput : QUuid::fromString(c.in));
        EXPECT_EQ(out, c.written ? InstrumentMIDIBackend::kOutput : QUuid::fromString(c.out));
    }
    // Cleared once more so the last case's values do not outlast the test in the redirected store.
    StoredSettings::open()->clear();
}
