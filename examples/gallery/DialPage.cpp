#include "DialPage.h"

#include "GalleryStyle.h"

#include <Artwork.h>
#include <CDial.h>
#include <PixelFont.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

using namespace GalleryStyle;

struct Look {
    QString caption;
    int value = 0;
    bool focused = false;
    bool disabled = false;
    int disabledRow = -1;
    bool transparent = false;
};

// A striped panel so that what a mask cuts away shows.
QBrush panelBrush()
{
    QPixmap tile(8, 8);
    tile.fill(kPanelDark);
    QPainter painter(&tile);
    painter.fillRect(0, 0, 8, 4, kPanelLight);
    return QBrush(tile);
}

// One dial on a panel, grabbed as the user would see it.
QImage grabDial(const QString& strip, const Look& look)
{
    QWidget panel;
    panel.setAutoFillBackground(true);
    QPalette palette = panel.palette();
    palette.setBrush(QPalette::Window, panelBrush());
    panel.setPalette(palette);
    CDial* dial = new CDial(&panel, "gallery");
    dial->setCombinedImage(QPixmap::fromImage(NS_Artwork::renderArtwork(strip)));
    dial->setnSubImages(NS_Artwork::findArtwork(strip)->rows);
    dial->setRange(0, 127);
    dial->setValue(look.value);
    dial->setdisabledImageIndex(look.disabledRow);
    dial->setTransparent(look.transparent);
    dial->setFocusColor(QColor(255, 170, 0));
    dial->ensurePolished();
    dial->move(kPanelPadding, kPanelPadding);
    panel.setFixedSize(dial->size() + QSize(2 * kPanelPadding, 2 * kPanelPadding));
    dial->setEnabled(!look.disabled);
    if (look.focused)
        focusOnActivePanel(panel, dial);
    return panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage enlarged(const QImage& image)
{
    return image.scaled(image.size() * kScale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

struct Row {
    QString title;
    QString strip;
    QVector<Look> looks;
};

} // namespace

QImage dialPage()
{
    const PixelFont& font = PixelFont::regular();
    const QVector<Row> rows = {
        {QStringLiteral("pirel_knob2states.png, values 0 to 127"),
         QStringLiteral("pirel_knob2states.png"),
         {{QStringLiteral("0"), 0},
          {QStringLiteral("32"), 32},
          {QStringLiteral("64"), 64},
          {QStringLiteral("96"), 96},
          {QStringLiteral("127"), 127}}},
        {QStringLiteral("pirel_knob1states.png, values 0 to 127"),
         QStringLiteral("pirel_knob1states.png"),
         {{QStringLiteral("0"), 0},
          {QStringLiteral("32"), 32},
          {QStringLiteral("64"), 64},
          {QStringLiteral("96"), 96},
          {QStringLiteral("127"), 127}}},
        {QStringLiteral("Looks at 96"),
         QStringLiteral("pirel_knob2states.png"),
         {{QStringLiteral("focused"), 96, true},
          {QStringLiteral("disabled"), 96, false, true},
          {QStringLiteral("disabled row 0"), 96, false, true, 0},
          {QStringLiteral("transparent"), 96, false, false, -1, true}}},
    };

    const int lineHeight = font.height() * kTextScale;
    const QString title = QStringLiteral("CDial");
    const QString subtitle = QStringLiteral("the dial drawn by itself on a striped panel, at 3 times its size");

    // Lay out first, then paint.
    struct Placed {
        QImage image;
        QString caption;
        QPoint at;
    };
    QVector<Placed> placed;
    QVector<QPair<QString, int>> titles;
    int y = kMargin + 2 * lineHeight + 4 + kGap;
    int width = 2 * kMargin + std::max(font.textWidth(title), font.textWidth(subtitle)) * kTextScale;
    for (const Row& row : rows) {
        titles.append({row.title, y});
        y += lineHeight + 8;
        int x = kMargin;
        int tallest = 0;
        for (const Look& look : row.looks) {
            const QImage image = enlarged(grabDial(row.strip, look));
            const int cellWidth = std::max(image.width(), font.textWidth(look.caption) * kTextScale);
            placed.append({image, look.caption, QPoint(x, y)});
            x += cellWidth + kGap;
            tallest = std::max(tallest, image.height());
        }
        width = std::max(width, x - kGap + kMargin);
        y += tallest + 6 + lineHeight + kGap;
    }
    const int height = y - kGap + kMargin;

    QImage page(width, height, QImage::Format_RGB32);
    page.fill(kSheet);
    QPainter p(&page);
    font.draw(p, kMargin, kMargin, title, kTitle, kTextScale);
    font.draw(p, kMargin, kMargin + lineHeight + 4, subtitle, kCaption, kTextScale);
    for (const auto& t : titles)
        font.draw(p, kMargin, t.second, t.first, kTitle, kTextScale);
    for (const Placed& item : placed) {
        p.drawImage(item.at, item.image);
        font.draw(p, item.at.x(), item.at.y() + item.image.height() + 6, item.caption, kCaption, kTextScale);
    }
    return page;
}
