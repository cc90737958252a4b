#pragma once

#include <QSize>
#include <QString>

class QWidget;

// Writes what a window shows into a PNG file. A shown window has painted itself into its backing
// store: once the paints still asked for have run, those pixels are what it shows, and they are
// written as they stand rather than painted once more. A window that holds no such picture (not
// shown, or not painted into an image of its size) is painted anew for it. `size` (when not
// null) receives the picture's size in pixels, also when the file could not be written.
bool writeWindowPicture(QWidget& window, const QString& file, QSize* size = nullptr);
