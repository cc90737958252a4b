#include "TextSliderPage.h"

#include "GalleryPage.h"
#include "GalleryStyle.h"

#include <CTextSlider.h>

#include <QWidget>

namespace {

struct Look {
    QString caption;
    QString text;
    QColor panel;
    bool focused = false;
    bool disabled = false;
};

// One 48 x 16 text slider showing `look.text` (as the memory API's display table would give it),
// with the focus rectangle and the grey disabled look on, grabbed as the user would see it.
QImage grabSlider(const Look& look)
{
    QWidget panel;
    panel.setFixedSize(48, 16);
    CTextSlider* slider = new CTextSlider(-64, 63, 8, 0, &panel, "gallery");
    slider->setGeometry(0, 0, 48, 16);
    QPalette colours = slider->palette();
    colours.setColor(QPalette::Window, look.panel);
    colours.setColor(QPalette::WindowText, GalleryStyle::kCaption);
    slider->setPalette(colours);
    slider->setEnableFocusRect(true);
    slider->setGreyOnDisable(true);
    slider->ensurePolished();
    slider->setValueText(look.text);
    slider->setEnabled(!look.disabled);
    // The focus is painted straight onto the widget, not into its kept face: the face is rebuilt
    // with the focus held so that the grab shows it.
    if (look.focused)
        GalleryStyle::focusOnActivePanel(panel, slider);
    slider->updateErasePixmap(nullptr);
    return GalleryPage::grab(panel, nullptr);
}

struct Row {
    QString title;
    QVector<Look> looks;
};

} // namespace

QImage textSliderPage()
{
    const QColor dark = GalleryStyle::kPanelDark;
    const QColor light = GalleryStyle::kPanelLight;
    const QVector<Row> rows = {
        {QStringLiteral("Texts of the numeric fields"),
         {{QStringLiteral("note shift"), QStringLiteral("+12"), dark},
          {QStringLiteral("detune"), QStringLiteral("-6.4"), dark},
          {QStringLiteral("level"), QStringLiteral("-12.0dB"), dark},
          {QStringLiteral("match label"), QStringLiteral("Off"), dark},
          {QStringLiteral("light panel"), QStringLiteral("64"), light}}},
        {QStringLiteral("Looks"),
         {{QStringLiteral("focused"), QStringLiteral("+12"), dark, true},
          {QStringLiteral("disabled, grey"), QStringLiteral("+12"), dark, false, true}}},
    };

    QVector<GalleryPage::Row> cells;
    for (const Row& row : rows) {
        GalleryPage::Row cellRow{row.title, {}};
        for (const Look& look : row.looks)
            cellRow.cells.append({grabSlider(look), look.caption});
        cells.append(cellRow);
    }
    return GalleryPage::compose(QStringLiteral("CTextSlider"),
                                QStringLiteral("the text slider drawn by itself, at 3 times its size"), cells);
}
