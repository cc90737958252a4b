#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <QRect>

class QPainter;

// The one dark hardware-panel look shared by every strip, and the small drawing steps the strips
// have in common. Everything is drawn on whole pixels with opaque fills, so that each strip is
// crisp at 1:1 and the same on every machine.
namespace NS_Artwork::Style {

// Colours the editor's forms use around the artwork.
inline const QColor kGround(0, 0, 0);
inline const QColor kText(0, 255, 255);
inline const QColor kFocus(155, 255, 255);
inline const QColor kTextDim(0, 128, 128);
inline const QColor kPartNumber(255, 85, 0);

// Panel greys, from the face of a raised control to its shadow edge.
inline const QColor kFace(36, 38, 43);
inline const QColor kFaceLight(74, 79, 87);
inline const QColor kFaceShadow(15, 16, 18);
inline const QColor kFaceDisabled(28, 29, 32);
inline const QColor kEdgeDisabled(46, 48, 52);
inline const QColor kTextDisabled(86, 90, 96);

// Window panels: the ground behind whole forms, the slightly lighter plates of their control
// groups, and the etched edges and dim engraving on them. Kept close together so that the
// controls, not the panel, catch the eye.
inline const QColor kPanel(24, 26, 30);
inline const QColor kPlate(31, 33, 38);
inline const QColor kBay(14, 15, 18); // the recess that rows of strips or tabs sit in
// The raised edge of a channel strip and of its header.
inline const QColor kModuleLight(56, 60, 67);
inline const QColor kModuleShadow(10, 11, 13);

// A dial's sweep, in degrees from straight up, clockwise; the unlit track along it.
constexpr double kSweepStart = -135.0;
constexpr double kSweepEnd = 135.0;
inline const QColor kTrack(0, 58, 64);
inline const QColor kEtchDark(11, 12, 14);
inline const QColor kEtchLight(52, 56, 63);
inline const QColor kEngraving(0, 112, 112);
inline const QColor kSlotShadow(8, 9, 11);
inline const QColor kSlotLight(72, 77, 85);

// The rectangle of one row of a one-column strip.
QRect cellRect(const QImage& strip, int rows, int row);

// A one-pixel frame: light on the top and left edges, dark on the bottom and right, corners left
// as they are (so a cell's ground shows there and the face reads as rounded).
void bevel(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight);

// A control group's plate: filled with fill inside an etched edge (dark on the top and left,
// light on the bottom and right), so the plate reads as a shallow recess in the panel.
void sectionFrame(QPainter& painter, const QRect& r, const QColor& fill = kPlate);

// A recessed black slot that a window's display text sits in: r is the black area, edged outside
// it with shadow on the top and left and light on the bottom and right. An open end has no edge,
// so that a slot can run on into a neighbouring image.
void recessedSlot(QPainter& painter, const QRect& r, bool openLeft = false, bool openRight = false);

// Scales a colour's channels by factor (0..1), keeping it opaque.
QColor dimmed(const QColor& c, double factor);

// The colour t of the way from a to b (0..1), opaque.
QColor mix(const QColor& a, const QColor& b, double t);

// Round shapes are drawn without antialiasing at this many samples per pixel in each direction
// and averaged down by integer arithmetic: smooth edges that do not depend on how a machine's
// drawing code blends partial coverage.
constexpr int kSamples = 8;

// A picture kSamples times size, filled with ground; a transparent ground gives a picture with
// alpha. Draw on it through preparePainter, then downsample.
QImage supersampled(const QSize& size, const QColor& ground);

// Sets the painter up to draw in output pixels onto a supersampled picture: no antialiasing, no
// pen.
void preparePainter(QPainter& painter);

// Box-filters a supersampled picture down to one pixel per kSamples x kSamples block; the result
// has alpha (not premultiplied) when the picture has.
QImage downsample(const QImage& big);

// Angles in degrees, 0 pointing up and growing clockwise on screen.
QPointF polar(const QPointF& centre, double radius, double degrees);

// The ring between the two radii from one angle to the other.
QPolygonF ringSector(const QPointF& centre, double outer, double inner, double from, double to);

void disc(QPainter& painter, const QPointF& centre, double radius, const QColor& colour);

} // namespace NS_Artwork::Style
