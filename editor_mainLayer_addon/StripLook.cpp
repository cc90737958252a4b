/*
 * Gives the strips their common look: the focus colour, a 7-point font, and builders for knobs,
 * faders and image switches placed at fixed rectangles. Each builder makes the control, sets its
 * geometry, pointing-hand cursor, images and focus colour, and returns it. The caller then sets
 * the control's address.
 */
#include "StripLook.h"

#include <CBackgroundPainter.h>
#include <CDial.h>
#include <CFader.h>
#include <COnOffButton.h>
#include <QMimeSourceFactory.h>

#include <QFont>
#include <QPalette>
#include <QWidget>

namespace StripLook {

QColor focusColour()
{
    return QColor(155, 255, 255);
}

QFont smallFont()
{
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSize(7);
    return font;
}

CDial* makeKnob(QWidget* parent, const char* name, const QRect& geometry, const char* strip, bool strongFocus)
{
    auto* knob = new CDial(parent, name);
    knob->setGeometry(geometry);
    knob->setCursor(Qt::PointingHandCursor);
    QPalette palette = knob->palette();
    palette.setColor(QPalette::Window, Qt::black);
    knob->setPalette(palette);
    knob->setCombinedImage(fromMimeSource(QString::fromLatin1(strip)));
    // The 29 sub-images of the strip picture are the knob positions across the value range 0 to
    // 127.
    knob->setnSubImages(29);
    knob->setTransparent(true);
    knob->setMinValue(0);
    knob->setMaxValue(127);
    knob->setNumberToolTip(true);
    knob->setFocusColor(focusColour());
    // Without strongFocus the knob keeps its default focus policy, as the master EQ knobs do.
    if (strongFocus)
        knob->setFocusPolicy(Qt::StrongFocus);
    return knob;
}

CFader* makeFader(QWidget* parent, const char* name, const QRect& geometry, const char* thumb)
{
    auto* fader = new CFader(parent, name);
    fader->setGeometry(geometry);
    fader->setCursor(Qt::PointingHandCursor);
    fader->setThumbImage(fromMimeSource(QString::fromLatin1(thumb)));
    // Faders start at 0 on a range of 0 to 255, unlike the knobs' 0 to 127.
    fader->setRange(0, 255);
    fader->setValue(0);
    fader->setFlipValues(true);
    fader->setTableId(0);
    fader->setFocusPolicy(Qt::StrongFocus);
    fader->setNumberToolTip(true);
    fader->setFocusColor(focusColour());
    return fader;
}

COnOffButton* makeSwitch(QWidget* parent, const char* name, const QRect& geometry, const char* strip, int rows,
                         bool inverted, const QColor& focus)
{
    auto* button = new COnOffButton(parent, name);
    button->setGeometry(geometry);
    button->setCursor(Qt::PointingHandCursor);
    button->setCombinedImage(fromMimeSource(QString::fromLatin1(strip)));
    // rows is how many sub-images the strip picture holds: 6 for most switches, 5 for the
    // insertion and master-effect switches.
    button->setnSubImages(rows);
    button->setInvertedLogic(inverted);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setFocusColor(focus);
    return button;
}

void setBackgroundImage(QWidget* widget, const char* image)
{
    CBackgroundPainter::apply(widget, fromMimeSource(QString::fromLatin1(image)));
}

} // namespace StripLook
