#include <DialPage.h>

#include <gtest/gtest.h>

#include <QImage>

namespace {

// The committed page is what the dial draws now: a change of the dial's looks shows up as a
// changed picture to review (run the gallery program and commit docs/gallery/).
TEST(DialPage, CommittedPageIsWhatTheDialDrawsNow)
{
    const QImage committed(QStringLiteral(VORN_GALLERY_DIR "/pages/dial.png"));
    ASSERT_FALSE(committed.isNull()) << "run the gallery program and commit docs/gallery/pages/dial.png";
    EXPECT_TRUE(committed.convertToFormat(QImage::Format_RGB32) == dialPage().convertToFormat(QImage::Format_RGB32))
        << "run the gallery program, look at docs/gallery/pages/dial.png and commit it";
}

} // namespace
