// de4prog-screenshot --print PREVIEW.png FILE.dat: the print preview of "Друкувати
// картку..." after "ЧИТАННЯ" of FILE.dat, as the screen shows it (run it under a window
// manager to have its frame).
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QWindow>
#include <cstdio>
#include <memory>

#include "platform/System.h"
#include "ui/FileDialogs.h"
#include "ui/MainForm.h"
#include "ui/WindowCommands.h"

namespace de4 {
namespace {

// "ЧИТАННЯ" answered with the file.
class OneFile final : public FileDialogs {
  public:
    explicit OneFile(QString name) : name_(std::move(name)) {}
    // No name is offered for saving; only the open question has an answer.
    std::optional<QString> AskSaveName() override { return std::nullopt; }
    std::optional<QString> AskOpenName() override { return name_; }

  private:
    QString name_;
};

// Lets the window and the preview go on painting while the time passes.
void Wait(int ms) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

}  // namespace

// Returns true only if the preview opened and its picture was written; `saved` stays false when
// the callback is never called.
bool SavePrintPreview(const char* path, const char* file) {
    TMainForm window;
    WindowCommands commands(window, MakeSystemCommPort(), MakeSystemFileAccess(),
                            std::make_unique<OneFile>(QString::fromLocal8Bit(file)));
    window.SetCommands(&commands);
    window.show();
    Wait(500);
    window.N3Click();
    bool saved = false;
    // Set before the action is triggered, because the picture has to be taken while the preview
    // exists. It captures locals by reference, so it must not be called after this function
    // returns.
    commands.Printing().onPreview = [&](QPrintPreviewDialog& preview) {
        preview.resize(940, 720);
        // Shown before it is measured: windowHandle() and the frame's margins exist only for a
        // window that has been created. The page is fitted after the resize, so it fills the final
        // size.
        preview.show();
        preview.findChild<QPrintPreviewWidget*>()->fitInView();
        Wait(1500);
        const QRect frame = preview.geometry().marginsAdded(preview.windowHandle()->frameMargins());
        QScreen* screen = QApplication::primaryScreen();
        const QPixmap picture =
            screen->grabWindow(0, 0, 0, screen->size().width(), screen->size().height())
                .copy(frame.adjusted(-8, -8, 8, 8));
        // The 1.5 seconds above let the pages be drawn; the preview is closed only after the
        // picture is on disk.
        saved = picture.save(QString::fromLocal8Bit(path), "PNG");
        preview.close();
    };
    window.findChild<QAction*>(QStringLiteral("PrintCardAction"))->trigger();
    // `commands` is destroyed before `window`, so the pointer is taken out first.
    window.SetCommands(nullptr);
    if (!saved) {
        std::fprintf(stderr, "de4prog-screenshot: no preview of %s written to %s\n", file, path);
    }
    return saved;
}

}  // namespace de4
