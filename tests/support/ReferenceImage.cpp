/*
 * Compares a render with its stored reference PNG pixel by pixel. On a mismatch it saves the
 * render and a diff picture for inspection. In update mode it writes the render as the new
 * reference instead. The widget overload only grabs the widget and passes the image to the image
 * overload.
 */
#include "ReferenceImage.h"

#include <QDir>
#include <QWidget>

namespace {

// Creates the output folder on demand so that the saves on a mismatch have somewhere to go.
QString outputPath(const QString& folder, const QString& file)
{
    const QString dir = QStringLiteral(VORN_SCREENS_OUT_DIR "/") + folder;
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + file;
}

} // namespace

::testing::AssertionResult matchesReference(const QImage& render, const QString& folder, const QString& name)
{
    const QString reference = QStringLiteral(VORN_FIXTURES_DIR "/") + folder + QLatin1Char('/') + name + ".png";
    const QImage actual = render.convertToFormat(QImage::Format_ARGB32);
    // Update mode needs the variable to be exactly "1". Any non-empty CI variable refuses it, so a
    // CI run fails instead of accepting its own render.
    if (qEnvironmentVariable("VORN_UPDATE_SCREENS") == QLatin1String("1")) {
        if (!qEnvironmentVariableIsEmpty("CI"))
            return ::testing::AssertionFailure() << "references are never rewritten in CI";
        QDir().mkpath(QFileInfo(reference).absolutePath());
        if (!actual.save(reference, "PNG"))
            return ::testing::AssertionFailure() << "cannot write " << qPrintable(reference);
        return ::testing::AssertionSuccess();
    }
    QImage expected(reference);
    if (expected.isNull())
        return ::testing::AssertionFailure() << "no reference " << qPrintable(reference)
                                             << " (VORN_UPDATE_SCREENS=1 writes it for review)";
    expected = expected.convertToFormat(QImage::Format_ARGB32);

    int differing = 0;
    // The diff spans the union of both sizes. A pixel present in only one image counts as
    // differing, so a 10x10 render against a 10x12 reference differs in at least 20 pixels.
    QImage diff(actual.size().expandedTo(expected.size()), QImage::Format_ARGB32);
    diff.fill(Qt::white);
    for (int y = 0; y < diff.height(); ++y) {
        for (int x = 0; x < diff.width(); ++x) {
            const bool inA = actual.rect().contains(x, y);
            const bool inE = expected.rect().contains(x, y);
            if (inA && inE && actual.pixel(x, y) == expected.pixel(x, y)) {
                // A matching pixel keeps only the top three bits of each colour channel, so white
                // becomes E0E0E0 grey and the red marks stand out against it.
                diff.setPixel(x, y, qRgb(0xE0, 0xE0, 0xE0) & actual.pixel(x, y));
                continue;
            }
            diff.setPixel(x, y, qRgb(0xFF, 0, 0));
            ++differing;
        }
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    // The render and the diff are written only when at least one pixel differs.
    const QString renderPath = outputPath(folder, name + ".png");
    const QString diffPath = outputPath(folder, name + "-diff.png");
    actual.save(renderPath, "PNG");
    diff.save(diffPath, "PNG");
    return ::testing::AssertionFailure() << differing << " pixels differ from " << qPrintable(reference) << " (render "
                                         << actual.width() << "x" << actual.height() << ", reference "
                                         << expected.width() << "x" << expected.height() << "); see "
                                         << qPrintable(renderPath) << " and " << qPrintable(diffPath);
}

::testing::AssertionResult matchesReference(QWidget& widget, const QString& folder, const QString& name)
{
    return matchesReference(widget.grab().toImage(), folder, name);
}
