// Which of the user's de4prog windows this one is: the first to start is 1, one started
// while it runs 2, and so on; a number is free again once its window has ended. A window
// after the first opens offset from where the first does, and says its number in its
// title, so that two windows over two cables are told apart.
#pragma once

#include <QLockFile>
#include <QPoint>
#include <QRect>
#include <QString>
#include <memory>

namespace de4 {

class WindowInstance {
  public:
    // Takes the lowest number free in `folder` (the user's runtime folder when empty).
    explicit WindowInstance(const QString& folder = {});

    // 1 for the first window; 0 when no number could be taken (the folder cannot be
    // written), which counts as the first.
    int Number() const { return number_; }

  private:
    std::unique_ptr<QLockFile> lock_;
    int number_ = 0;
};

// How far window `number` opens from the first: 0 for the first, then 24 pixels right and
// down for each one before it.
QPoint InstanceOffset(int number);

// `frame` moved so that it lies on `screen` whole; one larger than the screen at the
// screen's top left corner, so that its title bar can be reached.
QRect OnScreen(const QRect& frame, const QRect& screen);

// The title of window `number`: `title` for the first, "title — вікно 2" for a second.
QString InstanceTitle(const QString& title, int number);

}  // namespace de4
