/*
 * Compares one radio drawn from a three-row strip with stored reference images for its off, on and
 * disabled faces, rendered in turn on the same widget.
 */
#include "EditorWindowStub.h"
#include "ReferenceImage.h"

#include <Artwork.h>
#include <CRadioButton.h>

#include <gtest/gtest.h>

namespace {

// A radio drawn from the editor's part-page tab strip (three rows: on, off, pressed).
TEST(RadioFace, RadioFace_StripRowsAndGreyedStrip)
{
    EditorWindowStub window;
    auto* radio = new CRadioButton(&window, "page");
    const QPixmap strip = QPixmap::fromImage(NS_Artwork::renderArtwork(QStringLiteral("pirel_Prt-0-TabBtn.png")));
    radio->setCombinedImage(strip);
    radio->setnSubImages(3);
    // One row of the strip high, so each reference image holds exactly one face.
    radio->setFixedSize(strip.width(), strip.height() / 3);
    const QString folder = QStringLiteral("widgets");
    EXPECT_TRUE(matchesReference(*radio, folder, QStringLiteral("radio-off")));
    radio->setChecked(true);
    EXPECT_TRUE(matchesReference(*radio, folder, QStringLiteral("radio-on")));
    // Disabled while still checked, so this is the greyed on face.
    radio->setEnabled(false);
    EXPECT_TRUE(matchesReference(*radio, folder, QStringLiteral("radio-disabled")));
}

} // namespace
