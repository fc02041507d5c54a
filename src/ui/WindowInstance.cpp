/*
 * Numbers the running windows through lock files in a shared folder: the first file that can be
 * locked gives the number, and the lock is kept in the object, so the number is taken for as long
 * as the object lives. The number then sets a window's offset and title.
 */
#include "ui/WindowInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <algorithm>

namespace de4 {
namespace {

constexpr int kMostWindows = 64;

}  // namespace

WindowInstance::WindowInstance(const QString& folder) {
    QString dir = folder;
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    }
    if (dir.isEmpty()) {
        dir = QDir::tempPath();
    }
    // With all 64 files held the loop ends and the number stays 0, which the offset and the title
    // treat as the first window.
    for (int n = 1; n <= kMostWindows; ++n) {
        auto lock = std::make_unique<QLockFile>(
            QDir(dir).filePath(QStringLiteral("de4prog-window-%1.lock").arg(n)));
        lock->setStaleLockTime(0);  // held as long as its window runs, however long
        if (lock->tryLock(0)) {
            lock_ = std::move(lock);
            number_ = n;
            return;
        }
        if (lock->error() != QLockFile::LockFailedError) {
            return;  // the folder cannot be written
        }
    }
}

QPoint InstanceOffset(int number) {
    return number > 1 ? QPoint(24, 24) * (number - 1) : QPoint();
}

QRect OnScreen(const QRect& frame, const QRect& screen) {
    if (screen.isEmpty()) {
        return frame;
    }
    QRect placed = frame;
    // Right and bottom are fitted before left and top, so the top left corner wins when the frame
    // is too large. On a screen of x 0 to 799, a frame 1000 wide at 0 is first moved to -200, then
    // back to 0.
    placed.moveRight(std::min(frame.right(), screen.right()));
    placed.moveBottom(std::min(frame.bottom(), screen.bottom()));
    placed.moveLeft(std::max(placed.left(), screen.left()));
    placed.moveTop(std::max(placed.top(), screen.top()));
    return placed;
}

QString InstanceTitle(const QString& title, int number) {
    return number > 1 ? QCoreApplication::translate("WindowInstance", "%1 — вікно %2")
                            .arg(title)
                            .arg(number)
                      : title;
}

}  // namespace de4
