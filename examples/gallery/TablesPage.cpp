/*
 * Builds one contact sheet per add-on image table. It reads a table's rows file for image names,
 * registers only that table through its init function, asks fromMimeSource for each name, and lays
 * the answers out in wrapped rows under a title and subtitle before unregistering. Pictures are
 * composited over a checkerboard, small ones doubled, and unanswered names become red cells. The
 * named-table tableSheet registers the table; the title overload only reads whatever is registered
 * when it runs.
 */
#include "TablesPage.h"
#include "GalleryStyle.h"

#include <PixelFont.h>
#include <QMimeSourceFactory.h>

#include <QFile>
#include <QPainter>
#include <QVector>

#include <algorithm>

// The registration pairs of each add-on's embedded image table; tables() stores them so that a
// sheet can register one table at a time.
void qInitImages_vorn_xpq21_editor_mainLayer_addon();
void qCleanupImages_vorn_xpq21_editor_mainLayer_addon();
void qInitImages_vorn_xpq21_editor_partdetail_addon();
void qCleanupImages_vorn_xpq21_editor_partdetail_addon();
void qInitImages_vorn_xpq21_editor_commondetail_addon();
void qCleanupImages_vorn_xpq21_editor_commondetail_addon();
void qInitImages_vorn_xpq21_editor_dialogs_addon();
void qCleanupImages_vorn_xpq21_editor_dialogs_addon();

namespace TablesPage {

using namespace GalleryStyle;

namespace {

// Icons and logos are doubled so their pixels can be judged; everything larger is shown as it is.
constexpr int kSmallSide = 64;
// The widest a row of cells may grow before the next cell wraps; a single cell wider than this
// still gets a row of its own.
constexpr int kLineWidth = 1400;
// Side of a checkerboard square in source pixels, so the pattern scales along with the picture.
constexpr int kCheck = 4;
const QRgb kCheckLight = qRgb(92, 96, 104);
const QRgb kCheckDark = qRgb(60, 63, 70);
const QColor kFrame(110, 115, 124);
const QColor kMissing(160, 40, 40);

// The image enlarged by scale, its transparent pixels over a checkerboard.
QImage shown(const QImage& image, int scale)
{
    // Converted so qAlpha gives each pixel's coverage whatever the source format; the output is
    // RGB32 because the blend leaves no transparency.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QImage out(argb.size() * scale, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        // Output row y reads source row y / scale: at scale 2, output rows 6 and 7 both come from
        // row 3, a nearest-neighbour enlargement.
        const QRgb* source = reinterpret_cast<const QRgb*>(argb.constScanLine(y / scale));
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb pixel = source[x / scale];
            const int a = qAlpha(pixel);
            // The square index uses source coordinates: with kCheck 4, source pixels 0..3 share
            // one square, which spans 8 output pixels at scale 2.
            const QRgb ground = ((x / scale / kCheck) + (y / scale / kCheck)) % 2 == 0 ? kCheckLight : kCheckDark;
            // Straight alpha blend rounded to nearest: a = 128, front 255, back 0 gives (32640 + 0
            // + 127) / 255 = 128.
            auto blend = [a](int front, int back) { return (front * a + back * (255 - a) + 127) / 255; };
            line[x] = qRgb(blend(qRed(pixel), qRed(ground)), blend(qGreen(pixel), qGreen(ground)),
                           blend(qBlue(pixel), qBlue(ground)));
        }
    }
    return out;
}

} // namespace

const QVector<Table>& tables()
{
    // Built once on the first call; main writes the sheets in this order.
    static const QVector<Table> list = {
        {"vorn_xpq21_editor_mainLayer_addon", "mixer.rows", qInitImages_vorn_xpq21_editor_mainLayer_addon,
         qCleanupImages_vorn_xpq21_editor_mainLayer_addon},
        {"vorn_xpq21_editor_partdetail_addon", "partdetail.rows", qInitImages_vorn_xpq21_editor_partdetail_addon,
         qCleanupImages_vorn_xpq21_editor_partdetail_addon},
        {"vorn_xpq21_editor_commondetail_addon", "commondetail.rows",
         qInitImages_vorn_xpq21_editor_commondetail_addon, qCleanupImages_vorn_xpq21_editor_commondetail_addon},
        {"vorn_xpq21_editor_dialogs_addon", "dialogs.rows", qInitImages_vorn_xpq21_editor_dialogs_addon,
         qCleanupImages_vorn_xpq21_editor_dialogs_addon},
    };
    return list;
}

QImage tableSheet(const Table& table, const QString& rowsFolder)
{
    // Names are read before registering, so the table is registered only while fromMimeSource is
    // asked. A missing rows file gives no names and a sheet with only its titles.
    const QStringList names = rowNames(rowsFolder + QLatin1Char('/') + QLatin1String(table.rows));
    table.init();
    const QImage sheet = tableSheet(QString::fromLatin1(table.library), names);
    // Unregistering after each sheet keeps the next table's sheet from answering names with this
    // table's images.
    table.cleanup();
    return sheet;
}

QStringList rowNames(const QString& rowsFile)
{
    QStringList names;
    QFile file(rowsFile);
    // An unreadable file yields an empty list rather than an error.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return names;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Blank lines and lines starting with # are skipped. Of the rest, only the text before the
        // first space is kept, so "knob.png 12 x" gives "knob.png".
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            names.append(line.section(QLatin1Char(' '), 0, 0));
    }
    return names;
}

QImage tableSheet(const QString& title, const QStringList& names)
{
    const PixelFont& font = PixelFont::regular();
    const int titleHeight = font.height() * kTextScale;
    const int captionHeight = font.height() + 3;

    struct Placed {
        QImage picture;
        QStringList caption;
        QPoint at;
    };
    QVector<Placed> placed;
    int x = kMargin;
    // The first row starts below the title and subtitle, each titleHeight tall with 4 pixels
    // between them, then the gap.
    int y = kMargin + 2 * titleHeight + 4 + kGap;
    int tallest = 0;
    int width = 0;
    for (int row = 0; row < names.size(); ++row) {
        const QString& name = names.at(row);
        const QPixmap pixmap = fromMimeSource(name);
        QImage picture;
        // The row number counts only the names kept, not the skipped comment or blank lines.
        QStringList caption{QStringLiteral("%1: %2").arg(row).arg(name)};
        if (pixmap.isNull()) {
            picture = QImage(32, 32, QImage::Format_RGB32);
            picture.fill(kMissing);
            caption << QStringLiteral("missing");
        } else {
            const QImage image = pixmap.toImage();
            // Doubled only if both sides are at most 64: a 64 x 48 icon becomes 128 x 96, while a
            // 65 x 10 strip stays as it is.
            const int scale = image.width() <= kSmallSide && image.height() <= kSmallSide ? 2 : 1;
            picture = shown(image, scale);
            caption << QStringLiteral("%1 x %2, %3")
                           .arg(image.width())
                           .arg(image.height())
                           .arg(image.hasAlphaChannel() ? QStringLiteral("alpha") : QStringLiteral("no alpha"));
        }
        // Covers the framed picture (1 pixel each side) or the first caption line, whichever is
        // wider; the second caption line is not measured.
        const int cellWidth = std::max(picture.width() + 2, font.textWidth(caption.first()));
        // Wraps only when the row already holds a cell, so the first cell of a row is placed even
        // if it is wider than kLineWidth.
        if (x > kMargin && x + cellWidth > kLineWidth) {
            x = kMargin;
            // The next row starts below the tallest picture of this row, its 2 frame pixels, 4
            // pixels of spacing and the two caption lines.
            y += tallest + 2 + 4 + 2 * captionHeight + kGap;
            tallest = 0;
        }
        placed.append({picture, caption, QPoint(x, y)});
        width = std::max(width, x + cellWidth + kMargin);
        x += cellWidth + kGap;
        tallest = std::max(tallest, picture.height());
    }
    const QString subtitle = QStringLiteral("%1 images as the image source decodes them from the table").arg(names.size());
    // The page is also made wide enough for the scaled title and subtitle.
    width = std::max({width, 2 * kMargin + font.textWidth(title) * kTextScale,
                      2 * kMargin + font.textWidth(subtitle) * kTextScale});
    // Closes the last row the same way a wrap does. With no names, tallest stays 0 and the sheet
    // keeps room for one empty row.
    const int height = y + tallest + 2 + 4 + 2 * captionHeight + kMargin;

    QImage page(width, height, QImage::Format_RGB32);
    page.fill(kSheet);
    QPainter p(&page);
    font.draw(p, kMargin, kMargin, title, kTitle, kTextScale);
    font.draw(p, kMargin, kMargin + titleHeight + 4, subtitle, kCaption, kTextScale);
    for (const Placed& item : placed) {
        // A frame just outside the picture shows its edge, even where the picture is dark.
        p.fillRect(item.at.x(), item.at.y(), item.picture.width() + 2, item.picture.height() + 2, kFrame);
        p.drawImage(item.at + QPoint(1, 1), item.picture);
        // Captions begin 4 pixels below the frame's bottom edge, one captionHeight apart.
        int line = item.at.y() + item.picture.height() + 2 + 4;
        for (const QString& text : item.caption) {
            font.draw(p, item.at.x(), line, text, kCaption);
            line += captionHeight;
        }
    }
    return page;
}

} // namespace TablesPage
