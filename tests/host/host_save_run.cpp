// The host program started as vorn-host starts it, with a hand on its menus: once the window shows,
// it chooses Project > Save Project, writes each box the program then shows to standard output
// ("box: <caption>: <text>", line feeds as "\n") and closes it with its first button, writes
// whether the window is still there ("window: <title>"), and chooses Project > Quit. The program's
// tests run it in a child process, under limits that a shell would set.

#include <HostProgram.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <cstdio>

namespace {

void printLine(const QString& text)
{
    std::fputs(qPrintable(text), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QAction* menuEntry(QMainWindow* window, const QString& menu, const QString& entry)
{
    for (QAction* top : window->menuBar()->actions()) {
        if (top->text() != menu || !top->menu())
            continue;
        for (QAction* action : top->menu()->actions()) {
            if (action->text() == entry)
                return action;
        }
    }
    return nullptr;
}

class SaveHand : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        if (auto* box = qobject_cast<QMessageBox*>(object)) {
            const QString text = box->text().replace(QLatin1Char('\n'), QStringLiteral("\\n"));
            printLine(QStringLiteral("box: %1: %2").arg(box->windowTitle(), text));
            QPointer<QMessageBox> shown(box);
            QTimer::singleShot(0, box, [shown] {
                if (shown && !shown->buttons().isEmpty())
                    shown->buttons().first()->click();
            });
        } else if (!m_started && object->inherits("CHostWindow")) {
            m_started = true;
            auto* window = static_cast<QMainWindow*>(object);
            QTimer::singleShot(0, window, [window] { saveAndQuit(window); });
        }
        return false;
    }

private:
    static void saveAndQuit(QMainWindow* window)
    {
        QAction* save = menuEntry(window, QStringLiteral("&Project"), QStringLiteral("&Save Project"));
        QAction* quit = menuEntry(window, QStringLiteral("&Project"), QStringLiteral("&Quit"));
        if (!save || !quit) {
            printLine(QStringLiteral("no Project menu"));
            QCoreApplication::exit(3);
            return;
        }
        save->trigger();
        // The program posts its boxes: each is shown, and closed, before the window is looked at.
        QCoreApplication::sendPostedEvents();
        const QString shown = window->isVisible() ? window->windowTitle() : QStringLiteral("gone");
        printLine(QStringLiteral("window: %1").arg(shown));
        quit->trigger();
    }

    bool m_started = false;
};

void installSaveHand()
{
    QCoreApplication::instance()->installEventFilter(new SaveHand(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installSaveHand)

int main(int argc, char** argv)
{
    return runHostProgram(argc, argv);
}
