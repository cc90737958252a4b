// The About box as the Help menu runs it: its form, the version line, the icons and logos, and the
// three ways it is closed.

#include "DialogRun.h"
#include "ReferenceImage.h"

#include <AboutDialog.h>
#include <DialogsIEditorExtensions.h>
#include <QMimeSourceFactory.h>

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

using About = DialogsIEditorExtensions<AboutDialog>;

// Builds the About box as the add-on does, with its four leading pointers null and the caption
// "About". The caller owns it: a box that never runs must be deleted by hand, while one that has
// run through EX_execute is handed to deferred deletion.
About* newAbout()
{
    return new About(nullptr, nullptr, nullptr, nullptr, QStringLiteral("About"));
}

template <class T>
T* child(QWidget& dialog, const char* name)
{
    // Looks the widget up by object name; a missing name or a widget of another type gives null.
    return dialog.findChild<T*>(QLatin1String(name));
}

QImage pixmapOf(QWidget& dialog, const char* name)
{
    auto* label = child<QLabel>(dialog, name);
    // A missing label gives a null image, so the checks that follow fail instead of dereferencing
    // null.
    return label ? label->pixmap().toImage() : QImage();
}

// The image the add-on holds under that name, in the form a label's pixmap gives back.
QImage image(const char* name, const QImage& like)
{
    // QImage equality also compares formats, so the stored image is converted to the shown
    // pixmap's format before the pixels are compared.
    return fromMimeSource(QLatin1String(name)).toImage().convertToFormat(like.format());
}

} // namespace

TEST(AboutDialogTest, AboutDialog_FormBeforeItRuns)
{
    // Guarded so that a box deleting itself would show up as null instead of leaving a dangling
    // pointer.
    QPointer<About> about = newAbout();
    EXPECT_EQ(about->objectName(), QStringLiteral("AboutDialog"));
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About"));
    EXPECT_TRUE(about->isModal());
    auto* grid = qobject_cast<QGridLayout*>(about->layout());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->objectName(), QStringLiteral("AboutDialogLayout"));
    EXPECT_EQ(grid->spacing(), 6);
    EXPECT_EQ(grid->contentsMargins(), QMargins(11, 11, 11, 11));
    // The nested layouts of the form must exist under these names, wherever they sit in the tree.
    for (const char* name : {"layout8", "layout1", "layout3", "layout11", "layout10"})
        EXPECT_NE(about->findChild<QLayout*>(QLatin1String(name)), nullptr) << name;

    auto* ok = child<QPushButton>(*about, "OKButton");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    // Equal minimum and maximum sizes pin the OK button at exactly 60 by 25.
    EXPECT_EQ(ok->minimumSize(), QSize(60, 25));
    EXPECT_EQ(ok->maximumSize(), QSize(60, 25));
    // The product icon the form names is nobody's image: the label stays empty until execute().
    EXPECT_TRUE(pixmapOf(*about, "IconPixmapLabel").isNull());
    // The box never ran, so no deferred deletion will take it; it is deleted here.
    delete about;
}

TEST(AboutDialogTest, AboutDialog_ShowsTheVersionIconsAndLogos)
{
    QPointer<About> about = newAbout();
    // The first callable starts the modal run and the second inspects the dialog while that run is
    // open; seen must come back true, meaning the inspection was reached.
    const bool seen = runModal([&] { about->EX_execute(); }, [&](QDialog& shown) {
        EXPECT_EQ(child<QLabel>(shown, "VersionTextLabel")->text(), QStringLiteral("PIREL-VORN Tessora Ver: 2.1.6"));
        // Only lower bounds are checked, because the layout may grow the box past its form size.
        EXPECT_GE(shown.width(), 379);
        EXPECT_GE(shown.height(), 228);

        const QImage icon = pixmapOf(shown, "IconPixmapLabel");
        EXPECT_EQ(icon.size(), QSize(32, 32));
        EXPECT_EQ(icon, image("pirel_P-V_XPQ_apri__win32-256_icon.png", icon));
        // The window icon is rendered at 16 by 16 and compared with the 16-pixel image. The label
        // above uses the 32-pixel one.
        const QImage windowIcon = shown.windowIcon().pixmap(QSize(16, 16)).toImage();
        EXPECT_EQ(windowIcon, image("pirel_P-V_XPQ_apri__win16-256_icon.png", windowIcon));

        const struct {
            const char* label;
            const char* image;
            QSize size;
        } logos[] = {
            {"QLMPixmapLabel", "pirel_Qlm.png", {64, 39}},
            {"QLMPixmapLabel_2", "pirel_Qlm2.png", {64, 39}},
            {"KVLabel", "pirel_KVRecall.png", {64, 37}},
        };
        // For each logo, the pixmap size and pixels must match the stored image, and the label
        // must be at least as large as the image so that nothing is clipped.
        for (const auto& logo : logos) {
            SCOPED_TRACE(logo.label);
            const QImage shownLogo = pixmapOf(shown, logo.label);
            EXPECT_EQ(shownLogo.size(), logo.size);
            EXPECT_EQ(shownLogo, image(logo.image, shownLogo));
            EXPECT_GE(child<QLabel>(shown, logo.label)->width(), logo.size.width());
            EXPECT_GE(child<QLabel>(shown, logo.label)->height(), logo.size.height());
        }
        // The KV label carries only its picture, with no text; the three text lines below must
        // each say something.
        EXPECT_TRUE(child<QLabel>(shown, "KVLabel")->text().isEmpty());
        for (const char* line : {"QLMTextLabel", "KvoltTextLabel", "RightsTextLabel"})
            EXPECT_FALSE(child<QLabel>(shown, line)->text().isEmpty()) << line;
    });
    EXPECT_TRUE(seen);
}

TEST(AboutDialogTest, AboutDialog_OkEscapeAndCloseBoxEndItAlikeAndItGoes)
{
    const struct {
        const char* how;
        std::function<void(QDialog&)> close;
    } cases[] = {
        {"OK", [](QDialog& d) { QTest::mouseClick(child<QPushButton>(d, "OKButton"), Qt::LeftButton); }},
        {"Escape", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](QDialog& d) { d.close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        QPointer<About> about = newAbout();
        bool closedByUs = false;
        // Each way of closing must end EX_execute with 0, so the caller cannot tell them apart.
        const bool seen = runModal([&] { EXPECT_EQ(about->EX_execute(), 0); }, [&](QDialog& shown) {
            c.close(shown);
            // Read straight after the close step, so it records that this step alone hid the box.
            closedByUs = !shown.isVisible();
        });
        EXPECT_TRUE(seen);
        EXPECT_TRUE(closedByUs);
        // When EX_execute returns the box still exists: its deletion is deferred, not immediate.
        ASSERT_FALSE(about.isNull());
        // Running the deferred deletes is what destroys the box; the guard then reads null.
        runDeferredDeletes();
        EXPECT_TRUE(about.isNull());
    }
}

TEST(AboutDialogTest, AboutDialog_MatchesItsReferencePicture)
{
    // Left as a raw pointer, since the run hands the box to deferred deletion and
    // runDeferredDeletes below destroys it.
    About* about = newAbout();
    runModal([&] { about->EX_execute(); }, [&](QDialog& shown) {
        // Compares the shown box with the reference picture "about" in the "screens" set.
        EXPECT_TRUE(matchesReference(shown, QStringLiteral("screens"), QStringLiteral("about")));
    });
    runDeferredDeletes();
}
