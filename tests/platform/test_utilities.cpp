/*
 * Tests the module and path helpers: finding a loaded library from a bundle identifier, the
 * global, environment and per-bundle folder overrides that redirect that lookup, recursive
 * directory listing, and resolving a path whose components differ only in letter case. The
 * overrides and the environment variable are process-wide, so each test clears the ones it sets
 * before or after use.
 */
#include <NS_Utilities.h>

#include "TempModuleDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

// ---- module location ------------------------------------------------------------------------

TEST(ModuleLocation, FindsLoadedLibraryByBundleName)
{
    // Clears both override sources so the lookup has to find the library among those the test
    // process has loaded.
    NS_Utilities::setModuleFolderOverride(QString());
    qunsetenv("VORN_MODULE_DIR");
    QString bundle = QStringLiteral("org.vornproject.vorn_xpq21_utilities");
    const QString location = NS_Utilities::moduleLocation(&bundle);
    ASSERT_FALSE(location.isEmpty());
    // startsWith allows a version suffix after .so in the found file name.
    EXPECT_TRUE(QFileInfo(location).fileName().startsWith(QLatin1String("libvorn_xpq21_utilities.so")));
    EXPECT_TRUE(QFileInfo::exists(location));

    QString unknown = QStringLiteral("org.vornproject.no_such_module");
    // A bundle matching no loaded library gives an empty path.
    EXPECT_TRUE(NS_Utilities::moduleLocation(&unknown).isEmpty());
}

TEST(ModuleLocation, OverrideSetterWinsOverEnvironment)
{
    QString bundle = QStringLiteral("org.vornproject.vorn_xpq21_console");
    qputenv("VORN_MODULE_DIR", "/tmp/from-env");
    // With only the environment variable set, the module path is placed in that folder even though
    // no library exists there.
    EXPECT_EQ(QFileInfo(NS_Utilities::moduleLocation(&bundle)).path(), QStringLiteral("/tmp/from-env"));

    NS_Utilities::setModuleFolderOverride(QStringLiteral("/tmp/from-setter/"));
    // The setter takes precedence over the environment; the resulting folder compares without the
    // setter's trailing slash.
    EXPECT_EQ(QFileInfo(NS_Utilities::moduleLocation(&bundle)).path(), QStringLiteral("/tmp/from-setter"));

    NS_Utilities::setModuleFolderOverride(QString());
    qunsetenv("VORN_MODULE_DIR");
}

TEST(ModuleLocation, PerBundleOverrideMovesOnlyItsModule)
{
    QString component = QStringLiteral("org.vornproject.vorn_xpq21_genericeditor");
    QString console = QStringLiteral("org.vornproject.vorn_xpq21_console");
    NS_Utilities::setModuleFolderOverride(QStringLiteral("/tmp/core-data"));
    NS_Utilities::setModuleFolderOverride(component, QStringLiteral("/tmp/product/component"));

    EXPECT_EQ(NS_Utilities::moduleLocation(&component),
              QStringLiteral("/tmp/product/component/libvorn_xpq21_genericeditor.so"));
    // A bundle with no override of its own still uses the global folder.
    EXPECT_EQ(NS_Utilities::moduleLocation(&console), QStringLiteral("/tmp/core-data/libvorn_xpq21_console.so"));
    // Another identifier of the same library (a help viewer's) finds the same module.
    QString viewer = QStringLiteral("org.vornproject.helpviewer.pirel-vorn (multi).vorn_xpq21_genericeditor");
    EXPECT_EQ(NS_Utilities::moduleLocation(&viewer),
              QStringLiteral("/tmp/product/component/libvorn_xpq21_genericeditor.so"));

    // Cleared, the module follows the global override again.
    NS_Utilities::setModuleFolderOverride(component, QString());
    EXPECT_EQ(QFileInfo(NS_Utilities::moduleLocation(&component)).path(), QStringLiteral("/tmp/core-data"));
    NS_Utilities::setModuleFolderOverride(QString());
}

// ---- directory listing ----------------------------------------------------------------------

TEST(EnumDirectory, ListsFilesSortedAndDescendsOnlyWhenAsked)
{
    TempModuleDir dir;
    const QString top = dir.write(QStringLiteral("b.dylib"), "x");
    const QString nested = dir.write(QStringLiteral("a/z.dylib"), "x");
    const QString deeper = dir.write(QStringLiteral("a/b/c.txt"), "x");
    QDir().mkpath(dir.filePath(QStringLiteral("empty")));

    QDir folder(dir.path());
    QStringList list{QStringLiteral("left over")};
    // Recursive listing replaces the list's old contents, returns files only, so the empty folder
    // is absent, and sorts by full path: a/b/c.txt before a/z.dylib before b.dylib.
    NS_Utilities::enumDirectory(folder, list, true);
    EXPECT_EQ(list, (QStringList{deeper, nested, top}));

    NS_Utilities::enumDirectory(folder, list, false);
    // Without recursion only files directly in the folder are listed.
    EXPECT_EQ(list, QStringList{top});

    QDir missing(dir.filePath(QStringLiteral("missing")));
    NS_Utilities::enumDirectory(missing, list, true);
    // A missing folder yields an empty list, not the previous result.
    EXPECT_TRUE(list.isEmpty());
}

TEST(EnumDirectory, LinkedFolderLoopDoesNotHoldTheListing)
{
    TempModuleDir dir;
    const QString file = dir.write(QStringLiteral("lib/a.dylib"), "x");
    // lib/loop points back at the root, so following it would repeat the tree without end; the
    // listing must still finish with the one real file.
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath(QStringLiteral("lib/loop"))));
    QDir folder(dir.path());
    QStringList list;
    NS_Utilities::enumDirectory(folder, list, true);
    EXPECT_EQ(list, QStringList{file});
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
        // A path that resolves is replaced by the real spelling on disk; one that cannot resolve
        // at any component comes back unchanged.
        EXPECT_EQ(resolved, c.resolves ? actual : asked) << c.asked;
    }
}

TEST(CaseInsensitivePath, ExactSpellingWinsWhenBothExist)
{
    TempModuleDir dir;
    const QString upper = dir.write(QStringLiteral("WQEDITOR/a.ini"), "upper");
    dir.write(QStringLiteral("WQEditor/a.ini"), "mixed");
    // When the exact spelling exists it is used, even though another folder matches ignoring case.
    EXPECT_EQ(NS_Utilities::resolveCaseInsensitive(upper), upper);
}
