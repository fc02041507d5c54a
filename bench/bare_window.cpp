// bench_bare_window: a bare Qt 6 Widgets window with a menu bar - an application object, a
// main window of de4prog's size with one menu of one command on its bar, shown, and the
// message loop - what the least Widgets window costs to start, timed by bench_window beside
// de4prog's own starts.
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bench_bare_window"));
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("File"));
    QObject::connect(menu->addAction(QStringLiteral("Quit")), &QAction::triggered, &app,
                     &QApplication::quit);
    window.resize(651, 438);  // de4prog's client area, its frame left out
    window.show();
    return QApplication::exec();
}
