// de4prog: the programmer's window.
#include <QApplication>

#include "ui/Startup.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    return de4::RunDe4prog(app);
}
