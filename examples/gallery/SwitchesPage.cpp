/*
 * Renders the Switches page: on-off buttons, a radio choice, a state display and a pixmap
 * switcher, each built on its own panel through grabPanel and enlarged three times. Unlike the
 * other pages, it lays out and paints itself instead of using GalleryPage::compose. It makes two
 * passes over the same rows, so the measured size and the painted positions agree. grabPanel
 * activates the panel only when the builder returns a widget to focus.
 */
#include "SwitchesPage.h"

#include "GalleryStyle.h"

#include <Artwork.h>
#include <COnOffButton.h>
#include <CPixmapSwitcher.h>
#include <CRadioButton.h>
#include <PixelFont.h>
#include <StateDisplayWidget.h>

#include <QApplication>
#include <QButtonGroup>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace {

using namespace GalleryStyle;

QPixmap strip(const char* name)
{
    return QPixmap::fromImage(NS_Artwork::renderArtwork(QString::fromLatin1(name)));
}

// A panel holding what `build` puts on it, grabbed as the user sees it; `focus` gets the focus of
// the activated panel.
QImage grabPanel(const std::function<QWidget*(QWidget& panel)>& build)
{
    QWidget panel;
    panel.setAutoFillBackground(true);
    QPalette palette = panel.palette();
    palette.setColor(QPalette::Window, kPanelDark);
    panel.setPalette(palette);
    QWidget* focus = build(panel);
    QRect used;
    // Every direct child widget counts towards the panel size, windows included. The QButtonGroup
    // is a QObject and not a QWidget, so findChildren does not return it.
    for (QWidget* child : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        used |= child->geometry();
    panel.setFixedSize(used.size() + QSize(2 * kPanelPadding, 2 * kPanelPadding));
    if (focus)
        focusOnActivePanel(panel, focus);
    return panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Fields are filled by position: on, pressed, disabled, disableRow, focused. For example, {true,
// false, true} is a checked button that is disabled, and a fourth true also asks for the disable
// row.
struct ButtonLook {
    bool on = false;
    bool pressed = false;
    bool disabled = false;
    bool disableRow = false;
    bool focused = false;
};

QImage onOffButton(const char* name, const ButtonLook& look)
{
    return grabPanel([&](QWidget& panel) -> QWidget* {
        auto* button = new COnOffButton(&panel, "gallery");
        button->setCombinedImage(strip(name));
        button->setnSubImages(NS_Artwork::findArtwork(QString::fromLatin1(name))->rows);
        button->setHasDisableImage(look.disableRow);
        button->setFocusColor(QColor(255, 170, 0));
        button->ensurePolished();
        button->move(kPanelPadding, kPanelPadding);
        button->setChecked(look.on);
        button->setEnabled(!look.disabled);
        if (look.pressed) {
            // A left-button press at (2, 2) in the button's own coordinates is sent with no
            // release after it, so the grab is taken while the press is still in effect.
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(button, &press);
        }
        return look.focused ? button : nullptr;
    });
}

// Three radios of one choice, the second selected.
QImage radioChoice(bool disabled)
{
    return grabPanel([&](QWidget& panel) -> QWidget* {
        auto* group = new QButtonGroup(&panel);
        for (int i = 0; i < 3; ++i) {
            auto* radio = new CRadioButton(&panel, "gallery");
            const QPixmap tabs = strip(qPrintable(QStringLiteral("pirel_Prt-%1-TabBtn.png").arg(i)));
            radio->setCombinedImage(tabs);
            radio->setnSubImages(3);
            // Each radio is one row of its three-row tab strip: the strip's full width and a third
            // of its height. Each radio sits 2 pixels right of the last, at x = 6 + i × (width +
            // 2).
            radio->setFixedSize(tabs.width(), tabs.height() / 3);
            radio->move(kPanelPadding + i * (tabs.width() + 2), kPanelPadding);
            radio->setOnValue(i);
            radio->setEnabled(!disabled);
            // The radio joins the group before it is checked. QButtonGroup is exclusive by
            // default, so only the second radio ends up checked.
            group->addButton(radio);
            radio->setChecked(i == 1);
        }
        return nullptr;
    });
}

QImage stateDisplay(int value)
{
    return grabPanel([&](QWidget& panel) -> QWidget* {
        auto* display = new StateDisplayWidget(&panel, "gallery");
        display->setCombinedImage(strip("pirel_OFF_PRL.png"));
        display->setnSubImages(5);
        display->ensurePolished();
        display->move(kPanelPadding, kPanelPadding);
        // The strip has five subimages, and each cell passes its value (0, 1, 2 or 9) unchanged to
        // setValue.
        display->setValue(value);
        return nullptr;
    });
}

QImage switcher(int row, bool paletteMode)
{
    return grabPanel([&](QWidget& panel) -> QWidget* {
        auto* tabs = new CPixmapSwitcher(&panel, "gallery");
        tabs->setCombinedImage(strip("pirel_Com-1-TabBtn.png"));
        tabs->setnSubImages(3);
        tabs->setUsesPalleteBitmap(paletteMode);
        tabs->setFrameStyle(QFrame::NoFrame);
        tabs->ensurePolished();
        tabs->move(kPanelPadding, kPanelPadding);
        // For row 0 the switcher first goes to row 1 and then back to 0; for any other row it
        // first goes to row 0.
        if (paletteMode)
            tabs->setCurrentImage(row == 0 ? 1 : 0); // palette mode shows a row once it changed
        tabs->setCurrentImage(row);
        return nullptr;
    });
}

struct Item {
    QString caption;
    QImage image;
};

struct Row {
    QString title;
    QVector<Item> items;
};

} // namespace

QImage switchesPage()
{
    const PixelFont& font = PixelFont::regular();
    // Enlarges by kScale with no smoothing, so a 20 by 20 grab becomes 60 by 60 with hard pixel
    // edges.
    const auto enlarged = [](const QImage& image) {
        return image.scaled(image.size() * kScale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    };
    const QVector<Row> rows = {
        {QStringLiteral("COnOffButton, pirel_MuteBtn.png"),
         {{QStringLiteral("off: row 1"), onOffButton("pirel_MuteBtn.png", {})},
          {QStringLiteral("on: row 0"), onOffButton("pirel_MuteBtn.png", {true})},
          {QStringLiteral("pressed: row 2"), onOffButton("pirel_MuteBtn.png", {false, true})},
          {QStringLiteral("focused"), onOffButton("pirel_MuteBtn.png", {true, false, false, false, true})}}},
        {QStringLiteral("COnOffButton, pirel_SoloBtn.png, enabled and disabled"),
         {{QStringLiteral("off"), onOffButton("pirel_SoloBtn.png", {})},
          {QStringLiteral("on"), onOffButton("pirel_SoloBtn.png", {true})},
          {QStringLiteral("grey"), onOffButton("pirel_SoloBtn.png", {true, false, true})},
          {QStringLiteral("disabled row"), onOffButton("pirel_SoloBtn.png", {true, false, true, true})}}},
        {QStringLiteral("CRadioButton, three of one choice"),
         {{QStringLiteral("second chosen"), radioChoice(false)}, {QStringLiteral("disabled"), radioChoice(true)}}},
        {QStringLiteral("StateDisplayWidget, pirel_OFF_PRL.png"),
         {{QStringLiteral("0"), stateDisplay(0)},
          {QStringLiteral("1"), stateDisplay(1)},
          {QStringLiteral("2"), stateDisplay(2)},
          {QStringLiteral("9"), stateDisplay(9)}}},
        {QStringLiteral("CPixmapSwitcher, pirel_Com-1-TabBtn.png"),
         {{QStringLiteral("row 0"), switcher(0, false)},
          {QStringLiteral("row 1"), switcher(1, false)},
          {QStringLiteral("row 2"), switcher(2, false)},
          {QStringLiteral("palette, row 2"), switcher(2, true)}}},
    };

    const int lineHeight = font.height() * kTextScale;
    const QString title = QStringLiteral("Switches");
    const QString subtitle = QStringLiteral("the widgets drawn by themselves on a panel, at 3 times their size");

    QImage page;
    // Two passes: the first measures, the second paints.
    for (int pass = 0; pass < 2; ++pass) {
        // The painter is begun only in pass 1. In pass 0 it stays inactive and no drawing call
        // reaches it.
        QPainter p;
        if (pass == 1) {
            page.fill(kSheet);
            p.begin(&page);
            font.draw(p, kMargin, kMargin, title, kTitle, kTextScale);
            font.draw(p, kMargin, kMargin + lineHeight + 4, subtitle, kCaption, kTextScale);
        }
        int y = kMargin + 2 * lineHeight + 4 + kGap;
        int width = 2 * kMargin + std::max(font.textWidth(title), font.textWidth(subtitle)) * kTextScale;
        for (const Row& row : rows) {
            if (pass == 1)
                font.draw(p, kMargin, y, row.title, kTitle, kTextScale);
            width = std::max(width, 2 * kMargin + font.textWidth(row.title) * kTextScale);
            y += lineHeight + 8;
            int x = kMargin;
            int tallest = 0;
            for (const Item& item : row.items) {
                const QImage image = enlarged(item.image);
                if (pass == 1) {
                    p.drawImage(x, y, image);
                    font.draw(p, x, y + image.height() + 6, item.caption, kCaption, kTextScale);
                }
                x += std::max(image.width(), font.textWidth(item.caption) * kTextScale) + kGap;
                tallest = std::max(tallest, image.height());
            }
            width = std::max(width, x - kGap + kMargin);
            y += tallest + 6 + lineHeight + kGap;
        }
        if (pass == 0)
            page = QImage(width, y - kGap + kMargin, QImage::Format_RGB32);
    }
    return page;
}
