// The main of every test that needs an application object: a QApplication on the offscreen
// platform (unless the environment names another), the Fusion style and pinned DejaVu fonts, so
// that rendered pictures come out the same on every machine with the same packages.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStyleFactory>

#include <cstdio>

int main(int argc, char** argv)
{
    // Test discovery runs this program too, without the test's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    static const char* const kFonts[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    };
    for (const char* file : kFonts) {
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) < 0)
            std::fprintf(stderr, "widget tests: %s missing (package fonts-dejavu-core)\n", file);
    }
    // The forms name these; they must not fall back to whatever the machine has.
    QFont::insertSubstitution(QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("arial"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("DejaVu Sans"));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    QApplication::setFont(font);

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
