/*
 * Tests the picture lookup built on QMimeSourceFactory and on compressed embedded image tables. It
 * checks the default factory asking added factories in turn, and findEmbeddedImage decoding a
 * compressed row of big-endian ARGB words. It also checks each add-on's table served through
 * fromMimeSource against the artwork PNGs, fixture libraries loaded and unloaded, and the table
 * maker refusing rows that disagree with their PNG. All of these share the one process-wide
 * default factory, so every test that registers a source must clean it up, or later tests would
 * still see its names.
 */
#include "EmbeddedImage.h"
#include "QMimeSourceFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

// Declared here so kTables can hold their addresses and EmbeddedImage_Names can call the dialogs
// ones directly.
void qInitImages_vorn_xpq21_editor_mainLayer_addon();
void qCleanupImages_vorn_xpq21_editor_mainLayer_addon();
int qDecodedImages_vorn_xpq21_editor_mainLayer_addon();
void qDecodeImageAhead_vorn_xpq21_editor_mainLayer_addon(const QString& name);
void qInitImages_vorn_xpq21_editor_partdetail_addon();
void qCleanupImages_vorn_xpq21_editor_partdetail_addon();
int qDecodedImages_vorn_xpq21_editor_partdetail_addon();
void qDecodeImageAhead_vorn_xpq21_editor_partdetail_addon(const QString& name);
void qInitImages_vorn_xpq21_editor_commondetail_addon();
void qCleanupImages_vorn_xpq21_editor_commondetail_addon();
int qDecodedImages_vorn_xpq21_editor_commondetail_addon();
void qDecodeImageAhead_vorn_xpq21_editor_commondetail_addon(const QString& name);
void qInitImages_vorn_xpq21_editor_dialogs_addon();
void qCleanupImages_vorn_xpq21_editor_dialogs_addon();
int qDecodedImages_vorn_xpq21_editor_dialogs_addon();
void qDecodeImageAhead_vorn_xpq21_editor_dialogs_addon(const QString& name);

namespace {

// ---- The image source ----------------------------------------------------------------------------

QImage filled(int width, int height, QRgb colour)
{
    // ARGB32 keeps the alpha byte of the colour, and each call in the tests uses its own size, so
    // the size alone tells which factory answered.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Factories are asked in the order they were added, so for shared.png the 2x2 image of first wins
// over the 3x3 of second.
TEST(ImageSource_DefaultFactory, AsksAddedFactoriesInTurnUntilOneKnowsTheName)
{
    QMimeSourceFactory first;
    QMimeSourceFactory second;
    first.setImage(QStringLiteral("shared.png"), filled(2, 2, 0xff102030));
    second.setImage(QStringLiteral("shared.png"), filled(3, 3, 0xff405060));
    second.setImage(QStringLiteral("second.png"), filled(4, 1, 0xff708090));
    QMimeSourceFactory* const source = QMimeSourceFactory::defaultFactory();
    source->addFactory(&first);
    source->addFactory(&second);
    source->addFactory(&first); // once is enough

    EXPECT_EQ(fromMimeSource(QStringLiteral("shared.png")).size(), QSize(2, 2));
    EXPECT_EQ(fromMimeSource(QStringLiteral("second.png")).size(), QSize(4, 1));
    EXPECT_TRUE(fromMimeSource(QStringLiteral("unknown.png")).isNull());
    // An added factory answers its own names only, never the others' through the default.
    EXPECT_EQ(first.data(QStringLiteral("second.png")), nullptr);

    // The 3x3 answer that follows shows one removeFactory took first out entirely, although
    // addFactory was called with it twice.
    source->removeFactory(&first);
    EXPECT_EQ(fromMimeSource(QStringLiteral("shared.png")).size(), QSize(3, 3));
    source->removeFactory(&second);
    EXPECT_TRUE(fromMimeSource(QStringLiteral("shared.png")).isNull());
}

TEST(ImageSource_DefaultFactory, KeepsNamesWhoseTextBelongedToACallerThatWentAway)
{
    // A name written as a literal in a library points into that library's constant data; once the
    // library is unloaded, a stored name still pointing there would be read from freed memory by
    // every later lookup. Raw data in a buffer the test overwrites stands for that text.
    QChar text[] = {u'g', u'o', u'n', u'e', u'.', u'p', u'n', u'g'};
    QMimeSourceFactory factory;
    // QString::fromRawData wraps the array without copying it, so the overwrite on the next line
    // would change the stored name unless setImage kept a copy of its own.
    factory.setImage(QString::fromRawData(text, 8), filled(2, 2, 0xff102030));
    std::fill(std::begin(text), std::end(text), QChar(u'x'));

    ASSERT_NE(factory.data(QStringLiteral("gone.png")), nullptr);
    EXPECT_EQ(factory.data(QStringLiteral("gone.png"))->image().size(), QSize(2, 2));
    // Neither the key nor the lookup followed the buffer to the overwritten text.
    EXPECT_EQ(factory.data(QStringLiteral("xxxxxxxx")), nullptr);
}

// ---- Decoding rows -------------------------------------------------------------------------------

// A row made here from words, compressed as the table maker does.
struct MadeRow
{
    // Holds the compressed bytes that rows[0] points into, so the row is usable only while this
    // MadeRow lives.
    QByteArray data;
    EmbeddedImage rows[2];

    // Each word becomes four big-endian bytes before qCompress. A nonzero declaredWidth replaces
    // width in the row only, so the row can claim more pixels than the data carry.
    MadeRow(int width, int height, bool alpha, const QVector<quint32>& words, int declaredWidth = 0)
    {
        QByteArray pixels(words.size() * 4, Qt::Uninitialized);
        for (int i = 0; i < words.size(); ++i)
            qToBigEndian<quint32>(words.at(i), pixels.data() + 4 * i);
        data = qCompress(pixels);
        rows[0] = {declaredWidth ? declaredWidth : width, height, 32,
                   reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()), 0, nullptr, alpha,
                   "made.png"};
        rows[1] = {0, 0, 0, nullptr, 0, 0, nullptr, false, nullptr};
    }
};

TEST(EmbeddedImage_Find, DecodesBigEndianArgbWordsRowByRowIntoAnImageOfItsOwn)
{
    int decodes = 0;
    QImage image;
    {
        // The four words fill 2x2 row by row: the first two words are row 0 and the last two are
        // row 1. So pixel(0, 1) is the third word, 0x000000ff, and the 0x80 alpha of the first
        // word must survive unchanged.
        MadeRow made(2, 2, true, {0x80ff0000, 0xff00ff00, 0x000000ff, 0xff123456});
        image = findEmbeddedImage(made.rows, QStringLiteral("made.png"), &decodes);
    }
    // The table is gone: the image must hold its own pixels.
    ASSERT_EQ(image.size(), QSize(2, 2));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(image.pixel(0, 0), 0x80ff0000u);
    EXPECT_EQ(image.pixel(1, 0), 0xff00ff00u);
    EXPECT_EQ(image.pixel(0, 1), 0x000000ffu);
    EXPECT_EQ(image.pixel(1, 1), 0xff123456u);
    // The counter passed in is expected to rise once for this one decode.
    EXPECT_EQ(decodes, 1);

    // With alpha false the same path gives Format_RGB32 rather than ARGB32.
    MadeRow opaque(1, 1, false, {0xff00aa00});
    EXPECT_EQ(findEmbeddedImage(opaque.rows, QStringLiteral("made.png")).format(), QImage::Format_RGB32);
}

TEST(EmbeddedImage_Find, UnknownNamesAndRowsWhoseDataDoNotFitGiveNull)
{
    MadeRow made(2, 1, false, {0xff000000, 0xffffffff});
    // Names match case-sensitively: "Made.png" does not find "made.png".
    EXPECT_TRUE(findEmbeddedImage(made.rows, QStringLiteral("Made.png")).isNull());
    EXPECT_TRUE(findEmbeddedImage(made.rows, QString()).isNull());
    EXPECT_TRUE(findEmbeddedImage(nullptr, QStringLiteral("made.png")).isNull());
    // A row claiming more pixels than its data hold is refused, not read past its end.
    MadeRow tooWide(2, 1, false, {0xff000000, 0xffffffff}, 3);
    EXPECT_TRUE(findEmbeddedImage(tooWide.rows, QStringLiteral("made.png")).isNull());
}

// ---- The add-ons' tables -------------------------------------------------------------------------

struct Table
{
    // rows is the file name of the row list under VORN_TABLE_ROWS, and count is how many rows that
    // file must hold.
    const char* rows;
    void (*init)();
    void (*cleanup)();
    int (*decoded)();
    void (*decodeAhead)(const QString& name);
    int count;
};

// The list named mixer.rows belongs to the mainLayer functions. The other lists share their
// add-on's name.
const Table kTables[] = {
    {"mixer.rows", qInitImages_vorn_xpq21_editor_mainLayer_addon, qCleanupImages_vorn_xpq21_editor_mainLayer_addon,
     qDecodedImages_vorn_xpq21_editor_mainLayer_addon, qDecodeImageAhead_vorn_xpq21_editor_mainLayer_addon, 13},
    {"partdetail.rows", qInitImages_vorn_xpq21_editor_partdetail_addon,
     qCleanupImages_vorn_xpq21_editor_partdetail_addon, qDecodedImages_vorn_xpq21_editor_partdetail_addon,
     qDecodeImageAhead_vorn_xpq21_editor_partdetail_addon, 17},
    {"commondetail.rows", qInitImages_vorn_xpq21_editor_commondetail_addon,
     qCleanupImages_vorn_xpq21_editor_commondetail_addon, qDecodedImages_vorn_xpq21_editor_commondetail_addon,
     qDecodeImageAhead_vorn_xpq21_editor_commondetail_addon, 19},
    {"dialogs.rows", qInitImages_vorn_xpq21_editor_dialogs_addon, qCleanupImages_vorn_xpq21_editor_dialogs_addon,
     qDecodedImages_vorn_xpq21_editor_dialogs_addon, qDecodeImageAhead_vorn_xpq21_editor_dialogs_addon, 19},
};

struct RowEntry
{
    QString name;
    QSize size;
    bool alpha;
};

// Each line that is kept has four fields: name, width, height, and "1" for alpha. For example
// "a.png 16 8 1" gives a.png, 16x8, with alpha. simplified() trims the newline and collapses runs
// of spaces. Lines starting with '#' or with another field count are skipped. A file that cannot
// be opened gives an empty vector, so the callers' count and size assertions fail.
QVector<RowEntry> readRows(const QString& path)
{
    QVector<RowEntry> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    while (!file.atEnd()) {
        const QStringList f = QString::fromUtf8(file.readLine()).simplified().split(QLatin1Char(' '));
        if (f.size() == 4 && !f.at(0).startsWith(QLatin1Char('#')))
            rows.append({f.at(0), QSize(f.at(1).toInt(), f.at(2).toInt()), f.at(3) == QLatin1String("1")});
    }
    return rows;
}

class EmbeddedImage_Table : public ::testing::TestWithParam<Table>
{
protected:
    // TearDown also runs after an ASSERT stops a test midway, so no source stays registered. Tests
    // that clean up themselves therefore call cleanup a second time with nothing left.
    void TearDown() override { GetParam().cleanup(); }
};

TEST_P(EmbeddedImage_Table, ServesEveryRowAtItsSizeAndAlphaWithTheArtworksPixels)
{
    const Table& table = GetParam();
    // Rows are read before init so that a missing or short list fails the test before anything is
    // registered.
    const QVector<RowEntry> rows = readRows(QStringLiteral(VORN_TABLE_ROWS "/") + QLatin1String(table.rows));
    ASSERT_EQ(rows.size(), table.count);
    EXPECT_TRUE(fromMimeSource(rows.first().name).isNull()) << "answered before registration";
    table.init();
    for (const RowEntry& row : rows) {
        SCOPED_TRACE(qPrintable(row.name));
        const QPixmap pixmap = fromMimeSource(row.name);
        ASSERT_FALSE(pixmap.isNull());
        EXPECT_EQ(pixmap.size(), row.size);
        EXPECT_EQ(pixmap.hasAlphaChannel(), row.alpha);
        const QImage drawn(QStringLiteral(VORN_ARTWORK_DIR "/") + row.name);
        // Both sides are converted to ARGB32 first, so an RGB32 pixmap still compares equal to an
        // opaque PNG with the same pixels.
        EXPECT_EQ(pixmap.toImage().convertToFormat(QImage::Format_ARGB32),
                  drawn.convertToFormat(QImage::Format_ARGB32));
    }
    table.cleanup();
    EXPECT_TRUE(fromMimeSource(rows.first().name).isNull()) << "answered after cleanup";
}

// Two inits followed by one lookup must raise the counter by one and a second lookup by nothing.
// One cleanup must then leave the name unknown, so the second init added no second source.
TEST_P(EmbeddedImage_Table, DecodesEachNameOnceAndRegistersOnceForTwoInits)
{
    const Table& table = GetParam();
    const QString name = readRows(QStringLiteral(VORN_TABLE_ROWS "/") + QLatin1String(table.rows)).last().name;
    table.init();
    table.init();
    // Counting from before, rather than from zero, keeps the check independent of what earlier
    // tests left in the counter.
    const int before = table.decoded();
    EXPECT_FALSE(fromMimeSource(name).isNull());
    EXPECT_EQ(table.decoded(), before + 1);
    EXPECT_FALSE(fromMimeSource(name).isNull());
    EXPECT_EQ(table.decoded(), before + 1) << "the second lookup decoded again";
    // One cleanup removes the one source the two inits made.
    table.cleanup();
    EXPECT_TRUE(fromMimeSource(name).isNull());
}

// An image decoded ahead is the one a lookup would decode, decoded once: the lookup takes it, a
// name stored or on its way is not decoded again, and one nobody looks up goes with its source.
TEST_P(EmbeddedImage_Table, DecodedAheadIsWhatTheLookupGivesAndIsDecodedOnce)
{
    const Table& table = GetParam();
    const QVector<RowEntry> rows = readRows(QStringLiteral(VORN_TABLE_ROWS "/") + QLatin1String(table.rows));
    ASSERT_GE(rows.size(), 2);
    const RowEntry& last = rows.last();
    table.decodeAhead(last.name); // no source registered: nothing
    table.init();
    const int before = table.decoded();
    // Two requests for the same name and one for an unknown name must together with the lookup
    // below cost exactly one decode, as checked at the first before + 1.
    table.decodeAhead(last.name);
    table.decodeAhead(last.name);
    table.decodeAhead(QStringLiteral("no such picture.png"));
    const QPixmap pixmap = fromMimeSource(last.name);
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.size(), last.size);
    EXPECT_EQ(pixmap.hasAlphaChannel(), last.alpha);
    EXPECT_EQ(pixmap.toImage().convertToFormat(QImage::Format_ARGB32),
              QImage(QStringLiteral(VORN_ARTWORK_DIR "/") + last.name).convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(table.decoded(), before + 1);
    // Once the picture is stored, a further request must not decode it again.
    table.decodeAhead(last.name);
    EXPECT_FALSE(fromMimeSource(last.name).isNull());
    EXPECT_EQ(table.decoded(), before + 1) << "a stored picture was decoded again";
    EXPECT_TRUE(fromMimeSource(QStringLiteral("no such picture.png")).isNull());
    // On its way when the source goes: the source waits for its thread, which has decoded the
    // picture by the time the source has gone (the largest picture not yet stored, the longest
    // decode). The picture goes with the source.
    const auto largest = std::max_element(rows.begin(), rows.end() - 1, [](const RowEntry& a, const RowEntry& b) {
        return a.size.width() * a.size.height() < b.size.width() * b.size.height();
    });
    const int beforeGoing = table.decoded();
    table.decodeAhead(largest->name);
    // Cleanup follows the request at once, so the decode is still running when the source goes.
    table.cleanup();
    EXPECT_EQ(table.decoded(), beforeGoing + 1) << "the source went before its thread";
    EXPECT_TRUE(fromMimeSource(largest->name).isNull());
}

// Each instance is named after its row file up to the first dot, so partdetail.rows gives
// "partdetail".
INSTANTIATE_TEST_SUITE_P(EveryAddOn, EmbeddedImage_Table, ::testing::ValuesIn(kTables),
                         [](const auto& info) { return QString::fromLatin1(info.param.rows).section('.', 0, 0).toStdString(); });

// The lookup must match the stem and the extension letter for letter. Only EXPECTs follow the
// init, so the cleanup at the end always runs.
TEST(EmbeddedImage_Names, DifferingInOneLettersCaseAreUnknown)
{
    qInitImages_vorn_xpq21_editor_dialogs_addon();
    const QPixmap save = fromMimeSource(QStringLiteral("pirel_ToolbarSave.png"));
    EXPECT_EQ(save.size(), QSize(15, 16));
    EXPECT_TRUE(save.hasAlphaChannel());
    EXPECT_TRUE(fromMimeSource(QStringLiteral("pirel_toolbarSave.png")).isNull());
    EXPECT_TRUE(fromMimeSource(QStringLiteral("pirel_ToolbarSave.PNG")).isNull());
    qCleanupImages_vorn_xpq21_editor_dialogs_addon();
}

// ---- Libraries loaded and unloaded ---------------------------------------------------------------

TEST(EmbeddedImage_Library, ServesItsNamesWhileLoadedAndSharedNamesWhileEitherIs)
{
    // Loading a fixture library must make its names answer with no init call from the test, and
    // unloading it must withdraw them. Each library has one name of its own, and both carry the
    // shared one.
    const QString onlyA = QStringLiteral("pirel_ToolbarOpen.png");
    const QString onlyB = QStringLiteral("pirel_ToolbarSave.png");
    const QString shared = QStringLiteral("pirel_OFF_PRL.png");
    QLibrary a(QStringLiteral(VORN_FIXTURE_A));
    QLibrary b(QStringLiteral(VORN_FIXTURE_B));

    ASSERT_TRUE(a.load()) << qPrintable(a.errorString());
    EXPECT_EQ(fromMimeSource(onlyA).size(), QSize(16, 16));
    EXPECT_EQ(fromMimeSource(shared).size(), QSize(31, 50));
    EXPECT_TRUE(fromMimeSource(onlyB).isNull());

    ASSERT_TRUE(b.load()) << qPrintable(b.errorString());
    EXPECT_EQ(fromMimeSource(onlyB).size(), QSize(15, 16));
    // With B still loaded, unloading A must leave the shared name answered by B's copy.
    ASSERT_TRUE(a.unload());
    EXPECT_TRUE(fromMimeSource(onlyA).isNull());
    EXPECT_EQ(fromMimeSource(shared).size(), QSize(31, 50)) << "B's copy of the shared name";

    // The load and unload order is then reversed, so that removing either library first is
    // checked.
    ASSERT_TRUE(a.load()) << qPrintable(a.errorString());
    ASSERT_TRUE(b.unload());
    EXPECT_EQ(fromMimeSource(shared).size(), QSize(31, 50)) << "A's copy of the shared name";
    EXPECT_TRUE(fromMimeSource(onlyB).isNull());
    ASSERT_TRUE(a.unload());
    EXPECT_TRUE(fromMimeSource(shared).isNull());
    EXPECT_TRUE(fromMimeSource(onlyA).isNull());
}

// ---- The table maker -----------------------------------------------------------------------------

struct Refusal
{
    // rows is a fixture row file that must be refused, and message is text expected somewhere in
    // the maker's standard error.
    const char* rows;
    const char* message;
};

class ImageTableMaker_Refuses : public ::testing::TestWithParam<Refusal>
{
};

TEST_P(ImageTableMaker_Refuses, APngThatDiffersFromItsRow)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString source = out.filePath(QStringLiteral("table.cpp"));
    QProcess maker;
    // The maker takes the row file, the artwork directory, the word "fixture" and the output path,
    // in that order.
    maker.start(QStringLiteral(VORN_MAKE_IMAGE_TABLE),
                {QStringLiteral(VORN_FIXTURE_ROWS "/") + QLatin1String(GetParam().rows), QStringLiteral(VORN_ARTWORK_DIR),
                 QStringLiteral("fixture"), source});
    // If the maker has not finished within 60 seconds, the test fails here instead of hanging.
    ASSERT_TRUE(maker.waitForFinished(60000));
    EXPECT_NE(maker.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(maker.readAllStandardError()).contains(QLatin1String(GetParam().message)))
        << GetParam().message;
    // A refusal must leave no partly written table.cpp. The temporary directory is removed when
    // out goes out of scope.
    EXPECT_FALSE(QFile::exists(source));
}

// One refusal each for a size mismatch, an alpha mismatch and a PNG that cannot be read, named
// after their row files.
INSTANTIATE_TEST_SUITE_P(Rows, ImageTableMaker_Refuses,
                         ::testing::Values(Refusal{"wrong_size.rows", "is 15 x 16, its row says 16 x 16"},
                                           Refusal{"wrong_alpha.rows", "has an alpha channel, its row says no alpha"},
                                           Refusal{"missing_png.rows", "cannot read"}),
                         [](const auto& info) { return QString::fromLatin1(info.param.rows).section('.', 0, 0).toStdString(); });

} // namespace
