/*
 * Fills a port button's menu with checkable device entries and runs the dialog that asks for a
 * device by name. FillPortMenu compares paths through SameDevice, so a link and the node it leads
 * to count as one device when entries are checked or marked. The choice leaves through the
 * callbacks it was given; nothing is opened or stored here. OnContextMenuKey opens a menu from the
 * keyboard by means of an event filter that belongs to the widget.
 */
#include "ui/PortMenu.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace de4 {
namespace {

// The same device by any of its names (a /dev/serial link, a station's link to its pty).
bool SameDevice(const QString& a, const QString& b) {
    // An empty name stands for no device, so two empty names are not the same device. FillPortMenu
    // relies on this when nothing is open or chosen.
    if (a.isEmpty() || b.isEmpty()) {
        return false;
    }
    if (a == b) {
        return true;
    }
    // The canonical path is empty for a file that does not exist; without the check, two different
    // absent paths would compare equal.
    const QString realA = QFileInfo(a).canonicalFilePath();
    return !realA.isEmpty() && realA == QFileInfo(b).canonicalFilePath();
}

// An event filter that is a child of the widget it watches, so Qt deletes it together with that
// widget.
class ContextMenuKey final : public QObject {
  public:
    ContextMenuKey(QWidget& widget, std::function<void()> open)
        : QObject(&widget), open_(std::move(open)) {
        widget.installEventFilter(this);
    }

  protected:
    // Returning true stops the event, so the widget's own context menu does not open as well.
    // Context-menu events from the mouse pass through unchanged.
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::ContextMenu &&
            static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
            open_();
            return true;
        }
        return false;
    }

  private:
    std::function<void()> open_;
};

}  // namespace

QString PortCaption(PortButton button) {
    return button == PortButton::Com2 ? QStringLiteral("Com2") : QStringLiteral("Com1");
}

// The menu is the context of the connections, so they end with it. Entries are added to whatever
// the menu already holds, and the exclusive group covers just the devices added by this call,
// which lets two buttons' lists share one menu with a check mark in each.
void FillPortMenu(QMenu& menu, const QList<PresentPort>& present, const PortMenuState& state,
                  const std::function<void(const QString&)>& pick,
                  const std::function<void()>& other) {
    auto* group = new QActionGroup(&menu);
    group->setExclusive(true);
    const auto add = [&](const QString& device, QString text) {
        if (SameDevice(device, state.openDevice) && state.openButton != state.button) {
            text += QCoreApplication::translate("PortMenu", " [відкритий у цьому вікні кнопкою %1]")
                        .arg(PortCaption(state.openButton));
        }
        QAction* action = menu.addAction(text);
        action->setCheckable(true);
        action->setChecked(SameDevice(device, state.current));
        action->setActionGroup(group);
        // Captures copies of pick and device, because the entry is triggered after this function,
        // and the references it was given, may be gone.
        QObject::connect(action, &QAction::triggered, &menu, [pick, device] { pick(device); });
    };
    const bool currentPresent = std::any_of(
        present.begin(), present.end(),
        [&](const PresentPort& port) { return SameDevice(port.device, state.current); });
    // Keeps the current device visible when it is absent from the list, for example an unplugged
    // adapter or a file chosen by name. It goes in before the loop, so it stands first among the
    // devices.
    if (!currentPresent && !state.current.isEmpty()) {
        add(state.current,
            state.current + QCoreApplication::translate("PortMenu", " (не серед знайдених)"));
    }
    for (const PresentPort& port : present) {
        add(port.device, port.text);
    }
    if (!menu.isEmpty()) {
        menu.addSeparator();
    }
    QAction* another = menu.addAction(QCoreApplication::translate("PortMenu", "Інший пристрій..."));
    another->setObjectName(QStringLiteral("OtherDeviceAction"));
    QObject::connect(another, &QAction::triggered, &menu, other);
}

void OnContextMenuKey(QWidget& widget, std::function<void()> open) {
    // The widget passed as parent owns the filter, so no pointer is kept. A second call for the
    // same widget adds a second filter, and Qt asks the newest first, so its callback runs in
    // place of the earlier one.
    new ContextMenuKey(widget, std::move(open));
}

OtherDeviceDialog::OtherDeviceDialog(const QString& device, QWidget* parent)
    : QDialog(parent), edit_(new QLineEdit(device, this)) {
    setWindowTitle(tr("Інший пристрій"));
    edit_->setObjectName(QStringLiteral("DeviceEdit"));
    // Room for a /dev/serial/by-id name, which runs to some 60 characters.
    edit_->setMinimumWidth(edit_->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 56);
    auto* label = new QLabel(tr("&Пристрій (послідовний порт або файл):"), this);
    label->setBuddy(edit_);
    auto* browse = new QPushButton(tr("&Огляд..."), this);
    browse->setObjectName(QStringLiteral("BrowseButton"));
    // Push buttons in a QDialog are auto-default; without this, Enter in the name field could
    // press the browse button instead of OK.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &OtherDeviceDialog::Browse);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(edit_, 1);
    row->addWidget(browse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // The old name starts out selected, so typing replaces it.
    edit_->selectAll();
}

QString OtherDeviceDialog::Device() const {
    return edit_->text().trimmed();
}

// Typing /dev/serial/by-id/x gives /dev/serial/by-id, even if x itself does not exist. A bare name
// is taken relative to the working directory. An empty name or an absent folder gives /dev.
QString OtherDeviceDialog::BrowseFolder() const {
    const QString typed = Device();
    if (!typed.isEmpty()) {
        const QFileInfo info(typed);
        if (info.absoluteDir().exists()) {
            return info.absolutePath();
        }
    }
    return QStringLiteral("/dev");
}

void OtherDeviceDialog::Browse() {
    // Qt's own dialog: it lists device nodes and links, which the desktop's may hide.
    QFileDialog dialog(this, tr("Пристрій або файл"), BrowseFolder());
    dialog.setObjectName(QStringLiteral("DeviceFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Without QDir::System the device nodes would be left out of the list.
    dialog.setFilter(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    dialog.setNameFilters({tr("Пристрої й файли (*)")});
    const QString typed = Device();
    if (!typed.isEmpty()) {
        dialog.selectFile(typed);
    }
    // Cancelling leaves the typed name as it was. Accepting only fills in the field; the name is
    // taken when the outer dialog is accepted.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        edit_->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
    }
}

}  // namespace de4
