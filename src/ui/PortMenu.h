// The port buttons' menu and its "Інший пристрій..." dialog.
//
// The menu lists the serial devices present now, the one the button opens checked (and
// listed first when it is not among them), a device this window holds through the other
// button said to be so rather than busy, then "Інший пристрій...". Opened by the keyboard
// (the context-menu key on the port group), it also holds the other button's menu, so
// that Com2's device can be chosen without opening Com2 first.
//
// "Інший пристрій..." asks for a device by name, or by "Огляд...": a file dialog over the
// devices and the files (a virtual station's link to its pseudo-terminal, say).
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

#include "ui/PortButton.h"
#include "ui/PortChoice.h"

class QLineEdit;
class QMenu;

namespace de4 {

// What the menu of one button shows besides the devices present.
struct PortMenuState {
    PortButton button = PortButton::Com1;
    QString current;  // the device the button opens now
    // The device the window has open now and the button it came by; "" when none.
    QString openDevice;
    PortButton openButton = PortButton::Com1;
};

// "Com1", "Com2": the button's caption without its accelerator.
QString PortCaption(PortButton button);

// Adds the devices present and "Інший пристрій..." to `menu` for `state.button`. A device
// picked calls `pick` with its path; "Інший пристрій..." calls `other`.
void FillPortMenu(QMenu& menu, const QList<PresentPort>& present, const PortMenuState& state,
                  const std::function<void(const QString&)>& pick,
                  const std::function<void()>& other);

// Calls `open` when the keyboard asks for `widget`'s context menu (the context-menu key,
// which the window system turns into a keyboard context-menu event for the focus widget),
// in place of the menu a right click opens.
void OnContextMenuKey(QWidget& widget, std::function<void()> open);

// The dialog of "Інший пристрій...": the device's name with a browse button.
class OtherDeviceDialog final : public QDialog {
    Q_OBJECT

  public:
    OtherDeviceDialog(const QString& device, QWidget* parent);

    QString Device() const;

    // The folder "Огляд..." opens in: the folder of the name typed, else /dev.
    QString BrowseFolder() const;

  private:
    void Browse();

    QLineEdit* edit_;
};

}  // namespace de4
