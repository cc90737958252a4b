/*
 * Tests the window services: the switch that refuses new windows at a system limit, closing open
 * pop-up menus, opening help documents through a replaceable viewer, cancelling modal windows, the
 * reference-counted application server and its busy cursor, and the wrapper that embeds a widget
 * in a host window given by address. Help tests build a module folder with TempModuleDir and use a
 * recording reporter to catch the box shown when no viewer starts. Each test puts back the global
 * viewer, folder override or limit switch it changed.
 */
#include "RecordingUserReporter.h"
#include "TempModuleDir.h"

#include <CAppServer.h>
#include <CForeignWindowWrapper.h>
#include <NS_Utilities.h>
#include <TModalDialogObserver.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QWidget>

// ---- Window limit and pop-ups ------------------------------------------------------------------

TEST(SystemLimit, AnswersTheWidgetUntilTheSwitchRefusesIt)
{
    auto* widget = new QWidget;
    // While the limit is not reached the widget passes through unchanged.
    EXPECT_EQ(NS_Utilities::checkForSystemLimit(widget, "Part Mixer", true), widget);

    const QPointer<QWidget> guard(widget);
    NS_Utilities::setSystemLimitReached(true);
    // Once the switch is on, the widget is deleted, as the guard turning null shows, and null is
    // returned.
    EXPECT_EQ(NS_Utilities::checkForSystemLimit(widget, "Part Mixer", false), nullptr);
    EXPECT_TRUE(guard.isNull());
    // A null widget gives null.
    EXPECT_EQ(NS_Utilities::checkForSystemLimit(nullptr, "Part Mixer", true), nullptr);
    // The switch is process-wide, so it is turned off for later tests.
    NS_Utilities::setSystemLimitReached(false);
}

TEST(PopupWidgets, OpenMenusAreClosedAndClosingMayGoOn)
{
    // With no pop-up open the call still answers nonzero, letting closing go on.
    EXPECT_NE(NS_Utilities::cancelPopupWidgets(), 0);

    QMenu outer;
    outer.addAction(QStringLiteral("One"));
    QMenu inner;
    inner.addAction(QStringLiteral("Two"));
    outer.popup(QPoint(10, 10));
    inner.popup(QPoint(40, 40));
    // The inner menu is the active pop-up, on top of the outer one.
    ASSERT_EQ(QApplication::activePopupWidget(), &inner);

    // Both menus close, not only the active one.
    EXPECT_NE(NS_Utilities::cancelPopupWidgets(), 0);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(outer.isVisible());
    EXPECT_FALSE(inner.isVisible());
}

// ---- Help documents ----------------------------------------------------------------------------

namespace {

QStringList s_shown;

// Stands in for the help viewer: records title and path as title|path and reports success, so
// nothing is launched.
bool recordViewer(const QString& title, const QString& path)
{
    s_shown << title + QLatin1Char('|') + path;
    return true;
}

} // namespace

TEST(HelpDocumentation, BareNameOpensFromTheNamedModulesFolder)
{
    TempModuleDir product;
    const QString manual = product.write(QStringLiteral("component/Manual.pdf"), "%PDF");
    QString bundle = QStringLiteral("org.vornproject.vorn_xpq21_genericeditor");
    NS_Utilities::setModuleFolderOverride(bundle, product.filePath(QStringLiteral("component")));
    // Installs the recording viewer and keeps the previous one to put back at the end.
    const NS_Utilities::HelpViewer previous = NS_Utilities::setHelpViewer(&recordViewer);

    const struct {
        const char* file;
        bool withModule;
        bool shown;
    } cases[] = {
        {"Manual.pdf", true, true},
        {"manual.PDF", true, true},
        {"Missing.pdf", true, false},
        {"", true, false},
        // Without a module the bare name has no folder to be found in.
        {"Manual.pdf", false, false},
    };
    for (const auto& c : cases) {
        s_shown.clear();
        // A bare name is looked up in the bundle's module folder ignoring case, so manual.PDF
        // finds Manual.pdf; a missing or empty name, or no bundle, shows nothing and returns
        // false.
        const bool answer = NS_Utilities::ShowHelpDocumentation(QStringLiteral("Help"), nullptr,
                                                                QString::fromLatin1(c.file),
                                                                c.withModule ? &bundle : nullptr);
        EXPECT_EQ(answer, c.shown) << c.file;
        EXPECT_EQ(s_shown, c.shown ? QStringList{QStringLiteral("Help|") + manual} : QStringList()) << c.file;
    }

    // A path is taken as it is.
    s_shown.clear();
    // A full path needs no bundle and reaches the viewer unchanged.
    EXPECT_TRUE(NS_Utilities::ShowHelpDocumentation(QStringLiteral("Help"), nullptr, manual, nullptr));
    EXPECT_EQ(s_shown, QStringList{QStringLiteral("Help|") + manual});

    NS_Utilities::setHelpViewer(previous);
    NS_Utilities::setModuleFolderOverride(bundle, QString());
}

TEST(HelpDocumentation, WithoutAViewerABoxTellsWhereTheDocumentIs)
{
    TempModuleDir product;
    const QString manual = product.write(QStringLiteral("component/Manual.pdf"), "%PDF");
    QString bundle = QStringLiteral("org.vornproject.vorn_xpq21_genericeditor");
    NS_Utilities::setModuleFolderOverride(bundle, product.filePath(QStringLiteral("component")));
    // No viewer can be started on this machine.
    const NS_Utilities::HelpViewer previous =
        NS_Utilities::setHelpViewer([](const QString&, const QString&) { return false; });
    // The recording reporter catches the box instead of a real one being shown.
    RecordingUserReporter reporter;
    QWidget parent;

    // The viewer's failure turns into one warning box with the caller's caption and parent that
    // gives the document's full path.
    EXPECT_FALSE(NS_Utilities::ShowHelpDocumentation(QStringLiteral("PIREL-VORN Tessora"), &parent,
                                                     QStringLiteral("Manual.pdf"), &bundle));
    ASSERT_EQ(reporter.boxes.size(), 1);
    EXPECT_EQ(reporter.boxes[0].kind, QStringLiteral("warning"));
    EXPECT_EQ(reporter.boxes[0].caption, QStringLiteral("PIREL-VORN Tessora"));
    EXPECT_EQ(reporter.boxes[0].parent, &parent);
    // Compared as std::string so that a mismatch prints readable text.
    EXPECT_EQ(reporter.boxes[0].text.toStdString(),
              QStringLiteral("No viewer could be started for the help document.\n\nYou find it here:\n%1")
                  .arg(manual)
                  .toStdString());

    // A document that is not there is nothing to point at.
    EXPECT_FALSE(NS_Utilities::ShowHelpDocumentation(QStringLiteral("PIREL-VORN Tessora"), &parent,
                                                     QStringLiteral("Missing.pdf"), &bundle));
    // Still one box: a missing document shows no warning and no critical box.
    EXPECT_EQ(reporter.boxes.size(), 1);
    EXPECT_TRUE(reporter.criticals.isEmpty());

    NS_Utilities::setHelpViewer(previous);
    NS_Utilities::setModuleFolderOverride(bundle, QString());
}

// ---- Modal dialogs -----------------------------------------------------------------------------

TEST(ModalDialogObserver, CancelsEveryOpenModalWindow)
{
    TModalDialogObserver observer;
    // Nothing modal is open yet.
    EXPECT_FALSE(observer.moreProcessingNeeded());

    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setResult(-1);
    dialog.show();
    QWidget plain;
    plain.setWindowModality(Qt::ApplicationModal);
    plain.show();
    // Any shown application-modal window counts, a dialog or a plain widget.
    EXPECT_TRUE(observer.moreProcessingNeeded());

    // The dialog is rejected, changing its result from -1 to Rejected, and the plain widget is
    // closed.
    observer.cancelAllDialogs();
    EXPECT_FALSE(observer.moreProcessingNeeded());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    EXPECT_FALSE(plain.isVisible());
}

TEST(ModalDialogObserver, WindowThatRefusesToCloseEndsTheCancelling)
{
    // Ignores every close, as a window with unsaved work that asks first might.
    class Stubborn : public QWidget {
    protected:
        void closeEvent(QCloseEvent* event) override { event->ignore(); }
    };
    TModalDialogObserver observer;
    Stubborn stubborn;
    stubborn.setWindowModality(Qt::ApplicationModal);
    stubborn.show();

    observer.cancelAllDialogs();
    // The ignored close leaves the window shown, so processing is still needed and cancelling
    // stops instead of retrying.
    EXPECT_TRUE(observer.moreProcessingNeeded());
    stubborn.hide();
    // Once it is hidden no modal window remains.
    EXPECT_FALSE(observer.moreProcessingNeeded());
}

// ---- Application server ------------------------------------------------------------------------

TEST(AppServer, InstanceIsCountedAndEndsWithTheLastRelease)
{
    // The count must start at zero; a leftover reference from another test would shift every count
    // below.
    ASSERT_EQ(CAppServer::referenceCount(), 0);
    CAppServer* first = CAppServer::Instance();
    CAppServer* second = CAppServer::Instance();
    // Each Instance call returns the same object and adds one reference.
    EXPECT_EQ(first, second);
    EXPECT_EQ(CAppServer::referenceCount(), 2);
    first->release();
    EXPECT_EQ(CAppServer::referenceCount(), 1);
    second->release();
    EXPECT_EQ(CAppServer::referenceCount(), 0);

    // After the last release a new Instance call starts counting from one again.
    CAppServer* again = CAppServer::Instance();
    EXPECT_EQ(CAppServer::referenceCount(), 1);
    again->release();
}

TEST(AppServer, BusyActionShowsTheWaitCursorUntilTheLoopRuns)
{
    RecordingUserReporter reporter;
    // busy is reported at once; the matching idle waits until the event loop runs.
    CAppServer::PrepareForBusyAction();
    EXPECT_EQ(reporter.cursorCalls, QStringList{QStringLiteral("busy")});
    QCoreApplication::processEvents();
    EXPECT_EQ(reporter.cursorCalls, (QStringList{QStringLiteral("busy"), QStringLiteral("idle")}));
}

// ---- Foreign window wrapper --------------------------------------------------------------------

TEST(ForeignWindowWrapper, LivesInTheHostWindowUntilDetached)
{
    QWidget container;
    container.resize(400, 300);
    container.show();
    const QPoint position(5, 7);
    const QSize size(200, 100);
    // The host is passed as the container's address in a quintptr; position and size are optional
    // pointers.
    auto* wrapper = new CForeignWindowWrapper(quintptr(&container), &position, &size);
    const QPointer<CForeignWindowWrapper> guard(wrapper);

    EXPECT_TRUE(wrapper->isAttached());
    // Attached, the wrapper is a child widget of the host, placed at the given position and size.
    EXPECT_EQ(wrapper->parentWidget(), &container);
    EXPECT_FALSE(wrapper->isWindow());
    EXPECT_EQ(wrapper->geometry(), QRect(position, size));

    // Handle 0 detaches it, and the false flag leaves it hidden.
    wrapper->mySetParent(0, nullptr, nullptr, false);
    EXPECT_FALSE(wrapper->isAttached());
    EXPECT_FALSE(wrapper->isVisible());

    // Attaching again with true shows it and keeps the earlier size.
    wrapper->mySetParent(quintptr(&container), nullptr, nullptr, true);
    EXPECT_TRUE(wrapper->isAttached());
    EXPECT_TRUE(wrapper->isVisible());
    EXPECT_EQ(wrapper->size(), size);
}

TEST(ForeignWindowWrapper, GoesWithTheHostWindow)
{
    auto* container = new QWidget;
    auto* wrapper = new CForeignWindowWrapper(quintptr(container), nullptr, nullptr);
    const QPointer<CForeignWindowWrapper> guard(wrapper);
    // As a child of the host, the wrapper is deleted with it, so the guard turns null.
    delete container;
    EXPECT_TRUE(guard.isNull());

    // Made detached, it is nobody's child.
    CForeignWindowWrapper detached(0, nullptr, nullptr);
    // Built with handle 0, it starts detached.
    EXPECT_FALSE(detached.isAttached());
}
