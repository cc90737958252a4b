/*
 * Renders the page of list selectors in three rows: CPopup faces, the open CPopupItem grid, and
 * CPullDownMenu in text and image modes. Faces and pull-downs are built inside onPanel. It sizes a
 * padded panel around whatever the builder placed, grabs it, and gives the focus to the widget the
 * builder returns. The grid is grabbed directly rather than through onPanel. Every cell is grabbed
 * while the rows are built, and its panel is destroyed before the next cell is made.
 */
#include "SelectorsPage.h"

#include "GalleryPage.h"
#include "GalleryStyle.h"

#include <Artwork.h>
#include <CPopup.h>
#include <CPopupItem.h>
#include <CPopupLabel.h>
#include <CPullDownMenu.h>

#include <QWidget>

#include <functional>

namespace {

using namespace GalleryStyle;

// Eight semicolon-separated labels. The indexes used below count from 0, so 2 is Split, 4 is Mono
// and 5 is Poly.
const QString kModes = QStringLiteral("Single;Layer;Split;Drum;Mono;Poly;Legato;Off");

// A panel holding what `build` puts on it, sized to it; `build` answers the widget to focus.
QImage onPanel(const std::function<QWidget*(QWidget& panel)>& build)
{
    QWidget panel;
    panel.setAutoFillBackground(true);
    QPalette palette = panel.palette();
    palette.setColor(QPalette::Window, kPanelDark);
    panel.setPalette(palette);
    QWidget* focus = build(panel);
    QRect used;
    // Only direct children that are not windows count. Uniting an empty QRect with each child's
    // geometry gives their bounding box. For example, a popup at (6, 6) sized 48 by 14 gives a 60
    // by 26 panel.
    for (QWidget* child : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            used |= child->geometry();
    panel.setFixedSize(used.size() + QSize(2 * kPanelPadding, 2 * kPanelPadding));
    return GalleryPage::grab(panel, focus);
}

CPopup* modePopup(QWidget& panel)
{
    auto* popup = new CPopup(&panel, "gallery");
    popup->setGeometry(kPanelPadding, kPanelPadding, 48, 14);
    QPalette colours = popup->palette();
    colours.setColor(popup->backgroundRole(), QColor(20, 40, 90));
    popup->setPalette(colours);
    popup->setColumnsCount(4);
    popup->setGrouping(false);
    popup->setLabels(kModes);
    popup->setLabelSizeToContents(true);
    popup->setSelectText(2, false);
    popup->ensurePolished();
    return popup;
}

QImage popupFace(bool disabled, bool grey, bool focused)
{
    return onPanel([&](QWidget& panel) -> QWidget* {
        CPopup* popup = modePopup(panel);
        if (focused) {
            popup->setFocusColor(QColor(255, 170, 0));
            popup->setEnableFocusRect(true);
        }
        popup->setGreyOnDisable(grey);
        popup->setEnabled(!disabled);
        return focused ? popup : nullptr;
    });
}

QImage popupGrid()
{
    QWidget panel;
    CPopup* popup = modePopup(panel);
    // The grid is opened from a panel that is never shown, with cell 5 (Poly) highlighted. The
    // grid itself is grabbed, and cancelClose is called only after the image is taken.
    popup->dynamicPopup();
    CPopupItem* grid = popup->PopupItem();
    grid->setHighlightedItem(grid->cell(5));
    const QImage image = grid->grab().toImage().convertToFormat(QImage::Format_RGB32);
    grid->cancelClose();
    return image;
}

QImage pullDownText(bool disabled)
{
    return onPanel([&](QWidget& panel) -> QWidget* {
        auto* menu = new CPullDownMenu(&panel, "gallery");
        menu->setGeometry(kPanelPadding, kPanelPadding, 48, 14);
        // Light text, as on an editor window's dark background.
        QPalette colours = menu->palette();
        colours.setColor(menu->foregroundRole(), kCaption);
        menu->setPalette(colours);
        menu->setMenuItemList(kModes);
        // Index 4 of kModes is Mono.
        menu->indexChanged(4);
        menu->setEnabled(!disabled);
        return nullptr;
    });
}

QImage pullDownImage(int row)
{
    return onPanel([&](QWidget& panel) -> QWidget* {
        auto* menu = new CPullDownMenu(&panel, "gallery");
        menu->move(kPanelPadding, kPanelPadding);
        menu->setCombinedImage(QPixmap::fromImage(NS_Artwork::renderArtwork(QStringLiteral("pirel_OFF_PRL.png"))));
        // The strip gets five subimages to match the five items "0" to "4", so rows 0 and 3
        // requested below both exist.
        menu->setnSubImages(5);
        menu->setMenuItemList(QStringLiteral("0;1;2;3;4"));
        menu->setCurrentImage(row);
        return nullptr;
    });
}

} // namespace

QImage selectorsPage()
{
    const QVector<GalleryPage::Row> rows = {
        {QStringLiteral("CPopup"),
         {{popupFace(false, false, false), QStringLiteral("plain")},
          {popupFace(false, false, true), QStringLiteral("focused")},
          {popupFace(true, true, false), QStringLiteral("disabled, grey")},
          {popupFace(true, false, false), QStringLiteral("disabled")}}},
        {QStringLiteral("CPopupItem, 4 columns"), {{popupGrid(), QStringLiteral("cells sized to the texts, Split selected, Poly hovered")}}},
        {QStringLiteral("CPullDownMenu"),
         {{pullDownText(false), QStringLiteral("text")},
          {pullDownText(true), QStringLiteral("text, disabled")},
          {pullDownImage(0), QStringLiteral("image row 0")},
          {pullDownImage(3), QStringLiteral("image row 3")}}},
    };
    return GalleryPage::compose(QStringLiteral("CPopup, CPullDownMenu"),
                                QStringLiteral("the list selectors: faces, the open grid, text and image modes"),
                                rows);
}
