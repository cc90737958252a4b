// Writes one library's table of embedded images as C++ source: every row of the rows file, in its
// order, from the PNG of that name in the artwork folder. A PNG that is missing, or whose size or
// alpha channel differs from its row, fails the build.
//
// usage: make_image_table <rows file> <artwork folder> <library name> <output source>
// A row is "<name> <width> <height> <alpha 0|1>"; empty lines and lines from "#" are skipped.

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QImage>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtEndian>

#include <cstdio>

namespace {

// One line of the rows file: the PNG's file name in the artwork folder, the size it must have and
// whether it must carry an alpha channel.
struct Row
{
    QString name;
    int width = 0;
    int height = 0;
    bool alpha = false;
};

// Prints the message on stderr and returns false, so a caller can return its result straight away;
// main pairs it with the comma operator to return 1 instead.
bool fail(const QString& message)
{
    std::fprintf(stderr, "make_image_table: %s\n", qPrintable(message));
    return false;
}

bool readRows(const QString& path, QVector<Row>* rows)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("cannot read %1").arg(path));
    // Every physical line is counted, blank and comment lines included, so an error names the line
    // as it stands in the file.
    int number = 0;
    while (!file.atEnd()) {
        ++number;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Fields are split on runs of whitespace; with other than four fields okWidth stays false
        // and the line is rejected below.
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")));
        Row row;
        bool okWidth = false;
        bool okHeight = false;
        if (fields.size() == 4) {
            row.name = fields.at(0);
            row.width = fields.at(1).toInt(&okWidth);
            row.height = fields.at(2).toInt(&okHeight);
            // Any text but "1" reads as no alpha here; the check below then accepts only "0" or
            // "1".
            row.alpha = fields.at(3) == QLatin1String("1");
        }
        if (!okWidth || !okHeight || row.width <= 0 || row.height <= 0
            || (fields.at(3) != QLatin1String("0") && fields.at(3) != QLatin1String("1")))
            return fail(QStringLiteral("%1:%2: expected \"<name> <width> <height> <0|1>\"").arg(path).arg(number));
        rows->append(row);
    }
    // A file holding only comments and blank lines is an error too.
    if (rows->isEmpty())
        return fail(QStringLiteral("%1 has no rows").arg(path));
    return true;
}

// The pixels as big-endian 0xAARRGGBB words, compressed as qUncompress reads them back.
QByteArray compressedPixels(const QImage& argb)
{
    // Four bytes per pixel; the product is formed in qsizetype so width times height is not taken
    // in int first.
    QByteArray pixels(qsizetype(argb.width()) * argb.height() * 4, Qt::Uninitialized);
    uchar* out = reinterpret_cast<uchar*>(pixels.data());
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        // qToBigEndian stores each 0xAARRGGBB word as the bytes A, R, G, B whatever the host's
        // byte order.
        for (int x = 0; x < argb.width(); ++x, out += 4)
            qToBigEndian<quint32>(line[x], out);
    }
    // Level 9 is zlib's strongest; qCompress puts the uncompressed length in front of the data,
    // which qUncompress reads back.
    return qCompress(pixels, 9);
}

// Quotes text as a C string literal from its UTF-8 bytes, escaping only double quotes and
// backslashes.
QByteArray cString(const QString& text)
{
    QByteArray out = "\"";
    for (const char c : text.toUtf8()) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: make_image_table <rows file> <artwork folder> <library name> <output source>\n");
        return 2;
    }
    const QString library = args.at(3);
    // The library name is written into the generated macro call, so it must be a C identifier.
    if (!QRegularExpression(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$")).match(library).hasMatch())
        return fail(QStringLiteral("\"%1\" is no identifier").arg(library)), 1;
    QVector<Row> rows;
    if (!readRows(args.at(1), &rows))
        return 1;

    const QDir artwork(args.at(2));
    QByteArray data;
    QByteArray table;
    // Row i becomes the array image_i_data and the i-th table entry, so the table keeps the rows
    // file's order.
    for (int i = 0; i < rows.size(); ++i) {
        const Row& row = rows.at(i);
        const QString path = artwork.filePath(row.name);
        QImage image(path, "PNG");
        if (image.isNull())
            return fail(QStringLiteral("cannot read %1").arg(path)), 1;
        if (image.size() != QSize(row.width, row.height))
            return fail(QStringLiteral("%1 is %2 x %3, its row says %4 x %5")
                            .arg(path).arg(image.width()).arg(image.height()).arg(row.width).arg(row.height)),
                   1;
        if (image.hasAlphaChannel() != row.alpha)
            return fail(QStringLiteral("%1 %2 an alpha channel, its row says %3")
                            .arg(path, image.hasAlphaChannel() ? QStringLiteral("has") : QStringLiteral("has no"),
                                 row.alpha ? QStringLiteral("alpha") : QStringLiteral("no alpha"))),
                   1;
        // Converting to ARGB32 gives each image the same 32-bit layout whatever format the PNG
        // decoded to; the entry records 32 as its depth.
        const QByteArray packed = compressedPixels(image.convertToFormat(QImage::Format_ARGB32));
        data += "const unsigned char image_" + QByteArray::number(i) + "_data[] = {";
        for (int b = 0; b < packed.size(); ++b) {
            // Sixteen bytes per line, each as 0x and two hex digits: byte 10 is written 0x0a.
            data += (b % 16 == 0) ? "\n    " : " ";
            data += "0x" + QByteArray::number(uchar(packed.at(b)), 16).rightJustified(2, '0') + ',';
        }
        data += "\n};\n\n";
        // An entry holds width, height, depth 32, the data array and its compressed length, then 0
        // and nullptr, the alpha flag and the quoted name.
        table += "    {" + QByteArray::number(row.width) + ", " + QByteArray::number(row.height) + ", 32, image_"
                 + QByteArray::number(i) + "_data, " + QByteArray::number(packed.size()) + ", 0, nullptr, "
                 + (row.alpha ? "true" : "false") + ", " + cString(row.name) + "},\n";
    }

    // QSaveFile writes to a temporary file and replaces the output only on commit, so a failed run
    // leaves an earlier output as it was.
    QSaveFile out(args.at(4));
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1").arg(args.at(4))), 1;
    out.write("// Made by make_image_table from " + QDir::toNativeSeparators(args.at(1)).toUtf8()
              + "; every build makes it again.\n\n#include \"EmbeddedImage.h\"\n\nnamespace {\n\n");
    out.write(data);
    // An entry of zeros and nulls follows the last row and ends the table.
    out.write("const EmbeddedImage embed_image_vec[] = {\n" + table
              + "    {0, 0, 0, nullptr, 0, 0, nullptr, false, nullptr},\n};\n\n} // namespace\n\n");
    out.write("VORN_EMBEDDED_IMAGES(" + library.toUtf8() + ", embed_image_vec)\n");
    if (!out.commit())
        return fail(QStringLiteral("cannot write %1").arg(args.at(4))), 1;
    return 0;
}
