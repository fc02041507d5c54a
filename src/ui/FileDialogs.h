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

    // `name` was loaded or saved: the next dialog opens in its folder.
    virtual void FileUsed(const QString& name) { static_cast<void>(name); }
};

// Qt's own file dialogs (not the desktop's, so they behave alike everywhere), modal over
// `parent`: the filters "*.dat" and "*.csv" (a sheet's table, which the commands read and
// write as such), the filter's suffix added to a name typed without one, no
// question before an existing file is replaced, and the open dialog takes a name that
// does not exist (the load then fails with "File not found"). Both dialogs open in the
// folder of the last file loaded or saved, kept in the user's settings between runs (the
// working folder until there is one); each starts with the name last confirmed in it
// during this run, empty the first time.
class QtFileDialogs final : public FileDialogs {
  public:
    explicit QtFileDialogs(QWidget* parent) : parent_(parent) {}

    std::optional<QString> AskSaveName() override;
    std::optional<QString> AskOpenName() override;
    void FileUsed(const QString& name) override;

    // The folder the dialogs open in; empty when no file has been loaded or saved yet.
    static QString LastFolder();

  private:
    std::optional<QString> Ask(bool save, QString& last);

    QWidget* parent_;
    QString lastSaved_;
    QString lastOpened_;
};

}  // namespace de4
