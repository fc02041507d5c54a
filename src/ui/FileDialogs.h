// The two file dialogs of the window, SaveDialog1 ("ЗАПИС") and OpenDialog1 ("ЧИТАННЯ"),
// behind a small interface so that tests can answer them with a name or a cancel.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace de4 {

class FileDialogs {
  public:
    virtual ~FileDialogs() = default;

    // The confirmed file name with its path, or nothing when the user cancelled.
    virtual std::optional<QString> AskSaveName() = 0;
    virtual std::optional<QString> AskOpenName() = 0;
};

// Qt's own file dialogs (not the desktop's, so they behave alike everywhere), modal over
// `parent`: one filter "*.dat", the suffix "dat" added to a name typed without one, no
// question before an existing file is replaced, and the open dialog takes a name that
// does not exist (the load then fails with "File not found"). Each dialog starts with the
// name last confirmed in it, empty the first time.
class TFileDialogs final : public FileDialogs {
  public:
    explicit TFileDialogs(QWidget* parent) : parent_(parent) {}

    std::optional<QString> AskSaveName() override;
    std::optional<QString> AskOpenName() override;

  private:
    std::optional<QString> Ask(bool save, QString& last);

    QWidget* parent_;
    QString lastSaved_;
    QString lastOpened_;
};

}  // namespace de4
