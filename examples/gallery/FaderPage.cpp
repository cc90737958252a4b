/*
 * Renders the CFader gallery page. Each Look becomes a fader flipped over 0..127 and mounted on
 * the piece of a mixer strip that its Mount cuts out. The fader is grabbed and passed with its
 * caption to GalleryPage::compose. The panel is exactly the size of the fader rectangle, so the
 * grab has no padding around the fader and its strip background. Only a focused look is grabbed
 * through the activating path of GalleryPage::grab.
 */
#include "FaderPage.h"

#include "GalleryPage.h"

#include <Artwork.h>
#include <CFader.h>

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {



// Where a strip's fader stands: the strip, its thumb and the fader's rectangle on it.
struct Mount {
    QString strip;
    QString thumb;
    QRect fader;
};

// The rectangle is given in pixels of the strip image, and it is 20 by 132 for both mounts.
// grabFader crops the strip to it and sizes both the panel and the fader from it.
const Mount kChannel{QStringLiteral("pirel_ChannelStrip.png"), QStringLiteral("pirel_SliderKnob.png"),
                     QRect(13, 350, 20, 132)};
const Mount kMaster{QStringLiteral("pirel_MasterStrip.png"), QStringLiteral("pirel_MasterSliderKnob.png"),
                    QRect(37, 276, 20, 132)};

struct Look {
    QString caption;
    int value = 0;
    bool focused = false;
    bool disabled = false;
};

// One flipped fader 0..127 over its part of the strip, grabbed as the user would see it.
QImage grabFader(const Mount& mount, const Look& look)
{
    QWidget panel;
    panel.setFixedSize(mount.fader.size());
    CFader* fader = new CFader(&panel, "gallery");
    fader->setGeometry(QRect(QPoint(0, 0), mount.fader.size()));
    fader->setThumbImage(QPixmap::fromImage(NS_Artwork::renderArtwork(mount.thumb)));
    fader->setnSubImages(NS_Artwork::findArtwork(mount.thumb)->rows);
    // The fader's pixmap is the cropped part of the strip, so the thumb is drawn over that same
    // piece of the strip.
    fader->setPixmap(QPixmap::fromImage(NS_Artwork::renderArtwork(mount.strip).copy(mount.fader)));
    fader->setFlipValues(true);
    fader->setMinValue(0);
    // The range is set before the value, so every look's value, from 0 up to 127, lies inside it.
    fader->setMaxValue(127);
    fader->setValue(look.value);
    fader->setFocusColor(QColor(255, 170, 0));
    fader->ensurePolished();
    fader->setEnabled(!look.disabled);
    return GalleryPage::grab(panel, look.focused ? fader : nullptr);
}

struct Row {
    QString title;
    Mount mount;
    QVector<Look> looks;
};

} // namespace

QImage faderPage()
{
    // Every cell is grabbed while these rows are built. The second row reuses kChannel to show the
    // looks at 96 on the same strip as the value sweep.
    const QVector<Row> rows = {
        {QStringLiteral("pirel_SliderKnob.png on the channel strip, flipped, values 0 to 127"),
         kChannel,
         {{QStringLiteral("0"), 0},
          {QStringLiteral("32"), 32},
          {QStringLiteral("64"), 64},
          {QStringLiteral("96"), 96},
          {QStringLiteral("127"), 127}}},
        {QStringLiteral("Looks at 96"),
         kChannel,
         {{QStringLiteral("focused"), 96, true}, {QStringLiteral("disabled"), 96, false, true}}},
        {QStringLiteral("pirel_MasterSliderKnob.png on the master strip"),
         kMaster,
         {{QStringLiteral("0"), 0}, {QStringLiteral("100"), 100}, {QStringLiteral("127"), 127}}},
    };

    QVector<GalleryPage::Row> cells;
    for (const Row& row : rows) {
        GalleryPage::Row cellRow{row.title, {}};
        for (const Look& look : row.looks)
            cellRow.cells.append({grabFader(row.mount, look), look.caption});
        cells.append(cellRow);
    }
    return GalleryPage::compose(QStringLiteral("CFader"),
                                QStringLiteral("the fader drawn by itself over its strip, at 3 times its size"),
                                cells);
}
