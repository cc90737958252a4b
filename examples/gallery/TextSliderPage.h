#pragma once

#include <QImage>

// The gallery's text slider page: real text sliders on the panels' colours showing the texts the
// editor's numeric fields show, and in each of their looks, enlarged and captioned. Needs a
// QApplication; the focused slider needs a platform that activates windows (offscreen does).
QImage textSliderPage();
