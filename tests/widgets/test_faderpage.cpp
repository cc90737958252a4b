#include <FaderPage.h>

#include <gtest/gtest.h>

#include <QImage>

namespace {

// The committed page is what the fader draws now: a change of the fader's looks shows up as a
// changed picture to review (run the gallery program and commit docs/gallery/).
TEST(FaderPage, CommittedPageIsWhatTheFaderDrawsNow)
{
    const QImage committed(QStringLiteral(VORN_GALLERY_DIR "/pages/fader.png"));
    ASSERT_FALSE(committed.isNull()) << "run the gallery program and commit docs/gallery/pages/fader.png";
    EXPECT_TRUE(committed.convertToFormat(QImage::Format_RGB32) == faderPage().convertToFormat(QImage::Format_RGB32))
        << "run the gallery program, look at docs/gallery/pages/fader.png and commit it";
}

} // namespace
