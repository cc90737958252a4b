#include "RecordingUserReporter.h"

#include <CPrmCtrl.h>
#include <NS_Utilities.h>
#include <ParamMapUtilities.h>

#include <gtest/gtest.h>

#include <QDir>

// The core as the build lays it out, found where it was loaded from: its data is the copy beside
// it in the product's component folder.
TEST(Product, CoreBuildsBothMapsFromItsComponentFolderWithoutOverride)
{
    qunsetenv("VORN_MODULE_DIR");
    ASSERT_TRUE(NS_Utilities::moduleFolderOverride().isEmpty());
    const QString component = QDir(QStringLiteral(VORN_PRODUCT_DIR "/component")).canonicalPath();
    EXPECT_EQ(QDir(GetModulePath()).canonicalPath(), component);
    EXPECT_TRUE(QDir(component).exists(QStringLiteral("WQEditor")));

    RecordingUserReporter reporter;
    CPrmCtrl multi;
    CPrmCtrl voice;
    EXPECT_EQ(multi.CreatePrmCtrl(0), 1);
    EXPECT_EQ(voice.CreatePrmCtrl(1), 1);
    EXPECT_TRUE(reporter.criticals.isEmpty());
}
