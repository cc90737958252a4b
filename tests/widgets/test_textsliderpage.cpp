#include <TextSliderPage.h>

#include <gtest/gtest.h>

#include <QImage>

namespace {

// The committed page is what the text slider draws now: a change of its looks shows up as a
// changed picture to review (run the gallery program and commit docs/gallery/).
TEST(TextSliderPage, CommittedPageIsWhatTheTextSliderDrawsNow)
{
    const QImage committed(QStringLiteral(VORN_GALLERY_DIR "/pages/textslider.png"));
    ASSERT_FALSE(committed.isNull()) << "run the gallery program and commit docs/gallery/pages/textslider.png";
    EXPECT_TRUE(committed.convertToFormat(QImage::Format_RGB32)
                == textSliderPage().convertToFormat(QImage::Format_RGB32))
        << "run the gallery program, look at docs/gallery/pages/textslider.png and commit it";
}

} // namespace
