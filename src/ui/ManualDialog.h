// "Довідка" (F1): the user's manual, shipped inside the program as a resource (so it is
// there wherever the program is, Windows included) and shown in a QTextBrowser with its
// pictures. The manual in the window's language when the program has one in it
// (manual.uk.md: the window in Ukrainian, which leads on to the whole manual), else the
// one it is written in (manual.md).
#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

class QTextBrowser;

namespace de4 {

// The manual's address among the program's resources for `language` ("uk", "en").
QUrl ManualSource(const QString& language);

class ManualDialog final : public QDialog {
    Q_OBJECT

  public:
    // The manual in `language`, the window's ("uk"), when there is one.
    explicit ManualDialog(QWidget* parent, const QString& language = QStringLiteral("uk"));

    QTextBrowser* Browser() const { return browser_; }

    // Shows the dialog over `parent`, made the first time and kept; raised when open.
    static ManualDialog* ShowOver(QWidget* parent);

  private:
    QTextBrowser* browser_;
};

}  // namespace de4
