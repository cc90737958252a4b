// The calls of the utility library that concern windows: the system's window limit, pop-up
// widgets and the help viewer.

#include "NS_Utilities.h"
#include "UserReporter.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

#include <atomic>

namespace {

std::atomic<bool> s_systemLimitReached{false};

bool openWithDesktop(const QString&, const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

std::atomic<NS_Utilities::HelpViewer> s_helpViewer{&openWithDesktop};

} // namespace

namespace NS_Utilities {

QWidget* checkForSystemLimit(QWidget* widget, const char*, bool)
{
    if (!widget || !s_systemLimitReached.load())
        return widget;
    // Nobody else holds a refused window: the caller is told only that there is none.
    delete widget;
    return nullptr;
}

void setSystemLimitReached(bool reached)
{
    s_systemLimitReached.store(reached);
}

int cancelPopupWidgets()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 1;
    while (QWidget* popup = QApplication::activePopupWidget()) {
        if (!popup->close())
            return 0;
        // A pop-up that says it closed but stays on top would hold this loop for ever.
        if (QApplication::activePopupWidget() == popup)
            return 0;
    }
    return 1;
}

bool ShowHelpDocumentation(const QString& title, QWidget* parent, const QString& file, QString* applicationId)
{
    if (file.isEmpty())
        return false;
    QString path = file;
    if (QFileInfo(file).isRelative() && applicationId) {
        const QString module = moduleLocation(applicationId);
        if (module.isEmpty())
            return false;
        path = resolveCaseInsensitive(QDir(QFileInfo(module).path()).filePath(file));
    }
    if (!QFileInfo(path).isFile())
        return false;
    const QString document = QFileInfo(path).absoluteFilePath();
    if (s_helpViewer.load()(title, document))
        return true;
    // Without a viewer the desktop says so only on standard error: the user is told where the
    // document is, to open it some other way.
    UserReporter::instance()->warning(
        parent, title,
        QStringLiteral("No viewer could be started for the help document.\n\nYou find it here:\n%1")
            .arg(QDir::toNativeSeparators(document)));
    return false;
}

HelpViewer setHelpViewer(HelpViewer viewer)
{
    return s_helpViewer.exchange(viewer ? viewer : &openWithDesktop);
}

} // namespace NS_Utilities
