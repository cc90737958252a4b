#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// The caption under a detail window's cell is drawn straight over the page picture, whose panels
// are dark: it takes a light grey of its own so that it reads there.
inline void setCellCaptionColour(QWidget* caption)
{
    QPalette colours = caption->palette();
    colours.setColor(QPalette::WindowText, QColor(190, 196, 204));
    caption->setPalette(colours);
}
