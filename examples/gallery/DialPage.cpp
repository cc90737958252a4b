/*
 * Renders the CDial gallery page. Each Look in a Row becomes one real dial, built on a throwaway
 * striped panel and grabbed as an image. Each image goes with its caption to GalleryPage::compose,
 * which enlarges the cells and lays them out. grabDial owns the whole life of a dial, from artwork
 * strip to grab, so no widget outlives its cell. Only the focused look goes through the panel
 * activation in GalleryPage::grab.
 */
#include "DialPage.h"

#include "GalleryPage.h"
#include "GalleryStyle.h"

#include <Artwork.h>
#include <CDial.h>

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

using namespace GalleryStyle;

// Options of one dial picture. Rows fill them by aggregate initialisation, so any trailing field a
// row leaves out keeps its default here, and disabledRow stays -1 unless the look names a row.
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
    // The 8 by 8 tile is dark with its top four lines light, so repeating it gives horizontal
    // bands four pixels tall.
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
    // The dial is parented to the stack panel, so it is deleted with the panel when grabDial
    // returns.
    CDial* dial = new CDial(&panel, "gallery");
    dial->setCombinedImage(QPixmap::fromImage(NS_Artwork::renderArtwork(strip)));
    dial->setnSubImages(NS_Artwork::findArtwork(strip)->rows);
    dial->setRange(0, 127);
    dial->setValue(look.value);
    dial->setdisabledImageIndex(look.disabledRow);
    dial->setTransparent(look.transparent);
    dial->setFocusColor(QColor(255, 170, 0));
    // The dial is polished before its size is read. The panel is that size plus kPanelPadding on
    // each side, so a dial 40 wide gives a panel 52 wide.
    dial->ensurePolished();
    dial->move(kPanelPadding, kPanelPadding);
    panel.setFixedSize(dial->size() + QSize(2 * kPanelPadding, 2 * kPanelPadding));
    dial->setEnabled(!look.disabled);
    return GalleryPage::grab(panel, look.focused ? dial : nullptr);
}

struct Row {
    QString title;
    QString strip;
    QVector<Look> looks;
};

} // namespace

QImage dialPage()
{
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

    QVector<GalleryPage::Row> cells;
    for (const Row& row : rows) {
        GalleryPage::Row cellRow{row.title, {}};
        for (const Look& look : row.looks)
            cellRow.cells.append({grabDial(row.strip, look), look.caption});
        cells.append(cellRow);
    }
    return GalleryPage::compose(QStringLiteral("CDial"),
                                QStringLiteral("the dial drawn by itself on a striped panel, at 3 times its size"),
                                cells);
}
