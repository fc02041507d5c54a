/*
 * Runs work on a new QThread; the returned function waits, then deletes it, so call it once.
 */
#include "platform/WorkerThreads.h"

#include <QThread>

namespace de4 {

std::function<void()> StartQtThread(std::function<void()> work) {
    QThread* thread = QThread::create(std::move(work));
    thread->start();
    return [thread] {
        thread->wait();
        delete thread;
    };
}

}  // namespace de4
