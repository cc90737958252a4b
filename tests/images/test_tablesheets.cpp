#include <TablesPage.h>

#include <gtest/gtest.h>

#include <QImage>

namespace {

class TableSheet : public ::testing::TestWithParam<TablesPage::Table>
{
};

// The committed sheet is what decoding the table gives now: a change of the artwork or of the
// table shows up as a changed picture to review.
TEST_P(TableSheet, CommittedSheetIsWhatTheTableDecodesNow)
{
    const TablesPage::Table& table = GetParam();
    const QString committedPath
        = QStringLiteral(VORN_GALLERY_DIR "/tables/") + QLatin1String(table.library) + QStringLiteral(".png");
    const QImage committed(committedPath);
    ASSERT_FALSE(committed.isNull()) << "run the gallery program and commit " << qPrintable(committedPath);
    const QImage now = TablesPage::tableSheet(table, QStringLiteral(VORN_TABLE_ROWS));
    EXPECT_TRUE(committed.convertToFormat(QImage::Format_RGB32) == now.convertToFormat(QImage::Format_RGB32));
}

INSTANTIATE_TEST_SUITE_P(EveryAddOn, TableSheet, ::testing::ValuesIn(TablesPage::tables()), [](const auto& info) {
    return QString::fromLatin1(info.param.rows).section('.', 0, 0).toStdString();
});

} // namespace
