#pragma once

#include <QImage>

// The gallery's label page: label displays in each of their looks (plain, focus tint, inverse
// focus colours, strip rows, disabled fill with and without grey text), enlarged and captioned.
// Needs a QApplication; the focused looks need a platform that activates windows (offscreen does).
QImage labelsPage();
