#include <LabelsPage.h>

#include <gtest/gtest.h>

#include <QImage>

namespace {

// The committed page is what the label display draws now: a change of its looks shows up as a
// changed picture to review (run the gallery program and commit docs/gallery/).
TEST(LabelsPage, CommittedPageIsWhatTheTextSliderDrawsNow)
{
    const QImage committed(QStringLiteral(VORN_GALLERY_DIR "/pages/labels.png"));
    ASSERT_FALSE(committed.isNull()) << "run the gallery program and commit docs/gallery/pages/labels.png";
    EXPECT_TRUE(committed.convertToFormat(QImage::Format_RGB32)
                == labelsPage().convertToFormat(QImage::Format_RGB32))
        << "run the gallery program, look at docs/gallery/pages/labels.png and commit it";
}

} // namespace
