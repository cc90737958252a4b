#include <CPirelFileConverter.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Accepts files that begin with its magic byte and writes its mark into the whole output.
class MarkingConverter : public CPirelFileConverter {
public:
    MarkingConverter(uint8_t magic, uint8_t mark)
        : m_magic(magic)
        , m_mark(mark)
    {
    }

    int convert(const uint8_t* data, int32_t length, uint8_t* out, int32_t outLength) override
    {
        ++offers;
        if (length < 1 || data[0] != m_magic)
            return 0;
        std::memset(out, m_mark, size_t(outLength));
        return 1;
    }
    int voiceCount(int16_t) override { return 0; }

    int offers = 0;

private:
    uint8_t m_magic;
    uint8_t m_mark;
};

} // namespace

// ---- foreign-file converters ----------------------------------------------------------------

TEST(FileConverter, NothingRegisteredRefusesEveryFile)
{
    const uint8_t file[] = {0x01, 0x02};
    uint8_t out[4] = {};
    CPirelFileConverter* used = reinterpret_cast<CPirelFileConverter*>(&out);
    EXPECT_EQ(CPirelFileConverter::ConvertFile(file, sizeof file, out, sizeof out, used), 0);
    EXPECT_EQ(used, nullptr);
}

TEST(FileConverter, FirstRegisteredAcceptingConverterWins)
{
    // Converters live for the rest of the process, as in the library.
    static MarkingConverter refuses(0x55, 0xEE);
    static MarkingConverter first(0xAA, 0x11);
    static MarkingConverter second(0xAA, 0x22);

    const uint8_t file[] = {0xAA, 0x00};
    uint8_t out[4] = {};
    CPirelFileConverter* used = nullptr;
    ASSERT_EQ(CPirelFileConverter::ConvertFile(file, sizeof file, out, sizeof out, used), 1);
    EXPECT_EQ(used, &first);
    EXPECT_EQ(out[3], 0x11);
    EXPECT_EQ(refuses.offers, 1);
    EXPECT_EQ(second.offers, 0); // never asked once one accepted

    const uint8_t foreign[] = {0x77};
    EXPECT_EQ(CPirelFileConverter::ConvertFile(foreign, sizeof foreign, out, sizeof out, used), 0);
    EXPECT_EQ(used, nullptr);
    EXPECT_EQ(second.offers, 1);
}
