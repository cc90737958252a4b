#pragma once

#include <QImage>

// The gallery's fader page: real faders with the editor's thumbs over the grooves of the mixer's
// strips, drawn by the widget itself along their travel and in each of their looks, enlarged and
// captioned. Needs a QApplication; the focused fader needs a platform that activates windows
// (offscreen does).
QImage faderPage();
