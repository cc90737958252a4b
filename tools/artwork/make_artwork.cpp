// Draws every image of the artwork table as a PNG into the folder given as the only argument.
// The build runs it, so every build tree has the images; a failure fails the build.

#include "Artwork.h"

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
    QString error;
    if (!NS_Artwork::saveEach(args.at(1), NS_Artwork::renderArtwork, &error)) {
        std::fprintf(stderr, "make_artwork: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
