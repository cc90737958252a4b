#include <SelectorsPage.h>

#include <gtest/gtest.h>

#include <QImage>

namespace {

// The committed page is what the widgets draw now (run the gallery program and commit
// docs/gallery/pages/selectors.png after looking at it).
TEST(SelectorsPage, CommittedPageIsWhatTheWidgetsDrawNow)
{
    const QImage committed(QStringLiteral(VORN_GALLERY_DIR "/pages/selectors.png"));
    ASSERT_FALSE(committed.isNull()) << "run the gallery program and commit docs/gallery/pages/selectors.png";
    EXPECT_TRUE(committed.convertToFormat(QImage::Format_RGB32)
                == selectorsPage().convertToFormat(QImage::Format_RGB32))
        << "run the gallery program, look at docs/gallery/pages/selectors.png and commit it";
}

} // namespace
