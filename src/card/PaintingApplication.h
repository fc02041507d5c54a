// The application object a program that paints text needs: a QGuiApplication. de4tool
// makes one only for the commands that draw (a QCoreApplication otherwise), so that the
// others start without a window system.
#pragma once

#include <QCoreApplication>
#include <memory>

namespace de4::card {

// On Linux the application runs on Qt's "offscreen" platform unless QT_QPA_PLATFORM names
// another: a card is drawn the same with a display or without one (over ssh, in CI), and
// a display that has gone away cannot stop it. On Windows it is the system's own.
// nullptr, with the reason on standard error, where painting cannot be had: in de4tool,
// whose painting is a module of its own (CardModule.h), when the module cannot be loaded.
std::unique_ptr<QCoreApplication> MakePaintingApplication(int& argc, char** argv);

}  // namespace de4::card
