#pragma once

#include <QImage>
#include <QString>
#include <QVector>

// The layout every widget page of the gallery shares: a title and a subtitle, then rows of
// pictures, each row under its own title and each picture enlarged 3 times over its caption.
namespace GalleryPage {

struct Cell {
    QImage image; // as grabbed, enlarged by the page
    QString caption;
};

struct Row {
    QString title;
    QVector<Cell> cells;
};

QImage compose(const QString& title, const QString& subtitle, const QVector<Row>& rows);

} // namespace GalleryPage
