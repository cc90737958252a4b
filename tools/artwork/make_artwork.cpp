// Draws every image of the artwork table as a PNG into the folder given as the only argument.
// The build runs it, so every build tree has the images; a failure fails the build.

#include "Artwork.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: make_artwork <output folder>\n");
        return 2;
    }
    const QString folder = args.at(1);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "make_artwork: cannot create the folder %s\n", qPrintable(folder));
        return 1;
    }
    for (const NS_Artwork::ArtworkInfo& info : NS_Artwork::artworkTable()) {
        const QString path = QDir(folder).filePath(info.name);
        QString error;
        if (!NS_Artwork::savePng(NS_Artwork::renderArtwork(info.name), path, &error)) {
            std::fprintf(stderr, "make_artwork: cannot write %s: %s\n", qPrintable(path), qPrintable(error));
            return 1;
        }
    }
    return 0;
}
