#include <NS_Utilities.h>

#include "TempModuleDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

// ---- module location ------------------------------------------------------------------------

TEST(ModuleLocation, FindsLoadedLibraryByBundleName)
{
    NS_Utilities::setModuleFolderOverride(QString());
    qunsetenv("VORN_MODULE_DIR");
    QString bundle = QStringLiteral("org.vornproject.vorn_xpq21_utilities");
    const QString location = NS_Utilities::moduleLocation(&bundle);
    ASSERT_FALSE(location.isEmpty());
    EXPECT_TRUE(QFileInfo(location).fileName().startsWith(QLatin1String("libvorn_xpq21_utilities.so")));
    EXPECT_TRUE(QFileInfo::exists(location));

    QString unknown = QStringLiteral("org.vornproject.no_such_module");
    EXPECT_TRUE(NS_Utilities::moduleLocation(&unknown).isEmpty());
}

TEST(ModuleLocation, OverrideSetterWinsOverEnvironment)
{
    QString bundle = QStringLiteral("org.vornproject.vorn_xpq21_console");
    qputenv("VORN_MODULE_DIR", "/tmp/from-env");
    EXPECT_EQ(QFileInfo(NS_Utilities::moduleLocation(&bundle)).path(), QStringLiteral("/tmp/from-env"));

    NS_Utilities::setModuleFolderOverride(QStringLiteral("/tmp/from-setter/"));
    EXPECT_EQ(QFileInfo(NS_Utilities::moduleLocation(&bundle)).path(), QStringLiteral("/tmp/from-setter"));

    NS_Utilities::setModuleFolderOverride(QString());
    qunsetenv("VORN_MODULE_DIR");
}

// ---- case-insensitive paths -----------------------------------------------------------------

TEST(CaseInsensitivePath, ResolvesEachMissingComponent)
{
    TempModuleDir dir;
    const QString actual = dir.write(QStringLiteral("WQEditor/PIREL-VORN/parts.ini"), "x");

    struct Case {
        const char* asked;
        bool resolves;
    } cases[] = {
        {"WQEditor/PIREL-VORN/parts.ini", true},
        {"WQEDITOR/PIREL-VORN/parts.ini", true},
        {"wqeditor/pirel-vorn/PARTS.INI", true},
        {"WQEDITOR/PIREL-VORN/missing.ini", false},
        {"OTHER/PIREL-VORN/parts.ini", false},
    };
    for (const Case& c : cases) {
        const QString asked = dir.filePath(QString::fromLatin1(c.asked));
        const QString resolved = NS_Utilities::resolveCaseInsensitive(asked);
        EXPECT_EQ(resolved, c.resolves ? actual : asked) << c.asked;
    }
}

TEST(CaseInsensitivePath, ExactSpellingWinsWhenBothExist)
{
    TempModuleDir dir;
    const QString upper = dir.write(QStringLiteral("WQEDITOR/a.ini"), "upper");
    dir.write(QStringLiteral("WQEditor/a.ini"), "mixed");
    EXPECT_EQ(NS_Utilities::resolveCaseInsensitive(upper), upper);
}
