#include <SwitchesPage.h>

#include <gtest/gtest.h>

#include <QImage>

namespace {

// The committed page is what the widgets draw now (run the gallery program and commit
// docs/gallery/pages/switches.png after looking at it).
TEST(SwitchesPage, CommittedPageIsWhatTheWidgetsDrawNow)
{
    const QImage committed(QStringLiteral(VORN_GALLERY_DIR "/pages/switches.png"));
    ASSERT_FALSE(committed.isNull()) << "run the gallery program and commit docs/gallery/pages/switches.png";
    EXPECT_TRUE(committed.convertToFormat(QImage::Format_RGB32)
                == switchesPage().convertToFormat(QImage::Format_RGB32))
        << "run the gallery program, look at docs/gallery/pages/switches.png and commit it";
}

} // namespace
