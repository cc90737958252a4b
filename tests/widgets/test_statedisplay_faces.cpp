/*
 * Renders the display from the editor's artwork strip cut into five rows, shows value 1, and
 * compares the widget, expected at 31 by 10, with the stored widgets reference image.
 */
#include "EditorWindowStub.h"
#include "ReferenceImage.h"

#include <Artwork.h>
#include <StateDisplayWidget.h>

#include <gtest/gtest.h>

namespace {

// A state display with the editor's OFF/ON strip, showing value 1 directly.
TEST(StateDisplayFace, StateDisplayFace_RowOfTheValue)
{
    EditorWindowStub window;
    auto* display = new StateDisplayWidget(&window, "state");
    display->setCombinedImage(QPixmap::fromImage(NS_Artwork::renderArtwork(QStringLiteral("pirel_OFF_PRL.png"))));
    display->setnSubImages(5);
    display->ensurePolished();
    display->setValue(1);
    EXPECT_EQ(display->size(), QSize(31, 10));
    EXPECT_TRUE(matchesReference(*display, QStringLiteral("widgets"), QStringLiteral("statedisplay-row1")));
}

} // namespace
