#include "ui/Startup.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <memory>

#include "link/SerialCommPort.h"
#include "platform/System.h"
#include "ui/AboutForm.h"
#include "ui/FileDialogs.h"
#include "ui/MainForm.h"
#include "ui/Translations.h"
#include "ui/WindowCommands.h"
#include "ui/WindowStyle.h"

namespace de4 {
namespace {

const QString kCom1Option = QStringLiteral("com1");
const QString kCom2Option = QStringLiteral("com2");

QString DeviceArgument(const QString& device) {
    return QString::fromStdString(SerialCommPort::DeviceForArgument(device.toStdString()));
}

std::unique_ptr<CommPort> SystemPort(const TStartOptions& options) {
    std::unique_ptr<SerialCommPort> port = MakeSystemCommPort();
    port->SetDevice("com1", options.com1Device.toStdString());
    port->SetDevice("com2", options.com2Device.toStdString());
    return port;
}

}  // namespace

void AddStartOptions(QCommandLineParser& parser) {
    parser.addOption(QCommandLineOption(
        kCom1Option,
        QStringLiteral("The device the \"Com1\" button opens (default %1): a serial port such "
                       "as /dev/ttyUSB0 or /dev/serial/by-id/..., or the link of a virtual "
                       "station (de4tool simulate --link PATH).")
            .arg(QString::fromStdString(SerialCommPort::DefaultDeviceName("com1"))),
        QStringLiteral("DEVICE")));
    parser.addOption(QCommandLineOption(
        kCom2Option,
        QStringLiteral("The device the \"Com2\" button opens (default %1).")
            .arg(QString::fromStdString(SerialCommPort::DefaultDeviceName("com2"))),
        QStringLiteral("DEVICE")));
}

TStartOptions StartOptionsFrom(const QCommandLineParser& parser) {
    TStartOptions options;
    if (parser.isSet(kCom1Option)) {
        options.com1Device = DeviceArgument(parser.value(kCom1Option));
    }
    if (parser.isSet(kCom2Option)) {
        options.com2Device = DeviceArgument(parser.value(kCom2Option));
    }
    return options;
}

int RunDe4prog(QApplication& app, const TStartOptions& options) {
    SetUpApplication();
    InstallQtTranslations();
    // Created first, so it is the main window: closing it ends the program.
    TMainForm MainForm;
    TAboutForm AboutForm;  // hidden until N6Click
    MainForm.SetAboutForm(&AboutForm);
    TWindowCommands commands(MainForm, SystemPort(options), MakeSystemFileAccess(),
                             std::make_unique<TFileDialogs>(&MainForm));
    MainForm.SetCommands(&commands);
    MainForm.show();
    app.exec();
    MainForm.SetCommands(nullptr);
    return 0;
}

}  // namespace de4
