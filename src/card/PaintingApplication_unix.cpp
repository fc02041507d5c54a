#include <QGuiApplication>
#include <QtGlobal>

#include "card/PaintingApplication.h"

namespace de4::card {
namespace {

QtMessageHandler earlier = nullptr;

// Qt says at its start when the user has no runtime folder (as root in a plain shell, in
// CI), which nothing here uses; everything else it says passes.
void QuietStart(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) {
        return;
    }
    if (earlier != nullptr) {
        earlier(type, context, text);
    }
}

}  // namespace

std::unique_ptr<QCoreApplication> MakePaintingApplication(int& argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    earlier = qInstallMessageHandler(QuietStart);
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    qInstallMessageHandler(earlier);
    return app;
}

}  // namespace de4::card
