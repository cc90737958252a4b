#include "ArtworkPainters.h"
#include "ArtworkStyle.h"

#include <QPainter>

namespace NS_Artwork::Painters {

using namespace Style;

namespace {

// Glyphs are drawn pixel by pixel from letter maps: at 16 pixels a hand-placed pixel reads better
// than any scaled shape. Every coloured part has a dark outline, so a glyph reads on a light
// toolbar and on a dark one.
QColor paletteColour(char letter)
{
    switch (letter) {
    case 'K': return kGround;               // the ground around an opaque glyph's corners
    case 'k': return QColor(16, 17, 20);    // outline
    case 'l': return kFaceLight;            // a panel's lit rim
    case 'b': return kFace;                 // panel face
    case 'g': return QColor(120, 126, 136); // grey
    case 'G': return QColor(176, 182, 190); // light grey
    case 'w': return QColor(236, 240, 240); // paper
    case 'c': return kText;                 // the editor's cyan
    case 'd': return QColor(0, 110, 120);   // dark cyan
    case 'o': return kPartNumber;           // orange
    case 'y': return QColor(255, 196, 64);  // folder front
    case 'Y': return QColor(196, 132, 28);  // folder back
    default: return QColor(0, 0, 0, 0);
    }
}

// Rows left out at the end are blank.
struct GlyphMap
{
    const char* rows[16];
};

const GlyphMap kOpen = {{
    "................",
    "................",
    "................",
    ".kkkk...........",
    "kYYYYk..........",
    "kYYYYYkkkkkkk...",
    "kYYYYYYYYYYYYk..",
    "kYYkkkkkkkkkkkkk",
    "kYkyyyyyyyyyyyyk",
    "kYkyyyyyyyyyyyk.",
    "kkyyyyyyyyyyyyk.",
    "kkyyyyyyyyyyyk..",
    "kyyyyyyyyyyyyk..",
    "kkkkkkkkkkkkk...",
    "................",
    "................",
}};

// 15 columns: the save glyph is one pixel narrower than the others.
const GlyphMap kSave = {{
    "...............",
    "kkkkkkkkkkkkkk.",
    "kddkGGGGGGkddk.",
    "kddkGGGkGGkdddk",
    "kddkGGGkGGkdddk",
    "kddkGGGGGGkdddk",
    "kdddkkkkkkddddk",
    "kdddddddddddddk",
    "kddkkkkkkkkkddk",
    "kdkwwwwwwwwwkdk",
    "kdkwgggggggwkdk",
    "kdkwwwwwwwwwkdk",
    "kdkwgggggggwkdk",
    "kdkwwwwwwwwwkdk",
    "kkkkkkkkkkkkkkk",
    "...............",
}};

const GlyphMap kSetup = {{
    "................",
    "......kkkk......",
    "...kk.kGGk.kk...",
    "..kGGkkGGkkGGk..",
    "..kGGGGGGGGGGk..",
    "...kGGGkkGGGk...",
    ".kkkGGk..kGGkkk.",
    ".kGGGk....kGGGk.",
    ".kGGGk....kGGGk.",
    ".kkkGGk..kGGkkk.",
    "...kGGGkkGGGk...",
    "..kGGGGGGGGGGk..",
    "..kGGkkGGkkGGk..",
    "...kk.kGGk.kk...",
    "......kkkk......",
    "................",
}};

// What a user reads at a glance, as everywhere else: an arrow down into a tray fetches (receive:
// the instrument's multi comes into the editor), an arrow up out of it sends (transmit: the
// editor's multi goes out to the instrument). The tray stands for this computer; it lies under
// both arrows and takes rows 9 to 14. Receiving brings in the editor's cyan, transmitting sends
// out orange.
const GlyphMap kTray = {{
    "kkk..........kkk",
    "kGk..........kGk",
    "kGk..........kGk",
    "kGkkkkkkkkkkkkGk",
    "kGGGGGGGGGGGGGGk",
    "kkkkkkkkkkkkkkkk",
}};
constexpr int kTrayTop = 9;

const GlyphMap kTransmit = {{
    "................",
    ".......kk.......",
    "......kook......",
    ".....kooook.....",
    "....kooooook....",
    "...kooooooook...",
    "..kkkkkookkkkk..",
    "......kook......",
    "......kook......",
    "......kook......",
    "......kkkk......",
}};

const GlyphMap kReceive = {{
    "................",
    "......kkkk......",
    "......kcck......",
    "......kcck......",
    "......kcck......",
    "..kkkkkcckkkkk..",
    "...kcccccccck...",
    "....kcccccck....",
    ".....kcccck.....",
    "......kcck......",
    ".......kk.......",
}};

// Opaque: three faders on a panel.
const GlyphMap kMixer = {{
    "kkkkkkkkkkkkkkkk",
    "kbbbbbbbbbbbbbbk",
    "kbbkbbbkbbbkbbbk",
    "kbbkbbGGGbbkbbbk",
    "kbbkbbcccbbkbbbk",
    "kbbkbbGGGbbkbbbk",
    "kbbkbbbkbbGGGbbk",
    "kbbkbbbkbbcccbbk",
    "kbbkbbbkbbGGGbbk",
    "kbGGGbbkbbbkbbbk",
    "kbcccbbkbbbkbbbk",
    "kbGGGbbkbbbkbbbk",
    "kbbkbbbkbbbkbbbk",
    "kbbkbbbkbbbkbbbk",
    "kbbbbbbbbbbbbbbk",
    "kkkkkkkkkkkkkkkk",
}};

const GlyphMap kEdit = {{
    "................",
    "...........kkkk.",
    "..........kkook.",
    ".........kkoook.",
    "........kkyookk.",
    ".......kkyyykk..",
    "......kkyyykk...",
    ".....kkyyykk....",
    "....kkyyykk.....",
    "...kkyyykk......",
    "..kkyyykk.......",
    ".kkwwykk........",
    ".kwwwkk.........",
    ".kkwkk..........",
    "..kkk...........",
    "................",
}};

// Store: an arrow puts the voice into one slot of a bank, drawn as three slots. The arrow down into
// the tray already means receiving, so storing must not look like it.
const GlyphMap kStore = {{
    "................",
    ".......kkkkkkkkk",
    ".......kGGGGGGGk",
    ".......kkkkkkkkk",
    "...k............",
    "...kk..kkkkkkkkk",
    "kkkkok.kccccccck",
    "koooookkccccccck",
    "kkkkok.kccccccck",
    "...kk..kkkkkkkkk",
    "...k............",
    ".......kkkkkkkkk",
    ".......kGGGGGGGk",
    ".......kkkkkkkkk",
    "................",
    "................",
}};

const GlyphMap kCompare = {{
    "................",
    "kkkkkkkkkk......",
    "kcccccccck......",
    "kcccccccck......",
    "kcccccccck......",
    "kccccckkkkkkkkkk",
    "kccccckooooooook",
    "kccccckooooooook",
    "kccccckooooooook",
    "kccccckooooooook",
    "kkkkkkkooooooook",
    "......kooooooook",
    "......kooooooook",
    "......kooooooook",
    "......kkkkkkkkkk",
    "................",
}};

const GlyphMap kMonitor = {{
    "................",
    "........kk......",
    ".......kGk..c...",
    "......kGGk...c..",
    ".....kGGGk....c.",
    ".kkkkGGGGk.c..c.",
    ".kGGkGGGGk..c.c.",
    ".kGGkGGGGk..c.c.",
    ".kGGkGGGGk..c.c.",
    ".kGGkGGGGk..c.c.",
    ".kkkkGGGGk.c..c.",
    ".....kGGGk....c.",
    "......kGGk...c..",
    ".......kGk..c...",
    "........kk......",
    "................",
}};

const GlyphMap kLibrary = {{
    "................",
    "................",
    "..........kkkk..",
    "..kkkk....kGGk..",
    "..kcck....kkkk..",
    "..kkkkkkkkkGGk..",
    "..kcckkookkGGk..",
    "..kcckkkkkkGGk..",
    "..kcckkookkGGk..",
    "..kcckkookkGGk..",
    "..kcckkookkGGk..",
    "..kcckkookkGGk..",
    "..kkkkkkkkkkkk..",
    "..kcckkookkGGk..",
    "..kkkkkkkkkkkk..",
    "................",
}};

// Import: an arrow from the left into a page.
const GlyphMap kImport = {{
    "................",
    ".....kkkkkkk....",
    ".....kwwwwwgk...",
    ".....kwwwwwggk..",
    ".....kkwwwwkkkk.",
    ".....kckwwwwwwk.",
    "kkkkkkcckwgggwk.",
    "ccccccccckwwwwk.",
    "ccccccccckwwwwk.",
    "kkkkkkcckwgggwk.",
    ".....kckwwwwwwk.",
    ".....kkwwwwwwwk.",
    ".....kwgggggwwk.",
    ".....kwwwwwwwwk.",
    ".....kkkkkkkkkk.",
    "................",
}};

// The editor's mark at 16 pixels, where its drawn form would blur: the dial ring, the V and the
// lit LED placed by hand.
const GlyphMap kMark = {{
    "KKllllllllllllKK",
    "KbbbbbbbbbbbbbbK",
    "lbbbbbccccbbbbbl",
    "lbbbccbbbbccbbbl",
    "lbbcbwbbbbwbcbbl",
    "lbcbbwbbbbwbbcbl",
    "lbcbbbwbbwbbbcbl",
    "lbcbbbwbbwbbbcbl",
    "lbcbbbbwwbbbbcbl",
    "lbcbbbbwwbbbbcbl",
    "lbbcbbbbbbbbcbbl",
    "lbbbcbbbbbbcbbbl",
    "lbbbbbboobbbbbbl",
    "lbbbbbbbbbbbbbbl",
    "KbbbbbbbbbbbbbbK",
    "KKllllllllllllKK",
}};

const GlyphMap& glyphMap(Glyph glyph)
{
    switch (glyph) {
    case Glyph::Open: return kOpen;
    case Glyph::Save: return kSave;
    case Glyph::Setup: return kSetup;
    case Glyph::Transmit: return kTransmit;
    case Glyph::Receive: return kReceive;
    case Glyph::Mixer: return kMixer;
    case Glyph::Edit: return kEdit;
    case Glyph::Store: return kStore;
    case Glyph::Compare: return kCompare;
    case Glyph::Monitor: return kMonitor;
    case Glyph::Library: return kLibrary;
    case Glyph::Import: return kImport;
    case Glyph::Mark: return kMark;
    }
    return kOpen;
}

} // namespace

namespace {

// '.' leaves the pixel as it is, so maps can be laid over one another on a transparent image.
void drawMap(QImage& image, const GlyphMap& map, int top = 0)
{
    for (int y = top; y < image.height() && y - top < 16 && map.rows[y - top]; ++y) {
        const char* row = map.rows[y - top];
        for (int x = 0; x < image.width() && row[x] != '\0'; ++x) {
            if (row[x] != '.')
                image.setPixelColor(x, y, paletteColour(row[x]));
        }
    }
}

} // namespace

void drawGlyph(QImage& image, Glyph glyph)
{
    if (glyph == Glyph::Transmit || glyph == Glyph::Receive)
        drawMap(image, kTray, kTrayTop);
    drawMap(image, glyphMap(glyph));
}

} // namespace NS_Artwork::Painters
