#include "FaderPage.h"

#include <Artwork.h>
#include <CFader.h>
#include <PixelFont.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kScale = 3;
constexpr int kMargin = 16;
constexpr int kGap = 16;
constexpr int kTextScale = 2;

const QColor kSheet(46, 48, 53);
const QColor kTitle(0, 255, 255);
const QColor kCaption(200, 204, 210);

// Where a strip's fader stands: the strip, its thumb and the fader's rectangle on it.
struct Mount {
    QString strip;
    QString thumb;
    QRect fader;
};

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
    fader->setPixmap(QPixmap::fromImage(NS_Artwork::renderArtwork(mount.strip).copy(mount.fader)));
    fader->setFlipValues(true);
    fader->setMinValue(0);
    fader->setMaxValue(127);
    fader->setValue(look.value);
    fader->setFocusColor(QColor(255, 170, 0));
    fader->ensurePolished();
    fader->setEnabled(!look.disabled);
    if (look.focused) {
        panel.show();
        panel.activateWindow();
        QElapsedTimer waited;
        waited.start();
        while (!panel.isActiveWindow() && waited.elapsed() < 2000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        fader->setFocus();
    }
    return panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

struct Row {
    QString title;
    Mount mount;
    QVector<Look> looks;
};

} // namespace

QImage faderPage()
{
    const PixelFont& font = PixelFont::regular();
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

    const int lineHeight = font.height() * kTextScale;
    const QString title = QStringLiteral("CFader");
    const QString subtitle = QStringLiteral("the fader drawn by itself over its strip, at 3 times its size");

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
        width = std::max(width, 2 * kMargin + font.textWidth(row.title) * kTextScale);
        y += lineHeight + 8;
        int x = kMargin;
        int tallest = 0;
        for (const Look& look : row.looks) {
            const QImage grabbed = grabFader(row.mount, look);
            const QImage image = grabbed.scaled(grabbed.size() * kScale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            placed.append({image, look.caption, QPoint(x, y)});
            x += std::max(image.width(), font.textWidth(look.caption) * kTextScale) + kGap;
            tallest = std::max(tallest, image.height());
        }
        width = std::max(width, x - kGap + kMargin);
        y += tallest + 6 + lineHeight + kGap;
    }

    QImage page(width, y - kGap + kMargin, QImage::Format_RGB32);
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
