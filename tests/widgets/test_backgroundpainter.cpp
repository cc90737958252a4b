#include <CBackgroundPainter.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>

#include <ostream>

namespace {

// A picture whose every pixel differs from its neighbours, so that a tile put one pixel off shows.
QPixmap patterned(const QSize& size, bool transparent)
{
    QImage image(size, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const int alpha = transparent ? (x * 37 + y * 11) % 256 : 255;
            image.setPixel(x, y, qRgba((x * 7 + y * 3) % 256, (x * 13 + y * 29) % 256, (x + y * 5) % 256, alpha));
        }
    }
    return QPixmap::fromImage(image);
}

// The background as Qt itself fills it: the picture as the palette's Window brush.
void setClassicBackground(QWidget* widget, const QPixmap& picture)
{
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::Window, QBrush(picture));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

using Apply = void (*)(QWidget*, const QPixmap&);

// A window with a panel holding a smaller panel and a label: the shape of a mixer strip.
struct Panels {
    QWidget window;
    QWidget* panel;
    QWidget* inner;

    Panels(Apply apply, const QSize& panelSize, const QPixmap& picture, const QPixmap& innerPicture)
    {
        window.resize(panelSize + QSize(20, 20));
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Qt::darkGreen);
        window.setPalette(palette);
        panel = new QWidget(&window);
        panel->setGeometry(QRect(QPoint(10, 10), panelSize));
        apply(panel, picture);
        inner = new QWidget(panel);
        inner->setGeometry(3, 5, 17, 23);
        apply(inner, innerPicture);
        auto* label = new QLabel(QStringLiteral("Part 1"), panel);
        label->setGeometry(2, 40, 40, 12);
    }
};

QImage render(QWidget& widget, const QRegion& region = QRegion())
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);
    widget.render(&image, QPoint(), region);
    return image;
}

// ---- The pixels are those of Qt's own fill of the brush ----

struct SameAsBrushCase {
    const char* what;
    QSize panel;
    QSize picture;
    bool transparent;
};

void PrintTo(const SameAsBrushCase& c, std::ostream* os)
{
    *os << c.what;
}

class BackgroundPainterSameAsBrush : public ::testing::TestWithParam<SameAsBrushCase> {};

TEST_P(BackgroundPainterSameAsBrush, BackgroundPainter_GivesThePixelsOfTheTexturedFill)
{
    const SameAsBrushCase& c = GetParam();
    const QPixmap picture = patterned(c.picture, c.transparent);
    const QPixmap innerPicture = patterned(QSize(9, 7), false);
    Panels painted(&CBackgroundPainter::apply, c.panel, picture, innerPicture);
    Panels filled(&setClassicBackground, c.panel, picture, innerPicture);

    EXPECT_EQ(render(painted.window), render(filled.window)) << c.what;
    // A repaint of part of the window (a strip's label changing), in two pieces.
    const QRegion part = QRegion(14, 12, 30, 50) + QRegion(60, 90, 25, 140);
    EXPECT_EQ(render(painted.window, part), render(filled.window, part)) << c.what;
    // The palette holds the picture either way, for what reads it there.
    EXPECT_EQ(painted.panel->palette().brush(QPalette::Window).texture().toImage(), picture.toImage()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackgroundPainterSameAsBrush,
    ::testing::Values(SameAsBrushCase{"a panel the size of its picture", {43, 260}, {43, 260}, false},
                      SameAsBrushCase{"a panel smaller than its picture", {43, 200}, {60, 260}, false},
                      SameAsBrushCase{"a panel the picture tiles", {100, 250}, {30, 70}, false},
                      SameAsBrushCase{"a picture with transparency", {43, 260}, {43, 260}, true}));

// ---- How the widget is told ----

TEST(BackgroundPainter, BackgroundPainter_OpaquePictureIsCopiedInAndHidesWhatIsBehind)
{
    const QPixmap opaque = patterned(QSize(8, 8), false);
    const QPixmap seeThrough = patterned(QSize(8, 8), true);
    Panels painted(&CBackgroundPainter::apply, QSize(30, 30), opaque, opaque);
    EXPECT_FALSE(painted.panel->autoFillBackground());
    EXPECT_TRUE(painted.panel->testAttribute(Qt::WA_OpaquePaintEvent));
    // The panel gains no child: a form counting its controls counts the same.
    EXPECT_TRUE(painted.inner->children().isEmpty());

    // A picture with transparency in its place goes back to Qt's fill, with what lies behind it
    // painted first.
    CBackgroundPainter::apply(painted.panel, seeThrough);
    EXPECT_TRUE(painted.panel->autoFillBackground());
    EXPECT_FALSE(painted.panel->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_EQ(painted.panel->palette().brush(QPalette::Window).texture().toImage(), seeThrough.toImage());
    Panels filled(&setClassicBackground, QSize(30, 30), seeThrough, opaque);
    EXPECT_EQ(render(painted.window), render(filled.window));
}

// A scroll area turns its widget's background fill on: the picture must still be painted, and
// painted once.
TEST(BackgroundPainter, BackgroundPainter_PaintsInsideAScrollArea)
{
    const QPixmap picture = patterned(QSize(120, 90), false);
    QScrollArea painted;
    auto* paintedEditor = new QWidget;
    paintedEditor->setFixedSize(120, 90);
    CBackgroundPainter::apply(paintedEditor, picture);
    painted.setWidget(paintedEditor);
    painted.resize(150, 120);
    QScrollArea filled;
    auto* filledEditor = new QWidget;
    filledEditor->setFixedSize(120, 90);
    setClassicBackground(filledEditor, picture);
    filled.setWidget(filledEditor);
    filled.resize(150, 120);

    EXPECT_EQ(render(painted), render(filled));
    EXPECT_EQ(render(*paintedEditor), picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

} // namespace
