// The least a Qt program does to show a window: one empty window of the given size, shown,
// painted once into a PNG file as the host program's screenshot mode does, then the end.
// Usage: vorn_bench_bare_window <width> <height> <file.png>
#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4)
        return 2;
    QWidget window;
    window.resize(arguments.at(1).toInt(), arguments.at(2).toInt());
    window.show();
    bool written = false;
    QTimer::singleShot(0, &window, [&] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        written = window.grab().save(arguments.at(3), "PNG");
        application.quit();
    });
    application.exec();
    return written ? 0 : 1;
}
