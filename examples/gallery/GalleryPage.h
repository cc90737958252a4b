#pragma once

#include <QImage>
#include <QString>
#include <QVector>

class QWidget;

// What every widget page of the gallery shares: the grab of a widget on its panel, and the layout
// of a title and a subtitle, then rows of pictures, each row under its own title and each picture
// enlarged 3 times over its caption.
namespace GalleryPage {

struct Cell {
    QImage image; // as grabbed, enlarged by the page
    QString caption;
};

struct Row {
    QString title;
    QVector<Cell> cells;
};

// The panel as the user sees it; with `focused` given, the panel is shown and activated first and
// `focused` takes the keyboard focus.
QImage grab(QWidget& panel, QWidget* focused);

QImage compose(const QString& title, const QString& subtitle, const QVector<Row>& rows);

} // namespace GalleryPage
