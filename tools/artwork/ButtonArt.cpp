/*
 * Paints a one-column strip of button cells into the caller's image, one state per row.
 * drawButtonStrip chooses each row's state and drawButtonCell paints it in three steps: a face and
 * bevel by state, an LED in a dark bezel, and a caption centred to the right of the LED. Lit and
 * pressed rows show litCaption, while unlit and disabled rows show unlitCaption.
 */
#include "ArtworkPainters.h"
#include "ArtworkStyle.h"
#include "PixelFont.h"

#include <QPainter>

namespace NS_Artwork::Painters {

using namespace Style;

namespace {

enum class ButtonState
{
    Lit,
    Unlit,
    Pressed,
    Disabled
};

// The LED sits in a dark bezel at the left; the caption is centred in the space right of it.
constexpr int kLedX = 3;
constexpr int kLedY = 3;
constexpr int kLedSize = 3;
constexpr int kCaptionLeft = 8;
constexpr int kCaptionRightMargin = 2;
constexpr int kCaptionY = 2;

void drawButtonCell(QPainter& p, const QRect& cell, ButtonState state, const ButtonLook& look)
{
    const QRect face = cell;
    // A pressed face sinks: dark top and left edges, content one pixel down and right.
    const int shift = state == ButtonState::Pressed ? 1 : 0;
    switch (state) {
    case ButtonState::Lit:
    case ButtonState::Unlit:
        p.fillRect(face.adjusted(1, 1, -1, -1), kFace);
        bevel(p, face, kFaceLight, kFaceShadow);
        break;
    case ButtonState::Pressed:
        p.fillRect(face.adjusted(1, 1, -1, -1), dimmed(kFace, 0.75));
        bevel(p, face, kFaceShadow, dimmed(kFaceLight, 0.8));
        break;
    case ButtonState::Disabled:
        p.fillRect(face.adjusted(1, 1, -1, -1), kFaceDisabled);
        bevel(p, face, kEdgeDisabled, kEdgeDisabled);
        break;
    }

    // With the cell at the origin, the LED covers x 3 to 5, its bezel 2 to 6, and the caption area
    // starts at 8, leaving one pixel of face between them.
    const QRect led(face.left() + kLedX + shift, face.top() + kLedY + shift, kLedSize, kLedSize);
    p.fillRect(led.adjusted(-1, -1, 1, 1), kFaceShadow);
    QColor ledColour;
    QColor caption;
    QString text = look.litCaption;
    switch (state) {
    case ButtonState::Lit:
        ledColour = look.led;
        caption = kText;
        break;
    case ButtonState::Unlit:
        ledColour = dimmed(look.led, 0.22);
        caption = kTextDim;
        text = look.unlitCaption;
        break;
    case ButtonState::Pressed:
        ledColour = dimmed(look.led, 0.55);
        caption = kFocus;
        break;
    case ButtonState::Disabled:
        ledColour = QColor(52, 54, 58);
        caption = kTextDisabled;
        text = look.unlitCaption;
        break;
    }
    p.fillRect(led, ledColour);
    if (state == ButtonState::Lit) {
        // A hot centre makes a lit LED read as light, not just as colour.
        const QColor hot((ledColour.red() + 255) / 2, (ledColour.green() + 255) / 2, (ledColour.blue() + 255) / 2);
        p.fillRect(led.left() + 1, led.top() + 1, 1, 1, hot);
    }

    const PixelFont& font = PixelFont::small();
    const int space = face.width() - kCaptionLeft - kCaptionRightMargin;
    // Centring example: for a 40-pixel face, space is 40 - 8 - 2 = 30; an 18-pixel caption gives x
    // = 8 + 6 = 14. An odd remainder is rounded towards the left.
    const int x = face.left() + kCaptionLeft + (space - font.textWidth(text)) / 2 + shift;
    font.draw(p, x, face.top() + kCaptionY + shift, text, caption);
}

} // namespace

void drawButtonStrip(QImage& strip, int rows, const ButtonLook& look)
{
    QPainter p(&strip);
    const ButtonState on = look.rowZeroLit ? ButtonState::Lit : ButtonState::Unlit;
    const ButtonState off = look.rowZeroLit ? ButtonState::Unlit : ButtonState::Lit;
    for (int row = 0; row < rows; ++row) {
        ButtonState state = off; // rows no widget reads repeat the off row
        // Row 0 is checked first and the last row second. So one row gives only the on state,
        // three rows make row 2 disabled, and the pressed row appears only from four rows up.
        if (row == 0)
            state = on;
        else if (row == rows - 1)
            state = ButtonState::Disabled;
        else if (row == 2)
            state = ButtonState::Pressed;
        drawButtonCell(p, cellRect(strip, rows, row), state, look);
    }
}

} // namespace NS_Artwork::Painters
