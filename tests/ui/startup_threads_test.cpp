// The threads the window's start leaves: Qt's painter spreads a tall fill (the group
// boxes' frames, a column of grid lines) over helper threads of the global pool; the
// window keeps them to one, which is gone a moment after the last paint, so that a window
// that only waits for the technician holds no thread of its own making.
#include <dirent.h>

#include <QThreadPool>
#include <QtTest>
#include <fstream>
#include <string>

#include "support/WindowStartup.h"
#include "ui/MainForm.h"

namespace de4 {
namespace {

// The threads of this process that Qt's global pool runs, by the name it gives them.
int PooledThreads() {
    int count = 0;
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr) {
        return -1;
    }
    while (const dirent* task = ::readdir(tasks)) {
        std::ifstream comm(std::string("/proc/self/task/") + task->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        count += name == "Thread (pooled)" ? 1 : 0;
    }
    ::closedir(tasks);
    return count;
}

}  // namespace

class StartupThreadsTest : public QObject {
    Q_OBJECT

  private slots:
    void painting_the_window_leaves_no_pooled_thread() {
        QCOMPARE(PooledThreads(), 0);  // nothing painted in this process yet
        int whilePainting = -1;
        int afterwards = -1;
        QVERIFY(test::RunWithWindow({}, [&](TMainForm& main) {
            // The whole window again, as an exposure after another window paints it.
            for (int i = 0; i < 3; ++i) {
                main.repaint();
            }
            whilePainting = PooledThreads();
            // Past the time an idle helper is kept.
            QTest::qWait(1500);
            afterwards = PooledThreads();
        }));
        QVERIFY2(whilePainting <= 1, qPrintable(QString::number(whilePainting)));
        QCOMPARE(afterwards, 0);
    }
};

}  // namespace de4

int main(int argc, char* argv[]) {
    return de4::test::RunWindowTests<de4::StartupThreadsTest>(argc, argv);
}

#include "startup_threads_test.moc"
