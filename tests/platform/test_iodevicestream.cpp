/*
 * Tests CIODeviceStream, an IStream over a QIODevice that reads and writes at the device's own
 * position. It covers short reads at the end, refusal when the device is null, closed or lacks the
 * mode, and interface queries with reference counting down to deletion. StreamHandle gives back
 * the stream's first reference at scope end instead of deleting it.
 */
#include <CIODeviceStream.h>
#include <ResultCodes.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QTemporaryFile>

#include <memory>

using namespace ResultCodes;

namespace {

// A stream made on the heap, as the host program makes one for a project file; `gone` tells
// whether its last Release deleted it.
class WatchedStream : public CIODeviceStream {
public:
    // Sets *gone in its destructor, which is protected so only the last Release can delete it.
    WatchedStream(QIODevice* device, bool* gone)
        : CIODeviceStream(device)
        , m_gone(gone)
    {
    }

protected:
    ~WatchedStream() override { *m_gone = true; }

private:
    bool* m_gone;
};

// Releases the stream's first reference when the test ends.
struct Released {
    // A unique_ptr deleter that calls Release instead of delete, since the stream is reference
    // counted.
    void operator()(IStream* stream) const { stream->Release(); }
};
using StreamHandle = std::unique_ptr<CIODeviceStream, Released>;

StreamHandle streamOver(QIODevice* device)
{
    return StreamHandle(new CIODeviceStream(device));
}

// The buffer has room for count bytes, and only the *read bytes that arrived are returned; the
// Read result goes to *answer.
QByteArray readAll(IStream& stream, uint32_t count, int32_t* answer, uint32_t* read)
{
    QByteArray bytes(qsizetype(count), '\0');
    *answer = stream.Read(bytes.data(), count, read);
    return bytes.left(*read);
}

} // namespace

// ==== Reading and writing =========================================================================

TEST(DeviceStream, WritesThenReadsBackAtTheDevicesPositionOnAFile)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    StreamHandle stream = streamOver(&file);
    const QByteArray tag = QByteArrayLiteral("XPQS2000");
    const uint8_t length[4] = {0x00, 0x00, 0x00, 0x03}; // big-endian 3
    uint32_t written = 0;
    EXPECT_EQ(stream->Write(tag.constData(), uint32_t(tag.size()), &written), kSuccess);
    EXPECT_EQ(written, 8u);
    EXPECT_EQ(stream->Write(length, sizeof(length), nullptr), kSuccess);
    EXPECT_EQ(stream->Write("abc", 3, nullptr), kSuccess);
    // 8 + 4 + 3 = 15: the stream writes at the file's position and moves it forward.
    EXPECT_EQ(file.pos(), 15);

    // Seeking the file also moves the stream, since the stream uses the device's position.
    ASSERT_TRUE(file.seek(0));
    int32_t answer = 0;
    uint32_t read = 0;
    EXPECT_EQ(readAll(*stream, 8, &answer, &read), tag);
    EXPECT_EQ(answer, kSuccess);
    // The remaining seven bytes: the big-endian length, then "abc".
    EXPECT_EQ(readAll(*stream, 7, &answer, &read), QByteArray::fromHex("00000003616263"));
    EXPECT_EQ(answer, kSuccess);
}

// A read that meets the end hands over what was left and fails; the next one finds nothing.
TEST(DeviceStream, ShortReadDeliversWhatIsLeftAndAnswersFailure)
{
    // For example, with one past the end, 10 held and 11 asked gives 10 delivered and failure. The
    // second read then asks 1 at the end and fails, because asked is not less than held.
    const struct {
        const char* name;
        qsizetype held;
        uint32_t asked;
        uint32_t delivered;
        int32_t answer;
    } cases[] = {
        {"all of it", 10, 10, 10, kSuccess},
        {"less than held", 10, 4, 4, kSuccess},
        {"one past the end", 10, 11, 10, kFailure},
        {"an empty stream", 0, 1, 0, kFailure},
        {"nothing asked of an empty stream", 0, 0, 0, kSuccess},
        {"a huge count", 3, 0xFFFFFFF0u, 3, kFailure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray content(c.held, 'x');
        QBuffer buffer(&content);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        StreamHandle stream = streamOver(&buffer);
        // Sized from what is delivered, not from what is asked, so the huge count depends on the
        // stream writing only the bytes that arrive.
        QByteArray target(qsizetype(c.delivered) + 1, '\0');
        // Preset so the test sees the count overwritten.
        uint32_t read = 12345;
        // Only as many bytes as can arrive are given room; the stream writes no more than arrive.
        EXPECT_EQ(stream->Read(target.data(), c.asked, &read), c.answer);
        EXPECT_EQ(read, c.delivered);
        EXPECT_EQ(stream->Read(target.data(), 1, &read), c.asked < c.held ? kSuccess : kFailure);
    }
}

TEST(DeviceStream, RefusesWhatItsDeviceCannotDo)
{
    QByteArray content("abcd");
    QBuffer readOnly(&content);
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    QByteArray sink;
    QBuffer writeOnly(&sink);
    ASSERT_TRUE(writeOnly.open(QIODevice::WriteOnly));
    QBuffer closed(&content);
    char bytes[4] = {};
    // Preset so the test sees refusals set it to 0.
    uint32_t moved = 7;

    // Each temporary handle is released at the end of its full expression.
    EXPECT_EQ(streamOver(&readOnly)->Write("ab", 2, &moved), kFailure);
    EXPECT_EQ(moved, 0u);
    EXPECT_EQ(content, QByteArray("abcd"));
    EXPECT_EQ(streamOver(&writeOnly)->Read(bytes, 2, &moved), kFailure);
    EXPECT_EQ(moved, 0u);
    EXPECT_EQ(streamOver(&closed)->Read(bytes, 2, nullptr), kFailure);
    EXPECT_EQ(streamOver(&closed)->Write("ab", 2, nullptr), kFailure);
    EXPECT_EQ(streamOver(nullptr)->Read(bytes, 2, nullptr), kFailure);
    EXPECT_EQ(streamOver(nullptr)->Write("ab", 2, nullptr), kFailure);
    EXPECT_EQ(streamOver(&readOnly)->Read(nullptr, 2, nullptr), kInvalidArgument);
    EXPECT_EQ(streamOver(&writeOnly)->Write(nullptr, 2, nullptr), kInvalidArgument);
    // The unchanged position and the empty sink show that the refused calls moved no bytes.
    EXPECT_EQ(readOnly.pos(), 0);
    EXPECT_TRUE(sink.isEmpty());
}

// ==== Identity and counting =======================================================================

TEST(DeviceStream, AnswersItsInterfacesAndEndsWithItsLastReference)
{
    bool gone = false;
    QBuffer buffer;
    // The stream starts with one reference; each successful QueryInterface adds one, so after two
    // queries the releases count 2, 1, 0.
    auto* stream = new WatchedStream(&buffer, &gone);

    for (CFUUIDRef id : {IUnknownInterfaceID(), IStreamInterfaceID()}) {
        void* out = nullptr;
        EXPECT_EQ(stream->QueryInterface(CFUUIDGetUUIDBytes(id), &out), kSuccess);
        EXPECT_EQ(out, static_cast<IStream*>(stream));
    }
    // Preset non-null so the test sees a refused query clear it.
    void* other = &buffer;
    const CFUUIDBytes unknown = {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}};
    EXPECT_EQ(stream->QueryInterface(unknown, &other), kNoInterface);
    EXPECT_EQ(other, nullptr);
    // A null out pointer gives kNoInterface.
    EXPECT_EQ(stream->QueryInterface(unknown, nullptr), kNoInterface);

    EXPECT_EQ(stream->Release(), 2u);
    EXPECT_EQ(stream->Release(), 1u);
    EXPECT_FALSE(gone);
    EXPECT_EQ(stream->Release(), 0u);
    EXPECT_TRUE(gone);
}
