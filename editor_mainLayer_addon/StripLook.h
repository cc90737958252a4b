#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class CDial;
class CFader;
class COnOffButton;
class QFont;
class QWidget;

// The looks the mixer's two strip forms share, so a knob or a switch looks the same in both.
namespace StripLook {

// The highlight of a focused control.
QColor focusColour();
// The strips' small text face ("Helvetica" 7 pt).
QFont smallFont();

// A knob: an image strip of 29 positions on black, values 0 to 127, a number tip; strong focus
// unless told to keep the knob's own policy.
CDial* makeKnob(QWidget* parent, const char* name, const QRect& geometry, const char* strip = "pirel_knob1states.png",
                bool strongFocus = true);
// A vertical fader with the given thumb: values 0 to 255 flipped, table 0, a number tip.
CFader* makeFader(QWidget* parent, const char* name, const QRect& geometry, const char* thumb);
// A switch drawn from an image strip of `rows` images.
COnOffButton* makeSwitch(QWidget* parent, const char* name, const QRect& geometry, const char* strip, int rows,
                         bool inverted, const QColor& focus);
// A frame showing `image` as its background, without a frame line.
void setBackgroundImage(QWidget* widget, const char* image);

} // namespace StripLook
