// bench_bare_core: a Qt Core program that makes its application object, prints a line and
// ends - the least a process on Qt Core costs to start and end on this machine, timed by
// bench_tool beside de4tool's own runs.
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    const QCoreApplication app(argc, argv);
    std::puts("bench_bare_core");
    return 0;
}
