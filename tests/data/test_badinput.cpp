#include <CEditorBlk.h>
#include <CLibraryFile.h>
#include <CPrmCtrl.h>
#include <CSynthMemory.h>

#include "MemoryImageMessages.h"
#include "MemoryStream.h"
#include "ProgressReceiver.h"
#include "ShippedImages.h"

#include <QBuffer>
#include <QDataStream>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace {

// ==== What a damaged input may change =============================================================

// Every byte a memory image holds, by a name that says where it lives: the three images and the
// dirty flags of every block of both maps, every stored voice, the parts' mute and solo.
using Snapshot = std::map<QString, QByteArray>;

void addMap(Snapshot& snapshot, const QString& name, CPrmCtrl* map)
{
    if (!map)
        return;
    const CEditorBlk* blocks = map->GetEditorBlk();
    for (int n = 0; n < blocks->GetBlkCount(); ++n) {
        const BLK* blk = blocks->GetBlkInfo(n);
        const QString block = QStringLiteral("%1 block %2 ").arg(name).arg(n);
        const auto image = [&](const uint8_t* bytes) { return bytes ? bytesOf(bytes, blk->memSize) : QByteArray(); };
        snapshot[block + QStringLiteral("default")] = image(blk->defImage);
        snapshot[block + QStringLiteral("current")] = image(blk->curImage);
        snapshot[block + QStringLiteral("compare")] = image(blk->cmpImage);
        snapshot[block + QStringLiteral("dirty")] = image(blk->paramDirtyFlags) + char(blk->blkDirtyFlag);
    }
    for (int16_t category = 0; category < map->GetLibCateNum(); ++category) {
        for (int16_t v = 0; v < map->GetLibCateInfo(category).voiceNum; ++v)
            snapshot[QStringLiteral("%1 stored %2.%3").arg(name).arg(category).arg(v)] = ImageValues::voiceOf(map, category, v);
    }
}

Snapshot snapshotOf(CSynthMemory& memory)
{
    Snapshot snapshot;
    addMap(snapshot, QStringLiteral("multi"), memory.GetMultiPrmCtrl());
    addMap(snapshot, QStringLiteral("voice"), memory.GetVoicePrmCtrl());
    QByteArray parts;
    for (int part = 0; part < 16; ++part) {
        parts.append(memory.GetMultiPrmCtrl()->IsMuteStatus(part) ? 'M' : '.');
        parts.append(memory.GetMultiPrmCtrl()->IsSoloStatus(part) ? 'S' : '.');
    }
    snapshot[QStringLiteral("mute and solo")] = parts;
    return snapshot;
}

// The names whose bytes differ between two snapshots, in name order.
QStringList changedKeys(const Snapshot& before, const Snapshot& after)
{
    QStringList changed;
    for (const auto& [key, bytes] : after) {
        const auto old = before.find(key);
        if (old == before.end() || old->second != bytes)
            changed.append(key);
    }
    for (const auto& [key, bytes] : before) {
        if (!after.count(key))
            changed.append(key);
    }
    return changed;
}

// True when every name starts with `prefix`.
bool allStartWith(const QStringList& keys, const QString& prefix)
{
    for (const QString& key : keys) {
        if (!key.startsWith(prefix))
            return false;
    }
    return true;
}

} // namespace

// ==== Definition files ============================================================================

namespace {

using namespace MemoryImageMessages;

enum class Definition { Multi, Voice };

const QByteArray kNul(1, '\0');

// Position of `text` in a definition file; -1 when the file does not hold it.
qsizetype find(const QByteArray& bytes, const char* text)
{
    return bytes.indexOf(QByteArray(text));
}

// The file up to the middle of the line `lines` lines below the header line of `section`.
QByteArray cutMidLine(const QByteArray& bytes, const char* section, int lines)
{
    qsizetype at = find(bytes, section);
    for (int i = 0; at >= 0 && i < lines; ++i)
        at = bytes.indexOf("\r\n", at) + 2;
    const qsizetype end = bytes.indexOf("\r\n", at);
    return at < 0 || end < 0 ? QByteArray() : bytes.left(at + (end - at) / 2);
}

// The file with `insertion` put `offset` bytes after the start of `anchor`.
QByteArray inserted(const QByteArray& bytes, const char* anchor, int offset, const QByteArray& insertion)
{
    const qsizetype at = find(bytes, anchor);
    return at < 0 ? QByteArray() : QByteArray(bytes).insert(at + offset, insertion);
}

// The file without the section `header`: its header line and every line up to the next header.
QByteArray withoutSection(const QByteArray& bytes, const char* header)
{
    const qsizetype at = find(bytes, header);
    if (at < 0)
        return QByteArray();
    const qsizetype next = bytes.indexOf("\r\n[", at);
    return QByteArray(bytes).remove(at, (next < 0 ? bytes.size() : next + 2) - at);
}

} // namespace

// Each damaged copy of a shipped definition file gets the build result its tables give it: a
// required section or item that the damage hides fails that map's build, which the memory image
// reports once with its box; damage the reader passes over builds as before. The map whose file
// is intact builds on its own either way.
TEST(BadInput, DamagedDefinitionFilesFailOnlyTheirOwnMap)
{
    const struct {
        const char* name;
        Definition file;
        QByteArray (*damage)(const QByteArray&);
        int multiResult;
        int voiceResult;
        QString box; // the one critical box, or empty for none
    } cases[] = {
        {"multi file cut mid-line inside its block list", Definition::Multi,
         [](const QByteArray& b) { return cutMidLine(b, "[block_list]\r\n", 3); }, 0, 1,
         kMultiFailed},
        {"voice file cut mid-line inside its block list", Definition::Voice,
         [](const QByteArray& b) { return cutMidLine(b, "[block_list]\r\n", 5); }, 1, 0,
         kVoiceFailed},
        {"multi file cut mid-line inside its bulk headers", Definition::Multi,
         [](const QByteArray& b) { return cutMidLine(b, "[header]\r\n", 2); }, 0, 1, kMultiFailed},
        // A line that starts with a zero byte reads as empty and is skipped with everything on it.
        {"NUL before the multi file's block list header", Definition::Multi,
         [](const QByteArray& b) { return inserted(b, "[block_list]\r\n", 0, kNul); }, 0, 1,
         kMultiFailed},
        {"NUL inside a comment of the multi file", Definition::Multi,
         [](const QByteArray& b) { return inserted(b, "; address, range", 2, kNul); }, 1, 1,
         QString()},
        {"NUL and 0xFF inside the voice file's first block name", Definition::Voice,
         [](const QByteArray& b) {
             return inserted(b, "0=blkNormalCommonExtra", 5, kNul + QByteArray("\xFF"));
         },
         1, 0, kVoiceFailed},
        // Text is Latin-1: a 0xFF in a display name is one more character of the name.
        {"0xFF bytes in a multi block's display name", Definition::Multi,
         [](const QByteArray& b) { return inserted(b, "Name=System", 8, "\xFF\xFF"); }, 1, 1,
         QString()},
        // A value ends at its first CR, a header is whatever stands between the brackets.
        {"lone CR inside the multi file's midi_format header", Definition::Multi,
         [](const QByteArray& b) { return inserted(b, "[midi_format]\r\n", 6, "\r"); }, 0, 1,
         kMultiFailed},
        {"lone CR inside the multi file's request category name", Definition::Multi,
         [](const QByteArray& b) { return inserted(b, "0=ReqMulti", 5, "\r"); }, 0, 1,
         kMultiFailed},
        {"lone CR inside a comment of the voice file", Definition::Voice,
         [](const QByteArray& b) { return inserted(b, "; Names are padded", 7, "\r"); }, 1, 1,
         QString()},
        {"multi file replaced by binary bytes", Definition::Multi,
         [](const QByteArray& b) {
             QByteArray bytes(b.size(), '\0');
             for (qsizetype i = 0; i < bytes.size(); ++i)
                 bytes[i] = char((i * 131 + 7) & 0xFF);
             return bytes;
         },
         0, 1, kMultiFailed},
        // The rest of a line longer than the read buffer reads as lines of its own.
        {"comment line longer than the read buffer in the voice file", Definition::Voice,
         [](const QByteArray& b) { return inserted(b, "; Names are padded", 7, QByteArray(1500, 'x')); },
         1, 1, QString()},
        {"multi file without its block list", Definition::Multi,
         [](const QByteArray& b) { return withoutSection(b, "[block_list]\r\n"); }, 0, 1,
         kMultiFailed},
        {"multi file without its midi_format", Definition::Multi,
         [](const QByteArray& b) { return withoutSection(b, "[midi_format]\r\n"); }, 0, 1,
         kMultiFailed},
        {"voice file without its midi_format", Definition::Voice,
         [](const QByteArray& b) { return withoutSection(b, "[midi_format]\r\n"); }, 1, 0,
         kVoiceFailed},
        {"voice file without its bulk footers", Definition::Voice,
         [](const QByteArray& b) { return withoutSection(b, "[hooter]\r\n"); }, 1, 0,
         kVoiceFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapFixture maps;
        ASSERT_TRUE(maps.Install(QStringLiteral(VORN_DATA_DIR)));
        const QString path = c.file == Definition::Multi ? maps.multiFile() : maps.voiceFile();
        const QByteArray original = MapFixture::readFile(path);
        const QByteArray damaged = c.damage(original);
        ASSERT_FALSE(damaged.isEmpty());
        ASSERT_NE(damaged, original);
        MapFixture::writeFile(path, damaged);

        // Each map on its own, as the memory image would build it.
        EXPECT_EQ(maps.multi.CreatePrmCtrl(0), c.multiResult);
        EXPECT_EQ(maps.voice.CreatePrmCtrl(1), c.voiceResult);

        // The memory image: one box when a map fails, and no voice map after a failed multi map.
        RecordingUserReporter reporter;
        CSynthMemory memory(nullptr);
        ASSERT_NE(memory.GetMultiPrmCtrl(), nullptr);
        if (c.box.isEmpty()) {
            EXPECT_TRUE(reporter.criticals.isEmpty());
        } else {
            ASSERT_EQ(reporter.criticals.size(), 1);
            EXPECT_EQ(reporter.criticals.first().first, kCaption);
            EXPECT_EQ(reporter.criticals.first().second, c.box);
        }
        EXPECT_EQ(memory.GetVoicePrmCtrl() != nullptr, c.multiResult == 1);
        if (c.multiResult == 1 && c.voiceResult == 1) {
            EXPECT_EQ(memory.GetVoicePrmCtrl()->GetMultiPrmCtrl(), memory.GetMultiPrmCtrl());
        }
    }
}

TEST(BadInput, HighLatinBytesInANameAreKeptAsCharacters)
{
    MapFixture maps;
    ASSERT_TRUE(maps.Install(QStringLiteral(VORN_DATA_DIR)));
    const QByteArray original = MapFixture::readFile(maps.multiFile());
    MapFixture::writeFile(maps.multiFile(), inserted(original, "Name=System", 8, "\xFF\xFF"));
    ASSERT_EQ(maps.Build(), 1);
    bool found = false;
    for (int n = 0; n < maps.multi.GetBlkCount(); ++n)
        found = found || maps.multi.GetEditorBlk()->GetBlkInfo(n)->name == QStringLiteral("Sys\u00FF\u00FFtem");
    EXPECT_TRUE(found);
}

// ==== Bulk dumps ==================================================================================

namespace {

// The bulk dump layout of both maps: F0 7D 0d 5C, the byte count at 4 and 5, the address at 6 to
// 8, the data, the checksum of everything from the count on, F7.
constexpr int kCountPos = 4;
constexpr int kChecksumStart = 4;
constexpr int kDataPos = 9;

void resum(QByteArray& message)
{
    int sum = 0;
    for (int i = kChecksumStart; i < message.size() - 2; ++i)
        sum += uint8_t(message.at(i));
    message[message.size() - 2] = char((-sum) & 0x7F);
}

void setCount(QByteArray& message, int count)
{
    message[kCountPos] = char(count >> 8);
    message[kCountPos + 1] = char(count & 0xFF);
}

enum class Damage {
    Checksum,      // one wrong checksum bit
    CountField,    // the count says one data byte more; checksum right
    ExtraByte,     // one data byte more than counted; checksum right
    MissingByte,   // one data byte less than counted; checksum right
    CutInMiddle,   // the message ends half way, without its F7
    CutBeforeEnd,  // the message ends before its F7
    Dropped,       // one data set never comes
    Repeated,      // one data set comes twice
    StopsEarly,    // nothing comes from the damaged message on; the requester stops the request
    Interleaved,   // every message is followed by others that are no reply
};

// A dump as the second image receives it, and the position of the message that must end the
// transfer (-1: none, the transfer completes).
struct Variant {
    QList<QByteArray> messages;
    int failsAt = -1;
    bool stopsAt = false; // the requester stops the request at failsAt instead
};

// Messages that travel on the same port but are no reply to the request.
QList<QByteArray> unrelatedMessages()
{
    return {
        bytesOf({0x90, 0x3C, 0x64}),                                           // note on
        bytesOf({0x80, 0x3C, 0x00}),                                           // note off
        bytesOf({0xFE}),                                                       // active sensing
        bytesOf({0xF0, 0x7D, 0x10, 0x5C, 0x00, 0x01, 0x37, 0x00, 0x0E, 0x20, 0x1C, 0xF7}), // parameter change
        bytesOf({0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}),                   // other maker
        bytesOf({0xF0, 0x7D, 0x00, 0x5D, 0x00, 0x01, 0x37, 0x00, 0x0E, 0x20, 0x1C, 0xF7}), // other model
        bytesOf({0xF0, 0x7D, 0x00}),                                           // our form, cut to three bytes
    };
}

// `index` names the damaged message; `footer` is the position of the footer of the dump the
// message belongs to.
Variant damaged(const QList<QByteArray>& dump, Damage damage, int index, int footer)
{
    Variant v;
    v.messages = dump;
    QByteArray& m = v.messages[index];
    const int count = int(m.size()) - kDataPos - 2;
    switch (damage) {
    case Damage::Checksum:
        m[m.size() - 2] = char(m.at(m.size() - 2) ^ 0x01);
        v.failsAt = index;
        break;
    case Damage::CountField:
        setCount(m, count + 1);
        resum(m);
        v.failsAt = index;
        break;
    case Damage::ExtraByte:
        m.insert(m.size() - 2, char(0x01));
        resum(m);
        v.failsAt = index;
        break;
    case Damage::MissingByte:
        m.remove(kDataPos, 1);
        resum(m);
        v.failsAt = index;
        break;
    case Damage::CutInMiddle:
        m.truncate(m.size() / 2);
        v.failsAt = index;
        break;
    case Damage::CutBeforeEnd:
        m.chop(1);
        v.failsAt = index;
        break;
    case Damage::Dropped:
        v.messages.removeAt(index);
        v.failsAt = footer - 1;
        break;
    case Damage::Repeated:
        v.messages.insert(index, dump.at(index));
        v.failsAt = footer + 1;
        break;
    case Damage::StopsEarly:
        v.failsAt = index;
        v.stopsAt = true;
        break;
    case Damage::Interleaved: {
        QList<QByteArray> mixed;
        for (const QByteArray& message : dump)
            mixed << message << unrelatedMessages();
        v.messages = mixed;
        break;
    }
    }
    return v;
}

struct DumpCase {
    const char* name;
    Damage damage;
    int offset; // of the damaged message inside its dump: 0 the header
    int error;  // the error code the receiver gets, 0 none
};

// The cases both dumps get; `offset` -1 names the footer.
const DumpCase kDumpCases[] = {
    {"bad checksum in the header", Damage::Checksum, 0, 1},
    {"bad checksum in a data set", Damage::Checksum, 3, 1},
    {"bad checksum in the footer", Damage::Checksum, -1, 1},
    {"byte count field one too high", Damage::CountField, 2, 2},
    {"one data byte more than counted", Damage::ExtraByte, 4, 2},
    {"one data byte less than counted", Damage::MissingByte, 4, 2},
    {"data set cut in the middle", Damage::CutInMiddle, 5, 1},
    {"data set cut before its end byte", Damage::CutBeforeEnd, 2, 1},
    {"one data set missing", Damage::Dropped, 6, 3},
    {"one data set twice", Damage::Repeated, 6, 3},
    {"dump stops after three data sets", Damage::StopsEarly, 4, 0},
    {"dump interleaved with other messages", Damage::Interleaved, 0, 0},
};

using Start = void (*)(CSynthMemory&, ProgressReceiver&);

// A fresh image on the shipped data, its request ports recording, the request started.
struct Receiver {
    RecordingPortProxy multiRequests;
    RecordingPortProxy voiceRequests;
    ProgressReceiver progress;
    std::unique_ptr<CSynthMemory> memory;

    Receiver(ShippedImages& images, Start start)
        : memory(images.make())
    {
        memory->GetMultiPrmCtrl()->SetMIDI(&multiRequests, 0);
        memory->GetVoicePrmCtrl()->SetMIDI(&voiceRequests, 0);
        start(*memory, progress);
    }

    void feed(const QList<QByteArray>& messages, int from, int to)
    {
        for (int i = from; i < to; ++i)
            memory->parseBulkResponse(messages.at(i).constData(), int(messages.at(i).size()), false);
    }
};

// Runs every case over one clean dump. `dumpLength` is the number of messages of one dump (one
// voice's for a voice bank), `firstDump` the position of the dump the damage goes into; images
// may change only under names that start with `keeps` (the data sets a failed transfer has
// already stored), and only as a transfer of the messages before the failing one changes them.
void runDumpCases(ShippedImages& images, const QList<QByteArray>& dump, int dumpLength, int firstDump, Start start,
                  const QString& keeps, const std::function<void(CSynthMemory&)>& expectComplete)
{
    for (const DumpCase& c : kDumpCases) {
        SCOPED_TRACE(c.name);
        const int footer = firstDump + dumpLength - 1;
        const int index = c.offset < 0 ? footer : firstDump + c.offset;
        const Variant variant = damaged(dump, c.damage, index, footer);

        Receiver target(images, start);
        const Snapshot before = snapshotOf(*target.memory);
        if (variant.stopsAt) {
            target.feed(variant.messages, 0, variant.failsAt);
            target.memory->stopBulkRequest();
            target.feed(variant.messages, variant.failsAt, int(variant.messages.size()));
        } else {
            target.feed(variant.messages, 0, int(variant.messages.size()));
        }

        if (variant.failsAt < 0) {
            EXPECT_TRUE(target.progress.rcvErrors.isEmpty());
            EXPECT_EQ(target.progress.rcvProgress.count(100), 1);
            expectComplete(*target.memory);
            continue;
        }
        if (c.error)
            EXPECT_EQ(target.progress.rcvErrors, QList<int>{c.error});
        else
            EXPECT_TRUE(target.progress.rcvErrors.isEmpty());
        EXPECT_FALSE(target.progress.rcvProgress.contains(100));

        // What the messages before the failing one stored, and nothing from it or after it.
        Receiver reference(images, start);
        reference.feed(variant.messages, 0, variant.failsAt);
        reference.memory->stopBulkRequest();
        const Snapshot after = snapshotOf(*target.memory);
        const QStringList changed = changedKeys(before, after);
        EXPECT_TRUE(allStartWith(changed, keeps)) << changed.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(changedKeys(snapshotOf(*reference.memory), after), QStringList());

        // The failure does not outlast its request: once the requester has stopped it, the next
        // request takes the clean dump whole.
        target.memory->stopBulkRequest();
        target.progress.rcvErrors.clear();
        target.progress.rcvProgress.clear();
        start(*target.memory, target.progress);
        target.feed(dump, 0, int(dump.size()));
        EXPECT_TRUE(target.progress.rcvErrors.isEmpty());
        EXPECT_EQ(target.progress.rcvProgress.count(100), 1);
        expectComplete(*target.memory);
    }
}

} // namespace

// A damaged multi dump ends the transfer with its error code; the edit buffer keeps its values, and
// only the stored multi holds the data sets that arrived before the damage.
TEST(BadInput, DamagedMultiDumpsReportTheirErrorAndKeepOnlyEarlierDataSets)
{
    ShippedImages images;
    ASSERT_TRUE(images.installed);
    auto sender = images.make();
    ASSERT_NE(sender->GetVoicePrmCtrl(), nullptr);
    ASSERT_TRUE(ImageValues::changeMulti(*sender));
    images.multiPort.written.clear(); // the parameter changes
    sender->sendMultiBulk(nullptr);
    while (sender->continueBulkSend()) {
    }
    // The dump is the header, 22 data sets and the footer; what the send queue writes after it
    // is no part of it.
    const QList<QByteArray> dump = images.multiPort.written.mid(0, 24);
    ASSERT_EQ(dump.size(), 24);
    ASSERT_EQ(dump.first().mid(6, 3), bytesOf({0x0E, 0x00, 0x00}));
    ASSERT_EQ(dump.last().mid(6, 3), bytesOf({0x0F, 0x00, 0x00}));
    for (QByteArray message : dump) {
        const QByteArray sent = message;
        resum(message);
        ASSERT_EQ(message, sent);
        ASSERT_EQ(uint8_t(message.at(kCountPos)) * 256 + uint8_t(message.at(kCountPos + 1)),
                  message.size() - kDataPos - 2);
    }
    const QByteArray expected = ImageValues::multiImage(*sender);

    runDumpCases(
        images, dump, 24, 0,
        [](CSynthMemory& memory, ProgressReceiver& progress) { memory.requestMultiBulk(&progress); },
        QStringLiteral("multi stored 0.0"), [&](CSynthMemory& memory) { EXPECT_EQ(ImageValues::multiImage(memory), expected); });
}

// A damaged voice inside a user bank dump ends the transfer at that voice: the voices before it
// and that voice's earlier data sets stay stored, nothing else changes.
TEST(BadInput, DamagedUserBankDumpsReportTheirErrorAndKeepOnlyEarlierDataSets)
{
    ShippedImages images;
    ASSERT_TRUE(images.installed);
    auto sender = images.make();
    ASSERT_NE(sender->GetVoicePrmCtrl(), nullptr);
    ImageValues::markVoices(*sender, 1, 3);
    sender->sendUserVoiceBulk(0, nullptr);
    while (sender->continueBulkSend()) {
    }
    const QList<QByteArray> dump = images.voicePort.written;
    const int perVoice = sender->GetVoicePrmCtrl()->GetBulk()->GetBulkOutNum(0, 0);
    ASSERT_GT(perVoice, 8);
    ASSERT_EQ(dump.size(), 128 * perVoice);
    for (QByteArray message : dump.mid(0, perVoice)) {
        const QByteArray sent = message;
        resum(message);
        ASSERT_EQ(message, sent);
    }

    CPrmCtrl* voices = sender->GetVoicePrmCtrl();
    runDumpCases(
        images, dump, perVoice, 2 * perVoice,
        [](CSynthMemory& memory, ProgressReceiver& progress) { memory.requestUserVoiceBulk(0, &progress); },
        QStringLiteral("voice stored 1."), [&](CSynthMemory& memory) {
            for (int16_t v = 0; v < 128; ++v)
                ASSERT_EQ(ImageValues::voiceOf(memory.GetVoicePrmCtrl(), 1, v), ImageValues::voiceOf(voices, 1, v)) << v;
        });
}

// ==== Documents, voice libraries and host streams =================================================

namespace {

// A source image with its own multi, voices and mute and solo, and the files and streams it
// saves.
struct SavedSource {
    std::unique_ptr<CSynthMemory> memory;
    QByteArray document;
    QByteArray library;
    QByteArray stream;
    uint32_t voiceSize = 0;
    uint32_t multiSize = 0;
};

void saveSource(ShippedImages& images, SavedSource& source)
{
    source.memory = images.make();
    ASSERT_NE(source.memory->GetVoicePrmCtrl(), nullptr);
    CSynthMemory& memory = *source.memory;
    ASSERT_TRUE(ImageValues::changeMulti(memory));
    ImageValues::markVoices(memory, 1, 1);
    ImageValues::markVoices(memory, 2, 2);
    ASSERT_EQ(memory.SetIndParamAndDirty(1, 3, 0, 1, 0), 1); // part 4 muted
    const QString documentPath = images.dir.filePath(QStringLiteral("source.c6w"));
    ASSERT_TRUE(memory.saveFile(documentPath));
    source.document = MapFixture::readFile(documentPath);
    const QString libraryPath = images.dir.filePath(QStringLiteral("voices.c6w"));
    ASSERT_TRUE(CLibraryFile(memory.GetVoicePrmCtrl(), libraryPath).LibrarySaveAs());
    source.library = MapFixture::readFile(libraryPath);
    {
        QDataStream out(&source.stream, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out.setByteOrder(QDataStream::BigEndian);
        ASSERT_TRUE(memory.saveViaStream(out));
    }
    source.voiceSize = CLibraryFile(memory.GetVoicePrmCtrl(), QString()).GetFileSize();
    source.multiSize = CLibraryFile(memory.GetMultiPrmCtrl(), QString()).GetFileSize();
    ASSERT_GT(source.voiceSize, 16u);
    ASSERT_GT(source.multiSize, 16u);
    ASSERT_EQ(source.document.size(), qsizetype(source.voiceSize + source.multiSize + 78));
    ASSERT_EQ(source.library.size(), qsizetype(source.voiceSize));
}

// A target whose images differ from the source's everywhere a load would write.
std::unique_ptr<CSynthMemory> makeTarget(ShippedImages& images)
{
    auto memory = images.make();
    ImageValues::markVoices(*memory, 1, 40);
    ImageValues::markVoices(*memory, 2, 50);
    memory->SetIndParamAndDirty(0x37, 2, 0x0D, 0x22, 0);
    memory->SetIndParamAndDirty(1, 1, 1, 1, 0); // part 2 soloed
    return memory;
}

QByteArray replacedOnce(QByteArray bytes, const char* from, const char* to)
{
    const qsizetype at = bytes.indexOf(from);
    return at < 0 ? QByteArray() : bytes.replace(at, qsizetype(qstrlen(from)), to);
}

// Both user banks of `target` hold the voices of `source`.
void expectUserVoicesOf(CSynthMemory& target, CSynthMemory& source)
{
    for (int16_t category = 1; category <= 2; ++category) {
        for (int16_t v = 0; v < 128; ++v)
            ASSERT_EQ(ImageValues::voiceOf(target.GetVoicePrmCtrl(), category, v), ImageValues::voiceOf(source.GetVoicePrmCtrl(), category, v))
                << category << ' ' << v;
    }
}

enum class Outcome {
    Refused,         // false, nothing changed, no box
    LoadsAsSaved,    // true, the source's multi and voices
    LoadsWithoutMuteAndSolo, // true, the source's multi and voices, every part's mute and solo off
};

} // namespace

// A document is taken as a whole or not at all: a damaged one is refused before either map takes
// anything from it. What the format itself leaves without a check (the voice part carries no
// check of its own, the trailer is optional) loads as it says.
TEST(BadInput, DamagedDocumentsAreRefusedWhole)
{
    ShippedImages images;
    ASSERT_TRUE(images.installed);
    SavedSource source;
    saveSource(images, source);
    const qsizetype voice = source.voiceSize;
    const qsizetype multi = source.multiSize;
    const QByteArray& doc = source.document;

    QByteArray junk(doc.size(), '\0');
    for (qsizetype i = 0; i < junk.size(); ++i)
        junk[i] = char((i * 37 + 11) & 0xFF);
    const struct {
        const char* name;
        QByteArray bytes;
        Outcome outcome;
    } cases[] = {
        {"empty", QByteArray(), Outcome::Refused},
        {"cut inside the voice part", doc.left(voice / 2), Outcome::Refused},
        {"cut one byte before the multi part", doc.left(voice - 1), Outcome::Refused},
        {"cut right after the voice part", doc.left(voice), Outcome::Refused},
        {"cut inside the multi part", doc.left(voice + multi / 2), Outcome::Refused},
        {"cut one byte before the trailer", doc.left(voice + multi - 1), Outcome::Refused},
        {"multi header wrong", replacedOnce(doc, "PVMULTI1", "PVMULTI7"), Outcome::Refused},
        {"binary bytes over the multi header",
         QByteArray(doc).replace(voice, 4, QByteArray("\x00\xFF\r\n", 4)), Outcome::Refused},
        {"binary bytes of the document's length", junk, Outcome::Refused},
        {"cut inside the trailer", doc.left(voice + multi + 40), Outcome::LoadsWithoutMuteAndSolo},
        {"trailer without its tag", QByteArray(doc).replace(voice + multi, 9, "mutesoIo:"),
         Outcome::LoadsWithoutMuteAndSolo},
        {"voice part header wrong", replacedOnce(doc, "PVVOICE1", "PVVOICE7"), Outcome::LoadsAsSaved},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = images.dir.write(QStringLiteral("damaged.c6w"), c.bytes);
        auto target = makeTarget(images);
        const Snapshot before = snapshotOf(*target);
        images.reporter.criticals.clear();

        const bool loaded = target->loadFile(path);
        EXPECT_TRUE(images.reporter.criticals.isEmpty());
        if (c.outcome == Outcome::Refused) {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(changedKeys(before, snapshotOf(*target)), QStringList());
            continue;
        }
        ASSERT_TRUE(loaded);
        expectUserVoicesOf(*target, *source.memory);
        EXPECT_EQ(ImageValues::multiImage(*target), ImageValues::multiImage(*source.memory));
        const QByteArray parts = snapshotOf(*target)[QStringLiteral("mute and solo")];
        if (c.outcome == Outcome::LoadsAsSaved)
            EXPECT_EQ(parts, snapshotOf(*source.memory)[QStringLiteral("mute and solo")]);
        else
            EXPECT_EQ(parts, QByteArray(32, '.'));
    }
}

// A voice library with a damaged header, or shorter than its layout, is refused and changes
// nothing.
TEST(BadInput, DamagedVoiceLibrariesAreRefusedByTheirHeader)
{
    ShippedImages images;
    ASSERT_TRUE(images.installed);
    SavedSource source;
    saveSource(images, source);
    const QByteArray& lib = source.library;

    const struct {
        const char* name;
        QByteArray bytes;
        bool loads;
    } cases[] = {
        {"empty", QByteArray(), false},
        {"cut inside its header", lib.left(4), false},
        {"wrong header", replacedOnce(lib, "PVVOICE1", "PVVOICE7"), false},
        {"binary bytes over its header", QByteArray(lib).replace(0, 3, QByteArray("\x00\xFF\r", 3)), false},
        {"cut inside the user voices", lib.left(lib.size() / 3 + 5), false},
        {"one byte short", lib.left(lib.size() - 1), false},
        {"one byte longer", lib + "x", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = images.dir.write(QStringLiteral("damaged.c6w"), c.bytes);
        auto target = makeTarget(images);
        const Snapshot before = snapshotOf(*target);

        const bool loaded = CLibraryFile(target->GetVoicePrmCtrl(), path).LibraryLoad();
        EXPECT_EQ(loaded, c.loads);
        if (!c.loads) {
            EXPECT_EQ(changedKeys(before, snapshotOf(*target)), QStringList());
            continue;
        }
        // Bytes past the layout are ignored: the library's own voices are loaded.
        const QString whole = images.dir.write(QStringLiteral("whole.c6w"), lib);
        auto reference = makeTarget(images);
        ASSERT_TRUE(CLibraryFile(reference->GetVoicePrmCtrl(), whole).LibraryLoad());
        EXPECT_EQ(changedKeys(snapshotOf(*reference), snapshotOf(*target)), QStringList());
        EXPECT_TRUE(allStartWith(changedKeys(before, snapshotOf(*target)), QStringLiteral("voice stored ")));
    }
}

// In the host stream each image carries its stored length. A length beyond the map's file size,
// or beyond the end of the stream, is no image: the load is refused and neither image is taken,
// not even a voice image that passed before the multi image failed. The edit buffer and the
// parts' mute and solo stay as they were too.
TEST(BadInput, HostStreamLengthsBeyondTheImageOrTheStreamAreRefused)
{
    ShippedImages images;
    ASSERT_TRUE(images.installed);
    SavedSource source;
    saveSource(images, source);
    const QByteArray& stream = source.stream;
    const qsizetype voiceEnd = 4 + source.voiceSize;
    ASSERT_GE(stream.size(), voiceEnd + 4 + source.multiSize);

    const auto lengthOf = [](uint32_t length) {
        return bytesOf({uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length)});
    };
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"voice image length one above its file size", QByteArray(stream).replace(0, 4, lengthOf(source.voiceSize + 1))},
        {"voice image length far above its file size", QByteArray(stream).replace(0, 4, lengthOf(0xFFFFFFF0u))},
        {"voice image longer than the stream", stream.left(voiceEnd - 7)},
        {"stream ends inside the voice image length", stream.left(2)},
        {"multi image length one above its file size",
         QByteArray(stream).replace(voiceEnd, 4, lengthOf(source.multiSize + 1))},
        {"multi image length far above its file size", QByteArray(stream).replace(voiceEnd, 4, lengthOf(0xFFFFFFF0u))},
        {"multi image longer than the stream", stream.left(voiceEnd + 4 + source.multiSize / 2)},
        {"stream ends inside the multi image length", stream.left(voiceEnd + 2)},
        {"stream ends after the voice image", stream.left(voiceEnd)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The target has part 2 soloed and an edit buffer that differs from its stored multi.
        auto target = makeTarget(images);
        const Snapshot before = snapshotOf(*target);

        QDataStream in(c.bytes);
        in.setVersion(QDataStream::Qt_6_4);
        in.setByteOrder(QDataStream::BigEndian);
        EXPECT_FALSE(target->loadViaStream(in));
        EXPECT_EQ(changedKeys(before, snapshotOf(*target)), QStringList());
    }

    // The older raw layout through the host's stream: cut inside either image, nothing is taken.
    const struct {
        const char* name;
        qsizetype size;
    } rawCases[] = {
        {"cut inside the voice image", qsizetype(source.voiceSize / 2)},
        {"cut after the voice image", qsizetype(source.voiceSize)},
        {"cut inside the multi image", qsizetype(source.voiceSize + source.multiSize / 2)},
        {"one byte short", qsizetype(source.voiceSize + source.multiSize - 1)},
    };
    QByteArray raw(int(source.voiceSize + source.multiSize), '\0');
    ASSERT_TRUE(CLibraryFile(source.memory->GetVoicePrmCtrl(), QString()).LibrarySave(reinterpret_cast<uint8_t*>(raw.data()), 0));
    ASSERT_TRUE(CLibraryFile(source.memory->GetMultiPrmCtrl(), QString()).LibrarySave(reinterpret_cast<uint8_t*>(raw.data()), source.voiceSize));
    for (const auto& c : rawCases) {
        SCOPED_TRACE(c.name);
        auto target = makeTarget(images);
        const Snapshot before = snapshotOf(*target);
        MemoryStream host(raw.left(c.size));
        EXPECT_FALSE(target->loadIStream(&host));
        EXPECT_EQ(changedKeys(before, snapshotOf(*target)), QStringList());
    }

    // The image reader on its own: the refused image leaves the caller's copy as it was.
    const struct {
        const char* name;
        QByteArray bytes;
    } readerCases[] = {
        {"length above the file size", lengthOf(source.multiSize + 1) + QByteArray(int(source.multiSize + 1), 'x')},
        {"length beyond the stream", lengthOf(source.multiSize) + QByteArray(int(source.multiSize / 2), 'x')},
    };
    for (const auto& c : readerCases) {
        SCOPED_TRACE(c.name);
        auto target = makeTarget(images);
        const Snapshot before = snapshotOf(*target);
        QDataStream in(c.bytes);
        std::vector<uint8_t> copy(source.multiSize, 0xAA);
        CLibraryFile file(target->GetMultiPrmCtrl(), QString());
        EXPECT_FALSE(file.LibraryLoad(&in, copy.data()));
        EXPECT_EQ(copy, std::vector<uint8_t>(source.multiSize, 0xAA));
        EXPECT_EQ(changedKeys(before, snapshotOf(*target)), QStringList());
    }
}
