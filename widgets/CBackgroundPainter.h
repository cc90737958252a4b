#pragma once

#include <QObject>

class QPixmap;
class QWidget;

// Gives a widget a background picture, tiled from its top left corner as a textured Window brush
// is, and puts the picture in the widget's palette as that brush, where it paints from and where
// whatever else reads the palette (a label cutting its backdrop from it, a child inheriting it)
// finds it.
//
// An opaque picture is copied in at each paint instead of being left to Qt's background fill:
// the raster engine hands every textured fill taller than about a hundred rows to its thread
// pool in pieces and waits for them, and a window of a few dozen such panels spent more on those
// hand-offs than on the pixels. The copy gives the same pixels. A picture with transparency is
// left to Qt's fill. One painter serves every widget of the process.
class CBackgroundPainter : public QObject {
    Q_OBJECT
public:
    // Sets `picture` as the background of `widget`, in place of one set before.
    static void apply(QWidget* widget, const QPixmap& picture);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CBackgroundPainter() = default;
    static CBackgroundPainter* instance();
};
