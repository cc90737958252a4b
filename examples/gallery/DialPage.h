#pragma once

#include <QImage>

// The gallery's dial page: real dials with the editor's knob strips, drawn by the widget itself at
// a sweep of values and in each of their looks (focused, disabled, masked), enlarged and captioned.
// Needs a QApplication; the focused dial needs a platform that activates windows (offscreen does).
QImage dialPage();
