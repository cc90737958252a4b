#pragma once

#include <QImage>

// The gallery's page of the list selectors: the pop-up selector's face in each look and its open
// grid, and the pull-down in text and image mode; enlarged and captioned.
// Needs a QApplication; the focused face needs a platform that activates windows (offscreen does).
QImage selectorsPage();
