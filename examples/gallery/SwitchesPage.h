#pragma once

#include <QImage>

// The gallery's page of the two-state and row widgets: on/off buttons with the editor's button
// strips in each of their looks, a choice of radios drawn from the tab strips, a state display at
// each value and an image switcher at each row and in palette mode; enlarged and captioned.
// Needs a QApplication; the focused button needs a platform that activates windows (offscreen does).
QImage switchesPage();
