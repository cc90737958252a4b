// Renders the gallery offscreen: sheets/<image name> holds the contact sheet of every image of the
// artwork table, pages/ the widgets drawn with them, tables/<library>.png every image of an add-on's
// embedded table as its image source decodes it. Without an argument it writes into docs/gallery/
// of the source tree.

#include "Artwork.h"
#include "DialPage.h"
#include "FaderPage.h"
#include "LabelsPage.h"
#include "SelectorsPage.h"
#include "SwitchesPage.h"
#include "TablesPage.h"
#include "TextSliderPage.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Offscreen is chosen only when no platform is set, so a caller can still pick another. It
    // must be set before QApplication is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // At most one argument, the output folder, is accepted; args[0] is the program name.
    if (args.size() > 2) {
        std::fprintf(stderr, "usage: gallery [output folder]\n");
        return 2;
    }
    // Without an argument the folder is the compile-time VORN_GALLERY_DIR.
    const QDir folder(args.size() == 2 ? args.at(1) : QStringLiteral(VORN_GALLERY_DIR));
    const QString sheets = folder.filePath(QStringLiteral("sheets"));
    QString error;
    if (!NS_Artwork::saveEach(sheets, NS_Artwork::contactSheet, &error)) {
        std::fprintf(stderr, "gallery: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("gallery: %d contact sheets in %s\n", int(NS_Artwork::artworkTable().size()), qPrintable(sheets));

    const QString pages = folder.filePath(QStringLiteral("pages"));
    // The || chain stops at the first failure, so later pages are not rendered. The folder is
    // created first because savePng writes into it.
    if (!QDir().mkpath(pages) || !NS_Artwork::savePng(dialPage(), pages + QStringLiteral("/dial.png"), &error)
        || !NS_Artwork::savePng(faderPage(), pages + QStringLiteral("/fader.png"), &error)
        || !NS_Artwork::savePng(switchesPage(), pages + QStringLiteral("/switches.png"), &error)
        || !NS_Artwork::savePng(textSliderPage(), pages + QStringLiteral("/textslider.png"), &error)
        || !NS_Artwork::savePng(selectorsPage(), pages + QStringLiteral("/selectors.png"), &error)
        || !NS_Artwork::savePng(labelsPage(), pages + QStringLiteral("/labels.png"), &error)) {
        // When no save left a message, the pages folder is printed instead, which covers a failed
        // mkpath.
        std::fprintf(stderr, "gallery: %s\n", qPrintable(error.isEmpty() ? pages : error));
        return 1;
    }
    std::printf("gallery: widget pages in %s\n", qPrintable(pages));

    const QString tables = folder.filePath(QStringLiteral("tables"));
    if (!QDir().mkpath(tables)) {
        std::fprintf(stderr, "gallery: cannot create %s\n", qPrintable(tables));
        return 1;
    }
    // Each table's sheet is saved as <library>.png. The rows files come from the compile-time
    // VORN_IMAGE_TABLE_ROWS folder.
    for (const TablesPage::Table& table : TablesPage::tables()) {
        const QImage sheet = TablesPage::tableSheet(table, QStringLiteral(VORN_IMAGE_TABLE_ROWS));
        const QString path = tables + QLatin1Char('/') + QLatin1String(table.library) + QStringLiteral(".png");
        if (!NS_Artwork::savePng(sheet, path, &error)) {
            std::fprintf(stderr, "gallery: %s\n", qPrintable(error));
            return 1;
        }
    }
    std::printf("gallery: image table sheets in %s\n", qPrintable(tables));
    return 0;
}
