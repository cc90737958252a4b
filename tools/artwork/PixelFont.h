#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <QVector>

class QPainter;

// A bitmap font compiled into the artwork renderer, so that captions come out the same on every
// machine whatever fonts it has installed. Glyphs are drawn pixel by pixel with opaque fills.
class PixelFont
{
public:
    // Seven-pixel capitals, five-pixel lower case with two-pixel descenders, proportional widths.
    static const PixelFont& regular();
    // Five-pixel capitals and digits only, for captions on the ten-pixel buttons.
    static const PixelFont& small();

    // Rows above and including the baseline (the capital height) and rows below it.
    int ascent() const { return m_ascent; }
    int descent() const { return m_descent; }
    int height() const { return m_ascent + m_descent; }

    // Width in pixels of text drawn at scale 1: glyph widths plus one blank column between glyphs.
    int textWidth(const QString& text) const;

    // Draws text with its top-left corner at (x, y); every font pixel becomes a scale x scale square.
    void draw(QPainter& painter, int x, int y, const QString& text, const QColor& colour, int scale = 1) const;

private:
    struct Glyph
    {
        int width = 0;
        QVector<QString> rows; // '#' marks a set pixel
    };

    PixelFont(int ascent, int descent, const QHash<QChar, QVector<QString>>& glyphRows);
    const Glyph& glyph(QChar c) const;

    int m_ascent;
    int m_descent;
    QHash<QChar, Glyph> m_glyphs;
    Glyph m_missing;
};
