#include "VceMemModel.h"

#include <gtest/gtest.h>

namespace {

QByteArray voiceBytes(CVceMem& vce, int16_t category, int16_t voice)
{
    int size = 0;
    const uint8_t* bytes = vce.GetVoiceMem(category, voice, &size);
    return bytes ? bytesOf(bytes, size) : QByteArray();
}

// The names of a category's voices, one letter each where the letters are single characters.
QString names(CVceMem& vce, int16_t category, int count)
{
    QStringList out;
    for (int v = 0; v < count; ++v)
        out << vce.GetVoiceName(category, int16_t(v));
    return out.join(QLatin1Char(' '));
}

// Voice to voice; a literal 0 as the second argument would also name the image form.
int copyVoice(CVceMem& vce, int fromCategory, int fromVoice, int toCategory, int toVoice)
{
    return vce.CopyVoiceMem(int16_t(fromCategory), int16_t(fromVoice), int16_t(toCategory), int16_t(toVoice));
}

void nameVoices(CVceMem& vce, int16_t category, const char* letters)
{
    for (int v = 0; letters[v]; ++v)
        vce.SetVoiceName(category, int16_t(v), QString(QLatin1Char(letters[v])));
}

} // namespace

// ---- reading and writing names --------------------------------------------------------------

TEST(VoiceNames, ShortNameIsTerminatedAndPaddedWithSpaces)
{
    for (const char* terminator : {"20", "00"}) {
        SCOPED_TRACE(terminator);
        VceMemModel model;
        ASSERT_EQ(model.Load(withItem(memoryFixture("voice_memory.tpm"), "voice_name_info", "terminator", terminator)),
                  1);
        CVceMem& vce = model.vce();
        ASSERT_EQ(vce.SetVoiceName(1, 0, QStringLiteral("Pad")), 1);
        const char end = terminator[0] == '2' ? ' ' : '\0';
        EXPECT_EQ(voiceBytes(vce, 1, 0).left(8), QByteArray("Pad") + end + QByteArray("    "));
        EXPECT_EQ(vce.GetVoiceName(1, 0), QStringLiteral("Pad"));
    }
}

TEST(VoiceNames, LongNameIsCutToTheNameLength)
{
    VceMemModel model;
    ASSERT_EQ(model.Load(memoryFixture("voice_memory.tpm")), 1);
    CVceMem& vce = model.vce();
    ASSERT_EQ(vce.SetVoiceName(1, 1, QStringLiteral("Brass Section")), 1);
    EXPECT_EQ(voiceBytes(vce, 1, 1).left(9), QByteArray("Brass Se") + '\x64'); // the level stays
    EXPECT_EQ(vce.GetVoiceName(1, 1), QStringLiteral("Brass Se"));
    // With a space terminator the cut name loses its trailing spaces.
    ASSERT_EQ(vce.SetVoiceName(1, 1, QStringLiteral("Warm    Pad")), 1);
    EXPECT_EQ(vce.GetVoiceName(1, 1), QStringLiteral("Warm"));
    EXPECT_EQ(vce.SetVoiceName(0, 0, QStringLiteral("Edit")), 0); // the edit buffer has no voices
}

TEST(VoiceNames, FindComparesCaseInsensitivelyAndSkipsOneVoice)
{
    VceMemModel model;
    ASSERT_EQ(model.Load(memoryFixture("voice_memory.tpm")), 1);
    CVceMem& vce = model.vce();
    vce.SetVoiceName(1, 3, QStringLiteral("Choir"));
    EXPECT_EQ(vce.FindVoiceName(1, QStringLiteral("CHOIR"), -1), 1);
    EXPECT_EQ(vce.FindVoiceName(1, QStringLiteral("choir"), 2), 1);
    EXPECT_EQ(vce.FindVoiceName(1, QStringLiteral("Choir"), 3), 0);
    EXPECT_EQ(vce.FindVoiceName(1, QStringLiteral("Choirs"), -1), 0);
    EXPECT_EQ(vce.FindVoiceName(9, QStringLiteral("Choir"), -1), 0);

    // Category 2 allows duplicates: never found there.
    vce.SetVoiceName(2, 0, QStringLiteral("Choir"));
    EXPECT_EQ(vce.FindVoiceName(2, QStringLiteral("Choir"), -1), 0);
}

TEST(VoiceNames, ChangeNumbersTheFirstFreeCandidate)
{
    VceMemModel model;
    ASSERT_EQ(model.Load(memoryFixture("voice_memory.tpm")), 1);
    CVceMem& vce = model.vce();
    // Voice names of category 1 are eight characters; every voice starts as "Init".
    vce.SetVoiceName(1, 1, QStringLiteral("Init  1"));
    vce.SetVoiceName(1, 2, QStringLiteral("init  2"));
    vce.SetVoiceName(1, 3, QStringLiteral("  1"));

    struct Case {
        const char* name;
        int maxLength;
        const char* expected;
    };
    const Case cases[] = {
        {"Init", 8, "Init  3"},              // 1 and 2 taken, case ignored
        {"Init", 7, "Init  3"},              // exactly fits
        {"Init", 6, "Ini  1"},               // cut to maxLength - 3
        {"Strings II", 10, "Strings  1"},    // 10 characters, cut to 7
        {"Strings III", 10, "Strings  1"},   // 11 characters, cut to 7
        {"Pad", 3, "  2"},                   // nothing left of the name; "  1" taken
        {"Pad", 1, "  2"},                   // a maximum below the number's width cuts nothing more
        {"Pad", -4, "  2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.maxLength));
        QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(vce.ChangeVoiceName(1, name, c.maxLength), 1);
        EXPECT_EQ(name, QString::fromLatin1(c.expected));
    }

    // In a category with duplicate names the first candidate is always free.
    QString name = QStringLiteral("Init");
    EXPECT_EQ(vce.ChangeVoiceName(2, name, 8), 1);
    EXPECT_EQ(name, QStringLiteral("Init  1"));
}

// ---- copying, swapping and moving -----------------------------------------------------------

TEST(VoiceMemoryCopy, CopiesWithinAndAcrossCategories)
{
    VceMemModel model;
    ASSERT_EQ(model.Load(memoryFixture("voice_memory.tpm")), 1);
    CVceMem& vce = model.vce();
    uint8_t* source = vce.GetVoiceMem(1, 0, nullptr);
    for (int i = 0; i < 22; ++i)
        source[i] = uint8_t(0x40 + i);
    const QByteArray voiceA = voiceBytes(vce, 1, 0);

    ASSERT_EQ(copyVoice(vce, 1, 0, 1, 5), 1);
    EXPECT_EQ(voiceBytes(vce, 1, 5), voiceA);

    // Into a larger voice: the source's size, the rest untouched.
    const QByteArray large = voiceBytes(vce, 3, 10);
    ASSERT_EQ(copyVoice(vce, 3, 10, 1, 6), 1);
    EXPECT_EQ(voiceBytes(vce, 1, 6), large + voiceBytes(vce, 1, 7).right(2));
    ASSERT_EQ(copyVoice(vce, 2, 0, 1, 6), 1);
    EXPECT_EQ(voiceBytes(vce, 1, 6).left(12), voiceBytes(vce, 2, 0));

    // Into a smaller voice: refused, nothing written.
    const QByteArray before = voiceBytes(vce, 3, 0);
    EXPECT_EQ(copyVoice(vce, 1, 0, 3, 0), 0);
    EXPECT_EQ(voiceBytes(vce, 3, 0), before);
    EXPECT_EQ(copyVoice(vce, 1, 0, 2, 0), 0);

    // Categories or voices out of range, and the edit buffer's missing voices.
    EXPECT_EQ(copyVoice(vce, 4, 0, 1, 0), 0);
    EXPECT_EQ(copyVoice(vce, 1, 0, 1, 8), 0);
    EXPECT_EQ(copyVoice(vce, 0, 0, 1, 0), 0);
    EXPECT_EQ(copyVoice(vce, 1, 0, 0, 0), 0);
}

TEST(VoiceMemoryCopy, StoredImageGetsAUniqueName)
{
    VceMemModel model;
    ASSERT_EQ(model.Load(memoryFixture("voice_memory.tpm")), 1);
    CVceMem& vce = model.vce();
    vce.SetVoiceName(1, 0, QStringLiteral("Bells"));
    vce.SetVoiceName(1, 1, QStringLiteral("Bells  1"));
    const QByteArray image = voiceBytes(vce, 1, 0);

    ASSERT_EQ(vce.CopyVoiceMem(0, reinterpret_cast<const uint8_t*>(image.constData()), 1, 4), 1);
    EXPECT_EQ(vce.GetVoiceName(1, 4), QStringLiteral("Bells  2"));
    EXPECT_EQ(voiceBytes(vce, 1, 4).mid(8), image.mid(8));

    // Duplicates allowed: the name is kept.
    vce.SetVoiceName(2, 0, QStringLiteral("Bells"));
    const QByteArray shortImage = voiceBytes(vce, 2, 0);
    ASSERT_EQ(vce.CopyVoiceMem(2, reinterpret_cast<const uint8_t*>(shortImage.constData()), 2, 1), 1);
    EXPECT_EQ(vce.GetVoiceName(2, 1), QStringLiteral("Bells"));

    EXPECT_EQ(vce.CopyVoiceMem(1, nullptr, 1, 4), 0);
    EXPECT_EQ(vce.CopyVoiceMem(1, reinterpret_cast<const uint8_t*>(image.constData()), 1, 8), 0);
}

TEST(VoiceMemoryCopy, SwapExchangesTwoVoices)
{
    VceMemModel model;
    ASSERT_EQ(model.Load(memoryFixture("voice_memory.tpm")), 1);
    CVceMem& vce = model.vce();
    nameVoices(vce, 1, "ABCDEFGH");
    ASSERT_EQ(vce.SwapVoiceMem(1, 1, 6), 1);
    EXPECT_EQ(names(vce, 1, 8), QStringLiteral("A G C D E F B H"));
    EXPECT_EQ(vce.SwapVoiceMem(1, 1, 8), 0);
    EXPECT_EQ(vce.SwapVoiceMem(1, -1, 0), 0);
    EXPECT_EQ(vce.SwapVoiceMem(4, 0, 1), 0);
    EXPECT_EQ(names(vce, 1, 8), QStringLiteral("A G C D E F B H"));
}

TEST(VoiceMemoryCopy, MovePlacesTheRunBeforeTheTarget)
{
    struct Case {
        int from;
        int count;
        int to;
        const char* expected;
    };
    const Case cases[] = {
        {2, 2, 6, "A B E F C D G H"},
        {4, 2, 1, "A E F B C D G H"},
        {0, 1, 8, "B C D E F G H A"}, // to the end
        {7, 1, 0, "H A B C D E F G"},
        {2, 2, 2, "A B C D E F G H"}, // the run's own place
        {2, 3, 4, "A B C D E F G H"}, // inside the run
        {2, 2, 4, "A B C D E F G H"}, // right after it
        {6, 3, 0, "A B C D E F G H"}, // the run runs past the last voice
        {1, 1, 9, "A B C D E F G H"},
        {1, 0, 5, "A B C D E F G H"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "," + std::to_string(c.count) + "->" + std::to_string(c.to));
        VceMemModel model;
        ASSERT_EQ(model.Load(memoryFixture("voice_memory.tpm")), 1);
        nameVoices(model.vce(), 1, "ABCDEFGH");
        model.map.MoveLibItem(1, c.from, c.to, c.count);
        EXPECT_EQ(names(model.vce(), 1, 8), QString::fromLatin1(c.expected));
    }
}

TEST(VoiceMemoryCopy, TempVoiceIsCopiedBackOnce)
{
    VceMemModel model;
    ASSERT_EQ(model.Load(memoryFixture("voice_memory.tpm")), 1);
    CVceMem& vce = model.vce();
    vce.SetVoiceName(1, 2, QStringLiteral("Kept"));
    ASSERT_EQ(vce.MakeTempData(1, 2), 1);
    vce.SetVoiceName(1, 2, QStringLiteral("Changed"));
    ASSERT_EQ(vce.CopyTempData(1, 2), 1);
    EXPECT_EQ(vce.GetVoiceName(1, 2), QStringLiteral("Kept"));
    EXPECT_EQ(vce.CopyTempData(1, 3), 0); // emptied by the copy

    // A larger voice does not fit a smaller one; the voice stays aside.
    ASSERT_EQ(vce.MakeTempData(1, 2), 1);
    EXPECT_EQ(vce.CopyTempData(2, 0), 0);
    EXPECT_EQ(vce.CopyTempData(1, 5), 1);
    EXPECT_EQ(vce.GetVoiceName(1, 5), QStringLiteral("Kept"));

    ASSERT_EQ(vce.MakeTempData(1, 2), 1);
    vce.DeleteTempData();
    EXPECT_EQ(vce.CopyTempData(1, 2), 0);
    EXPECT_EQ(vce.MakeTempData(0, 0), 0);
}

// ---- initial voices -------------------------------------------------------------------------

TEST(VoiceMemoryInit, EditableCategoriesKeepTheirFirstVoice)
{
    VceMemModel model;
    ASSERT_EQ(model.Load(memoryFixture("voice_memory.tpm")), 1);
    CVceMem& vce = model.vce();
    const uint8_t* initial = vce.GetInitVoiceData(1);
    ASSERT_NE(initial, nullptr);
    EXPECT_EQ(bytesOf(initial, 22), voiceBytes(vce, 1, 0));
    EXPECT_EQ(vce.GetInitVoiceData(0), nullptr);
    EXPECT_EQ(vce.GetInitVoiceData(2), nullptr);
    EXPECT_EQ(model.map.GetInitVoiceData(1), initial);

    // The default voice number (2) replaces it.
    vce.SetVoiceName(1, 2, QStringLiteral("Strings"));
    vce.SetInitVoiceData(true);
    EXPECT_EQ(bytesOf(vce.GetInitVoiceData(1), 22), voiceBytes(vce, 1, 2));
}

TEST(VoiceMemoryInit, InitVoiceResetsCutsAndMakesTheNameUnique)
{
    VceMemModel model;
    ASSERT_EQ(model.Load(memoryFixture("voice_memory.tpm")), 1);
    CVceMem& vce = model.vce();
    vce.SetVoiceName(1, 2, QStringLiteral("Strings"));
    vce.SetInitVoiceData(true);
    vce.GetVoiceMem(1, 5, nullptr)[9] = 0x01;

    ASSERT_EQ(vce.InitVoiceMem(1, 5), 1);
    EXPECT_EQ(vce.GetVoiceName(1, 5), QStringLiteral("Stri")); // cut to four
    EXPECT_EQ(voiceBytes(vce, 1, 5).mid(8), voiceBytes(vce, 1, 2).mid(8));

    ASSERT_EQ(vce.InitVoiceMem(1, 6), 1);
    EXPECT_EQ(vce.GetVoiceName(1, 6), QStringLiteral("Stri  1"));

    EXPECT_EQ(vce.InitVoiceMem(2, 0), 0); // not editable
    EXPECT_EQ(vce.InitVoiceMem(1, 8), 0);
}
