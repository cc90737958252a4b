#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QVector>

// The editor's generated artwork: every image strip the widgets show, drawn here in code so that
// the same pixels come out on every machine and every run (no system font, no randomness, no
// clock). Strips are grids of equal cells, one column wide, one row per widget state or position.
namespace NS_Artwork {

struct ArtworkInfo
{
    QString name; // case-sensitive, as the forms ask for it
    QSize size;   // the whole strip
    int rows = 1;
    bool alpha = false;

    QSize cellSize() const { return QSize(size.width(), size.height() / rows); }
};

// Every image the generator draws, in a fixed order.
const QVector<ArtworkInfo>& artworkTable();

// The entry of that exact name, or null.
const ArtworkInfo* findArtwork(const QString& name);

// The strip of that name at exactly its table size; a null image for a name not in the table.
QImage renderArtwork(const QString& name);

// The strip's cells enlarged side by side with their row numbers, under the name and the sizes;
// a null image for a name not in the table.
QImage contactSheet(const QString& name);

// Writes image as a PNG to path, replacing it only once the whole file is written. On failure
// returns false and, when error is given, says why.
bool savePng(const QImage& image, const QString& path, QString* error = nullptr);

// Writes render(name) as a PNG to folder/name for every name of the table, making the folder as
// needed. Stops at the first failure and returns false with what went wrong in error.
bool saveEach(const QString& folder, QImage (*render)(const QString&), QString* error);

} // namespace NS_Artwork
