/*
 * Makes a QGuiApplication, which needs argc and argv for its whole life.
 */
#include <QGuiApplication>

#include "card/PaintingApplication.h"

namespace de4::card {

std::unique_ptr<QCoreApplication> MakePaintingApplication(int& argc, char** argv) {
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace de4::card
