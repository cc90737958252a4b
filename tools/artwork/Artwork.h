#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QVector>

// The editor's generated artwork: every image the windows, the toolbar, the About box and the host
// show, drawn here in code so that the same pixels come out on every machine and every run (no
// system font, no randomness, no clock). Strips are grids of equal cells, one column wide, one row
// per widget state or position; backgrounds, glyphs and marks are single images (one row).
namespace NS_Artwork {

struct ArtworkInfo
{
    QString name; // case-sensitive, as the forms ask for it
    QSize size;   // the whole strip
    int rows = 1;
    bool alpha = false; // drawn on a transparent ground and written with an alpha channel

    QSize cellSize() const { return QSize(size.width(), size.height() / rows); }
};

// Every image the generator draws, in a fixed order.
const QVector<ArtworkInfo>& artworkTable();

// The entry of that exact name, or null.
const ArtworkInfo* findArtwork(const QString& name);

// The strip of that name at exactly its table size, with an alpha channel only where the table
// says; a null image for a name not in the table.
QImage renderArtwork(const QString& name);

// The strip's cells enlarged side by side with their row numbers, under the name and the sizes;
// transparent pixels over a checkerboard. A null image for a name not in the table.
QImage contactSheet(const QString& name);

// Writes image as a PNG to path, replacing it only once the whole file is written. On failure
// returns false and, when error is given, says why.
bool savePng(const QImage& image, const QString& path, QString* error = nullptr);

// Writes render(name) as a PNG to folder/name for every name of the table, making the folder as
// needed. Stops at the first failure and returns false with what went wrong in error.
bool saveEach(const QString& folder, QImage (*render)(const QString&), QString* error);

} // namespace NS_Artwork
