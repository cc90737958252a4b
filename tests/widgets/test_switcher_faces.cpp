#include "ReferenceImage.h"

#include <Artwork.h>
#include <CPixmapSwitcher.h>

#include <gtest/gtest.h>

namespace {

// A switcher in palette mode with the editor's common-page tab strip: its row is the background,
// and the label's text draws over it.
TEST(SwitcherFace, SwitcherFace_PaletteModeRow)
{
    QWidget window;
    auto* switcher = new CPixmapSwitcher(&window, "tabs");
    switcher->setCombinedImage(QPixmap::fromImage(NS_Artwork::renderArtwork(QStringLiteral("pirel_Com-1-TabBtn.png"))));
    switcher->setnSubImages(3);
    switcher->setUsesPalleteBitmap(true);
    switcher->setFrameStyle(QFrame::NoFrame);
    switcher->ensurePolished();
    switcher->setCurrentImage(2);
    EXPECT_TRUE(matchesReference(*switcher, QStringLiteral("widgets"), QStringLiteral("switcher-palette")));
}

} // namespace
