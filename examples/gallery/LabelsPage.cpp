/*
 * Renders the CLabelDisplay gallery page as one row of seven looks. Each look is a label reading
 * "Part 5" on a panel exactly the label's 60 by 16 size, grabbed and handed to
 * GalleryPage::compose. Only the two focused looks go through the activating grab; the others are
 * grabbed without the panel being shown.
 */
#include "LabelsPage.h"

#include "GalleryPage.h"
#include "GalleryStyle.h"

#include <CLabelDisplay.h>

#include <QPainter>
#include <QWidget>

namespace {

const QSize kLabelSize(60, 16);

// Flags of one label look, which labelsPage fills by position in the order focused, inverse,
// strip, disabled, grey. For example, "strip, disabled" sets the third and fourth flags.
struct Look {
    QString caption;
    bool focused = false;
    bool inverse = false;
    bool strip = false;
    bool disabled = false;
    bool grey = false;
};

// A two-row strip: a lit row for the enabled label, a dim one for the disabled.
QPixmap twoRowStrip()
{
    // The strip is 60 by 32: the top 16 lines are lit and the bottom 16 dim. That gives one row
    // per state, which matches the setnSubImages(2) call in grabLabel.
    QPixmap strip(kLabelSize.width(), kLabelSize.height() * 2);
    QPainter painter(&strip);
    painter.fillRect(QRect(QPoint(0, 0), kLabelSize), QColor(0x2a, 0x6f, 0x97));
    painter.fillRect(QRect(QPoint(0, kLabelSize.height()), kLabelSize), QColor(0x30, 0x38, 0x40));
    return strip;
}

QImage grabLabel(const Look& look)
{
    QWidget panel;
    panel.setFixedSize(kLabelSize);
    auto* label = new CLabelDisplay(&panel, "gallery");
    label->setGeometry(QRect(QPoint(0, 0), kLabelSize));
    // The label's own palette takes the panel colour for its window role and the caption colour
    // for its text role.
    QPalette colours = label->palette();
    colours.setColor(QPalette::Window, GalleryStyle::kPanelDark);
    colours.setColor(QPalette::WindowText, GalleryStyle::kCaption);
    label->setPalette(colours);
    label->setFocusColor(QColor(255, 140, 0));
    label->setInverseColorOnFocus(look.inverse);
    label->setGreyOnDisable(look.grey);
    if (look.strip) {
        label->setcombinedImage(twoRowStrip());
        label->setnSubImages(2);
    }
    label->setText(QStringLiteral("Part 5"));
    label->setEnabled(!look.disabled);
    if (look.focused)
        return GalleryPage::grab(panel, label);
    return GalleryPage::grab(panel, nullptr);
}

} // namespace

QImage labelsPage()
{
    const QVector<Look> looks = {
        {QStringLiteral("plain")},
        {QStringLiteral("focus tint"), true},
        {QStringLiteral("focus inverse"), true, true},
        {QStringLiteral("strip"), false, false, true},
        {QStringLiteral("strip, disabled"), false, false, true, true},
        {QStringLiteral("disabled"), false, false, false, true},
        {QStringLiteral("disabled, grey"), false, false, false, true, true},
    };
    GalleryPage::Row row{QStringLiteral("Looks"), {}};
    for (const Look& look : looks)
        row.cells.append({grabLabel(look), look.caption});
    return GalleryPage::compose(QStringLiteral("CLabelDisplay"),
                                QStringLiteral("the label display drawn by itself, at 3 times its size"), {row});
}
